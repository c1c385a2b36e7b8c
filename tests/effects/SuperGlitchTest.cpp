/*
 * Draws an opaque ramp through the glitch effect and compares the pictures that come back. Effects
 * come from the factory with their type and speed streams set, so a test varies just those two
 * numbers and the draw time. Draws that reach the same shader time must agree byte for byte, and a
 * type the effect does not know must give a picture of width 0. The time formula is also checked
 * alone, without drawing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "EffectTestFixture.h"
#include "effects/stylize/SuperGlitch.h"
#include "tree/RenderEffectManager.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;

namespace {

constexpr int kW = 48;
constexpr int kH = 32;

// Opaque and different in every pixel.
Picture ramp()
{
    Picture p(kW, kH);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            // The largest values are 20 + 47 * 4 = 208 and 30 + 31 * 6 = 216, so no channel leaves
            // the byte range.
            p.set(x, y, 20 + x * 4, 30 + y * 6, 200 - x * 2, 255);
        }
    }
    return p;
}

class SuperGlitchTest : public EffectGLTest {
protected:
    void SetUp() override
    {
        width = kW;
        height = kH;
        EffectGLTest::SetUp();
        picture = ramp();
        input = upload(picture);
    }
    std::unique_ptr<RenderEffect> glitch(double type, double speed)
    {
        std::unique_ptr<RenderEffect> effect(RenderEffectManager::createEffect(SuperGlitch::kMatchName, layer));
        EXPECT_NE(dynamic_cast<SuperGlitch*>(effect.get()), nullptr);
        setNumberStream(*effect, "JX_Super_Glitch-0001", type);
        setNumberStream(*effect, "JX_Super_Glitch-0002", speed);
        return effect;
    }
    Picture picture;
    Texture input;
};

TEST_F(SuperGlitchTest, AFixedTimeIsDeterministicAndSpeedScalesTime)
{
    for (double type : {1.0, 2.0}) {
        SCOPED_TRACE(type);
        auto once = glitch(type, 1);
        const Picture at2 = drawEffect(once.get(), input, 2.0);
        ASSERT_EQ(at2.width, kW);
        EXPECT_NE(at2.bytes, picture.bytes) << "the glitch shows";
        EXPECT_EQ(drawEffect(once.get(), input, 2.0).bytes, at2.bytes);
        std::unique_ptr<RenderEffect> clone(RenderEffectManager::cloneEffect(once.get(), layer));
        ASSERT_TRUE(clone);
        EXPECT_EQ(drawEffect(clone.get(), input, 2.0).bytes, at2.bytes);
        auto twice = glitch(type, 2);
        // Speed 2 at 1 s and speed 1 at 2 s both give a shader time of 2, so the bytes must be
        // equal.
        EXPECT_EQ(drawEffect(twice.get(), input, 1.0).bytes, at2.bytes);
    }
}

TEST_F(SuperGlitchTest, WaveAtSpeedZeroSquaresEveryChannelTimesOneAndAHalf)
{
    auto effect = glitch(2, 0);
    const Picture out = drawEffect(effect.get(), input, 3.0);
    ASSERT_EQ(out.width, kW);
    const Expected squared = [this](int x, int y, float o[4]) {
        for (int c = 0; c < 3; ++c) {
            const float v = picture.channel(x, y, c);
            // Green goes up to 216 / 255, where 1.5 * v * v is about 1.08, so the limit of 1 is
            // really reached.
            o[c] = std::min(1.5f * v * v, 1.0f);
        }
        o[3] = 1;
    };
    EXPECT_TRUE(matches(out, squared, 2));
}

TEST_F(SuperGlitchTest, SwitchingTheTypeBetweenFramesDrawsTheOtherGlitch)
{
    auto effect = glitch(1, 1);
    const Picture slices = drawEffect(effect.get(), input, 0.5);
    ASSERT_EQ(slices.width, kW);
    setNumberStream(*effect, "JX_Super_Glitch-0001", 2);
    const Picture wave = drawEffect(effect.get(), input, 0.5);
    // A new effect of type 2 is the reference: equality shows that nothing of type 1 stays behind
    // after the switch.
    EXPECT_EQ(wave.bytes, drawEffect(glitch(2, 1).get(), input, 0.5).bytes);
    EXPECT_NE(wave.bytes, slices.bytes);
}

TEST_F(SuperGlitchTest, UnknownTypesKeepTheInput)
{
    for (double type : {0.0, 3.0, -1.0, 70.0}) {
        auto effect = glitch(type, 1);
        EXPECT_EQ(drawEffect(effect.get(), input, 1.0).width, 0) << type;
    }
}

TEST(SuperGlitchTime, SecondsTimesSpeed)
{
    EXPECT_FLOAT_EQ(SuperGlitch::shaderTime(2.0, 1.0f), SuperGlitch::shaderTime(1.0, 2.0f));
    EXPECT_FLOAT_EQ(SuperGlitch::shaderTime(5.0, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(SuperGlitch::shaderTime(1.5, -2.0f), -3.0f);
}

} // namespace
