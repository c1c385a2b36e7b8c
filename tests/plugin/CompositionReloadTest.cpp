// Reloading the composition set from the host, the queries over its compositions, and the project lookups
// of the active item, the items and saving under another path.
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "FakeHost.h"
#include "Model/AssetsBin.h"
#include "Model/CompModel.h"
#include "Model/DOM.h"
#include "PluginTestSupport.h"

using HostStandIn::FakeHost;
using namespace NQVideoEngine::Fennick;

namespace {

const QString kFixtures = QString(NQ_TEST_DATA_DIR) + "/plugin";

// Tests share one project file, but googletest builds a new fixture for each test, so changes to
// the host, bin or dom do not carry over.
class CompositionReloadFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        // A fatal failure here makes googletest skip the test body, so no test runs against a
        // half-loaded project. TearDown still runs.
        ASSERT_TRUE(host.loadProject(kFixtures + "/jx2_project.json", &error)) << error.toStdString();
        bin.clear();
        bin.setHost(host.pica(), 1);
    }
    // The members are destroyed after TearDown, so dom and bin are emptied by hand before
    // counting. Models still alive could hold host streams or memory and would make the counts
    // non-zero. Objects a test makes itself must be gone by the end of its body.
    void TearDown() override
    {
        dom.clear();
        bin.clear();
        EXPECT_EQ(host.acquiredSuites(), 0);
        EXPECT_EQ(host.liveStreamRefs(), 0);
        EXPECT_EQ(host.liveMemHandles(), 0);
    }
    // The check is non-fatal, so a failed lookup still returns the handle, and reload() takes a
    // null composition as a request to empty the set.
    AEGP_CompH comp(int itemId)
    {
        AEGP_CompH handle = nullptr;
        EXPECT_TRUE(DOM::GetCompFromID(host.pica(), &handle, itemId));
        return handle;
    }
    // Searches one composition, because layer ids repeat between compositions. Callers dereference
    // the result directly, so the id must exist in the fixture.
    static BaseLayerModel* layer(CompModel* comp, int id)
    {
        for (BaseLayerModel* candidate : comp->layers()) {
            if (candidate->aeID() == id) {
                return candidate;
            }
        }
        ADD_FAILURE() << "no layer " << id;
        return nullptr;
    }

    // Declared first and so destroyed last: bin and dom, which work through the host, go before
    // it.
    FakeHost host;
    AssetsBin bin;
    DOM dom{kDOMTypeJX2};
};

using PluginCompositionReload = CompositionReloadFixture;

TEST_F(PluginCompositionReload, ReloadCapturesTheMainCompositionAndEverythingItReaches)
{
    std::vector<float> progress;
    // The second round reloads a dom that is still filled, since only the bin is cleared in
    // between. Duplicated compositions or a data name counter that ran on would show up there.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        progress.clear();
        // Uses up one name per round. Without a restart in reload() the second round would get
        // "data1.json".
        EXPECT_EQ(dom.getUniqueDataName(), "data0.json") << "a reload starts the numbering again";
        EXPECT_TRUE(dom.reload(&bin, comp(1), [&](float f) { progress.push_back(f); }));
        ASSERT_NE(dom.mainComp(), nullptr);
        EXPECT_EQ(dom.mainComp()->aeID(), 1);
        EXPECT_EQ(progress.size(), 11u);
        std::vector<int> ids;
        for (CompModel* c : dom.comps()) {
            ids.push_back(c->aeID());
        }
        // The main composition comes first, then the ones reached through its layers.
        EXPECT_EQ(ids, std::vector<int>({1, 2, 3, 4}));
        EXPECT_EQ(dom.width(), 1280);
        EXPECT_EQ(dom.height(), 720);
        EXPECT_FLOAT_EQ(dom.frameRate(), 25);
        // Counted in frames: 10 s x 25 frames per second = 250.
        EXPECT_EQ(dom.duration(), 250);
        EXPECT_DOUBLE_EQ(dom.durationInSeconds(), 10);
        // Final in points: the main composition's own layers start at their in points; the text inside Pre A
        // (shown from 3 s, starting at 1 s) starts at 3 s.
        EXPECT_DOUBLE_EQ(layer(dom.mainComp(), 111)->finalInPoint(), 1);
        EXPECT_DOUBLE_EQ(layer(dom.comp("2"), 201)->finalInPoint(), 3);
        bin.clear();
    }
    // A null composition is a valid request that succeeds and leaves an empty set, with sizes and
    // duration back at 0. The progress callback may be empty too.
    EXPECT_TRUE(dom.reload(&bin, nullptr, nullptr));
    EXPECT_EQ(dom.mainComp(), nullptr);
    EXPECT_TRUE(dom.comps().empty());
    EXPECT_EQ(dom.width(), 0);
    EXPECT_EQ(dom.duration(), 0);
}

