// The composition snapshot: what a scan records from the host project, containment after each kind of change,
// order-insensitive equality and the JSON form.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "FakeHost.h"
#include "Helper/CacheUtils.h"
#include "Model/AssetsBin.h"
#include "Model/CompModel.h"
#include "Model/CompModifyChecker/CompModifyChecker.h"
#include "Model/CompModifyChecker/MainCompScannerInModChecker.h"
#include "Model/DOM.h"
#include "Model/DocumentModel.h"
#include "PluginTestSupport.h"

using HostStandIn::FakeHost;
using namespace NQVideoEngine::Fennick;

namespace {

// Scans a fake host project into plain snapshot records and checks how two snapshots compare after
// the project is edited. The first group of tests builds snapshots directly and looks at their
// content, containment, equality and JSON text. The second group goes through the shared document:
// one scan at load stores a snapshot, and a later scan at export decides whether the project still
// holds what was loaded. Edits go straight into the fake host's model, so a snapshot has to be
// taken before the edit it is meant to predate. Tests that store state in the shared document must
// clear it again.
const QString kFixture = QString(NQ_TEST_DATA_DIR) + "/plugin/comp_snapshot.json";
// Passed to each scan; it comes back as the first argument in the host call log, as in
// AEGP_ReportInfo(7, ...).
constexpr int kPluginId = 7;

// Builds a full snapshot in three steps: the constructor, the nested compositions, then the
// assets. The fileOnly snapshots further down stop after the constructor. The item handle is
// reinterpreted as a composition handle, so compId has to name a composition.
std::unique_ptr<MainCompScannerInModChecker> Snapshot(FakeHost& host, int compId = 1)
{
    auto comp = reinterpret_cast<AEGP_CompH>(host.itemHandle(compId));
    auto snapshot = std::make_unique<MainCompScannerInModChecker>(host.pica(), kPluginId, comp);
    snapshot->setPreCompLayers(host.pica(), kPluginId);
    snapshot->setAssets(host.pica(), kPluginId);
    return snapshot;
}

std::string Json(const MainCompScannerInModChecker& snapshot)
{
    rapidjson::StringBuffer buffer;
    SnapshotWriter writer(buffer);
    snapshot.toJson(writer);
    return buffer.GetString();
}

// The document is destroyed on return, so a Node must copy what it keeps. EXPECT is used because
// ASSERT cannot return from a function with a result; after malformed text the Node is still
// built.
template <typename Node> std::unique_ptr<Node> Parse(const std::string& text)
{
    rapidjson::Document document;
    document.Parse(text.c_str());
    EXPECT_TRUE(document.IsObject()) << text;
    return std::make_unique<Node>(document);
}

template <typename Node> std::string Write(const Node& node)
{
    rapidjson::StringBuffer buffer;
    SnapshotWriter writer(buffer);
    node.toJson(writer);
    return buffer.GetString();
}

// Gives access to the fake host's own layer, so a change made through the pointer is seen by the
// next scan.
HostStandIn::Layer* FindLayer(FakeHost& host, int compId, int layerId)
{
    return host.layer(host.layerHandle(compId, layerId));
}

// Searches direct children and returns the first match. The pointer leads into node.children, so
// adding or removing siblings can invalidate it. Callers use the result without a null check, so
// the names they pass must exist in the fixture.
HostStandIn::StreamNode* Child(HostStandIn::StreamNode& node, const QString& matchName)
{
    for (auto& child : node.children) {
        if (child.matchName == matchName) {
            return &child;
        }
    }
    return nullptr;
}

std::vector<int> CompIds(const MainCompScannerInModChecker& s)
{
    std::vector<int> ids;
    for (const auto& comp : s.mComps) {
        ids.push_back(comp->mCompId);
    }
    return ids;
}

} // namespace

