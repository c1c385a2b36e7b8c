/*
 * Compares an effect that refills each output channel from one of ten sources with a CPU model of
 * those sources. Choices are stored one-based in the streams and loaded zero-based, and the
 * model's array uses the same order as the loaded choices. The GL tests draw a premultiplied
 * palette with varied alpha and match it against the model, while the plain tests cover the range
 * check, loading and cloning.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "EffectTestFixture.h"
#include "effects/image/AdobeShiftChannelEffect.h"
#include "tree/RenderAVLayer.h"

using namespace NQVideoEngine::Core;
using effecttest::EffectGLTest;
using effecttest::Picture;

namespace {

// Premultiplied colours of varied hue and alpha, with grey, transparent and opaque texels.
Picture palette(int w, int h)
{
    Picture p(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Alpha is 0 where x + 3y is a multiple of 7, otherwise 255 in the first column and 60
            // to 255 elsewhere. For example (0, 0) is transparent, (0, 1) is opaque and (1, 0) has
            // 60 + 37 = 97.
            const int a = (x + 3 * y) % 7 == 0 ? 0 : (x == 0 ? 255 : 60 + (x * 37 + y * 19) % 196);
            int r = (x * 53 + y * 7) % 256;
            int g = (y * 71 + x * 5) % 256;
            int b = (x * y * 13 + 40) % 256;
            // Row 1 is grey throughout; the test for hue and saturation reads just this row.
            if (y == 1) {
                g = b = r;
            }
            // Multiplying by a / 255 keeps each colour at or below its alpha, so dividing by alpha
            // later gives at most 1.
            p.set(x, y, r * a / 255, g * a / 255, b * a / 255, a);
        }
    }
    return p;
}

// The ten sources of a premultiplied texel, from its straight colour (black where it is transparent).
std::array<float, 10> sources(const uint8_t* t)
{
    const float a = t[3] / 255.0f;
    float c[3];
    for (int k = 0; k < 3; ++k) {
        // A transparent texel has no colour to recover, and the test on alpha also avoids dividing
        // by zero.
        c[k] = a > 0 ? (t[k] / 255.0f) / a : 0.0f;
    }
    const float hi = std::max(c[0], std::max(c[1], c[2]));
    const float lo = std::min(c[0], std::min(c[1], c[2]));
    const float delta = hi - lo;
    float hue = 0;
    float saturation = 0;
    // Without a spread between the channels, hue and saturation stay 0, which also keeps the
    // divisions below away from zero.
    if (delta > 0) {
        if (hi == c[0]) {
            hue = (c[1] - c[2]) / delta / 6;
        } else if (hi == c[1]) {
            hue = (c[2] - c[0]) / delta / 6 + 1.0f / 3;
        } else {
            hue = (c[0] - c[1]) / delta / 6 + 2.0f / 3;
        }
        // Hue is a fraction of a full turn. Straight (1, 0, 0.5) gives -0.5 / 6, about -0.083,
        // which wraps to 0.917.
        if (hue < 0) {
            hue += 1;
        }
        // The divisor depends on lightness: with hi 0.8 and lo 0.4 the sum is above 1, so
        // saturation is 0.4 / 0.8 = 0.5.
        saturation = hi + lo <= 1 ? delta / (hi + lo) : delta / (2 - hi - lo);
    }
    // The order is part of the test: index 0 is alpha, 1 to 3 red, green and blue, then luminance,
    // hue, lightness, saturation, full and off. A stored choice n reads entry n - 1.
    return {{a, c[0], c[1], c[2], 0.299f * c[0] + 0.587f * c[1] + 0.114f * c[2], hue, (hi + lo) / 2, saturation, 1.0f,
        0.0f}};
}

class ShiftChannelsGLTest : public EffectGLTest {
protected:
    void SetUp() override
    {
        width = 17;
        height = 9;
        EffectGLTest::SetUp();
        picture = palette(width, height);
        input = upload(picture);
    }
    Picture picture;
    Texture input;
};

} // namespace

TEST(ShiftChannelsTest, ChoicesOutsideTheTenSourcesKeepTheChannelsOwn)
{
    // These are loaded, zero-based choices. Those from 0 to 9 pass unchanged, and another value
    // falls back to the channel's own source, so red 10 becomes 1.
    const struct {
        AdobeShiftChannelEffect::Settings in;
        AdobeShiftChannelEffect::Settings out;
    } cases[] = {
        {{0, 1, 2, 3}, {0, 1, 2, 3}},
        {{9, 8, 7, 4}, {9, 8, 7, 4}},
        {{-1, 10, 11, -5}, {0, 1, 2, 3}},
        {{1, 1, 1, 1}, {1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        const AdobeShiftChannelEffect::Settings u = AdobeShiftChannelEffect::uniformsFor(c.in);
        EXPECT_EQ(u.alpha, c.out.alpha) << c.in.alpha;
        EXPECT_EQ(u.red, c.out.red) << c.in.red;
        EXPECT_EQ(u.green, c.out.green) << c.in.green;
        EXPECT_EQ(u.blue, c.out.blue) << c.in.blue;
    }
}

TEST(ShiftChannelsTest, StoredChoicesLoadOneBasedAndACloneKeepsThem)
{
    RenderAVLayer host("host", 8, 8);
    AdobeShiftChannelEffect effect(&host);
    effecttest::setNumberStream(effect, "ADBE Shift Channels-0001", 9);
    effecttest::setNumberStream(effect, "ADBE Shift Channels-0004", 10);
    // The streams reach the values here: stored 9 becomes index 8, full, and stored 10 becomes
    // index 9, off. Red was not set and keeps its own channel.
    effect.prepareForFrame(TimeUnit(0.0, 30.0));
    EXPECT_EQ(effect.values().alpha, AdobeShiftChannelEffect::Full);
    EXPECT_EQ(effect.values().red, AdobeShiftChannelEffect::Red);
    EXPECT_EQ(effect.values().blue, AdobeShiftChannelEffect::Off);
    AdobeShiftChannelEffect clone(effect);
    // The clone has not prepared a frame, so these values must come from the copy itself.
    EXPECT_EQ(clone.values().alpha, AdobeShiftChannelEffect::Full);
    EXPECT_EQ(clone.values().blue, AdobeShiftChannelEffect::Off);
}

// Each row stores the four choices (alpha, red, green, blue) one-based, as templates do.
TEST_F(ShiftChannelsGLTest, EachOutputChannelTakesItsChosenSourcePremultipliedByTheNewAlpha)
{
    const struct {
        const char* name;
        int stored[4];
    } cases[] = {
        {"defaults keep the input", {1, 2, 3, 4}},
        {"all from red: grey with alpha = red", {2, 2, 2, 2}},
        {"alpha full: opaque straight colour", {9, 2, 3, 4}},
        {"blue off", {1, 2, 3, 10}},
        {"hue, lightness and saturation", {9, 6, 7, 8}},
        {"luminance", {1, 5, 5, 5}},
        {"swapped channels", {1, 4, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new effect for each row keeps choices from carrying over to the next.
        AdobeShiftChannelEffect effect(layer);
        for (int k = 0; k < 4; ++k) {
            effecttest::setNumberStream(
                effect, effecttest::numberedStreamName("ADBE Shift Channels", k + 1), c.stored[k]);
        }
        const Picture out = drawEffect(&effect, input);
        ASSERT_EQ(out.width, width);
        EXPECT_TRUE(effecttest::matches(
            out,
            [&](int x, int y, float o[4]) {
                const std::array<float, 10> s = sources(picture.at(x, y));
                // The new alpha is itself a chosen source and multiplies the colours. With all
                // four taken from a straight red of 0.5, alpha is 0.5 and each colour 0.25.
                const float a = s[c.stored[0] - 1];
                for (int k = 0; k < 3; ++k) {
                    o[k] = s[c.stored[k + 1] - 1] * a;
                }
                o[3] = a;
            },
            2));
    }
}

TEST_F(ShiftChannelsGLTest, AGreyPixelHasNoHueOrSaturation)
{
    AdobeShiftChannelEffect effect(layer);
    // Red takes the hue (stored 6) and green the saturation (stored 8).
    for (int k : {2, 3}) {
        effecttest::setNumberStream(effect, effecttest::numberedStreamName("ADBE Shift Channels", k), k == 2 ? 6 : 8);
    }
    // Full alpha leaves the two results unscaled, so a small wrong hue is not hidden by a low
    // alpha.
    effecttest::setNumberStream(effect, "ADBE Shift Channels-0001", 9);
    const Picture out = drawEffect(&effect, input);
    ASSERT_EQ(out.width, width);
    for (int x = 0; x < width; ++x) {
        if (picture.at(x, 1)[3] == 0) {
            continue;
        }
        // Exactly 0 is expected: equal channels premultiplied by the same alpha are stored as
        // equal bytes, so there is no spread to round.
        EXPECT_EQ(out.at(x, 1)[0], 0) << x;
        EXPECT_EQ(out.at(x, 1)[1], 0) << x;
    }
}
