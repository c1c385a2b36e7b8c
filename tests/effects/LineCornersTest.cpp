/*
 * Checks lineCornersFor, which turns an angle and a rectangle into a start corner and two
 * diagonals, by plain arithmetic without drawing. The expected results for three start orders sit
 * in kTables, indexed by the quadrant of the angle. One test compares against them at and near the
 * quadrant limits, another checks the geometry behind them at many angles in between, and the rest
 * cover worked numbers, angle reduction and NaN.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "effects/stylize/LineCorners.h"

using namespace NQVideoEngine::Core;

namespace {

// The sides differ so that a result with width and height swapped cannot pass.
constexpr float kW = 100.0f;
constexpr float kH = 50.0f;
constexpr double kPi = 3.14159265358979323846;

// Start corner (as fractions of w and h) and whether the corner is the main diagonal, per quadrant.
struct Table {
    LineCornerStarts starts;
    const char* name;
    float start[4][2];
    bool mainCorner[4];
    // The reference angle f of the table for a reduced angle a (degrees).
    double (*reference)(double a);
};

// Wipe and HostWipe share their diagonals and their first corner but go round the rectangle in
// opposite directions: in quadrant 1 the former starts at (100, 50), the latter at (0, 0).
const Table kTables[] = {
    {LineCornerStarts::Transition, "transition", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {true, false, true, false},
        [](double a) { return -a; }},
    {LineCornerStarts::Wipe, "wipe", {{0, 1}, {1, 1}, {1, 0}, {0, 0}}, {false, true, false, true},
        [](double a) { return a; }},
    {LineCornerStarts::HostWipe, "host wipe", {{0, 1}, {0, 0}, {1, 0}, {1, 1}}, {false, true, false, true},
        [](double a) { return 90.0 - a; }},
};

// The distance of p from the line through the origin along (sin t, cos t), as the shaders measure it.
double lineDistance(double x, double y, double t)
{
    return std::fabs(x * std::cos(t) - y * std::sin(t));
}

TEST(LineCornersTest, AnglesPickTheirQuadrantInEveryTable)
{
    struct Case {
        float angle;
        int quadrant;
    };
    // A quadrant includes its lower limit: 90 is already quadrant 1 while 89.999 is still 0. The
    // tiny negative angle is a rounding case: -0.00001f plus 360 is exactly 360 in float, which
    // has to count as quadrant 0.
    const Case cases[] = {{0, 0}, {90, 1}, {180, 2}, {270, 3}, {360, 0}, {720, 0}, {-90, 3}, {450, 1}, {-0.00001f, 0},
        {45, 0}, {89.999f, 0}, {359.999f, 3}, {-45, 3}, {400, 0}};
    for (const Table& table : kTables) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(table.name) + " at " + std::to_string(c.angle));
            LineCorners out;
            ASSERT_TRUE(lineCornersFor(c.angle, kW, kH, table.starts, out));
            EXPECT_EQ(out.startPoint.x, table.start[c.quadrant][0] * kW);
            EXPECT_EQ(out.startPoint.y, table.start[c.quadrant][1] * kH);
            const float mainDiagonal[4] = {0, 0, kW, kH};
            const float crossDiagonal[4] = {kW, 0, 0, kH};
            const bool main = table.mainCorner[c.quadrant];
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(out.corner[i], main ? mainDiagonal[i] : crossDiagonal[i]) << i;
                EXPECT_EQ(out.corner2[i], main ? crossDiagonal[i] : mainDiagonal[i]) << i;
            }
        }
    }
}

TEST(LineCornersTest, TheWorkedExamplesOfA100By50Rectangle)
{
    struct Case {
        LineCornerStarts starts;
        float angle;
        float start[2];
        float corner[4];
    };
    const Case cases[] = {
        {LineCornerStarts::Wipe, 45, {0, 50}, {100, 0, 0, 50}},
        {LineCornerStarts::HostWipe, 100, {0, 0}, {0, 0, 100, 50}},
        {LineCornerStarts::Transition, 200, {100, 50}, {0, 0, 100, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        LineCorners out;
        ASSERT_TRUE(lineCornersFor(c.angle, kW, kH, c.starts, out));
        EXPECT_EQ(out.startPoint.x, c.start[0]);
        EXPECT_EQ(out.startPoint.y, c.start[1]);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(out.corner[i], c.corner[i]) << i;
        }
    }
    LineCorners wipe;
    ASSERT_TRUE(lineCornersFor(45, kW, kH, LineCornerStarts::Wipe, wipe));
    const float second[4] = {0, 0, 100, 50};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(wipe.corner2[i], second[i]) << i;
    }
}

// The extent across the edge measured from the uploaded corner is the rectangle's width perpendicular to the
// edge, and the start point is the corner the edge leaves first, away from the quadrant boundaries too.
TEST(LineCornersTest, TheExtentIsTheWidthAcrossTheEdgeForEveryAngle)
{
    for (const Table& table : kTables) {
        // The steps cover more than two turns each way and never land on a multiple of 90, so the
        // limits themselves are left to the quadrant test above.
        for (float angle = -725.0f; angle <= 725.0f; angle += 7.5f) {
            SCOPED_TRACE(std::string(table.name) + " at " + std::to_string(angle));
            LineCorners out;
            ASSERT_TRUE(lineCornersFor(angle, kW, kH, table.starts, out));
            const double f = table.reference(reducedLineAngle(angle)) * kPi / 180.0;
            // The sum equals the full width only for the right diagonal. For a wipe at 45 degrees,
            // (100, 0) and (0, 50) give 70.7 + 35.4 = 106.1, while (0, 0) and (100, 50) would give
            // 0 + 35.4.
            const double extent
                = lineDistance(out.corner[0], out.corner[1], f) + lineDistance(out.corner[2], out.corner[3], f);
            EXPECT_NEAR(extent, kW * std::fabs(std::cos(f)) + kH * std::fabs(std::sin(f)), 1e-3);
            const double n[2] = {std::cos(f), -std::sin(f)};
            const double startDot = out.startPoint.x * n[0] + out.startPoint.y * n[1];
            // The two diagonals together name all four corners, so the start must have the
            // smallest projection on the normal n; 1e-3 absorbs float rounding.
            for (const float* p : {&out.corner[0], &out.corner[2], &out.corner2[0], &out.corner2[2]}) {
                EXPECT_LE(startDot, p[0] * n[0] + p[1] * n[1] + 1e-3);
            }
        }
    }
}

TEST(LineCornersTest, ReductionAndNaN)
{
    struct Case {
        float angle;
        float reduced;
    };
    const Case cases[] = {{0, 0}, {360, 0}, {720, 0}, {-90, 270}, {450, 90}, {-0.00001f, 0}, {-45, 315}, {400, 40}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(reducedLineAngle(c.angle), c.reduced) << c.angle;
    }
    // The start x can only be 0 or 100 for this rectangle, so finding the 7 again shows that a
    // refused angle leaves the start point alone.
    LineCorners untouched;
    untouched.startPoint = Vec2T<float>(7, 7);
    EXPECT_FALSE(
        lineCornersFor(std::numeric_limits<float>::quiet_NaN(), kW, kH, LineCornerStarts::Transition, untouched));
    EXPECT_EQ(untouched.startPoint.x, 7);
}

} // namespace