TEST(PluginCompSnapshot, ScanRecordsReachedCompositionsLayersEffectsStreamsAndSources)
{
    FakeHost host;
    QString error;
    ASSERT_TRUE(host.loadProject(kFixture, &error)) << error.toStdString();
    const auto snapshot = Snapshot(host);

    EXPECT_TRUE(snapshot->mProjectRootFile.empty()); // the fixture's project file does not exist
    // Pre B is reached from Main and from inside Pre A, and listed once; Empty is not reached.
    EXPECT_EQ(CompIds(*snapshot), (std::vector<int>{1, 2, 3}));
    std::vector<int> assets;
    for (const auto& asset : snapshot->mAssets) {
        assets.push_back(asset->mItemId);
    }
    // The order is the recorded one, not sorted. Compositions 1, 2 and 3 appear here as well,
    // because a composition is itself a project item.
    EXPECT_EQ(assets, (std::vector<int>{1, 2, 4, 3}));

    // The data-holder layer, and an unnamed layer whose source carries that name, are left out.
    const CompScannerInModChecker& main = *snapshot->mComps[0];
    std::vector<int> layers;
    for (const auto& layer : main.mLayers) {
        layers.push_back(layer->mLayerId);
    }
    EXPECT_EQ(layers, (std::vector<int>{13, 14, 15, 16, 17}));

    const LayerScannerInModChecker& title = *main.mLayers[0];
    EXPECT_EQ(title.mSourceId, 0);
    // Asserted rather than expected, because the lines below index up to element 2.
    ASSERT_EQ(title.mEffects.size(), 3u);
    // The key identifies the kind of effect, not the single instance, so two effects of one kind
    // can be told apart from one by count alone.
    EXPECT_EQ(title.mEffects[0]->mEffectKey, title.mEffects[1]->mEffectKey); // two of one kind
    EXPECT_NE(title.mEffects[0]->mEffectKey, title.mEffects[2]->mEffectKey);
    ASSERT_EQ(title.mProps.size(), 5u);
    EXPECT_EQ(title.mProps[0]->mMatchName, "ADBE Transform Group");
    EXPECT_EQ(title.mProps[0]->mGroupType, 1);
    EXPECT_EQ(title.mProps[0]->mSubProps.size(), 5u) << "the two given and the rest of a 2-D layer's transform";
    EXPECT_EQ(title.mProps[1]->mGroupType, 2);
    EXPECT_EQ(title.mProps[1]->mSubProps.size(), 3u);
    EXPECT_TRUE(title.mProps[3]->hidden());
    EXPECT_FALSE(title.mProps[4]->hidden());
    EXPECT_EQ(main.mLayers[1]->mSourceId, 2);
    // The snapshot is still alive here, so zero shows that it holds plain data and that the scan
    // gave back each stream and effect it borrowed from the host.
    EXPECT_EQ(host.liveStreamRefs(), 0);
    EXPECT_EQ(host.liveEffectRefs(), 0);

    // A composition without layers; a saved project's file.
    const auto empty = Snapshot(host, 5);
    ASSERT_EQ(empty->mComps.size(), 1u);
    EXPECT_TRUE(empty->mComps[0]->mLayers.empty());
    ASSERT_EQ(empty->mAssets.size(), 1u);
    EXPECT_EQ(empty->mAssets[0]->mItemId, 5);
    // The file has to exist for its path to be recorded, so the folder must outlive the scans
    // below. An empty file is enough.
    QTemporaryDir folder;
    const QString projectFile = folder.filePath("saved.aep");
    QFile file(projectFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    host.project().path = projectFile;
    EXPECT_EQ(Snapshot(host, 5)->mProjectRootFile, projectFile.toLocal8Bit().toStdString());
    // A null composition still records the project file but leaves both lists empty.
    const MainCompScannerInModChecker fileOnly(host.pica(), kPluginId, nullptr);
    EXPECT_EQ(fileOnly.mProjectRootFile, projectFile.toLocal8Bit().toStdString());
    EXPECT_TRUE(fileOnly.mComps.empty());
    EXPECT_TRUE(fileOnly.mAssets.empty());
}

// Each row loads the fixture anew, scans, applies one edit and scans again. The later snapshot
// must contain the earlier one, so additions pass and losses fail.
TEST(PluginCompSnapshot, ALaterScanContainsTheEarlierOneUnlessSomethingRecordedWasRemovedOrHidden)
{
    using Change = std::function<void(FakeHost&)>;
    struct Row {
        const char* what;
        Change change;
        bool contained;
    };
    // Looks the layer up again on each call, since each row works on a new host and an old pointer
    // would belong to a destroyed one.
    auto title = [](FakeHost& host) { return &FindLayer(host, 1, 13)->streams; };
    const std::vector<Row> rows = {
        {"nothing", [](FakeHost&) {}, true},
        {"a layer added",
            [](FakeHost& host) {
                HostStandIn::Layer layer;
                layer.id = 18;
                layer.name = "New";
                layer.duration = 4;
                host.item(host.itemHandle(1))->comp.layers.push_back(layer);
            },
            true},
        {"an effect added",
            [&](FakeHost& host) {
                HostStandIn::StreamNode effect;
                effect.matchName = "ADBE Glow";
                effect.grouping = "named";
                Child(*title(host), "ADBE Effect Parade")->children.push_back(effect);
            },
            true},
        {"a mask added",
            [&](FakeHost& host) {
                auto* masks = Child(*title(host), "ADBE Mask Parade");
                // The copy has the same match name as the original, so containment has to accept
                // more entries of one name than were recorded.
                masks->children.push_back(masks->children[0]);
            },
            true},
        {"a nested composition added",
            [](FakeHost& host) {
                HostStandIn::Layer layer;
                layer.id = 19;
                layer.name = "Empty";
                layer.duration = 4;
                // Item 5 was not reached before, so this layer adds a composition and an asset to
                // the later snapshot as well as a layer.
                layer.sourceItem = 5;
                host.item(host.itemHandle(1))->comp.layers.push_back(layer);
            },
            true},
        {"a project item added",
            [](FakeHost& host) {
                HostStandIn::Item item;
                // No layer uses item 40, so a scan that starts from composition 1 has no route to
                // it.
                item.id = 40;
                item.name = "Unused";
                item.type = "solid";
                host.project().items.push_back(item);
            },
            true},
        {"layers reordered",
            [](FakeHost& host) {
                auto& layers = host.item(host.itemHandle(1))->comp.layers;
                std::swap(layers[2], layers[5]);
            },
            true},
        {"effects reordered",
            [&](FakeHost& host) {
                auto& effects = Child(*title(host), "ADBE Effect Parade")->children;
                // Elements 0 and 2 are of different kinds. Elements 0 and 1 share a key, so
                // swapping those would leave the recorded sequence unchanged.
                std::swap(effects[0], effects[2]);
            },
            true},
        {"a layer renamed", [](FakeHost& host) { FindLayer(host, 1, 13)->name = "Renamed"; }, true},
        {"a hidden stream shown", [&](FakeHost& host) { Child(*title(host), "ADBE Extra")->flags.clear(); }, true},
        {"a layer deleted",
            [](FakeHost& host) {
                auto& layers = host.item(host.itemHandle(1))->comp.layers;
                // This index counts in the host's list, which also holds the layers that a scan
                // leaves out, so it is not an index into mLayers.
                layers.erase(layers.begin() + 5);
            },
            false},
        {"a nested layer deleted", [](FakeHost& host) { host.item(host.itemHandle(2))->comp.layers.clear(); }, false},
        {"one of two effects of a kind deleted",
            [&](FakeHost& host) {
                auto& effects = Child(*title(host), "ADBE Effect Parade")->children;
                // The remaining effect of this kind has the same key as the deleted one. A check
                // that merely looked for the key would still find it, so containment has to count:
                // two recorded, one left.
                effects.erase(effects.begin());
            },
            false},
        {"a mask deleted", [&](FakeHost& host) { Child(*title(host), "ADBE Mask Parade")->children.clear(); }, false},
        {"a stream deleted",
            [&](FakeHost& host) {
                auto& streams = title(host)->children;
                streams.pop_back();
            },
            false},
        {"a visible stream hidden",
            [&](FakeHost& host) { Child(*title(host), "ADBE Shown")->flags = QStringList{"hidden"}; }, false},
        {"a nested composition no longer used",
            [](FakeHost& host) {
                auto& layers = host.item(host.itemHandle(1))->comp.layers;
                // The nested composition is reached by two routes, straight from the main
                // composition and through composition 2. Both are cut, or the scan would still
                // find it.
                layers.erase(layers.begin() + 6);
                host.item(host.itemHandle(2))->comp.layers.clear();
            },
            false},
        {"a layer's source replaced", [](FakeHost& host) { FindLayer(host, 1, 16)->sourceItem = 5; }, false},
    };
    for (const Row& row : rows) {
        FakeHost host;
        QString error;
        ASSERT_TRUE(host.loadProject(kFixture, &error)) << error.toStdString();
        // Taken before the edit; the snapshot owns its data, so changing the host afterwards does
        // not alter it.
        const auto before = Snapshot(host);
        row.change(host);
        const auto after = Snapshot(host);
        EXPECT_EQ(after->contains(*before), row.contained) << row.what;
    }
}

TEST(PluginCompSnapshot, EqualityIgnoresOrderExceptForALayersOwnStreams)
{
    const std::string prop = R"({"mGroupType":1,"mMatchName":"G","mFlags":0,"mSubProps":[)"
                             R"({"mGroupType":0,"mMatchName":"A","mFlags":1,"mSubProps":[]},)"
                             R"({"mGroupType":0,"mMatchName":"B","mFlags":0,"mSubProps":[]}]})";
    // Differs from prop in the order of its children and in its flags: 8 against 0 on the group, 0
    // against 1 on A, and 4 against 0 on B. It must still compare equal, so none of these bits
    // counts.
    const std::string swapped = R"({"mGroupType":1,"mMatchName":"G","mFlags":8,"mSubProps":[)"
                                R"({"mGroupType":0,"mMatchName":"B","mFlags":4,"mSubProps":[]},)"
                                R"({"mGroupType":0,"mMatchName":"A","mFlags":0,"mSubProps":[]}]})";
    // The order is that of prop, but A has flag 2 instead of 1. That one bit makes the two
    // unequal, so it is the one that equality looks at.
    const std::string hiddenChild = R"({"mGroupType":1,"mMatchName":"G","mFlags":0,"mSubProps":[)"
                                    R"({"mGroupType":0,"mMatchName":"A","mFlags":2,"mSubProps":[]},)"
                                    R"({"mGroupType":0,"mMatchName":"B","mFlags":0,"mSubProps":[]}]})";
    EXPECT_TRUE(*Parse<PropScannerInModChecker>(prop) == *Parse<PropScannerInModChecker>(swapped));
    EXPECT_FALSE(*Parse<PropScannerInModChecker>(prop) == *Parse<PropScannerInModChecker>(hiddenChild));

    // The stream entries give just a match name; the keys left out take their defaults, which are
    // the same on both sides.
    const std::string layer = R"({"mLayerId":3,"mSourceId":9,"mEffects":[{"mEffectKey":1},{"mEffectKey":2}],)"
                              R"("mProps":[{"mMatchName":"X"},{"mMatchName":"Y"}]})";
    const std::string effectsSwapped = R"({"mLayerId":3,"mSourceId":9,"mEffects":[{"mEffectKey":2},{"mEffectKey":1}],)"
                                       R"("mProps":[{"mMatchName":"X"},{"mMatchName":"Y"}]})";
    const std::string propsSwapped = R"({"mLayerId":3,"mSourceId":9,"mEffects":[{"mEffectKey":1},{"mEffectKey":2}],)"
                                     R"("mProps":[{"mMatchName":"Y"},{"mMatchName":"X"}]})";
    EXPECT_TRUE(*Parse<LayerScannerInModChecker>(layer) == *Parse<LayerScannerInModChecker>(effectsSwapped));
    // The streams directly on a layer are compared position by position, unlike the children
    // inside a stream group, which may be in any order.
    EXPECT_FALSE(*Parse<LayerScannerInModChecker>(layer) == *Parse<LayerScannerInModChecker>(propsSwapped));

    // Layers, compositions and assets in any order; a different project file is not equal.
    FakeHost host;
    QString error;
    ASSERT_TRUE(host.loadProject(kFixture, &error)) << error.toStdString();
    const auto first = Snapshot(host);
    auto& layers = host.item(host.itemHandle(1))->comp.layers;
    std::swap(layers[2], layers[6]);
    auto reordered = Snapshot(host);
    // The lists are also shuffled in the snapshot itself, since the layer swap above does not
    // rearrange compositions and assets in this way. Elements 1 to 3 exist because the fixture
    // yields three compositions and four assets.
    std::swap(reordered->mComps[1], reordered->mComps[2]);
    std::swap(reordered->mAssets[0], reordered->mAssets[3]);
    EXPECT_TRUE(*first == *reordered);
    // After this edit the path is the one thing that differs between two snapshots just found
    // equal.
    reordered->mProjectRootFile = "/elsewhere.aep";
    EXPECT_FALSE(*first == *reordered);
}

TEST(PluginCompSnapshot, JsonFormKeepsTheKeyOrderAndReadsBackEqual)
{
    FakeHost host;
    QString error;
    ASSERT_TRUE(host.loadProject(kFixture, &error)) << error.toStdString();
    const auto snapshot = Snapshot(host);
    const std::string text = Json(*snapshot);
    const auto back = Parse<MainCompScannerInModChecker>(text);
    EXPECT_TRUE(*back == *snapshot);
    // Equality ignores most ordering, so the text is compared too; this shows that reading and
    // writing again keeps each list in its order.
    EXPECT_EQ(Json(*back), text);
    // Searching backwards from position 0 tests for a prefix. The expected text stops right after
    // mEffectKey, so the value of the key is not pinned.
    EXPECT_EQ(text.rfind(R"({"mProjectRootFile":"","mComps":[{"mCompId":1,"mLayers":[{"mLayerId":13,"mSourceId":0,)"
                         R"("mEffects":[{"mEffectKey":)",
                  0),
        0u)
        << text;
    EXPECT_NE(text.find(R"("mProps":[{"mGroupType":1,"mMatchName":"ADBE Transform Group","mFlags":0,"mSubProps":[)"),
        std::string::npos);
    // The leading brackets close, in turn, the streams of the last layer, the layer, the layer
    // list, the composition and the composition list.
    const std::string tail = R"(]}]}],"mAssets":[{"mItemId":1},{"mItemId":2},{"mItemId":4},{"mItemId":3}]})";
    // If the text were shorter than the tail, the unsigned subtraction below would wrap round and
    // substr would throw.
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);

    // Mistyped or missing keys leave defaults; non-object elements are skipped.
    const auto odd = Parse<PropScannerInModChecker>(
        R"({"mGroupType":"1","mMatchName":7,"mFlags":"2","mSubProps":[3,{"mMatchName":"child"}]})");
    EXPECT_EQ(odd->mGroupType, 0);
    EXPECT_EQ(odd->mFlags, 0);
    EXPECT_TRUE(odd->mMatchName.empty());
    ASSERT_EQ(odd->mSubProps.size(), 1u);
    EXPECT_EQ(odd->mSubProps[0]->mMatchName, "child");
    // Writing gives each key its proper type and fills in the missing ones, so the output differs
    // from the input that was read.
    EXPECT_EQ(Write(*odd),
        R"({"mGroupType":0,"mMatchName":"","mFlags":0,"mSubProps":[)"
        R"({"mGroupType":0,"mMatchName":"child","mFlags":0,"mSubProps":[]}]})");
    // 4294967296 is 2 to the power 32, too large for a 32-bit id, and the id reads as 0. The
    // negative source id is kept, and an object where the stream list belongs does no harm.
    const auto tooBig = Parse<LayerScannerInModChecker>(R"({"mLayerId":4294967296,"mSourceId":-2,"mProps":{}})");
    EXPECT_EQ(tooBig->mLayerId, 0);
    EXPECT_EQ(tooBig->mSourceId, -2);
}

