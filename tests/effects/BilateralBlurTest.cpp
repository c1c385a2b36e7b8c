/*
 * Compares BilateralBlurEffect with a brute-force mean computed on the CPU, and checks its
 * generated shader text, its rebuilds and the limit on its kernel. The helpers bilateral and same
 * turn a Picture into the expected colour of a pixel, and matches compares the drawn result with
 * that within a small tolerance. The scale enters through setBlurScale or the animated stream. The
 * kernel size follows from it and is compiled into the program, so a change of scale costs a
 * shader build, which the tests count.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "EffectTestFixture.h"
#include "effects/blur/BilateralBlurEffect.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "support/LogCapture.h"
#include "tree/RenderEffectManager.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;

namespace {

// Unequal sides make a swap of x and y show up.
constexpr int kW = 9;
constexpr int kH = 7;

// Smoothly varying opaque colours with one sharp step between columns 4 and 5.
Picture stepped()
{
    Picture p(kW, kH);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const int base = x < 5 ? 20 : 220;
            p.set(x, y, base + 3 * x, base + 2 * y, base + (x * y) % 7, 255);
        }
    }
    return p;
}

// The bilateral mean of the effect for kernel size n and spatial sigma 10 (edges clamped).
Expected bilateral(const Picture& in, int kernelSize)
{
    return [in, kernelSize](int x, int y, float out[4]) {
        // Integer division drops an even size to the odd one below: 4 gives a half width of 1, the
        // same as 3.
        const int k = (kernelSize - 1) / 2;
        double sum[3] = {0, 0, 0};
        double total = 0;
        for (int i = -k; i <= k; ++i) {
            for (int j = -k; j <= k; ++j) {
                const int sx = std::min(std::max(x + i, 0), kW - 1);
                const int sy = std::min(std::max(y + j, 0), kH - 1);
                double d2 = 0;
                for (int c = 0; c < 3; ++c) {
                    const double d = in.channel(sx, sy, c) - in.channel(x, y, c);
                    d2 += d * d;
                }
                // The factor 50 is 1 / (2 * 0.1 * 0.1), for a colour sigma of 0.1 on channels from
                // 0 to 1. A difference of 3 levels in one channel weighs exp(-50 * 0.000138) =
                // 0.993; a jump of 200 levels in three channels weighs about exp(-92), practically
                // nothing.
                const double w = std::exp(-50.0 * d2) * normpdf(static_cast<float>(i), 10.0f)
                    * normpdf(static_cast<float>(j), 10.0f);
                for (int c = 0; c < 3; ++c) {
                    sum[c] += w * in.channel(sx, sy, c);
                }
                total += w;
            }
        }
        for (int c = 0; c < 3; ++c) {
            // The centre has colour distance 0 and so a positive weight, which keeps total above
            // zero. Constant factors in the weights cancel in this division.
            out[c] = static_cast<float>(sum[c] / total);
        }
        // Alpha is taken from the centre pixel and not averaged.
        out[3] = in.channel(x, y, 3);
    };
}

Expected same(const Picture& in)
{
    return [in](int x, int y, float out[4]) {
        for (int c = 0; c < 4; ++c) {
            out[c] = in.channel(x, y, c);
        }
    };
}

class BilateralBlur : public EffectGLTest {
protected:
    void SetUp() override
    {
        // The size goes in before the base set-up, so that what is built from width and height
        // fits; the upload comes after it, since GL calls need a current context.
        width = kW;
        height = kH;
        EffectGLTest::SetUp();
        input = stepped();
        texture = upload(input);
    }
    Picture input;
    Texture texture;
};

TEST(BilateralBlurSource, KernelSizeSetsTheHalfWidthAndLiteralsUseTheStreamFormats)
{
    struct Case {
        int kernelSize;
        const char* kSize;
        const char* array;
    };
    const Case cases[] = {
        {3, "const int kSize = 1;", "float kernel[3];"},
        {4, "const int kSize = 1;", "float kernel[3];"},
        {5, "const int kSize = 2;", "float kernel[5];"},
        {1, "const int kSize = 0;", "float kernel[1];"},
    };
    for (const Case& c : cases) {
        const std::string source = BilateralBlurEffect::FragmentSource(c.kernelSize, 10);
        EXPECT_NE(source.find(c.kSize), std::string::npos) << c.kernelSize;
        EXPECT_NE(source.find(c.array), std::string::npos) << c.kernelSize;
    }
    const std::string source = BilateralBlurEffect::FragmentSource(3, 10);
    EXPECT_NE(source.find("const float BSIGMA = 0.1;"), std::string::npos);
    // bZ is 1 / normpdf(0, 0.1) = 0.1 / 0.39894, and the kernel entries are the density for sigma
    // 10 at distances 0 and 1. The match is on text, so a change of number format fails too.
    EXPECT_NE(source.find("const float bZ = 0.250664;"), std::string::npos) << source;
    EXPECT_NE(source.find("kernel[1] = 0.0398940;"), std::string::npos) << source;
    EXPECT_NE(source.find("kernel[0] = 0.0396950;"), std::string::npos) << source;
    EXPECT_EQ(BilateralBlurEffect::FragmentSource(0, 10).find("kernel"), std::string::npos);
}

TEST_F(BilateralBlur, ScalesBelowThreeCopyTheInput)
{
    // NaN compares false with everything, so a plain test for scale < 3 would let it through to
    // the blur.
    for (float scale : {0.0f, 1.0f, 2.0f, -4.0f, std::nanf("")}) {
        BilateralBlurEffect effect(layer);
        effect.setBlurScale(scale);
        EXPECT_TRUE(matches(drawEffect(&effect, texture), same(input), 1)) << scale;
    }
}

TEST_F(BilateralBlur, SmoothsWithinRegionsAndKeepsTheStep)
{
    struct Case {
        float scale;
        int kernelSize;
    };
    for (const Case& c : {Case{3.9f, 3}, Case{5.0f, 5}, Case{4.0f, 3}}) {
        BilateralBlurEffect effect(layer);
        effect.setBlurScale(c.scale);
        const Picture out = drawEffect(&effect, texture);
        ASSERT_EQ(out.width, kW) << c.scale;
        EXPECT_TRUE(matches(out, bilateral(input, c.kernelSize), 2)) << c.scale;
        // Across the step the colour difference weighs neighbours to nothing.
        EXPECT_NEAR(out.at(4, 3)[0], input.at(4, 3)[0], 3) << c.scale;
        EXPECT_NEAR(out.at(5, 3)[0], input.at(5, 3)[0], 3) << c.scale;
    }
}

TEST_F(BilateralBlur, ProgramIsRebuiltOnlyWhenTheLoadedScaleChanges)
{
    BilateralBlurEffect effect(layer);
    std::shared_ptr<KeyframeStream> stream
        = effect.rootStream()->getKeyframeStreamByMatchName("JX_Bilateral_Blur-0001");
    stream->addKeyframe(0, PropertyValue(3.0, PropertyValue::kOneD), kInterpolatorLinear);
    stream->addKeyframe(1000, PropertyValue(3.0, PropertyValue::kOneD), kInterpolatorLinear);
    stream->addKeyframe(2000, PropertyValue(7.0, PropertyValue::kOneD), kInterpolatorLinear);
    EXPECT_TRUE(effect.hasAnimation());
    // Keys are in milliseconds and draws in seconds: 0.0 and 0.5 both load 3, while 1.5 lies
    // halfway between 3 and 7 and loads 5, which calls for the second build.
    drawEffect(&effect, texture, 0.0);
    drawEffect(&effect, texture, 0.5);
    EXPECT_EQ(effect.shaderBuilds(), 1);
    drawEffect(&effect, texture, 1.5);
    EXPECT_EQ(effect.shaderBuilds(), 2);
    EXPECT_FLOAT_EQ(effect.blurScale(), 5.0f);
}

TEST_F(BilateralBlur, CloneKeepsTheLoadedScaleAndBuildsItsOwnProgram)
{
    BilateralBlurEffect source(layer);
    source.setBlurScale(5.0f);
    EXPECT_TRUE(matches(drawEffect(&source, texture), bilateral(input, 5), 2));
    std::unique_ptr<RenderEffect> clone(RenderEffectManager::cloneEffect(&source, layer));
    auto* copy = dynamic_cast<BilateralBlurEffect*>(clone.get());
    ASSERT_TRUE(copy);
    EXPECT_FLOAT_EQ(copy->blurScale(), 5.0f);
    // The clone takes over the scale but not the program, so it has to be marked for a rebuild or
    // its first draw would have none to run.
    EXPECT_TRUE(copy->needsRebuild());
    EXPECT_EQ(copy->shaderBuilds(), 0);
    EXPECT_TRUE(matches(drawEffect(copy, texture), bilateral(input, 5), 2));
    EXPECT_EQ(copy->shaderBuilds(), 1);
}

TEST_F(BilateralBlur, NullInputDrawsNothing)
{
    BilateralBlurEffect effect(layer);
    EXPECT_FALSE(effect.drawSelf(nullptr, time));
}

} // namespace

TEST(BilateralBlurBound, KernelNarrowsSoThatAFrameKeepsToItsTapBudget)
{
    struct Case {
        int kernel;
        long long pixels;
        int bounded;
    };
    const Case cases[] = {
        {49, 64 * 64, 49},
        {49, 1280 * 720, 17},
        {49, 1920 * 1080, 11},
        {30, 1280 * 720, 17},
        {7, 1920 * 1080, 7},
        {49, 7680LL * 4320, 3},
        {0, 1920 * 1080, 0},
        {-3, 1920 * 1080, -3},
    };
    for (const Case& c : cases) {
        const int got = BilateralBlurEffect::BoundedKernelSize(c.kernel, c.pixels);
        EXPECT_EQ(got, c.bounded) << c.kernel << " on " << c.pixels;
        // At 1280 x 720 a kernel of 17 costs 17 * 17 * 921600 = 266342400 taps. Size 3 is left out
        // of this check because narrowing stops there, as in the 7680 x 4320 row; sizes of 0 or
        // less come back unchanged.
        if (got > 3) {
            EXPECT_LE(static_cast<long long>(got) * got * c.pixels, BilateralBlurEffect::kMaxTapsPerFrame);
        }
    }
}

class BilateralBlur720 : public EffectGLTest {
protected:
    void SetUp() override
    {
        width = 1280;
        height = 720;
        EffectGLTest::SetUp();
    }
};

TEST_F(BilateralBlur720, WidestKernelOnA720pLayerIsNarrowedAndLogged)
{
    BilateralBlurEffect effect(layer);
    effect.setBlurScale(2401);
    Picture picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int v = (x / 40 + y / 40) % 2 ? 200 : 40;
            picture.set(x, y, v, v, v, 255);
        }
    }
    Picture out;
    const std::string log = nqtest::captureLog([&] { out = drawEffect(&effect, upload(picture)); });
    ASSERT_EQ(out.width, width);
    // This scale asks for a kernel of 49, cut to 17 as in the 1280 x 720 row of the table above.
    // The second draw below uses the same effect at the same scale.
    EXPECT_EQ(effect.builtKernel(), 17);
    EXPECT_NE(log.find("bilateral kernel of 49 narrowed to 17"), std::string::npos) << log;
    const std::string again = nqtest::captureLog([&] { out = drawEffect(&effect, upload(picture)); });
    EXPECT_EQ(again.find("narrowed"), std::string::npos) << "logged once, not every frame";
}
