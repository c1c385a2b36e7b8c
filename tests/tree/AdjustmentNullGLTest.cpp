/*
 * Draws small templates and checks single pixels to pin down how two kinds of layer act in a
 * composition: one runs its effects over the picture beneath it, the other shows nothing itself
 * but passes its position and rotation to the layers linked to it. Layers stack in the order they
 * are added, so the order of the calls in a test decides what lies below and what above. One test
 * draws nothing and follows a layer's size from one composition to another.
 */
#include <gtest/gtest.h>

#include <memory>

#include "CompTestUtil.h"
#include "InvertEffect.h"
#include "support/GLTestFixture.h"
#include "tree/RenderAdjustmentLayer.h"
#include "tree/RenderNullLayer.h"

using namespace NQVideoEngine::Core;
using namespace comptest;
using namespace drawtest;
using namespace masktest;
using nqtest::GLTest;

TEST_F(GLTest, AdjustmentLayerProcessesWhatLiesBelowInsideItsMask)
{
    Template t(64, 32);
    // Red fills x 0..32 and blue x 32..64, so a mask across the seam can be checked on both
    // colours.
    t.solid(rgb(1, 0, 0), 32, 32, 0, 0);
    t.solid(rgb(0, 0, 1), 32, 32, 32, 0);
    auto* adjustment = new RenderAdjustmentLayer(&t.main());
    t.main().addLayer(adjustment, false, LayerGroupContent);
    adjustment->setLayerDuration(t.main().compDuration());
    auto* invert = new InvertEffect(adjustment);
    adjustment->addEffect(invert);
    // The box spans x 16..48 and y 0..16: pixels (20, 8) and (40, 8) fall inside it, (8, 8) to its
    // left and (20, 24) under it.
    adjustment->maskGroup()->addMask(mask(boxData(16, 0, 32, 16)));
    t.solid(rgb(0, 1, 0), 8, 8, 56, 24);

    EXPECT_EQ(adjustment->width(false), 64) << "the composition's size";
    const Picture p = t.draw();
    EXPECT_TRUE(invert->sawHost) << "the effect sees the adjustment host while it draws";
    EXPECT_FLOAT_EQ(invert->hostScale, 1);
    EXPECT_EQ(t.main().adjustmentHostContext().host, nullptr) << "and the composition forgets it afterwards";
    EXPECT_TRUE(pixelNear(p, 20, 8, 0, 255, 255, 255, 1)) << "inverted red inside the mask";
    EXPECT_TRUE(pixelNear(p, 40, 8, 255, 255, 0, 255, 1)) << "inverted blue inside the mask";
    EXPECT_TRUE(pixelNear(p, 8, 8, 255, 0, 0, 255, 1)) << "left of the mask";
    EXPECT_TRUE(pixelNear(p, 20, 24, 255, 0, 0, 255, 1)) << "below the mask";
    EXPECT_TRUE(pixelNear(p, 60, 28, 0, 255, 0, 255, 1)) << "layers above are drawn normally";
    EXPECT_TRUE(matchesGolden(p, "adjustment_layer.png"));

    // The same template is drawn again with only the effect switched off, so (20, 8) goes from
    // cyan back to the red beneath.
    invert->rootStream()->setEnable(false);
    const Picture off = t.draw();
    EXPECT_TRUE(pixelNear(off, 20, 8, 255, 0, 0, 255, 1)) << "with its effects off it is skipped";
}

// With no mask the effect reaches the whole 32 x 32 picture, so white turns black both at the
// centre and at (1, 30) near a corner, while alpha stays 255.
TEST_F(GLTest, AdjustmentLayerWithoutMasksCoversItsRectangle)
{
    Template t(32, 32);
    t.solid(rgb(1, 1, 1), 32, 32, 0, 0);
    auto* adjustment = new RenderAdjustmentLayer(&t.main());
    t.main().addLayer(adjustment, false, LayerGroupContent);
    adjustment->setLayerDuration(t.main().compDuration());
    adjustment->addEffect(new InvertEffect(adjustment));
    const Picture p = t.draw();
    EXPECT_TRUE(pixelNear(p, 16, 16, 0, 0, 0, 255, 1));
    EXPECT_TRUE(pixelNear(p, 1, 30, 0, 0, 0, 255, 1));
}

