/*
 * Checks the vertices, tangents and commands that rectangles, ellipses and stars generate from
 * their parameters. Parameters arrive through streams or setters, and prepareForTime turns them
 * into path data and a flattened outline, so a test that changes a parameter evaluates again
 * before reading the result. The vertices helper reads the curve data from before flattening,
 * while pathCaches holds the flattened points. A copy matches its source once it has been
 * evaluated itself.
 */
#include "ShapeTestUtil.h"

#include <cmath>

#include "properties/KeyframeStream.h"
#include "properties/PropertyValue.h"
#include "shapes/PLEllipse.h"
#include "shapes/PLPolyStar.h"
#include "shapes/PLRect.h"
#include "support/LogCapture.h"

using namespace shapetest;

namespace {

// Keeps the on-curve points and drops the tangents, so outlines that differ just in their handles
// compare equal here.
std::vector<P> vertices(const PLPath& path)
{
    std::vector<P> out;
    for (const PLPathPointData& p : path.currentPathData().points) {
        out.push_back(p.point);
    }
    return out;
}

double length(const P& v)
{
    return std::hypot(v.x, v.y);
}

// Evaluates once at time 0 so that callers can read vertices at once. A setter called afterwards
// needs another prepareForTime.
std::shared_ptr<PLPolyStar> star(PLPolyStar::PLPolyStarType type, float points, float inner = 50, float outer = 100)
{
    auto s = std::make_shared<PLPolyStar>(type, points, Vec2T<float>(0, 0), inner, outer);
    s->prepareForTime(at(0), 1.0f);
    return s;
}

} // namespace

TEST(PLRectTest, CornerRadiusAndStreams)
{
    PLRect fresh(Vec2T<float>(10, 10), Vec2T<float>(3, 3), 7);
    EXPECT_EQ(fresh.rootStream()->matchName(), "ADBE Vector Shape - Rect");
    fresh.prepareForTime(at(0), 1.0f);
    EXPECT_EQ(fresh.size(), Vec2T<float>(100, 100)) << "the streams start at their own defaults";
    EXPECT_EQ(fresh.radius(), 1.0f);
    // The position comes from its stream as well: a 100 by 100 box centred on (0, 0) begins at
    // (-50, -50), with no trace of the constructor arguments.
    const RectT<float> box = fresh.roughlyRect();
    EXPECT_EQ(box, RectT<float>(-50, -50, 100, 100));

    PLRect rect(Vec2T<float>(0, 0), Vec2T<float>(0, 0), 0);
    rect.sizeStream()->setDefaultValue(PropertyValue(Vec2T<float>(100, 50), false));
    rect.roundnessStream()->setDefaultValue(PropertyValue(40.0));
    rect.prepareForTime(at(0), 1.0f);
    // A radius of 40 would make the two corners on a 50-high side overlap, so it is limited to 50
    // / 2 = 25.
    EXPECT_EQ(rect.radius(), 25.0f) << "half the height";
    const std::vector<P> v = vertices(rect);
    // Two vertices for each rounded corner and a closing repeat make nine. With radius 25 the
    // vertical sides shrink to zero length, so the first vertex is at y = -25 + 25 = 0.
    ASSERT_EQ(v.size(), 9u);
    EXPECT_EQ(v[0], P(50, 0));
    EXPECT_EQ(rect.currentPathData().commands, (std::vector<uint8_t>{0, 1, 0, 1, 0, 1, 0, 1}));
    // The handle is (1 - 0.44772) * 25 = 13.81 long, which leaves 0.44772 * 25 = 11.19 to the
    // corner at y = 25.
    EXPECT_NEAR(rect.currentPathData().points[1].outTangent.y, (1 - 0.44771522283554077) * 25, 1e-5)
        << "the control point lies k r from the corner";

    rect.roundnessStream()->setDefaultValue(PropertyValue(0.0));
    rect.prepareForTime(at(0), 1.0f);
    // Without rounding each corner is one vertex and the start is not repeated; the closed flag
    // supplies the fourth edge, hence three commands.
    expectPoints(vertices(rect), {{50, -25}, {50, 25}, {-50, 25}, {-50, -25}});
    EXPECT_EQ(rect.currentPathData().commands, (std::vector<uint8_t>{0, 0, 0}));
    EXPECT_TRUE(rect.closedFlag());

    const int version = rect.version();
    // Clearing the change flag and moving to another time must not count as a change by
    // themselves.
    rect.handleChanged();
    rect.prepareForTime(at(0.5), 1.0f);
    EXPECT_EQ(rect.version(), version) << "unchanged streams regenerate nothing";
    rect.positionStream()->setDefaultValue(PropertyValue(Vec2T<float>(5, 0), true));
    rect.prepareForTime(at(0.5), 1.0f);
    EXPECT_EQ(rect.version(), version + 1);
    EXPECT_EQ(rect.pathCaches()[0]->points[0], P(55, -25));

    const std::shared_ptr<PLPath> copy = rect.copy();
    ASSERT_NE(std::dynamic_pointer_cast<PLRect>(copy), nullptr);
    EXPECT_EQ(std::static_pointer_cast<PLRect>(copy)->size(), Vec2T<float>(0, 0)) << "fields wait for evaluation";
    copy->prepareForTime(at(0), 1.0f);
    EXPECT_EQ(vertices(*copy), vertices(rect));
}

