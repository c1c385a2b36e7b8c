/*
 * Checks how a path turns its shape value into flattened outlines. prepareForTime samples the
 * shape stream, flattens when the value changed or the scale moved far enough, raises the version
 * and hands out editable outlines in pathCaches. Building calls update both the current value and
 * the stream's default, so the two must stay equal. Other tests drive the flattener directly:
 * closing, merging, direction, curve subdivision and the polygon helpers.
 */
#include "ShapeTestUtil.h"

#include <cmath>

#include "properties/KeyframeStream.h"
#include "properties/PropertyValue.h"
#include "shapes/PLFlatten.h"
#include "support/LogCapture.h"

using namespace shapetest;

TEST(PLPathTest, FirstEvaluationFlattensEvenWithoutData)
{
    PLPath path;
    EXPECT_EQ(path.version(), 0);
    path.prepareForTime(at(0), 1.0f);
    // There is no outline before the first evaluation, so it has to flatten even an empty path and
    // leave one empty outline that callers can index.
    EXPECT_EQ(path.version(), 1);
    ASSERT_EQ(path.pathCaches().size(), 1u);
    EXPECT_TRUE(path.pathCaches()[0]->points.empty());
    EXPECT_EQ(path.pathCaches()[0]->path, &path);
    // rfind with position 0 can match just at the start, which makes this a prefix test.
    EXPECT_EQ(path.name().rfind("path_", 0), 0u);
}

TEST(PLPathTest, FlattensAgainOnlyOnChangeOrFourfoldScale)
{
    std::shared_ptr<PLPath> circle = PLPath::circle({0, 0}, 50);
    circle->prepareForTime(at(0), 1.0f);
    // Ratios are taken against the scale of the last flattening, not of the last call: 4.1 / 1
    // flattens and becomes the reference, 4.1 / 1.1 = 3.7 does not, 4.1 / 1.0 does, 1 / 0.26 = 3.8
    // does not and 1 / 0.24 = 4.2 does.
    const struct {
        float scale;
        bool flattens;
    } steps[]
        = {{1.0f, false}, {3.9f, false}, {4.1f, true}, {1.1f, false}, {1.0f, true}, {0.26f, false}, {0.24f, true}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.scale);
        const int before = circle->version();
        // Clears the flag left by earlier steps, so stateChanged below reports this evaluation
        // alone.
        circle->handleChanged();
        circle->prepareForTime(at(0), s.scale);
        EXPECT_EQ(circle->version(), before + (s.flattens ? 1 : 0));
        EXPECT_EQ(circle->stateChanged(), s.flattens);
    }
    const double last = circle->lastScale();
    for (float bad : {0.0f, -2.0f, NAN, INFINITY}) {
        const int before = circle->version();
        circle->prepareForTime(at(0), bad);
        EXPECT_EQ(circle->version(), before) << bad << " keeps the last scale";
        EXPECT_EQ(circle->lastScale(), last);
    }
    circle->lineTo({100, 100});
    const int before = circle->version();
    circle->prepareForTime(at(0), 1.0f);
    EXPECT_EQ(circle->version(), before + 1) << "building operations flatten again";
}