TEST_F(PluginCompositionReload, QueriesOverTheReloadedCompositions)
{
    dom.reload(&bin, comp(1), nullptr);
    // The solid: 8 s from 2 s in a layer starting at 1 s (9 s to its out point), and 1 s in the nested one.
    EXPECT_EQ(dom.maxDurationForAsset(layer(dom.mainComp(), 107)->asset()), 225);
    // An unknown key gives 0 instead of failing. The 225 above is 9 s x 25 frames per second: the
    // longest use counts, not the sum, which would be 10 s or 250 frames.
    EXPECT_EQ(dom.maxDurationForAsset("no such key"), 0);

    // The same key is set in two compositions to show that the search covers the whole set and
    // lists the main composition's layer first.
    layer(dom.mainComp(), 101)->setUIKey("k");
    layer(dom.comp("2"), 201)->setUIKey("k");
    std::vector<BaseLayerModel*> found;
    dom.getLayersWithUIKey("k", &found);
    EXPECT_EQ(found, std::vector<BaseLayerModel*>({layer(dom.mainComp(), 101), layer(dom.comp("2"), 201)}));
    found.clear();
    // An empty key matches nothing, so it cannot be used to collect the layers without a key.
    dom.getLayersWithUIKey("", &found);
    EXPECT_TRUE(found.empty());

    // Text layers: 101 and 201 from the main composition, 201 again from Pre A.
    EXPECT_EQ(dom.TextLayerNum(&bin), 3);
    // The name is compared as a case-sensitive prefix: "still" matches and "Still" does not. The
    // empty prefix fits any name, so it asks whether the composition shows an image at all.
    const struct {
        const char* prefix;
        bool found;
    } images[] = {{"still", true}, {"Still", false}, {"clip", false}, {"", true}};
    for (const auto& c : images) {
        EXPECT_EQ(dom.AssetIsImage(dom.mainComp(), c.prefix, &bin), c.found) << c.prefix;
    }
    EXPECT_FALSE(dom.AssetIsImage(dom.comp("3"), "", &bin)) << "Pre B shows only video";
}

