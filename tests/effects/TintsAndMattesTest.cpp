/*
 * Checks the tint, tritone, vignette, edge choker and matte removal effects by drawing them and
 * comparing the pixels with a plain CPU version of each formula. The fixture holds one 20 x 12
 * palette in three forms: the picture, its uploaded texture and a float copy that the formulas
 * read. A test sets stream defaults, draws, and gives matches() a function that fills in the
 * expected premultiplied colour of a texel. Tests that need another size call resize first, and go
 * back to 20 x 12 if they use the palette afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "BlurReference.h"
#include "EffectTestFixture.h"
#include "effects/color/EdgeChokerEffect.h"
#include "effects/color/RemoveColorMatteEffect.h"
#include "effects/color/TintEffect.h"
#include "effects/color/TritoneEffect.h"
#include "effects/color/VignetteEffect.h"
#include "properties/KeyframeStream.h"

using namespace NQVideoEngine::Core;
using effecttest::EffectGLTest;
using effecttest::FloatImage;
using effecttest::Picture;
using effecttest::upsideDown;

namespace {

// The weights add up to 1, so a grey has its own value as luma.
float luma(const float c[3])
{
    return 0.2125f * c[0] + 0.7154f * c[1] + 0.0721f * c[2];
}

// Premultiplied colours of varied luma and alpha, with a few transparent texels.
Picture palette(int w, int h)
{
    Picture picture(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // One texel in five along a row is transparent and the others have an alpha from 80 to
            // 255. Each colour is a fraction of that alpha, so none exceeds it: texel (1, 0) has
            // alpha 80 + 37 = 117 and red 53 / 255 * 117, rounded to 24.
            const int a = (x + 2 * y) % 5 == 0 ? 0 : 80 + ((x * 37 + y * 11) % 176);
            const float r = ((x * 53) % 256) / 255.0f;
            const float g = ((y * 71 + x * 5) % 256) / 255.0f;
            const float b = ((x * y * 13) % 256) / 255.0f;
            picture.set(x, y, int(std::lround(r * a)), int(std::lround(g * a)), int(std::lround(b * a)), a);
        }
    }
    return picture;
}

void setDefault(RenderEffect* effect, const std::string& id, const PropertyValue& value)
{
    // The value becomes the stream's default, so no keyframe is added. A wrong id is reported here
    // by name and ends just this helper, not the test that called it.
    std::shared_ptr<KeyframeStream> stream = effect->rootStream()->getKeyframeStreamByMatchName(id);
    ASSERT_TRUE(stream) << id;
    stream->setDefaultValue(value);
}

class TintsAndMattesTest : public EffectGLTest {
protected:
    void SetUp() override
    {
        // Set before the base SetUp runs, so that it starts with this size.
        width = 20;
        height = 12;
        EffectGLTest::SetUp();
        picture = palette(width, height);
        input = upload(picture);
        in = std::make_shared<FloatImage>(picture);
    }
    // The straight colour of texel (x, y), plainly divided.
    bool straight(int x, int y, float c[3], float& a) const
    {
        // Transparent texels give colour 0 and the result false, which spares the formulas a
        // division by zero and lets them expect an empty pixel.
        a = in->at(x, y, 3);
        for (int k = 0; k < 3; ++k) {
            c[k] = a > 0 ? in->at(x, y, k) / a : 0.0f;
        }
        return a > 0;
    }
    Picture picture;
    Texture input;
    std::shared_ptr<FloatImage> in;
};

Picture solid(int w, int h, int r, int g, int b, int a)
{
    // The numbers are stored as given, so a caller passes colours already multiplied by alpha,
    // such as 64 with alpha 128 for a mid grey.
    Picture picture(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            picture.set(x, y, r, g, b, a);
        }
    }
    return picture;
}

} // namespace

TEST_F(TintsAndMattesTest, TintMapsLumaBetweenItsColours)
{
    struct Case {
        ColorT<float> black, white;
        float amount;
    };
    // The first case gives a full greyscale and the second leaves the input as it is. The third
    // gives its colours alphas of 0.3 and 0, which the expected result never reads: the alpha of a
    // tint colour must have no effect.
    for (const Case& c : {Case{{0, 0, 0, 1}, {1, 1, 1, 1}, 100}, Case{{0, 0, 0, 1}, {1, 1, 1, 1}, 0},
             Case{{0.2f, 0, 0.4f, 0.3f}, {1, 0.9f, 0.1f, 0}, 65}}) {
        SCOPED_TRACE(c.amount);
        TintEffect effect(layer);
        setDefault(&effect, "ADBE Tint-0001", PropertyValue(c.black));
        setDefault(&effect, "ADBE Tint-0002", PropertyValue(c.white));
        setDefault(&effect, "ADBE Tint-0003", PropertyValue(static_cast<double>(c.amount)));
        const Picture out = drawEffect(&effect, input);
        ASSERT_EQ(out.width, width);
        EXPECT_TRUE(effecttest::matches(
            out,
            [&](int x, int y, float o[4]) {
                float s[3];
                float a;
                // Zeroed first, so that the early return for a transparent texel already expects
                // an empty pixel.
                std::fill(o, o + 4, 0.0f);
                if (!straight(x, y, s, a)) {
                    return;
                }
                const float l = luma(s);
                const float black[3] = {c.black.r, c.black.g, c.black.b};
                const float white[3] = {c.white.r, c.white.g, c.white.b};
                for (int k = 0; k < 3; ++k) {
                    // In the third case a straight grey of 0.5 has luma 0.5, so its red target is
                    // 0.2 + 0.8 * 0.5 = 0.6, and an amount of 65 gives 0.5 + 0.1 * 0.65 = 0.565.
                    // The mix is made on straight colour and multiplied by alpha only at the end.
                    const float t = black[k] + (white[k] - black[k]) * l;
                    o[k] = (s[k] + (t - s[k]) * c.amount / 100) * a;
                }
                o[3] = a;
            },
            2));
    }
}

TEST_F(TintsAndMattesTest, TritoneMapsLumaThroughThreeColours)
{
    // Defaults: a pixel of luma 0.25 or 0.75 comes out as that grey.
    {
        Picture greys(2, 1);
        greys.set(0, 0, 64, 64, 64, 255);
        greys.set(1, 0, 191, 191, 191, 255);
        // The target has to match the two-pixel input; the size is put back below because the
        // later cases draw the palette.
        resize(2, 1);
        TritoneEffect effect(layer);
        const Picture out = drawEffect(&effect, upload(greys));
        ASSERT_EQ(out.width, 2);
        EXPECT_TRUE(effecttest::matches(
            out,
            [](int x, int, float o[4]) {
                const float g = x == 0 ? 64 / 255.0f : 191 / 255.0f;
                o[0] = o[1] = o[2] = g;
                o[3] = 1;
            },
            1));
        resize(20, 12);
    }
    struct Case {
        ColorT<float> white, middle, black;
        float blend;
    };
    // Blend is the share of the original that is kept, the reverse of Tint's amount: 100 returns
    // the input and 25 leaves three quarters of the tint.
    for (const Case& c : {Case{{1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 1}, {0, 0, 0, 1}, 100},
             Case{{1, 0.8f, 0.2f, 1}, {0.1f, 0.6f, 0.3f, 1}, {0.3f, 0, 0.5f, 1}, 25}}) {
        SCOPED_TRACE(c.blend);
        TritoneEffect effect(layer);
        setDefault(&effect, "ADBE Tritone-0001", PropertyValue(c.white));
        setDefault(&effect, "ADBE Tritone-0002", PropertyValue(c.middle));
        setDefault(&effect, "ADBE Tritone-0003", PropertyValue(c.black));
        setDefault(&effect, "ADBE Tritone-0004", PropertyValue(static_cast<double>(c.blend)));
        const Picture out = drawEffect(&effect, input);
        EXPECT_TRUE(effecttest::matches(
            out,
            [&](int x, int y, float o[4]) {
                float s[3];
                float a;
                std::fill(o, o + 4, 0.0f);
                if (!straight(x, y, s, a)) {
                    return;
                }
                for (float& v : s) {
                    v = std::min(std::max(v, 0.0f), 1.0f);
                }
                const float l = luma(s);
                const float w[3] = {c.white.r, c.white.g, c.white.b};
                const float m[3] = {c.middle.r, c.middle.g, c.middle.b};
                const float b[3] = {c.black.r, c.black.g, c.black.b};
                for (int k = 0; k < 3; ++k) {
                    // The two ramps meet at the middle colour at luma 0.5. In the second case a
                    // grey of 0.25 lies halfway up the lower ramp, so its red tint is 0.3 - 0.2 *
                    // 0.5 = 0.2, and a blend of 25 gives 0.2 + 0.05 * 0.25 = 0.2125.
                    const float tint
                        = l < 0.5f ? b[k] + (m[k] - b[k]) * (l / 0.5f) : m[k] + (w[k] - m[k]) * ((l - 0.5f) / 0.5f);
                    o[k] = (tint + (s[k] - tint) * c.blend / 100) * a;
                }
                o[3] = a;
            },
            2));
    }
}

TEST_F(TintsAndMattesTest, VignetteFallsOffAroundTheCentre)
{
    // Builds the expected vignette for a centre, a start and an end, all as fractions of the
    // picture. The returned function keeps only a pointer to the colour, so the array passed in
    // must outlive it; that is why both colours are declared outside the blocks.
    auto reference = [&](float cu, float cv, float start, float end, const float colour[3]) {
        return [=](int x, int y, float o[4]) {
            const float u = (x + 0.5f) / width;
            const float v = (y + 0.5f) / height;
            // Measured in fractions, not pixels, so on a 20 x 12 picture the falloff is an
            // ellipse.
            const float d = std::hypot(u - cu, v - cv);
            const float t = std::min(std::max((d - start) / (end - start), 0.0f), 1.0f);
            // Smooth step: from 0.3 to 0.75, a distance of 0.525 gives t = 0.5 and s = 0.5, with
            // no visible edge at either end.
            const float s = t * t * (3 - 2 * t);
            for (int k = 0; k < 4; ++k) {
                // The target alpha is 1 whatever alpha the colour stream holds, so the vignette
                // also covers transparent texels. The mix works on premultiplied values, unlike
                // the tints above.
                const float target = k < 3 ? colour[k] : 1.0f;
                o[k] = in->at(x, y, k) * (1 - s) + target * s;
            }
        };
    };
    const float black[3] = {0, 0, 0};
    const float tealish[3] = {0.1f, 0.6f, 0.5f};
    {
        VignetteEffect effect(layer);
        setDefault(&effect, "JX_Vignette-0050", PropertyValue(Vec2T<float>(0.5f, 0.5f), true));
        // The start and end are left unset, so the 0.3 and 0.75 expected below are the defaults.
        setDefault(&effect, "JX_Vignette-0002", PropertyValue(ColorT<float>(0, 0, 0, 0)));
        const Picture out = drawEffect(&effect, input);
        ASSERT_EQ(out.width, width);
        EXPECT_TRUE(effecttest::matches(out, reference(0.5f, 0.5f, 0.3f, 0.75f, black), 2));
        // The corners lie 0.707 from the centre, the middle pixels within 0.3: kept, and close to black.
        EXPECT_EQ(std::vector<uint8_t>(out.at(width / 2, height / 2), out.at(width / 2, height / 2) + 4),
            std::vector<uint8_t>(picture.at(width / 2, height / 2), picture.at(width / 2, height / 2) + 4));
    }
    {
        // The pixel centre stands in for a zero fraction; the fraction counts from the top left.
        VignetteEffect effect(layer);
        setDefault(&effect, "JX_Vignette-0001", PropertyValue(Vec2T<float>(5, 3), true));
        setDefault(&effect, "JX_Vignette-0002", PropertyValue(ColorT<float>(0.1f, 0.6f, 0.5f, 0.2f)));
        // Start and end are percentages: 10 and 50 become 0.1 and 0.5.
        setDefault(&effect, "JX_Vignette-0003", PropertyValue(10.0));
        setDefault(&effect, "JX_Vignette-0004", PropertyValue(50.0));
        const Picture out = drawEffect(&effect, input);
        EXPECT_FLOAT_EQ(effect.centerFraction().x, 0.25f);
        // Pixel (5, 3) of 20 x 12 is 0.25 on both axes. The vertical fraction is turned over
        // because the picture's rows count from the bottom.
        EXPECT_TRUE(effecttest::matches(out, reference(0.25f, 1 - 0.25f, 0.1f, 0.5f, tealish), 2));
    }
}

TEST_F(TintsAndMattesTest, VignetteLandsOnTheSameImagePointForAFlippedInput)
{
    // Rows turned over plus the flipped mark describe the same image as the plain input, so both
    // draws must agree.
    Picture mirrored = upsideDown(picture);
    Texture flipped = upload(mirrored);
    flipped->flipped = true;
    VignetteEffect upright(layer);
    // The centre lies away from the middle in height, so a flip that was ignored would move the
    // vignette.
    setDefault(&upright, "JX_Vignette-0050", PropertyValue(Vec2T<float>(0.3f, 0.2f), true));
    setDefault(&upright, "JX_Vignette-0003", PropertyValue(5.0));
    setDefault(&upright, "JX_Vignette-0004", PropertyValue(40.0));
    // Copied after the streams are set, so both effects have the same settings and only the input
    // differs.
    VignetteEffect other(upright);
    const Picture a = drawEffect(&upright, input);
    const Picture b = drawEffect(&other, flipped);
    ASSERT_EQ(a.width, width);
    ASSERT_EQ(b.width, width);
    EXPECT_TRUE(effecttest::matches(b, FloatImage(a).formula(), 1));
}

TEST_F(TintsAndMattesTest, VignetteCentreStaysOnTheContentOfAGrownLayer)
{
    // The layer's own 20 x 12 content sits at offset (4, 2) in a 28 x 16 grown image.
    Picture grown(28, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 28; ++x) {
            grown.set(x, y, 100, 150, 200, 255);
        }
    }
    // The extend data tells the effect how large the grown image is and where the layer's own
    // content begins in it.
    layer->layerSizeExtendData().size = Vec2i(28, 16);
    layer->layerSizeExtendData().offset = Vec2T<float>(4, 2);
    VignetteEffect effect(layer);
    setDefault(&effect, "JX_Vignette-0050", PropertyValue(Vec2T<float>(0.5f, 0.5f), true));
    // drawEffect is not used because the target here is 28 x 16, not the fixture's size. The
    // effect therefore has to be prepared by hand before it is drawn.
    const Picture out = drawInto(28, 16, [&] {
        effect.prepareForFrame(time);
        return effect.drawSelf(upload(grown), time);
    });
    ASSERT_EQ(out.width, 28);
    // The content's middle moves by the offset before it is divided by the grown size: (10 + 4) /
    // 28 = 0.5 across and 1 - (6 + 2) / 16 = 0.5 up.
    const float cu = (0.5f * 20 + 4) / 28;
    const float cv = 1 - (0.5f * 12 + 2) / 16;
    EXPECT_TRUE(effecttest::matches(
        out,
        [&](int x, int y, float o[4]) {
            const float d = std::hypot((x + 0.5f) / 28 - cu, (y + 0.5f) / 16 - cv);
            const float t = std::min(std::max((d - 0.3f) / 0.45f, 0.0f), 1.0f);
            const float s = t * t * (3 - 2 * t);
            const float base[4] = {100 / 255.0f, 150 / 255.0f, 200 / 255.0f, 1};
            for (int k = 0; k < 4; ++k) {
                o[k] = base[k] * (1 - s) + (k < 3 ? 0.0f : 1.0f) * s;
            }
        },
        2));
}

TEST_F(TintsAndMattesTest, VignetteAnimationCountsEveryStreamAndCopiesKeepKeyframes)
{
    VignetteEffect effect(layer);
    EXPECT_FALSE(effect.hasAnimation());
    std::shared_ptr<KeyframeStream> percent = effect.rootStream()->getKeyframeStreamByMatchName("JX_Vignette-0050");
    ASSERT_TRUE(percent);
    // Keyframe times count in milliseconds here: at half a second the value is halfway between 0.2
    // and 0.8, the 0.5 expected below.
    percent->addKeyframe(0, PropertyValue(Vec2T<float>(0.2f, 0.2f), true), kInterpolatorLinear);
    percent->addKeyframe(1000, PropertyValue(Vec2T<float>(0.8f, 0.8f), true), kInterpolatorLinear);
    EXPECT_TRUE(effect.hasAnimation());
    VignetteEffect copy(effect);
    EXPECT_TRUE(copy.hasAnimation());
    copy.prepareForFrame(TimeUnit(0.5, 30));
    EXPECT_NEAR(copy.centerFraction().x, 0.5f, 1e-5f);
    // Clearing the original's stream must leave the copy animated, which holds only if copying
    // duplicates the keyframes instead of sharing the stream.
    percent->clearKeyframes();
    EXPECT_TRUE(copy.hasAnimation()) << "the copy holds its own keyframes";
}

TEST_F(TintsAndMattesTest, EdgeChokerWorkedValues)
{
    // Created as templates create it: the alpha is squared, opaque pixels unchanged.
    {
        Picture two(2, 1);
        two.set(0, 0, 77, 77, 77, 128);
        two.set(1, 0, 10, 200, 30, 255);
        resize(2, 1);
        EdgeChokerEffect effect(layer);
        // Reported as animated although no keyframe has been set.
        EXPECT_TRUE(effect.hasAnimation());
        const Picture out = drawEffect(&effect, upload(two));
        ASSERT_EQ(out.width, 2);
        // Alpha 128 becomes 128 * 128 / 255 = 64 while the colour stays 77, so the result can hold
        // a colour above its alpha. At alpha 255 the square is 255 again and nothing changes.
        EXPECT_EQ(std::vector<uint8_t>(out.bytes.begin(), out.bytes.end()),
            (std::vector<uint8_t>{77, 77, 77, 64, 10, 200, 30, 255}));
        resize(20, 12);
    }
    // Width 3: an opaque square shrinks by the ring.
    Picture square(20, 12);
    for (int y = 2; y < 10; ++y) {
        for (int x = 3; x < 17; ++x) {
            square.set(x, y, 200, 100, 50, 255);
        }
    }
    const FloatImage sq(square);
    {
        EdgeChokerEffect effect(layer);
        // The width is in pixels; the reference divides it by 20 and by 12 to step in fractions of
        // the picture.
        effect.setEdgeWidth(3);
        const Picture out = drawEffect(&effect, upload(square));
        ASSERT_EQ(out.width, 20);
        EXPECT_TRUE(effecttest::matches(
            out,
            [&](int x, int y, float o[4]) {
                const float u = (x + 0.5f) / 20;
                const float v = (y + 0.5f) / 12;
                float m = sq.at(x, y, 3);
                // Takes the lowest alpha among the texel itself and 64 points on a full circle of
                // radius 3, each held inside the picture.
                for (int k = 1; k <= 64; ++k) {
                    const float theta = k * 3.14159265f / 32;
                    float t[4];
                    sq.sample(std::min(std::max(u + 3 * std::cos(theta) / 20, 0.0f), 1.0f),
                        std::min(std::max(v + 3 * std::sin(theta) / 12, 0.0f), 1.0f), t);
                    m = std::min(m, t[3]);
                }
                const float a = sq.at(x, y, 3);
                for (int c = 0; c < 3; ++c) {
                    // The colour is scaled by the minimum once, but alpha is its own value times
                    // the minimum. With no ring the minimum is the alpha itself, which gives the
                    // squared alpha of the first block.
                    o[c] = a > 0 ? sq.at(x, y, c) / a * m : 0.0f;
                }
                o[3] = a * m;
            },
            2));
        EXPECT_EQ(out.at(9, 6)[3], 255) << "the middle keeps its colour";
        // From the centre of column 4 the ring reaches x = 1.5, outside the square that begins at
        // column 3, so the minimum is 0.
        EXPECT_EQ(out.at(4, 6)[3], 0) << "within 3 pixels of the edge";
    }
    {
        EdgeChokerEffect effect(layer);
        effect.setClip(0.1f, 0, 0, 0);
        const Picture out = drawEffect(&effect, upload(solid(20, 12, 40, 80, 120, 255)));
        for (int y = 0; y < 12; ++y) {
            // The first clip value cuts a share of the height from row 0 up. Row 0 has its centre
            // at 0.5 / 12 = 0.042 and is cut; row 1, at 0.125, stays.
            const bool below = (y + 0.5f) / 12 < 0.1f;
            EXPECT_EQ(out.at(7, y)[3], below ? 0 : 255) << y;
        }
    }
}

TEST_F(TintsAndMattesTest, RemoveColorMatteSolvesForTheForeground)
{
    {
        RemoveColorMatteEffect effect(layer);
        const Picture out = drawEffect(&effect, input);
        ASSERT_EQ(out.width, width);
        EXPECT_TRUE(effecttest::matches(
            out,
            [&](int x, int y, float o[4]) {
                const float a = in->at(x, y, 3);
                for (int c = 0; c < 3; ++c) {
                    // With the default matte the straight colour is divided by alpha once more,
                    // hence the square. A premultiplied 0.2 at alpha 0.5 gives 0.2 / 0.25 = 0.8
                    // and is stored as 0.4; a larger 0.4 would give 1.6 and is held at 1, so the
                    // colour never exceeds the alpha.
                    o[c] = a > 0 ? a * std::min(std::max(in->at(x, y, c) / (a * a), 0.0f), 1.0f) : 0.0f;
                }
                o[3] = a;
            },
            2));
    }
    {
        resize(1, 1);
        RemoveColorMatteEffect effect(layer);
        setDefault(&effect, "ADBE Remove Color Matting-0001", PropertyValue(ColorT<float>(1, 1, 1, 1)));
        // The straight colour is 64 / 128 = 0.5, and a white matte alone adds 1 - 128 / 255 =
        // 0.498 of that. Almost nothing is left for the foreground, so it comes out black with its
        // alpha kept.
        const Picture out = drawEffect(&effect, upload(solid(1, 1, 64, 64, 64, 128)));
        ASSERT_EQ(out.width, 1);
        EXPECT_EQ(std::vector<uint8_t>(out.bytes.begin(), out.bytes.end()), (std::vector<uint8_t>{0, 0, 0, 128}));
    }
}