namespace {

// A document whose main composition is the fixture's, with the snapshot taken at load. The layers are not
// captured: the test changes the host model under them.
class ModificationCheck {
public:
    // Imitates a load. The shared document is emptied before the new main composition is set, and
    // the scan comes last because it stores its snapshot in that document.
    explicit ModificationCheck(FakeHost& host)
        : mHost(host)
    {
        mBin.setHost(host.pica(), kPluginId);
        host.project().activeItem = 1;
        AEGP_CompH comp = nullptr;
        EXPECT_TRUE(DOM::GetCompFromID(host.pica(), &comp, 1));
        DocumentModel::DOM()->clear();
        mMain = std::make_unique<CompModel>(&mBin, DocumentModel::DOM(), host.pica(), kPluginId, comp);
        DocumentModel::DOM()->setMainComp(mMain.get());
        CompModifyChecker::ScanCompWhenUpdate(host.pica(), kPluginId);
    }
    // The document holds a plain pointer to the main composition, so it is cleared before that
    // object is destroyed. The bin goes last because the composition was given its address.
    ~ModificationCheck()
    {
        DocumentModel::DOM()->clear();
        mMain.reset();
        mBin.clear();
    }
    // Scans the host as it is now and compares with the snapshot stored at load; it can be called
    // again after a further edit.
    bool unchanged() { return CompModifyChecker::ScanCompWhenExport(mHost.pica(), kPluginId); }

private:
    FakeHost& mHost;
    AssetsBin mBin;
    std::unique_ptr<CompModel> mMain;
};

} // namespace

