// The minimal engine version of a document: the format's floor raised by the table's version of every effect
// used in the main composition's layer tree.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "FakeHost.h"
#include "Fennick.h"
#include "Model/AssetsBin.h"
#include "Model/DOM.h"
#include "Model/Effects/EffectRegistry.h"
#include "Model/StreamCoreVersionManager.h"
#include "PluginTestSupport.h"

using HostStandIn::FakeHost;
using namespace NQVideoEngine::Fennick;
using PluginTest::RunInChild;

namespace {

// Returns a reference into the host's own stream tree, so a test can rename an effect in place.
// The effects are the children of the layer's first stream group, counted from 0, and the
// composition, layer and index must exist in the fixture.
HostStandIn::StreamNode& Effect(FakeHost& host, int compId, int layerId, size_t index)
{
    return host.layer(host.layerHandle(compId, layerId))->streams.children[0].children[index];
}

// What the exporter writes: the root groups, then the effect group and the effects.
std::string MinimalVersion(DOM& dom)
{
    // Depth 0 records the root groups alone. The next call adds the effect group and, with depth
    // 1, the effects below it but not their parameters. The DOM must have been loaded first.
    StreamCoreVersionManager manager(&dom, 0);
    manager.addMatchNamesInGroup("ADBE Effect Parade", 1);
    return manager.getStreamsMaximumCoreVersion(&dom);
}

} // namespace

