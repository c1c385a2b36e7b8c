/*
 * Draws a white disc through BevelEffect on GL and checks the resulting pixels. A test builds an
 * effect on the fixture's layer, writes its numbered streams through setNumber and setColor, then
 * calls drawEffect, which returns the output as a Picture. The streams have to be set before that
 * draw. After it, two tests also look at what the effect keeps: its sorted start and end, and its
 * height field.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "EffectTestFixture.h"
#include "FloatReadback.h"
#include "effects/blur/BevelEffect.h"
#include "effects/blur/DistanceField.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "tree/RenderEffectManager.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;

namespace {

constexpr int kSide = 64;

std::string id(int number)
{
    return numberedStreamName("JX_3D_Bevel", number);
}

std::shared_ptr<KeyframeStream> streamOf(RenderEffect& effect, int number)
{
    return effect.rootStream()->getKeyframeStreamByMatchName(id(number));
}

void setNumber(RenderEffect& effect, int number, double value)
{
    setNumberStream(effect, id(number), value);
}

void setColor(RenderEffect& effect, int number, float r, float g, float b)
{
    streamOf(effect, number)->setDefaultValue(PropertyValue(ColorT<float>(r, g, b, 1)));
}

// The input: an opaque white disc of radius 24 in the middle.
class Bevel : public WhiteDiscGLTest {
protected:
    // With the centre near 32, the disc covers about 8 to 56 on the middle row, so pixel (2, 2),
    // about 42 pixels from the centre, lies well outside.
    Bevel()
        : WhiteDiscGLTest(kSide, 24.0f)
    {
    }
    // Full-resolution field, a bevel 6 pixels wide.
    void basic(BevelEffect& effect)
    {
        setNumber(effect, 24, 1);
        setNumber(effect, 3, 6);
    }
};

TEST_F(Bevel, SolidWhiteWithoutLightsIsTheAmbientGreyCutToTheShape)
{
    BevelEffect effect(layer);
    basic(effect);
    setColor(effect, 16, 1, 1, 1);
    setNumber(effect, 29, 0);
    setNumber(effect, 35, 0);
    const Picture out = drawEffect(&effect, input);
    ASSERT_EQ(out.width, kSide);
    // These three lie at least 12 pixels inside the rim, beyond the 6 pixel bevel, so the surface
    // is flat and one grey fits them: 0.55 * 255 = 140.25, so 139 to 141 pass.
    for (int x : {20, 32, 40}) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(out.at(x, 32)[c], 0.55 * 255, 1.5) << x;
        }
        EXPECT_EQ(out.at(x, 32)[3], 255) << x;
    }
    EXPECT_EQ(out.at(2, 2)[3], 0) << "transparent outside the shape";
    EXPECT_EQ(out.at(2, 2)[0], 0);
}

TEST_F(Bevel, DirectionalLightsLightFlatPixelsAlikeAndPointLightsDoNot)
{
    struct Case {
        int type;
        bool alike;
    };
    for (const Case& c : {Case{2, true}, Case{1, false}}) {
        BevelEffect effect(layer);
        basic(effect);
        setColor(effect, 16, 1, 1, 1);
        setNumber(effect, 38, c.type);
        setColor(effect, 28, 1, 1, 1);
        setNumber(effect, 35, 0);
        setNumber(effect, 20, 0);
        setNumber(effect, 22, 0);
        const Picture out = drawEffect(&effect, input);
        ASSERT_EQ(out.width, kSide);
        // Both pixels lie more than 6 pixels inside: the surface is flat there.
        const int a = out.at(24, 32)[0];
        const int b = out.at(40, 32)[0];
        if (c.alike) {
            EXPECT_NEAR(a, b, 1) << "type " << c.type;
        } else {
            EXPECT_GT(std::abs(a - b), 2) << "type " << c.type;
        }
    }
}

TEST_F(Bevel, EveryMapTypeRendersItsAlbedo)
{
    // Six entries let the map type serve as the index; entry 0 stays unused.
    Picture results[6];
    for (int type = 1; type <= 5; ++type) {
        BevelEffect effect(layer);
        basic(effect);
        setNumber(effect, 15, type);
        results[type] = drawEffect(&effect, input);
        ASSERT_EQ(results[type].width, kSide) << type;
        EXPECT_EQ(results[type].at(32, 32)[3], 255) << type;
    }
    // Map type 2 without a map layer has a transparent, black albedo: only the lights' specular part remains.
    EXPECT_NE(results[2].bytes, results[1].bytes);
    EXPECT_NE(results[3].bytes, results[4].bytes);
    EXPECT_NE(results[4].bytes, results[5].bytes);
    BevelEffect sized(layer);
    basic(sized);
    setNumber(sized, 15, 5);
    setNumber(sized, 18, 100);
    EXPECT_NE(drawEffect(&sized, input).bytes, results[5].bytes) << "map size changes the pattern";
}

TEST_F(Bevel, MapTypesOutsideOneToFiveKeepTheInput)
{
    // An effect that declines to draw yields a Picture without bytes, which is why several tests
    // assert out.width before they read pixels.
    for (double type : {0.0, 6.0, -2.0}) {
        BevelEffect effect(layer);
        basic(effect);
        setNumber(effect, 15, type);
        EXPECT_TRUE(drawEffect(&effect, input).bytes.empty()) << type;
    }
}

TEST_F(Bevel, DefaultQualityZeroComputesAWholeFieldAndStartAndEndAreSorted)
{
    BevelEffect effect(layer);
    // Start and end go in reversed, 30 in stream 2 and 10 in stream 3, and must come back as 10
    // and 30.
    setNumber(effect, 2, 30);
    setNumber(effect, 3, 10);
    const Picture out = drawEffect(&effect, input);
    ASSERT_EQ(out.width, kSide);
    EXPECT_FLOAT_EQ(effect.bevelStart(), 10);
    EXPECT_FLOAT_EQ(effect.bevelEnd(), 30);
    ASSERT_TRUE(effect.heightField());
    EXPECT_EQ(effect.heightField()->mapSize().x, kSide);
    EXPECT_FALSE(effect.drawSelf(nullptr, time));
}

TEST_F(Bevel, CloneDrawsTheSameBevel)
{
    BevelEffect source(layer);
    basic(source);
    const Picture first = drawEffect(&source, input);
    std::unique_ptr<RenderEffect> clone(RenderEffectManager::cloneEffect(&source, layer));
    ASSERT_TRUE(dynamic_cast<BevelEffect*>(clone.get()));
    EXPECT_EQ(drawEffect(clone.get(), input).bytes, first.bytes);
}

TEST_F(Bevel, EndOfZeroOrLessGivesAFiniteFullHeightInside)
{
    for (double end : {0.0, -4.0}) {
        BevelEffect effect(layer);
        setNumber(effect, 24, 1);
        // Equal start and end leave a bevel of no width, where a division by that width would give
        // infinity or NaN.
        setNumber(effect, 2, end);
        setNumber(effect, 3, end);
        const Picture out = drawEffect(&effect, input);
        ASSERT_EQ(out.width, kSide) << end;
        ASSERT_TRUE(effect.heightField()) << end;
        const std::vector<float> field = readFloats(*effect.heightField()->readTexture());
        int nonFinite = 0;
        for (float v : field) {
            nonFinite += std::isfinite(v) ? 0 : 1;
        }
        EXPECT_EQ(nonFinite, 0) << end;
        // Four floats make a texel and the first is the height: the centre is at (32 * 64 + 32) *
        // 4 = 8320, the outside pixel at (2 * 64 + 2) * 4 = 520.
        EXPECT_FLOAT_EQ(field[(32 * kSide + 32) * 4], 1.0f) << end;
        EXPECT_FLOAT_EQ(field[(2 * kSide + 2) * 4], 0.0f) << end;
    }
}

} // namespace
