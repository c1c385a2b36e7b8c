#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "EffectTestFixture.h"
#include "effects/stylize/Lego.h"
#include "runtime/RenderSettings.h"
#include "tree/RenderEffectManager.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;

namespace {

constexpr int kBrick = 8;
constexpr int kW = 48;
constexpr int kH = 32;

// The region (column, row from the top) of a pixel: regions are brick-sized but shifted by half a brick, so that
// every brick's top-left corner lies in the middle of the region of the same index.
int regionColumn(int x)
{
    return (x + kBrick / 2) / kBrick;
}
int regionRow(int y)
{
    return static_cast<int>(std::floor((kH - y - 0.5f + kBrick / 2) / kBrick));
}

// A translucent premultiplied colour and an alpha of its own per region.
void regionColour(int column, int row, int out[4])
{
    const int a = 120 + 20 * ((column + 2 * row) % 7);
    out[0] = (30 + column * 35) * a / 255;
    out[1] = (200 - row * 40) * a / 255;
    out[2] = ((column * 3 + row * 5) % 8) * 30 * a / 255;
    out[3] = a;
}

Picture regions()
{
    Picture p(kW, kH);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            int c[4];
            regionColour(regionColumn(x), regionRow(y), c);
            p.set(x, y, c[0], c[1], c[2], c[3]);
        }
    }
    return p;
}

TEST(LegoGrid, WholeBricksAcrossAndDown)
{
    struct Case {
        Vec2i size;
        int brick;
        Vec2i grid;
    };
    const Case cases[] = {
        {{1920, 1080}, 30, {64, 36}},
        {{1000, 600}, 30, {33, 20}},
        // Resolution ratio 0.5: the same layer at 960 x 540 with the brick converted to 15.
        {{960, 540}, 15, {64, 36}},
        {{48, 32}, 8, {6, 4}},
        // Sizes below 1 count as 1; a brick larger than the output still gives one.
        {{40, 20}, 0, {40, 20}},
        {{40, 20}, -5, {40, 20}},
        {{40, 20}, 100, {1, 1}},
    };
    for (const Case& c : cases) {
        const Vec2i grid = Lego::gridFor(c.size, c.brick);
        EXPECT_EQ(grid.x, c.grid.x) << c.size.x << " / " << c.brick;
        EXPECT_EQ(grid.y, c.grid.y) << c.size.y << " / " << c.brick;
    }
}

class LegoTest : public EffectGLTest {
protected:
    void SetUp() override
    {
        width = kW;
        height = kH;
        EffectGLTest::SetUp();
        input = upload(regions());
    }
    Texture input;
};

TEST_F(LegoTest, FlatPartsOfEachBrickShowItsCornerColourAndAlpha)
{
    std::unique_ptr<RenderEffect> effect(RenderEffectManager::createEffect(Lego::kMatchName, layer));
    ASSERT_NE(dynamic_cast<Lego*>(effect.get()), nullptr);
    setNumberStream(*effect, "JX_Lego-0001", kBrick + 0.7);
    const Picture out = drawEffect(effect.get(), input);
    ASSERT_EQ(out.width, kW);
    int shaded = 0;
    for (int row = 0; row < kH / kBrick; ++row) {
        for (int column = 0; column < kW / kBrick; ++column) {
            int want[4];
            regionColour(column, row, want);
            // Offsets from the brick's top-left pixel where no stud, ring, wall or band reaches.
            for (const int* at : {(const int[]){4, 4}, (const int[]){0, 6}}) {
                const int x = column * kBrick + at[0];
                const int y = kH - 1 - (row * kBrick + at[1]);
                for (int c = 0; c < 4; ++c) {
                    EXPECT_NEAR(out.at(x, y)[c], want[c], 1)
                        << "brick " << column << ", " << row << " pixel " << x << ", " << y << " channel " << c;
                }
            }
            for (int dy = 0; dy < kBrick; ++dy) {
                for (int dx = 0; dx < kBrick; ++dx) {
                    const uint8_t* p = out.at(column * kBrick + dx, kH - 1 - (row * kBrick + dy));
                    EXPECT_EQ(p[3], want[3]) << "the alpha of a whole brick is its corner's";
                    shaded += std::abs(p[0] - want[0]) > 3 ? 1 : 0;
                }
            }
        }
    }
    EXPECT_GT(shaded, 0) << "the studs are shaded";
}

