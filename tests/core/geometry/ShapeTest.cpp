/*
 * Builds shapes through the drawing calls and the outline JSON, then compares contours, segments
 * and control points with hand-worked values. A shape holds an ordered list of paths and remembers
 * a current one that further drawing calls extend; which calls set, keep or end it is a recurring
 * check. Closing a contour sets a flag and adds no segment, so outlines and lengths here leave out
 * the closing side. Edits mark the shape dirty and committing brings its cached data up to date.
 * Copies and splits must own their paths, and results handed over as pointers are released by the
 * test.
 */
#include "core/geometry/Shape.h"
#include "core/geometry/Bezier.h"
#include "core/geometry/Line.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <memory>

#include "GeometryTestUtil.h"

using namespace NQVideoEngine::Core;
using geomtest::near;
using geomtest::Vec2;

namespace {
const float kPi = 3.1415927f;

// Every contour as its list of control point lists.
std::vector<std::vector<std::vector<Vec2>>> outline(const Shape& s)
{
    // The result is plain nested values, contour then segment then points, so two shapes can be
    // compared exactly with == and independently of their pointers.
    std::vector<std::vector<std::vector<Vec2>>> out;
    for (const Path* p : s.getPaths()) {
        std::vector<std::vector<Vec2>> segments;
        for (const Line* l : p->getSegments()) {
            segments.push_back(l->getPoints());
        }
        out.push_back(segments);
    }
    return out;
}

std::unique_ptr<Shape> fromJson(const char* text)
{
    rapidjson::Document doc;
    // The iterative flag keeps the parser from recursing on deeply nested text. A parse error is
    // not checked here: rapidjson then leaves the document null, so the shape is given something
    // that is not an array. The document dies on return, so the shape has to copy what it needs.
    doc.Parse<rapidjson::kParseIterativeFlag>(text);
    std::unique_ptr<Shape> s(Shape::create());
    s->addPathFromJson(doc);
    return s;
}

// Writes a shape in the outline JSON form, the way the mask data stores it.
std::string toJson(const Shape& shape)
{
    rapidjson::Document doc(rapidjson::kArrayType);
    auto& alloc = doc.GetAllocator();
    for (const Path* p : shape.getPaths()) {
        rapidjson::Value contour(rapidjson::kObjectType);
        // Winding is stored as a flag, with clockwise meaning a hole, and the open flag is the
        // reverse of closed.
        contour.AddMember("hole", p->getDirection() == Path2DirectionCW, alloc);
        contour.AddMember("open", !p->isClosed(), alloc);
        rapidjson::Value lines(rapidjson::kArrayType);
        for (const Line* l : p->getSegments()) {
            rapidjson::Value entry(rapidjson::kArrayType);
            for (const Vec2& v : l->getPoints()) {
                rapidjson::Value point(rapidjson::kArrayType);
                // A float widens to double without loss, and the writer prints enough digits to
                // recover the float, which the exact comparison of the round trip depends on.
                point.PushBack(static_cast<double>(v.x), alloc).PushBack(static_cast<double>(v.y), alloc);
                entry.PushBack(point, alloc);
            }
            lines.PushBack(entry, alloc);
        }
        // Adding a value to a rapidjson container moves it and leaves the source null, so these
        // values are created afresh inside their loops.
        contour.AddMember("lines", lines, alloc);
        doc.PushBack(contour, alloc);
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    doc.Accept(writer);
    return buffer.GetString();
}

} // namespace

TEST(ShapeTest, BuilderContoursAndCurrentPath)
{
    Shape s;
    s.moveTo(0, 0);
    s.lineTo(10, 0);
    s.lineTo(10, 10);
    s.closePath();
    s.lineTo(5, 5); // no current path any more
    ASSERT_EQ(s.getPaths().size(), 1u);
    // Two segments, not three: the closing side exists as the closed flag alone, and the lineTo
    // after closing is ignored.
    EXPECT_EQ(s.getPaths()[0]->getSegments().size(), 2u);
    EXPECT_TRUE(s.getPaths()[0]->isClosed());

    Shape twice;
    twice.moveTo(1, 1);
    // A second moveTo starts another contour even though the first is still empty. That empty
    // contour stretches the box from (2, 2) back to (0, 0).
    twice.moveTo(2, 2);
    twice.lineTo(3, 3);
    ASSERT_EQ(twice.getPaths().size(), 2u);
    EXPECT_TRUE(twice.getPaths()[0]->getSegments().empty());
    EXPECT_EQ(twice.getBbox(), RectT<float>(0, 0, 3, 3)); // the empty contour counts as the origin

    Shape q;
    q.moveTo(0, 0);
    q.quadTo(1, 1, 2, 0);
    q.bezierTo(3, 1, 4, 1, 5, 0);
    // A quadratic curve is stored as a cubic, whose handle lies two thirds of the way from the end
    // point to the control point: from (0, 0) towards (1, 1) gives 0.6667.
    EXPECT_TRUE(near(q.getPaths()[0]->getSegments()[0]->point(1), Vec2(0.6666667f, 0.6666667f)));
    EXPECT_FLOAT_EQ(q.getLength(), q.getPaths()[0]->getLength());

    // A fresh rectangle runs counter-clockwise on screen with three explicit sides.
    std::unique_ptr<Shape> rect(Shape::createRect(0, 0, 10, 5));
    // Down, right and up are explicit; the top side back to (0, 0) is implied by the closed flag.
    EXPECT_EQ(outline(*rect),
        (std::vector<std::vector<std::vector<Vec2>>>{{{{0, 0}, {0, 5}}, {{0, 5}, {10, 5}}, {{10, 5}, {10, 0}}}}));
    EXPECT_TRUE(rect->getPaths()[0]->isClosed());
    std::unique_ptr<Shape> line(Shape::createLine(0, 0, 3, 4));
    EXPECT_FALSE(line->getPaths()[0]->isClosed());
    EXPECT_FLOAT_EQ(line->getLength(), 5);

    // Neither call may add a contour: the null path is reported in the log and skipped, and the
    // empty point strip leaves nothing to draw.
    const std::string log = geomtest::captureStdout([] {
        Shape n;
        n.appendPath(nullptr);
        n.smoothLineStrip({}, false, 1);
        EXPECT_TRUE(n.getPaths().empty());
    });
    EXPECT_NE(log.find("path is nullptr"), std::string::npos) << log;
}

TEST(ShapeTest, RoundRectangles)
{
    // The corners field is a bit mask, 15 for all four. The curves field counts the curved
    // segments expected, one per rounded corner, and start is the contour's first point.
    struct Case {
        float x, y, w, h, r;
        int corners;
        size_t curves;
        Vec2 start;
    };
    // The start shows the radius in use: 80 is limited to half the width, so the contour begins at
    // x = 50. With width -100 it begins at 100 - 10 = 90, on the side towards which the rectangle
    // extends.
    const Case cases[] = {
        {0, 0, 100, 50, 80, 15, 4, {50, 0}}, // radii clamp to 50 and 25
        {0, 0, 100, 50, 0.05f, 15, 0, {0, 0}}, // too small: a plain rectangle
        {0, 0, 100, 50, 10, 0, 0, {0, 0}}, // no corner rounded
        {0, 0, 100, 50, 10, 1 | 8, 2, {10, 0}}, // top left and bottom right
        {100, 0, -100, 50, 10, 15, 4, {90, 0}}, // the radius follows the sign of the width
    };
    for (const Case& c : cases) {
        std::unique_ptr<Shape> s(
            Shape::createRoundRect(c.x, c.y, c.w, c.h, c.r, static_cast<RoundRectType>(c.corners)));
        ASSERT_EQ(s->getPaths().size(), 1u);
        const Path* p = s->getPaths()[0];
        size_t curves = 0;
        for (const Line* l : p->getSegments()) {
            curves += l->isCurveSegment() ? 1 : 0;
        }
        EXPECT_EQ(curves, c.curves) << c.r << " " << c.corners;
        EXPECT_TRUE(near(p->getFirstPoint(), c.start)) << c.r << " " << c.corners;
        EXPECT_TRUE(p->isClosed());
    }
    std::unique_ptr<Shape> clamped(Shape::createRoundRect(0, 0, 100, 50, 80, RoundRectAll));
    // The first corner ends at (0, 25), which confirms that the vertical radius is limited to half
    // the height separately from the horizontal one.
    EXPECT_TRUE(near(clamped->getPaths()[0]->getSegments()[0]->lastPoint(), Vec2(0, 25)));
    std::unique_ptr<Shape> none(Shape::createRoundRect(0, 0, 100, 50, 10, static_cast<RoundRectType>(0)));
    std::unique_ptr<Shape> plain(Shape::createRect(0, 0, 100, 50));
    // An empty mask must give exactly the outline of a plain rectangle, including the order of its
    // sides.
    EXPECT_EQ(outline(*none), outline(*plain));
}

TEST(ShapeTest, EllipsesAndArcs)
{
    std::unique_ptr<Shape> c(Shape::createCircle(0, 0, 10));
    const Path* p = c->getPaths()[0];
    ASSERT_EQ(p->getSegments().size(), 4u);
    // The handle length is the radius times 0.5522848, the usual factor for a quarter circle. This
    // first quarter runs from (-10, 0) to (0, 10).
    EXPECT_TRUE(near(p->getSegments()[0]->point(1), Vec2(-10, 5.522848f)));
    EXPECT_TRUE(near(p->getSegments()[0]->lastPoint(), Vec2(0, 10)));
    // Four quarters of 15.710167 each, slightly more than the true circumference of 62.8319.
    EXPECT_NEAR(c->getLength(), 62.8407f, 1e-2f);

    struct Case {
        float a0, a1;
        int dir;
        size_t curves;
        Vec2 via, end;
    };
    // The two half turns end at the same point, so the end alone can't tell the directions apart;
    // the via point can, with y at 10 for direction 2 and at -10 otherwise. An angle of 7 exceeds
    // 2 pi, about 6.283, and is cut to one turn, which ends where it began.
    const Case cases[] = {
        {0, kPi, 2, 2, {0, 10}, {-10, 0}},
        {0, kPi, 1, 2, {0, -10}, {-10, 0}},
        {0, kPi, 0, 2, {0, -10}, {-10, 0}}, // any direction but 2 runs counter-clockwise
        {0, kPi, 7, 2, {0, -10}, {-10, 0}},
        {0, 7, 2, 4, {-10, 0}, {10, 0}}, // a full turn or more is one circle
        {0, -7, 1, 4, {-10, 0}, {10, 0}},
    };
    for (const Case& k : cases) {
        std::unique_ptr<Shape> arc(Shape::createArc(0, 0, 10, k.a0, k.a1, k.dir));
        const Path* a = arc->getPaths()[0];
        ASSERT_EQ(a->getSegments().size(), k.curves) << k.dir;
        EXPECT_TRUE(near(a->getFirstPoint(), Vec2(10, 0)));
        // Half of the curves have been drawn at this index: one quarter of a half turn, or two
        // quarters of a full circle.
        EXPECT_TRUE(near(a->getSegments()[k.curves / 2 - 1]->lastPoint(), k.via, 1e-3f)) << k.dir;
        EXPECT_TRUE(near(a->getLastPoint(), k.end, 1e-3f)) << k.dir;
        // Every curve stays on the circle: the handles point along the sweep.
        for (const Line* l : a->getSegments()) {
            EXPECT_NEAR(l->get(0.5f).length(), 10, 0.01f) << k.dir;
        }
    }
    // An empty sweep has no handles, and no non-numbers either.
    std::unique_ptr<Shape> empty(Shape::createArc(0, 0, 10, 1, 1, 2));
    // An equal start and end angle still leaves a segment to read at index 0, and its points must
    // be finite although there is no sweep to derive handles from.
    for (const Vec2& v : empty->getPaths()[0]->getSegments()[0]->getPoints()) {
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
    }

    // An arc continues the current contour with a straight segment.
    Shape cont;
    cont.moveTo(0, 0);
    // The arc starts at angle pi, which is 20 - 10 = 10 on the x axis, so a line from (0, 0) to
    // (10, 0) comes first.
    cont.arc(20, 0, 10, kPi, 0, 2);
    ASSERT_EQ(cont.getPaths().size(), 1u);
    EXPECT_TRUE(near(cont.getPaths()[0]->getSegments()[0]->lastPoint(), Vec2(10, 0)));
}

TEST(ShapeTest, ArcToRoundsACorner)
{
    Shape s;
    s.moveTo(0, 0);
    s.arcTo(10, 0, 10, 10, 2);
    const std::vector<Line*>& seg = s.getPaths()[0]->getSegments();
    ASSERT_EQ(seg.size(), 2u);
    // At a right angle the circle touches both sides one radius from the corner (10, 0), hence (8,
    // 0) and (10, 2). Its centre is (8, 2), and the middle of the arc is measured from there.
    EXPECT_TRUE(near(seg[0]->lastPoint(), Vec2(8, 0)));
    EXPECT_TRUE(near(seg[1]->lastPoint(), Vec2(10, 2), 1e-4f));
    EXPECT_NEAR((seg[1]->get(0.5f) - Vec2(8, 2)).length(), 2, 1e-3f);

    struct Case {
        Vec2 p1, p2;
        float r;
    };
    // Where no circle can be fitted the call falls back to a single straight segment to p1, so the
    // contour still advances to a known point.
    const Case degenerate[] = {
        {{5, 0}, {10, 0}, 2}, // on the line to p2
        {{10, 0}, {10, 10}, 0}, // no radius
        {{0, 0}, {10, 10}, 2}, // p1 is p0
        {{10, 0}, {20, 0}, 2}, // straight on
        {{10, 0}, {5, 0}, 2}, // straight back: no room for a circle
    };
    for (const Case& c : degenerate) {
        Shape d;
        d.moveTo(0, 0);
        d.arcTo(c.p1.x, c.p1.y, c.p2.x, c.p2.y, c.r);
        ASSERT_EQ(d.getPaths()[0]->getSegments().size(), 1u) << c.p1.x << " " << c.p2.x;
        EXPECT_TRUE(near(d.getPaths()[0]->getLastPoint(), c.p1));
    }
    Shape none;
    // Without a current contour there is no start point to round from, so nothing is added, not
    // even an empty path.
    none.arcTo(10, 0, 10, 10, 2);
    EXPECT_TRUE(none.getPaths().empty());

    // The result is the squared distance: 5 away gives 25. Beyond either end the nearest end point
    // counts, as with (-3, 4), where 9 + 16 = 25. The last call has a segment of zero length and
    // measures to its single point.
    EXPECT_FLOAT_EQ(DeDistPtSegS(5, 5, 0, 0, 10, 0), 25);
    EXPECT_FLOAT_EQ(DeDistPtSegS(-3, 4, 0, 0, 10, 0), 25);
    EXPECT_FLOAT_EQ(DeDistPtSegS(13, 4, 0, 0, 10, 0), 25);
    EXPECT_FLOAT_EQ(DeDistPtSegS(4, 6, 1, 2, 1, 2), 25);
}

TEST(ShapeTest, OutlineJsonReadsContours)
{
    // An entry with two points is a line and one with four is a cubic. Without flags the contour
    // is closed and counter-clockwise.
    std::unique_ptr<Shape> s
        = fromJson(R"([{"lines": [[[0, 0], [10, 0]], [[10, 0], [10, 10]], [[10, 10], [5, 12], [0, 12], [0, 10]]]}])");
    ASSERT_EQ(s->getPaths().size(), 1u);
    const Path* p = s->getPaths()[0];
    EXPECT_TRUE(p->isClosed());
    EXPECT_EQ(p->getDirection(), Path2DirectionCCW);
    EXPECT_EQ(outline(*s),
        (std::vector<std::vector<std::vector<Vec2>>>{
            {{{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}, {{10, 10}, {5, 12}, {0, 12}, {0, 10}}}}));

    // The flags and ends describe the first contour of the result; contours is the total count.
    // Ends lists the last point of the segments, which shows which entries were accepted.
    struct Case {
        const char* name;
        const char* json;
        size_t contours;
        bool open;
        Path2Direction dir;
        std::vector<Vec2> ends; // of the first contour
    };
    // The first accepted entry supplies the contour's start, and later entries continue from the
    // previous end, so the "x" in a start position does no harm. A bad entry is dropped without
    // losing its neighbours: 1e300 is valid JSON but does not fit a float. A contour left without
    // usable entries is not added. Malformed text gives no contours at all, even though its first
    // one looks complete.
    const Case cases[] = {
        {"open hole", R"([{"open": true, "hole": true, "lines": [[[0, 0], [1, 0]]]}])", 1, true, Path2DirectionCW,
            {{1, 0}}},
        {"only true counts", R"([{"open": 1, "hole": "true", "lines": [[[0, 0], [1, 0]]]}])", 1, false,
            Path2DirectionCCW, {{1, 0}}},
        {"three points skipped", R"([{"lines": [[[9, 9], [8, 8], [7, 7]], [[1, 1], [2, 2]], [[5, 5], [3, 3]]]}])", 1,
            false, Path2DirectionCCW, {{2, 2}, {3, 3}}},
        {"later starts not read", R"([{"lines": [[[0, 0], [1, 0]], ["x", [2, 0]]]}])", 1, false, Path2DirectionCCW,
            {{1, 0}, {2, 0}}},
        {"bad points skipped",
            R"([{"lines": [[[0, 0], [1, "a"]], [[0, 0], [1]], [[0, 0], [1, 2, 3]], [[0, 0], [4, 4]], [[0, 0], [1e300, 0]]]}])",
            1, false, Path2DirectionCCW, {{4, 4}}},
        {"bad contours skipped",
            R"([7, "x", null, {"lines": 3}, {"lines": []}, {"hole": true}, {"lines": [5, [1]]}, {"lines": [[[0, 0], [1, 1]]]}])",
            1, false, Path2DirectionCCW, {{1, 1}}},
        {"two contours", R"([{"lines": [[[0, 0], [1, 1]]]}, {"hole": true, "lines": [[[5, 5], [6, 6]]]}])", 2, false,
            Path2DirectionCCW, {{1, 1}}},
        {"not an array", R"({"lines": [[[0, 0], [1, 1]]]})", 0, false, Path2DirectionCCW, {}},
        {"empty", "[]", 0, false, Path2DirectionCCW, {}},
        {"malformed text", R"([{"lines": [[[0, 0], [1, 1]]]})", 0, false, Path2DirectionCCW, {}},
        {"deeply nested", "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]", 0, false,
            Path2DirectionCCW, {}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Shape> shape = fromJson(c.json);
        ASSERT_EQ(shape->getPaths().size(), c.contours) << c.name;
        if (c.contours == 0) {
            // There is no first contour to look at, so indexing the path list below would be out
            // of range.
            continue;
        }
        const Path* first = shape->getPaths()[0];
        EXPECT_EQ(first->isClosed(), !c.open) << c.name;
        EXPECT_EQ(first->getDirection(), c.dir) << c.name;
        std::vector<Vec2> ends;
        for (const Line* l : first->getSegments()) {
            ends.push_back(l->lastPoint());
        }
        EXPECT_TRUE(near(ends, c.ends)) << c.name;
    }
    // The last contour read stays current, closed or not.
    std::unique_ptr<Shape> current = fromJson(R"([{"lines": [[[0, 0], [1, 1]]]}])");
    // This contour is closed by its flag yet can still be extended, unlike one ended with
    // closePath.
    current->lineTo(2, 0);
    EXPECT_EQ(current->getPaths()[0]->getSegments().size(), 2u);
    std::unique_ptr<Shape> holes
        = fromJson(R"([{"lines": [[[0, 0], [1, 1]]]}, {"hole": true, "lines": [[[5, 5], [6, 6]]]}])");
    EXPECT_EQ(holes->getPaths()[1]->getDirection(), Path2DirectionCW);
}

TEST(ShapeTest, OutlineJsonRoundTrips)
{
    Shape original;
    original.roundRect(0, 0, 100, 50, 10, RoundRectAll);
    original.circle(50, 25, 8);
    // Has to come between the circle and the moveTo, because it acts on the contour added last;
    // after moveTo it would mark the open contour instead.
    original.setBackPathDirection(Path2DirectionCW);
    original.moveTo(-5, -5);
    original.lineTo(-1, -7.25f);
    original.bezierTo(0.125f, 3, 2, 2.5f, 3, 1);
    const std::string text = toJson(original);
    std::unique_ptr<Shape> read = fromJson(text.c_str());
    // Compared exactly, not with a tolerance. The three contours cover both windings, open and
    // closed, and lines as well as curves.
    EXPECT_EQ(outline(*read), outline(original));
    ASSERT_EQ(read->getPaths().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(read->getPaths()[i]->isClosed(), original.getPaths()[i]->isClosed()) << i;
        EXPECT_EQ(read->getPaths()[i]->getDirection(), original.getPaths()[i]->getDirection()) << i;
    }
    // Writing the shape again must give the same text, so repeated saving and loading does not let
    // the values drift.
    EXPECT_EQ(toJson(*read), text);
}

TEST(ShapeTest, WindingOfTheBackPath)
{
    Shape s;
    // A shape without paths reports counter-clockwise, and setting a direction on it is ignored.
    EXPECT_EQ(s.getBackPathDirection(), Path2DirectionCCW);
    s.setBackPathDirection(Path2DirectionCW); // no path: nothing
    s.moveTo(0, 0);
    s.lineTo(10, 0);
    s.lineTo(10, 10);
    s.setBackPathDirection();
    EXPECT_EQ(s.getBackPathDirection(), Path2DirectionCW);
    s.closePath();
    s.setBackPathDirection(Path2DirectionCCW); // the last path when none is current
    EXPECT_EQ(s.getPaths()[0]->getDirection(), Path2DirectionCCW);

    // The commit clears the dirty flag left by the edits above, so that the next lines show which
    // call sets it: an index out of range changes nothing, a valid one does.
    s.commitShape();
    ASSERT_FALSE(s.isDirty());
    s.setPathDirection(Path2DirectionCW, 5);
    EXPECT_FALSE(s.isDirty());
    s.setPathDirection(Path2DirectionCW, 0);
    EXPECT_TRUE(s.isDirty());
    EXPECT_EQ(s.getPaths()[0]->getDirection(), Path2DirectionCW);
}

TEST(ShapeTest, TransformsAndCaches)
{
    std::unique_ptr<Shape> s(Shape::createRect(0, 0, 10, 5));
    // The return value says whether there was anything to update, so an immediate second commit
    // answers false.
    EXPECT_TRUE(s->commitShape());
    EXPECT_FALSE(s->commitShape());
    s->translate(1, 2);
    EXPECT_EQ(s->getBbox(), RectT<float>(1, 2, 10, 5));
    // Scaling is about the origin and moves the corner as well: (1, 2) becomes (2, 6). The quarter
    // turn then maps y from 6 to 21 onto x from -21 to -6.
    s->scale(2, 3);
    EXPECT_EQ(s->getBbox(), RectT<float>(2, 6, 20, 15));
    s->rotate(90);
    const RectT<float> r = s->getBbox();
    EXPECT_NEAR(r.x, -21, 1e-4f);
    EXPECT_NEAR(r.y, 2, 1e-4f);
    EXPECT_NEAR(r.width, 15, 1e-4f);
    EXPECT_NEAR(r.height, 20, 1e-4f);

    Mat4T<float> m;
    // Translation sits in the last column, addressed as row, column. With the factor 2, x from 0
    // to 10 becomes 5 to 25, while y is shifted to -1 to 4.
    m.at(0, 3) = 5; // x translation
    m.at(1, 3) = -1; // y translation
    m.at(0, 0) = 2;
    std::unique_ptr<Shape> t(Shape::createRect(0, 0, 10, 5));
    t->applyMatrix(&m);
    EXPECT_EQ(t->getBbox(), RectT<float>(5, -1, 20, 5));
    t->transform(AffineT<float>(1, 0, -5, 0, 1, 1));
    // After this transform the shape is expected to be up to date without a further commit.
    EXPECT_FALSE(t->isDirty());
    EXPECT_EQ(t->getBbox(), RectT<float>(0, 0, 20, 5));
    // 5 + 20 + 5; the fourth side of 20 is the closing one and is not measured.
    EXPECT_FLOAT_EQ(t->getLength(), 30); // three explicit sides

    // Marking the shape also marks its paths, so their own cached data is renewed too.
    t->markShapeDirty();
    EXPECT_TRUE(t->getPaths()[0]->isDirty());
    t->commitShape();
    // There is no path 9, yet the shape itself still becomes dirty. That differs from
    // setPathDirection, which ignores such an index entirely.
    t->markShapePathDirty(9);
    EXPECT_TRUE(t->isDirty());
}

TEST(ShapeTest, CopiesAndSplits)
{
    Shape s;
    s.rect(0, 0, 10, 10);
    s.moveTo(20, 0);
    s.lineTo(60, 0);
    {
        Shape copy(s);
        EXPECT_EQ(outline(copy), outline(s));
        // Equal outlines but different Path objects: the copy owns its own. The copies are
        // destroyed at the end of this block while s is used further on, so shared paths would be
        // freed twice.
        EXPECT_NE(copy.getPaths()[0], s.getPaths()[0]);
        copy.lineTo(60, 5); // the last copied path is current
        EXPECT_EQ(copy.getPaths()[1]->getSegments().size(), 2u);
        Shape assigned;
        assigned.circle(0, 0, 1);
        assigned = s;
        // Self-assignment must not release the paths before they are copied from.
        assigned = assigned;
        EXPECT_EQ(outline(assigned), outline(s));
    }
    std::unique_ptr<Shape> dup(s.duplicate());
    EXPECT_EQ(outline(*dup), outline(s));
    dup->lineTo(60, 9);
    EXPECT_EQ(dup->getPaths()[1]->getSegments().size(), 2u);
    Shape target;
    target.copy(&s);
    EXPECT_EQ(outline(target), outline(s));
    EXPECT_TRUE(target.isDirty());
    // The rectangle counts three sides of 10, and the open line adds 40.
    EXPECT_FLOAT_EQ(target.getLength(), 70);

    // Two contours of equal length: the first whole, then the second.
    Shape two;
    two.moveTo(0, 0);
    two.lineTo(10, 0);
    two.moveTo(0, 5);
    two.lineTo(10, 5);
    {
        // The fraction refers to the total length of 20, so 0.5 falls exactly between the
        // contours. No empty leftover piece may appear in either half.
        geomtest::OwnedPair<Shape> halves(two.split(0.5f));
        ASSERT_EQ(halves.first->getPaths().size(), 1u);
        EXPECT_TRUE(near(halves.first->getPaths()[0]->getLastPoint(), Vec2(10, 0)));
        ASSERT_EQ(halves.second->getPaths().size(), 1u);
        EXPECT_TRUE(near(halves.second->getPaths()[0]->getFirstPoint(), Vec2(0, 5)));
        EXPECT_FALSE(halves.first->isDirty());
    }
    {
        // 0.75 of 20 is 15: the whole first contour plus 5 units of the second, which is cut at
        // (5, 5).
        geomtest::OwnedPair<Shape> quarter(two.split(0.75f));
        ASSERT_EQ(quarter.first->getPaths().size(), 2u);
        EXPECT_TRUE(near(quarter.first->getPaths()[1]->getLastPoint(), Vec2(5, 5)));
        EXPECT_TRUE(near(quarter.second->getPaths()[0]->getFirstPoint(), Vec2(5, 5)));
    }
    {
        geomtest::OwnedPair<Shape> ends(two.split(0));
        EXPECT_TRUE(ends.first->getPaths().empty());
        EXPECT_EQ(ends.second->getPaths().size(), 2u);
    }
    // The range covers lengths 5 to 15, so it takes the last half of the first contour and the
    // first half of the second, 10 in total.
    std::unique_ptr<Shape> middle(two.split(0.25f, 0.75f));
    ASSERT_EQ(middle->getPaths().size(), 2u);
    EXPECT_FLOAT_EQ(middle->getLength(), 10);
    // An empty range gives a shape without contours, not a null pointer; splitting an empty shape
    // likewise gives two usable, empty halves.
    std::unique_ptr<Shape> nothing(two.split(0.3f, 0.3f));
    EXPECT_TRUE(nothing->getPaths().empty());

    Shape empty;
    geomtest::OwnedPair<Shape> e(empty.split(0.5f));
    EXPECT_TRUE(e.first->getPaths().empty());
    EXPECT_TRUE(e.second->getPaths().empty());
}
