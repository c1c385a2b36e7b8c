// The canvas layer's 2-D helpers: matrix composition, average scale, rotation about a point, signed angles,
// projection onto lines and the snap searches over a layer's points and lines.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "CanvasTestSupport.h"
#include "View/CanvasEditor/CanvasLayer.h"

using namespace NQVideoEngine::Fennick::CanvasEditor;
using CanvasTest::ExpectPoint;

// The matrix takes the anchor to the origin, scales, turns and then moves to the position. In the
// "scale, then turn" row the point (101, 51) is (1, 1) from the anchor, (2, 3) after scaling and
// (-3, 2) after the quarter turn, which gives (397, 302). Turning before scaling would give (398,
// 303).
TEST(CanvasGeometry, ComposedMatrixPutsTheAnchorOnThePositionAndTurnsClockwise)
{
    const struct {
        const char* name;
        QPointF scale;
        double rotation;
        QPointF in;
        QPointF out;
    } cases[] = {
        {"anchor onto position", {1, 1}, 0, {100, 50}, {400, 300}},
        {"origin", {1, 1}, 0, {0, 0}, {300, 250}},
        {"quarter turn: right of the anchor goes below", {1, 1}, 90, {101, 50}, {400, 301}},
        {"quarter turn: below the anchor goes left", {1, 1}, 90, {100, 51}, {399, 300}},
        {"scale about the anchor", {2, 1}, 0, {0, 0}, {200, 250}},
        {"scale, then turn", {2, 3}, 90, {101, 51}, {397, 302}},
        {"negative turn", {1, 1}, -90, {101, 50}, {400, 299}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QMatrix m = CanvasLayer::ComposeTransformMatrix(QPointF(100, 50), QPointF(400, 300), c.scale, c.rotation);
        ExpectPoint(m.map(c.in), c.out);
        // The anchor is the point that the matrix puts on the position, so mapping it must give
        // the position back whatever the scale and the turn.
        ExpectPoint(CanvasLayer::GetPositionFromMatrixAndAnchor(m, QPointF(100, 50)), QPointF(400, 300));
    }
}

// The result is the mean of the two axis scales, so (2, 1) gives 1.5. The row turned by 30 degrees
// rules out reading the matrix diagonal, which would hold 2 * cos 30, about 1.73, instead of 2.
TEST(CanvasGeometry, AverageScaleRoundsToFourDecimalsInSinglePrecision)
{
    const struct {
        QPointF scale;
        double rotation;
        double expected;
    } cases[] = {
        {{0.123456, 0.123456}, 0, static_cast<double>(0.1235f)},
        {{1, 1}, 0, 1.0},
        {{2, 1}, 0, 1.5},
        {{2, 2}, 30, 2.0},
        {{1.00004, 1.00004}, 0, 1.0},
        {{0.00005, 0.00005}, 0, static_cast<double>(0.0001f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale.x());
        const QMatrix m = CanvasLayer::ComposeTransformMatrix(QPointF(3, 4), QPointF(5, 6), c.scale, c.rotation);
        // The comparison is exact, and 0.1235f widened to double is not the double 0.1235, so the
        // table writes such values as floats first.
        EXPECT_EQ(CanvasLayer::AverageScale(m), c.expected);
    }
}

TEST(CanvasGeometry, RotateAroundAndSignedAngles)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A zero angle returns the point itself, whatever the centre.
    const QPointF same = CanvasLayer::RotateAround(QPointF(7, -3), 0, QPointF(nan, nan));
    // Arithmetic with the NaN centre would make the result NaN, so equality shows that a zero
    // angle skips it.
    EXPECT_EQ(same, QPointF(7, -3));
    ExpectPoint(CanvasLayer::RotateAround(QPointF(2, 1), 90, QPointF(1, 1)), QPointF(1, 2));
    ExpectPoint(CanvasLayer::RotateAround(QPointF(2, 1), -90, QPointF(1, 1)), QPointF(1, 0));

    // The angle runs from the first vector to the second and is positive clockwise on a y-down
    // canvas. Lengths do not matter: (0, 3) to (-2, 0) is still 90.
    EXPECT_NEAR(CanvasLayer::AngleBetween(QPointF(1, 0), QPointF(0, 1)), 90, 1e-9);
    EXPECT_NEAR(CanvasLayer::AngleBetween(QPointF(1, 0), QPointF(0, -1)), -90, 1e-9);
    EXPECT_NEAR(CanvasLayer::AngleBetween(QPointF(0, 3), QPointF(-2, 0)), 90, 1e-9);
    EXPECT_NEAR(CanvasLayer::AngleBetween(QPointF(1, 1), QPointF(1, 1)), 0, 1e-9);
}

TEST(CanvasGeometry, DegenerateLineProjectsToNaNAndNeverSnaps)
{
    const QPointF a(5, 5);
    const QPointF p(6, 5);
    const QPointF q = CanvasLayer::ProjectOnLine(p, a, a);
    EXPECT_TRUE(std::isnan(q.x()) && std::isnan(q.y()));
    EXPECT_TRUE(std::isnan(CanvasLayer::DistanceToLine(p, a, a)));
    // The line is infinite: the projection is not clamped to the segment.
    ExpectPoint(CanvasLayer::ProjectOnLine(QPointF(30, 4), QPointF(0, 0), QPointF(10, 0)), QPointF(30, 0));
    EXPECT_NEAR(CanvasLayer::DistanceToLine(QPointF(30, 4), QPointF(0, 0), QPointF(10, 0)), 4, 1e-12);

    std::vector<CanvasEdge> all = {CanvasEdge::Top, CanvasEdge::Bottom, CanvasEdge::Left, CanvasEdge::Right,
        CanvasEdge::CenterHorizontal, CanvasEdge::CenterVertical};
    // A layer of no size has all nine points in one place, so every line is degenerate.
    CanvasLayer empty(nullptr, 0, 0);
    empty.setAnchorData(QPointF(0, 0));
    empty.setPositionData(QPointF(5, 5));
    CanvasLayerPoints points;
    points.load(&empty);
    double distance = -1;
    // The searched point lies exactly on the layer, yet a NaN distance compares false with the
    // reach, so no line is taken. Starting distance at -1 shows that the search itself wrote the
    // NaN.
    EXPECT_EQ(points.getSnapEdge(QPointF(5, 5), 20, distance, &all), CanvasEdge::None);
    EXPECT_TRUE(std::isnan(distance));
    // The same search finds the line of a layer with a size.
    CanvasLayer sized(nullptr, 10, 10);
    sized.setAnchorData(QPointF(0, 0));
    sized.setPositionData(QPointF(5, 5));
    points.load(&sized);
    // The layer now spans 5 to 15 on both axes, so (7, 6) is 1 from the top line and 2 from the
    // left one.
    EXPECT_EQ(points.getSnapEdge(QPointF(7, 6), 20, distance, &all), CanvasEdge::Top);
    EXPECT_NEAR(distance, 1, 1e-12);

    std::vector<CanvasEdge> none;
    // The marker value shows that a search with an empty list leaves distance unwritten.
    distance = 42;
    EXPECT_EQ(points.getSnapEdge(QPointF(7, 6), 20, distance, &none), CanvasEdge::None);
    EXPECT_EQ(distance, 42);
    EXPECT_EQ(points.getSnapEdge(QPointF(7, 6), 20, distance, nullptr), CanvasEdge::None);
}

TEST(CanvasGeometry, SnapPointSearchTakesTheFirstPointWithinReachNotTheNearest)
{
    CanvasLayerPoints points;
    points.setPoint(CanvasAnchor::TopLeft, QPointF(18, 0));
    points.setPoint(CanvasAnchor::Top, QPointF(3, 0));
    // The other seven points are parked far outside every reach used below.
    for (int k = 3; k <= 9; ++k)
        points.setPoint(static_cast<CanvasAnchor>(k), QPointF(500, 500));
    double distance = 0;
    // Both points are within 20; TopLeft at 18 is tested first and wins over Top at 3. A reach of
    // 10 then rules TopLeft out.
    EXPECT_EQ(points.getSnapPoint(QPointF(0, 0), 20, distance), CanvasAnchor::TopLeft);
    EXPECT_NEAR(distance, 18, 1e-12);
    EXPECT_EQ(points.getSnapPoint(QPointF(0, 0), 10, distance), CanvasAnchor::Top);
    EXPECT_EQ(points.getSnapPoint(QPointF(0, 0), 2, distance), CanvasAnchor::None);
    // A miss still writes distance: it holds the value for the last point tested, about 707. The
    // returned anchor, not distance, tells whether something was hit.
    EXPECT_NEAR(distance, CanvasLayer::Distance(QPointF(0, 0), QPointF(500, 500)), 1e-9);
}
