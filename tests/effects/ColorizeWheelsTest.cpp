/*
 * Checks the hue and saturation stage and the colour wheel stage against formulas computed on the
 * CPU, and checks the small static functions and the wheel picture that belong to them. For a
 * stage, a parameter record is given to setParam, the effect draws an uploaded picture, and the
 * result is compared with the grading formula applied to each input pixel, within a margin of 2.
 * units converts the degrees and percentages of the record into the fractions the hue formula
 * takes. Tests of wrongly typed streams first load good values and then show that these stay in
 * force.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "EffectTestFixture.h"
#include "GradingReference.h"
#include "effects/color/ColorWheelEffect.h"
#include "effects/color/ColorWheelImage.h"
#include "effects/color/ColorizeEffect.h"
#include "properties/ColorWheelProperty.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "tree/RenderEffectManager.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;
using grading::RGB;

namespace {

// Shared by the hue tests and the wheel tests that draw. It starts with a 32 by 4 palette picture;
// tests with another picture size call resize before they draw.
class HueStages : public EffectGLTest {
protected:
    void SetUp() override
    {
        width = 32;
        height = 4;
        EffectGLTest::SetUp();
        input = grading::palette(width, height);
        texture = upload(input);
    }
    Picture input;
    Texture texture;
};

// Base record that the cases alter. Entry 0 is the master, and 1 to 6 are reds, yellows, greens,
// cyans, blues and magentas. The range table is left as Param constructs it, and the colorize
// saturation of 25 matters only once colorize is switched on.
ColorizeEffect::Param neutral()
{
    ColorizeEffect::Param p;
    for (int i = 0; i < ColorizeEffect::kEntries; ++i) {
        p.hue[i] = p.saturation[i] = p.lightness[i] = 0;
    }
    p.colorize = false;
    p.colorizeHue = 0;
    p.colorizeSaturation = 25;
    p.colorizeLightness = 0;
    return p;
}

// The reference in shader units.
grading::HueSaturation units(const ColorizeEffect::Param& p)
{
    grading::HueSaturation r;
    for (int i = 0; i < ColorizeEffect::kEntries; ++i) {
        // Degrees become signed turns, folded by the effect's own function, which the
        // normalisation table tests separately: 190 gives -0.47222.
        r.hue[i] = ColorizeEffect::NormalizeHue(p.hue[i] / 360);
        r.saturation[i] = p.saturation[i] / 100;
        r.lightness[i] = p.lightness[i] / 100;
    }
    // The range table has no row for the master, so row k belongs to entry k + 1: row 0 is the
    // reds, row 3 the cyans.
    for (int k = 0; k < 6; ++k) {
        const ChannelRangeProperty::ChannelRangeData& range = p.ranges.ranges[k];
        r.ranges[k][0] = range.start;
        r.ranges[k][1] = range.in;
        r.ranges[k][2] = range.out;
        r.ranges[k][3] = range.end;
    }
    r.colorize = p.colorize;
    // Unlike the hues above, the colorize hue is folded into 0 to 1: 400 degrees is 1.1111 turns
    // and becomes 0.1111.
    const float turns = p.colorizeHue / 360;
    r.colorizeHue = turns - std::floor(turns);
    r.colorizeSaturation = p.colorizeSaturation / 100;
    r.colorizeLightness = p.colorizeLightness / 100;
    return r;
}

// Opaque pixels at chosen hue positions (sixths, full saturation and value) and a few greys.
Picture hues(const std::vector<float>& positions)
{
    // One row, with the pixel at x made from positions[x], so tests can address a hue by its
    // index.
    Picture p(static_cast<int>(positions.size()), 1);
    for (size_t i = 0; i < positions.size(); ++i) {
        float h = positions[i] / 6;
        // Brings negative positions into 0 to 1: -2.9 / 6 is -0.4833, and subtracting its floor of
        // -1 gives 0.5167, the same hue as position 3.1.
        h -= std::floor(h);
        const RGB c = grading::fromHsv(h, 1, 1);
        p.set(static_cast<int>(i), 0, int(std::lround(c.r * 255)), int(std::lround(c.g * 255)),
            int(std::lround(c.b * 255)), 255);
    }
    return p;
}

} // namespace

TEST(ColorizeHue, NormalisationTable)
{
    struct Case {
        float degrees;
        float turns;
    };
    // The result lies above -0.5 and at most at 0.5. Half a turn is positive from either side:
    // 180, 540 and -180 all give 0.5, while 190 passes it and becomes 0.52778 - 1 = -0.47222.
    const Case cases[] = {{0, 0}, {180, 0.5f}, {190, -0.47222f}, {-90, -0.25f}, {450, 0.25f}, {360, 0}, {270, -0.25f},
        {540, 0.5f}, {-180, 0.5f}, {-190, 0.47222f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        EXPECT_NEAR(ColorizeEffect::NormalizeHue(c.degrees / 360), c.turns, 1e-5);
    }
    // Compared exactly, because a tiny error at this boundary could flip the sign of the hue.
    EXPECT_EQ(ColorizeEffect::NormalizeHue(0.5f), 0.5f) << "0.5 stays 0.5";
}

// Uses an effect fresh from the manager with no setParam, so the stream defaults themselves must
// be neutral.
TEST_F(HueStages, DefaultsLeaveThePictureUnchanged)
{
    std::unique_ptr<RenderEffect> effect(RenderEffectManager::createEffect("JX_Hue_Saturation_New", layer));
    ASSERT_TRUE(dynamic_cast<ColorizeEffect*>(effect.get()));
    const Picture got = drawEffect(effect.get(), texture);
    ASSERT_EQ(got.width, width);
    EXPECT_TRUE(matches(got, grading::straight(input, [](RGB c) { return c; }), 2));
}

TEST_F(HueStages, MasterAndRangeSettingsMatchTheirFormula)
{
    struct Case {
        const char* name;
        // Changes a neutral record; what a case does not mention stays neutral.
        std::function<void(ColorizeEffect::Param&)> set;
    };
    const std::vector<Case> cases = {
        {"master hue 190", [](ColorizeEffect::Param& p) { p.hue[0] = 190; }},
        {"master hue -90", [](ColorizeEffect::Param& p) { p.hue[0] = -90; }},
        {"master saturation -100 is grey", [](ColorizeEffect::Param& p) { p.saturation[0] = -100; }},
        {"master saturation 60", [](ColorizeEffect::Param& p) { p.saturation[0] = 60; }},
        {"master lightness -100 is black", [](ColorizeEffect::Param& p) { p.lightness[0] = -100; }},
        {"master lightness 100 is white", [](ColorizeEffect::Param& p) { p.lightness[0] = 100; }},
        {"master lightness -40, saturation -30",
            [](ColorizeEffect::Param& p) {
                p.lightness[0] = -40;
                p.saturation[0] = -30;
            }},
        {"reds saturation -100", [](ColorizeEffect::Param& p) { p.saturation[1] = -100; }},
        {"yellows saturation +50", [](ColorizeEffect::Param& p) { p.saturation[2] = 50; }},
        {"greens hue 40, cyans lightness -50",
            [](ColorizeEffect::Param& p) {
                p.hue[3] = 40;
                p.lightness[4] = -50;
            }},
        {"blues lightness 60, magentas saturation -70",
            [](ColorizeEffect::Param& p) {
                p.lightness[5] = 60;
                p.saturation[6] = -70;
            }},
        {"master and every range",
            [](ColorizeEffect::Param& p) {
                p.hue[0] = 20;
                p.saturation[0] = 10;
                p.lightness[0] = -10;
                // Mixes signs, since positive and negative amounts are weighted differently on the
                // range edges. Saturations are -20, 15, -60, 15, -100, 15 and lightnesses -8, -16,
                // 12, -32, -40, 12 for entries 1 to 6.
                for (int i = 1; i < 7; ++i) {
                    p.hue[i] = 10.0f * i;
                    p.saturation[i] = i % 2 ? -20.0f * i : 15.0f;
                    p.lightness[i] = i % 3 ? -8.0f * i : 12.0f;
                }
            }},
        {"a moved range table",
            [](ColorizeEffect::Param& p) {
                // Start, in, out and end of the reds, in sixths of a turn around red at 0.
                p.ranges.ranges[0] = {-1.5f, -0.5f, 0.5f, 1.5f};
                p.saturation[1] = -80;
                p.hue[1] = 30;
            }},
        {"colorize defaults", [](ColorizeEffect::Param& p) { p.colorize = true; }},
        {"colorize hue 400, saturation 80, lightness -30",
            [](ColorizeEffect::Param& p) {
                p.colorize = true;
                // More than a full turn, so the effect has to wrap it to 40 degrees as units does.
                p.colorizeHue = 400;
                p.colorizeSaturation = 80;
                p.colorizeLightness = -30;
                // Alone, this value turns the picture grey; here it checks against the reference
                // what becomes of it while colorize is on.
                p.saturation[0] = -100;
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Record and effect are new for each case, so no setting leaks into the next one.
        ColorizeEffect::Param p = neutral();
        c.set(p);
        ColorizeEffect effect(layer);
        effect.setParam(p);
        // Built from the same record the effect received, so a case needs no expected numbers of
        // its own.
        const grading::HueSaturation reference = units(p);
        const Picture got = drawEffect(&effect, texture);
        ASSERT_EQ(got.width, width);
        EXPECT_TRUE(
            matches(got, grading::straight(input, [&](RGB v) { return grading::hueSaturation(v, reference); }), 2));
    }
}

TEST_F(HueStages, RangeWeightsOnKnownHues)
{
    // Hue positions: pure red, 30 degrees (reds falling, yellows rising edge), cyan at 3 and -2.9, blue.
    const std::vector<float> positions = {0.0f, 0.5f, 3.0f, -2.9f, -2.0f};
    const Picture picture = hues(positions);
    // Makes the drawing size match the picture of five pixels in one row, so that x in the result
    // is the index into positions.
    resize(picture.width, 1);
    Texture small = upload(picture);
    // Uses a new effect for each call, so successive results depend on the record alone.
    const auto draw = [&](const ColorizeEffect::Param& p) {
        ColorizeEffect effect(layer);
        effect.setParam(p);
        return drawEffect(&effect, small);
    };
    // Allows a rounding step of 1 between neighbouring channels.
    const auto grey = [](const Picture& got, int x) {
        const uint8_t* c = got.at(x, 0);
        return std::abs(c[0] - c[1]) <= 1 && std::abs(c[1] - c[2]) <= 1;
    };

    ColorizeEffect::Param p = neutral();
    p.saturation[1] = -100;
    Picture got = draw(p);
    ASSERT_EQ(got.width, picture.width);
    EXPECT_TRUE(grey(got, 0)) << "pure red in the reds core becomes grey";
    // Removing the saturation keeps the lightness halfway between the largest and smallest
    // channel, (255 + 0) / 2 = 127.5, so both 127 and 128 pass.
    EXPECT_NEAR(got.at(0, 0)[0], 127.5, 1);
    EXPECT_FALSE(grey(got, 1)) << "half of a negative saturation on the edge";

    // Half of a negative reds and half of a negative yellows saturation add up to the full amount.
    p.saturation[2] = -100;
    got = draw(p);
    // Position 0.5 lies halfway down the reds and halfway up the yellows: -0.5 and -0.5 add up to
    // -1, which removes all colour.
    EXPECT_TRUE(grey(got, 1));

    // A positive saturation acts in full over the feathered range: check the sums directly.
    grading::HueSaturation weights = units(neutral());
    weights.saturation[1] = -1;
    float hv, sv, lv;
    grading::rangeSums(weights, 0.5f, hv, sv, lv);
    // A negative amount is scaled by the edge weight: -1 * 0.5 = -0.5.
    EXPECT_FLOAT_EQ(sv, -0.5f);
    weights.saturation[1] = 0.5f;
    weights.saturation[2] = 0.5f;
    grading::rangeSums(weights, 0.5f, hv, sv, lv);
    // Scaled by the edge weight, two amounts of 0.5 would give only 0.5; the sum of 1 shows that
    // positive ones count in full.
    EXPECT_FLOAT_EQ(sv, 1.0f);

    // Cyans wrap across 3 = -3: both cyan pixels lie in its core.
    p = neutral();
    // Pixels 2 and 3 sit at 3 and -2.9, on the two sides of the point where the hue circle closes.
    // A range test that ignored the wrap would miss one of them.
    p.saturation[4] = -100;
    got = draw(p);
    EXPECT_TRUE(grey(got, 2));
    EXPECT_TRUE(grey(got, 3));
    EXPECT_FALSE(grey(got, 4)) << "blue is outside the cyans";
    EXPECT_FALSE(grey(got, 0));

    // A range lightness of -100 on a fully covered pixel: V = V (1 - S), S = 0, so a pure hue turns black.
    p = neutral();
    // Entry 5 is the blues, and pixel 4 at position -2 is pure blue.
    p.lightness[5] = -100;
    got = draw(p);
    EXPECT_LE(got.at(4, 0)[0] + got.at(4, 0)[1] + got.at(4, 0)[2], 3);
    EXPECT_GT(got.at(0, 0)[0], 250) << "red is untouched";
}

TEST_F(HueStages, ColorizeKeepsLightnessAndAlpha)
{
    // Colorize with hue 0 and saturation 25 tints towards red: green and blue must stay equal, and
    // red may not fall below them by more than rounding. Greys at the ends of the scale may have
    // all three equal.
    ColorizeEffect::Param p = neutral();
    p.colorize = true;
    ColorizeEffect effect(layer);
    effect.setParam(p);
    const Picture got = drawEffect(&effect, texture);
    ASSERT_EQ(got.width, width);
    for (int x = 0; x < width; ++x) {
        // Samples row 1 only; alpha has to come through exactly, without a margin.
        const uint8_t* c = got.at(x, 1);
        EXPECT_EQ(c[3], input.at(x, 1)[3]);
        EXPECT_GE(c[0] + 1, c[1]) << "a red cast";
        EXPECT_NEAR(c[1], c[2], 1);
    }
}

TEST_F(HueStages, RangeTableOfAnotherKindKeepsTheLastOne)
{
    ColorizeEffect effect(layer);
    ColorizeEffect::Param p = neutral();
    // Moves the range of the cyans, and the saturation of entry 4 below makes that move visible.
    // If the effect went back to another table, the picture would no longer match the reference.
    p.ranges.ranges[3] = {1.0f, 2.0f, 2.5f, 2.9f};
    p.saturation[4] = -100;
    effect.setParam(p);
    // Loads the good table once, so there is a last one to keep when the stream later holds a
    // number.
    effect.prepareForFrame(time);
    std::shared_ptr<KeyframeStream> table
        = effect.rootStream()->getKeyframeStreamByMatchName("JX_Hue_Saturation_New-0002");
    ASSERT_TRUE(table);
    // A plain number where a range table is expected. The colorize switch is turned on as well, to
    // show that it is not taken over while the table has the wrong kind.
    table->setDefaultValue(PropertyValue(3.0));
    effect.rootStream()
        ->getKeyframeStreamByMatchName("JX_Hue_Saturation_New-0038")
        ->setDefaultValue(PropertyValue(true));
    const Picture got = drawEffect(&effect, texture);
    ASSERT_EQ(got.width, width);
    // Computed from the unchanged record, with the moved range and colorize off.
    const grading::HueSaturation reference = units(p);
    EXPECT_TRUE(matches(got, grading::straight(input, [&](RGB v) { return grading::hueSaturation(v, reference); }), 2))
        << "the ranges and the colorize switch stay as last loaded";
}

// Theta turns a wheel angle in radians into a hue in sixths, running backwards: 3 - 3 * angle /
// pi. Angle 0 gives 3, which is cyan, and both pi and -pi end on red, as 0 and 6.
TEST(ColorWheelMath, ThetaAndShaderVectors)
{
    const float pi = 3.1415927f;
    EXPECT_FLOAT_EQ(ColorWheelEffect::Theta(0), 3);
    EXPECT_FLOAT_EQ(ColorWheelEffect::Theta(pi / 2), 1.5f);
    EXPECT_FLOAT_EQ(ColorWheelEffect::Theta(-pi / 2), 4.5f);
    EXPECT_NEAR(ColorWheelEffect::Theta(pi), 0, 1e-6);
    EXPECT_NEAR(ColorWheelEffect::Theta(-pi), 6, 1e-6);

    ColorT<float> red(0, 0, 0, 1);
    ColorWheelImage::GetHueColor(ColorWheelEffect::Theta(pi), 1, red);
    EXPECT_EQ(red.r, 1);
    EXPECT_EQ(red.g, 0);
    ColorT<float> other(0, 0, 0, 1);
    ColorWheelImage::GetHueColor(ColorWheelEffect::Theta(-pi), 1, other);
    // Needs a margin because the angle is a rounded pi, so the hue need not land on 6 exactly.
    EXPECT_NEAR(other.r, 1, 1e-5) << "-pi is red as well";

    ColorT<float> cyan(0, 0, 0, 1);
    ColorWheelImage::GetHueColor(ColorWheelEffect::Theta(0), 1, cyan);
    EXPECT_EQ(cyan.r, 0);
    EXPECT_EQ(cyan.g, 1);
    EXPECT_EQ(cyan.b, 1);
    // The lift is the colour minus its luminance, plus the offset. Cyan has luminance 0.7152 +
    // 0.0722 = 0.7874, so red becomes 0 - 0.7874 and green and blue 1 - 0.7874 = 0.2126.
    const Vec3T<float> lift = ColorWheelEffect::ColorToLift(cyan, 0);
    EXPECT_NEAR(lift.x, -0.7874, 1e-6);
    EXPECT_NEAR(lift.y, 0.2126, 1e-6);
    EXPECT_NEAR(lift.z, 0.2126, 1e-6);

    const ColorT<float> white(1, 1, 1, 1);
    // White minus its luminance is 0, so no tint remains and the gain is 1 + 0 + 1 = 2.
    const Vec3T<float> gain = ColorWheelEffect::ColorToGain(white, 1);
    EXPECT_NEAR(gain.x, 2, 1e-6);
    EXPECT_NEAR(gain.z, 2, 1e-6);
    // Offset -1 would make the divisor 1 + 0 - 1 = 0; the lower limit of 0.001 turns that into
    // 1000 and prevents a division by zero.
    const Vec3T<float> inverse = ColorWheelEffect::ColorToInverseGamma(white, -1);
    EXPECT_NEAR(inverse.y, 1000, 1e-2) << "the divisor is kept at 0.001";
    ColorT<float> half(1, 1, 1, 1);
    ColorWheelImage::GetHueColor(2, 0.5f, half);
    EXPECT_FLOAT_EQ(half.r, 0.5f) << "halfway from white to green";
    EXPECT_FLOAT_EQ(half.g, 1);
    EXPECT_FLOAT_EQ(half.a, 1);
}

TEST(ColorWheelDisc, SquarePictureBytes)
{
    ColorWheelImage image(100, 100, 50);
    ASSERT_TRUE(image.pixels());
    const auto pixel = [&](int row, int column) {
        // Rows follow each other without padding, four bytes to a pixel. The first byte is alpha,
        // followed by red, green and blue.
        const uint8_t* p = image.pixels() + (static_cast<size_t>(row) * 100 + column) * 4;
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(pixel(50, 50), (std::vector<int>{255, 255, 255, 255}));
    EXPECT_EQ(pixel(0, 50), (std::vector<int>{255, 255, 3, 3})) << "red straight up";
    EXPECT_EQ(pixel(0, 0), (std::vector<int>{0, 0, 0, 0}));
    // Row 99 is the last one and lies 49 below the centre, not the full radius of 50, so cyan is
    // nearly but not fully saturated and the checks are bounds.
    const std::vector<int> down = pixel(99, 50);
    EXPECT_LT(down[1], 10) << "cyan straight down";
    EXPECT_GT(down[2], 240);
}

TEST(ColorWheelDisc, WideAndTallPicturesStayInsideTheirBufferAndCentreTheDisc)
{
    struct Case {
        int width, height, radius;
    };
    // Unequal sides reveal a mix-up of width and height that a square picture hides. The last case
    // has a disc much smaller than the picture is wide.
    for (const Case& c : {Case{120, 60, 30}, Case{60, 120, 30}, Case{300, 8, 3}}) {
        SCOPED_TRACE(c.width);
        ColorWheelImage image(c.width, c.height, c.radius);
        ASSERT_TRUE(image.pixels());
        const auto pixel
            = [&](int row, int column) { return image.pixels() + (static_cast<size_t>(row) * c.width + column) * 4; };
        const uint8_t* centre = pixel(c.height / 2, c.width / 2);
        EXPECT_EQ(centre[0], 255);
        EXPECT_EQ(centre[3], 255) << "white at the centre";
        EXPECT_EQ(pixel(0, 0)[0], 0) << "outside the disc";
        // The last pixel of the buffer, so this also reaches the end of the last row.
        EXPECT_EQ(pixel(c.height - 1, c.width - 1)[0], 0);
        // The topmost row of the disc: 60 / 2 - 30 = 0 in the first case, and 8 / 2 - 3 = 1 in the
        // last.
        const uint8_t* top = pixel(c.height / 2 - c.radius, c.width / 2);
        EXPECT_EQ(top[1], 255) << "red straight up";
        EXPECT_LT(top[2], 40);
    }
    // A picture without columns has no buffer at all, so callers must be ready for a null pointer.
    ColorWheelImage empty(0, 10, 5);
    EXPECT_EQ(empty.pixels(), nullptr);
}

namespace {

// Offsets are percentages, so 100 stands for 1. wheels must hold at least six values, an angle and
// a strength for each wheel, as they are read without a size check.
ColorWheelEffect::Param wheelParam(float lift, float gamma, float gain, std::vector<float> wheels)
{
    ColorWheelEffect::Param p;
    p.liftOffset = lift;
    p.gammaOffset = gamma;
    p.gainOffset = gain;
    for (int i = 0; i < 6; ++i) {
        p.wheels.values[i] = wheels[i];
    }
    return p;
}

} // namespace

TEST_F(HueStages, WheelsOnARampMatchLiftGammaGain)
{
    // Drawing size and ramp must agree, since the comparison goes pixel by pixel.
    resize(64, 3);
    const Picture ramp = grading::ramp(64, 3);
    Texture rampTexture = upload(ramp);
    struct Case {
        const char* name;
        ColorWheelEffect::Param param;
        // Vectors in the order lift, gain, inverse gamma.
        grading::Wheels want;
    };
    const float pi = 3.1415927f;
    // With strength 0 a wheel is white whatever its angle and adds no tint. A gamma offset of 50
    // gives a divisor of 1 + 0.5, hence 1 / 1.5.
    const std::vector<Case> cases = {
        {"defaults", wheelParam(0, 0, 0, {0, 0, 0, 0, 0, 0}), {}},
        {"cyan lift", wheelParam(0, 0, 0, {0, 1, 0, 0, 0, 0}), {{-0.7874f, 0.2126f, 0.2126f}, {1, 1, 1}, {1, 1, 1}}},
        {"gain offset 100", wheelParam(0, 0, 100, {0, 0, 0, 0, 0, 0}), {{0, 0, 0}, {2, 2, 2}, {1, 1, 1}}},
        {"lift offset 20, gamma offset 50", wheelParam(20, 50, 0, {0, 0, 0, 0, 0, 0}),
            {{0.2f, 0.2f, 0.2f}, {1, 1, 1}, {1 / 1.5f, 1 / 1.5f, 1 / 1.5f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ColorWheelEffect effect(layer);
        effect.setParam(c.param);
        const Picture got = drawEffect(&effect, rampTexture);
        ASSERT_EQ(got.width, 64);
        EXPECT_TRUE(matches(got, grading::straight(ramp, [&](RGB v) { return grading::wheels(v, c.want); }), 2));
    }

    // Three tinted wheels at once: the vectors come from the wheel colours as checked above.
    ColorWheelEffect effect(layer);
    effect.setParam(wheelParam(-10, 30, -20, {pi / 2, 0.4f, -pi / 3, 0.6f, 2.0f, 0.3f}));
    const Picture got = drawEffect(&effect, rampTexture);
    ASSERT_EQ(got.width, 64);
    grading::Wheels want;
    // Read after the draw, which has worked them out from the record; before it they would not yet
    // reflect these wheels.
    const Vec3T<float> lift = effect.lift(), gain = effect.gain(), inverse = effect.inverseGamma();
    ColorT<float> liftColour(1, 1, 1, 1);
    ColorWheelImage::GetHueColor(ColorWheelEffect::Theta(pi / 2), 0.4f, liftColour);
    // Recomputes one component by hand: wheel colour minus luminance, with the offset of -10
    // percent as - 0.1. The remaining vectors are taken from the effect, so the picture below
    // tests how they are applied rather than their values.
    EXPECT_NEAR(
        lift.x, liftColour.r - (0.2126 * liftColour.r + 0.7152 * liftColour.g + 0.0722 * liftColour.b) - 0.1, 1e-5);
    const float vectors[3][3] = {{lift.x, lift.y, lift.z}, {gain.x, gain.y, gain.z}, {inverse.x, inverse.y, inverse.z}};
    for (int k = 0; k < 3; ++k) {
        want.lift[k] = vectors[0][k];
        want.gain[k] = vectors[1][k];
        want.inverseGamma[k] = vectors[2][k];
    }
    EXPECT_TRUE(matches(got, grading::straight(ramp, [&](RGB v) { return grading::wheels(v, want); }), 2));
}

TEST_F(HueStages, WheelValueOfAnotherKindKeepsColoursAndOffsets)
{
    ColorWheelEffect effect(layer);
    effect.setParam(wheelParam(0, 0, 100, {0, 1, 0, 0, 0, 0}));
    effect.prepareForFrame(time);
    // Recomputes the vectors from the loaded record, so it has to follow prepareForFrame; the test
    // reads them without drawing.
    effect.rawFromUserParams();
    const Vec3T<float> lift = effect.lift();
    // The wheel stream now holds a number, and a second stream is set to 0. The gain of 1 + 100 /
    // 100 = 2 must survive both.
    effect.rootStream()->getKeyframeStreamByMatchName("JX_Color_Wheel-0001")->setDefaultValue(PropertyValue(1.0));
    effect.rootStream()->getKeyframeStreamByMatchName("JX_Color_Wheel-0004")->setDefaultValue(PropertyValue(0.0));
    effect.prepareForFrame(time);
    effect.rawFromUserParams();
    EXPECT_EQ(effect.lift().x, lift.x);
    EXPECT_FLOAT_EQ(effect.gain().x, 2) << "the offsets are not read either";
    EXPECT_FALSE(effect.drawSelf(nullptr, time));
}
