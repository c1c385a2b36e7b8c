/*
 * Checks the lens values that AdobeMagnifyEffect derives from its streams, then the pixels it
 * draws. The value tests run without the GL fixture: they set numbered streams on a 400 x 300
 * host, call prepareForFrame, and only then read the lens, the loaded values or the layer size
 * that this call may have changed. The drawing test uses a picture whose colour encodes column and
 * row, so an output pixel tells which source pixel it shows.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "EffectTestFixture.h"
#include "effects/image/AdobeMagnifyEffect.h"
#include "properties/KeyframeStream.h"
#include "tree/LayerSizeExtendData.h"
#include "tree/RenderAVLayer.h"

using namespace NQVideoEngine::Core;
using effecttest::EffectGLTest;
using effecttest::Picture;

namespace {

std::string magnifyId(int index)
{
    return effecttest::numberedStreamName("ADBE Magnify", index);
}

void setCenter(RenderEffect& effect, float x, float y)
{
    effect.rootStream()->getKeyframeStreamByMatchName(magnifyId(1))->setDefaultValue(
        PropertyValue(Vec2T<float>(x, y), true));
}

// A 400 x 300 host whose effect chain starts at its own size.
struct Host {
    RenderAVLayer layer{"host", 400, 300};
    Host()
    {
        // prepareForFrame may enlarge size, so a test that needs the plain 400 x 300 start creates
        // a new Host instead of reusing one.
        layer.layerSizeExtendData().baseSize = Vec2i(400, 300);
        layer.layerSizeExtendData().size = Vec2i(400, 300);
        layer.layerSizeExtendData().originSize = Vec2i(400, 300);
    }
};

TEST(MagnifyTest, DefaultLensIsACircleOfRadius100AtTheOrigin)
{
    Host host;
    AdobeMagnifyEffect effect(&host.layer);
    effect.prepareForFrame(TimeUnit(0.0, 30.0));
    // Half the lens's width and height hang over the corner here, yet the layer keeps its size,
    // because growing is off by default.
    EXPECT_EQ(host.layer.layerSizeExtendData().size, Vec2i(400, 300)) << "not grown";
    const MagnifyLens l = effect.lens();
    EXPECT_FLOAT_EQ(l.texSize.x, 400);
    EXPECT_FLOAT_EQ(l.center.x, 0);
    EXPECT_FLOAT_EQ(l.center.y, 0);
    EXPECT_FLOAT_EQ(l.size, 100);
    EXPECT_FLOAT_EQ(l.magnification, 1.5f);
    EXPECT_EQ(l.shapeKind, 1);
    EXPECT_EQ(l.scalingKind, 1);
    EXPECT_EQ(l.blendKind, 1);
    EXPECT_FLOAT_EQ(l.opacity, 1.0f);
}

TEST(MagnifyTest, ResizeLayerGrowsTheLayerToHoldTheLensOnlyWithoutLink)
{
    // The largest overhang is added on all four sides. A lens of radius 100 at (350, 150) passes
    // the right edge by 50, so the layer becomes 500 x 400 and the centre moves to (400, 200),
    // although the height alone would have sufficed. At (200, 150) the lens fits, and with link 2
    // the layer does not grow.
    const struct {
        int link;
        Vec2T<float> center;
        Vec2i size;
        Vec2T<float> lensCenter;
    } cases[] = {
        {1, {0, 0}, {600, 500}, {100, 100}},
        {2, {0, 0}, {400, 300}, {0, 0}},
        {1, {200, 150}, {400, 300}, {200, 150}},
        {1, {350, 150}, {500, 400}, {400, 200}},
    };
    for (const auto& c : cases) {
        // Puts link and centre into one number: 1350 is link 1 at x = 350.
        SCOPED_TRACE(c.link * 1000 + c.center.x);
        Host host;
        AdobeMagnifyEffect effect(&host.layer);
        effecttest::setNumberStream(effect, magnifyId(9), 1);
        effecttest::setNumberStream(effect, magnifyId(11), c.link);
        setCenter(effect, c.center.x, c.center.y);
        effect.prepareForFrame(TimeUnit(0.0, 30.0));
        EXPECT_EQ(host.layer.layerSizeExtendData().size, c.size);
        const MagnifyLens l = effect.lens();
        EXPECT_FLOAT_EQ(l.center.x, c.lensCenter.x);
        EXPECT_FLOAT_EQ(l.center.y, c.lensCenter.y);
        EXPECT_FLOAT_EQ(l.texSize.x, static_cast<float>(c.size.x));
    }

    // Growth stops at 4096 units per side.
    Host far;
    AdobeMagnifyEffect effect(&far.layer);
    effecttest::setNumberStream(effect, magnifyId(9), 1);
    // The overhang of 10000 is cut to 4096 on each side, which gives 8592 x 8492.
    effecttest::setNumberStream(effect, magnifyId(2), 10000);
    effect.prepareForFrame(TimeUnit(0.0, 30.0));
    EXPECT_EQ(far.layer.layerSizeExtendData().size, Vec2i(400 + 2 * 4096, 300 + 2 * 4096));
}

TEST(MagnifyTest, MagnificationLinkAndClamps)
{
    // Magnification comes in percent and does not fall below 0.01; opacity is limited to 0..1.
    // Link 1 leaves the size at 100, while links 2 and 3 multiply it by the magnification of 2.
    // The feather of 10 is subtracted unscaled for links 1 and 2 (200 - 10 = 190) and scaled for
    // link 3 (200 - 20 = 180).
    const struct {
        double magnification;
        int link;
        double opacity;
        float m, size, sizeLessFeather, opacityOut;
    } cases[] = {
        {0, 1, 100, 0.01f, 100, 90, 1},
        {-50, 1, 250, 0.01f, 100, 90, 1},
        {200, 2, 50, 2, 200, 190, 0.5f},
        {200, 3, -10, 2, 200, 180, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.magnification);
        Host host;
        AdobeMagnifyEffect effect(&host.layer);
        effecttest::setNumberStream(effect, magnifyId(3), c.magnification);
        effecttest::setNumberStream(effect, magnifyId(11), c.link);
        effecttest::setNumberStream(effect, magnifyId(4), 10);
        effecttest::setNumberStream(effect, magnifyId(5), c.opacity);
        effect.prepareForFrame(TimeUnit(0.0, 30.0));
        const MagnifyLens l = effect.lens();
        EXPECT_FLOAT_EQ(l.magnification, c.m);
        EXPECT_FLOAT_EQ(l.size, c.size);
        EXPECT_FLOAT_EQ(l.sizeLessFeather, c.sizeLessFeather);
        EXPECT_FLOAT_EQ(l.opacity, c.opacityOut);
    }
}

TEST(MagnifyTest, FollowingAnAdjustmentHostResetsBlendLinkAndResizeDefaults)
{
    Host host;
    AdobeMagnifyEffect effect(&host.layer);
    // These values differ from the ones expected after the switch, so each of the three resets is
    // visible.
    effecttest::setNumberStream(effect, magnifyId(12), 5);
    effecttest::setNumberStream(effect, magnifyId(11), 3);
    effecttest::setNumberStream(effect, magnifyId(9), 1);
    effect.setFollowAdjustmentHost(false);
    effect.prepareForFrame(TimeUnit(0.0, 30.0));
    EXPECT_EQ(effect.values().blendMode, 5) << "turning it off changes nothing";
    effect.setFollowAdjustmentHost(true);
    EXPECT_TRUE(effect.followAdjustmentHost());
    // The streams have to be loaded again before values() shows what the switch changed.
    effect.prepareForFrame(TimeUnit(0.0, 30.0));
    EXPECT_EQ(effect.values().blendMode, 2);
    EXPECT_EQ(effect.values().link, 1);
    EXPECT_FLOAT_EQ(effect.values().resizeLayer, 0.0f);
}

// Draws on a 64 x 64 picture in which red is 4 * x and green 4 * y. The largest value is 252, so
// columns and rows stay distinct within a byte.
class MagnifyGLTest : public EffectGLTest {
protected:
    void SetUp() override
    {
        width = 64;
        height = 64;
        EffectGLTest::SetUp();
        // Red grows with x, green with y.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                picture.set(x, y, 4 * x, 4 * y, 0, 255);
        input = upload(picture);
    }
    // Centre (32, 32), radius 16, magnified twice, lens only.
    std::unique_ptr<AdobeMagnifyEffect> lens(int shape)
    {
        auto effect = std::make_unique<AdobeMagnifyEffect>(layer);
        setCenter(*effect, 32, 32);
        effecttest::setNumberStream(*effect, magnifyId(2), 16);
        effecttest::setNumberStream(*effect, magnifyId(3), 200);
        // With this blend mode the picture outside the lens disappears, so alpha alone shows where
        // the lens reaches.
        effecttest::setNumberStream(*effect, magnifyId(12), 1);
        effecttest::setNumberStream(*effect, magnifyId(10), shape);
        return effect;
    }
    Picture picture{64, 64};
    Texture input;
};

TEST_F(MagnifyGLTest, LensShowsTheMagnifiedImageInsideItsShapeOnly)
{
    // The diagonal point is more than 18 from the centre, beyond the radius of 16, but less than
    // 16 away along each axis. It therefore separates shape 2, a square, from shapes 1 and 3. The
    // edge point lies inside all three.
    const struct {
        int shape;
        bool diagonalInside; // (+13, +13) from the centre
        bool edgeInside;     // (+14, 0)
    } cases[] = {{1, false, true}, {2, true, true}, {3, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        auto effect = lens(c.shape);
        const Picture out = drawEffect(effect.get(), input);
        ASSERT_EQ(out.width, 64);
        EXPECT_EQ(out.at(45, 45)[3], c.diagonalInside ? 255 : 0);
        EXPECT_EQ(out.at(46, 32)[3], c.edgeInside ? 255 : 0);
        EXPECT_EQ(out.at(2, 2)[3], 0) << "outside the lens nothing is left";
        // Pixel 40 lies 8.5 right of the centre and shows the column 4.25 right of it, nearest pixel 36.
        EXPECT_EQ(out.at(40, 32)[0], picture.at(36, 32)[0]);
        // The same on the left side: the centre of pixel 24 is 7.5 left of the lens centre and
        // shows the column 3.75 left of it, at 28.25, which is in pixel 28.
        EXPECT_EQ(out.at(24, 32)[0], picture.at(28, 32)[0]);
    }
}

} // namespace
