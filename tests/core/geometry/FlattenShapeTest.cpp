/*
 * Checks how FlattenShape turns shapes into points. All contours share one point array, and each
 * PathCache marks its own run in it by first index and count, which is how the helpers read a
 * contour back. Repeated flatten calls append to both lists, so the tests either call clear() or
 * start with a new object. Some tests call the subdivision, area and reversal steps directly.
 */
#include "core/geometry/FlattenShape.h"
#include "core/geometry/Path.h"
#include "core/geometry/Shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "GeometryTestUtil.h"

using namespace NQVideoEngine::Core;
using geomtest::near;
using geomtest::Vec2;

namespace {
// Copies out the run of one contour; pc.first is an index into the shared array, not into the
// contour.
std::vector<Vec2> positions(FlattenShape& f, const PathCache& pc)
{
    std::vector<Vec2> out;
    for (int i = 0; i < pc.count; ++i) {
        const PathFlattenPoint& p = f.getPoints()[pc.first + i];
        out.push_back(Vec2(p.x, p.y));
    }
    return out;
}

std::vector<uint32_t> flags(FlattenShape& f, const PathCache& pc)
{
    std::vector<uint32_t> out;
    for (int i = 0; i < pc.count; ++i) {
        out.push_back(f.getPoints()[pc.first + i].flags);
    }
    return out;
}
} // namespace

TEST(FlattenShapeTest, StraightAndFlatSegments)
{
    FlattenShape f;
    EXPECT_FLOAT_EQ(f.getFlattenPrecision(), 0.25f);
    std::unique_ptr<Shape> line(Shape::createLine(0, 0, 10, 0));
    f.flatten(line.get(), 1);
    ASSERT_EQ(f.getPaths().size(), 1u);
    const PathCache& pc = f.getPaths()[0];
    EXPECT_EQ(pc.first, 0);
    EXPECT_FALSE(pc.closed);
    EXPECT_EQ(pc.winding, 1);
    EXPECT_TRUE(near(positions(f, pc), {{0, 0}, {10, 0}}));
    EXPECT_EQ(flags(f, pc), (std::vector<uint32_t>{1, 1}));
    // The point is 10 away from its neighbour, yet no length or direction is expected: flatten
    // fills in position and flags here, not these fields.
    EXPECT_FLOAT_EQ(f.getPoints()[0].dx + f.getPoints()[0].length + f.getPoints()[0].dmx, 0);

    // Controls on the chord: flat at once, only the end point.
    f.clear();
    Shape flat;
    flat.moveTo(0, 0);
    flat.bezierTo(3, 0, 6, 0, 9, 0);
    flat.quadTo(12, 0, 15, 0);
    f.flatten(&flat, 1);
    // One start point plus one end point for each of the two flat curves.
    EXPECT_TRUE(near(positions(f, f.getPaths()[0]), {{0, 0}, {9, 0}, {15, 0}}));

    // Paths without segments get no record.
    f.clear();
    Shape empty;
    empty.moveTo(1, 1);
    empty.moveTo(2, 2);
    f.flatten(&empty, 1);
    EXPECT_TRUE(f.getPaths().empty());
    // A null shape has to be tolerated; returning normally is the whole check.
    f.flatten(nullptr, 1);
}

TEST(FlattenShapeTest, CurvesSubdivideWithinTheTolerance)
{
    struct Case {
        float precision;
        float scale;
    };
    // The last case shrinks the scale to a twentieth but has to meet the same 0.1 bound and the
    // same minimum point count.
    for (const Case& c : {Case{0.25f, 1}, Case{0.01f, 1}, Case{0.25f, 0.05f}}) {
        FlattenShape f;
        f.setFlattenPercision(c.precision);
        std::unique_ptr<Shape> circle(Shape::createCircle(0, 0, 100));
        f.flatten(circle.get(), c.scale);
        ASSERT_EQ(f.getPaths().size(), 1u);
        const PathCache& pc = f.getPaths()[0];
        EXPECT_TRUE(pc.closed);
        EXPECT_GT(pc.count, 8);
        for (const Vec2& p : positions(f, pc)) {
            // Measures only the points, not the chords between them, which cut inside the circle.
            EXPECT_NEAR(p.length(), 100, 0.1f);
        }
        // Segment ends carry the corner flag, inner subdivision points do not.
        int corners = 0;
        for (uint32_t fl : flags(f, pc)) {
            corners += fl & 1;
        }
        EXPECT_EQ(corners, 4);
    }
    FlattenShape coarse;
    FlattenShape fine;
    fine.setFlattenPercision(0.01f);
    std::unique_ptr<Shape> circle(Shape::createCircle(0, 0, 100));
    coarse.flatten(circle.get(), 1);
    fine.flatten(circle.get(), 1);
    // A smaller precision value means a tighter tolerance and so more points.
    EXPECT_GT(fine.getPaths()[0].count, coarse.getPaths()[0].count);

    // A quadratic ends exactly at its end point.
    FlattenShape q;
    Shape quad;
    quad.moveTo(0, 0);
    q.tesselateBezierS(Vec2(0, 0), Vec2(50, 100), Vec2(100, 0), 0, 1, 1);
    EXPECT_TRUE(q.getPoints().size() > 2);
    // Compared with tolerance 0: the last point has to be the given end point itself, not a value
    // computed by subdivision.
    EXPECT_TRUE(near(Vec2(q.getPoints().back().x, q.getPoints().back().y), Vec2(100, 0), 0));
    EXPECT_EQ(q.getPoints().back().flags, 1u);

    // No tolerance at all: subdivision gives up below ten levels and adds nothing.
    FlattenShape none;
    // The precision has to be positive for a curve to yield points. With 0 this arch never counts
    // as flat, and not even its end point is added.
    none.setFlattenPercision(0);
    none.addPath();
    none.tesselateBezierS(Vec2(0, 0), Vec2(0, 100), Vec2(100, 100), Vec2(100, 0), 0, 1, 1);
    EXPECT_TRUE(none.getPoints().empty());
}

