// A composition that contains itself, directly or through a chain of precompositions, is refused by the
// capture with an error that names the chain; no host allows such a project, so the tests build it in the
// stand-in's model.
#include <string>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "FakeHost.h"
#include "Fennick.h"
#include "Model/AssetsBin.h"
#include "Model/CompModel.h"
#include "Model/DOM.h"
#include "Model/DocumentModel.h"
#include "Model/HeadlessExport.h"
#include "Model/ZudezodaExtraData.h"
#include "PluginTestSupport.h"

using HostStandIn::FakeHost;
using namespace NQVideoEngine::Fennick;

namespace {

const QString kFixtures = QString(NQ_TEST_DATA_DIR) + "/plugin";

// compositions.json: Main (1) shows Pre A (2) on its layer 4, Pre A shows Nested (4) on its layer 2, and
// Nested has no layer.
struct Cycle {
    // Doubles as the key LoadCycle compares, so renaming a case means changing that function too;
    // a name it does not know takes its last branch.
    const char* name;
    const char* chain; // as the error names it
};
const Cycle kCycles[] = {
    {"direct", "\"Main\" > \"Main\""},
    {"through one precomposition", "\"Main\" > \"Pre A\" > \"Main\""},
    {"through two precompositions", "\"Main\" > \"Pre A\" > \"Nested\" > \"Main\""},
};

// Returns a pointer into the host's own project, so a write through it changes what the capture
// reads next. A layer id counts only within the item asked for; null means that no such pair
// exists.
HostStandIn::Layer* LayerOf(FakeHost& host, int itemId, int layerId)
{
    for (HostStandIn::Item& item : host.project().items) {
        for (HostStandIn::Layer& layer : item.comp.layers) {
            if (item.id == itemId && layer.id == layerId) {
                return &layer;
            }
        }
    }
    return nullptr;
}

// Loads compositions.json with Main active and makes the cycle of the case.
void LoadCycle(FakeHost& host, const std::string& cycle)
{
    QString error;
    // A failed ASSERT leaves only this helper, which has to return void for that; the calling test
    // carries on.
    ASSERT_TRUE(host.loadProject(kFixtures + "/compositions.json", &error)) << error.toStdString();
    host.project().activeItem = 1;
    HostStandIn::Layer* mainToA = LayerOf(host, 1, 4);
    HostStandIn::Layer* aToNested = LayerOf(host, 2, 2);
    ASSERT_TRUE(mainToA && aToNested);
    // The rewiring below relies on the links 1 to 2 and 2 to 4, so a changed fixture stops here
    // instead of building another ring.
    ASSERT_EQ(mainToA->sourceItem, 2);
    ASSERT_EQ(aToNested->sourceItem, 4);
    if (cycle == "direct") {
        mainToA->sourceItem = 1;
    } else if (cycle == "through one precomposition") {
        // Main still shows Pre A, so the path runs 1, 2, 1.
        aToNested->sourceItem = 1;
    } else {
        // Nested has no layer to redirect, so it gets a copy of Pre A's. Working on a copy keeps
        // Pre A's own link to Nested, and the path becomes 1, 2, 4, 1.
        HostStandIn::Layer back = *aToNested;
        back.id = 1;
        back.index = 1;
        back.sourceItem = 1;
        for (HostStandIn::Item& item : host.project().items) {
            if (item.id == 4) {
                ASSERT_TRUE(item.comp.layers.empty());
                item.comp.layers.reserve(8);
                item.comp.layers.push_back(back);
            }
        }
    }
}

// Asks for the handle through the composition suite and releases the suite at once, so this helper
// adds nothing to the count of acquired suites that the first test expects to be zero.
AEGP_CompH CompOf(FakeHost& host, int itemId)
{
    AEGP_CompH comp = nullptr;
    const void* suite = nullptr;
    host.pica()->AcquireSuite(kAEGPCompSuite, 18, &suite);
    static_cast<const AEGP_CompSuite18*>(suite)->AEGP_GetCompFromItem(host.itemHandle(itemId), &comp);
    host.pica()->ReleaseSuite(kAEGPCompSuite, 18);
    return comp;
}

} // namespace

