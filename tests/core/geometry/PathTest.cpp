/*
 * Covers Path as a container of segments: building, measuring, locating points, splitting,
 * transforming, copying and intersecting. A path keeps its first and last points beside the
 * segments, so many tests check both and expect them to agree. Length and bounds are cached behind
 * a dirty flag, which makes the order of measuring and changing matter. Factories, duplicate and
 * split return raw pointers, which the tests wrap at once so that they are released.
 */
#include "core/geometry/Path.h"
#include "core/geometry/Bezier.h"
#include "core/geometry/Line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "GeometryTestUtil.h"

using namespace NQVideoEngine::Core;
using geomtest::near;
using geomtest::Vec2;

namespace {
// Takes ownership of the new path. Empty and single-point lists are valid and give a path without
// segments.
std::unique_ptr<Path> polyline(const std::vector<Vec2>& points)
{
    return std::unique_ptr<Path>(Path::lineStrip(points));
}

// Lists segment end points only; the start of the path is left out, so three points yield two
// entries.
std::vector<Vec2> ends(const Path& p)
{
    std::vector<Vec2> out;
    for (const Line* s : p.getSegments()) {
        out.push_back(s->lastPoint());
    }
    return out;
}

} // namespace

TEST(PathTest, BuildersChainSegmentsFromTheCurrentPoint)
{
    Path p;
    p.moveTo(Vec2(0, 0));
    p.moveTo(Vec2(5, 5)); // a fresh path takes one moveTo
    // Stored as a cubic whose handles lie two thirds of the way from each end to the control
    // point: 0 + 2/3 * (1 - 0) = 0.667 and 2 + 2/3 * (1 - 2) = 1.333.
    p.quadTo(Vec2(1, 1), Vec2(2, 0));
    p.lineTo(Vec2(4, 0));
    p.bezierTo(Vec2(5, 1), Vec2(6, 1), Vec2(7, 0));
    EXPECT_TRUE(near(p.getFirstPoint(), Vec2(0, 0)));
    EXPECT_TRUE(near(p.getLastPoint(), Vec2(7, 0)));
    ASSERT_EQ(p.getSegments().size(), 3u);
    EXPECT_TRUE(
        near(p.getSegments()[0]->getPoints(), {{0, 0}, {0.6666667f, 0.6666667f}, {1.3333333f, 0.6666667f}, {2, 0}}));
    EXPECT_TRUE(p.getSegments()[0]->isCurveSegment());
    EXPECT_FALSE(p.getSegments()[1]->isCurveSegment());
    EXPECT_TRUE(near(p.getSegments()[1]->startPoint(), Vec2(2, 0)));
    EXPECT_FALSE(p.isClosed());
    // Sets the closed state only. The path ends at (7, 0), away from its start, yet no closing
    // segment is added.
    p.closePath();
    EXPECT_TRUE(p.isClosed());
    EXPECT_EQ(p.getSegments().size(), 3u);

    // A path whose caches were rebuilt while it had no segment accepts another moveTo.
    Path q;
    q.moveTo(Vec2(1, 1));
    // Called for its side effect of rebuilding the caches; without it the second moveTo would be
    // ignored, as it was for p above.
    q.getLength();
    q.moveTo(Vec2(2, 2));
    EXPECT_TRUE(near(q.getFirstPoint(), Vec2(2, 2)));
}

