// A layer's placement in its composition, corner-pin lookup, host matrices and auto-oriented cameras.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "FakeHost.h"
#include "Model/LayerModel.h"

using HostStandIn::FakeHost;
using namespace NQVideoEngine::Fennick;

namespace {

const QString kFixtures = QString(NQ_TEST_DATA_DIR) + "/plugin";

// Every test gets its own FakeHost with the project freshly loaded. A fatal failure in SetUp makes
// GoogleTest skip the test body, so the tests can ask for layers without checking the load again.
class LayerWorldFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(host.loadProject(kFixtures + "/layer_world.json", &error)) << error.toStdString();
    }
    void TearDown() override
    {
        // These counters are read after the test body, so a stream, effect or suite that was taken
        // and not given back fails the test even when the values it compared were right.
        EXPECT_EQ(host.liveStreamRefs(), 0);
        EXPECT_EQ(host.liveStreamValues(), 0);
        EXPECT_EQ(host.liveEffectRefs(), 0);
        EXPECT_EQ(host.acquiredSuites(), 0);
    }
    AEGP_LayerH layer(int id) { return host.layerHandle(1, id); }

    FakeHost host;
};

using PluginLayerWorld = LayerWorldFixture;

TEST_F(PluginLayerWorld, TwoDPlacementComesBackFromTheWorldMatrix)
{
    // Scale and opacity are fractions, not percentages, and rotation is in degrees. The second
    // case fixes the sign: a reading of 225 is the same direction as -135 but fails here.
    const struct {
        int id;
        QPointF anchor, position, scale;
        double rotation, opacity;
    } cases[] = {
        {1, {10, 20}, {300, 200}, {0.5, 2}, 30, 0.4},
        {2, {0, 0}, {50, 60}, {1, 1}, -135, 1},
    };
    for (const auto& c : cases) {
        QPointF anchor, position, scale;
        double rotation = 0, opacity = 0;
        LayerModel::ReadLayerWorld2DTransform(host.pica(), 1, layer(c.id), anchor, position, scale, rotation, opacity);
        SCOPED_TRACE(c.id);
        EXPECT_EQ(anchor, c.anchor);
        EXPECT_NEAR(position.x(), c.position.x(), 1e-3);
        EXPECT_NEAR(position.y(), c.position.y(), 1e-3);
        EXPECT_NEAR(scale.x(), c.scale.x(), 1e-5);
        EXPECT_NEAR(scale.y(), c.scale.y(), 1e-5);
        EXPECT_NEAR(rotation, c.rotation, 1e-3);
        EXPECT_DOUBLE_EQ(opacity, c.opacity);
    }
    // The matrix is asked for at a given time, so the layer's current time has to be fetched
    // before it.
    EXPECT_TRUE(host.callsInOrder({"AEGP_GetLayerCurrentTime", "AEGP_GetLayerToWorldXform"}));
}

TEST_F(PluginLayerWorld, CornerPinIsTheFirstPinEffectAndEveryOtherReferenceIsReleased)
{
    const struct {
        int id;
        bool found;
    } cases[] = {{3, true}, {4, true}, {5, false}};
    for (const auto& c : cases) {
        // Starts as null so that the layer without a pin also shows that no handle was written.
        AEGP_EffectRefH effect = nullptr;
        EXPECT_EQ(LayerModel::GetLayerCornerPinEffect(host.pica(), 1, layer(c.id), &effect), c.found) << c.id;
        EXPECT_EQ(effect != nullptr, c.found) << c.id;
        EXPECT_EQ(host.liveEffectRefs(), c.found ? 1 : 0) << "only the found effect is left to the caller";
        if (effect) {
            if (c.id == 3) {
                EXPECT_EQ(host.effectRef(effect)->node->matchName, "ADBE Corner Pin") << "the first of the two pins";
            }
            // Disposing goes through the host's own suite, and the acquire is paired with a
            // release for TearDown's suite count. Without the dispose, the pass for layer 4 would
            // count two live references instead of one.
            const void* suite = nullptr;
            host.pica()->AcquireSuite(kAEGPEffectSuite, 4, &suite);
            static_cast<const AEGP_EffectSuite4*>(suite)->AEGP_DisposeEffect(effect);
            host.pica()->ReleaseSuite(kAEGPEffectSuite, 4);
        }
    }
}

TEST(PluginHostMatrix, ConversionKeepsTheElementOrder)
{
    A_Matrix4 host = {};
    for (int i = 0; i < 16; ++i) {
        // Each element carries its own index: i = 6 puts 6.25 in row 1, column 2 and is expected
        // at m[6], while a transposed copy would have it at m[9]. These values are exact in float,
        // so plain equality works.
        host.mat[i / 4][i % 4] = i + 0.25;
    }
    const auto m = ConvertAEMatrixToJXMatrix(host);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(m.m[i], static_cast<float>(i + 0.25)) << i;
    }
}

TEST_F(PluginLayerWorld, AutoOrientedCameraTurnsTowardsItsPointOfInterest)
{
    // Point of interest at the origin, camera at (100, 0, -100): turned 45 degrees about y, while the same
    // camera without auto-orientation keeps its own rotation.
    const struct {
        int id;
        double rotationY;
    } cases[] = {{6, -45}, {7, 0}};
    for (const auto& c : cases) {
        // The test deletes the records itself at the end of each pass. The size is asserted first
        // because the lines after it index the vector.
        std::vector<LayerModel::NormalAnimationData*> records;
        LayerModel::ReadNormalAnimation(host.pica(), 1, layer(c.id), true, &records, true, true);
        ASSERT_EQ(records.size(), 1u);
        ASSERT_NE(records[0]->rotationY, nullptr);
        EXPECT_NEAR(*records[0]->rotationY, c.rotationY, 0.01) << c.id;
        EXPECT_NEAR(*records[0]->rotationX, 0, 0.01) << c.id;
        EXPECT_NEAR(records[0]->rotation, 0, 0.01) << c.id;
        for (auto* record : records) {
            delete record;
        }
    }
}

} // namespace
