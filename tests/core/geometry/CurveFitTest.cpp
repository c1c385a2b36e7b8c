/*
 * Exercises the cubic fitting in Path on two levels: first the static steps one by one, with
 * hand-computed inputs, then smoothLineStrip on whole point lists. The step tests pass index
 * ranges whose last index is inclusive, as in 0 to 3 for four points. The whole-strip tests
 * measure the result from outside, by sampling the fitted curves and comparing them with the input
 * points. Error values are squared distances, so distance limits are taken from their square root.
 */
#include "core/geometry/Bezier.h"
#include "core/geometry/Path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "GeometryTestUtil.h"

using namespace NQVideoEngine::Core;
using geomtest::near;
using geomtest::Vec2;

namespace {
// Largest distance of the points from the path, by dense sampling of its curves.
float maxDistance(Path& path, const std::vector<Vec2>& points)
{
    std::vector<Vec2> samples;
    for (Line* s : path.getSegments()) {
        // 201 samples for each segment, so both its start (0) and its end (1) are included.
        for (int i = 0; i <= 200; ++i) {
            samples.push_back(s->get(static_cast<float>(i) / 200));
        }
    }
    float worst = 0;
    for (const Vec2& p : points) {
        // A path without segments leaves this at 1e30, so an empty fit is reported as a huge
        // distance and cannot pass as a perfect one.
        float best = 1e30f;
        for (const Vec2& q : samples) {
            best = std::min(best, (p - q).length());
        }
        worst = std::max(worst, best);
    }
    return worst;
}

// Starts at (r, 0) and stops one step before the full turn, so the first point is not repeated: 60
// points end at 354 degrees.
std::vector<Vec2> circlePoints(int n, float r)
{
    std::vector<Vec2> pts;
    for (int i = 0; i < n; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
        pts.push_back(Vec2(r * std::cos(a), r * std::sin(a)));
    }
    return pts;
}
} // namespace

// With two points there is nothing to fit, so the handles are a third of the chord long: a chord
// of 3 gives length 1. Tangents are normalized first, so (0, 5) still puts the handle at (0, 1).
// The output holds the two handles and the end point; the start point is not written.
TEST(CurveFitTest, TwoPointsGetHandlesOfAThirdAlongTheTangents)
{
    struct Case {
        Vec2 tan1, tan2;
        std::vector<Vec2> expected;
    };
    const Case cases[] = {
        {{1, 0}, {-1, 0}, {{1, 0}, {2, 0}, {3, 0}}},
        {{0, 0}, {-1, 0}, {{1, 0}, {2, 0}, {3, 0}}}, // a zero tangent points along +x
        {{0, 5}, {0, 2}, {{0, 1}, {3, 1}, {3, 0}}},
    };
    for (const Case& c : cases) {
        std::vector<Vec2> pts{{0, 0}, {3, 0}};
        std::vector<Vec2> out;
        Path::fitCubic(pts, out, 1, 0, 1, c.tan1, c.tan2);
        EXPECT_TRUE(near(out, c.expected)) << c.tan1.x << "," << c.tan1.y;
    }
}