TEST(PLPathTest, FlatteningStaysWithinHalfAScreenPixel)
{
    const double r = 100;
    for (float scale : {0.25f, 1.0f, 2.0f, 8.0f}) {
        SCOPED_TRACE(scale);
        std::shared_ptr<PLPath> circle = PLPath::circle({10, 20}, r);
        circle->prepareForTime(at(0), scale);
        // The tolerance is in path units: half a pixel at scale 8 is 0.5 / 8 = 0.0625.
        EXPECT_NEAR(circle->flattener()->distanceTolerance(), 0.5 / scale, 1e-7);
        const std::vector<P>& pts = circle->pathCaches()[0]->points;
        ASSERT_GT(pts.size(), 8u);
        EXPECT_TRUE(circle->pathCaches()[0]->closed);
        double worst = 0;
        for (size_t i = 0; i < pts.size(); ++i) {
            const P a = pts[i];
            // The modulo brings in the closing edge from the last point to the first.
            const P b = pts[(i + 1) % pts.size()];
            const P m((a.x + b.x) / 2, (a.y + b.y) / 2);
            worst = std::max(worst, std::fabs(std::hypot(a.x - 10, a.y - 20) - r));
            // A chord strays furthest from its arc near the middle, so checking the points alone
            // would miss a coarse subdivision.
            worst = std::max(worst, std::fabs(std::hypot(m.x - 10, m.y - 20) - r));
        }
        // The cubic itself deviates from the circle by about 0.027 % of the radius.
        EXPECT_LT(worst * scale, 0.5 + 0.00028 * r * scale);
    }
    std::shared_ptr<PLPath> two = PLPath::circle({0, 0}, 10);
    two->prepareForTime(at(0), 2.0f);
    EXPECT_DOUBLE_EQ(two->flattener()->distanceTolerance(), 0.25);
    // The flatness limit is the square of the distance tolerance: 0.25 * 0.25 = 0.0625.
    EXPECT_DOUBLE_EQ(two->flattener()->flatnessTolerance(), 0.0625);
}

TEST(PLPathTest, BuildingOperations)
{
    PLPath closed;
    closed.moveTo({0, 0});
    closed.lineTo({10, 0});
    closed.closePath();
    closed.closePath();
    closed.clear();
    EXPECT_TRUE(closed.closedFlag()) << "clear keeps the path closed";
    // The stream's default has to be emptied too; if just the current value were, the next
    // evaluation would bring the vertices back.
    EXPECT_TRUE(closed.shapeStream()->defaultValue()->path()->closed);
    EXPECT_TRUE(closed.shapeStream()->defaultValue()->path()->points.empty());

    PLPath corner;
    corner.moveTo({0, 0});
    // At a right angle the arc touches each leg one radius from the corner: (10 - 2, 0) and (10, 0
    // + 2). A line leads to the first touching point and a curve joins the two.
    corner.arcToWithRadius(10, 0, 10, 10, 2);
    const PLPathData& v = corner.currentPathData();
    ASSERT_EQ(v.points.size(), 3u);
    EXPECT_NEAR(v.points[1].point.x, 8, 1e-5);
    EXPECT_NEAR(v.points[1].point.y, 0, 1e-5);
    EXPECT_NEAR(v.points[2].point.x, 10, 1e-5);
    EXPECT_NEAR(v.points[2].point.y, 2, 1e-5);
    EXPECT_EQ(v.commands, (std::vector<uint8_t>{0, 1}));

    // Degenerate corners draw a straight line to the corner point.
    const struct {
        const char* what;
        float x1, y1, x2, y2, radius;
    } lines[] = {{"P1 on P0", 0, 0, 10, 10, 2}, {"collinear", 5, 0, 10, 0, 2}, {"radius 0", 10, 0, 10, 10, 0},
        {"legs nearly parallel", 10, 0, 0, 0.001f, 2}};
    // The nearly parallel legs meet at about 0.0001 rad, which would put the touching points 2 /
    // tan(0.00005) = 40000 units from the corner.
    for (const auto& c : lines) {
        SCOPED_TRACE(c.what);
        PLPath p;
        p.moveTo({0, 0});
        p.arcToWithRadius(c.x1, c.y1, c.x2, c.y2, c.radius);
        ASSERT_EQ(p.currentPathData().points.size(), 2u);
        EXPECT_EQ(p.currentPathData().points[1].point, P(c.x1, c.y1));
    }

    PLPath curve;
    curve.moveTo({1, 1});
    curve.cubicTo({2, 0}, {3, 0}, {4, 4});
    // The last vertex is (4, 4), but the current point is still the one from moveTo. Code that
    // adds a corner after a curve must not expect it to continue from the curve's end.
    EXPECT_EQ(curve.getLastPoint(), P(1, 1)) << "cubicTo leaves the current point";
    curve.arcToWithRadius(1, 1, 1, 1, 2);
    EXPECT_EQ(curve.currentPathData().points.back().point, P(1, 1)) << "the corner starts from the current point";
}