// The picture at twice the size, each pixel repeated over a 2 x 2 block.
Picture doubled(const Picture& in)
{
    Picture out(in.width * 2, in.height * 2);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            const uint8_t* p = in.at(x / 2, y / 2);
            out.set(x, y, p[0], p[1], p[2], p[3]);
        }
    }
    return out;
}

TEST_F(LegoTest, HalfResolutionDrawsTheFullResolutionBricksAtHalfSize)
{
    // A layer of twice the size with bricks of twice the size: 96 x 64 pixels at full resolution, 48 x 32 at
    // resolution ratio 0.5 with the brick converted to 8; both hold the same 6 x 4 bricks.
    resize(2 * kW, 2 * kH);
    std::unique_ptr<RenderEffect> effect(RenderEffectManager::createEffect(Lego::kMatchName, layer));
    setNumberStream(*effect, "JX_Lego-0001", 2 * kBrick);
    const Picture full = drawEffect(effect.get(), upload(doubled(regions())));
    ASSERT_EQ(full.width, 2 * kW);
    settings->renderSettings()->setResolutionRatio(0.5f);
    const Picture half = drawEffect(effect.get(), input);
    settings->renderSettings()->setResolutionRatio(1.0f);
    ASSERT_EQ(half.width, kW);
    ASSERT_EQ(half.height, kH);
    // Each pixel of the half-size picture against the mean of the four it covers at full size (measured: 1.3
    // levels apart on average).
    double total = 0;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            for (int c = 0; c < 4; ++c) {
                const int mean = (full.at(2 * x, 2 * y)[c] + full.at(2 * x + 1, 2 * y)[c] + full.at(2 * x, 2 * y + 1)[c]
                                     + full.at(2 * x + 1, 2 * y + 1)[c] + 2)
                    / 4;
                const int difference = std::abs(half.at(x, y)[c] - mean);
                total += difference;
                // Only the shade above the stud, whose soft edge is a pixel wide at either size, may differ more:
                // columns 1 to 6 of the top half of a brick.
                const int column = x % kBrick;
                const int fromTop = (kH - 1 - y) % kBrick;
                if (column < 1 || column > 6 || fromTop >= kBrick / 2) {
                    EXPECT_LE(difference, 8) << x << ", " << y << " channel " << c;
                }
                if (c == 3) {
                    EXPECT_EQ(half.at(x, y)[3], mean) << "brick alpha at " << x << ", " << y;
                }
            }
        }
    }
    EXPECT_LT(total / (kW * kH * 4), 2.0) << "mean levels apart";
}

TEST_F(LegoTest, FlippedInputAndCloneDrawTheSame)
{
    const Picture upright = regions();
    Picture rows = upsideDown(upright);
    Texture flipped = upload(rows);
    flipped->flipped = true;
    std::unique_ptr<RenderEffect> effect(RenderEffectManager::createEffect(Lego::kMatchName, layer));
    setNumberStream(*effect, "JX_Lego-0001", kBrick);
    const Picture straight = drawEffect(effect.get(), input);
    ASSERT_EQ(straight.width, kW);
    EXPECT_EQ(drawEffect(effect.get(), flipped).bytes, straight.bytes);
    std::unique_ptr<RenderEffect> clone(RenderEffectManager::cloneEffect(effect.get(), layer));
    ASSERT_TRUE(clone);
    EXPECT_EQ(drawEffect(clone.get(), input).bytes, straight.bytes);
}

} // namespace
