/*
 * Checks the curve that PLPath::smoothLineStrip fits through a strip of points. The tests turn the
 * resulting path back into cubic segments with cubics, then compare control points directly or
 * measure how far the input lies from the sampled curve. They go from degenerate strips through
 * straight lines and a split wave to cusps and closed rings.
 */
#include "ShapeTestUtil.h"

#include <cmath>

#include "support/LogCapture.h"

using namespace shapetest;

namespace {

// The cubic segments of a fitted path: start, control 1, control 2, end.
std::vector<std::vector<P>> cubics(const PLPath& path)
{
    // Tangents are offsets from their own point, so they are added to it to get absolute control
    // points. N points give N - 1 segments, and none for an empty path; a closed path's closing
    // segment is not among them.
    const PLPathData& d = path.currentPathData();
    std::vector<std::vector<P>> out;
    for (size_t i = 0; i + 1 < d.points.size(); ++i) {
        const PLPathPointData& a = d.points[i];
        const PLPathPointData& b = d.points[i + 1];
        out.push_back({a.point, a.point + a.outTangent, b.point + b.inTangent, b.point});
    }
    return out;
}

P bezierAt(const std::vector<P>& c, double t)
{
    const double s = 1 - t;
    return c[0] * (s * s * s) + c[1] * (3 * s * s * t) + c[2] * (3 * s * t * t) + c[3] * (t * t * t);
}

// Squared distance from p to the nearest sampled point of any segment.
double distanceSquared(const std::vector<std::vector<P>>& segments, const P& p)
{
    // Without segments this stays huge, so a path that came out empty fails the error bound
    // instead of passing it.
    double best = 1e300;
    for (const auto& c : segments) {
        for (int k = 0; k <= 400; ++k) {
            const P q = bezierAt(c, k / 400.0);
            best = std::min(best, (q - p).lengthSquare());
        }
    }
    return best;
}

} // namespace

TEST(PLCurveFitTest, DegenerateInputs)
{
    EXPECT_EQ(PLPath::smoothLineStrip({}, false, 1), nullptr);
    std::shared_ptr<PLPath> one = PLPath::smoothLineStrip({{3, 3}}, true, 1);
    ASSERT_NE(one, nullptr);
    EXPECT_TRUE(one->currentPathData().points.empty());
    EXPECT_TRUE(one->closedFlag());
    std::shared_ptr<PLPath> same = PLPath::smoothLineStrip({{3, 3}, {3, 3 + 5e-7}, {3, 3}}, false, 1);
    EXPECT_TRUE(same->currentPathData().points.empty()) << "identical points are one point";
    EXPECT_FALSE(same->closedFlag());

    std::string log;
    std::shared_ptr<PLPath> bad;
    log = nqtest::captureLog([&] {
        // Dropping the NAN and INFINITY points leaves (0, 0) and (10, 0), hence one segment.
        bad = PLPath::smoothLineStrip({{0, 0}, {NAN, 1}, {INFINITY, 0}, {10, 0}}, false, 1);
    });
    EXPECT_NE(log.find("non-finite"), std::string::npos) << log;
    ASSERT_EQ(cubics(*bad).size(), 1u);
    EXPECT_EQ(bad->currentPathData().points.back().point, P(10, 0));
}

TEST(PLCurveFitTest, TwoPointsAndStraightLines)
{
    std::shared_ptr<PLPath> two = PLPath::smoothLineStrip({{0, 0}, {9, 12}}, false, 1);
    const auto c = cubics(*two);
    ASSERT_EQ(c.size(), 1u);
    // A lone chord has its controls at its thirds: (9, 12) / 3 = (3, 4).
    expectPoints(c[0], {{0, 0}, {3, 4}, {6, 8}, {9, 12}}, 1e-5);

    for (double error : {0.01, 1.0, 100.0}) {
        std::vector<P> line;
        for (int i = 0; i <= 20; ++i) {
            line.push_back({i * 2.0, i * 1.0});
        }
        EXPECT_EQ(cubics(*PLPath::smoothLineStrip(line, false, error)).size(), 1u) << error;
    }
}

TEST(PLCurveFitTest, SplitFitsStayWithinTheErrorWithSmoothJoints)
{
    std::vector<P> wave;
    for (int i = 0; i <= 80; ++i) {
        wave.push_back({i * 2.5, 40 * std::sin(i * 0.2)});
    }
    const double error = 0.5;
    std::shared_ptr<PLPath> path = PLPath::smoothLineStrip(wave, false, error);
    const auto c = cubics(*path);
    ASSERT_GT(c.size(), 1u);
    for (const P& p : wave) {
        // The bound applies to the squared distance: 0.5 allows about 0.71 units. The extra 1%
        // leaves room for sampling, which can only overstate the distance.
        EXPECT_LT(distanceSquared(c, p), error * 1.01) << p.x;
    }
    for (size_t i = 0; i + 1 < c.size(); ++i) {
        const P in = c[i][3] - c[i][2];
        const P out = c[i + 1][1] - c[i + 1][0];
        // This is the sine of the angle between the tangents. It is also zero when they are
        // opposed, which the dot product below rules out.
        EXPECT_NEAR(in.cross(out) / (in.length() * out.length()), 0, 1e-4) << "joint " << i;
        EXPECT_GT(in.dot(out), 0) << "joint " << i;
    }
}

TEST(PLCurveFitTest, ZeroCentreTangentAndClosedStrips)
{
    // The split point's neighbours coincide: its tangent is taken as the direction (1, 0) on both sides.
    std::shared_ptr<PLPath> back = PLPath::smoothLineStrip({{0, 0}, {10, 0}, {0, 0}, {0, 10}}, false, 1e-4);
    const PLPathData& joint = back->currentPathData();
    ASSERT_EQ(joint.points.size(), 4u);
    EXPECT_EQ(joint.points[1].point, P(10, 0));
    // A third of the chord of 10. Both tangents point to +x, so the controls on either side lie at
    // x = 13.33, beyond the joint, where the curve turns back.
    EXPECT_NEAR(joint.points[1].inTangent.x, 10.0 / 3, 1e-5);
    EXPECT_NEAR(joint.points[1].inTangent.y, 0, 1e-9);
    EXPECT_NEAR(joint.points[1].outTangent.x, 10.0 / 3, 1e-5);
    EXPECT_NEAR(joint.points[1].outTangent.y, 0, 1e-9);

    std::vector<P> ring;
    for (int i = 0; i < 24; ++i) {
        ring.push_back({50 * std::cos(i * M_PI / 12), 50 * std::sin(i * M_PI / 12)});
    }
    ring.push_back(ring.front());
    std::shared_ptr<PLPath> closed = PLPath::smoothLineStrip(ring, true, 0.25);
    EXPECT_TRUE(closed->closedFlag());
    const PLPathData& d = closed->currentPathData();
    EXPECT_NE(d.points.back().point, d.points.front().point) << "the repeated end point is dropped";
    closed->prepareForTime(at(0), 1.0f);
    EXPECT_TRUE(closed->pathCaches()[0]->closed);
}