TEST(PLEllipseTest, OutlineFromTheTop)
{
    PLEllipse e(Vec2T<float>(200, 100), Vec2T<float>(0, 0));
    EXPECT_EQ(e.rootStream()->matchName(), "ADBE Vector Shape - Ellipse");
    e.prepareForTime(at(0), 1.0f);
    const PLPathData& d = e.currentPathData();
    ASSERT_EQ(d.points.size(), 5u);
    EXPECT_EQ(d.points[0].point, P(0, -50));
    // Handles are 0.5522848 of the radius on each axis: 55.23 for 100 and 27.61 for 50. Tangents
    // are offsets, so the vertex is added to get the control point.
    EXPECT_NEAR(d.points[0].point.x + d.points[0].outTangent.x, 55.2284777, 1e-6);
    EXPECT_NEAR(d.points[0].point.y + d.points[0].outTangent.y, -50, 1e-9);
    EXPECT_NEAR(d.points[1].point.x + d.points[1].inTangent.x, 100, 1e-9);
    EXPECT_NEAR(d.points[1].point.y + d.points[1].inTangent.y, -27.6142389, 1e-6);
    EXPECT_EQ(d.points[1].point, P(100, 0)) << "clockwise on screen";

    PLEllipse small(Vec2T<float>(2, 1), Vec2T<float>(0, 0));
    // 1 + 5e-7f still differs from 1 as a float, so it is the setter's tolerance that drops the
    // value, not rounding.
    small.setSize(Vec2T<float>(2, 1 + 5e-7f));
    EXPECT_EQ(small.size(), Vec2T<float>(2, 1)) << "a change within 1e-6 keeps the field";
    small.setSize(Vec2T<float>(2, 1 + 2e-6f));
    EXPECT_EQ(small.size(), Vec2T<float>(2, 1 + 2e-6f));
    e.setPosition(Vec2T<float>(10, 0));
    EXPECT_TRUE(e.stateChanged());
    e.prepareForTime(at(0), 1.0f);
    EXPECT_EQ(e.currentPathData().points[0].point, P(10, -50));

    const std::shared_ptr<PLPath> copy = e.copy();
    copy->prepareForTime(at(0), 1.0f);
    EXPECT_EQ(vertices(*copy), vertices(e));
}

TEST(PLPolyStarTest, StarAndPolygonVertices)
{
    std::shared_ptr<PLPolyStar> five = star(PLPolyStar::PLPolyStarTypeStar, 5);
    EXPECT_EQ(five->rootStream()->matchName(), "ADBE Vector Shape - Star");
    std::vector<P> v = vertices(*five);
    ASSERT_EQ(v.size(), 11u) << "ten ring vertices and the closing repeat";
    // The outline is reversed after building: ring vertex k sits at index 10 - k.
    EXPECT_NEAR(v[0].x, 0, 1e-4);
    EXPECT_NEAR(v[0].y, -100, 1e-4);
    // Index 9 is the inner vertex 36 degrees from the top: 50 * sin 36 = 29.389 and 50 * cos 36 =
    // 40.451. Its negative x puts it left of the top, so the reversed outline runs clockwise on
    // screen.
    EXPECT_NEAR(v[9].x, -29.389, 1e-3);
    EXPECT_NEAR(v[9].y, -40.451, 1e-3);
    EXPECT_EQ(five->currentPathData().commands.size(), 10u);
    for (const PLPathPointData& p : five->currentPathData().points) {
        EXPECT_EQ(p.inTangent, P(0, 0)) << "no roundness, straight edges";
    }

    five->setOuterRoundness(50);
    five->prepareForTime(at(0), 1.0f);
    const PLPathPointData& top = five->currentPathData().points[0];
    // One point's share of the outer circle is 2 * pi * 100 / 5 = 125.66; a quarter of that is
    // 31.416, and 50 percent roundness gives 15.708.
    EXPECT_NEAR(length(top.outTangent), 15.708, 1e-3);
    EXPECT_NEAR(top.outTangent.y, 0, 1e-4) << "horizontal at the top";
    EXPECT_NEAR(length(five->currentPathData().points[9].outTangent), 0, 1e-9) << "inner roundness 0";

    std::shared_ptr<PLPolyStar> square = star(PLPolyStar::PLPolyStarTypePolygon, 4, 0, 100);
    // The 0.01 offsets exceed the 1e-3 tolerance, so an ideal square would not pass; the list pins
    // the positions the generator really produces.
    expectPoints(vertices(*square), {{0, -100}, {100, 0}, {0.01, 100}, {-99.99, 0}, {0, -100}}, 1e-3);

    std::shared_ptr<PLPolyStar> partial = star(PLPolyStar::PLPolyStarTypeStar, 5.5f);
    v = vertices(*partial);
    ASSERT_EQ(v.size(), 13u) << "twelve ring vertices";
    // The fraction 0.5 puts this vertex halfway between the radii: 50 + 0.5 * (100 - 50) = 75.
    EXPECT_NEAR(length(v[2]), 75, 1e-3) << "the partial outer vertex between the radii";
}

