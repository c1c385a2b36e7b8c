/*
 * Draws one layer through a chain of test effects with GL and checks what the pass leaves behind.
 * A scene object builds the composition, the layer, its input texture and a destination pushed on
 * the frame buffer stack, and the tests then add effects with a margin, draw, and read the
 * counters, sizes and textures. The grown size and the offset live on the layer and outlast the
 * draw, so the order of adding, drawing and preparing the next frame matters.
 */
#include <gtest/gtest.h>

#include <memory>

#include "TreeTestUtil.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLTexture.h"
#include "support/GLTestFixture.h"
#include "tree/RenderComp.h"

using namespace NQVideoEngine::Core;
using nqtest::GLTest;
using treetest::TestEffect;

namespace {

// A layer of a 64 x 32 composition with its own 10 x 10 content, drawing its effects into a destination.
class EffectChain {
public:
    EffectChain()
        : settings(std::make_shared<GLGlobalSettings>(nullptr))
        , destination(std::make_shared<GLRenderDestination>(64, 64))
        , layer(new RenderLayer(&comp, RenderLayer::kKindAV))
    {
        comp.addLayer(layer, false, LayerGroupContent);
        layer->setGLGlobalSettings(settings);
        // Without this flag draw() returns false and calls no effect.
        layer->addLayerFlags(RenderLayer::kFlagEffects);
        layer->layerSizeExtendData().baseSize = Vec2i(10, 10);
        settings->frameBufferManager()->pushDestination(destination);
        input = layer->generateTexture(10, 10);
    }

    TestEffect* addEffect(int margin)
    {
        auto* effect = new TestEffect(layer, margin);
        layer->addEffect(effect);
        return effect;
    }

    bool draw() { return layer->draw(input, TimeUnit(0.0, 30.0)); }

    // Declared before the layer, since members are initialised in this order and the layer's
    // constructor takes the composition's address.
    RenderComp comp{nullptr, 64, 32, 30, "comp"};
    std::shared_ptr<GLGlobalSettings> settings;
    std::shared_ptr<GLRenderDestination> destination;
    RenderLayer* layer;
    std::shared_ptr<GLTexture> input;
};

} // namespace

TEST_F(GLTest, EffectsGrowTheLayerAndShiftItsContent)
{
    EffectChain chain;
    TestEffect* first = chain.addEffect(2);
    TestEffect* skipped = chain.addEffect(7);
    skipped->rootStream()->setEnable(false);
    TestEffect* second = chain.addEffect(3);

    // A margin counts on both sides: 10 + 2 * 2 = 14, then 14 + 2 * 3 = 20. The offset is 2 + 3 =
    // 5, and the disabled effect adds nothing.
    ASSERT_TRUE(chain.draw());
    EXPECT_EQ(first->drawn, 1);
    EXPECT_EQ(skipped->drawn, 0);
    EXPECT_EQ(second->drawn, 1);
    const LayerSizeExtendData& data = chain.layer->layerSizeExtendData();
    EXPECT_EQ(data.size, Vec2i(20, 20));
    EXPECT_EQ(data.originSize, Vec2i(20, 20));
    EXPECT_FLOAT_EQ(data.offset.x, 5);
    EXPECT_EQ(chain.layer->width(false), 20) << "the pass keeps the grown size until the next frame";
    EXPECT_FLOAT_EQ(chain.layer->accumulatedEffectOffset().x, -5);
    ASSERT_TRUE(chain.destination->texture());
    EXPECT_EQ(chain.destination->texture()->width, 20) << "the last effect drew at the grown size";
    EXPECT_NE(chain.destination->texture(), chain.input);

    // The layer's origin moves out by the offset, so the 10 x 10 content stays where it was inside
    // the grown picture.
    const Vec3T<float> corner = chain.layer->getCurrentWorldAETransformWithLocal().transformPoint(Vec3T<float>());
    EXPECT_FLOAT_EQ(corner.x, -5);
    EXPECT_FLOAT_EQ(corner.y, -5);

    // Without drawing, the same growth; the matrix moves back by the offset of the last drawing.
    Mat4T<float> m;
    const LayerSizeExtendData final = chain.layer->calculateFinalSize(TimeUnit(0.0, 30.0), m);
    // All three margins make 34 here, while the offset below is still the 2 + 3 of the effects
    // that drew.
    EXPECT_EQ(final.size, Vec2i(10 + 4 + 14 + 6, 10 + 4 + 14 + 6)) << "disabled effects count here";
    EXPECT_FLOAT_EQ(m.at(0, 3), -5);

    // The next frame starts from the layer's own size.
    chain.layer->prepareForFrame(TimeUnit(0.0, 30.0));
    EXPECT_EQ(chain.layer->width(false), 10);
    EXPECT_FLOAT_EQ(chain.layer->accumulatedEffectOffset().x, 0);
}

TEST_F(GLTest, EffectChainSkipsWhatDoesNotDraw)
{
    EffectChain chain;
    TestEffect* quiet = chain.addEffect(0);
    quiet->draws = false;
    EXPECT_FALSE(chain.draw());
    // The counter goes up for a call, even one that reports nothing drawn.
    EXPECT_EQ(quiet->drawn, 1);
    EXPECT_EQ(chain.destination->texture(), chain.input) << "the input is put back";

    chain.layer->removeLayerFlags(RenderLayer::kFlagEffects);
    EXPECT_FALSE(chain.draw());
    EXPECT_EQ(quiet->drawn, 1) << "effects off: nothing runs";
}

TEST_F(GLTest, CollapsedAndAdjustmentLayersWorkAtTheCompositionSize)
{
    for (int flag : {static_cast<int>(RenderLayer::kFlagCollapse), static_cast<int>(RenderLayer::kFlagAdjustment)}) {
        EffectChain chain;
        chain.layer->addLayerFlags(flag);
        // A size unlike the composition's 64 x 32 lets the last checks tell that the pass put the
        // old one back.
        chain.layer->setSize(10, 10);
        TestEffect* effect = chain.addEffect(0);
        ASSERT_TRUE(chain.draw()) << flag;
        EXPECT_EQ(effect->drawn, 1);
        EXPECT_EQ(chain.destination->texture()->width, 64) << flag;
        EXPECT_EQ(chain.destination->texture()->height, 32) << flag;
        EXPECT_EQ(chain.layer->width(false), 10) << "the size from before the call";
        EXPECT_FLOAT_EQ(chain.layer->accumulatedEffectOffset().x, 0);
    }
}