TEST(PLPathTest, BuiltValueFollowsTheDefaultAfterItIsReplacedOrAnimated)
{
    // Commands are compared separately because equality of path values ignores them.
    auto expectValueIsDefault = [](const PLPath& path, const char* when) {
        const PLPathData& value = path.currentPathData();
        const PLPathData& data = *path.shapeStream()->defaultValue()->path();
        EXPECT_EQ(value, data) << when;
        EXPECT_EQ(value.commands, data.commands) << when;
    };
    PLPath path;
    path.moveTo({0, 0});
    for (int i = 1; i <= 100; ++i) {
        path.lineTo({static_cast<double>(i), static_cast<double>(i % 7)});
        path.cubicTo({i + 0.25, 1.0}, {i + 0.5, 2.0}, {i + 1.0, 0.0});
    }
    path.quadTo({300, 5}, {301, 0});
    path.closePath();
    expectValueIsDefault(path, "built");
    // One moveTo, two vertices in each of 100 rounds and one quadTo: 1 + 200 + 1 = 202.
    ASSERT_EQ(path.currentPathData().points.size(), 202u);

    // A default set from outside (of the same size) is what the next step builds on.
    PLPathData other = path.currentPathData();
    // The points move but their number stays, so a check by size alone would not notice the
    // replacement.
    for (PLPathPointData& p : other.points) {
        p.point = p.point + P(0, 50);
    }
    path.shapeStream()->setDefaultValue(PropertyValue(other));
    path.lineTo({-1, -1});
    expectValueIsDefault(path, "after the default was replaced");
    EXPECT_EQ(path.currentPathData().points.front().point, P(0, 50));

    // An animated value is replaced by the default on the next step.
    PLPathData key;
    key.moveTo({7, 7});
    key.lineTo({8, 8});
    // Two equal keyframes make the value between them known: two points, while the default still
    // holds over 200.
    path.shapeStream()->addKeyframe(0, PropertyValue(key), kInterpolatorLinear);
    path.shapeStream()->addKeyframe(1000, PropertyValue(key), kInterpolatorLinear);
    path.prepareForTime(at(0.5), 1.0f);
    ASSERT_EQ(path.currentPathData().points.size(), 2u);
    // The step extends the default, so the keyframed points must not show up in the result.
    path.lineTo({-2, -2});
    expectValueIsDefault(path, "after an animated evaluation");

    path.clear();
    path.moveTo({3, 3});
    path.lineTo({4, 4});
    expectValueIsDefault(path, "after clear");
    EXPECT_EQ(path.currentPathData().points.size(), 2u);
}

