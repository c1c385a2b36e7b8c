/*
 * Tests a relief effect that sets each pixel to mid grey plus its difference from a neighbour
 * found by angle and distance. One test checks the uniforms without drawing; the others draw 9 x 9
 * pictures, either flat ones that must come out grey or a ramp whose slope differs per direction,
 * so that the grey level reveals which neighbour was read.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "EffectTestFixture.h"
#include "effects/image/ReliefEffect.h"
#include "tree/RenderAVLayer.h"

using namespace NQVideoEngine::Core;
using effecttest::EffectGLTest;
using effecttest::Picture;

namespace {

constexpr int kSide = 9;

// Grey levels that differ by 12 per column to the right and 24 per row upward (GL rows, bottom first).
int level(int x, int y)
{
    return 12 * x + 24 * y;
}

Picture ramp()
{
    Picture p(kSide, kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // The level reaches 288 in the top right corner, too much for a byte, so it is halved
            // to at most 144. Levels are multiples of 12, so the halving loses nothing.
            const int v = level(x, y) / 2;
            p.set(x, y, v, v, v, 255);
        }
    }
    return p;
}

class ReliefGLTest : public EffectGLTest {
protected:
    void SetUp() override
    {
        width = kSide;
        height = kSide;
        EffectGLTest::SetUp();
    }
    Picture draw(const Picture& in, double angle, double distance)
    {
        // A new effect for every call, so no angle or distance carries over from an earlier case.
        ReliefEffect effect(layer);
        effecttest::setNumberStream(effect, "JX_Relief-0001", angle);
        effecttest::setNumberStream(effect, "JX_Relief-0002", distance);
        return drawEffect(&effect, upload(in));
    }
};

} // namespace

TEST(ReliefTest, TheUniformsTurnTheAngleAndMeasureTheDistanceInOutputPixels)
{
    const struct {
        ReliefEffect::Settings settings;
        Vec2i size;
        float angle, tx, ty;
    } cases[] = {
        {{0.0f, 1}, Vec2i(10, 20), 0.0f, 0.1f, 0.05f},
        {{90.0f, 3}, Vec2i(30, 60), -90.0f, 0.1f, 0.05f},
        {{-45.0f, 0}, Vec2i(8, 8), 45.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        // The angle changes sign, and the distance is divided by each side: 3 pixels on 30 x 60
        // give 0.1 and 0.05.
        const ReliefEffect::Uniforms u = ReliefEffect::uniformsFor(c.settings, c.size);
        EXPECT_FLOAT_EQ(u.angle, c.angle);
        EXPECT_FLOAT_EQ(u.texelSize.x, c.tx);
        EXPECT_FLOAT_EQ(u.texelSize.y, c.ty);
    }
}

TEST_F(ReliefGLTest, AFlatImageIsOpaqueMidGreyAtAnyAngleAndDistance)
{
    Picture flat(kSide, kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            flat.set(x, y, 90, 30, 160, y < 3 ? 0 : 200);
        }
    }
    // Alpha plays no part: only the colour is compared.
    const Picture transparent(kSide, kSide);
    const Picture steps = ramp();
    // The ramp belongs here at distance 0, where a pixel is compared with itself.
    const struct {
        const Picture* in;
        double angle;
        double distance;
    } cases[] = {{&flat, 0, 1}, {&flat, 37, 3}, {&transparent, -90, 2}, {&steps, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.angle) + " " + std::to_string(c.distance));
        const Picture out = draw(*c.in, c.angle, c.distance);
        ASSERT_EQ(out.width, kSide);
        // Border pixels are included, so a neighbour beyond the edge must not bring in another
        // colour.
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                const uint8_t* p = out.at(x, y);
                ASSERT_NEAR(p[0], 128, 1) << x << ", " << y;
                ASSERT_EQ(p[0], p[1]);
                ASSERT_EQ(p[0], p[2]);
                ASSERT_EQ(p[3], 255);
            }
        }
    }
}

// Angle 0 compares with the pixel to the right, 90 with the one below, -90 with the one above, 180 the one to the
// left, each the given distance away.
TEST_F(ReliefGLTest, TheAnglePicksTheNeighbourItNames)
{
    const struct {
        double angle;
        int distance;
        int dx, dy; // neighbour offset in GL rows (y up)
    } cases[] = {{0, 1, 1, 0}, {90, 1, 0, -1}, {-90, 1, 0, 1}, {180, 1, -1, 0}, {0, 2, 2, 0}, {90, 3, 0, -3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.angle) + " at " + std::to_string(c.distance));
        const Picture out = draw(ramp(), c.angle, c.distance);
        ASSERT_EQ(out.width, kSide);
        // The longest distance is 3, so with coordinates 3 to 5 the neighbours stay within 0 to 8.
        for (int y = 3; y < kSide - 3; ++y) {
            for (int x = 3; x < kSide - 3; ++x) {
                // At angle 0 the right neighbour is 6 brighter, which expects 127.5 - 6 = 121.5;
                // at 90 the one below is 12 darker, which expects 139.5.
                const float diff = (level(x, y) / 2 - level(x + c.dx, y + c.dy) / 2) / 255.0f;
                EXPECT_NEAR(out.at(x, y)[0], (0.5f + diff) * 255.0f, 1.0f) << x << ", " << y;
            }
        }
    }
}