TEST(PathTest, FactoriesAndMeasures)
{
    std::unique_ptr<Path> rect(Path::rect(RectT<float>(0, 0, 10, 5)));
    EXPECT_EQ(rect->getSegments().size(), 4u);
    EXPECT_TRUE(rect->isClosed());
    EXPECT_FLOAT_EQ(rect->getLength(), 30);
    EXPECT_EQ(rect->getBbox(), RectT<float>(0, 0, 10, 5));
    EXPECT_TRUE(near(ends(*rect), {{10, 0}, {10, 5}, {0, 5}, {0, 0}}));

    struct Circle {
        int count;
        size_t segments;
    };
    // The count is held between 3 and 100, and the path has one segment fewer because closing
    // supplies the last edge: 2 becomes 3 and gives 2 segments, 500 becomes 100 and gives 99.
    for (const Circle& c : {Circle{2, 2}, Circle{3, 2}, Circle{6, 5}, Circle{500, 99}}) {
        std::unique_ptr<Path> p(Path::segmentCircle(Vec2(10, 10), 5, c.count));
        EXPECT_TRUE(p->isClosed());
        // The walk starts at the top of the circle: centre y 10 minus radius 5.
        EXPECT_TRUE(near(p->getFirstPoint(), Vec2(10, 5))) << c.count;
        // The accumulated angle may stay just below 360 and add one more segment.
        EXPECT_GE(p->getSegments().size(), c.segments) << c.count;
        EXPECT_LE(p->getSegments().size(), c.segments + 1) << c.count;
        for (const Vec2& v : ends(*p)) {
            EXPECT_NEAR((v - Vec2(10, 10)).length(), 5, 1e-4f);
        }
    }
    std::unique_ptr<Path> triangle(Path::segmentCircle(Vec2(0, 0), 10, 3));
    // A third of a turn from the top (0, -10): x = 10 * sin 120 = 8.66 and y = -10 * cos 120 = 5.
    EXPECT_TRUE(near(ends(*triangle)[0], Vec2(8.660254f, 5))); // clockwise on screen

    std::unique_ptr<Path> one = polyline({{3, 4}});
    EXPECT_TRUE(one->getSegments().empty());
    EXPECT_TRUE(near(one->getFirstPoint(), Vec2(3, 4)));
    EXPECT_TRUE(near(one->getLastPoint(), Vec2(3, 4)));
    std::unique_ptr<Path> none = polyline({});
    EXPECT_TRUE(none->getSegments().empty());
    EXPECT_EQ(none->getBbox(), RectT<float>());

    std::unique_ptr<Path> line(Path::line(Vec2(0, 0), Vec2(3, 4)));
    EXPECT_FLOAT_EQ(line->getLength(), 5);
    std::unique_ptr<Path> curve(Path::bezier(Vec2(0, 0), Vec2(0, 10), Vec2(10, 10), Vec2(10, 0)));
    // The bounds follow the curve, not its control points: the handles reach y = 10 but the curve
    // peaks at 7.5.
    EXPECT_EQ(curve->getBbox(), RectT<float>(0, 0, 10, 7.5f));
}

TEST(PathTest, PointAtALengthFraction)
{
    std::unique_ptr<Path> p = polyline({{0, 0}, {10, 0}, {10, 10}});
    struct Case {
        float t;
        Vec2 expected;
    };
    // The total length is 20, so 0.25 is 5 units along and 0.75 is 15, halfway up the second
    // segment. Fractions outside 0 to 1 are clamped to the ends.
    const Case cases[] = {{0.5f, {10, 0}}, {0.25f, {5, 0}}, {0.75f, {10, 5}}, {-1, {0, 0}}, {2, {10, 10}}, {0, {0, 0}}};
    for (const Case& c : cases) {
        EXPECT_TRUE(near(p->getPointAt(c.t), c.expected)) << c.t;
    }
    // The fraction inside a curve is its own parameter, not its arc length.
    std::unique_ptr<Path> curve(Path::bezier(Vec2(0, 0), Vec2(0, 0), Vec2(0, 0), Vec2(10, 0)));
    // With three control points at the origin, x = 10 * t^3, so 0.5 gives 1.25 and not the 5 that
    // arc length would give.
    EXPECT_TRUE(near(curve->getPointAt(0.5f), Vec2(1.25f, 0)));

    // Zero-length segments answer with their point instead of dividing by zero.
    std::unique_ptr<Path> stub = polyline({{1, 1}, {1, 1}, {5, 1}});
    EXPECT_TRUE(near(stub->getPointAt(0), Vec2(1, 1)));
    std::unique_ptr<Path> dot = polyline({{2, 2}, {2, 2}});
    EXPECT_TRUE(near(dot->getPointAt(0), Vec2(2, 2)));
    EXPECT_TRUE(near(dot->getPointAt(0.5f), Vec2(2, 2)));
    Path empty;
    // A path with no points at all answers with the origin.
    EXPECT_TRUE(near(empty.getPointAt(0.5f), Vec2(0, 0)));
}