TEST(PluginSelfContainingComposition, CaptureOfEitherFormatIsRefusedWithTheChainNamed)
{
    for (const Cycle& cycle : kCycles) {
        for (const DOMType type : {kDOMTypeJX2, kDOMTypeJX1}) {
            SCOPED_TRACE(std::string(cycle.name) + (type == kDOMTypeJX2 ? ", newer format" : ", older format"));
            FakeHost host;
            LoadCycle(host, cycle.name);
            AssetsBin bin;
            bin.setHost(host.pica(), 1);
            {
                // The inner block ends the DOM's life before the bin is cleared and the suites are
                // counted.
                DOM dom(type);
                EXPECT_FALSE(dom.reload(&bin, CompOf(host, 1), nullptr));
                EXPECT_NE(dom.loadError().find("contains itself"), std::string::npos) << dom.loadError();
                EXPECT_NE(dom.loadError().find(cycle.chain), std::string::npos) << dom.loadError();
                dom.clear();
                EXPECT_TRUE(dom.loadError().empty()) << "clear forgets the refusal";
            }
            bin.clear();
            // A refusal leaves the capture early, and that path too must give back every suite it
            // acquired.
            EXPECT_EQ(host.acquiredSuites(), 0);
        }
    }
}

TEST(PluginSelfContainingComposition, CompositionShownTwiceWithoutACycleIsCaptured)
{
    FakeHost host;
    QString error;
    ASSERT_TRUE(host.loadProject(kFixtures + "/compositions.json", &error)) << error.toStdString();
    // Main shows Nested beside Pre A, which shows it too: a composition met twice on different paths.
    LayerOf(host, 1, 5)->sourceItem = 4;
    AssetsBin bin;
    bin.setHost(host.pica(), 1);
    DOM dom(kDOMTypeJX2);
    EXPECT_TRUE(dom.reload(&bin, CompOf(host, 1), nullptr));
    EXPECT_TRUE(dom.loadError().empty()) << dom.loadError();
    // Nested must really be in the result, since a capture that skipped the repeated composition
    // could also report success.
    EXPECT_NE(dom.comp(DOM::ItemNameFromID(4)), nullptr);
    dom.clear();
    bin.clear();
}

TEST(PluginSelfContainingComposition, DocumentIsLeftEmptyAndTheHeadlessExportFailsWithTheReason)
{
    for (const Cycle& cycle : kCycles) {
        SCOPED_TRACE(cycle.name);
        // The document is reached through static accessors, so each case gets a process of its own
        // and starts without the previous one's state.
        PluginTest::RunInChild([&](const QString& temp) {
            FakeHost host;
            LoadCycle(host, cycle.name);
            host.project().path = temp + "/project.aep";
            PluginTest::WriteFile(host.project().path, QByteArray());
            ASSERT_EQ(host.loadPlugin(&EntryPointFunc), A_Err_NONE);
            QDir().mkpath(temp + "/out");
            EXPECT_EQ(ZudezodaExportTemplate("normal", (temp + "/out").toUtf8().constData()), 2);
            const std::string reason = ZudezodaExportError();
            EXPECT_NE(reason.find("contains itself"), std::string::npos) << reason;
            EXPECT_NE(reason.find(cycle.chain), std::string::npos) << reason;
            EXPECT_EQ(DocumentModel::DOM()->mainComp(), nullptr);
            EXPECT_EQ(DocumentModel::AssetsBin()->numAssets(), 0);
            // The output folder was made beforehand, so a missing file means that nothing was
            // written, not that there was nowhere to write.
            EXPECT_FALSE(QFile::exists(temp + "/out/jx.json"));
            EXPECT_FALSE(QFile::exists(temp + "/out/config.json"));

            // Mended, the same project loads.
            LayerOf(host, 1, 4)->sourceItem = 2;
            // Both links are put back and Nested is emptied whichever case ran; where a link was
            // never changed, this writes the value it already has.
            LayerOf(host, 2, 2)->sourceItem = 4;
            for (HostStandIn::Item& item : host.project().items) {
                if (item.id == 4) {
                    item.comp.layers.clear();
                }
            }
            DocumentModel::Current()->init(ZudezodaExtraData::Data(kTemplateNormal));
            EXPECT_TRUE(DocumentModel::Current()->reload(nullptr, nullptr));
            EXPECT_TRUE(DocumentModel::DOM()->loadError().empty());
        });
    }
}
