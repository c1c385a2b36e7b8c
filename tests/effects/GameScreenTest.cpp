/*
 * Checks a retro screen effect against values worked out on the CPU: its dither table, the cell
 * counts it hands to its programs, and the pixels it draws. The plain tests call static members
 * and need no GL, while GameScreenGLTest sets the type and cell size streams and draws through the
 * layer chain. The type stream is one-based, so a stored 1 is type 0, the GameBoy program.
 * Expected pixels come from mapping each output pixel to its cell, counted from the top left, and
 * looking up that cell's dither level.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string>

#include "EffectTestFixture.h"
#include "effects/image/GameScreenEffect.h"
#include "runtime/RenderSettings.h"

using namespace NQVideoEngine::Core;
using effecttest::EffectGLTest;
using effecttest::Picture;

namespace {

// The rank of column x, row y in the classic recursive 8x8 ordered-dither matrix: M(2n) = 4 M(n) + B with
// B = (0 2 / 3 1), so the finest bit of the position is the most significant digit.
int bayerRank(int x, int y)
{
    // Ranks run from 0 to 63. For x 1, y 0 the lowest bit gives 2 and the other two give 0, so the
    // rank is 2 * 16 = 32; for (1, 1) it is 1 * 16 = 16.
    int rank = 0;
    for (int bit = 1; bit <= 4; bit *= 2) {
        const bool qx = (x & bit) != 0;
        const bool qy = (y & bit) != 0;
        const int b = qx ? (qy ? 1 : 2) : (qy ? 3 : 0);
        rank = rank * 4 + b;
    }
    return rank;
}

Picture solid(int w, int h, int r, int g, int b, int a)
{
    Picture p(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            p.set(x, y, r, g, b, a);
        }
    }
    return p;
}

// The palette entry a pixel shows, or -1.
int paletteIndex(const uint8_t* p)
{
    // A channel may be off by 1 for rounding. Alpha is not looked at, so tests that care about it
    // check it themselves.
    for (int i = 0; i < 4; ++i) {
        const auto& c = GameScreenEffect::kPalette[static_cast<size_t>(i)];
        if (std::abs(p[0] - c[0]) <= 1 && std::abs(p[1] - c[1]) <= 1 && std::abs(p[2] - c[2]) <= 1) {
            return i;
        }
    }
    return -1;
}

class GameScreenGLTest : public EffectGLTest {
protected:
    // Draws with an effect the caller keeps, so that what it holds between frames, such as its
    // program and dither texture, can be observed.
    Picture draw(GameScreenEffect& effect, const Picture& in, int storedType, double pixelSize)
    {
        effecttest::setNumberStream(effect, "JX_Game_Screen-0002", storedType);
        effecttest::setNumberStream(effect, "JX_Game_Screen-0003", pixelSize);
        return drawEffect(&effect, upload(in));
    }
    // Uses a fresh effect for each call, so nothing carries over from an earlier picture.
    Picture draw(const Picture& in, int storedType, double pixelSize)
    {
        GameScreenEffect effect(layer);
        return draw(effect, in, storedType, pixelSize);
    }
};

} // namespace

// Comparing every pair shows that the table sorts the positions exactly as the ranks do, without
// fixing how a rank is turned into a level. Index i means column i % 8 of row i / 8.
TEST(GameScreenTest, TheDitherLevelsFollowTheOrderedDitherRanks)
{
    std::set<int> levels;
    for (int i = 0; i < 64; ++i) {
        levels.insert(GameScreenEffect::kBayerColors[static_cast<size_t>(i)]);
    }
    EXPECT_EQ(levels.size(), 64u);
    EXPECT_EQ(*levels.begin(), 0);
    EXPECT_EQ(*levels.rbegin(), 255);
    for (int a = 0; a < 64; ++a) {
        for (int b = 0; b < 64; ++b) {
            const bool levelsBelow = GameScreenEffect::kBayerColors[static_cast<size_t>(a)]
                < GameScreenEffect::kBayerColors[static_cast<size_t>(b)];
            const bool ranksBelow = bayerRank(a % 8, a / 8) < bayerRank(b % 8, b / 8);
            ASSERT_EQ(levelsBelow, ranksBelow) << a << " " << b;
        }
    }
}

TEST(GameScreenTest, EachTypeGetsItsProgramAndCellCounts)
{
    // NaN fails every ordered comparison, so a guard of the form pixelSize <= 0 would let it
    // through. It has to end in the empty key like 0 and -3.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        int type;
        float ps;
        Vec2i size;
        const char* key;
        // Cell counts are the size divided by the cell size: 40 / 5 = 8 and 30 / 5 = 6. Type 0
        // compares all four with res, the other types only the first two with their own field.
        // Types outside 0 to 2 take the EightBit program.
        float values[4];
    } cases[] = {
        {0, 5, Vec2i(40, 30), "JX_Game_Screen_GameBoy", {8, 6, 8, 6}},
        {0, 5, Vec2i(30, 40), "JX_Game_Screen_GameBoy", {6, 8, 6, 8}},
        {0, 4, Vec2i(1920, 1080), "JX_Game_Screen_GameBoy", {480, 270, 480, 270}},
        {1, 2, Vec2i(40, 30), "JX_Game_Screen_ZXSpectrum", {20, 15, 0, 0}},
        {2, 5, Vec2i(40, 30), "JX_Game_Screen_EightBit", {8, 6, 0, 0}},
        {7, 10, Vec2i(40, 30), "JX_Game_Screen_EightBit", {4, 3, 0, 0}},
        {-1, 10, Vec2i(40, 30), "JX_Game_Screen_EightBit", {4, 3, 0, 0}},
        {0, 0, Vec2i(40, 30), "", {0, 0, 0, 0}},
        {1, -3, Vec2i(40, 30), "", {0, 0, 0, 0}},
        {2, nan, Vec2i(40, 30), "", {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.ps));
        GameScreenEffect::Settings s;
        s.type = c.type;
        s.pixelSize = c.ps;
        const GameScreenEffect::Uniforms u = GameScreenEffect::uniformsFor(s, c.size);
        EXPECT_EQ(u.key, c.key);
        // An empty key stands for nothing to draw, so the other uniforms carry no expectation.
        if (u.key.empty()) {
            continue;
        }
        EXPECT_FLOAT_EQ(u.viewSize.x, c.size.x);
        if (c.type == 0) {
            for (int k = 0; k < 4; ++k) {
                EXPECT_FLOAT_EQ(u.res[k], c.values[k]) << k;
            }
        } else if (c.type == 1) {
            EXPECT_FLOAT_EQ(u.resolution.x, c.values[0]);
            EXPECT_FLOAT_EQ(u.resolution.y, c.values[1]);
        } else {
            EXPECT_FLOAT_EQ(u.size.x, c.values[0]);
            EXPECT_FLOAT_EQ(u.size.y, c.values[1]);
        }
    }
}

// One level per cell, repeating every eight cells: a black cell shows entry 0 unless its level is 255, which
// lifts it to entry 1.
TEST_F(GameScreenGLTest, ABlackImageGivesPaletteZeroWhereverTheDitherLevelIsBelowOne)
{
    // Gives 16 x 12 cells, enough for the pattern to repeat across. The highest rank, and so the
    // level 255, belongs to column 0 of row 7, which makes (0, 7) and (8, 7) the only lifted
    // cells.
    resize(80, 60);
    const Picture out = draw(solid(80, 60, 0, 0, 0, 255), 1, 5);
    ASSERT_EQ(out.width, 80);
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 80; ++x) {
            const int cellX = x / 5;
            const int cellY = (59 - y) / 5; // from the top
            const int level = GameScreenEffect::kBayerColors[static_cast<size_t>((cellY % 8) * 8 + cellX % 8)];
            ASSERT_EQ(paletteIndex(out.at(x, y)), level == 255 ? 1 : 0) << x << ", " << y;
        }
    }
}

// The cells are counted in layer pixels: at half resolution the 80 x 60 layer still has 16 x 12 cells of five
// layer pixels, each 2.5 output pixels wide.
TEST_F(GameScreenGLTest, HalfResolutionKeepsTheNumberOfCells)
{
    resize(80, 60);
    settings->renderSettings()->setResolutionRatio(0.5f);
    const Picture half = draw(solid(40, 30, 0, 0, 0, 255), 1, 5);
    // Put back before the first ASSERT, which on failure would leave the test with the ratio still
    // at one half.
    settings->renderSettings()->setResolutionRatio(1.0f);
    ASSERT_EQ(half.width, 40) << "the chain works at half size";
    int lifted = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            // The centre of the output pixel decides its cell. Pixel 2 has its centre at 2.5, and
            // 2.5 / 40 * 16 is 1, so cell 0 is only two pixels wide although cells average 2.5.
            const int cellX = static_cast<int>((x + 0.5f) / 40 * 16);
            const int cellY = static_cast<int>((1 - (y + 0.5f) / 30) * 12);
            const int level = GameScreenEffect::kBayerColors[static_cast<size_t>((cellY % 8) * 8 + cellX % 8)];
            const int index = paletteIndex(half.at(x, y));
            ASSERT_EQ(index, level == 255 ? 1 : 0) << x << ", " << y;
            lifted += index == 1;
        }
    }
    EXPECT_EQ(lifted, 12) << "cells (0, 7) and (8, 7), 2 x 3 output pixels each";
}

// White with every dither level, in both orientations with cell counts that come out exact: every cell (the
// leftmost column too) is drawn from the image, and the index never leaves the palette.
TEST_F(GameScreenGLTest, WhiteStaysInThePaletteInEveryCellAndOrientation)
{
    // The sizes divide evenly, into 8 x 6 or 32 x 18 cells and the same turned upright, which puts
    // sampling positions right on cell borders.
    const struct {
        int w, h;
        double ps;
    } cases[] = {{40, 30, 5}, {30, 40, 5}, {96, 54, 3}, {54, 96, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        resize(c.w, c.h);
        const Picture out = draw(solid(c.w, c.h, 255, 255, 255, 255), 1, c.ps);
        ASSERT_EQ(out.width, c.w);
        for (int y = 0; y < c.h; ++y) {
            for (int x = 0; x < c.w; ++x) {
                ASSERT_EQ(paletteIndex(out.at(x, y)), 3) << x << ", " << y;
                ASSERT_EQ(out.at(x, y)[3], 255);
            }
        }
    }
}

TEST_F(GameScreenGLTest, EveryTypeDrawsAnOpaqueImage)
{
    resize(32, 24);
    Picture in(32, 24);
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 32; ++x) {
            // Blocks of four pixels, with every third diagonal fully transparent. The colours
            // below are scaled from the alpha and stay under it, as premultiplied colours must.
            const int a = (x / 4 + y / 4) % 3 == 0 ? 0 : 60 + 7 * x;
            in.set(x, y, a * x / 40, a * y / 30, a / 2, a);
        }
    }
    // 9 is no listed type and still has to draw, like type 7 in the uniforms test. Only the stored
    // type 1 is held to the palette.
    for (int stored : {1, 2, 3, 9}) {
        SCOPED_TRACE(stored);
        const Picture out = draw(in, stored, 2);
        ASSERT_EQ(out.width, 32);
        for (int y = 0; y < 24; ++y) {
            for (int x = 0; x < 32; ++x) {
                ASSERT_EQ(out.at(x, y)[3], 255) << x << ", " << y;
                if (stored == 1) {
                    ASSERT_GE(paletteIndex(out.at(x, y)), 0) << x << ", " << y;
                }
            }
        }
    }
}

TEST_F(GameScreenGLTest, EightBitReducesEachChannelToFourLevels)
{
    resize(24, 16);
    const Picture out = draw(solid(24, 16, 77, 153, 230, 255), 3, 4);
    ASSERT_EQ(out.width, 24);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 24; ++x) {
            const uint8_t* p = out.at(x, y);
            // The channels are rounded down to quarters: 77 / 255 is 0.30 and becomes 0.25, 0.60
            // becomes 0.5 and 0.90 becomes 0.75. Rounding to the nearest quarter would turn the
            // last one into 1.
            ASSERT_NEAR(p[0], 64, 1);
            ASSERT_NEAR(p[1], 128, 1);
            ASSERT_NEAR(p[2], 191, 1);
        }
    }
}

// Cells of two pixels, each sampled at its lower-left corner (where four texels meet): the picture turns black
// one texel before the third block of cells, so that every cell of the first two blocks samples white and every
// later one black.
TEST_F(GameScreenGLTest, SpectrumBlocksOfOneColourKeepBlackAndWhite)
{
    resize(32, 16);
    Picture in(32, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 32; ++x) {
            // Cell 7 samples at x 14, between texels 13 and 14, both white; cell 8 samples at x
            // 16, between 15 and 16, both black. An edge at 16 would have cell 8 mix the two.
            const int v = x < 15 ? 255 : 0;
            in.set(x, y, v, v, v, 255);
        }
    }
    const Picture out = draw(in, 2, 2);
    ASSERT_EQ(out.width, 32);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 32; ++x) {
            // The result follows whole cells, so output column 15 is white although the input is
            // already black there.
            const int v = x / 2 < 8 ? 255 : 0;
            for (int k = 0; k < 3; ++k) {
                ASSERT_EQ(out.at(x, y)[k], v) << x << ", " << y << " channel " << k;
            }
            ASSERT_EQ(out.at(x, y)[3], 255);
        }
    }
}

TEST_F(GameScreenGLTest, TheDitherTextureLivesFromTheFirstGameBoyFrameUntilUnprepare)
{
    resize(20, 20);
    const Picture in = solid(20, 20, 100, 100, 100, 255);
    GameScreenEffect effect(layer);
    EXPECT_EQ(effect.ditherTexture(), 0u);
    // A Spectrum frame comes first to show that the texture is made for the GameBoy type alone and
    // not for just any frame.
    ASSERT_EQ(draw(effect, in, 2, 5).width, 20);
    EXPECT_EQ(effect.heldKey(), "JX_Game_Screen_ZXSpectrum");
    EXPECT_EQ(effect.ditherTexture(), 0u);
    const Picture first = draw(effect, in, 1, 5);
    EXPECT_EQ(effect.heldKey(), "JX_Game_Screen_GameBoy");
    EXPECT_NE(effect.ditherTexture(), 0u);
    effect.unprepare();
    EXPECT_EQ(effect.ditherTexture(), 0u);
    EXPECT_EQ(effect.heldKey(), "");
    ASSERT_EQ(draw(effect, in, 3, 5).width, 20);
    EXPECT_EQ(effect.ditherTexture(), 0u);
    // The texture made anew after unprepare must lead to the same bytes as the first one.
    EXPECT_EQ(draw(effect, in, 1, 5).bytes, first.bytes);
    EXPECT_NE(effect.ditherTexture(), 0u);
}

TEST_F(GameScreenGLTest, ACellSizeThatIsNotPositiveDrawsNothing)
{
    // These sizes are the ones for which uniformsFor gives an empty key, and the drawing then
    // yields an empty picture.
    for (double ps : {0.0, -2.0}) {
        EXPECT_TRUE(draw(solid(16, 8, 9, 9, 9, 255), 1, ps).bytes.empty()) << ps;
    }
}