TEST(PathTest, YForX)
{
    std::unique_ptr<Path> p = polyline({{0, 0}, {10, 10}, {20, 0}});
    float y = -1;
    EXPECT_TRUE(p->getYForX(5, &y, 0));
    // Evaluates to 5 * 2 * 0.25 * 2 = 5. Halfway along the segment the smoothstep and a straight
    // line agree.
    EXPECT_NEAR(y, 5 * (3 - 2 * 0.5f) * 0.5f * 0.5f * 2, 1e-5f); // the smoothstep of the straight segment
    EXPECT_TRUE(p->getYForX(20, &y, 0));
    EXPECT_FLOAT_EQ(y, 0);
    y = -7;
    EXPECT_FALSE(p->getYForX(21, &y, 0));
    // On failure the output variable keeps its previous value.
    EXPECT_FLOAT_EQ(y, -7);

    std::unique_ptr<Path> curve(Path::bezier(Vec2(0, 0), Vec2(0, 50), Vec2(50, 100), Vec2(100, 100)));
    EXPECT_TRUE(curve->getYForX(100, &y, 200));
    EXPECT_FLOAT_EQ(y, 100);
}

// Splitting leaves the source path unchanged, so p is cut repeatedly here. Each block has its own
// scope, which frees both halves before the next cut. Fractions refer to the total length of 20.
TEST(PathTest, SplitAtLengthFractions)
{
    std::unique_ptr<Path> p = polyline({{0, 0}, {10, 0}, {10, 10}});
    p->setDirection(Path2DirectionCW);
    {
        geomtest::OwnedPair<Path> h(p->split(0));
        EXPECT_TRUE(h.first->getSegments().empty());
        EXPECT_EQ(h.second->getSegments().size(), 2u);
    }
    {
        geomtest::OwnedPair<Path> h(p->split(1));
        EXPECT_EQ(h.first->getSegments().size(), 2u);
        EXPECT_TRUE(h.second->getSegments().empty());
    }
    {
        // The cut falls 5 units along, inside the first segment, so that segment is divided: the
        // first half gets one piece, the second half the other piece plus the untouched segment.
        geomtest::OwnedPair<Path> h(p->split(0.25f));
        EXPECT_TRUE(near(ends(*h.first), {{5, 0}}));
        EXPECT_TRUE(near(ends(*h.second), {{10, 0}, {10, 10}}));
        EXPECT_TRUE(near(h.first->getLastPoint(), Vec2(5, 0)));
        EXPECT_TRUE(near(h.second->getFirstPoint(), Vec2(5, 0)));
        EXPECT_TRUE(near(h.second->getLastPoint(), Vec2(10, 10)));
        // The direction is carried over to the parts.
        EXPECT_EQ(h.first->getDirection(), Path2DirectionCW);
        EXPECT_FLOAT_EQ(h.first->getLength(), 5);
        EXPECT_FLOAT_EQ(h.second->getLength(), 15);
    }
    {
        // At a segment boundary the whole segment ends the first half.
        geomtest::OwnedPair<Path> h(p->split(0.5f));
        EXPECT_TRUE(near(ends(*h.first), {{10, 0}}));
        EXPECT_TRUE(near(ends(*h.second), {{10, 10}}));
        EXPECT_TRUE(near(h.second->getFirstPoint(), Vec2(10, 0)));
    }
    // The form with two fractions returns a single path, the stretch between them: from 5 to 15
    // units, length 10.
    std::unique_ptr<Path> middle(p->split(0.25f, 0.75f));
    EXPECT_TRUE(near(middle->getFirstPoint(), Vec2(5, 0)));
    EXPECT_TRUE(near(middle->getLastPoint(), Vec2(10, 5)));
    EXPECT_FLOAT_EQ(middle->getLength(), 10);
    // An empty or backwards range gives a path without segments, not a null pointer.
    std::unique_ptr<Path> nothing(p->split(0.5f, 0.5f));
    EXPECT_TRUE(nothing->getSegments().empty());
    std::unique_ptr<Path> backwards(p->split(0.75f, 0.25f));
    EXPECT_TRUE(backwards->getSegments().empty());
    std::unique_ptr<Path> clamped(p->split(-1, 0.5f));
    EXPECT_TRUE(near(clamped->getLastPoint(), Vec2(10, 0)));

    // Inside a curve the cut is at the curve's own parameter.
    std::unique_ptr<Path> curve(Path::bezier(Vec2(0, 0), Vec2(0, 0), Vec2(0, 0), Vec2(10, 0)));
    geomtest::OwnedPair<Path> c(curve->split(0.5f));
    // The same cubic x = 10 * t^3 as in the point test, so the cut lands at 1.25.
    EXPECT_TRUE(near(c.first->getLastPoint(), Vec2(1.25f, 0)));

    Path empty;
    geomtest::OwnedPair<Path> e(empty.split(0.5f));
    EXPECT_TRUE(e.first->getSegments().empty());
    EXPECT_TRUE(e.second->getSegments().empty());
}