TEST(CurveFitTest, FitterSteps)
{
    std::vector<Vec2> line{{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    std::vector<Vec2> out;
    Path::fitCubic(line, out, 1, 0, 3, Vec2(1, 0), Vec2(-1, 0));
    EXPECT_TRUE(near(out, {{1, 0}, {2, 0}, {3, 0}}));

    std::vector<float> u;
    std::vector<Vec2> uneven{{0, 0}, {1, 0}, {1, 3}};
    Path::chordLengthParameterize(uneven, u, 0, 2);
    // The steps are 1 and 3 long, 4 in total, so the middle parameter is 1/4. That value is exact
    // in binary, which allows comparing without a tolerance.
    EXPECT_EQ(u, (std::vector<float>{0, 0.25f, 1}));

    // Handles that would point behind their ends fall back to a third of the chord.
    std::vector<Vec2> curve;
    Path::chordLengthParameterize(line, u, 0, 3);
    // The tangents point away from the chord here. The fallback keeps their direction and uses
    // length 3 / 3 = 1, giving 0 - 1 = -1 and 3 + 1 = 4. Unlike fitCubic, this step writes all
    // four control points, the start included.
    Path::generateBezier(line, curve, 0, 3, u, Vec2(-1, 0), Vec2(1, 0));
    EXPECT_TRUE(near(curve, {{0, 0}, {-1, 0}, {4, 0}, {3, 0}}));

    // Equal worst distances split at the later point.
    const std::vector<Vec2> straight{{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    std::vector<Vec2> bumps{{0, 0}, {1, 1}, {2, -1}, {3, 0}};
    // The straight curve passes (1, 0) and (2, 0) at these parameters, so both inner points are
    // off by 1. The result pairs the worst error with the index to split at, here 2 and not 1.
    const std::pair<float, float> e = Path::findMaxError(bumps, 0, 3, straight, {0, 1.0f / 3, 2.0f / 3, 1});
    EXPECT_NEAR(e.first, 1, 1e-5f);
    EXPECT_EQ(e.second, 2);

    // A point on the curve is a root already; Newton moves an off parameter towards it.
    const std::vector<Vec2> arch{{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    // At 0.5 the arch gives x = 3.75 + 1.25 = 5 and y = 3.75 + 3.75 = 7.5, exactly the point asked
    // for.
    EXPECT_NEAR(Path::findRoot(arch, Vec2(5, 7.5f), 0.5f), 0.5f, 1e-6f);
    const float better = Path::findRoot(arch, Vec2(5, 7.5f), 0.45f);
    // Asks only for an improvement on the starting offset of 0.05, not for convergence.
    EXPECT_LT(std::fabs(better - 0.5f), 0.05f);
    EXPECT_TRUE(near(Path::evaluate(3, arch, 0.5f), Vec2(5, 7.5f)));
    // The first argument is the degree, and only degree + 1 control points are used: degree 0
    // returns the first point, degree 1 the middle of the first two.
    EXPECT_TRUE(near(Path::evaluate(0, arch, 0.5f), Vec2(0, 0)));
    EXPECT_TRUE(near(Path::evaluate(1, arch, 0.5f), Vec2(0, 5)));

    std::vector<float> params{0, 0.3f, 0.6f, 1};
    std::vector<Vec2> onArch{arch[0], Path::evaluate(3, arch, 0.3f), Path::evaluate(3, arch, 0.6f), arch[3]};
    EXPECT_TRUE(Path::reparameterize(onArch, 0, 3, params, arch));
    std::vector<float> crossed{0, 0.9f, 0.1f, 1};
    std::vector<Vec2> swapped{arch[0], Path::evaluate(3, arch, 0.9f), Path::evaluate(3, arch, 0.1f), arch[3]};
    // These points lie on the curve at their own parameters, so refining leaves the order 0, 0.9,
    // 0.1, 1. Parameters that do not increase along the points are reported as false.
    EXPECT_FALSE(Path::reparameterize(swapped, 0, 3, crossed, arch));
}

TEST(CurveFitTest, SmoothLineStripStaysWithinTheError)
{
    struct Case {
        const char* name;
        std::vector<Vec2> points;
        bool closed;
        float error;
    };
    std::vector<Vec2> wave;
    for (int i = 0; i <= 200; ++i) {
        wave.push_back(Vec2(static_cast<float>(i), 20 * std::sin(static_cast<float>(i) * 0.05f)));
    }
    const Case cases[] = {
        {"wave, tight", wave, false, 0.25f},
        {"wave, loose", wave, false, 4},
        {"circle", circlePoints(100, 50), true, 0.5f},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Path> p(Path::smoothLineStrip(c.points, c.closed, c.error));
        ASSERT_TRUE(p) << c.name;
        EXPECT_EQ(p->isClosed(), c.closed) << c.name;
        EXPECT_FALSE(p->getSegments().empty()) << c.name;
        // Integer division: the 201 wave points must give fewer than 50 cubics, the 100 circle
        // points fewer than 25.
        EXPECT_LT(p->getSegments().size(), c.points.size() / 4) << c.name;
        // An error of 4 allows a distance of 2, and 0.25 allows 0.5. The extra 0.05 is there
        // because the nearest sample can be farther away than the curve itself.
        EXPECT_LE(maxDistance(*p, c.points), std::sqrt(c.error) + 0.05f) << c.name;
        for (const Line* s : p->getSegments()) {
            EXPECT_EQ(s->getOrder(), 3);
        }
    }
}

TEST(CurveFitTest, SmoothLineStripEdgeCases)
{
    // No input gives no object at all, whereas a single point below still gives a path.
    EXPECT_EQ(Path::smoothLineStrip({}, false, 1), nullptr);

    // Adjacent duplicates are dropped: one cubic with handles at a third along the chord.
    const std::string log = geomtest::captureStdout([] {
        std::unique_ptr<Path> p(Path::smoothLineStrip({{0, 0}, {0, 0}, {1, 0}}, false, 1));
        // A failed ASSERT inside the lambda leaves only the lambda; the log checks after it still
        // run.
        ASSERT_EQ(p->getSegments().size(), 1u);
        EXPECT_TRUE(near(p->getSegments()[0]->getPoints(), {{0, 0}, {0.3333333f, 0}, {0.6666667f, 0}, {1, 0}}));
        EXPECT_TRUE(near(p->getFirstPoint(), Vec2(0, 0)));
        EXPECT_TRUE(near(p->getLastPoint(), Vec2(1, 0)));
    });
    EXPECT_NE(log.find("smoothLineStrip"), std::string::npos) << log;
    // Matched as text with six decimals, so a changed print format fails here even when the
    // geometry is right.
    EXPECT_NE(log.find("-0.333333"), std::string::npos) << log;

    const std::string single = geomtest::captureStdout([] {
        std::unique_ptr<Path> p(Path::smoothLineStrip({{4, 5}}, false, 1));
        EXPECT_TRUE(p->getSegments().empty());
        EXPECT_TRUE(near(p->getFirstPoint(), Vec2(4, 5)));
    });
    EXPECT_NE(single.find("0.000000"), std::string::npos) << single;

    // Closed with every point on one spot: nothing to fit, no division by zero.
    std::unique_ptr<Path> spot(Path::smoothLineStrip({{2, 3}, {2, 3}, {2, 3}}, true, 1));
    ASSERT_TRUE(spot);
    EXPECT_TRUE(spot->getSegments().empty());
    EXPECT_TRUE(spot->isClosed());
    EXPECT_TRUE(near(spot->getFirstPoint(), Vec2(2, 3)));

    // Closed: the fit starts at the last point and runs across the seam; the overrun past it is cut off, so the
    // closing edge is short. A repeated first point at the end changes nothing.
    std::vector<Vec2> ring = circlePoints(60, 20);
    std::unique_ptr<Path> loop(Path::smoothLineStrip(ring, true, 0.5f));
    EXPECT_TRUE(near(loop->getFirstPoint(), ring.back()));
    // Neighbours on this ring are about 2.1 apart, so a tolerance of 0.8 accepts an end near the
    // last point but not one at the point before or after it.
    EXPECT_TRUE(near(loop->getSegments().back()->lastPoint(), ring.back(), 0.8f));
    ring.push_back(ring.front());
    std::unique_ptr<Path> repeated(Path::smoothLineStrip(ring, true, 0.5f));
    ASSERT_EQ(loop->getSegments().size(), repeated->getSegments().size());
    EXPECT_EQ(loop->getSegments().back()->getPoints(), repeated->getSegments().back()->getPoints());

    // Non-finite points are left out.
    std::unique_ptr<Path> holes(Path::smoothLineStrip({{0, 0}, {NAN, 1}, {1, 0}, {INFINITY, 0}}, false, 1));
    // Only (0, 0) and (1, 0) remain, hence a single cubic.
    ASSERT_EQ(holes->getSegments().size(), 1u);
    for (const Vec2& v : holes->getSegments()[0]->getPoints()) {
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
    }
    // Filtering can empty the list; the result is then the same as for empty input.
    EXPECT_EQ(Path::smoothLineStrip({{NAN, NAN}}, false, 1), nullptr);
}