TEST(PLPathTest, Factories)
{
    std::shared_ptr<PLPath> rectPath = PLPath::rect(RectT<double>(0, 0, 10, 5));
    const PLPathData& rect = rectPath->currentPathData();
    ASSERT_EQ(rect.points.size(), 4u);
    EXPECT_EQ(rect.points[2].point, P(10, 5));
    EXPECT_EQ(rect.points[3].point, P(0, 5));
    EXPECT_TRUE(rect.closed);
    EXPECT_EQ(rect.commands, (std::vector<uint8_t>{0, 0, 0}));

    // Requested counts are limited: 2 is raised to 3 here and 500 is lowered to 100 below.
    EXPECT_EQ(PLPath::segmentCircle({0, 0}, 10, 2)->currentPathData().points.size(), 3u) << "a triangle";
    EXPECT_EQ(PLPath::segmentCircle({0, 0}, 10, 500)->currentPathData().points.size(), 100u)
        << "100 segments with the closing edge";
    std::shared_ptr<PLPath> thirteen = PLPath::segmentCircle({0, 0}, 10, 13);
    const PLPathData& t = thirteen->currentPathData();
    // Thirteen vertices plus one more step, which lands on the start again. Flattening later
    // merges that repeat.
    ASSERT_EQ(t.points.size(), 14u) << "the accumulated angle stops just short of 360";
    EXPECT_NEAR(t.points.back().point.x, 0, 1e-4);
    EXPECT_NEAR(t.points.back().point.y, -10, 1e-4);
    thirteen->prepareForTime(at(0), 1.0f);
    EXPECT_EQ(thirteen->pathCaches()[0]->points.size(), 13u) << "the repeated start merges";

    EXPECT_EQ(PLPath::lineStrip({{0, 0}, {1, 1}, {2, 2}})->currentPathData().points.size(), 2u);
    EXPECT_EQ(PLPath::lineStrip({{0, 0}})->currentPathData().points.size(), 1u);
    // An empty list yields no path at all, so a caller with variable input has to test for null.
    EXPECT_EQ(PLPath::lineStrip({}), nullptr);

    std::shared_ptr<PLPath> ellipse = PLPath::ellipse({0, 0}, 20, 10);
    const PLPathData& e = ellipse->currentPathData();
    ASSERT_EQ(e.points.size(), 5u);
    // The sizes given here are radii, and the outline starts at the left and heads up. PLEllipse
    // differs in both: it takes full width and height and starts at the top.
    EXPECT_EQ(e.points[0].point, P(-20, 0));
    EXPECT_NEAR(e.points[0].outTangent.y, -0.55228477716445923 * 10, 1e-12);
}

TEST(PLPathTest, CopyTransformAndValidity)
{
    std::shared_ptr<PLPath> source = PLPath::rect(RectT<double>(0, 0, 4, 4));
    source->prepareForTime(at(0), 2.0f);
    std::shared_ptr<PLPath> copy = source->copy();
    EXPECT_NE(copy->name(), source->name());
    // A copy takes over the shape but none of the evaluated results, so it has its own name and
    // must be evaluated before its points are read.
    EXPECT_EQ(copy->version(), 0);
    EXPECT_TRUE(copy->currentPathData().points.empty()) << "empty until evaluated";
    EXPECT_TRUE(copy->pathCaches().empty());
    copy->prepareForTime(at(0), 2.0f);
    EXPECT_EQ(copy->currentPathData().points.size(), 4u);
    EXPECT_EQ(copy->pathCaches()[0]->points.size(), 4u);

    PLPath moved;
    moved.setTransform(AffineT<double>(1, 0, 5, 0, 1, 0));
    // Clears the flag from the first call, so that the check below sees just the effect of the
    // tiny second change.
    moved.handleChanged();
    moved.setTransform(AffineT<double>(1, 0, 5 + 5e-7, 0, 1, 0));
    EXPECT_FALSE(moved.stateChanged());
    EXPECT_EQ(moved.transform().tx, 5);
    moved.setTransform(AffineT<double>(1, 0, 6, 0, 1, 0));
    EXPECT_TRUE(moved.stateChanged());

    PLPath one;
    one.moveTo({1, 1});
    // One vertex draws nothing; a path becomes valid with its second.
    EXPECT_FALSE(one.valid());
    one.lineTo({2, 2});
    EXPECT_TRUE(one.valid());
}