TEST(AdjustmentLayer, SizeFollowsItsComposition)
{
    RenderComp first(nullptr, 1280, 720, 30, "first");
    RenderComp second(nullptr, 640, 480, 30, "second");
    auto* adjustment = new RenderAdjustmentLayer(&first);
    first.addLayer(adjustment, false, LayerGroupContent);
    EXPECT_EQ(adjustment->width(false), 1280);
    EXPECT_EQ(adjustment->height(false), 720);
    const LayerSizeExtendData& extend = adjustment->layerSizeExtendData();
    EXPECT_EQ(extend.baseSize, Vec2i(1280, 720));
    EXPECT_EQ(extend.size, Vec2i(1280, 720));
    EXPECT_EQ(extend.originSize, Vec2i(1280, 720));
    EXPECT_TRUE(adjustment->isAdjustmentLayer());
    EXPECT_TRUE(adjustment->compositeUsesScreenTexture());
    EXPECT_TRUE(adjustment->break3DDepthTest());
    EXPECT_FALSE(adjustment->hasContent()) << "no valid effect";

    // The layer survives its removal: the same pointer goes into the second composition and
    // reports that one's width without any size being set on it.
    first.removeLayer(adjustment);
    second.addLayer(adjustment, false, LayerGroupContent);
    EXPECT_EQ(adjustment->width(false), 640) << "moved to a composition of another size";

    // The copy is put into no composition, so the test deletes it itself. The checked dynamic_cast
    // comes first because the static_cast further down relies on the type.
    RenderLayer* copy = RenderComp::copyLayer(*adjustment);
    ASSERT_TRUE(dynamic_cast<RenderAdjustmentLayer*>(copy));
    EXPECT_TRUE(copy->isAdjustmentLayer());
    EXPECT_TRUE(static_cast<RenderAdjustmentLayer*>(copy)->compositeUsesScreenTexture());
    delete copy;
}

TEST_F(GLTest, NullLayerParentsOthersAndDrawsNothing)
{
    Template t(64, 64);
    t.solid(rgb(0, 0, 0), 64, 64, 0, 0);
    auto* null = new RenderNullLayer(&t.main());
    t.main().addLayer(null, false, LayerGroupContent);
    null->setLayerDuration(t.main().compDuration());
    null->setPosition(Vec3T<float>(32, 32, 0));
    null->setRotation(Vec3T<float>(0, 0, 90));
    RenderAVLayer* child = t.solid(rgb(1, 1, 1), 16, 8, 4, 0);
    // The link makes the child's coordinates relative to the null. A quarter turn sends (x, y) to
    // (-y, x), so the child's centre (12, 4) becomes (-4, 12) and, moved by (32, 32), lands on
    // (28, 44), the pixel checked for white.
    ASSERT_TRUE(child->setLinkedLayerID(null->layerID()));

    EXPECT_EQ(null->layerFlags(), 0x10003);
    EXPECT_FALSE(null->hasContent());
    EXPECT_FALSE(null->draw(nullptr, TimeUnit(0.0, 30.0)));
    const Picture p = t.draw();
    // The child's rectangle (4..20, 0..8) around the null's origin, turned by 90 degrees: x from 24 to 32,
    // y from 36 to 52.
    EXPECT_TRUE(pixelNear(p, 28, 44, 255, 255, 255, 255, 1));
    // This pixel lies in x 36..52, y 32..40, where the child would be if it took the null's
    // position but not its rotation.
    EXPECT_TRUE(pixelNear(p, 40, 34, 0, 0, 0, 255, 1)) << "where the child would be unparented";
    EXPECT_TRUE(pixelNear(p, 32, 32, 0, 0, 0, 255, 1)) << "the null itself shows nothing";

    RenderLayer* copy = RenderComp::copyLayer(*null);
    ASSERT_TRUE(dynamic_cast<RenderNullLayer*>(copy));
    EXPECT_EQ(copy->layerFlags(), 0x10003);
    delete copy;
}
