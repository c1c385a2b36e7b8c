/*
 * Wipes a white picture by the values of a second, gradient layer and checks which pixels remain.
 * Tests register the gradient through imageLayer() under the id that wipe() puts in the layer
 * stream, then draw and read alpha back as the part that was kept. The gradient has the size of
 * the frame, so its column x governs column x of the output. Several tests change streams on one
 * effect and draw again, relying on the new values being picked up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "EffectTestFixture.h"
#include "effects/blur/GaussianBlurEffect.h"
#include "effects/image/AdobeCCImageWipeEffect.h"
#include "media/AVSourceTable.h"
#include "properties/KeyframeStream.h"
#include "tree/RenderComp.h"

using namespace NQVideoEngine::Core;
using effecttest::LayerTableGLTest;
using effecttest::Picture;

namespace {

const std::string kCompletion = "CC Image Wipe-0001";
const std::string kSoftness = "CC Image Wipe-0002";
const std::string kBlur = "CC Image Wipe-0004";
const std::string kLayer = "CC Image Wipe-0005";
const std::string kProperty = "CC Image Wipe-0006";
const std::string kInverse = "CC Image Wipe-0007";

// The edges must differ, as their distance is the divisor. At a quarter of the way the result is
// 0.0625 * 2.5 = 0.156.
float smoothstep(float e0, float e1, float x)
{
    const float t = std::min(std::max((x - e0) / (e1 - e0), 0.0f), 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Column x holds red = 25 x (a ramp of 0 .. 250 over 11 columns).
Picture ramp()
{
    Picture p(11, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 11; ++x)
            p.set(x, y, 25 * x, 0, 0, 255);
    return p;
}

class ImageWipeGLTest : public LayerTableGLTest {
protected:
    void SetUp() override
    {
        width = 11;
        height = 2;
        LayerTableGLTest::SetUp();
        // On opaque white, the output's red and alpha both equal the kept fraction times 255.
        Picture white(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                white.set(x, y, 255, 255, 255, 255);
        input = upload(white);
    }
    // The wipe of the ramp's red channel at completion c with the softness.
    std::unique_ptr<AdobeCCImageWipeEffect> wipe(double completion, double softness = 0.0)
    {
        auto effect = std::make_unique<AdobeCCImageWipeEffect>(layer);
        // This id must match the one the tests pass to imageLayer().
        effect->rootStream()->getKeyframeStreamByMatchName(kLayer)->setDefaultValue(PropertyValue(std::string("g")));
        // Menu value 1 selects red, the channel that carries the ramp. Completion and softness are
        // fractions, not percentages.
        effecttest::setNumberStream(*effect, kProperty, 1);
        effecttest::setNumberStream(*effect, kCompletion, completion);
        effecttest::setNumberStream(*effect, kSoftness, softness);
        return effect;
    }
    Texture input;
};

TEST_F(ImageWipeGLTest, CompletionZeroKeepsTheInput)
{
    imageLayer(ramp(), "g");
    for (double c : {0.0, -0.5}) {
        auto effect = wipe(c);
        // A picture of width 0 means that the effect drew nothing, which is expected at a
        // completion of 0 and below.
        EXPECT_EQ(drawEffect(effect.get(), input).width, 0) << c;
    }
}

TEST_F(ImageWipeGLTest, HardEdgeRemovesPixelsOnceCompletionReachesTheirValue)
{
    imageLayer(ramp(), "g");
    // Column 5 holds 125 / 255 = 0.490.
    const struct {
        double completion;
        // The last column expected to be removed. Completion 0.48 lies between column 4 (0.392)
        // and column 5 (0.490), so it gives 4; 0.99 is past column 10 (0.980), so nothing remains.
        int lastGone;
    } cases[] = {{0.48, 4}, {0.485, 4}, {0.495, 5}, {0.5, 5}, {0.01, 0}, {0.99, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.completion);
        auto effect = wipe(c.completion);
        const Picture out = drawEffect(effect.get(), input);
        ASSERT_EQ(out.width, width);
        for (int x = 0; x < width; ++x) {
            const int want = x <= c.lastGone ? 0 : 255;
            // Alpha and red are expected to drop to 0 together, as in premultiplied output.
            EXPECT_EQ(out.at(x, 1)[3], want) << "column " << x;
            EXPECT_EQ(out.at(x, 1)[0], want) << "column " << x;
        }
    }
}

TEST_F(ImageWipeGLTest, SoftnessFadesAroundEachValueClampedAtOne)
{
    imageLayer(ramp(), "g");
    for (double completion : {0.3, 0.45, 0.5, 0.55, 0.7, 0.95}) {
        SCOPED_TRACE(completion);
        auto effect = wipe(completion, 0.2);
        const Picture out = drawEffect(effect.get(), input);
        ASSERT_EQ(out.width, width);
        for (int x = 0; x < width; ++x) {
            const float v = 25.0f * x / 255.0f;
            // The fade spans half the softness on either side of v, with its upper end held at 1
            // so that column 10 (v = 0.980) is finished at completion 1. Column 5 at completion
            // 0.5 has t = 0.549 and keeps 0.427, an alpha of about 109.
            const float keep
                = 1.0f - smoothstep(v - 0.1f, std::min(v + 0.1f, 1.0f), static_cast<float>(completion));
            EXPECT_NEAR(out.at(x, 1)[3], 255.0f * keep, 1.5f) << "column " << x;
        }
    }
}

TEST_F(ImageWipeGLTest, EachChannelOfTheGradientCanDriveTheWipe)
{
    Picture colour(11, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 11; ++x)
            colour.set(x, y, 200, 100, 50, 255);
    imageLayer(colour, "g");
    const float r = 200 / 255.0f, g = 100 / 255.0f, b = 50 / 255.0f;
    // In menu order from 1: red, green, blue, alpha, weighted brightness, mean, hue in turns, and
    // largest minus smallest channel. The hue formula holds because red is the largest channel
    // here and blue the smallest; it gives 50 / 150 / 6 = 0.056.
    const float values[8] = {r, g, b, 1.0f, 0.30386f * r + 0.52994f * g + 0.16621f * b, (r + g + b) / 3.0f,
                             (g - b) / (r - b) / 6.0f, r - b};
    for (int channel = 0; channel < 8; ++channel) {
        SCOPED_TRACE(channel);
        // Just below the value the pixel must stay, just above it must go. The offset is about 2.5
        // byte levels, enough to absorb 8-bit rounding.
        for (float offset : {-0.01f, 0.01f}) {
            auto effect = wipe(values[channel] + offset);
            effecttest::setNumberStream(*effect, kProperty, channel + 1);
            const Picture out = drawEffect(effect.get(), input);
            ASSERT_EQ(out.width, width);
            EXPECT_EQ(out.at(3, 1)[3], offset < 0 ? 255 : 0) << offset;
        }
    }
}

TEST_F(ImageWipeGLTest, WithoutAGradientLayerEveryPixelGoesAtOnceOrLastWhenInverted)
{
    auto effect = wipe(0.01);
    // No layer is registered under this id. The gradient then acts as 0 everywhere, so a
    // completion of 0.01 already clears the picture.
    effect->rootStream()->getKeyframeStreamByMatchName(kLayer)->setDefaultValue(PropertyValue(std::string("none")));
    const Picture gone = drawEffect(effect.get(), input);
    ASSERT_EQ(gone.width, width);
    EXPECT_EQ(gone.at(5, 0)[3], 0);

    effecttest::setNumberStream(*effect, kInverse, 1);
    // Inverted, the missing gradient acts as 1: the pixel is still whole at 0.99 and goes at 1.
    effecttest::setNumberStream(*effect, kCompletion, 0.99);
    EXPECT_EQ(drawEffect(effect.get(), input).at(5, 0)[3], 255);
    effecttest::setNumberStream(*effect, kCompletion, 1.0);
    EXPECT_EQ(drawEffect(effect.get(), input).at(5, 0)[3], 0);
}

TEST_F(ImageWipeGLTest, BlurScaleFollowsTheBlurParameter)
{
    imageLayer(ramp(), "g");
    auto effect = wipe(0.5);
    effecttest::setNumberStream(*effect, kBlur, 10);
    ASSERT_EQ(drawEffect(effect.get(), input).width, width);
    ASSERT_TRUE(effect->gradientBlur());
    // The scale is half the parameter, 10 to 5 and later 40 to 20. The blur is looked up after a
    // draw, and the second draw on the same effect shows that the scale is updated.
    EXPECT_FLOAT_EQ(effect->gradientBlur()->blurScale(), 5.0f);
    effecttest::setNumberStream(*effect, kBlur, 40);
    ASSERT_EQ(drawEffect(effect.get(), input).width, width);
    EXPECT_FLOAT_EQ(effect->gradientBlur()->blurScale(), 20.0f) << "a changed blur changes the blur scale";
}

} // namespace