TEST(PLPathTest, AnimatedPathFollowsItsKeyframes)
{
    PLPath path;
    PLPathData a;
    a.moveTo({0, 0});
    a.lineTo({10, 0});
    PLPathData b = a;
    b.points[1].point = {20, 0};
    b.closed = true;
    path.shapeStream()->addKeyframe(0, PropertyValue(a), kInterpolatorLinear);
    path.shapeStream()->addKeyframe(1000, PropertyValue(b), kInterpolatorLinear);
    path.prepareForTime(at(0.5), 1.0f);
    // Keyframe times are in milliseconds while at() takes seconds, so 0.5 is the midpoint: (10 +
    // 20) / 2 = 15.
    EXPECT_NEAR(path.currentPathData().points[1].point.x, 15, 1e-4);
    const int version = path.version();
    path.prepareForTime(at(0.5), 1.0f);
    EXPECT_EQ(path.version(), version) << "an unchanged value does not flatten again";
    path.prepareForTime(at(1.0), 1.0f);
    // The closed flag does not blend. Interpolation takes it from the first value, so the path
    // closes when the second keyframe is reached.
    EXPECT_TRUE(path.closedFlag());
    EXPECT_EQ(path.version(), version + 1);
}

TEST(PLPathTest, EditedOutlinesAreFreshOnTheNextEvaluation)
{
    std::shared_ptr<PLPath> path = polyline({{0, 0}, {10, 0}, {10, 10}}, false);
    const std::vector<P> original = path->pathCaches()[0]->points;
    // Callers may edit the outlines they are given. The shape itself has not changed, yet the next
    // evaluation must discard both this shortened outline and the extra one.
    path->pathCaches()[0]->points.resize(1);
    path->pathCaches().push_back(std::make_shared<PLPathCache>());
    path->prepareForTime(at(0), 1.0f);
    ASSERT_EQ(path->pathCaches().size(), 1u);
    EXPECT_EQ(path->pathCaches()[0]->points, original);
    EXPECT_EQ(path->flattener()->pathCache()->points, original) << "the flattener's own outline is never edited";
}

