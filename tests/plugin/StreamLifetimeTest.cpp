// Lifetime of captured stream trees: the composition sets forget the leaves of a destroyed tree, and a tree
// destroyed while the host refuses its suites ends without an escaping exception.
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include "FakeHost.h"
#include "support/LogCapture.h"
#include "PluginTestSupport.h"
#include "Model/DOM.h"
#include "Model/DocumentModel.h"
#include "Model/Stream/BaseStream.h"
#include "Model/Stream/PropertyStream.h"

using HostStandIn::FakeHost;
using namespace NQVideoEngine::Fennick;

namespace {

const QString kFixtures = QString(NQ_TEST_DATA_DIR) + "/plugin";

std::unique_ptr<BaseStream> Capture(FakeHost& host, int compId, int layerId)
{
    AEGP_LayerH layer = host.layerHandle(compId, layerId);
    const void* suite = nullptr;
    host.pica()->AcquireSuite(kAEGPDynamicStreamSuite, 5, &suite);
    AEGP_StreamRefH ref = nullptr;
    static_cast<const AEGP_DynamicStreamSuite5*>(suite)->AEGP_GetNewStreamRefForLayer(1, layer, &ref);
    host.pica()->ReleaseSuite(kAEGPDynamicStreamSuite, 5);
    std::unique_ptr<BaseStream> root(BaseStream::CreateStream(host.pica(), 1, nullptr, ref, 0, layer));
    root->loadStream(host.pica(), 1, 1.0);
    return root;
}

// The gradient-colour leaves of the fill and the stroke of the gradient fixture's shape layer.
std::vector<PropertyStream*> GradientLeaves(BaseStream* root)
{
    std::vector<PropertyStream*> leaves;
    auto* contents = dynamic_cast<GroupStream*>(dynamic_cast<GroupStream*>(root)->getStream("ADBE Root Vectors Group"));
    for (const char* group : {"ADBE Vector Graphic - G-Fill", "ADBE Vector Graphic - G-Stroke"}) {
        auto* paint = contents ? dynamic_cast<GroupStream*>(contents->getStream(group)) : nullptr;
        auto* leaf = paint ? dynamic_cast<PropertyStream*>(paint->getStream("ADBE Vector Grad Colors")) : nullptr;
        if (leaf) {
            leaves.push_back(leaf);
        }
    }
    return leaves;
}

// Re-reading gradients runs a host script, which needs an application object: each test runs in a child.
TEST(PluginStreamLifetime, CompositionSetsForgetTheLeavesOfADestroyedTree)
{
    PluginTest::RunInChild([](const QString&) {
        int argc = 0;
        QCoreApplication application(argc, nullptr);
        FakeHost host;
        QString error;
        ASSERT_TRUE(host.loadProject(kFixtures + "/gradient.json", &error)) << error.toStdString();
        DOM* current = DocumentModel::DOM();
        current->clear();
        DOM other(kDOMTypeJX2);

        std::unique_ptr<BaseStream> root = Capture(host, 1, 1);
        const std::vector<PropertyStream*> leaves = GradientLeaves(root.get());
        ASSERT_EQ(leaves.size(), 2u);
        for (PropertyStream* leaf : leaves) {
            EXPECT_TRUE(current->hasGradColorStream(leaf)) << "a leaf registers itself with the current set";
        }
        other.setToGradColorStreamMap(leaves[0], "Gradient Fill 1");
        host.clearCalls();
        current->loadCorrectGradColor(host.pica(), 1);
        EXPECT_EQ(host.countCalls("AEGP_StartUndoGroup(\"loadCorrectGradColor\")"), 1) << "live leaves are re-read";

        root.reset();
        EXPECT_FALSE(current->hasGradColorStream(leaves[0]));
        EXPECT_FALSE(current->hasGradColorStream(leaves[1]));
        EXPECT_FALSE(other.hasGradColorStream(leaves[0])) << "every set alive forgets the leaf";
        host.clearCalls();
        current->loadCorrectGradColor(host.pica(), 1);
        other.loadCorrectGradColor(host.pica(), 1);
        EXPECT_TRUE(host.calls().empty()) << "no host call for a freed stream: " << host.calls().front();
        EXPECT_EQ(host.liveStreamRefs(), 0);
        EXPECT_EQ(host.undoDepth(), 0);
    });
}

// A forked child, so that a destructor that lets the host's error out shows as a failure, not as the end of
// the test program.
TEST(PluginStreamLifetime, TreeDestroyedWhileTheHostRefusesTheStreamSuiteLogsWhatItKeeps)
{
    PluginTest::RunInChild([](const QString&) {
        FakeHost host;
        QString error;
        ASSERT_TRUE(host.loadProject(kFixtures + "/property_streams.json", &error)) << error.toStdString();
        std::unique_ptr<BaseStream> root = Capture(host, 20, 1);
        const int refs = host.liveStreamRefs();
        ASSERT_GT(refs, 1);
        // The suite is refused once the first node has given its reference back.
        host.refuseSuiteAfterCall(kAEGPStreamSuite, "AEGP_DisposeStream");
        host.clearCalls();
        const std::string log = nqtest::captureLog([&] { root.reset(); });
        EXPECT_EQ(host.countCalls("AEGP_DisposeStream("), 1) << "released what the host allowed";
        EXPECT_NE(log.find("was not released: the host refused the stream suite"), std::string::npos) << log;
        EXPECT_EQ(host.liveStreamRefs(), refs - 1);
        EXPECT_EQ(host.acquiredSuites(), 0) << "every suite acquired was released";
        host.clearFailures();
    });
}

} // namespace
