/*
 * Checks a Gaussian blur renderer and a resize pass in two ways: by their pure rules (rounding,
 * radius, shader text, number format) and by drawing small synthetic pictures and comparing
 * pixels. The drawing tests upload a picture, run the renderer into a target of a chosen size and
 * compare the result with a CPU convolution, with a formula or with a second renderer's output.
 * Expected kernels come from the renderer's own sample radius and sigma or from the values the
 * rule tests pin, so a wrong radius rule shows up there rather than in the pixel comparisons.
 * Tests that bind a target themselves save the destination first and restore it afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "BlurReference.h"
#include "EffectTestFixture.h"
#include "effects/blur/BevelGaussianBlurRender.h"
#include "gl/passes/GaussianBlurRender.h"
#include "gl/passes/ResizeEffect.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;

namespace {

// Counts the occurrences of part. The search resumes one character after each hit, so overlapping
// hits count too: "aa" is found twice in "aaa".
int countOf(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

// One white texel at (w / 2, h / 2). Blurring it paints the kernel itself, so a wrong weight or
// offset shows directly in the result. For 33 x 33 the texel is (16, 16), and a radius of 6 stays
// well inside the picture.
Picture impulse(int w, int h)
{
    Picture p(w, h);
    p.set(w / 2, h / 2, 255, 255, 255, 255);
    return p;
}

// The line varies along x only, which makes the horizontal pass visible on its own. Its channels
// differ (255, 128, 0), so swapped channels would show as well.
Picture column(int w, int h)
{
    Picture p(w, h);
    for (int y = 0; y < h; ++y) {
        p.set(w / 2, y, 255, 128, 0, 255);
    }
    return p;
}

// The counterpart of column: it varies along y only and so exposes the vertical pass.
Picture row(int w, int h)
{
    Picture p(w, h);
    for (int x = 0; x < w; ++x) {
        p.set(x, h / 2, 0, 64, 255, 255);
    }
    return p;
}

// Opaque white on the left half, transparent on the right.
Picture stepEdge(int w, int h)
{
    Picture p(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w / 2; ++x) {
            p.set(x, y, 255, 255, 255, 255);
        }
    }
    return p;
}

// Distinct colours everywhere, with a bright top half and a dim bottom half (premultiplied, alpha 255).
Picture gradient(int w, int h)
{
    Picture p(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Row h / 2 is already bright, so an odd height gives the extra row to the bright
            // half. The channels stay above 0.78 in the bright half and, at the sizes used here,
            // near 0.1 or less in the dim one, which puts both far from a threshold of 0.5.
            const bool bright = y >= h / 2;
            p.set(x, y, bright ? 200 + x % 50 : 20 + x, bright ? 230 : 10 + y, bright ? 210 : 30, 255);
        }
    }
    return p;
}

// Hard edges in colour and alpha: an opaque block, a thin bar, a single texel and a soft gradient on transparency.
Picture edges(int w, int h)
{
    Picture p(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // For 241 x 163 the block covers columns 48 to 119 and rows 40 to 121, the bar columns
            // 144 to 146 and the gradient rows 151 to 162. The bar is tested before the gradient,
            // so it runs through the full height.
            if (x >= w / 5 && x < w / 2 && y >= h / 4 && y < h * 3 / 4) {
                p.set(x, y, 255, 255, 255, 255);
            } else if (x >= w * 3 / 5 && x < w * 3 / 5 + 3) {
                p.set(x, y, 0, 128, 255, 255);
            } else if (y >= h - 12) {
                // Coverage runs from 0 in the first column to 255 in the last, which needs w to be
                // at least 2. The colours are derived from a and never exceed it, as premultiplied
                // values require.
                const int a = x * 255 / (w - 1);
                p.set(x, y, a * 200 / 255, 0, a / 2, a);
            }
        }
    }
    // Set after the loops so that nothing overwrites it. For 241 x 163 it is texel (192, 54),
    // which lies on empty ground away from the other shapes.
    p.set(w * 4 / 5, h / 3, 255, 0, 0, 255);
    return p;
}

struct Difference {
    int largest = 0;
    double mean = 0;
};

// Compares byte by byte over all four channels, so the mean is per channel and not per pixel. It
// walks a's bytes and indexes b with the same position, so b must be at least as large as a.
Difference difference(const Picture& a, const Picture& b)
{
    Difference d;
    for (size_t i = 0; i < a.bytes.size(); ++i) {
        const int delta = std::abs(int(a.bytes[i]) - int(b.bytes[i]));
        d.largest = std::max(d.largest, delta);
        d.mean += delta;
    }
    // The divisor is at least 1, which keeps the mean of an empty picture at 0 instead of dividing
    // zero by zero.
    d.mean /= static_cast<double>(std::max<size_t>(a.bytes.size(), 1));
    return d;
}

class GaussianBlurRenderDrawing : public EffectGLTest {
protected:
    // Draws input through renderer into a target of the same size and returns the pixels. With
    // flipped set, the texture is marked as stored upside down while its bytes stay as uploaded,
    // so the expected picture is the blur of the mirrored input.
    Picture blur(GaussianBlurRender& renderer, const Picture& input, float threshold = 0, bool flipped = false)
    {
        Texture texture = upload(input);
        texture->flipped = flipped;
        return drawInto(input.width, input.height,
            [&] { return renderer.draw(layer, Vec2i(input.width, input.height), texture, threshold); });
    }
};

} // namespace

TEST(GaussianBlurRenderRules, SampleRadiusFollowsTheRoundedScale)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Halves round away from zero (0.5 to 1, -0.5 to -1, 2.5 to 3) and the result is clamped to
    // -103 and 103, as 5000 and -1e30 show. Non-finite scales become 0. Rounded scales of zero or
    // less have no radius; the others have an even one that stops growing at 62.
    const struct {
        float scale;
        long long radius;
        int rounded;
    } cases[] = {
        {0.4f, 0, 0},
        {0.5f, 4, 1},
        {-0.5f, 0, -1},
        {1, 4, 1},
        {2, 6, 2},
        {2.5f, 8, 3},
        {3, 8, 3},
        {6, 14, 6},
        {7, 16, 7},
        {7.6f, 18, 8},
        {10, 22, 10},
        {20, 36, 20},
        {55, 62, 55},
        {69, 62, 69},
        {100, 62, 100},
        {102, 62, 102},
        {103, 62, 103},
        {5000, 62, 103},
        {1e30f, 62, 103},
        {-1e30f, 0, -103},
        {nan, 0, 0},
        {inf, 0, 0},
        {-inf, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        GaussianBlurRender renderer(false);
        // Computes the kernel unconditionally, unlike setBlurScale, which skips the work while the
        // rounded scale is unchanged. The renderer is new for each case, so no result can be left
        // over from the one before.
        renderer.calculateSampleRadiusAndSigmaFromPixel(c.scale);
        EXPECT_EQ(renderer.sampleRadius(), c.radius);
        EXPECT_EQ(renderer.radius(), c.rounded);
        // Sigma follows the rounded scale even where the radius is 0, so it can be negative: -0.5
        // gives a sigma of -1.
        EXPECT_EQ(renderer.sigma(), static_cast<float>(c.rounded));
    }
}

// Walks whole scales well past the clamp at 103, from where the rounded scale, and with it the
// radius, stays the same. A dip at any step would make a growing blur suddenly look sharper.
TEST(GaussianBlurRenderRules, SampleRadiusNeverShrinksAsTheScaleGrows)
{
    long long previous = 0;
    for (int scale = 1; scale <= 2000; ++scale) {
        const long long radius = GaussianBlurRender::SampleRadiusForScale(
            GaussianBlurRender::RoundScale(static_cast<float>(scale)));
        ASSERT_GE(radius, previous) << "scale " << scale;
        previous = radius;
    }
    EXPECT_EQ(previous, 62);
}

TEST(GaussianBlurRenderRules, InitialKernelStaysUntilTheRoundedScaleChanges)
{
    GaussianBlurRender renderer(false);
    EXPECT_EQ(renderer.sampleRadius(), 4);
    EXPECT_EQ(renderer.sigma(), 2.0f);
    renderer.setBlurScale(2.2f);
    EXPECT_EQ(renderer.sampleRadius(), 4) << "2.2 rounds to the stored scale 2";
    renderer.setBlurScale(1);
    EXPECT_EQ(renderer.sampleRadius(), 4);
    renderer.setBlurScale(2);
    EXPECT_EQ(renderer.sampleRadius(), 6);
    EXPECT_EQ(renderer.radius(), 2);
}

// The initial radius of 4 is drawn as a centre tap and two pairs, hence five coordinates. Each
// pair's weight appears twice, once for either side, and the sum is 0.204164 + 2 * 0.304005 + 2 *
// 0.0939128, about 1, so brightness is kept. The fractional offsets, such as 1.40733, lie between
// two texels, where linear filtering reads both with one fetch.
TEST(GaussianBlurRenderRules, GeneratedSourcesCarryTheKernelLiterals)
{
    GaussianBlurRender renderer(false);
    const std::string vertex = renderer.getVertexFunction();
    const std::string fragment = renderer.getFragmentFunction();
    EXPECT_NE(fragment.find("blurCoordinates[0]) * 0.204164;"), std::string::npos) << fragment;
    EXPECT_EQ(countOf(fragment, "* 0.304005;"), 2) << fragment;
    EXPECT_EQ(countOf(fragment, "* 0.0939128;"), 2) << fragment;
    EXPECT_NE(vertex.find("blurCoordinates[1] = c + d * 1.40733;"), std::string::npos) << vertex;
    EXPECT_NE(vertex.find("blurCoordinates[4] = c - d * 3.29421;"), std::string::npos) << vertex;
    EXPECT_NE(vertex.find("varying vec2 blurCoordinates[5];"), std::string::npos);
    EXPECT_EQ(fragment.find("smoothstep"), std::string::npos) << "plain mode reads texels as they are";
    EXPECT_EQ(fragment.find("singlStepOffset"), std::string::npos);

    GaussianBlurRender threshold(true);
    EXPECT_NE(threshold.getFragmentFunction().find("smoothstep(threshold, threshold + 0.01"), std::string::npos);
}

// Scale 6 has a radius of 14, so seven pairs and the centre fill all 15 varyings. Scale 7 has a
// radius of 16 and an eighth pair; the varyings stay at 15 and the fragment shader works out the
// two extra positions from singlStepOffset.
TEST(GaussianBlurRenderRules, PairsBeyondSevenAreComputedPerFragment)
{
    GaussianBlurRender six(false);
    six.setBlurScale(6);
    EXPECT_NE(six.getVertexFunction().find("blurCoordinates[15];"), std::string::npos);
    EXPECT_EQ(six.getFragmentFunction().find("singlStepOffset"), std::string::npos);

    GaussianBlurRender seven(false);
    seven.setBlurScale(7);
    const std::string fragment = seven.getFragmentFunction();
    EXPECT_NE(seven.getVertexFunction().find("blurCoordinates[15];"), std::string::npos);
    EXPECT_EQ(countOf(fragment, "singlStepOffset *"), 2) << fragment;
}

// The scales round to 0, -103 and 0, none of which has a radius. Although the renderer is built in
// threshold mode, the program must then be a plain copy, with no threshold and no kernel number
// printed as "nan".
TEST(GaussianBlurRenderRules, CopyProgramWhenThereIsNoRadius)
{
    for (float scale : {0.2f, -150.0f, std::numeric_limits<float>::quiet_NaN()}) {
        GaussianBlurRender renderer(true);
        renderer.setBlurScale(scale);
        const std::string fragment = renderer.getFragmentFunction();
        EXPECT_EQ(fragment.find("threshold"), std::string::npos) << fragment;
        EXPECT_EQ(fragment.find("nan"), std::string::npos);
        EXPECT_NE(fragment.find("texture2D(videoTexture, uv)"), std::string::npos);
    }
}

// The second argument counts significant digits, not decimals: 0.0939128 with 4 gives 0.09391. A
// whole number needs the added ".0", because GLSL ES reads "2" as an int and does not convert it
// implicitly. Non-finite values become "0.0", since their printed names would not compile.
TEST(GaussianBlurRenderRules, NumbersAreWrittenAsGlslFloatLiterals)
{
    const struct {
        double value;
        int digits;
        const char* text;
    } cases[] = {
        {0.204164, 6, "0.204164"},
        {0.0939128, 6, "0.0939128"},
        {0.00001234567, 6, "1.23457e-05"},
        {0.0001, 6, "0.0001"},
        {2.0, 6, "2.0"},
        {1.40733, 4, "1.407"},
        {0.0939128, 4, "0.09391"},
        {std::numeric_limits<double>::quiet_NaN(), 6, "0.0"},
        {std::numeric_limits<double>::infinity(), 4, "0.0"},
        {-std::numeric_limits<double>::infinity(), 4, "0.0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GaussianBlurRender::FormatNumber(c.value, c.digits), c.text);
    }
}

// The first four scales stay within seven pairs and use varyings only; scale 9 needs more and also
// covers the positions computed per fragment.
TEST_F(GaussianBlurRenderDrawing, ImpulsesLinesAndStepEdgeMatchTheCpuConvolution)
{
    const struct {
        const char* name;
        Picture picture;
        float scale;
    } cases[] = {
        {"impulse", impulse(33, 33), 2},
        {"column", column(41, 9), 3},
        {"row", row(9, 41), 3},
        {"step edge", stepEdge(40, 6), 5},
        {"step edge, fragment taps", stepEdge(64, 4), 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GaussianBlurRender renderer(false);
        renderer.setBlurScale(c.scale);
        const Picture got = blur(renderer, c.picture);
        ASSERT_EQ(got.width, c.picture.width);
        // The reference takes the radius and sigma from the renderer, so this compares the drawing
        // alone. The tolerance of 2 levels leaves room for 8-bit rounding in both passes.
        const FloatImage want = gaussianReference(FloatImage(c.picture), renderer.sampleRadius(), renderer.sigma());
        EXPECT_TRUE(matches(got, want.formula(), 2));
    }
}

TEST_F(GaussianBlurRenderDrawing, FlippedInputComesOutUpright)
{
    GaussianBlurRender renderer(false);
    renderer.setBlurScale(3);
    const Picture input = gradient(12, 10);
    const Picture got = blur(renderer, input, 0, true);
    // The 8 and 3 are the radius and sigma of scale 3. The gradient's halves differ in brightness,
    // so a flip that is missed or applied twice would be far outside the tolerance.
    const FloatImage want = gaussianReference(FloatImage(input).mirrored(), 8, 3);
    EXPECT_TRUE(matches(got, want.formula(), 2));
}

// The scales round to 0, -103 and 0, so each draws the copy program. The result must equal the
// input byte for byte, with no tolerance, because nothing is filtered.
TEST_F(GaussianBlurRenderDrawing, ScalesWithoutRadiusCopyTheInputOverOldContents)
{
    const Picture input = gradient(8, 6);
    for (float scale : {0.3f, -1e9f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(scale);
        GaussianBlurRender renderer(true);
        renderer.setBlurScale(scale);
        Texture texture = upload(input);
        Texture target = settings->textureManager()->generateTexture(8, 6);
        destination->save();
        destination->setTexture(target);
        // Fills the target with opaque red before the draw. Any pixel the copy failed to write
        // would stay red and break the comparison below.
        settings->frameBufferManager()->useCurrentDestination(true, ColorT<float>(1, 0, 0, 1));
        ASSERT_TRUE(renderer.draw(layer, Vec2i(8, 6), texture, 0.0f)) << "threshold 0 does not apply to a copy";
        destination->restore();
        EXPECT_EQ(readTexture(*target), input.bytes);
    }
}

TEST_F(GaussianBlurRenderDrawing, ThresholdKeepsOnlyBrightTexelsInTheFirstPass)
{
    const Picture input = gradient(10, 12);
    GaussianBlurRender renderer(true);
    renderer.setBlurScale(1);
    const float threshold = 0.5f;
    const Picture got = blur(renderer, input, threshold);

    // Scale 1 has a radius of 4 and a sigma of 1. Only the first pass filters by brightness; a
    // second cut would act on values already blurred and eat away the soft border.
    const FloatImage want = renderReference(FloatImage(input), 10, 12, 4, 1, thresholdKeep(threshold));
    EXPECT_TRUE(matches(got, want.formula(), 2));
    // Rows 0 to 5 are dim and rows 6 to 11 bright. From row 0 a radius of 4 reaches row 4 at most,
    // so every tap there is cut and the alpha is exactly 0.
    EXPECT_EQ(got.at(0, 0)[3], 0) << "a dim corner far from the bright half is cut";

    // Here threshold 0 must give transparent black everywhere with no tolerance, whereas a scale
    // without radius ignores the threshold.
    const Picture none = blur(renderer, input, 0.0f);
    EXPECT_TRUE(matches(
        none, [](int, int, float out[4]) { out[0] = out[1] = out[2] = out[3] = 0; }, 0))
        << "threshold 0 cuts every tap";
}

// Scale 4 is below the scales that blur at half size, so the lent texture can be compared with a
// full-size vertical pass.
TEST_F(GaussianBlurRenderDrawing, LentIntermediateIsUsedAndRepeatedDrawsReuseThePool)
{
    GaussianBlurRender renderer(false);
    renderer.setBlurScale(4);
    const Picture input = stepEdge(20, 10);
    Texture texture = upload(input);
    Texture target = settings->textureManager()->generateTexture(20, 10);
    destination->save();
    destination->setTexture(target);
    ASSERT_TRUE(renderer.draw(layer, Vec2i(20, 10), texture, 0));
    // The counts are taken after one draw, since that first one may still create textures. From
    // then on 30 draws must leave both counts alone; a growing one would mean that textures leak
    // or are made anew every frame.
    const size_t inUse = settings->textureManager()->inUseCount();
    const size_t freeCount = settings->textureManager()->freeCount();
    for (int frame = 0; frame < 30; ++frame) {
        ASSERT_TRUE(renderer.draw(layer, Vec2i(20, 10), texture, 0));
    }
    EXPECT_EQ(settings->textureManager()->inUseCount(), inUse);
    EXPECT_EQ(settings->textureManager()->freeCount(), freeCount);
    EXPECT_EQ(renderer.programBuilds(), 1);

    Texture lent = settings->textureManager()->generateTexture(20, 10);
    renderer.setTempTexture(lent);
    ASSERT_TRUE(renderer.draw(layer, Vec2i(20, 10), texture, 0));
    // Weights applied in direction (0, 1) give the vertical pass alone, which shows that the first
    // pass is the vertical one and that it is written to the lent texture.
    const FloatImage vertical = [&] {
        FloatImage v = convolve(FloatImage(input), fullWeights(renderer.sampleRadius(), renderer.sigma()), 0, 1);
        return v;
    }();
    EXPECT_TRUE(matches(readPicture(*lent), vertical.formula(), 2)) << "the lent texture holds the first pass";
    renderer.setTempTexture(nullptr);
    destination->restore();
}

// A missing texture, a missing layer and a layer without GL settings each make draw return false
// instead of failing, so callers can rely on the return value.
TEST_F(GaussianBlurRenderDrawing, NothingToDrawReportsFalse)
{
    GaussianBlurRender renderer(false);
    EXPECT_FALSE(renderer.draw(layer, Vec2i(4, 4), nullptr, 0));
    EXPECT_FALSE(renderer.draw(nullptr, Vec2i(4, 4), upload(impulse(4, 4)), 0));
    RenderAVLayer loose("loose", 4, 4);
    EXPECT_FALSE(renderer.draw(&loose, Vec2i(4, 4), upload(impulse(4, 4)), 0)) << "a layer without GL settings";
}

// Going from 8 x 6 to 4 x 3, each output centre falls on the corner shared by four texels: x = 0
// lies at 0.5 / 4 * 8 = 1, the border between columns 0 and 1. One linear fetch there is the
// average of the block.
TEST_F(GaussianBlurRenderDrawing, ResizeHalvesAsATwoByTwoAverageAndEnlargesSmoothly)
{
    ResizeEffect resize(layer);
    const Picture input = gradient(8, 6);
    Texture texture = upload(input);
    const Picture small = drawInto(4, 3, [&] { return resize.draw(Vec2i(4, 3), texture); });
    FloatImage source(input);
    EXPECT_TRUE(matches(
        small,
        [&](int x, int y, float out[4]) {
            for (int c = 0; c < 4; ++c) {
                out[c] = (source.at(2 * x, 2 * y, c) + source.at(2 * x + 1, 2 * y, c) + source.at(2 * x, 2 * y + 1, c)
                             + source.at(2 * x + 1, 2 * y + 1, c))
                    / 4;
            }
        },
        1));

    Texture smallTexture = upload(small);
    // Marking the small texture as flipped lets the enlargement cover orientation too, which is
    // why the reference picture is mirrored.
    smallTexture->flipped = true;
    const FloatImage smallImage = FloatImage(small).mirrored();
    const Picture large = drawInto(8, 6, [&] { return resize.draw(Vec2i(8, 6), smallTexture); });
    EXPECT_TRUE(matches(
        large,
        [&](int x, int y, float out[4]) {
            const float lx = 16, ly = 12;
            // Moves the sample position on a 16 x 12 grid by easing its fraction with f * f * (3 -
            // 2 * f). For x = 0, p is 1.5, the fraction 0.5 eases to 0.5, and the position is (1 +
            // 0.5 - 0.5) / 16 = 1 / 16, the centre of the first of eight output pixels.
            float p[2] = {(x + 0.5f) / 8 * lx + 0.5f, (y + 0.5f) / 6 * ly + 0.5f};
            float at[2];
            for (int k = 0; k < 2; ++k) {
                const float i = std::floor(p[k]);
                float f = p[k] - i;
                f = f * f * (3 - 2 * f);
                at[k] = (i + f - 0.5f) / (k == 0 ? lx : ly);
            }
            smallImage.sample(at[0], at[1], out);
        },
        2));
    EXPECT_FALSE(resize.draw(Vec2i(8, 6), nullptr));
}

// The odd size of 241 x 163 has no exact half, so the reduced path must also cope with rounding at
// the borders. Scales from 8 to 62 in the table are expected to halve; 7, 69 and 100 are not.
TEST_F(GaussianBlurRenderDrawing, LargeScalesBlurAtHalfSizeWithinThreeLevelsOfTheFullSizeBlur)
{
    const Picture input = edges(241, 163);
    const struct {
        float scale;
        int factor;
        bool flipped;
    } cases[] = {
        {7, 1, false}, {8, 2, false}, {10, 2, false}, {10, 2, true}, {21, 2, false}, {50, 2, false},
        {62, 2, true}, {69, 1, false}, {100, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << (c.flipped ? ", flipped" : ""));
        GaussianBlurRender reduced(false);
        reduced.setBlurScale(c.scale);
        GaussianBlurRender full(false);
        full.setBlurScale(c.scale);
        // Forces the full-size path on an otherwise equal renderer, which then serves as the
        // reference for the reduced one.
        full.setReducedSizeAllowed(false);
        EXPECT_EQ(reduced.reductionFactor(), c.factor);
        EXPECT_EQ(full.reductionFactor(), 1);
        const Picture fast = blur(reduced, input, 0, c.flipped);
        const Picture exact = blur(full, input, 0, c.flipped);
        const Difference d = difference(fast, exact);
        EXPECT_LE(d.largest, 3);
        EXPECT_LT(d.mean, 0.5);
        // With a factor of 1 both renderers take the same path, so even a single differing level
        // would mean that the setting changes more than the size.
        if (c.factor == 1) {
            EXPECT_EQ(d.largest, 0) << "below half-size scales both draw the same programs";
        }
    }
}

// Halving is refused in threshold mode, for the bevel variant and while a texture is lent. The
// last refusal is temporary: taking the texture back with a null pointer restores the factor of 2
// without setting the scale again.
TEST_F(GaussianBlurRenderDrawing, ThresholdsLentIntermediatesAndVariantsKeepTheFullSize)
{
    GaussianBlurRender threshold(true);
    threshold.setBlurScale(30);
    EXPECT_EQ(threshold.reductionFactor(), 1);
    BevelGaussianBlurRender bevel(false);
    bevel.setBlurScale(30);
    EXPECT_EQ(bevel.reductionFactor(), 1);

    GaussianBlurRender lent(false);
    lent.setBlurScale(30);
    ASSERT_EQ(lent.reductionFactor(), 2);
    lent.setTempTexture(settings->textureManager()->generateTexture(8, 8));
    EXPECT_EQ(lent.reductionFactor(), 1) << "a lent intermediate must hold the full-size first pass";
    lent.setTempTexture(nullptr);
    EXPECT_EQ(lent.reductionFactor(), 2);

    GaussianBlurRender reduced(false);
    reduced.setBlurScale(30);
    const Picture input = stepEdge(40, 10);
    Texture texture = upload(input);
    Texture target = settings->textureManager()->generateTexture(40, 10);
    destination->save();
    destination->setTexture(target);
    ASSERT_TRUE(reduced.draw(layer, Vec2i(40, 10), texture, 0));
    // Taken after the first reduced draw, so ten more draws must neither hold on to further
    // textures nor build the program again.
    const size_t inUse = settings->textureManager()->inUseCount();
    for (int frame = 0; frame < 10; ++frame) {
        ASSERT_TRUE(reduced.draw(layer, Vec2i(40, 10), texture, 0));
    }
    destination->restore();
    EXPECT_EQ(settings->textureManager()->inUseCount(), inUse) << "the half-size textures go back to the pool";
    EXPECT_EQ(reduced.programBuilds(), 1);
}