TEST(PLFlattenTest, ClosingMergingAndDirection)
{
    struct Case {
        const char* what;
        std::vector<P> points;
        bool closed;
        int direction;
        std::vector<P> expected;
        bool expectClosed;
    };
    // Limits apply to each axis: (0.2, -0.2) is 0.28 from the start but closes, and (0.4, 0.4) is
    // 0.57 away but merges. Two points merged into one leave an empty outline that still counts as
    // closed. Closing comes before reversing: with the repeated (0, 0) dropped first, the reversed
    // ring begins at (10, 10).
    const Case cases[] = {
        {"closed, no closing point", {{0, 0}, {10, 0}, {10, 10}}, true, 1, {{0, 0}, {10, 0}, {10, 10}}, true},
        {"ends within 0.25 close", {{0, 0}, {10, 0}, {10, 10}, {0.2, -0.2}}, false, 1, {{0, 0}, {10, 0}, {10, 10}},
            true},
        {"ends 0.3 apart stay open", {{0, 0}, {10, 0}, {0.3, 0}}, false, 1, {{0, 0}, {10, 0}, {0.3, 0}}, false},
        {"one point becomes nothing", {{3, 3}, {3.1, 3.1}}, false, 1, {}, true},
        {"reversed after closing", {{0, 0}, {10, 0}, {10, 10}, {0, 0}}, false, 2, {{10, 10}, {10, 0}, {0, 0}}, true},
        {"near points merge", {{0, 0}, {0.4, 0.4}, {10, 0}, {20, 0}}, false, 1, {{0, 0}, {10, 0}, {20, 0}}, false},
        {"far in x kept", {{0, 0}, {0.6, 0}, {10, 5}}, false, 1, {{0, 0}, {0.6, 0}, {10, 5}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto path = std::make_shared<PLPath>();
        // The direction takes effect while flattening, so it is set before the evaluation.
        path->setDirection(static_cast<PLPathDirection>(c.direction));
        path->moveTo(c.points[0]);
        for (size_t i = 1; i < c.points.size(); ++i) {
            path->lineTo(c.points[i]);
        }
        if (c.closed) {
            path->closePath();
        }
        path->prepareForTime(at(0), 1.0f);
        expectPoints(path->pathCaches()[0]->points, c.expected);
        EXPECT_EQ(path->pathCaches()[0]->closed, c.expectClosed);
    }

    PLPath single;
    single.moveTo({5, 5});
    single.prepareForTime(at(0), 1.0f);
    EXPECT_TRUE(single.pathCaches()[0]->points.empty()) << "no commands draw nothing";
    // Unlike the merged pair in the table, a path without commands is not marked closed.
    EXPECT_FALSE(single.pathCaches()[0]->closed);
    EXPECT_EQ(single.boundingBox(), RectT<double>());

    std::shared_ptr<PLPath> curved = PLPath::circle({0, 0}, 10);
    curved->prepareForTime(at(0), 1.0f);
    const std::vector<P>& ring = curved->pathCaches()[0]->points;
    EXPECT_EQ(ring.front(), P(-10, 0));
    // The last curve ends on the first vertex; the outline drops that end and relies on the closed
    // flag.
    EXPECT_GT(std::hypot(ring.back().x + 10, ring.back().y), 0.25) << "the closing duplicate is removed";
    const RectT<double> box = curved->boundingBox();
    EXPECT_NEAR(box.x, -10, 1e-9);
    EXPECT_NEAR(box.height, 20, 1e-9);

    // A flattener has to work without an owner and accept a null path. The cubic below has no
    // extent, so just the point added by hand remains.
    PLFlatten flattener(nullptr);
    flattener.flattenPath(nullptr, 1.0f);
    flattener.addPoint({1, 1}, 0);
    flattener.tesselateBezier({1, 1}, {1, 1}, {1, 1}, {1, 1}, 0, 0);
    EXPECT_EQ(flattener.pathCache()->points.size(), 1u) << "a cubic of one point adds nothing";
}

TEST(PLFlattenTest, NonFiniteCoordinatesAreLeftOutWithAnError)
{
    PLPath path;
    path.moveTo({0, 0});
    path.lineTo({NAN, 5});
    path.cubicTo({INFINITY, 0}, {1, 1}, {10, 10});
    path.lineTo({20, 0});
    // Flattening happens during evaluation, so the capture surrounds that and not the building
    // calls.
    const std::string log = nqtest::captureLog([&] { path.prepareForTime(at(0), 1.0f); });
    EXPECT_NE(log.find("non-finite"), std::string::npos) << log;
    for (const P& p : path.pathCaches()[0]->points) {
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    }
    // The NaN vertex disappears. The cubic starts there and has an infinite handle, so its
    // interior is lost too, but its finite end (10, 10) is kept and the outline goes on.
    expectPoints(path.pathCaches()[0]->points, {{0, 0}, {10, 10}, {20, 0}});
}

TEST(PLFlattenTest, PolygonUtilities)
{
    std::shared_ptr<PLPath> square = polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
    PLFlatten& f = *square->flattener();
    // The ring encloses 10 * 10 = 100 and the sign gives its winding. Two points enclose nothing
    // and give 0.
    EXPECT_DOUBLE_EQ(f.polyAreaS(0, 4), -100) << "counter-clockwise in a y-up frame is negative";
    EXPECT_EQ(f.polyAreaS(0, 2), 0);
    // The arguments 0, 0 reverse the whole ring, as the flipped sign shows.
    f.polyReverseS(0, 0);
    EXPECT_DOUBLE_EQ(f.polyAreaS(0, 4), 100);

    // The pentagram turns the same way at each vertex, so turn signs alone are not enough: five
    // turns of about 144 degrees add up to 720, two loops instead of one. A repeated start is
    // tolerated, while a duplicate in the middle makes the answer false.
    const struct {
        const char* what;
        std::vector<P> points;
        bool convex;
    } cases[] = {
        {"triangle", {{0, 0}, {1, 0}, {0, 1}}, true},
        {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true},
        {"square with repeated start", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, true},
        {"arrow", {{0, 0}, {10, 5}, {0, 10}, {3, 5}}, false},
        {"duplicate point", {{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}}, false},
        {"star loops twice", {{0, -10}, {6, 8}, {-9, -3}, {9, -3}, {-6, 8}}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PLFlatten::isConvex(c.points), c.convex) << c.what;
    }
}

TEST(PLFlattenTest, AngleAwareSubdivisionFollowsTheCurve)
{
    PLPath owner;
    PLFlatten f(&owner);
    f.flattenPath(&owner, 1.0f);
    // Subdivision adds the points that follow the start, so the start itself is put in first.
    f.addPoint({0, 0}, 0);
    f.tesselateBezier2({0, 0}, {0, 50}, {100, 50}, {100, 0}, 0, 0);
    const std::vector<P>& pts = f.pathCache()->points;
    ASSERT_GT(pts.size(), 4u);
    for (const P& p : pts) {
        EXPECT_GE(p.y, -1e-9);
        // At t = 0.5 both inner control points have weight 3/8: 50 * 3/8 + 50 * 3/8 = 37.5.
        EXPECT_LE(p.y, 37.5 + 1e-9) << "the curve peaks at 3/4 of the handle height";
    }
    // The flattener is reused, so the earlier outline has to go before the quadratic overload's
    // points are counted.
    f.clear();
    f.addPoint({0, 0}, 0);
    f.tesselateBezier2({0, 0}, {50, 50}, {100, 0}, 0, 0);
    EXPECT_GT(f.pathCache()->points.size(), 3u);
}

TEST(PLPathTest, ArcsRunInTheirDirectionInUpToFiveCubics)
{
    const float pi = 3.14159265f;
    // Direction 2 lets the angle grow and 1 lets it shrink, so 0 to pi / 2 is one quarter in
    // direction 2 and the other three quarters in direction 1. Two turns are cut to one, which
    // takes four cubics.
    const struct {
        const char* what;
        float a0, a1;
        int dir;
        size_t cubics;
        P end;
    } cases[] = {
        {"quarter, growing angles", 0, pi / 2, 2, 1, {0, 10}},
        {"quarter the other way round", 0, pi / 2, 1, 3, {0, 10}},
        {"whole turn", 0, 4 * pi, 2, 4, {10, 0}},
        {"whole turn backwards", 0, 4 * pi, 1, 4, {10, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PLPath path;
        path.arc(0, 0, 10, c.a0, c.a1, c.dir);
        const PLPathData& d = path.currentPathData();
        // The points are the inserted origin, the start of the arc and one end for each cubic.
        ASSERT_EQ(d.points.size(), c.cubics + 2) << "a line from the origin to the arc's start first";
        EXPECT_EQ(d.commands[0], 0);
        EXPECT_NEAR(d.points[1].point.x, 10, 1e-4);
        EXPECT_NEAR(d.points.back().point.x, c.end.x, 1e-4);
        EXPECT_NEAR(d.points.back().point.y, c.end.y, 1e-4);
        for (const PLPathPointData& p : d.points) {
            // The inserted origin is not on the circle, so it is left out.
            if (p.point != P(0, 0)) {
                EXPECT_NEAR(std::hypot(p.point.x, p.point.y), 10, 1e-4);
            }
        }
    }

    PLPath corner;
    corner.moveTo({0, 0});
    corner.arcQuadTo({10, 0}, {10, 10});
    const PLPathData& d = corner.currentPathData();
    ASSERT_EQ(d.points.size(), 2u);
    // The handles use the circle factor, 0.5522848 * 10 = 5.52, where quadTo with the same points
    // would give 10 * 2/3 = 6.67.
    EXPECT_NEAR(d.points[0].outTangent.x, 5.5228477716445923, 1e-9);
    EXPECT_NEAR(d.points[1].inTangent.y, -5.5228477716445923, 1e-9);
}
