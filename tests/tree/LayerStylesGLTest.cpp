/*
 * Renders the stroke, colour overlay and drop shadow styles on 16 x 16 images and compares single
 * pixels with values worked out by hand. The fixture uploads the layer content, an optional
 * backdrop and the running result as textures, pushes a destination, draws one style and reads the
 * destination back. Parameters are set as default values on the style's streams and must be in
 * place before the style is prepared or drawn. Colours are premultiplied throughout, so a
 * half-transparent white is (128, 128, 128, 128).
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "LayerGLTest.h"
#include "effects/blur/GaussianBlurEffect.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLTexture.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "support/GLTestFixture.h"
#include "tree/ColorOverlayLayerStyle.h"
#include "tree/DropShadowLayerStyle.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderLayerStyleManager.h"
#include "tree/StrokeLayerStyle.h"

using namespace NQVideoEngine::Core;

namespace {

// Images, pixel indexing and the fixture's layer all use this size, so changing it also moves the
// edges the tests rely on.
constexpr int W = 16;
constexpr int H = 16;
using Pixels = std::vector<uint8_t>;
using Rgba = std::vector<int>;

// An image of W x H: transparent with an opaque square [x0, x1) x [y0, y1) of colour.
Pixels square(int x0, int x1, int y0, int y1, Rgba colour = {255, 255, 255, 255})
{
    // Zeros make the background transparent black. Row 0 is the bottom row, the same order in
    // which the pixels are read back.
    Pixels p(W * H * 4, 0);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            for (int c = 0; c < 4; ++c) {
                p[(y * W + x) * 4 + c] = static_cast<uint8_t>(colour[c]);
            }
        }
    }
    return p;
}

Pixels filled(Rgba colour)
{
    return square(0, W, 0, H, colour);
}

// The bytes are widened to int so that the differences taken in rgbaNear can be negative.
Rgba at(const Pixels& p, int x, int y)
{
    const size_t i = static_cast<size_t>(y * W + x) * 4;
    return {p[i], p[i + 1], p[i + 2], p[i + 3]};
}

void setValue(const std::shared_ptr<NamedGroupStream>& group, const char* name, const PropertyValue& value)
{
    std::shared_ptr<KeyframeStream> stream = group->getKeyframeStreamByMatchName(name);
    // ASSERT_TRUE returns only from this helper: after an unknown name the calling test goes on,
    // already marked as failed.
    ASSERT_TRUE(stream) << name;
    stream->setDefaultValue(value);
}

// Allows a difference of 2 in each channel, for rounding to 8 bits, and reports both colours in
// full.
testing::AssertionResult rgbaNear(const Rgba& actual, const Rgba& expected)
{
    for (int c = 0; c < 4; ++c) {
        if (std::abs(actual[c] - expected[c]) > 2) {
            return testing::AssertionFailure()
                << "(" << actual[0] << ", " << actual[1] << ", " << actual[2] << ", " << actual[3] << ") is not ("
                << expected[0] << ", " << expected[1] << ", " << expected[2] << ", " << expected[3] << ")";
        }
    }
    return testing::AssertionSuccess();
}

// Being a macro, it reports the line of the test that uses it. An Rgba with braces needs
// parentheses around it, because the preprocessor splits arguments at commas inside braces.
#define EXPECT_RGBA_NEAR(actual, expected) EXPECT_TRUE(rgbaNear((actual), (expected)))

class LayerStyleGLTest : public treetest::LayerGLTest<W, H> {
protected:
    void TearDown() override
    {
        // The test textures are deleted before the base class closes the frame of the GL settings.
        for (const auto& t : made) {
            DeleteTexture(*t);
        }
        treetest::LayerGLTest<W, H>::TearDown();
    }
    std::shared_ptr<GLTexture> texture(Pixels pixels, bool flipped = false)
    {
        auto t = std::make_shared<GLTexture>(CreateTexture(W, H, true, pixels.data()));
        t->flipped = flipped;
        // Kept in the list so that TearDown can delete it, even when a test stops early.
        made.push_back(t);
        return t;
    }
    // Draws the style with the layer content, the picture below the layer and the running result; the pixels of
    // the destination afterwards.
    Pixels run(RenderLayerStyle& style, const Pixels& content, const Pixels* backdrop, const Pixels& running,
        bool* drew = nullptr)
    {
        auto contentTexture = texture(content);
        auto backdropTexture = backdrop ? texture(*backdrop) : nullptr;
        auto runningTexture = texture(running);
        // The target starts at 9 in each channel, more than the tolerance away from 0, so a style
        // that leaves pixels unwritten does not pass for one that draws transparency.
        auto target = texture(filled({9, 9, 9, 9}));
        // The style gets the content and backdrop through this call and only the running result
        // through draw(), so it must come first. The textures are taken away again after the draw.
        style.setLayerTexture(contentTexture, backdropTexture);
        // The style draws into the destination on top of the stack, so the target is pushed just
        // for this draw and popped before it is read.
        settings->frameBufferManager()->pushDestination(std::make_shared<GLRenderDestination>(target));
        const bool result = style.draw(runningTexture, time);
        settings->frameBufferManager()->popDestination();
        style.setLayerTexture(nullptr, nullptr);
        if (drew) {
            *drew = result;
        }
        Pixels out = treetest::readTexture(target);
        return out;
    }

    std::vector<std::shared_ptr<GLTexture>> made;
};

TEST_F(LayerStyleGLTest, RegistryKnowsTheThreeStyles)
{
    struct Case {
        const char* key;
        unsigned type;
    };
    for (const Case& c : {Case{"frameFX/enabled", 9}, Case{"dropShadow/enabled", 8}, Case{"solidFill/enabled", 2}}) {
        // The factory returns a raw pointer that the caller owns; the clone below does too.
        std::unique_ptr<RenderLayerStyle> style(RenderLayerStyleManager::createLayerStyle(c.key, layer.get()));
        ASSERT_TRUE(style) << c.key;
        EXPECT_EQ(style->styleType(), c.type);
        EXPECT_EQ(style->rootStream()->matchName(), c.key);
        // Declared before the copy, so the layer that the copy points to is destroyed after it.
        RenderAVLayer other("other", W, H);
        std::unique_ptr<RenderLayerStyle> copy(RenderLayerStyleManager::cloneLayerStyle(style.get(), &other));
        ASSERT_TRUE(copy) << c.key;
        EXPECT_EQ(copy->parent(), &other);
        EXPECT_EQ(copy->rootStream()->streamSize(), style->rootStream()->streamSize());
    }
}

TEST_F(LayerStyleGLTest, StrokeBandsByPosition)
{
    // A white square [4, 12) on transparency; the running result is the content itself.
    const Pixels content = square(4, 12, 4, 12);
    struct Case {
        int position;
        int x;
        int y;
        Rgba expected;
    };
    const Rgba blue = {0, 0, 255, 255};
    const Rgba white = {255, 255, 255, 255};
    const Rgba clear = {0, 0, 0, 0};
    // The width is left at its default of 3 px. Inside, the band covers x = 4 to 6 and outside x =
    // 1 to 3; centred, it is split over the edge, so 3 and 5 are blue while 1 and 7 are not.
    // Positions 0 and 4 match none of the three: the running result comes through unchanged, yet
    // draw() still returns true.
    const Case cases[] = {
        {StrokeLayerStyle::kInside, 4, 8, blue}, // on the edge
        {StrokeLayerStyle::kInside, 6, 8, blue}, // 2 px in
        {StrokeLayerStyle::kInside, 8, 8, white}, // deeper than the width
        {StrokeLayerStyle::kInside, 2, 8, clear},
        {StrokeLayerStyle::kOutside, 2, 8, blue},
        {StrokeLayerStyle::kOutside, 1, 8, blue},
        {StrokeLayerStyle::kOutside, 8, 8, white},
        {StrokeLayerStyle::kOutside, 0, 0, clear}, // more than 3 px from the corner
        {StrokeLayerStyle::kCentre, 3, 8, blue},
        {StrokeLayerStyle::kCentre, 5, 8, blue},
        {StrokeLayerStyle::kCentre, 1, 8, clear},
        {StrokeLayerStyle::kCentre, 7, 8, white},
        {0, 3, 8, clear},
        {4, 5, 8, white},
    };
    for (const Case& c : cases) {
        StrokeLayerStyle stroke(layer.get());
        setValue(stroke.rootStream(), "frameFX/color", PropertyValue(ColorT<float>(0, 0, 1, 1)));
        setValue(stroke.rootStream(), "frameFX/style", PropertyValue(static_cast<double>(c.position)));
        bool drew = false;
        const Pixels out = run(stroke, content, nullptr, content, &drew);
        EXPECT_TRUE(drew);
        SCOPED_TRACE(testing::Message() << "position " << c.position << " at " << c.x << "," << c.y);
        EXPECT_RGBA_NEAR(at(out, c.x, c.y), c.expected);
    }
}

TEST_F(LayerStyleGLTest, StrokeOpacityBlendAndAlmostOpaquePixels)
{
    const Pixels content = square(4, 12, 4, 12);
    {
        StrokeLayerStyle stroke(layer.get());
        setValue(stroke.rootStream(), "frameFX/color", PropertyValue(ColorT<float>(0, 0, 1, 1)));
        setValue(stroke.rootStream(), "frameFX/opacity", PropertyValue(50.0));
        // The running result is empty, so the pixel holds the stroke alone: half of (0, 0, 255,
        // 255).
        const Pixels out = run(stroke, content, nullptr, Pixels(W * H * 4, 0));
        EXPECT_RGBA_NEAR(at(out, 2, 8), (Rgba{0, 0, 128, 128})) << "opacity halves all four channels";
    }
    {
        // Nearly opaque content (alpha 254/255 > 0.99) is not outside.
        StrokeLayerStyle stroke(layer.get());
        const Pixels nearly = filled({254, 254, 254, 254});
        const Pixels out = run(stroke, nearly, nullptr, nearly);
        EXPECT_RGBA_NEAR(at(out, 8, 8), (Rgba{254, 254, 254, 254}));
    }
    // The stroke is multiplied with the backdrop, not with the running result, which is
    // transparent at this pixel. Blue times white stays blue and blue times black is black, both
    // at full alpha.
    for (int backdrop : {255, 0}) {
        StrokeLayerStyle stroke(layer.get());
        setValue(stroke.rootStream(), "frameFX/color", PropertyValue(ColorT<float>(0, 0, 1, 1)));
        setValue(stroke.rootStream(), "frameFX/mode2", PropertyValue(static_cast<double>(BlendMultiply)));
        const Pixels below = filled({backdrop, backdrop, backdrop, 255});
        const Pixels out = run(stroke, content, &below, content);
        EXPECT_RGBA_NEAR(at(out, 2, 8), (backdrop ? Rgba{0, 0, 255, 255} : Rgba{0, 0, 0, 255}))
            << "multiply over " << backdrop;
    }
    StrokeLayerStyle stroke(layer.get());
    // Starts as true, so the false checked below can only come from draw().
    bool drew = true;
    auto running = texture(content);
    // No destination is pushed either: without content the style has to return before it draws.
    stroke.setLayerTexture(nullptr, nullptr);
    drew = stroke.draw(running, time);
    EXPECT_FALSE(drew) << "no layer content, nothing drawn";
}

TEST_F(LayerStyleGLTest, ColorOverlayKeepsAlpha)
{
    Pixels running = filled({0, 0, 0, 0});
    const Rgba red = {255, 0, 0, 255};
    const Rgba halfGrey = {128, 128, 128, 128};
    // Two pixels carry the test, opaque red at (0, 0) and half-transparent grey at (1, 0); the
    // rest stay transparent.
    for (int c = 0; c < 4; ++c) {
        running[c] = static_cast<uint8_t>(red[c]);
        running[4 + c] = static_cast<uint8_t>(halfGrey[c]);
    }
    struct Case {
        double opacity;
        ColorT<float> colour;
        Rgba red;
        Rgba grey;
    };
    // The overlay is weighted by the pixel's own alpha. At opacity 50 the grey keeps 64 in each
    // colour channel and gains 128 / 2 = 64 of blue, which gives (64, 64, 128) with its alpha
    // still 128.
    const Case cases[] = {
        {100, ColorT<float>(0, 0, 1, 1), {0, 0, 255, 255}, {0, 0, 128, 128}},
        {100, ColorT<float>(0, 0, 1, 0), {0, 0, 255, 255}, {0, 0, 128, 128}}, // the colour's alpha is not used
        {50, ColorT<float>(0, 0, 1, 1), {128, 0, 128, 255}, {64, 64, 128, 128}},
        {0, ColorT<float>(0, 0, 1, 1), {255, 0, 0, 255}, {128, 128, 128, 128}},
    };
    for (const Case& c : cases) {
        ColorOverlayLayerStyle overlay(layer.get());
        setValue(overlay.rootStream(), "solidFill/color", PropertyValue(c.colour));
        setValue(overlay.rootStream(), "solidFill/opacity", PropertyValue(c.opacity));
        bool drew = false;
        const Pixels out = run(overlay, running, nullptr, running, &drew);
        EXPECT_TRUE(drew);
        SCOPED_TRACE(testing::Message() << "opacity " << c.opacity);
        EXPECT_RGBA_NEAR(at(out, 0, 0), c.red);
        EXPECT_RGBA_NEAR(at(out, 1, 0), c.grey);
        // Where the layer is transparent the overlay must not add colour.
        EXPECT_RGBA_NEAR(at(out, 5, 5), (Rgba{0, 0, 0, 0}));
    }
}

TEST_F(LayerStyleGLTest, ColorOverlayTurnsAFlippedInputUpright)
{
    ColorOverlayLayerStyle overlay(layer.get());
    // At opacity 0 the colours pass through unchanged, so only the orientation can differ.
    setValue(overlay.rootStream(), "solidFill/opacity", PropertyValue(0.0));
    // Row 0 is the opaque one. The input is marked as flipped, so the row has to come out at the
    // other end, at H - 1.
    const Pixels bottomRow = square(0, W, 0, 1);
    auto input = texture(bottomRow, true);
    auto target = texture(filled({0, 0, 0, 0}));
    settings->frameBufferManager()->pushDestination(std::make_shared<GLRenderDestination>(target));
    // The layer textures are not set here: the overlay works from its input alone.
    overlay.draw(input, time);
    settings->frameBufferManager()->popDestination();
    const Pixels out = treetest::readTexture(target);
    EXPECT_EQ(at(out, 3, H - 1)[3], 255);
    EXPECT_EQ(at(out, 3, 0)[3], 0);
}

TEST_F(LayerStyleGLTest, DropShadowOffsetAndBlurFromParameters)
{
    struct Case {
        double angle;
        double distance;
        double size;
        float dx;
        float dy;
        float blur;
    };
    // The shadow falls away from the light: dx = -distance * cos(angle) and dy = distance *
    // sin(angle). For 120 degrees and distance 2 that is (1, 1.732). The blur is a third of the
    // size, so 30 gives 10.
    const Case cases[] = {
        {180, 10, 0, 10, 0, 0},
        {90, 10, 0, 0, 10, 0},
        {0, 10, 30, -10, 0, 10},
        {120, 0, 3, 0, 0, 1},
        {120, 2, 0, 1, std::sqrt(3.0f), 0},
    };
    for (const Case& c : cases) {
        DropShadowLayerStyle shadow(layer.get());
        setValue(shadow.rootStream(), "dropShadow/localLightingAngle", PropertyValue(c.angle));
        setValue(shadow.rootStream(), "dropShadow/distance", PropertyValue(c.distance));
        setValue(shadow.rootStream(), "dropShadow/blur", PropertyValue(c.size));
        // The opacity read below is still the default 0.75, so the colour's alpha of 0.2 plays no
        // part in it.
        setValue(shadow.rootStream(), "dropShadow/color", PropertyValue(ColorT<float>(0, 0, 0, 0.2f)));
        // Offset, blur and opacity are worked out from the streams here, so values set later would
        // not show in the checks.
        shadow.prepareForFrame(time);
        SCOPED_TRACE(testing::Message() << "angle " << c.angle);
        EXPECT_NEAR(shadow.offsetTransform().tx, c.dx, 1e-4);
        EXPECT_NEAR(shadow.offsetTransform().ty, c.dy, 1e-4);
        EXPECT_FLOAT_EQ(shadow.offsetTransform().a, 1);
        EXPECT_FLOAT_EQ(shadow.offsetTransform().d, 1);
        EXPECT_FLOAT_EQ(shadow.blurSize(), c.blur);
        EXPECT_FLOAT_EQ(shadow.opacity(), 0.75f);
        EXPECT_FALSE(shadow.hasAnimation());
    }
    DropShadowLayerStyle shadow(layer.get());
    EXPECT_TRUE(shadow.blurEffect()->standalone());
    RenderAVLayer other("other", W, H);
    // The copy has a blur effect of its own: setting the copy's parent moves that effect to the
    // new layer, while the original's effect stays with the first one.
    DropShadowLayerStyle copy(shadow);
    copy.setParent(&other);
    EXPECT_EQ(copy.blurEffect()->parent(), &other);
    EXPECT_TRUE(copy.blurEffect()->standalone());
    EXPECT_EQ(shadow.blurEffect()->parent(), layer.get());
}

TEST_F(LayerStyleGLTest, DropShadowSitsUnderTheLayerAtItsOpacity)
{
    // A white square [2, 6) moved 4 px right (angle 180) at opacity 50 under the layer itself.
    DropShadowLayerStyle shadow(layer.get());
    setValue(shadow.rootStream(), "dropShadow/localLightingAngle", PropertyValue(180.0));
    setValue(shadow.rootStream(), "dropShadow/distance", PropertyValue(4.0));
    setValue(shadow.rootStream(), "dropShadow/opacity", PropertyValue(50.0));
    const Pixels content = square(2, 6, 2, 6);
    bool drew = false;
    const Pixels out = run(shadow, content, nullptr, content, &drew);
    EXPECT_TRUE(drew);
    EXPECT_RGBA_NEAR(at(out, 3, 3), (Rgba{255, 255, 255, 255})) << "the layer on top";
    // The moved square covers x = 6 to 9 and the layer ends before 6, so both pixels show the
    // shadow alone. Equal alpha means its edge is not softened.
    EXPECT_EQ(at(out, 8, 3)[3], at(out, 7, 3)[3]);
    EXPECT_NEAR(at(out, 8, 3)[3], 128, 2) << "the shadow alone, at half opacity";
    // x = 12 lies past the shadow, and y = 12 lies off both squares because an angle of 180 moves
    // nothing vertically.
    EXPECT_RGBA_NEAR(at(out, 12, 3), (Rgba{0, 0, 0, 0}));
    EXPECT_RGBA_NEAR(at(out, 3, 12), (Rgba{0, 0, 0, 0}));
}

TEST_F(LayerStyleGLTest, BlackDropShadowIsTheGaussianBlurOfTheAlphaMovedByItsDistance)
{
    // A white square [4, 8) moved 4 px right, size 9 (blur scale 3: sample radius 8), black, fully opaque.
    DropShadowLayerStyle shadow(layer.get());
    setValue(shadow.rootStream(), "dropShadow/localLightingAngle", PropertyValue(180.0));
    setValue(shadow.rootStream(), "dropShadow/distance", PropertyValue(4.0));
    setValue(shadow.rootStream(), "dropShadow/opacity", PropertyValue(100.0));
    setValue(shadow.rootStream(), "dropShadow/blur", PropertyValue(9.0));
    setValue(shadow.rootStream(), "dropShadow/color", PropertyValue(ColorT<float>(0, 0, 0, 1)));
    const Pixels content = square(4, 8, 4, 8);
    const Pixels out = run(shadow, content, nullptr, content);
    EXPECT_EQ(shadow.blurEffect()->sampleRadius(), 8);

    // Equals the blur scale, size 9 divided by 3.
    const float sigma = 3;
    std::vector<float> w(9);
    float sum = 0;
    // Holds one half of a symmetric kernel. The weights other than the middle one count twice in
    // the sum, so all 17 samples together add up to 1.
    for (int i = 0; i <= 8; ++i) {
        w[i] = std::exp(-(i * i) / (2 * sigma * sigma));
        sum += i == 0 ? w[i] : 2 * w[i];
    }
    // Blurs the span [4, 8) in one dimension: it adds the weights of the four source pixels that
    // lie within the radius of x. A Gaussian is separable and the square has the same span on both
    // axes, so the product of two profiles gives the 2D result.
    auto profile = [&](int x) {
        float p = 0;
        for (int i = 4; i < 8; ++i) {
            p += std::abs(x - i) <= 8 ? w[std::abs(x - i)] / sum : 0;
        }
        return p;
    };
    for (int y : {1, 3, 5, 8, 11}) {
        // Columns from 8 on are clear of the layer, which ends at 7, so only the shadow is seen.
        for (int x : {8, 9, 11, 13, 15}) {
            // x - 4 takes back the shift. At (8, 5) the profiles are about 0.448 and 0.493, so the
            // alpha is 255 * 0.448 * 0.493, rounded to 56.
            const int alpha = static_cast<int>(std::lround(255 * profile(x - 4) * profile(y)));
            SCOPED_TRACE(testing::Message() << "(" << x << ", " << y << ")");
            EXPECT_RGBA_NEAR(at(out, x, y), (Rgba{0, 0, 0, alpha})) << "black, blurred and moved";
        }
    }
    EXPECT_RGBA_NEAR(at(out, 5, 5), (Rgba{255, 255, 255, 255})) << "the layer on top";
}

} // namespace
