/*
 * Draws ramps through the mosaic effect and works out from the known colours which cell each pixel
 * belongs to. A cell is filled with the colour found at its centre, so its size, shape and
 * alignment can all be read back from the output. Square, triangular and randomly sized cells are
 * covered, as are the dissolve, the linear transition and the choice between a transparent
 * background and the input. One test also counts the cached shader programs, which shows when the
 * effect builds a new one and when it uses one again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>

#include "EffectTestFixture.h"
#include "effects/stylize/SuperMosaic.h"
#include "runtime/RenderSettings.h"
#include "tree/RenderEffectManager.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;

namespace {

constexpr int kW = 40;
constexpr int kH = 30;

// Opaque and different in every pixel.
Picture ramp()
{
    Picture p(kW, kH);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            // The largest values are 10 + 39 * 6 = 244 and 10 + 29 * 8 = 242, so the ramp never
            // wraps round. Blue is constant, which makes it a check that no other colour is mixed
            // in.
            p.set(x, y, 10 + x * 6, 10 + y * 8, 90, 255);
        }
    }
    return p;
}

class SuperMosaicTest : public EffectGLTest {
protected:
    void SetUp() override
    {
        width = kW;
        height = kH;
        EffectGLTest::SetUp();
        picture = ramp();
        input = upload(picture);
    }
    std::unique_ptr<RenderEffect> mosaic()
    {
        std::unique_ptr<RenderEffect> effect(RenderEffectManager::createEffect(SuperMosaic::kMatchName, layer));
        EXPECT_NE(dynamic_cast<SuperMosaic*>(effect.get()), nullptr);
        return effect;
    }
    static const SuperMosaic& typed(const std::unique_ptr<RenderEffect>& effect)
    {
        // The cast is unchecked and relies on the effect being a SuperMosaic, which mosaic() and
        // the clone test verify with a dynamic_cast.
        return static_cast<const SuperMosaic&>(*effect);
    }
    Picture picture;
    Texture input;
};

TEST_F(SuperMosaicTest, DefaultsDrawUniformTenPixelBlocks)
{
    auto effect = mosaic();
    const Picture out = drawEffect(effect.get(), input);
    ASSERT_EQ(out.width, kW);
    std::set<std::tuple<int, int, int>> blockColours;
    for (int by = 0; by < kH / 10; ++by) {
        for (int bx = 0; bx < kW / 10; ++bx) {
            // The block's top-left pixel is the reference for its other pixels; the size of 10
            // divides both 40 and 30, so no block is cut off.
            const uint8_t* first = out.at(bx * 10, by * 10);
            for (int y = by * 10; y < by * 10 + 10; ++y) {
                for (int x = bx * 10; x < bx * 10 + 10; ++x) {
                    for (int c = 0; c < 4; ++c) {
                        ASSERT_EQ(out.at(x, y)[c], first[c]) << x << ", " << y << " channel " << c;
                    }
                }
            }
            EXPECT_EQ(first[3], 255);
            // The colour found at the block's centre.
            EXPECT_NEAR(first[0], picture.at(bx * 10 + 5, by * 10 + 5)[0], 4) << bx << ", " << by;
            EXPECT_NEAR(first[1], picture.at(bx * 10 + 5, by * 10 + 5)[1], 5) << bx << ", " << by;
            blockColours.insert({first[0], first[1], first[2]});
        }
    }
    // 4 x 3 blocks, each with its own colour.
    EXPECT_EQ(blockColours.size(), 12u);
}

TEST_F(SuperMosaicTest, BlocksThatRoundToNothingAtHalfResolutionKeepThePicture)
{
    // Size 1 (and a ratio that rounds the width to nothing) at half resolution: blocks of one output pixel,
    // so the picture shows through instead of one flat colour.
    const struct {
        const char* name;
        double size, ratio;
    } cases[] = {{"size 1", 1, 1}, {"size 0", 0, 1}, {"ratio 0", 10, 0}};
    // The layer is doubled because the ratio below halves it again, so the output stays 40 x 30
    // and matches the uploaded input.
    resize(2 * kW, 2 * kH);
    settings->renderSettings()->setResolutionRatio(0.5f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto effect = mosaic();
        setNumberStream(*effect, "JX_Super_Mosaic-0002", c.size);
        setNumberStream(*effect, "JX_Super_Mosaic-0003", c.ratio);
        const Picture out = drawEffect(effect.get(), input);
        ASSERT_EQ(out.width, kW);
        std::set<std::tuple<int, int, int>> colours;
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                colours.insert({out.at(x, y)[0], out.at(x, y)[1], out.at(x, y)[2]});
            }
        }
        // Blocks of ten pixels would give 12 colours, so more than 20 also rules out a fall back
        // to the default size.
        EXPECT_GT(colours.size(), 20u) << "not one flat colour";
    }
    settings->renderSettings()->setResolutionRatio(1.0f);
}

TEST_F(SuperMosaicTest, FullDissolveLeavesTheBackground)
{
    // With alpha in use the removed cells leave zero in all four channels, not just in alpha.
    // Without it the input shows, unchanged to the byte.
    for (int useAlpha : {1, 0}) {
        auto effect = mosaic();
        setNumberStream(*effect, "JX_Super_Mosaic-0007", 100);
        setNumberStream(*effect, "JX_Super_Mosaic-0015", useAlpha);
        const Picture out = drawEffect(effect.get(), input);
        ASSERT_EQ(out.width, kW);
        if (useAlpha) {
            EXPECT_EQ(out.bytes, std::vector<uint8_t>(out.bytes.size(), 0));
        } else {
            EXPECT_EQ(out.bytes, picture.bytes);
        }
    }
}

// Direction 0: the edge runs along the height from the left; at 50 % the cells whose centres lie in the left
// half vanish.
TEST_F(SuperMosaicTest, LinearTransitionAtHalfRemovesTheLeftHalf)
{
    auto effect = mosaic();
    // Blocks are 10 wide, with centres at 5, 15, 25 and 35. The edge at 20 falls between two
    // blocks, so the first two vanish whole and no block is cut.
    setNumberStream(*effect, "JX_Super_Mosaic-0010", 50);
    const Picture out = drawEffect(effect.get(), input);
    ASSERT_EQ(out.width, kW);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            EXPECT_EQ(out.at(x, y)[3], x < kW / 2 ? 0 : 255) << x << ", " << y;
        }
    }
}

TEST_F(SuperMosaicTest, FeatherSwitchesTheProgramAndACloneBuildsItsOwnCache)
{
    auto effect = mosaic();
    const Picture plain = drawEffect(effect.get(), input);
    ASSERT_EQ(plain.width, kW);
    EXPECT_EQ(typed(effect).shaderCache().size(), 1u);
    // Feathering needs a different program, so the cache grows to two entries; the first program
    // stays in it.
    setNumberStream(*effect, "JX_Super_Mosaic-1010", 1);
    drawEffect(effect.get(), input);
    EXPECT_TRUE(typed(effect).renderParam().feather);
    EXPECT_EQ(typed(effect).shaderCache().size(), 2u);
    setNumberStream(*effect, "JX_Super_Mosaic-1010", 0);
    EXPECT_EQ(drawEffect(effect.get(), input).bytes, plain.bytes);
    EXPECT_EQ(typed(effect).shaderCache().size(), 2u) << "the first program is used again";

    std::unique_ptr<RenderEffect> clone(RenderEffectManager::cloneEffect(effect.get(), layer));
    ASSERT_NE(dynamic_cast<SuperMosaic*>(clone.get()), nullptr);
    // A clone does not take over the cached programs. It builds its own at its first draw, and the
    // count of the original stays at 2.
    EXPECT_EQ(typed(clone).shaderCache().size(), 0u);
    EXPECT_EQ(drawEffect(clone.get(), input).bytes, plain.bytes);
    EXPECT_EQ(typed(clone).shaderCache().size(), 1u);
    EXPECT_EQ(typed(effect).shaderCache().size(), 2u);
}

// Shape types without cell code draw the background alone, never a program that fails to build.
TEST_F(SuperMosaicTest, ShapeTypesWithoutCellsDrawTheBackground)
{
    for (double shape : {0.0, 3.0, 4.0, 6.0, 7.0}) {
        for (int useAlpha : {1, 0}) {
            auto effect = mosaic();
            setNumberStream(*effect, "JX_Super_Mosaic-0001", shape);
            setNumberStream(*effect, "JX_Super_Mosaic-0015", useAlpha);
            const Picture out = drawEffect(effect.get(), input);
            // A width of kW means that the effect did draw, so the background below is its own
            // output and not a skipped draw.
            ASSERT_EQ(out.width, kW) << shape;
            if (useAlpha) {
                EXPECT_EQ(out.bytes, std::vector<uint8_t>(out.bytes.size(), 0)) << shape;
            } else {
                EXPECT_EQ(out.bytes, picture.bytes) << shape;
            }
        }
    }
}

// The ramp's colour seen through bilinear filtering at a position in pixels (texel centres at half pixels),
// clamped to the edge texels.
float rampLevel(float position, int size, int base, int scale)
{
    // Texel centres lie at half pixels, so position 5 is midway between texels 4 and 5: with base
    // 10 and scale 6 the level is 10 + 6 * 4.5 = 37. Positions past the outer texel centres keep
    // the edge value.
    const float p = std::min(std::max(position - 0.5f, 0.0f), static_cast<float>(size - 1));
    return static_cast<float>(base) + static_cast<float>(scale) * p;
}

// Triangle cells of side 10 under the shear of the 20-pixel largest cell: the cell's colour position for pixel
// (x, y), from the sheared grid and the two triangles' centres.
void triangleColourPosition(int x, int y, float& px, float& py)
{
    const float n = 10;
    // The shear comes to y / 2, because the largest cell is 20 pixels and its half is divided by
    // its full height.
    const float qx = x + y * (20.0f / 2) / 20.0f;
    const float qy = static_cast<float>(y);
    const float ox = std::fmod(qx, n);
    const float oy = std::fmod(qy, n);
    // The diagonal is where both remainders are equal. On a cell's top row oy is 0 and the float
    // division gives infinity, which counts as upper; at the corner itself 0 / 0 compares false
    // and counts as lower.
    const bool upper = ox / oy >= 1.0f;
    const float cx = qx - ox + (upper ? 0.675f * n : 0.32f * n);
    const float cy = qy - oy + (upper ? 0.375f * n : 0.625f * n);
    // Takes the shear back out to get a position in the picture. For pixel (13, 4), qx is 15 and
    // the remainders are 5 and 4, so the triangle is the upper one with its centre at (16.75,
    // 3.75) in the sheared grid, which is (14.875, 3.75) here.
    px = cx - cy * (n / 2) / n;
    py = cy;
}

TEST_F(SuperMosaicTest, TriangleCellsSplitEachShearedCellAlongItsDiagonal)
{
    auto effect = mosaic();
    setNumberStream(*effect, "JX_Super_Mosaic-0001", 2);
    const Picture out = drawEffect(effect.get(), input);
    ASSERT_EQ(out.width, kW);
    int matching = 0;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            float px, py;
            triangleColourPosition(x, y, px, py);
            const float r = rampLevel(px, kW, 10, 6);
            const float g = rampLevel(py, kH, 10, 8);
            const uint8_t* c = out.at(x, y);
            EXPECT_EQ(c[3], 255) << x << ", " << y;
            if (std::fabs(c[0] - r) <= 3 && std::fabs(c[1] - g) <= 3 && c[2] == 90) {
                ++matching;
            }
        }
    }
    // Pixels on a cell's diagonal or edge may fall to either side.
    EXPECT_GE(matching, kW * kH * 95 / 100) << matching << " of " << kW * kH;

    // Within one sheared cell the colour changes across the diagonal and nowhere else: the cell whose sheared
    // corner is (10, 10) covers pixel rows 10..19, columns 10 - y / 2 onwards.
    for (int y = 11; y < 20; ++y) {
        std::set<std::pair<int, int>> row;
        // A pixel is in this cell when x + y / 2 is from 10 up to 20. In row 11 that starts at
        // ceil(4.5) = 5 and covers columns 5 to 14. Row 10 is left out because it lies on the
        // cell's upper edge.
        const int start = static_cast<int>(std::ceil(10 - y / 2.0f));
        for (int x = start; x < start + 10; ++x) {
            row.insert({out.at(x, y)[0], out.at(x, y)[1]});
        }
        EXPECT_EQ(row.size(), 2u) << "row " << y << ": both triangles";
    }
}

// A w x h ramp with the colour of (x, y) unique.
Picture wideRamp(int w, int h)
{
    Picture p(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Stays within a byte up to 82 pixels a side; the test uses 80, with a largest value
            // of 10 + 79 * 3 = 247.
            p.set(x, y, 10 + x * 3, 10 + y * 3, 90, 255);
        }
    }
    return p;
}

// Whether the side x side square at (x0, y0) holds one colour.
bool uniform(const Picture& p, int x0, int y0, int side)
{
    // Compares all four channels with the top-left pixel. The square must lie inside the picture,
    // as nothing is checked here.
    for (int y = y0; y < y0 + side; ++y) {
        for (int x = x0; x < x0 + side; ++x) {
            if (std::memcmp(p.at(x, y), p.at(x0, y0), 4) != 0) {
                return false;
            }
        }
    }
    return true;
}

TEST_F(SuperMosaicTest, RandomSizesMixCellsOfEachLevelColouredAtTheirCentres)
{
    // Size 10, two levels: cells of 40, 20 or 10 pixels, each aligned to its own grid.
    constexpr int kSide = 80;
    // 80 holds two of the largest cells each way, so no cell of any size is cut at the border.
    resize(kSide, kSide);
    const Picture big = wideRamp(kSide, kSide);
    const Texture image = upload(big);
    std::map<int, int> cellsOfSize;
    for (int seed : {7, 3}) {
        SCOPED_TRACE(seed);
        auto random = mosaic();
        setNumberStream(*random, "JX_Super_Mosaic-0004", 100);
        setNumberStream(*random, "JX_Super_Mosaic-0005", 2);
        setNumberStream(*random, "JX_Super_Mosaic-0006", seed);
        const Picture out = drawEffect(random.get(), image);
        ASSERT_EQ(out.width, kSide);
        for (int by = 0; by < kSide; by += 40) {
            for (int bx = 0; bx < kSide; bx += 40) {
                // The largest uniform aligned square that holds each 10-pixel block.
                for (int y = by; y < by + 40; y += 10) {
                    for (int x = bx; x < bx + 40; x += 10) {
                        ASSERT_TRUE(uniform(out, x, y, 10)) << "every cell is at least 10 pixels: " << x << ", " << y;
                        int side = 10;
                        // Tried from the largest size down, because a uniform 40-pixel square is
                        // made of uniform smaller ones and would otherwise be taken for them. The
                        // ramp gives neighbouring cells different colours, so a uniform square is
                        // one cell.
                        if (uniform(out, bx, by, 40)) {
                            side = 40;
                        } else if (uniform(out, x / 20 * 20, y / 20 * 20, 20)) {
                            side = 20;
                        }
                        // Integer division finds the cell's corner: for x = 30 and a side of 20
                        // that is 20, and the centre is 30.
                        const int cx = x / side * side + side / 2;
                        const int cy = y / side * side + side / 2;
                        const uint8_t* c = out.at(x, y);
                        // The centre lies on a pixel border, so the filtered ramp is read half a
                        // pixel lower: a centre of 30 gives 10 + 3 * 29.5 = 98.5.
                        EXPECT_NEAR(c[0], 10 + 3 * (cx - 0.5f), 2) << "cell of " << side << " at " << x << ", " << y;
                        EXPECT_NEAR(c[1], 10 + 3 * (cy - 0.5f), 2) << "cell of " << side << " at " << x << ", " << y;
                        // Only the block at the cell's top-left corner counts it, so a 40-pixel
                        // cell adds one and not sixteen.
                        if (x % side == 0 && y % side == 0) {
                            ++cellsOfSize[side];
                        }
                    }
                }
            }
        }
    }
    // The counts cover both seeds together, so one seed alone need not produce every size.
    EXPECT_GT(cellsOfSize[10], 0);
    EXPECT_GT(cellsOfSize[20] + cellsOfSize[40], 0);
    EXPECT_GE(cellsOfSize.size(), 2u) << "cells of more than one size";
}

TEST_F(SuperMosaicTest, TrianglesAndRandomSizesDraw)
{
    auto triangles = mosaic();
    setNumberStream(*triangles, "JX_Super_Mosaic-0001", 2);
    const Picture out = drawEffect(triangles.get(), input);
    ASSERT_EQ(out.width, kW);
    EXPECT_NE(out.bytes, drawEffect(mosaic().get(), input).bytes);
    auto random = mosaic();
    setNumberStream(*random, "JX_Super_Mosaic-0004", 100);
    setNumberStream(*random, "JX_Super_Mosaic-0005", 2);
    setNumberStream(*random, "JX_Super_Mosaic-0006", 7);
    const Picture sized = drawEffect(random.get(), input);
    ASSERT_EQ(sized.width, kW);
    // Starts at the first alpha byte and steps by pixel: with random sizes every pixel must still
    // be covered by some cell, with no gaps where levels meet.
    for (size_t i = 3; i < sized.bytes.size(); i += 4) {
        ASSERT_EQ(sized.bytes[i], 255);
    }
}

} // namespace