// A definition-driven effect's version is its definition's "core_version"; the table lists the others, and
// no name is in both places.
TEST(PluginCoreVersion, EveryVersionIsKeptInOnePlaceAndUnknownNamesGiveTheFirstVersion)
{
    QFile file(":/streamCoreVersion/StreamCoreVersion.json");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonArray data = QJsonDocument::fromJson(file.readAll()).object().value("data").toArray();
    std::map<std::string, std::string> table;
    for (const QJsonValue& row : data) {
        const QJsonObject entry = row.toObject();
        // Each row is an object with one key, the match name, whose value is the version.
        ASSERT_EQ(entry.size(), 1);
        table[entry.begin().key().toStdString()] = entry.begin().value().toString().toStdString();
    }
    // The map folds equal names together, so a repeated name shows as a table smaller than the
    // list.
    EXPECT_EQ(table.size(), static_cast<size_t>(data.size())) << "a name listed twice";
    const QDir definitions(EffectDefinitions::Folder());
    int defined = 0;
    for (const QString& name : definitions.entryList({"*.json"}, QDir::Files)) {
        QFile definition(definitions.filePath(name));
        ASSERT_TRUE(definition.open(QIODevice::ReadOnly));
        const QJsonObject root = QJsonDocument::fromJson(definition.readAll()).object();
        const std::string matchName = root.value("match_name").toString().toStdString();
        SCOPED_TRACE(matchName);
        // A definition that carries its own version must be absent from the table, and the lookup
        // has to return the definition's value. A definition without one may be listed in the
        // table, and then the table decides. With neither, nothing is checked here.
        if (root.contains("core_version")) {
            ++defined;
            EXPECT_EQ(table.count(matchName), 0u) << "also in the table";
            const std::string version = root.value("core_version").toString().toStdString();
            EXPECT_EQ(StreamCoreVersionManager::getCoreVersion(matchName), version);
        } else if (table.count(matchName)) {
            EXPECT_EQ(StreamCoreVersionManager::getCoreVersion(matchName), table.at(matchName));
        }
    }
    // Guards against a pass in which the folder was empty or no definition had a version.
    EXPECT_GT(defined, 0);
    for (const auto& row : table) {
        EXPECT_EQ(StreamCoreVersionManager::getCoreVersion(row.first), row.second) << row.first;
    }
    struct Row {
        const char* name;
        const char* version;
    };
    // Fixed expectations, independent of the two sources read above. The last two rows show the
    // fallback of 2.0.0, and "jx_glow" against "JX_Glow" shows that the lookup is case-sensitive.
    for (const Row& row :
        std::vector<Row>{{"ADBE Tritone", "1.4.0"}, {"JX_Glow", "2.2.11"}, {"CC Radial Blur", "2.2.9"},
            {"JX_Star_Glow", "3.6.1"}, {"JX_Sketch", "3.6.2"}, {"ADBE Slider Control", "3.0.0"},
            {"JX_Quick3D", "3.4.0"}, {"ADBE Magnify", "3.6.4"}, {"Unknown Effect", "2.0.0"}, {"jx_glow", "2.0.0"}}) {
        EXPECT_EQ(StreamCoreVersionManager::getCoreVersion(row.name), row.version) << row.name;
    }
    // A separator at the end adds no empty piece, while one at the start gives an empty first
    // piece. The same "$$" separates the steps of a group path in addMatchNamesInGroup.
    EXPECT_EQ(
        StreamCoreVersionManager::SplitStringBySingleSymbol("a$$b$$", "$$"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(StreamCoreVersionManager::SplitStringBySingleSymbol("$$a", "$$"), (std::vector<std::string>{"", "a"}));
}

TEST(PluginCoreVersion, EffectsReachedFromTheMainCompositionRaiseTheFormatsFloor)
{
    RunInChild([](const QString&) {
        FakeHost host;
        QString error;
        ASSERT_TRUE(host.loadProject(QString(NQ_TEST_DATA_DIR) + "/plugin/core_versions.json", &error))
            << error.toStdString();
        AEGP_GlobalRefcon refcon = nullptr;
        // The plug-in is started with id 7, and the bin is given the same id below.
        ASSERT_EQ(EntryPointFunc(host.pica(), 1, 0, 7, &refcon), A_Err_NONE);
        AssetsBin bin;
        bin.setHost(host.pica(), 7);

        // Names e1 and e2 go on one layer of composition 1, nested on a layer of composition 2 and
        // unreached on one of composition 3. "X" is a filler that raises no version in these rows.
        struct Row {
            const char* what;
            int mainComp;
            const char* e1;
            const char* e2;
            const char* nested;
            const char* unreached;
            DOMType type;
            const char* version;
        };
        // The format sets the floor, 2.0.0 for kDOMTypeJX1 and 3.0.0 for kDOMTypeJX2, and the
        // highest effect version above it wins. In the third row 2.2.9 meets 2.2.11: compared as
        // text 2.2.9 would win, compared by number 2.2.11 does. Under the newer format the same
        // two effects stay below the floor and give 3.0.0.
        const std::vector<Row> rows = {
            {"no effect, newer format", 4, "X", "X", "X", "X", kDOMTypeJX2, "3.0.0"},
            {"no effect, older format", 4, "X", "X", "X", "X", kDOMTypeJX1, "2.0.0"},
            {"patch numbers compare as numbers", 1, "CC Radial Blur", "JX_Glow", "X", "X", kDOMTypeJX1, "2.2.11"},
            {"below the newer floor", 1, "JX_Glow", "CC Radial Blur", "X", "X", kDOMTypeJX2, "3.0.0"},
            {"above both floors, older", 1, "JX_Star_Glow", "X", "X", "X", kDOMTypeJX1, "3.6.1"},
            {"above both floors, newer", 1, "X", "JX_Star_Glow", "X", "X", kDOMTypeJX2, "3.6.1"},
            {"in a nested composition", 1, "X", "X", "JX_Sketch", "X", kDOMTypeJX2, "3.6.2"},
            {"in a composition not reached", 1, "X", "X", "X", "JX_Sketch", kDOMTypeJX2, "3.0.0"},
            {"unknown effects", 1, "Unknown A", "Unknown B", "Unknown C", "X", kDOMTypeJX2, "3.0.0"},
        };
        for (const Row& row : rows) {
            // All four names are rewritten for every row, so none is left from the row before.
            // This has to come before the reload, which builds the DOM from the host's tree.
            Effect(host, 1, 11, 0).matchName = row.e1;
            Effect(host, 1, 11, 1).matchName = row.e2;
            Effect(host, 2, 21, 0).matchName = row.nested;
            Effect(host, 3, 31, 0).matchName = row.unreached;
            DOM dom(row.type);
            AEGP_CompH comp = nullptr;
            ASSERT_TRUE(DOM::GetCompFromID(host.pica(), &comp, row.mainComp));
            ASSERT_TRUE(dom.reload(&bin, comp, {})) << row.what;
            EXPECT_EQ(MinimalVersion(dom), row.version) << row.what;
            // The bin is shared by all rows and is emptied along with the DOM, so that each row
            // starts afresh.
            dom.clear();
            bin.clear();
        }
        // Zero means that every stream reference taken from the host during the rows was given
        // back.
        EXPECT_EQ(host.liveStreamRefs(), 0);
    });
}

TEST(PluginCoreVersion, DepthAndPathsBoundWhatIsRecorded)
{
    RunInChild([](const QString&) {
        FakeHost host;
        QString error;
        ASSERT_TRUE(host.loadProject(QString(NQ_TEST_DATA_DIR) + "/plugin/core_versions.json", &error))
            << error.toStdString();
        AEGP_GlobalRefcon refcon = nullptr;
        ASSERT_EQ(EntryPointFunc(host.pica(), 1, 0, 7, &refcon), A_Err_NONE);
        AssetsBin bin;
        bin.setHost(host.pica(), 7);
        DOM dom(kDOMTypeJX2);
        AEGP_CompH comp = nullptr;
        ASSERT_TRUE(DOM::GetCompFromID(host.pica(), &comp, 1));
        ASSERT_TRUE(dom.reload(&bin, comp, {}));

        StreamCoreVersionManager roots(&dom, 0);
        // The second constructor argument limits the depth, and 0 stops at the root group.
        EXPECT_EQ(roots.matchNames(), (std::vector<std::string>{"ADBE AV Layer"}));
        EXPECT_TRUE(roots.addMatchNamesInGroup("ADBE Effect Parade", 1));
        // Names are kept once each, in the order in which they are first met. Depth 1 reaches the
        // effects, while parameters such as E1-0001 are left out.
        EXPECT_EQ(
            roots.matchNames(), (std::vector<std::string>{"ADBE AV Layer", "ADBE Effect Parade", "E1", "E2", "E3"}));
        // A path whose last step is not found returns false.
        EXPECT_FALSE(roots.addMatchNamesInGroup("ADBE Effect Parade$$Missing", 1));
        // Only named groups are searched by name: the effect group is indexed.
        EXPECT_FALSE(roots.addMatchNamesInGroup("ADBE Effect Parade$$E1", 0));

        // Without a depth the whole tree is recorded, each group before its children. E3 follows
        // the transform names because the walk finishes one layer before the next, and names
        // already recorded are not repeated.
        StreamCoreVersionManager everything(&dom);
        EXPECT_EQ(everything.matchNames(),
            (std::vector<std::string>{"ADBE AV Layer", "ADBE Effect Parade", "E1", "E1-0001", "E2", "E2-0001",
                "ADBE Transform Group", "ADBE Anchor Point", "ADBE Position", "ADBE Scale", "ADBE Rotate Z",
                "ADBE Opacity", "ADBE Time Remapping", "E3", "E3-0001"}));
        dom.clear();
        // Both managers still exist at this point, so a count of zero also shows that they hold on
        // to no stream references.
        EXPECT_EQ(host.liveStreamRefs(), 0);
    });
}
