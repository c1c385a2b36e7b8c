/*
 * Draws a generated page through the page-curl effect and compares the pixels with the input or
 * with a shadow model worked out on the CPU. The fixture uploads the page before a test, and draw
 * sets the point stream's default and the authored data size on a fresh effect. One test needs no
 * drawing and calls the uniform calculation directly. Picture rows run from the page's bottom up,
 * so the shadow test flips y.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "EffectTestFixture.h"
#include "effects/image/PageCurl.h"
#include "properties/KeyframeStream.h"

using namespace NQVideoEngine::Core;
using effecttest::EffectGLTest;
using effecttest::Picture;

namespace {

constexpr int kW = 64;
constexpr int kH = 32;
constexpr float kRadius = 0.1f;

Picture page()
{
    // Red grows by 4 per column and green by 8 per row, so at 64 x 32 neither wraps and no two
    // pixels share a colour.
    Picture p(kW, kH);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            p.set(x, y, (x * 4) % 256, (y * 8) % 256, 200, 255);
        }
    }
    return p;
}

float smooth(float e0, float e1, float v)
{
    // Needs e0 and e1 to differ. smooth(0, 0.2, 0.1) has t = 0.5 and gives 0.5, the half alpha one
    // radius past the axis.
    const float t = std::min(std::max((v - e0) / (e1 - e0), 0.0f), 1.0f);
    return t * t * (3 - 2 * t);
}

class PageCurlGLTest : public EffectGLTest {
protected:
    void SetUp() override
    {
        width = kW;
        height = kH;
        EffectGLTest::SetUp();
        input = upload(page());
    }
    Picture draw(float x, float y, const Vec2i& authored = Vec2i())
    {
        PageCurl effect(layer);
        effect.rootStream()
            ->getKeyframeStreamByMatchName("JX_Page_Curl-0001")
            ->setDefaultValue(PropertyValue(Vec2T<float>(x, y), true));
        effect.setOriginalDataRatio(authored);
        return drawEffect(&effect, input);
    }
    Texture input;
};

} // namespace

TEST(PageCurlTest, AnAuthoredDataSizeScalesThePointAndTheFlipIsReversed)
{
    PageCurl::Settings s;
    s.point = Vec2T<float>(10, 6);
    const struct {
        Vec2i authored;
        bool flipped;
        float x, y, flip;
    } cases[] = {
        {Vec2i(), false, 10, 6, -1},
        {Vec2i(50, 20), true, 20, 12, 1},
        {Vec2i(200, 40), false, 5, 6, -1},
    };
    // The point scales per axis by viewport over authored size: 50 x 20 in 100 x 40 takes (10, 6)
    // to (20, 12), while 200 x 40 halves x alone.
    for (const auto& c : cases) {
        const PageCurl::Uniforms u = PageCurl::uniformsFor(s, Vec2i(100, 40), c.authored, c.flipped);
        EXPECT_FLOAT_EQ(u.point.x, c.x);
        EXPECT_FLOAT_EQ(u.point.y, c.y);
        EXPECT_FLOAT_EQ(u.flip, c.flip);
        EXPECT_FLOAT_EQ(u.viewport.x, 100);
    }
}

TEST_F(PageCurlGLTest, APointFarBeyondTheBottomRightLeavesThePageFlat)
{
    const Picture out = draw(5000, 4000);
    ASSERT_EQ(out.width, kW);
    const Picture in = page();
    EXPECT_TRUE(effecttest::matches(
        out,
        [&](int x, int y, float o[4]) {
            for (int k = 0; k < 4; ++k) {
                o[k] = in.at(x, y)[k] / 255.0f;
            }
        },
        1));
}

TEST_F(PageCurlGLTest, APointAtTheCornerHasNoDirectionAndKeepsTheInput)
{
    // A zero-length vector gives no direction to curl along; an empty picture is what the test
    // accepts as the input being kept.
    EXPECT_TRUE(draw(0, 0).bytes.empty());
}

// Beyond the roll (more than one radius past its axis) the pixels are black with an alpha that falls from 0.5
// to 0 at two radii past the axis.
TEST_F(PageCurlGLTest, BeyondTheRollABlackShadowFadesFromHalfToNothing)
{
    const float px = 32;
    const float py = 16;
    const Picture out = draw(px, py);
    ASSERT_EQ(out.width, kW);
    // For the point (32, 16) the model gives mx 0.5, my 0.25, length 0.559 and an axis at 0.583,
    // all in page widths.
    const float ay = static_cast<float>(kH) / kW;
    const float mx = px / kW;
    const float my = py / kH * ay;
    const float length = std::hypot(mx, my);
    const float axis = length * (1 + 4 * kRadius) - 2 * kRadius;
    const float dx = mx / length;
    const float dy = my / length;
    int beyond = 0;
    int maxAlpha = 0;
    int zeroAlpha = 0;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            // Page coordinates: origin top left, y down, in units of the width.
            const float u = (x + 0.5f) / kW;
            const float v = (1.0f - (y + 0.5f) / kH) * ay;
            const float past = u * dx + v * dy - axis;
            // Pixels within 0.002 of the roll's edge could round to either side, so they are left
            // out.
            if (past < kRadius + 0.002f) {
                continue;
            }
            ++beyond;
            const uint8_t* p = out.at(x, y);
            ASSERT_EQ(p[0] + p[1] + p[2], 0) << x << ", " << y;
            EXPECT_NEAR(p[3], (1 - smooth(0, 2 * kRadius, past)) * 255, 1.5) << x << ", " << y;
            maxAlpha = std::max<int>(maxAlpha, p[3]);
            zeroAlpha += p[3] == 0;
        }
    }
    EXPECT_GT(beyond, 50);
    // Next to the roll's edge the alpha is just under a half.
    EXPECT_LE(maxAlpha, 128);
    EXPECT_GE(maxAlpha, 100);
    EXPECT_GT(zeroAlpha, 0);
    EXPECT_EQ(out.at(0, kH - 1)[3], 255) << "the top-left corner stays on the flat page";
}

TEST_F(PageCurlGLTest, AnAuthoredSizeOfHalfTheOutputDoublesThePoint)
{
    const Picture direct = draw(40, 20);
    const Picture scaled = draw(20, 10, Vec2i(kW / 2, kH / 2));
    ASSERT_EQ(direct.width, kW);
    EXPECT_EQ(scaled.bytes, direct.bytes);
    // Without the authored size the picture must differ, or the equality above would also hold for
    // an ignored point.
    EXPECT_NE(draw(20, 10).bytes, direct.bytes);
}