TEST(PLPolyStarTest, VertexSetIsContinuousAcrossWholePointCounts)
{
    for (auto type : {PLPolyStar::PLPolyStarTypeStar, PLPolyStar::PLPolyStarTypePolygon}) {
        for (float roundness : {0.0f, 40.0f}) {
            SCOPED_TRACE(type * 100 + roundness);
            std::shared_ptr<PLPolyStar> almost = star(type, 5.9999f);
            std::shared_ptr<PLPolyStar> six = star(type, 6);
            almost->setOuterRoundness(roundness);
            six->setOuterRoundness(roundness);
            almost->prepareForTime(at(0), 1.0f);
            six->prepareForTime(at(0), 1.0f);
            // Gives the largest distance from a point of the first list to its nearest neighbour
            // in the second. Order and count do not matter, as they may differ between the two
            // shapes.
            auto near = [](const std::vector<P>& from, const std::vector<P>& to) {
                double worst = 0;
                for (const P& p : from) {
                    double best = 1e9;
                    for (const P& q : to) {
                        best = std::min(best, std::hypot(p.x - q.x, p.y - q.y));
                    }
                    worst = std::max(worst, best);
                }
                return worst;
            };
            const std::vector<P>& a = almost->pathCaches()[0]->points;
            const std::vector<P>& b = six->pathCaches()[0]->points;
            // Both directions are needed: the first alone would miss a vertex that exists just in
            // the outline with the whole count.
            EXPECT_LT(near(a, b), 1.0);
            EXPECT_LT(near(b, a), 1.0);
        }
    }
}

TEST(PLPolyStarTest, BadPointCountsAreClampedWithAnError)
{
    struct Case {
        PLPolyStar::PLPolyStarType type;
        float points;
        bool logs;
        // An upper bound that includes the closing repeat: a star of 1.5 points has room for 2
        // outer and 2 inner vertices plus the repeat, 5 in total.
        size_t maxVertices;
    };
    const Case cases[] = {
        {PLPolyStar::PLPolyStarTypePolygon, 1.5f, true, 3},
        {PLPolyStar::PLPolyStarTypePolygon, 0, true, 3},
        {PLPolyStar::PLPolyStarTypePolygon, -7, true, 3},
        {PLPolyStar::PLPolyStarTypeStar, 0.5f, true, 3},
        {PLPolyStar::PLPolyStarTypeStar, 1.5f, false, 5},
        // A count that is not finite is sampled as the stream's declared default (0), clamped with the error.
        {PLPolyStar::PLPolyStarTypeStar, NAN, true, 3},
        {PLPolyStar::PLPolyStarTypeStar, INFINITY, true, 3},
        {PLPolyStar::PLPolyStarTypePolygon, 1e9f, true, 1001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        std::shared_ptr<PLPolyStar> s;
        // Construction and the first evaluation both run inside the capture, so the error is seen
        // whichever of them reports it.
        const std::string log = nqtest::captureLog([&] { s = star(c.type, c.points); });
        EXPECT_EQ(log.find("PLPolyStar") != std::string::npos, c.logs) << log;
        EXPECT_LE(s->currentPathData().points.size(), c.maxVertices);
        for (const P& p : s->pathCaches()[0]->points) {
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
        }
    }
}

TEST(PLPolyStarTest, CopyStartsFromFixedFieldsAndCopiedStreams)
{
    std::shared_ptr<PLPolyStar> s = star(PLPolyStar::PLPolyStarTypePolygon, 7, 10, 30);
    s->setRotation(15);
    const std::shared_ptr<PLPolyStar> copy = std::static_pointer_cast<PLPolyStar>(s->copy());
    // The source was built with 7 points and radii 10 and 30, yet the copy's fields read 5, 50 and
    // 100 until its streams are sampled.
    EXPECT_EQ(copy->polyStarType(), 1);
    EXPECT_EQ(copy->points(), 5);
    EXPECT_EQ(copy->innerRadius(), 50);
    EXPECT_EQ(copy->outerRadius(), 100);
    ASSERT_EQ(copy->streams().size(), 8u);
    EXPECT_NE(copy->streams()[0], s->streams()[0]);
    copy->prepareForTime(at(0), 1.0f);
    // The source was last evaluated before setRotation, so it needs this call too for its vertices
    // to include the 15 degrees.
    s->prepareForTime(at(0), 1.0f);
    EXPECT_EQ(copy->rotation(), 15);
    EXPECT_EQ(vertices(*copy), vertices(*s));
}
