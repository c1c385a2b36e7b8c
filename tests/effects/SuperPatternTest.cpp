/*
 * Checks the SuperPattern effect at two levels: the cell tables that buildCells computes without
 * any drawing, and pictures drawn on a 40 x 20 layer through the GL fixture. The table tests
 * compare cells in a 200 x 100 area with positions worked out by hand. The drawing tests take an
 * effect from pattern(), which fills its streams by match name, and hand it to drawEffect with the
 * uploaded input. A returned picture of width 0 means that nothing was drawn, so the width is
 * asserted before the first pixels are read.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EffectTestFixture.h"
#include "effects/stylize/SuperPattern.h"
#include "tree/RenderEffectManager.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;

namespace {

// Everything but the two counts keeps its default, so a case changes just the fields it is about.
SuperPatternValues grid(int columns, int rows)
{
    SuperPatternValues v;
    v.columns = columns;
    v.rows = rows;
    return v;
}

TEST(SuperPatternGrid, CellTables)
{
    struct Case {
        const char* name;
        SuperPatternValues values;
        // Cell origins in drawing order.
        std::vector<std::pair<float, float>> origins;
    };
    // A 2 x 2 grid on 200 x 100 has cells of 100 x 50. The two overlap flags move no cell; they
    // reverse the drawing order of the rows or of the columns.
    SuperPatternValues bottomFirst = grid(2, 2);
    bottomFirst.yOverlap = 1;
    SuperPatternValues rightFirst = grid(2, 2);
    rightFirst.xOverlap = 1;
    SuperPatternValues halfShift = grid(2, 2);
    // Mode 1 moves the odd rows sideways. An offset of 50 takes row 1 from x 0 and 100 to 50 and
    // 150, where the last cell reaches 250, past the width of 200. An offset of 100 would put that
    // cell at 200, wholly outside, so it comes back at x 0.
    halfShift.gridOffsetMode = 1;
    halfShift.gridOffset = 50;
    SuperPatternValues wholeShift = halfShift;
    wholeShift.gridOffset = 100;
    SuperPatternValues columnShift = grid(2, 2);
    // Mode 2 moves the odd columns down instead: column 1 goes from y 0 and 50 to 25 and 75.
    columnShift.gridOffsetMode = 2;
    columnShift.gridOffset = 25;
    SuperPatternValues spaced = grid(2, 1);
    // Spacing is added between cells and does not shrink them: the second starts at 100 + 10 = 110
    // and is still 200 / 2 = 100 wide.
    spaced.spaceX = 10;
    const Case cases[] = {
        {"2 x 2", grid(2, 2), {{0, 0}, {100, 0}, {0, 50}, {100, 50}}},
        {"bottom row first", bottomFirst, {{0, 50}, {100, 50}, {0, 0}, {100, 0}}},
        {"right column first", rightFirst, {{100, 0}, {0, 0}, {100, 50}, {0, 50}}},
        {"odd rows shifted half a cell: the last one is cut", halfShift, {{0, 0}, {100, 0}, {50, 50}, {150, 50}}},
        {"odd rows shifted a whole cell: the last one wraps", wholeShift, {{0, 0}, {100, 0}, {100, 50}, {0, 50}}},
        {"odd columns shifted down", columnShift, {{0, 0}, {100, 25}, {0, 50}, {100, 75}}},
        {"spacing", spaced, {{0, 0}, {110, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SuperPattern::RectData> cells;
        ASSERT_TRUE(SuperPattern::buildCells(c.values, Vec2i(200, 100), cells));
        ASSERT_EQ(cells.size(), c.origins.size());
        for (size_t i = 0; i < cells.size(); ++i) {
            // A vertex takes six floats: its position at 0 and 1, the column and row at 2 and 3,
            // the cell's origin at 4 and 5.
            const float* v = cells[i].vertices;
            EXPECT_FLOAT_EQ(v[4], c.origins[i].first) << i;
            EXPECT_FLOAT_EQ(v[5], c.origins[i].second) << i;
            // Six vertices: p, p + (0, h), p + (w, h) twice, p + (w, 0), p; the grid and origin on each.
            const float w = 200.0f / c.values.columns;
            const float h = 100.0f / c.values.rows;
            const float want[6][2] = {{0, 0}, {0, h}, {w, h}, {w, h}, {w, 0}, {0, 0}};
            for (int k = 0; k < 6; ++k) {
                EXPECT_FLOAT_EQ(v[k * 6], v[4] + want[k][0]) << i << " vertex " << k;
                EXPECT_FLOAT_EQ(v[k * 6 + 1], v[5] + want[k][1]) << i << " vertex " << k;
                // Compared exactly, because the origin is one value repeated on all six vertices,
                // not a sum formed for each.
                EXPECT_EQ(v[k * 6 + 4], v[4]);
                EXPECT_EQ(v[k * 6 + 5], v[5]);
            }
        }
    }
    std::vector<SuperPattern::RectData> cells;
    ASSERT_TRUE(SuperPattern::buildCells(grid(2, 2), Vec2i(200, 100), cells));
    // Cell 3 is the last of the four in drawing order: column 1 of row 1, both counted from 0.
    EXPECT_EQ(cells[3].vertices[2], 1.0f) << "column";
    EXPECT_EQ(cells[3].vertices[3], 1.0f) << "row";
}

TEST(SuperPatternGrid, EmptyOrUnboundedGridsAreRefused)
{
    struct Case {
        const char* name;
        int columns;
        int rows;
    };
    // The product alone cannot decide: -2 x -2 gives a positive 4, and 100000 x 100000 does not
    // fit in 32 bits. 300 x 200 asks for 60000 cells where the area has 20000 pixels.
    const Case cases[] = {{"the defaults", 0, 0}, {"no columns", 0, 3}, {"no rows", 3, 0}, {"negative", -2, -2},
        {"more cells than pixels", 300, 200}, {"an overflowing product", 100000, 100000}};
    for (const Case& c : cases) {
        // Starts with one element, so the check for emptiness shows that a refusal also clears
        // what the caller passed in.
        std::vector<SuperPattern::RectData> cells(1);
        EXPECT_FALSE(SuperPattern::buildCells(grid(c.columns, c.rows), Vec2i(200, 100), cells)) << c.name;
        EXPECT_TRUE(cells.empty()) << c.name;
    }
}

class SuperPatternTest : public EffectGLTest {
protected:
    void SetUp() override
    {
        width = 40;
        height = 20;
        EffectGLTest::SetUp();
        Picture p(width, height);
        input = upload(p);
    }

    // Creates the effect by its match name, as the manager does for any caller, and makes its
    // colour opaque red so that drawn cells are easy to tell. The caller owns the result; a
    // temporary passed as pattern(...).get() lives until the whole expression ends, so it outlasts
    // the draw.
    std::unique_ptr<RenderEffect> pattern(int columns, int rows, int type, int mode)
    {
        std::unique_ptr<RenderEffect> effect(RenderEffectManager::createEffect(SuperPattern::kMatchName, layer));
        EXPECT_NE(dynamic_cast<SuperPattern*>(effect.get()), nullptr);
        setNumberStream(*effect, "JX_Super_Pattern-0001", columns);
        setNumberStream(*effect, "JX_Super_Pattern-0002", rows);
        setNumberStream(*effect, "JX_Super_Pattern-0003", type);
        setNumberStream(*effect, "JX_Super_Pattern-0006", mode);
        effect->rootStream()
            ->getKeyframeStreamByMatchName("JX_Super_Pattern-0004")
            ->setDefaultValue(PropertyValue(ColorT<float>(1, 0, 0, 1)));
        return effect;
    }

    Texture input;
};

TEST_F(SuperPatternTest, DefaultsAndInvalidChoicesDrawNothing)
{
    std::unique_ptr<RenderEffect> untouched(RenderEffectManager::createEffect(SuperPattern::kMatchName, layer));
    EXPECT_EQ(drawEffect(untouched.get(), input).width, 0) << "zero columns and rows";
    // Each case leaves the range in one respect; 2 x 2 with type 6 and mode 3 is a combination
    // that does draw.
    EXPECT_EQ(drawEffect(pattern(2, 2, 0, 3).get(), input).width, 0) << "content type 0";
    EXPECT_EQ(drawEffect(pattern(2, 2, 12, 3).get(), input).width, 0) << "content type 12";
    EXPECT_EQ(drawEffect(pattern(2, 2, 6, 5).get(), input).width, 0) << "content mode 5";
    EXPECT_EQ(drawEffect(pattern(100000, 100000, 6, 3).get(), input).width, 0) << "an unbounded grid";
}

TEST_F(SuperPatternTest, EveryContentTypeModeAndAffectBuildsAProgram)
{
    // Every shape and mode snippet once per mode; the affect and clip snippets alternate with the type.
    for (int type = 1; type <= 11; ++type) {
        for (int mode = 1; mode <= 4; ++mode) {
            const int affect = type % 2 == 0 ? 1 : 2;
            // Type plus mode changes parity with each mode, so every type is drawn both with and
            // without the clip.
            const int clip = (type + mode) % 2;
            auto effect = pattern(3, 2, type, mode);
            setNumberStream(*effect, "JX_Super_Pattern-0010", affect);
            setNumberStream(*effect, "JX_Super_Pattern-0007", clip);
            EXPECT_EQ(drawEffect(effect.get(), input).width, width)
                << "type " << type << " mode " << mode << " affect " << affect << " clip " << clip;
        }
    }
}

TEST_F(SuperPatternTest, SquaresFillTheirCellsAndTheAffectFadesThem)
{
    const Picture squares = drawEffect(pattern(2, 2, 6, 3).get(), input);
    ASSERT_EQ(squares.width, width);
    // Four cells of 20 x 10 pixels fill the 40 x 20 picture, which puts their centres at x 10 and
    // 30 and y 5 and 15.
    for (const auto& centre : std::vector<std::pair<int, int>>{{10, 5}, {30, 5}, {10, 15}, {30, 15}}) {
        const uint8_t* p = squares.at(centre.first, centre.second);
        EXPECT_EQ(p[0], 255) << centre.first << ", " << centre.second;
        EXPECT_EQ(p[1], 0);
        EXPECT_EQ(p[3], 255);
    }
    // Dissolve with the full range affects every cell; full opacity then makes each transparent.
    auto faded = pattern(2, 2, 6, 3);
    setNumberStream(*faded, "JX_Super_Pattern-0010", 2);
    setNumberStream(*faded, "JX_Super_Pattern-0012", 100);
    setNumberStream(*faded, "JX_Super_Pattern-0033", 100);
    const Picture gone = drawEffect(faded.get(), input);
    ASSERT_EQ(gone.width, width);
    EXPECT_EQ(gone.at(10, 5)[3], 0);
    EXPECT_EQ(gone.at(30, 15)[3], 0);
    // The same effect object is drawn again, so the new range must replace the values used for the
    // first draw.
    setNumberStream(*faded, "JX_Super_Pattern-0012", 0);
    EXPECT_EQ(drawEffect(faded.get(), input).at(10, 5)[3], 255) << "range 0 affects no cell";
}

TEST_F(SuperPatternTest, LinearAffectAnglesOutsideOneTurnAreReduced)
{
    const auto drawAt = [&](double angle) {
        auto effect = pattern(8, 4, 6, 3);
        setNumberStream(*effect, "JX_Super_Pattern-0010", 1);
        setNumberStream(*effect, "JX_Super_Pattern-0011", angle);
        // A range of 50 affects just part of the grid, so the angle decides which cells fade.
        setNumberStream(*effect, "JX_Super_Pattern-0012", 50);
        setNumberStream(*effect, "JX_Super_Pattern-0033", 100);
        return drawEffect(effect.get(), input);
    };
    const Picture reference = drawAt(315);
    ASSERT_EQ(reference.width, width);
    // -45 + 360 and 675 - 360 are both 315, so the bytes must be identical, not merely close.
    EXPECT_EQ(drawAt(-45).bytes, reference.bytes);
    EXPECT_EQ(drawAt(675).bytes, reference.bytes);
    EXPECT_NE(drawAt(45).bytes, reference.bytes) << "another angle affects other cells";
}

} // namespace