TEST(PluginModificationCheck, ExportIsRefusedOnlyWhenLoadedContentWasDeletedOrTheProjectMoved)
{
    QTemporaryDir folder;
    const QString saved = folder.filePath("saved.aep");
    const QString other = folder.filePath("other.aep");
    for (const QString& path : {saved, other}) {
        // Opening for writing creates an empty file, and the destructor closes it at the end of
        // each turn, so both paths exist on disk.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    auto title = [](FakeHost& host) { return &FindLayer(host, 1, 13)->streams; };
    struct Row {
        const char* what;
        std::function<void(FakeHost&)> change;
        bool unchanged;
    };
    const std::vector<Row> rows = {
        {"a layer and an effect added",
            [&](FakeHost& host) {
                HostStandIn::Layer layer;
                layer.id = 18;
                layer.name = "New";
                layer.duration = 4;
                host.item(host.itemHandle(1))->comp.layers.push_back(layer);
                HostStandIn::StreamNode effect;
                effect.matchName = "ADBE Glow";
                effect.grouping = "named";
                Child(*title(host), "ADBE Effect Parade")->children.push_back(effect);
            },
            true},
        {"a nested layer deleted", [](FakeHost& host) { host.item(host.itemHandle(3))->comp.layers.clear(); }, false},
        {"one of two effects of a kind deleted",
            [&](FakeHost& host) {
                auto& effects = Child(*title(host), "ADBE Effect Parade")->children;
                // Removes the second effect of the pair, where the containment table removes the
                // first; either loss has to be noticed.
                effects.erase(effects.begin() + 1);
            },
            false},
        {"a layer renamed and two reordered",
            [](FakeHost& host) {
                FindLayer(host, 1, 14)->name = "Renamed";
                auto& layers = host.item(host.itemHandle(1))->comp.layers;
                std::swap(layers[3], layers[4]);
            },
            true},
        {"a visible stream hidden",
            [&](FakeHost& host) { Child(*title(host), "ADBE Shown")->flags = QStringList{"hidden"}; }, false},
        {"a hidden stream shown", [&](FakeHost& host) { Child(*title(host), "ADBE Extra")->flags.clear(); }, true},
        {"unsaved and still unsaved", [](FakeHost&) {}, true},
        {"saved under a new path", [&](FakeHost& host) { host.project().path = saved; }, false},
        {"the data-holder layer deleted",
            [](FakeHost& host) {
                auto& layers = host.item(host.itemHandle(1))->comp.layers;
                // The first layer in the host's list is the data-holder layer, which scans leave
                // out, so its loss does not count as a change.
                layers.erase(layers.begin());
            },
            true},
        {"the main composition no longer found", [](FakeHost& host) { host.project().items[0].id = 99; }, false},
    };
    for (const Row& row : rows) {
        FakeHost host;
        QString error;
        ASSERT_TRUE(host.loadProject(kFixture, &error)) << error.toStdString();
        // Declared after host, so it is destroyed first; it keeps a reference to the host.
        ModificationCheck check(host);
        ASSERT_NE(DocumentModel::DOM()->getModifyCheckData(), nullptr) << row.what;
        row.change(host);
        EXPECT_EQ(check.unchanged(), row.unchanged) << row.what;
    }

    // A project saved before the load and moved after it.
    FakeHost host;
    QString error;
    ASSERT_TRUE(host.loadProject(kFixture, &error)) << error.toStdString();
    // Set before the check is built, so the snapshot taken at load already records this path.
    host.project().path = saved;
    {
        // The inner block destroys the check, with its composition and bin, before the suites
        // still held are counted below.
        ModificationCheck check(host);
        EXPECT_EQ(DocumentModel::DOM()->getModifyCheckData()->mProjectRootFile, saved.toLocal8Bit().toStdString());
        EXPECT_TRUE(check.unchanged());
        host.project().path = other;
        EXPECT_FALSE(check.unchanged());
    }
    EXPECT_EQ(host.acquiredSuites(), 0);
}

TEST(PluginModificationCheck, WithoutAnActiveCompositionTheHostAlertIsShownAndNothingIsStored)
{
    FakeHost host;
    QString error;
    ASSERT_TRUE(host.loadProject(kFixture, &error)) << error.toStdString();
    // 0 and 4 both leave the host without an active composition; the second is the id of a project
    // item that exists.
    for (int active : {0, 4}) {
        host.project().activeItem = active;
        CompModifyChecker::ScanCompWhenUpdate(host.pica(), kPluginId);
        // This relies on the shared document being empty on entry, which the destructor of
        // ModificationCheck sees to for the tests before.
        EXPECT_EQ(DocumentModel::DOM()->getModifyCheckData(), nullptr) << active;
    }
    // One alert for each of the two values tried above.
    EXPECT_EQ(host.countCalls("AEGP_ReportInfo(7, \"please check\")"), 2);
    // Nothing loaded: the check does not pass.
    EXPECT_FALSE(CompModifyChecker::ScanCompWhenExport(host.pica(), kPluginId));
}

TEST(PluginModificationCheck, SnapshotFileLivesInTheCacheFolderAndReadsBackEqual)
{
    PluginTest::RunInChild([](const QString& temp) {
        FakeHost host;
        QString error;
        ASSERT_TRUE(host.loadProject(kFixture, &error)) << error.toStdString();
        const auto snapshot = Snapshot(host);
        // Starts non-empty so that the failed load below has to clear it; an untouched string
        // would otherwise pass as a result.
        std::string text = "left over";

        // No cache folder: nothing is written and nothing read.
        EXPECT_FALSE(DocumentModel::FileBin()->initForCurrentProject([] { return QString(); }));
        EXPECT_FALSE(CompModifyChecker::WriteJsonFile(host.pica(), kPluginId, *snapshot));
        CompModifyChecker::LoadJsonFile(host.pica(), kPluginId, &text);
        EXPECT_TRUE(text.empty());

        ASSERT_TRUE(DocumentModel::FileBin()->initForCurrentProject([temp] { return temp; }));
        ASSERT_TRUE(CompModifyChecker::WriteJsonFile(host.pica(), kPluginId, *snapshot));
        EXPECT_TRUE(QFile::exists(temp + "/.jx/ModChecker_ScanData.json"));
        CompModifyChecker::LoadJsonFile(host.pica(), kPluginId, &text);
        // The file holds exactly the text that toJson gives, with nothing added around it.
        EXPECT_EQ(text, Json(*snapshot));
        EXPECT_TRUE(*Parse<MainCompScannerInModChecker>(text) == *snapshot);

        // A later snapshot replaces the file.
        const MainCompScannerInModChecker fileOnly(host.pica(), kPluginId, nullptr);
        ASSERT_TRUE(CompModifyChecker::WriteJsonFile(host.pica(), kPluginId, fileOnly));
        CompModifyChecker::LoadJsonFile(host.pica(), kPluginId, &text);
        EXPECT_EQ(text, Json(fileOnly));
    });
}
