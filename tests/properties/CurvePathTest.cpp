/*
 * Checks a cubic path that is sampled once at construction and then asked for points by share of
 * its length, not by curve parameter. A straight 2-D path is reduced to its two ends, a 3-D one is
 * always sampled in full. The cases also fix what happens outside 0 to 1, with no length and with
 * too few samples, and when an existing path may be reused for new control points.
 */
#include "core/geometry/CurvePath.h"

#include <gtest/gtest.h>

using namespace NQVideoEngine::Core;

TEST(CurvePathTest, PointsByArcLength)
{
    struct Case {
        const char* what;
        Vec2T<float> start, end, out, in;
        size_t samples;
        float length;
        float progress;
        float x, y;
    };
    // The handles are offsets from their own end points, so the arch has control points (0,50) and
    // (100,50) and peaks at 0.75 * 50 = 37.5. The expected 37.498 lies on the chord between the
    // two middle samples. At a quarter of the length x is 16.69; parameter 0.25 would give 15.63.
    const Case cases[] = {
        {"collinear shortcut", {0, 0}, {100, 0}, {30, 0}, {-30, 0}, 2, 100, 0.25f, 25, 0},
        {"arch middle", {0, 0}, {100, 0}, {0, 50}, {0, 50}, 150, 139.463f, 0.5f, 50.0f, 37.498f},
        {"arch by length, not by parameter", {0, 0}, {100, 0}, {0, 50}, {0, 50}, 150, 139.463f, 0.25f, 16.69f, 28.81f},
        {"start", {0, 0}, {100, 0}, {0, 50}, {0, 50}, 150, 139.463f, 0.0f, 0, 0},
        {"end", {0, 0}, {100, 0}, {0, 50}, {0, 50}, 150, 139.463f, 1.0f, 100, 0},
        {"past the end", {0, 0}, {100, 0}, {0, 50}, {0, 50}, 150, 139.463f, 1.7f, 100, 0},
        {"below 0 gives the start", {5, 5}, {100, 0}, {0, 50}, {0, 50}, 150, 0, -0.2f, 5, 5},
        {"zero length", {7, 8}, {7, 8}, {0, 0}, {0, 0}, 150, 0, 0.5f, 7, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CurvePath path(c.start, c.end, c.out, c.in, 150);
        EXPECT_EQ(path.samples().size(), c.samples);
        EXPECT_EQ(path.sampleCount(), 150);
        // A length of 0 in the table means that the length is not checked for that case.
        if (c.length > 0) {
            EXPECT_NEAR(path.length(), c.length, 2e-3);
        }
        const Point3D p = path.getPointAt(c.progress);
        EXPECT_NEAR(p.x, c.x, 0.01);
        EXPECT_NEAR(p.y, c.y, 0.01);
        EXPECT_EQ(p.z, 0);
        EXPECT_EQ(p.dimensions, 2);
    }
    const CurvePath arch(Vec2T<float>(0, 0), Vec2T<float>(100, 0), Vec2T<float>(0, 50), Vec2T<float>(0, 50), 150);
    const Point3D end = arch.getPointAt(1.0f);
    // Compared without tolerance: progress 1 must return the last sample itself, not an
    // interpolated point close to it.
    EXPECT_EQ(end.x, arch.samples().back().x) << "the end sample exactly";
    EXPECT_EQ(end.y, arch.samples().back().y);
}

TEST(CurvePathTest, ThreeDimensionalPathsAndDegenerateCounts)
{
    // Collinear in 3-D: no shortcut.
    const CurvePath line(
        Vec3T<float>(0, 0, 0), Vec3T<float>(0, 0, 90), Vec3T<float>(0, 0, 30), Vec3T<float>(0, 0, -30), 150);
    EXPECT_EQ(line.samples().size(), 150u);
    EXPECT_NEAR(line.length(), 90, 1e-3);
    const Point3D p = line.getPointAt(0.5f);
    EXPECT_EQ(p.dimensions, 3);
    EXPECT_NEAR(p.z, 45, 1e-3);

    // One sample cannot form a segment, so none are kept, and asking for a point gives one with 0
    // dimensions instead of failing.
    const CurvePath one(Vec2T<float>(0, 0), Vec2T<float>(0, 10), Vec2T<float>(1, 0), Vec2T<float>(1, 0), 1);
    EXPECT_TRUE(one.samples().empty());
    const Point3D zero = one.getPointAt(0.5f);
    EXPECT_EQ(zero.dimensions, 0);
    EXPECT_EQ(zero.x, 0);
}

TEST(CurvePathTest, CacheValidWithinOneMillionth)
{
    const Vec2T<float> start(0, 0), end(100, 0), out(0, 50), in(0, 50);
    const CurvePath path(start, end, out, in, 150);
    EXPECT_TRUE(path.cacheValid(start, end, out, in));
    // A handle moved by 1e-6 still counts as the same path; one moved by 2e-6 does not.
    EXPECT_TRUE(path.cacheValid(start, end, Vec2T<float>(1e-6f, 50), in));
    EXPECT_FALSE(path.cacheValid(start, end, Vec2T<float>(2e-6f, 50), in));
    // A 2-D path compares as if its z were 0, so a start at z = 1 does not match, while the same
    // points with z = 0 do.
    EXPECT_FALSE(path.cacheValid(
        Vec3T<float>(0, 0, 1), Vec3T<float>(100, 0, 0), Vec3T<float>(0, 50, 0), Vec3T<float>(0, 50, 0)));
    EXPECT_TRUE(path.cacheValid(
        Vec3T<float>(0, 0, 0), Vec3T<float>(100, 0, 0), Vec3T<float>(0, 50, 0), Vec3T<float>(0, 50, 0)));
    // The line test has a tolerance too: being off by 0.00005 passes, by 0.001 does not.
    EXPECT_TRUE(CurvePath::pointOnLine2D(0, 0, 10, 10, 5, 5.00005f));
    EXPECT_FALSE(CurvePath::pointOnLine2D(0, 0, 10, 10, 5, 5.001f));
}
