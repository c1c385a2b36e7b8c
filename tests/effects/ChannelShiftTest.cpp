/*
 * Checks a channel shift effect at two levels: the static functions that turn order, angle,
 * distance and scale into per-channel numbers are compared with tables, and the drawn effect is
 * compared with its input pixel by pixel. Each drawing test builds an effect on the fixture's
 * layer, sets parameters through numbered streams, draws the picture and reads the result back.
 * The transforms map an output position to the input position it reads, so a channel moves on
 * screen against the sign of its translation.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "EffectTestFixture.h"
#include "GeometryPictures.h"
#include "effects/geometry/ChannelShift.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;

namespace {

constexpr int kSide = 64;
const char* const kPrefix = "JX_Channel_Shift";

TEST(ChannelShiftUniforms, OrderCoefficientsFollowTheTable)
{
    // Orders 1 to 6 are the six ways to hand out -1, 0 and 1 to red, green and blue. Values
    // outside that range, 0 and 7 here, give every channel 1, so the channels move together.
    const struct {
        int order;
        float r, g, b;
    } cases[] = {
        {1, -1, 0, 1},
        {2, -1, 1, 0},
        {3, 0, -1, 1},
        {4, 1, -1, 0},
        {5, 0, 1, -1},
        {6, 1, 0, -1},
        {0, 1, 1, 1},
        {7, 1, 1, 1},
    };
    for (const auto& c : cases) {
        float k[3];
        ChannelShift::Coefficients(c.order, k);
        EXPECT_EQ(k[0], c.r) << c.order;
        EXPECT_EQ(k[1], c.g) << c.order;
        EXPECT_EQ(k[2], c.b) << c.order;
    }
}

TEST(ChannelShiftUniforms, TransformsScaleAboutTheCentreAndShiftAlongTheAngle)
{
    // (order, angle, distance, green scale) -> red, green, blue translation (m02, m12) and green inverse scale.
    const struct {
        int order;
        float angle;
        float distance;
        float greenScale;
        float rx, ry, gx, gy, bx, by, gi;
    } cases[] = {
        {1, 0, 10, 1, -10, 0, 0, 0, 10, 0, 1},
        {1, 90, 10, 1, 0, 10, 0, 0, 0, -10, 1},
        {7, 0, 5, 1, 5, 0, 5, 0, 5, 0, 1},
        // Green enlarged twice about (32, 16): it reads the centre plus half the distance from it.
        {1, 0, 0, 2, 0, 0, 16, 8, 0, 0, 0.5f},
        // Scale 0: one point, the centre, everywhere.
        {1, 0, 0, 0, 0, 0, 32, 16, 0, 0, 0},
    };
    for (const auto& c : cases) {
        ChannelShift::Values v;
        v.order = c.order;
        v.angle = c.angle;
        v.distance = c.distance;
        v.scale[1] = c.greenScale;
        // With a size of 64 x 32 the centre is (32, 16), and scaling adds centre * (1 - inverse
        // scale) to the translation: green at scale 2 gets 32 * 0.5 = 16 and 16 * 0.5 = 8. The
        // vertical shift takes the negated sine, so red with coefficient -1 at angle 90 and
        // distance 10 gets +10.
        const ChannelShift::Uniforms u = ChannelShift::Compose(v, Vec2i(64, 32), c.distance);
        EXPECT_NEAR(u.transform[0][2], c.rx, 1e-4) << c.order << " " << c.angle;
        EXPECT_NEAR(u.transform[0][5], c.ry, 1e-4) << c.order << " " << c.angle;
        EXPECT_NEAR(u.transform[1][2], c.gx, 1e-4) << c.order << " " << c.angle;
        EXPECT_NEAR(u.transform[1][5], c.gy, 1e-4) << c.order << " " << c.angle;
        EXPECT_NEAR(u.transform[2][2], c.bx, 1e-4) << c.order << " " << c.angle;
        EXPECT_NEAR(u.transform[2][5], c.by, 1e-4) << c.order << " " << c.angle;
        EXPECT_FLOAT_EQ(u.transform[1][0], c.gi);
        EXPECT_FLOAT_EQ(u.transform[1][4], c.gi);
        EXPECT_EQ(u.transform[1][1], 0.0f);
        EXPECT_EQ(u.transform[1][3], 0.0f);
    }
}

class ChannelShiftGL : public UniquePictureGLTest {
protected:
    ChannelShiftGL()
        : UniquePictureGLTest(kSide, kSide)
    {
    }
};

TEST_F(ChannelShiftGL, DistanceTenMovesRedRightAndBlueLeftWrappingAtTheEdges)
{
    ChannelShift effect(layer);
    setNumberStream(effect, numberedStreamName(kPrefix, 3), 10);
    const Picture out = drawEffect(&effect, texture);
    ASSERT_EQ(out.width, kSide);
    ASSERT_EQ(out.height, kSide);
    EXPECT_EQ(layer->layerSizeExtendData().size, Vec2i(kSide, kSide));
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // Adding kSide first keeps the operand of % from going negative, since C++ keeps the
            // sign: x = 3 reads column 57. On the other side x = 60 reads column 6.
            const int left = (x - 10 + kSide) % kSide;
            const int right = (x + 10) % kSide;
            ASSERT_NEAR(out.at(x, y)[0], input.at(left, y)[0], 2) << x << ", " << y;
            ASSERT_NEAR(out.at(x, y)[1], input.at(x, y)[1], 2) << x << ", " << y;
            ASSERT_NEAR(out.at(x, y)[2], input.at(right, y)[2], 2) << x << ", " << y;
            ASSERT_EQ(out.at(x, y)[3], 255);
        }
    }
}

TEST_F(ChannelShiftGL, DefaultsKeepSemiTransparentColourAsItWas)
{
    // Premultiplied pixels of several coverages: the defaults must not multiply them by their alpha again.
    const Picture soft = translucentPicture(kSide, 3);
    ChannelShift effect(layer);
    const Picture out = drawEffect(&effect, upload(soft));
    ASSERT_EQ(out.width, kSide);
    EXPECT_TRUE(samePicture(out, soft));
}

TEST_F(ChannelShiftGL, LevelsPushChannelsToBlackOrWhite)
{
    // (stream, value, channel, expected level)
    const struct {
        // Streams 10, 11 and 12 act on red, green and blue in turn.
        int stream;
        double percent;
        int channel;
        int level;
    } cases[] = {
        {10, -100, 0, 0},
        {10, 100, 0, 255},
        {11, 100, 1, 255},
        {12, -100, 2, 0},
    };
    for (const auto& c : cases) {
        ChannelShift effect(layer);
        setNumberStream(effect, numberedStreamName(kPrefix, c.stream), c.percent);
        const Picture out = drawEffect(&effect, texture);
        ASSERT_EQ(out.width, kSide);
        for (int y = 0; y < kSide; y += 7) {
            for (int x = 0; x < kSide; x += 5) {
                ASSERT_NEAR(out.at(x, y)[c.channel], c.level, 2) << c.stream << " at " << x << ", " << y;
                // The next channel round must stay as it was, which shows that the level reaches
                // its own channel and does not spill over; for blue (2) that is red (0).
                const int other = (c.channel + 1) % 3;
                ASSERT_NEAR(out.at(x, y)[other], input.at(x, y)[other], 2) << c.stream;
            }
        }
    }
}

} // namespace
