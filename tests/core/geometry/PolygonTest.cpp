/*
 * Exercises Polygon on shapes whose results can be worked out by hand, mostly a square of side 2.
 * The tests follow points from the float vertex list into its integer copy scaled by 100, then
 * through the clipper and back out as new polygons. Both lists have to stay the same length, so
 * adding, clearing, flattening and the dropping of bad coordinates are checked on the two
 * together. Methods that produce polygons fill a list handed to them, and an empty list is the
 * answer when nothing remains or the input is refused. The last test goes below Polygon and checks
 * the wrapper around clipper calls directly.
 */
#include "core/geometry/ClipperCall.h"
#include "core/geometry/Polygon.h"
#include "core/geometry/Shape.h"

#include <gtest/gtest.h>
#include <polyclipping/clipper.hpp>

#include <cmath>
#include <limits>
#include <memory>
#include <new>
#include <string>

#include "GeometryTestUtil.h"
#include "support/LogCapture.h"

using namespace NQVideoEngine::Core;
using geomtest::near;
using geomtest::Vec2;

namespace {
const std::vector<Vec2> kSquare{{0, 0}, {2, 0}, {2, 2}, {0, 2}};
} // namespace

TEST(PolygonTest, AreaAndContainment)
{
    // The same square with the opposite winding: the area must not change sign with the vertex
    // order.
    std::vector<Vec2> reversed(kSquare.rbegin(), kSquare.rend());
    EXPECT_FLOAT_EQ(Polygon(kSquare).getArea(), 4);
    EXPECT_FLOAT_EQ(Polygon(reversed).getArea(), 4);
    EXPECT_FLOAT_EQ(Polygon().getArea(), 0);
    EXPECT_FLOAT_EQ(Polygon({{0, 0}, {4, 0}, {0, 3}}).getArea(), 6);

    const Polygon square(kSquare);
    struct Case {
        Vec2 p;
        bool inside;
    };
    // Points on an edge do not all count the same way: the right edge is inside and the left edge
    // outside. A change to the comparison in the crossing test shows up in these two rows first.
    const Case cases[] = {
        {{1, 1}, true},
        {{3, 1}, false},
        {{2, 1}, true}, // on the right edge
        {{0, 1}, false}, // on the left edge: two crossings
        {{1, -1}, false},
        {{1, 2.5f}, false},
        {{1.99f, 0.01f}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(square.isPointInside(c.p), c.inside) << c.p.x << ", " << c.p.y;
    }
    EXPECT_FALSE(Polygon().isPointInside(Vec2(0, 0)));
}

TEST(PolygonTest, ScaledCopyTruncatesHundredths)
{
    Polygon p;
    // Scaled values are cut toward zero, not rounded: 0.009 becomes 0.9 and then 0. The negative
    // value tells truncation from floor, since -0.019 becomes -1.9 and must give -1, not -2.
    p.addPoint(0.005f, 0.009f);
    p.addPoint(Vec2(1.25f, -1.25f));
    p.addPoint(-0.019f, 3.999f);
    const ClipperLib::Path& s = p.privateScaledPoints().path;
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0], ClipperLib::IntPoint(0, 0));
    EXPECT_EQ(s[1], ClipperLib::IntPoint(125, -125));
    EXPECT_EQ(s[2], ClipperLib::IntPoint(-1, 399));
    EXPECT_EQ(p.getPointCount(), 3);
    // Clearing has to empty the float points and the scaled copy together, or later clipper calls
    // would work on old vertices.
    p.clear();
    EXPECT_EQ(p.getPointCount(), 0);
    EXPECT_TRUE(p.privateScaledPoints().path.empty());
}

TEST(PolygonTest, ExpandGrowsAndShrinks)
{
    const Polygon square(kSquare);
    {
        geomtest::OwnedList<Polygon> out;
        // Moving the sides out by 1 turns side 2 into side 4, hence area 16. The centre stays at
        // (1, 1), so both coordinates of a corner lie 2 away from it.
        square.expandPolygon(out.list, 1);
        ASSERT_EQ(out.list.size(), 1u);
        EXPECT_NEAR(out.list[0]->getArea(), 16, 1e-3f);
        EXPECT_EQ(out.list[0]->getPointCount(), 4); // mitred corners stay sharp
        for (const Vec2& v : out.list[0]->points()) {
            EXPECT_NEAR(std::fabs(v.x - 1), 2, 1e-3f);
            EXPECT_NEAR(std::fabs(v.y - 1), 2, 1e-3f);
        }
    }
    {
        geomtest::OwnedList<Polygon> out;
        // A negative distance shrinks: side 2 loses 0.5 at both ends, leaving side 1 and area 1.
        square.expandPolygon(out.list, -0.5f);
        ASSERT_EQ(out.list.size(), 1u);
        EXPECT_NEAR(out.list[0]->getArea(), 1, 1e-3f);
    }
    geomtest::OwnedList<Polygon> gone;
    // Shrinking by 1 uses up the full half-width of the square, so no polygon is produced, not one
    // of zero area.
    square.expandPolygon(gone.list, -1);
    EXPECT_TRUE(gone.list.empty());
}

