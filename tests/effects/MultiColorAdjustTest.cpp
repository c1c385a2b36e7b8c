/*
 * Compares the GL output of MultiColorAdjustEffect with a CPU model of the same terms. A map of
 * key to value drives both sides: the tests feed it to the effect's setters and to reference(),
 * whose returned function computes the expected premultiplied colour of one pixel. The terms run
 * in a fixed order and each works on the result of the one before, so moving a term changes the
 * expected picture. Further tests pin how values are clamped, when a draw gives nothing and when
 * the shader is generated again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "EffectTestFixture.h"
#include "GradingReference.h"
#include "effects/color/MultiColorAdjustEffect.h"
#include "tree/RenderEffectManager.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;
using M = MultiColorAdjustEffect;

namespace {

using Values = std::map<int, float>;

// An absent key reads as 0, so a term shared by several keys can be computed when just one of them
// is set.
float value(const Values& v, int key)
{
    auto found = v.find(key);
    return found == v.end() ? 0.0f : found->second;
}

// The second argument is a bit mask, and one shared bit is enough. Presence depends on the key
// alone: an entry holding 0 still counts as present.
bool present(const Values& v, int keys)
{
    for (const auto& entry : v) {
        if (entry.first & keys) {
            return true;
        }
    }
    return false;
}

float blackbodyChannel(float kelvin, int channel)
{
    // From here on k is in hundreds of kelvin, between 10 and 400; 6500 K gives 65.
    const float k = std::min(std::max(kelvin, 1000.0f), 40000.0f) / 100;
    float v;
    if (channel == 0) {
        // The power is taken only above 66, where its base k - 60 is positive. Just past 66 the
        // formula gives about 1.018, which the final clamp brings back to 1.
        v = k <= 66 ? 1 : 329.698727446f * std::pow(k - 60, -0.1332047592f) / 255;
    } else if (channel == 1) {
        v = k <= 66 ? (99.4708025861f * std::log(k) - 161.1195681661f) / 255
                    : 288.1221695283f * std::pow(k - 60, -0.0255148492f) / 255;
    } else {
        // The test for 19 has to come before the logarithm: k can be as low as 10, where k - 10 is
        // 0.
        v = k >= 66 ? 1 : k <= 19 ? 0 : (138.5177312231f * std::log(k - 10) - 305.0447927307f) / 255;
    }
    return grading::clamp01(v);
}

struct Texel {
    float c[4];
};

// Straight colour with clamped rgb, as the un-premultiply of the generated pass gives it.
Texel straightAt(const Picture& p, int x, int y)
{
    // Coordinates outside the picture repeat its edge pixel, which the Sharpness term relies on
    // when it reads x - 1 at x = 0.
    x = std::min(std::max(x, 0), p.width - 1);
    y = std::min(std::max(y, 0), p.height - 1);
    Texel t;
    const float a = p.channel(x, y, 3);
    for (int k = 0; k < 3; ++k) {
        // The quotient has a meaning only for a nonzero alpha. A colour channel larger than its
        // alpha would exceed 1 and is cut to 1.
        t.c[k] = grading::clamp01(p.channel(x, y, k) / a);
    }
    t.c[3] = a;
    return t;
}

// The generated pass on the CPU: the terms of the present keys in their fixed order.
Expected reference(const Picture& p, const Values& v)
{
    // The picture is captured by reference and must outlive the returned function, while the
    // values are copied.
    return [&p, v](int x, int y, float out[4]) {
        Texel t = straightAt(p, x, y);
        float* c = t.c;
        const int channels[3] = {M::ChannelRed, M::ChannelGreen, M::ChannelBlue};
        for (int k = 0; k < 3; ++k) {
            if (present(v, channels[k])) {
                const float push = value(v, channels[k]);
                // A positive push moves the channel towards 1 and a negative one towards 0: 0.4
                // becomes 0.7 with a push of 0.5, and 0.12 with -0.7.
                c[k] = push >= 0 ? c[k] + (1 - c[k]) * push : c[k] * (1 - std::fabs(push));
            }
        }
        if (present(v, M::Sharpness)) {
            const float s = value(v, M::Sharpness) * 1.5f;
            // The neighbours come from the source picture, so they don't carry the channel push
            // already applied to the centre pixel.
            const Texel l = straightAt(p, x - 1, y), r = straightAt(p, x + 1, y), top = straightAt(p, x, y + 1),
                        b = straightAt(p, x, y - 1);
            // The weights add up to 1, so a flat area keeps its colour. A value of 0.5 gives s =
            // 0.75: the centre weighs 4 and each neighbour -0.75. The result is not clamped here
            // and may leave 0 to 1.
            for (int k = 0; k < 3; ++k) {
                c[k] = c[k] * (1 + 4 * s) - (l.c[k] + r.c[k] + top.c[k] + b.c[k]) * s;
            }
            // The alpha that goes on is that of the neighbour at y - 1; in row 0 the coordinate
            // clamp makes this the pixel's own.
            c[3] = b.c[3];
        }
        if (present(v, M::Hue)) {
            // Splits the colour into luma yy and the chroma pair i, q. Only the angle of the pair
            // is changed, so its length and the luma survive until the clamp.
            const float yy = 0.299f * c[0] + 0.587f * c[1] + 0.114f * c[2];
            const float i = 0.595716f * c[0] - 0.274453f * c[1] - 0.321263f * c[2];
            const float q = 0.211456f * c[0] - 0.522591f * c[1] + 0.31135f * c[2];
            // The value counts full turns: 0.5 rotates by 180 degrees and 1 comes back to the
            // starting angle.
            const float angle = std::atan2(q, i) - value(v, M::Hue) * 360 * 0.01745329238474369f;
            const float chroma = std::sqrt(i * i + q * q);
            const float ii = chroma * std::cos(angle), qq = chroma * std::sin(angle);
            c[0] = grading::clamp01(yy + 0.9563f * ii + 0.6210f * qq);
            c[1] = grading::clamp01(yy - 0.2721f * ii - 0.6474f * qq);
            c[2] = grading::clamp01(yy - 1.1070f * ii + 1.7046f * qq);
        }
        if (present(v, M::Tint)) {
            const float t = value(v, M::Tint) * 0.33f;
            // Green moves against red and blue, with different slopes for each sign. A value of
            // 0.8 gives t = 0.264 and factors 1.132, 0.736, 1.132; -1 gives t = -0.33 and 0.901,
            // 1.396, 0.901.
            const float f[3] = {
                t > 0 ? 1 + 0.5f * t : 1 + 0.3f * t, t > 0 ? 1 - t : 1 - 1.2f * t, t > 0 ? 1 + 0.5f * t : 1 + 0.3f * t};
            for (int k = 0; k < 3; ++k) {
                c[k] = grading::clamp01(c[k] * f[k]);
            }
        }
        if (present(v, M::Saturation)) {
            const float grey = 0.2125f * c[0] + 0.7154f * c[1] + 0.0721f * c[2];
            for (int k = 0; k < 3; ++k) {
                // At -1 the factor is 0 and only grey is left; 0.6 stretches the distance from
                // grey by 1.6.
                c[k] = grading::clamp01(grey + (c[k] - grey) * (value(v, M::Saturation) + 1));
            }
        }
        // Highlights and Shadows form one term, so either key alone brings in both, the other
        // counting as 0.
        if (present(v, M::Highlights | M::Shadows)) {
            const float highlights = 1 - value(v, M::Highlights), shadows = value(v, M::Shadows);
            for (int k = 0; k < 3; ++k) {
                // With Highlights at 0.3 alone the divisor is 0.7, so channels from 0.7 upwards
                // end at 1. The inner maximum stops negative results of earlier terms.
                c[k] = std::min(std::max(c[k] + shadows, 0.0f) / (highlights + shadows), 1.0f);
            }
        }
        if (present(v, M::Exposure)) {
            for (int k = 0; k < 3; ++k) {
                // The value is doubled in the exponent: 0.25 multiplies by about 1.41 and -0.5
                // halves. Nothing is clamped here.
                c[k] *= std::pow(2.0f, value(v, M::Exposure) * 2);
            }
        }
        if (present(v, M::Brightness)) {
            const float b = value(v, M::Brightness);
            // The curve bends the inverted channel. For b = 0.4 the power is 3, and 0.5 becomes 1
            // - 0.125 = 0.875.
            float power = 1 + 5 * b;
            if (b <= 0) {
                // For b = -0.6 the power is 1 / 2.5 = 0.4. With the small offset of 0.006 taken
                // off first, 0.5 becomes about 0.24.
                power = 1 / (1 - 2.5f * b);
                for (int k = 0; k < 3; ++k) {
                    c[k] -= -b * 0.01f;
                }
            }
            for (int k = 0; k < 3; ++k) {
                // Without the clamp a channel above 1 would give the power a negative base; with
                // it such a channel ends at 1.
                c[k] = 1 - std::pow(grading::clamp01(1 - c[k]), power);
            }
        }
        if (present(v, M::Temperature)) {
            // Positive values lower the temperature: 1 gives 3000 K and -1 gives 10000 K.
            const float kelvin = std::min(std::max(6500 - 3500 * value(v, M::Temperature), 1000.0f), 40000.0f);
            float warmed[3];
            for (int k = 0; k < 3; ++k) {
                // Dividing by the 6500 K colour makes that temperature neutral, so small values
                // change little.
                warmed[k] = c[k] * blackbodyChannel(kelvin, k) / blackbodyChannel(6500, k);
            }
            const float in = 0.2126f * c[0] + 0.7152f * c[1] + 0.0722f * c[2];
            const float outLuma = 0.2126f * warmed[0] + 0.7152f * warmed[1] + 0.0722f * warmed[2];
            for (int k = 0; k < 3; ++k) {
                // Scales the warmed colour back to the luma it had before, so the term shifts
                // colour and not brightness. The floor avoids 0 / 0 on black.
                c[k] = warmed[k] * in / std::max(outLuma, 1e-5f);
            }
        }
        if (present(v, M::Contrast)) {
            for (int k = 0; k < 3; ++k) {
                // Contrast pivots on 0.5, which stays put: with a value of 0.5, 0.7 becomes 0.8.
                c[k] = (c[k] - 0.5f) * (value(v, M::Contrast) + 1) + 0.5f;
            }
        }
        // The four corners are one term too. A corner without a value has radius 0 and stays
        // square.
        if (present(v, 0xF000)) {
            const float w = static_cast<float>(p.width), h = static_cast<float>(p.height);
            const float m = std::min(w, h) * 0.5f;
            const float px = x + 0.5f - w / 2, py = y + 0.5f - h / 2;
            // The sign of the offset from the centre picks the corner, with positive y at the top.
            // A radius is a fraction of half the shorter side: 1 means 50 pixels in a 200 x 100
            // picture.
            const float r = px <= 0 ? (py >= 0 ? value(v, M::TopLeftRadius) : value(v, M::BottomLeftRadius)) * m
                                    : (py >= 0 ? value(v, M::TopRightRadius) : value(v, M::BottomRightRadius)) * m;
            const float dx = std::max(std::fabs(px) - w / 2 + r, 0.0f), dy = std::max(std::fabs(py) - h / 2 + r, 0.0f);
            // Distance past the rounded outline, negative inside. The next step fades the alpha
            // smoothly over one pixel, from e = 0 to e = 1.
            const float e = std::sqrt(dx * dx + dy * dy) - r;
            const float s = e <= 0 ? 0 : e >= 1 ? 1 : e * e * (3 - 2 * e);
            c[3] *= 1 - s;
        }
        // Unclamped terms can leave a channel above 1; the product is clamped only by the 8-bit target.
        const float a = grading::clamp01(c[3]);
        for (int k = 0; k < 3; ++k) {
            // Premultiplies with the final alpha, so a pixel cut away by a corner loses its colour
            // as well.
            out[k] = c[k] * a;
        }
        out[3] = a;
    };
}

class MultiAdjust : public EffectGLTest {
protected:
    void SetUp() override
    {
        // The size is assigned before the base SetUp runs; the palette is then built with the same
        // size.
        width = 32;
        height = 6;
        EffectGLTest::SetUp();
        input = grading::palette(width, height);
        texture = upload(input);
    }
    Picture draw(M& effect) { return drawEffect(&effect, texture); }
    Picture input;
    Texture texture;
};

} // namespace

TEST(MultiAdjustValues, ValuesAreClampedAndZeroRemovesTheKey)
{
    M effect(nullptr);
    EXPECT_EQ(effect.validSettings(), 0);
    struct Case {
        M::Settings key;
        float set;
        float stored;
        bool inserted;
    };
    // The stored value and the presence of a term are separate results: 0.0000005 is kept and gets
    // a term, although validSettings() leaves it out. Highlights at -0.5 is clamped to 0, the low
    // end of its range, and gets none.
    const Case cases[] = {
        {M::Saturation, 2, 1, true},
        {M::Highlights, -0.5f, 0, false},
        {M::Hue, 1.5f, 1, true},
        {M::Temperature, -3, -1, true},
        {M::Brightness, 0.0000005f, 0.0000005f, true},
        {M::Exposure, NAN, 0, false},
        {static_cast<M::Settings>(0x20000), 0.5f, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        M e(nullptr);
        e.setValueForSetting(c.key, c.set);
        EXPECT_EQ(e.getValueForSetting(c.key), c.stored);
        // Setting a value doesn't touch the term set; it follows when the shader is built.
        EXPECT_EQ(e.termSet(), 0);
        e.buildShader();
        EXPECT_EQ(e.shaderGenerations(), 1);
        EXPECT_EQ(e.termSet() != 0, c.inserted) << "a key outside the table or a clamped 0 gets no term";
    }
    EXPECT_EQ(M::GetValueRangeForSetting(static_cast<M::Settings>(0x20000)).x, 0);
    EXPECT_EQ(M::GetValueRangeForSetting(static_cast<M::Settings>(0x20000)).y, 0);
    EXPECT_EQ(M::GetValueRangeForSetting(M::Highlights).x, 0);
    EXPECT_EQ(M::GetValueRangeForSetting(M::Tint).x, -1);
    EXPECT_EQ(M::kSettingValueRanges.size(), 17u);

    effect.setValueForSetting(M::Contrast, 0.5f);
    effect.setValueForSetting(M::Brightness, 0.0000005f);
    EXPECT_EQ(effect.validSettings(), M::Contrast) << "a value of 1e-6 or less is not counted";
    effect.setValueForSetting(M::Contrast, 0);
    EXPECT_EQ(effect.getValueForSetting(M::Contrast), 0);
    EXPECT_EQ(effect.validSettings(), 0);
}

TEST_F(MultiAdjust, NothingValidDrawsNothing)
{
    std::unique_ptr<RenderEffect> created(RenderEffectManager::createEffect("JX_Multi_Color_Adjust", layer));
    auto* effect = dynamic_cast<M*>(created.get());
    ASSERT_TRUE(effect);
    EXPECT_FALSE(effect->hasAnimation());
    EXPECT_EQ(draw(*effect).width, 0);
    effect->setValueForSetting(M::Brightness, 0.0000005f);
    EXPECT_EQ(draw(*effect).width, 0) << "the only key is below the draw threshold";
    // Exposure is large enough to draw, so the false below goes with the null input and not with
    // the threshold.
    effect->setValueForSetting(M::Exposure, 0.2f);
    EXPECT_FALSE(effect->drawSelf(nullptr, time));
}

TEST_F(MultiAdjust, EachSingleAdjustmentMatchesItsTerm)
{
    const std::vector<Values> cases = {
        {{M::Brightness, 0.4f}},
        {{M::Brightness, -0.6f}},
        {{M::Contrast, 0.5f}},
        {{M::Contrast, -0.7f}},
        {{M::Saturation, -1}},
        {{M::Saturation, 0.6f}},
        {{M::Sharpness, 0.5f}},
        {{M::Sharpness, -0.4f}},
        {{M::Highlights, 0.3f}},
        {{M::Shadows, 0.2f}},
        {{M::Exposure, 0.25f}},
        {{M::Exposure, -0.5f}},
        {{M::Hue, 0.5f}},
        {{M::Hue, 0.1f}},
        {{M::Temperature, 1}},
        {{M::Temperature, -1}},
        {{M::Temperature, 0.3f}},
        {{M::ChannelRed, 0.5f}},
        {{M::ChannelGreen, -0.7f}},
        {{M::ChannelBlue, 1}},
        {{M::TopLeftRadius, 1}},
        {{M::TopRightRadius, 0.5f}},
        {{M::BottomRightRadius, 0.8f}},
        {{M::BottomLeftRadius, 0.3f}},
        {{M::Tint, 0.8f}},
        {{M::Tint, -1}},
    };
    for (const Values& values : cases) {
        SCOPED_TRACE(values.begin()->first);
        SCOPED_TRACE(values.begin()->second);
        // A fresh effect for each case keeps its term set down to the one key under test.
        M effect(layer);
        for (const auto& entry : values) {
            effect.setValueForSetting(static_cast<M::Settings>(entry.first), entry.second);
        }
        const Picture got = draw(effect);
        ASSERT_EQ(got.width, width);
        EXPECT_TRUE(matches(got, reference(input, values), 2));
    }
}

TEST_F(MultiAdjust, CombinedSetCompilesOnceAndMatchesItsSingleTermsInOrder)
{
    // The order written here has no effect, since the map sorts by key and reference() applies its
    // own order.
    const std::vector<Values> sets = {
        {{M::ChannelRed, 0.2f}, {M::ChannelBlue, -0.3f}, {M::Hue, 0.15f}, {M::Tint, 0.4f}, {M::Saturation, 0.3f},
            {M::Shadows, 0.1f}, {M::Highlights, 0.2f}, {M::Exposure, 0.1f}, {M::Brightness, 0.2f},
            {M::Temperature, 0.5f}, {M::Contrast, 0.3f}},
        {{M::Sharpness, 0.3f}, {M::Saturation, -0.5f}, {M::Brightness, -0.4f}, {M::Contrast, -0.2f},
            {M::TopLeftRadius, 0.5f}, {M::BottomRightRadius, 1}},
        {{M::ChannelGreen, 0.6f}, {M::Temperature, -0.8f}, {M::Exposure, -0.3f}, {M::Tint, -0.5f}},
    };
    for (const Values& values : sets) {
        M effect(layer);
        for (const auto& entry : values) {
            effect.setValueForSetting(static_cast<M::Settings>(entry.first), entry.second);
        }
        const Picture got = draw(effect);
        ASSERT_EQ(got.width, width);
        EXPECT_TRUE(matches(got, reference(input, values), 2));

        // New values of the same keys reach the picture through uniforms, without a new program.
        Values changed = values;
        // Halving leaves every value nonzero, so the key set stays the same and the count must
        // remain 1 after the second draw.
        for (auto& entry : changed) {
            entry.second *= 0.5f;
            effect.setValueForSetting(static_cast<M::Settings>(entry.first), entry.second);
        }
        const Picture again = draw(effect);
        EXPECT_TRUE(matches(again, reference(input, changed), 2));
        EXPECT_EQ(effect.shaderGenerations(), 1);
    }
}

TEST_F(MultiAdjust, ProgramIsGeneratedOncePerKeySet)
{
    M effect(layer);
    // Two values for one key before the first draw still lead to a single generation.
    effect.setValueForSetting(M::Contrast, 0.5f);
    effect.setValueForSetting(M::Contrast, 0.25f);
    ASSERT_EQ(draw(effect).width, width);
    EXPECT_EQ(effect.shaderGenerations(), 1);
    EXPECT_EQ(effect.termSet(), M::Contrast);
    ASSERT_EQ(draw(effect).width, width);
    EXPECT_EQ(effect.shaderGenerations(), 1);

    effect.setValueForSetting(M::Shadows, 0.2f);
    ASSERT_EQ(draw(effect).width, width);
    EXPECT_EQ(effect.shaderGenerations(), 2);
    // Shadows alone also reports Highlights, because the two share a term.
    EXPECT_EQ(effect.termSet(), M::Contrast | M::Highlights | M::Shadows);

    effect.setValueForSetting(M::Contrast, 0);
    const Picture shadows = draw(effect);
    EXPECT_EQ(effect.shaderGenerations(), 3) << "removing a key regenerates";
    EXPECT_EQ(effect.termSet(), M::Highlights | M::Shadows);
    ASSERT_EQ(shadows.width, width);
    const Values only = {{M::Shadows, 0.2f}};
    EXPECT_TRUE(matches(shadows, reference(input, only), 2)) << "each channel becomes min((x + 0.2) / 1.2, 1)";

    effect.setValueForSetting(M::TopRightRadius, 0.5f);
    effect.setValueForSetting(M::Sharpness, 0.5f);
    effect.buildShader();
    // The top right radius shows up as TopLeftRadius, the key that stands for the shared corner
    // term. This explicit build is the fourth generation, which makes the draw after unprepare()
    // the fifth.
    EXPECT_EQ(effect.termSet(), M::Sharpness | M::TopLeftRadius | M::Highlights | M::Shadows);

    effect.unprepare();
    ASSERT_EQ(draw(effect).width, width);
    EXPECT_EQ(effect.shaderGenerations(), 5) << "unprepare drops the program";

    std::unique_ptr<RenderEffect> clone(RenderEffectManager::cloneEffect(&effect, layer));
    auto* copy = dynamic_cast<M*>(clone.get());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getValueForSetting(M::Shadows), 0.2f) << "the values are copied";
    EXPECT_EQ(copy->shaderGenerations(), 0);
}

TEST_F(MultiAdjust, FourRadiiOfOneMakeAStadium)
{
    resize(200, 100);
    Picture white(200, 100);
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 200; ++x) {
            white.set(x, y, 255, 255, 255, 255);
        }
    }
    Texture full = upload(white);
    M effect(layer);
    const Values values
        = {{M::TopLeftRadius, 1}, {M::TopRightRadius, 1}, {M::BottomRightRadius, 1}, {M::BottomLeftRadius, 1}};
    for (const auto& entry : values) {
        effect.setValueForSetting(static_cast<M::Settings>(entry.first), entry.second);
    }
    const Picture got = drawEffect(&effect, full);
    ASSERT_EQ(got.width, 200);
    EXPECT_TRUE(matches(got, reference(white, values), 2));
    // At (0, 0) the offsets past the corner circle's centre are 49.5 each, about 70 in length, so
    // the pixel lies 20 outside the radius of 50. At (100, 0) the distance is -0.5, still inside.
    EXPECT_EQ(got.at(0, 0)[3], 0) << "corner cut away";
    EXPECT_EQ(got.at(100, 0)[3], 255) << "the straight edge stays";
    EXPECT_EQ(got.at(0, 50)[3], 255) << "radius 50: the round end touches the side at mid height";
    EXPECT_EQ(got.at(20, 5)[3], 0);
}
