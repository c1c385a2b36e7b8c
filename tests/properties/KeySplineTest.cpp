#include "core/geometry/KeySpline.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace NQVideoEngine::Core;

TEST(KeySplineTest, IdentityCurvesReturnTheirArgumentExactly)
{
    const double controls[][4] = {{0.25, 0.25, 0.75, 0.75}, {0, 0, 1, 1}, {0.9, 0.9, 0.1, 0.1}};
    for (const auto& c : controls) {
        const KeySpline spline(c[0], c[1], c[2], c[3]);
        for (double x : {-0.5, 0.0, 0.123456789, 0.5, 0.999, 1.0, 1.5}) {
            EXPECT_EQ(spline.GetSplineValue(x), x);
        }
        // The table is filled for these too, so the parameter search stays defined.
        EXPECT_NEAR(KeySpline::CalcBezier(spline.GetTForX(0.3), c[0], c[2]), 0.3, 1e-6);
    }
}

TEST(KeySplineTest, SamplingTable)
{
    struct Case {
        double x1, y1, x2, y2, x;
        double t, y; // expected parameter and value
        double tolerance;
    };
    const Case cases[] = {
        // Newton-Raphson from the table guess.
        {0.42, 0, 1, 1, 0.5, 0.3742534, 0.3153568, 5e-7},
        // Flat slope at the guess: ten bisection steps on [0, 0.1] without reaching 1e-7.
        {0, 0.5, 1, 0.5, 0.0005, 0.01298828125, KeySpline::CalcBezier(0.01298828125, 0.5, 0.5), 0},
        // Slope above 0.02: Newton-Raphson.
        {0, 0.5, 1, 0.5, 0.001, 0.0184245, KeySpline::CalcBezier(0.0184245, 0.5, 0.5), 1e-6},
        // x == 1 is exact.
        {0.42, 0, 0.58, 1, 1.0, 1.0, 1.0, 0},
        // x == 0: slope exactly 0 at the guess, or Newton keeping t = 0.
        {0, 0.3, 0.6, 1, 0.0, 0.0, 0.0, 0},
        {0.5, 0.1, 0.6, 1, 0.0, 0.0, 0.0, 0},
        // 0 < x1 < 0.02 / 3: bisection, which halves ten times.
        {0.005, 0.3, 0.6, 1, 0.0, 0.1 / 1024, KeySpline::CalcBezier(0.1 / 1024, 0.3, 1), 1e-12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2 << " x=" << c.x);
        KeySpline spline;
        spline.Init(c.x1, c.y1, c.x2, c.y2);
        EXPECT_NEAR(spline.GetTForX(c.x), c.t, c.tolerance);
        EXPECT_NEAR(spline.GetSplineValue(c.x), c.y, std::max(c.tolerance, 1e-12));
    }
    // The bisection case stops with x(t) about 1.7e-6 off.
    const KeySpline flat(0, 0.5, 1, 0.5);
    EXPECT_NEAR(KeySpline::CalcBezier(flat.GetTForX(0.0005), 0, 1) - 0.0005, 1.7e-6, 1e-7);
}

TEST(KeySplineTest, OutsideTheUnitRange)
{
    const KeySpline spline(0.42, 0, 0.58, 1);
    // Not clamped: a progress past 1 continues the curve, one below 0 extrapolates from the first interval.
    EXPECT_GT(spline.GetTForX(1.05), 1.0);
    EXPECT_LT(spline.GetTForX(-0.05), 0.0);
    // Overshooting controls give values beyond 1.
    const KeySpline back(0.3, 1.6, 0.7, 1.2);
    EXPECT_GT(back.GetSplineValue(0.6), 1.0);

    double dx = 0, dy = 0;
    spline.GetSplineDerivativeValues(0.5, dx, dy);
    const double t = spline.GetTForX(0.5);
    EXPECT_DOUBLE_EQ(dx, KeySpline::GetSlope(t, 0.42, 0.58));
    EXPECT_DOUBLE_EQ(dy, KeySpline::GetSlope(t, 0, 1));
}
