/*
 * Checks a fill effect at two levels. The first tests call the static functions of JXFill
 * directly, to see how stops, focal point and program source follow from plain values. The fixture
 * tests then draw over a half grey, half transparent picture and read pixels back, setting
 * parameters through numbered streams. Stream menus count from 1, whereas JXFillValues and
 * fragmentSource() count from 0, so the same type or mode has two numbers here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "EffectTestFixture.h"
#include "effects/stylize/JXFill.h"
#include "tree/RenderEffectManager.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;

namespace {

// Stops at rising positions 0.08 apart, with red growing by 0.05 per stop so that neighbours
// differ.
JXFillValues gradient(float amount)
{
    JXFillValues v;
    v.fillType = 1;
    v.stopAmount = amount;
    for (size_t k = 0; k < v.stops.size(); ++k) {
        v.stops[k].color = ColorT<float>(0.05f * static_cast<float>(k), 0, 1, 1);
        v.stops[k].position = 0.08f * static_cast<float>(k);
    }
    return v;
}

TEST(JXFillStops, StopCountFollowsTheAmountUpToElevenStops)
{
    struct Case {
        float amount;
        size_t stops;
    };
    // The count is the amount rounded up plus one, held to 0..11: 2.5 gives 4 stops, -1 gives
    // none, and 500 still gives 11.
    const Case cases[] = {{-1, 0}, {-3, 0}, {0, 1}, {2, 3}, {2.5f, 4}, {10, 11}, {11, 11}, {500, 11}};
    for (const Case& c : cases) {
        const JXFill::Fill fill = JXFill::fillFor(gradient(c.amount));
        EXPECT_EQ(fill.colors.size(), c.stops) << c.amount;
        EXPECT_EQ(fill.positions.size(), c.stops) << c.amount;
    }
}

TEST(JXFillStops, EqualPositionsKeepTheLaterColourAndOpacityPremultiplies)
{
    // An amount of 2 yields three stops. Sorted by position, stop 1 comes first, and stops 0 and 2
    // meet at 0.5, where the later one wins and leaves two entries.
    JXFillValues v = gradient(2);
    v.stops[0].position = 0.5f;
    v.stops[1].position = 0.2f;
    v.stops[2].position = 0.5f;
    v.stops[2].color = ColorT<float>(1, 0, 0, 1);
    v.stops[2].opacity = 0.5f;
    const JXFill::Fill fill = JXFill::fillFor(v);
    ASSERT_EQ(fill.colors.size(), 2u);
    EXPECT_FLOAT_EQ(fill.positions[0], 0.2f);
    EXPECT_FLOAT_EQ(fill.positions[1], 0.5f);
    // Opaque red at opacity 0.5 is stored as (0.5, 0, 0, 0.5).
    EXPECT_FLOAT_EQ(fill.colors[1].r, 0.5f);
    EXPECT_FLOAT_EQ(fill.colors[1].g, 0);
    EXPECT_FLOAT_EQ(fill.colors[1].b, 0);
    EXPECT_FLOAT_EQ(fill.colors[1].a, 0.5f);
}

TEST(JXFillGeometry, FocalPointOfTheRadialFill)
{
    // The distance is a fraction of the radius: 0.5 moves the point 10 of 20 px. At 1 it stops 1
    // px short, at 69 instead of 70, so the focal point stays inside the circle.
    struct Case {
        float distance;
        float angle;
        float x;
        float y;
    };
    // Centre (50, 40), radius 20; y grows downward, so 90 degrees is straight above.
    const Case cases[] = {
        {0, 0, 50, 40},
        {0.5f, 0, 60, 40},
        {1, 0, 69, 40},
        {1, 90, 50, 21},
        {0.5f, 180, 40, 40},
    };
    for (const Case& c : cases) {
        JXFillValues v;
        v.fillType = 2;
        v.radialCenter = Vec2T<float>(50, 40);
        v.radialRadius = 20;
        v.focalDistance = c.distance;
        v.focalAngle = c.angle;
        const JXFill::Fill fill = JXFill::fillFor(v);
        // For a radial fill, extent carries the focal point and complexPoint the centre.
        EXPECT_NEAR(fill.extent.x, c.x, 1e-4f) << c.distance << " at " << c.angle;
        EXPECT_NEAR(fill.extent.y, c.y, 1e-4f) << c.distance << " at " << c.angle;
        EXPECT_FLOAT_EQ(fill.complexPoint.x, 50);
        EXPECT_FLOAT_EQ(fill.radius, 20);
    }
}

TEST(JXFillProgram, TypesAndModesOutsideTheMenusHaveNoProgram)
{
    // Valid types are 0..3 and modes 0..5. The four empty results probe just outside those bounds,
    // and the last line takes the highest valid pair.
    EXPECT_TRUE(JXFill::fragmentSource(-1, 0).empty());
    EXPECT_TRUE(JXFill::fragmentSource(4, 0).empty());
    EXPECT_TRUE(JXFill::fragmentSource(0, 6).empty());
    EXPECT_TRUE(JXFill::fragmentSource(0, -1).empty());
    EXPECT_FALSE(JXFill::fragmentSource(3, 5).empty());
}

// index is the number within the stream's name. If the stream is missing, the ASSERT ends this
// helper but not the test that called it.
void setColour(RenderEffect& effect, int index, float r, float g, float b)
{
    std::shared_ptr<KeyframeStream> stream
        = effect.rootStream()->getKeyframeStreamByMatchName(numberedStreamName("JX_Fill", index));
    ASSERT_TRUE(stream) << index;
    stream->setDefaultValue(PropertyValue(ColorT<float>(r, g, b, 1)));
}

void setPoint(RenderEffect& effect, int index, float x, float y)
{
    std::shared_ptr<KeyframeStream> stream
        = effect.rootStream()->getKeyframeStreamByMatchName(numberedStreamName("JX_Fill", index));
    ASSERT_TRUE(stream) << index;
    stream->setDefaultValue(PropertyValue(Vec2T<float>(x, y), true));
}

class JXFillTest : public EffectGLTest {
protected:
    void SetUp() override
    {
        width = 32;
        height = 32;
        EffectGLTest::SetUp();
        // Opaque grey in the left half, transparent on the right.
        Picture p(width, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width / 2; ++x) {
                p.set(x, y, 100, 100, 100, 255);
            }
        }
        input = upload(p);
    }
    std::unique_ptr<RenderEffect> fill()
    {
        std::unique_ptr<RenderEffect> effect(RenderEffectManager::createEffect(JXFill::kMatchName, layer));
        // Later static_casts to JXFill depend on this check of the created type.
        EXPECT_NE(dynamic_cast<JXFill*>(effect.get()), nullptr);
        return effect;
    }
    Texture input;
};

TEST_F(JXFillTest, DefaultsFillInsideAlphaAndKeepTransparentAreas)
{
    auto effect = fill();
    setColour(*effect, 2, 0.2f, 0.6f, 1);
    const Picture out = drawEffect(effect.get(), input);
    ASSERT_EQ(out.width, width);
    // Stream 2 holds the colour of the default fill. It should replace the grey at full strength,
    // and the input's alpha should still mask it.
    const Expected want = [this](int x, int, float o[4]) {
        const bool inside = x < width / 2;
        o[0] = inside ? 0.2f : 0;
        o[1] = inside ? 0.6f : 0;
        o[2] = inside ? 1 : 0;
        o[3] = inside ? 1 : 0;
    };
    EXPECT_TRUE(matches(out, want, 1));
}

TEST_F(JXFillTest, SweepStartsRightOfTheCentreAndGrowsClockwise)
{
    auto effect = fill();
    // Menu value 4 is the sweep, and mode 6 lets the fill replace the grey, so the probes read the
    // gradient alone. The centre (8, 16) is in the middle of the opaque half, which keeps the four
    // probes on visible pixels.
    setNumberStream(*effect, "JX_Fill-0001", 4);
    setNumberStream(*effect, "JX_Fill-0010", 6);
    setNumberStream(*effect, "JX_Fill-0011", 1);
    setPoint(*effect, 9, 8, 16);
    setColour(*effect, 13, 0, 0, 0);
    setColour(*effect, 18, 1, 1, 1);
    setNumberStream(*effect, "JX_Fill-0020", 100);
    const Picture out = drawEffect(effect.get(), input);
    ASSERT_EQ(out.width, width);
    // Pixel (x, y) counted from the top has its centre at (x + 0.5, y + 0.5) in the fill's y-down pixels.
    struct Probe {
        int x;
        int screenY;
        // Roughly the turns clockwise from the right: right, below, left, above.
        float about;
    };
    const Probe probes[] = {{12, 16, 0.02f}, {8, 20, 0.23f}, {4, 16, 0.48f}, {8, 12, 0.77f}};
    for (const Probe& p : probes) {
        // With y pointing down, atan2 grows clockwise. Adding back the floor moves the upper half
        // from negative angles into 0..1: the probe above has -0.227, which becomes 0.773.
        float turns = std::atan2(p.screenY + 0.5f - 16, p.x + 0.5f - 8) / 6.2831853f;
        turns -= std::floor(turns);
        // Guards the probe table itself, before the drawn pixel is compared.
        ASSERT_NEAR(turns, p.about, 0.02f);
        // Black to white is eased with a smoothstep curve rather than linearly; 0.773 turns gives
        // a level of about 221.
        const float level = 255.0f * turns * turns * (3 - 2 * turns);
        // Picture rows count from the bottom, so the row is flipped: screen row 12 is read at 19.
        const uint8_t* px = out.at(p.x, height - 1 - p.screenY);
        EXPECT_NEAR(px[0], level, 2) << p.x << ", " << p.screenY;
        EXPECT_EQ(px[3], 255);
    }
}

TEST_F(JXFillTest, BlendModeSixReplacesTheColoursAndOnlyAModeChangeRebuildsTheProgram)
{
    auto effect = fill();
    auto* typed = static_cast<JXFill*>(effect.get());
    setColour(*effect, 2, 1, 0, 0);
    const Picture normal = drawEffect(effect.get(), input);
    ASSERT_EQ(normal.width, width);
    ASSERT_NE(typed->shader(), nullptr);
    EXPECT_EQ(typed->programBuilds(), 1);
    // A new colour must reach the output without another program build.
    setColour(*effect, 2, 0, 1, 0);
    const Picture green = drawEffect(effect.get(), input);
    EXPECT_EQ(typed->programBuilds(), 1);
    EXPECT_EQ(green.at(3, 3)[1], 255);

    // Unlike the colour, the mode is part of the program, so this draw needs a second build.
    setNumberStream(*effect, "JX_Fill-0010", 2);
    const Picture multiplied = drawEffect(effect.get(), input);
    EXPECT_EQ(typed->programBuilds(), 2);
    // Multiply: grey 100 times green.
    EXPECT_NEAR(multiplied.at(3, 3)[0], 0, 1);
    // 100 * 255 / 255 leaves the grey level in green, while red is multiplied by 0.
    EXPECT_NEAR(multiplied.at(3, 3)[1], 100, 1);

    setNumberStream(*effect, "JX_Fill-0010", 6);
    const Picture replaced = drawEffect(effect.get(), input);
    EXPECT_NEAR(replaced.at(3, 3)[0], 0, 1);
    EXPECT_NEAR(replaced.at(3, 3)[1], 255, 1);
    // Column 20 is in the transparent half: even the replacing mode must not paint there.
    EXPECT_EQ(replaced.at(20, 3)[3], 0);
}

TEST_F(JXFillTest, TypeOutsideTheMenuDrawsNothing)
{
    auto effect = fill();
    setNumberStream(*effect, "JX_Fill-0001", 9);
    // An unknown type is expected to yield the empty picture, not a fallback fill.
    EXPECT_EQ(drawEffect(effect.get(), input).width, 0);
}

} // namespace