TEST(PolygonTest, SplitOverlapsIntoSimplePolygons)
{
    geomtest::OwnedList<Polygon> eight;
    // The two diagonals cross at (2, 2) and leave two triangles, with base 4 and height 2, so area
    // 4 apiece.
    Polygon({{0, 0}, {4, 4}, {4, 0}, {0, 4}}).splitOverlapPolygon(eight.list);
    ASSERT_EQ(eight.list.size(), 2u);
    EXPECT_NEAR(eight.list[0]->getArea(), 4, 1e-3f);
    EXPECT_NEAR(eight.list[1]->getArea(), 4, 1e-3f);

    geomtest::OwnedList<Polygon> simple;
    Polygon({{0, 0}, {4, 0}, {0, 3}}).splitOverlapPolygon(simple.list);
    ASSERT_EQ(simple.list.size(), 1u);
    EXPECT_NEAR(simple.list[0]->getArea(), 6, 1e-3f);

    // A loop wound twice counts once under the non-zero rule.
    geomtest::OwnedList<Polygon> twice;
    Polygon({{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}, {2, 0}, {2, 2}, {0, 2}}).splitOverlapPolygon(twice.list);
    ASSERT_EQ(twice.list.size(), 1u);
    EXPECT_NEAR(twice.list[0]->getArea(), 4, 1e-3f);
}

TEST(PolygonTest, ShapesInAndOut)
{
    Polygon p(kSquare);
    std::unique_ptr<Shape> circle(Shape::createCircle(0, 0, 10));
    // Flattening replaces the old contents. The circle's exact area is about 314.159, which bounds
    // the polygon from above.
    p.flatFromShape(circle.get(), 0.25f);
    EXPECT_GT(p.getPointCount(), 8);
    EXPECT_EQ(p.privateScaledPoints().path.size(), static_cast<size_t>(p.getPointCount()));
    for (const Vec2& v : p.points()) {
        EXPECT_NEAR(v.length(), 10, 0.01f); // the square's vertices are gone
    }
    // The inscribed outline loses a little area to its chords.
    EXPECT_LT(p.getArea(), 314.16f);
    EXPECT_GT(p.getArea(), 300);
    EXPECT_TRUE(p.isPointInside(Vec2(0, 0)));

    // Every contour is concatenated into one vertex list.
    Shape two;
    two.rect(0, 0, 1, 1);
    two.rect(5, 5, 1, 1);
    Polygon both;
    both.flatFromShape(&two, 0.25f);
    EXPECT_EQ(both.getPointCount(), 8);

    // Smoothing yields an open contour. An empty polygon still yields a shape object, just one
    // without contours.
    std::unique_ptr<Shape> smooth(p.smoothToShape(0.5f));
    ASSERT_EQ(smooth->getPaths().size(), 1u);
    EXPECT_FALSE(smooth->getPaths()[0]->isClosed());
    std::unique_ptr<Shape> nothing(Polygon().smoothToShape(0.5f));
    EXPECT_TRUE(nothing->getPaths().empty());
}

TEST(PolygonTest, NonFiniteCoordinatesNeverReachTheClipper)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Three of the seven points are dropped: the NaN, the infinity and -1e30, which is finite but
    // far too large for the scaled integer copy. What is left is the plain square, so area 4 and
    // the grown area 16 apply again.
    Polygon p({{0, 0}, {nan, 1}, {2, 0}, {inf, 5}, {2, 2}, {-1e30f, 0}, {0, 2}});
    EXPECT_EQ(p.getPointCount(), 4);
    EXPECT_EQ(p.privateScaledPoints().path.size(), 4u);
    EXPECT_FLOAT_EQ(p.getArea(), 4);
    p.addPoint(nan, nan);
    EXPECT_EQ(p.getPointCount(), 4);

    geomtest::OwnedList<Polygon> grown;
    p.expandPolygon(grown.list, 1);
    ASSERT_EQ(grown.list.size(), 1u);
    EXPECT_NEAR(grown.list[0]->getArea(), 16, 1e-3f);
    // An unusable distance gives an empty result, whether it is not finite or merely huge like
    // 1e30.
    for (float delta : {nan, inf, -inf, 1e30f}) {
        geomtest::OwnedList<Polygon> none;
        p.expandPolygon(none.list, delta);
        EXPECT_TRUE(none.list.empty()) << delta;
    }

    // A shape with a broken coordinate flattens into a polygon without it.
    Shape broken;
    broken.moveTo(0, 0);
    broken.lineTo(4, 0);
    broken.lineTo(nan, 2);
    broken.lineTo(4, 4);
    broken.lineTo(0, 4);
    Polygon fromShape;
    fromShape.flatFromShape(&broken, 0.25f);
    for (const Vec2& v : fromShape.points()) {
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
    }
    geomtest::OwnedList<Polygon> split;
    fromShape.splitOverlapPolygon(split.list);
    EXPECT_EQ(split.list.size(), 1u);
}

// A clipper exception (a coordinate beyond the clipper's range) left the engine's call and ended the process: every
// clipper call site runs through ClipperCall, which logs the refusal and answers false; a failed allocation is
// passed on as any other is.
TEST(PolygonTest, ClipperRefusalsAreAnsweredAndAFailedAllocationPassesOn)
{
    // Starts as true so that the false expected below can come from nothing but the call's own
    // answer.
    bool answered = true;
    const std::string log = nqtest::captureLog([&] {
        answered = NQVideoEngine::Core::ClipperCall("probe", [] {
            ClipperLib::Clipper clipper;
            // The clipper accepts magnitudes up to 2^62 - 1, so this coordinate is the first one
            // past the limit and AddPath throws.
            const ClipperLib::cInt far = ClipperLib::cInt(1) << 62;
            clipper.AddPath({{0, 0}, {far, 0}, {0, far}}, ClipperLib::ptSubject, true);
        });
    });
    EXPECT_FALSE(answered);
    EXPECT_NE(log.find("probe refused by the polygon clipper: Coordinate outside allowed range"), std::string::npos)
        << log;
    // A callable that finishes normally answers true; bad_alloc is not turned into false but
    // reaches the caller.
    EXPECT_TRUE(NQVideoEngine::Core::ClipperCall("probe", [] {}));
    EXPECT_THROW(NQVideoEngine::Core::ClipperCall("probe", [] { throw std::bad_alloc(); }), std::bad_alloc);
}