TEST_F(PluginCompositionReload, TextAnimationNeedsAnAnimatorInTheHostLayer)
{
    // This model is not added to the dom. The unique_ptr frees it at the end of the body, before
    // TearDown counts the streams.
    std::unique_ptr<CompModel> texts(new CompModel(&bin, &dom, host.pica(), 1, comp(9)));
    // The constructor reads the composition but no layers; without this call layer() would find
    // none.
    texts->loadLayers(host.pica(), 1, nullptr);
    // The loaded layers may hold streams of their own, so each query is compared with this count
    // and not with zero.
    const int captured = host.liveStreamRefs();
    const struct {
        int id;
        bool animated;
    } cases[] = {{901, true}, {902, false}, {903, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(DOM::TextHaveAnimation(host.pica(), 1, layer(texts.get(), c.id), &bin), c.animated) << c.id;
        EXPECT_EQ(host.liveStreamRefs(), captured) << "the query released its streams";
    }
    // Layer 901 is animated, but its text asset is looked up in the bin, so without a bin the
    // answer is false.
    EXPECT_FALSE(DOM::TextHaveAnimation(host.pica(), 1, layer(texts.get(), 901), nullptr)) << "no text asset";
}

TEST_F(PluginCompositionReload, ActiveItemAndComposition)
{
    const struct {
        int active;
        // Item 1 is a composition, item 6 is an item of another kind, and 0 stands for no active
        // item.
        bool item, comp;
    } cases[] = {{1, true, true}, {6, true, false}, {0, false, false}};
    for (const auto& c : cases) {
        host.project().activeItem = c.active;
        AEGP_ItemH item = nullptr;
        // Starts as a non-null dummy, so the null check below proves that GetCurrentComp clears
        // the handle when it fails.
        AEGP_CompH composition = reinterpret_cast<AEGP_CompH>(&item);
        EXPECT_EQ(DOM::GetCurrentItem(host.pica(), &item), c.item) << c.active;
        EXPECT_EQ(item, c.active ? host.itemHandle(c.active) : nullptr);
        EXPECT_EQ(DOM::GetCurrentComp(host.pica(), &composition), c.comp) << c.active;
        EXPECT_EQ(composition != nullptr, c.comp) << "null unless a composition is active";
    }
}

TEST_F(PluginCompositionReload, SelectedLayersInSelectionOrder)
{
    // The leading null entry must survive, which shows that the selection is added behind what the
    // vector already holds.
    std::vector<AEGP_LayerH> layers = {nullptr};
    EXPECT_TRUE(DOM::GetSelectedLayers(host.pica(), 1, comp(1), layers));
    EXPECT_EQ(layers, std::vector<AEGP_LayerH>({nullptr, host.layerHandle(1, 103), host.layerHandle(1, 110)}))
        << "appended";
    layers.clear();
    // A composition with nothing selected is a success with an empty list, not an error.
    EXPECT_TRUE(DOM::GetSelectedLayers(host.pica(), 1, comp(2), layers));
    EXPECT_TRUE(layers.empty());
    EXPECT_EQ(host.liveCollections(), 0);
}

TEST_F(PluginCompositionReload, ProjectItemsAndSavingUnderAnotherPath)
{
    std::vector<AEGP_ItemH> items;
    EXPECT_FALSE(DOM::GetItemsInProj(host.pica(), 1, nullptr, &items));
    const void* suite = nullptr;
    // The acquire needs its matching release below, or the suite count in TearDown is not zero.
    host.pica()->AcquireSuite(kAEGPProjSuite, 9, &suite);
    AEGP_ProjectH project = nullptr;
    static_cast<const AEGP_ProjSuite9*>(suite)->AEGP_GetProjectByIndex(0, &project);
    host.pica()->ReleaseSuite(kAEGPProjSuite, 9);
    // A stale entry that must disappear: unlike GetSelectedLayers, this call replaces the contents
    // of the vector.
    items.push_back(nullptr);
    ASSERT_TRUE(DOM::GetItemsInProj(host.pica(), 1, project, &items));
    ASSERT_EQ(items.size(), host.project().items.size()) << "the list is replaced";
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i], host.itemHandle(host.project().items[i].id)) << i;
    }

    QTemporaryDir folder;
    const QString copy = QDir(folder.path()).filePath("copy.aep");
    EXPECT_TRUE(DOM::SaveAEProjectToPath(host.pica(), copy));
    EXPECT_TRUE(QFileInfo::exists(copy));
    EXPECT_EQ(host.project().path, copy) << "the host works on the saved file";
    // The folder "missing" does not exist, so saving fails, and the project must keep the path of
    // the last successful save.
    EXPECT_FALSE(DOM::SaveAEProjectToPath(host.pica(), QDir(folder.path()).filePath("missing/x.aep")));
    EXPECT_EQ(host.project().path, copy);
}

} // namespace

// The version script runs in the host's script engine, which needs the application object the plug-in has made.
TEST(PluginHostVersion, ComesFromTheVersionScriptAndIsEmptyWhenItGivesNone)
{
    PluginTest::RunInChild([](const QString&) {
        // QCoreApplication takes argc by reference and keeps using argv, so both are locals
        // declared before it and outlive it.
        int argc = 1;
        char name[] = "test_plugin";
        char* argv[] = {name, nullptr};
        QCoreApplication application(argc, argv);
        FakeHost host;
        QString error;
        ASSERT_TRUE(host.loadProject(kFixtures + "/jx2_project.json", &error)) << error.toStdString();
        // A null QString compares equal to an empty one, so the last case accepts either as "no
        // version".
        for (const QString& version : {QString("23.5.1"), QString("24.0 (Build 7)"), QString()}) {
            host.setHostVersion(version);
            EXPECT_EQ(DOM::AEVersion(host.pica()), version) << version.toStdString();
        }
        // There is no fixture here, so the suite count is checked by hand.
        EXPECT_EQ(host.acquiredSuites(), 0);
    });
}