TEST(PathTest, DirectionFromTheOutline)
{
    struct Case {
        std::vector<Vec2> points;
        Path2Direction expected;
    };
    const Case cases[] = {
        {{{0, 0}, {10, 0}, {10, 10}}, Path2DirectionCW}, {{{0, 0}, {0, 10}, {10, 10}}, Path2DirectionCCW},
        {{{0, 0}, {0, 10}, {10, 10}, {0, 0}}, Path2DirectionCCW}, // already closed: no extra edge
        {{{0, 0}, {10, 0}}, Path2DirectionCW}, // no area
    };
    for (const Case& c : cases) {
        std::unique_ptr<Path> p = polyline(c.points);
        // Without an argument the direction is computed from the outline, with the missing closing
        // edge taken into account. An outline without area comes out as clockwise.
        p->setDirection();
        EXPECT_EQ(p->getDirection(), c.expected) << c.points.size();
    }
    Path empty;
    empty.setDirection(Path2DirectionCW);
    empty.setDirection();
    // With no outline to judge, the direction set earlier stays.
    EXPECT_EQ(empty.getDirection(), Path2DirectionCW);
    std::unique_ptr<Path> rect(Path::rect(RectT<float>(0, 0, 10, 5)));
    rect->setDirection();
    EXPECT_EQ(rect->getDirection(), Path2DirectionCW);
}

// The end points go (1, 0), (3, 0), then offset to (2, 1), (4, 1), scaled to (4, 2), (8, 2), and
// turned by 90 degrees, (x, y) to (-y, x), to (-2, 4), (-2, 8). The axis swap finally puts the
// last point at (8, -2).
TEST(PathTest, TransformsMoveEndsAndSegments)
{
    std::unique_ptr<Path> p = polyline({{1, 0}, {3, 0}});
    p->offset(Vec2(1, 1));
    EXPECT_TRUE(near(p->getFirstPoint(), Vec2(2, 1)));
    EXPECT_TRUE(near(p->getSegments()[0]->lastPoint(), Vec2(4, 1)));
    p->scale(2);
    EXPECT_TRUE(near(p->getLastPoint(), Vec2(8, 2)));
    EXPECT_FLOAT_EQ(p->getLength(), 4);
    p->rotate(Vec2(0, 0), 90);
    EXPECT_TRUE(near(p->getFirstPoint(), Vec2(-2, 4)));
    EXPECT_TRUE(near(p->getSegments()[0]->startPoint(), Vec2(-2, 4)));
    // The length was measured just before the rotation, so the caches were fresh; the rotation
    // must invalidate them for these bounds to be right.
    EXPECT_NEAR(p->getBbox().x, -2, 1e-5f);
    EXPECT_NEAR(p->getBbox().y, 4, 1e-5f);
    EXPECT_NEAR(p->getBbox().height, 4, 1e-5f);
    p->transform(AffineT<float>(0, 1, 0, 1, 0, 0)); // swap the axes
    EXPECT_TRUE(near(p->getLastPoint(), Vec2(8, -2)));
    EXPECT_TRUE(near(p->getSegments()[0]->lastPoint(), Vec2(8, -2)));

    Line* a = nullptr;
    Line* b = nullptr;
    std::unique_ptr<Path> two = polyline({{0, 0}, {1, 0}, {1, 1}});
    a = two->getSegments()[0];
    b = two->getSegments()[1];
    // Reverses the order of the segment objects in the list without replacing them. Each segment
    // keeps its own direction: a still starts at (0, 0), and the stored first point is unchanged.
    two->reversePath();
    ASSERT_EQ(two->getSegments().size(), 2u);
    EXPECT_EQ(two->getSegments()[0], b);
    EXPECT_EQ(two->getSegments()[1], a);
    EXPECT_TRUE(near(a->startPoint(), Vec2(0, 0)));
    EXPECT_TRUE(near(two->getFirstPoint(), Vec2(0, 0)));
}