TEST(FlattenShapeTest, ClosingPointsAndContourMerging)
{
    FlattenShape f;
    std::unique_ptr<Shape> rect(Shape::createRect(0, 0, 10, 5));
    f.flatten(rect.get(), 1);
    // The edge back to the start is expressed by the closed flag and not by a fifth point.
    EXPECT_EQ(f.getPaths()[0].count, 4);
    EXPECT_TRUE(f.getPaths()[0].closed);

    // An explicit closing segment: its duplicate end point is dropped and the contour counts as closed.
    f.clear();
    Shape explicitRect;
    explicitRect.appendPath(Path::lineStrip({{0, 0}, {0, 5}, {10, 5}, {10, 0}, {0, 0}}));
    f.flatten(&explicitRect, 1);
    // Four segments give five points; the last equals the first and is removed, leaving four.
    EXPECT_EQ(f.getPaths()[0].count, 4);
    EXPECT_TRUE(f.getPaths()[0].closed);

    // A contour starting where the previous one ended gives its first point to that contour.
    f.clear();
    Shape chain;
    chain.moveTo(0, 0);
    chain.lineTo(10, 0);
    chain.moveTo(10, 0);
    chain.lineTo(10, 10);
    chain.lineTo(0, 10);
    // A contour that stays on the last point has no point of its own and is left alone.
    chain.moveTo(0, 10);
    chain.lineTo(0, 10);
    f.flatten(&chain, 1);
    // The runs are (0, 0), (10, 0), then (10, 10), (0, 10), then nothing: three records over four
    // points. The second contour really starts at (10, 0), which sits at index 1 in the first run,
    // so reading only its own run misses that start.
    ASSERT_EQ(f.getPaths().size(), 3u);
    EXPECT_EQ(f.getPaths()[0].count, 2);
    EXPECT_EQ(f.getPaths()[1].first, 2);
    EXPECT_TRUE(near(positions(f, f.getPaths()[1]), {{10, 10}, {0, 10}}));
    EXPECT_EQ(f.getPoints()[1].flags, 1u);
    EXPECT_EQ(f.getPaths()[2].count, 0);
    // Start and end coincide here too, but a contour with no points is not treated as closed.
    EXPECT_FALSE(f.getPaths()[2].closed);
    EXPECT_EQ(f.getPoints().size(), 4u);

    // Results accumulate until clear().
    f.flatten(rect.get(), 1);
    EXPECT_EQ(f.getPaths().size(), 4u);
    // Indexes continue after the four points already stored.
    EXPECT_EQ(f.getPaths()[3].first, 4);
    f.clear();
    EXPECT_TRUE(f.getPoints().empty());
    EXPECT_TRUE(f.getPaths().empty());
}

TEST(FlattenShapeTest, WindingIsEnforcedPerContour)
{
    // (0, 0), (10, 0), (10, 10), (0, 10) runs clockwise on screen.
    struct Case {
        Path2Direction dir;
        bool reversed;
    };
    for (const Case& c : {Case{Path2DirectionCCW, true}, Case{Path2DirectionCW, false}}) {
        FlattenShape f;
        Shape s;
        s.moveTo(0, 0);
        s.lineTo(10, 0);
        s.lineTo(10, 10);
        s.lineTo(0, 10);
        s.setBackPathDirection(c.dir);
        s.closePath();
        f.flatten(&s, 1);
        const PathCache& pc = f.getPaths()[0];
        EXPECT_EQ(pc.winding, static_cast<int>(c.dir));
        const std::vector<Vec2> pts = positions(f, pc);
        if (c.reversed) {
            // Enforcing the winding reverses the stored run in place, so the first stored point is
            // now (0, 10) and no longer the moveTo point.
            EXPECT_TRUE(near(pts, {{0, 10}, {10, 10}, {10, 0}, {0, 0}}));
        } else {
            EXPECT_TRUE(near(pts, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
        }
        // The sign follows the screen, where y grows downwards: counterclockwise is positive. The
        // usual shoelace sum would give +100 for the clockwise order used here.
        EXPECT_EQ(f.polyAreaS(pc.first, pc.count) > 0, c.dir == Path2DirectionCCW);
    }
    FlattenShape f;
    std::unique_ptr<Shape> circle(Shape::createCircle(0, 0, 10));
    f.flatten(circle.get(), 1);
    // A full circle of radius 10 has area 314.16 and the polygon stays a little below it; the
    // positive sign also confirms the counterclockwise default.
    EXPECT_GT(f.polyAreaS(0, f.getPaths()[0].count), 300);
    EXPECT_FLOAT_EQ(f.polyAreaS(0, 2), 0);
    // Reversing a single point must simply return.
    f.polyReverseS(0, 1);
}
