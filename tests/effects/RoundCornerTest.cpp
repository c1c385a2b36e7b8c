/*
 * Checks that rounded corners are cut with the right radius, at the right corner and with a soft
 * edge. The conversion from settings to uniforms is tested on its own; the GL tests draw small
 * coloured pictures through the fixture's draw and compare alpha with a mask computed here on the
 * CPU. resize comes before each draw so that the layer has the size of the picture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "EffectTestFixture.h"
#include "effects/image/RoundCorner.h"

using namespace NQVideoEngine::Core;
using effecttest::EffectGLTest;
using effecttest::Picture;

namespace {

Picture colours(int w, int h, int alpha = 255)
{
    Picture p(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Colours are scaled by alpha to stay premultiplied. At x = 10 red is 290 % 256 = 34,
            // and with alpha 128 it becomes 17; with alpha 0 the whole pixel is zero.
            p.set(x, y, (x * 29) % 256 * alpha / 255, (y * 41) % 256 * alpha / 255, 150 * alpha / 255, alpha);
        }
    }
    return p;
}

// Clamps first, so distances inside the shape give 0 and those of a pixel or more outside give 1;
// 0.5 gives 0.5.
float smooth01(float t)
{
    t = std::min(std::max(t, 0.0f), 1.0f);
    return t * t * (3 - 2 * t);
}

class RoundCornerGLTest : public EffectGLTest {
protected:
    Picture draw(const Picture& in, const float radii[4])
    {
        RoundCorner effect(layer);
        for (int k = 0; k < 4; ++k) {
            // Streams are numbered from 1, in the order top left, top right, bottom left, bottom
            // right.
            effecttest::setNumberStream(effect, effecttest::numberedStreamName("JX_Round_Corner", k + 1), radii[k]);
        }
        return drawEffect(&effect, upload(in));
    }
};

} // namespace

TEST(RoundCornerTest, RadiiArePercentOfHalfTheShorterSide)
{
    RoundCorner::Settings s;
    s.topLeft = 100;
    s.topRight = 50;
    s.bottomLeft = 0;
    s.bottomRight = 25;
    // Half the shorter side of 40 x 20 is 10, so 25 percent becomes 2.5.
    const RoundCorner::Uniforms u = RoundCorner::uniformsFor(s, Vec2i(40, 20));
    EXPECT_FLOAT_EQ(u.viewSize.x, 40);
    EXPECT_FLOAT_EQ(u.viewSize.y, 20);
    EXPECT_FLOAT_EQ(u.topLeft, 10);
    EXPECT_FLOAT_EQ(u.topRight, 5);
    EXPECT_FLOAT_EQ(u.bottomLeft, 0);
    EXPECT_FLOAT_EQ(u.bottomRight, 2.5f);
}

TEST_F(RoundCornerGLTest, RadiiOfZeroLeaveAnOpaqueInputUnchanged)
{
    resize(12, 10);
    const float radii[4] = {0, 0, 0, 0};
    // The input has to be opaque for an exact match, because the output alpha comes from the mask
    // and not from the input.
    const Picture in = colours(12, 10);
    const Picture out = draw(in, radii);
    ASSERT_EQ(out.width, 12);
    EXPECT_EQ(out.bytes, in.bytes);
}

// All four radii at 100: a circle on a square layer, semicircular ends on a wide one. The expected alpha is one
// minus a one-pixel smoothstep of the distance outside the shape.
TEST_F(RoundCornerGLTest, AllRadiiAtOneHundredGiveACircleOrSemicircularEnds)
{
    const struct {
        int w, h;
    } cases[] = {{20, 20}, {40, 20}, {15, 31}};
    const float radii[4] = {100, 100, 100, 100};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        resize(c.w, c.h);
        const Picture in = colours(c.w, c.h);
        const Picture out = draw(in, radii);
        ASSERT_EQ(out.width, c.w);
        const float r = std::min(c.w, c.h) / 2.0f;
        EXPECT_TRUE(effecttest::matches(
            out,
            [&](int x, int y, float o[4]) {
                // Distance from the pixel centre to the segment between the two end centres.
                const float px = x + 0.5f;
                const float py = y + 0.5f;
                // Clamping to r and w - r finds the nearest point between the end centres. On 20 x
                // 20 both limits are 10, a single centre: pixel (2, 2) is 10.61 away, 0.61
                // outside, and gets a mask of about 0.34.
                const float ex = std::min(std::max(px, r), c.w - r);
                const float ey = std::min(std::max(py, r), c.h - r);
                const float mask = 1.0f - smooth01(std::hypot(px - ex, py - ey) - r);
                for (int k = 0; k < 3; ++k) {
                    o[k] = in.at(x, y)[k] / 255.0f * mask;
                }
                o[3] = mask;
            },
            2));
        EXPECT_EQ(out.at(0, 0)[3], 0);
        EXPECT_EQ(out.at(c.w / 2, c.h / 2)[3], 255);
    }
}

// GL rows are bottom first: (0, 0) is the destination's lower-left corner.
TEST_F(RoundCornerGLTest, EachStreamRoundsTheCornerItNames)
{
    resize(16, 16);
    const struct {
        const char* name;
        int stream;
        int x, y;
    } cases[]
        = {{"Top Left", 0, 0, 15}, {"Top Right", 1, 15, 15}, {"Bottom Left", 2, 0, 0}, {"Bottom Right", 3, 15, 0}};
    const Picture in = colours(16, 16);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        float radii[4] = {0, 0, 0, 0};
        radii[c.stream] = 100;
        const Picture out = draw(in, radii);
        ASSERT_EQ(out.width, 16);
        for (const auto& other : cases) {
            // Radius 100 means 8 pixels here; the corner pixel's centre is 10.6 from the arc's
            // centre, so its alpha is exactly 0. All four corners are checked for every stream,
            // which catches swapped ones.
            EXPECT_EQ(out.at(other.x, other.y)[3], other.stream == c.stream ? 0 : 255) << other.name;
        }
    }
}

TEST_F(RoundCornerGLTest, TheOutputAlphaIsTheMaskAloneSoTransparentInsideBecomesBlack)
{
    resize(10, 10);
    const float radii[4] = {50, 50, 50, 50};
    const Picture out = draw(colours(10, 10, 0), radii);
    ASSERT_EQ(out.width, 10);
    // The radius is 2.5, so pixels 3 to 6 lie clear of the rounded corners and of their soft edge.
    for (int y = 3; y < 7; ++y) {
        for (int x = 3; x < 7; ++x) {
            const uint8_t* p = out.at(x, y);
            EXPECT_EQ(p[0] + p[1] + p[2], 0);
            EXPECT_EQ(p[3], 255);
        }
    }
}