TEST(PathTest, CopiesOwnTheirSegments)
{
    std::unique_ptr<Path> p = polyline({{0, 0}, {10, 0}});
    p->closePath();
    p->setDirection(Path2DirectionCW);
    // Fills the caches, so that the dirty state seen on the copies below comes from copying.
    p->getLength();
    ASSERT_FALSE(p->isDirty());

    Path copy(*p);
    EXPECT_TRUE(copy.isDirty());
    // Segments are cloned, not shared; two paths holding the same pointer would both delete it.
    EXPECT_NE(copy.getSegments()[0], p->getSegments()[0]);
    EXPECT_TRUE(copy.isClosed());
    EXPECT_EQ(copy.getDirection(), Path2DirectionCW);
    EXPECT_FLOAT_EQ(copy.getLength(), 10);

    std::unique_ptr<Path> dup(p->duplicate());
    // Unlike the copy constructor and assignment, duplicate keeps the measured state.
    EXPECT_FALSE(dup->isDirty());
    EXPECT_FLOAT_EQ(dup->getLength(), 10);

    Path assigned;
    assigned = *p;
    // Assigning a path to itself must not free its segments before copying them.
    assigned = assigned;
    EXPECT_TRUE(assigned.isDirty());
    EXPECT_EQ(assigned.getSegments().size(), 1u);
    p->offset(Vec2(5, 0));
    // The original has moved by 5, but the assigned path still starts at the origin.
    EXPECT_TRUE(near(assigned.getSegments()[0]->startPoint(), Vec2(0, 0)));

    p->markPathSegmentDirty(0);
    EXPECT_TRUE(p->getSegments()[0]->isDirty());
    // There is only one segment, so this index is out of range and has to be tolerated.
    p->markPathSegmentDirty(7);
    EXPECT_TRUE(p->isDirty());
}

TEST(PathTest, IntersectionsOfEverySegmentPair)
{
    std::unique_ptr<Path> a = polyline({{0, 0}, {10, 10}, {20, 0}});
    std::unique_ptr<Path> b = polyline({{0, 5}, {20, 5}});
    std::vector<Vec2> out;
    a->intersects(b.get(), &out);
    // For two straight segments the results are the crossing points, in the order of the first
    // path's segments.
    EXPECT_TRUE(near(out, {{5, 5}, {15, 5}}));

    std::unique_ptr<Path> curve(Path::bezier(Vec2(0, 0), Vec2(2, 10), Vec2(6, 10), Vec2(10, 2)));
    std::unique_ptr<Path> line(Path::line(Vec2(0, 5), Vec2(10, 5)));
    out.clear();
    line->intersects(curve.get(), &out);
    // With a curve involved, each result is a pair of parameters and not a position: x belongs to
    // the curve and y to the line, although the line is the caller. At 0.2103 the curve is at
    // about (1.508, 5), which is 0.1508 along the 10-unit line.
    EXPECT_TRUE(near(out, {{0.2103f, 0.1508f}, {0.8532f, 0.8244f}}, 1e-4f));
}
