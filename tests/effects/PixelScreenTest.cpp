#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "EffectTestFixture.h"
#include "effects/image/PixelScreenEffect.h"
#include "tree/RenderAVLayer.h"

using namespace NQVideoEngine::Core;
using effecttest::EffectGLTest;
using effecttest::Picture;

namespace {

constexpr int kW = 96;
constexpr int kH = 64;

// A vertical ramp with a colour that changes by row, so that a half-line shift changes the picture.
Picture rows()
{
    Picture p(kW, kH);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            p.set(x, y, (y * 23) % 256, 128 + (y * 9) % 128, (x * 3) % 256, 255);
        }
    }
    return p;
}

class PixelScreenGLTest : public EffectGLTest {
protected:
    void SetUp() override
    {
        width = kW;
        height = kH;
        EffectGLTest::SetUp();
    }
    Picture draw(const Picture& in, int frame, std::initializer_list<std::pair<int, double>> values)
    {
        PixelScreenEffect effect(layer);
        for (const auto& v : values) {
            effecttest::setNumberStream(effect, effecttest::numberedStreamName("JX_Pixel_Screen", v.first), v.second);
        }
        return drawEffect(&effect, upload(in), frame / 30.0);
    }
};

// The last column of row y with any light in it.
int lastLit(const Picture& p, int y)
{
    for (int x = p.width - 1; x >= 0; --x) {
        const uint8_t* c = p.at(x, y);
        if (c[0] + c[1] + c[2] > 0) {
            return x;
        }
    }
    return -1;
}

} // namespace

TEST(PixelScreenTest, TheInterlacingCounterFollowsTheMode)
{
    const struct {
        int mode;
        long long frame;
        int counter;
    } cases[] = {{0, 7, 0}, {0, 0, 0}, {1, 7, 3}, {1, 6, 3}, {1, -3, -1}, {2, 7, 7}, {15, 8, 8}, {-1, 5, 5}};
    for (const auto& c : cases) {
        EXPECT_EQ(PixelScreenEffect::interlaceFrame(c.mode, c.frame), c.counter) << c.mode << " " << c.frame;
    }
}

TEST(PixelScreenTest, DefaultsLoadAsPercentagesAndTheCurvatureFactorFollowsTheOrientation)
{
    RenderAVLayer host("host", 8, 8);
    PixelScreenEffect effect(&host);
    EXPECT_FLOAT_EQ(effect.values().pixelScale, 0.16f) << "construction value";
    effect.prepareForFrame(TimeUnit(5 / 30.0, 30.0));
    const PixelScreenEffect::Settings& s = effect.values();
    EXPECT_EQ(s.interlacing, 15);
    EXPECT_FLOAT_EQ(s.pixelScale, 0.6f);
    EXPECT_FLOAT_EQ(s.scanlineScale, 100.0f);
    EXPECT_FLOAT_EQ(s.washout, 1.0f);
    EXPECT_FLOAT_EQ(s.vignette, 1.0f);
    EXPECT_FLOAT_EQ(s.curvature, 1.0f);
    EXPECT_EQ(effect.interlaceFrame(), 5);
    const struct {
        Vec2i size;
        float fx, fy;
    } cases[] = {{Vec2i(30, 40), 4, 5}, {Vec2i(40, 30), 5, 4}, {Vec2i(32, 32), 5, 4}};
    for (const auto& c : cases) {
        const PixelScreenEffect::Uniforms u = PixelScreenEffect::uniformsFor(s, 3, c.size);
        EXPECT_FLOAT_EQ(u.curvatureFactor.x, c.fx);
        EXPECT_FLOAT_EQ(u.curvatureFactor.y, c.fy);
        EXPECT_FLOAT_EQ(u.viewSize.x, c.size.x);
        EXPECT_EQ(u.frame, 3);
    }
}

// Each row: the stored "Interlacing Speed", two frames of a still input and whether they look the same.
TEST_F(PixelScreenGLTest, InterlacingFollowsTheFrameParityOfItsCounter)
{
    const struct {
        int stored;
        int a, b;
        bool same;
    } cases[] = {
        {16, 0, 1, false},
        {16, 0, 2, true},
        {16, 3, 5, true},
        {3, 4, 5, false},
        {2, 0, 1, true},
        {2, 1, 2, false},
        {2, 0, 4, true},
        {1, 0, 1, true},
        {1, 2, 7, true},
    };
    const Picture in = rows();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + ": " + std::to_string(c.a) + " vs " + std::to_string(c.b));
        const Picture a = draw(in, c.a, {{3, c.stored}});
        const Picture b = draw(in, c.b, {{3, c.stored}});
        ASSERT_EQ(a.width, kW);
        EXPECT_EQ(a.bytes == b.bytes, c.same);
    }
}

// A picture lit in its left quarter only, without vignette or washout: with curvature 0 the lit area ends at the
// same column in every row; with curvature the edge bends and the corners fall outside the screen.
TEST_F(PixelScreenGLTest, CurvatureZeroIsFlat)
{
    Picture in(kW, kH);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW / 4; ++x) {
            in.set(x, y, 255, 255, 255, 255);
        }
    }
    const Picture flat = draw(in, 0, {{6, 0}, {7, 0}, {8, 0}});
    ASSERT_EQ(flat.width, kW);
    for (int y = 0; y < kH; ++y) {
        ASSERT_EQ(lastLit(flat, y), kW / 4 - 1) << "row " << y;
    }
    EXPECT_GT(flat.at(0, 0)[0] + flat.at(0, 0)[1] + flat.at(0, 0)[2], 0) << "the corner is on the screen";

    const Picture curved = draw(in, 0, {{6, 0}, {7, 0}, {8, 100}});
    ASSERT_EQ(curved.width, kW);
    EXPECT_NE(lastLit(curved, 1), lastLit(curved, kH / 2)) << "the edge bends";
    const uint8_t* corner = curved.at(0, 0);
    EXPECT_EQ(corner[0] + corner[1] + corner[2], 0) << "outside the curved screen";
    EXPECT_EQ(corner[3], 255);
}

TEST_F(PixelScreenGLTest, EveryOutputPixelIsOpaque)
{
    Picture in(kW, kH);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const int a = (x + y) % 3 == 0 ? 0 : 100;
            in.set(x, y, a / 2, a / 3, a, a);
        }
    }
    const Picture out = draw(in, 1, {});
    ASSERT_EQ(out.width, kW);
    for (size_t i = 3; i < out.bytes.size(); i += 4) {
        ASSERT_EQ(out.bytes[i], 255) << i / 4;
    }
}
