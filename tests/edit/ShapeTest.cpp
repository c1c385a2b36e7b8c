/*
 * Checks the editing path and shape types, their JSON form and the value helpers of NQUtilTools.
 * NQJXSegmentPath holds points with an in- and an out-tangent each, stored as offsets from the
 * point, and NQJXShape holds a list of such paths plus a current one that drawing calls extend.
 * The JSON tests write a shape, compare the exact text and read it back, so a change to the number
 * layout or member order shows up here. The last tests cover extra data, interpolation and the
 * conversion between variants and engine property values.
 */
#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>

#include "core/Vec3T.h"
#include "edit/NQUtilTools.h"
#include "edit/include/NQJXShape.h"
#include "properties/PropertyValue.h"
#include "shapes/PLPath.h"

using namespace NQEdit;

namespace {

void expectVec(const NQJXVec2& v, float x, float y, const char* what)
{
    EXPECT_NEAR(v.x, x, 1e-5f) << what;
    EXPECT_NEAR(v.y, y, 1e-5f) << what;
}

void expectBox(const NQJXRect& r, float x, float y, float w, float h)
{
    EXPECT_FLOAT_EQ(r.x, x);
    EXPECT_FLOAT_EQ(r.y, y);
    EXPECT_FLOAT_EQ(r.width, w);
    EXPECT_FLOAT_EQ(r.height, h);
}

std::string shapeJson(const NQJXShape& shape)
{
    NQVideoEngine::Core::JsonTextBuffer buffer;
    NQUtilTools::Writer writer(buffer);
    NQUtilTools::NQShapeToJson(shape, writer);
    return buffer.GetString();
}

} // namespace

TEST(EditSegmentPath, QuadraticIsStoredAsCubicTangents)
{
    NQJXSegmentPath path;
    path.moveTo(0, 0);
    path.bezierTo(10, 0, 10, 10);
    ASSERT_EQ(path.points().size(), 2u);
    // A quadratic becomes a cubic by taking two thirds of the way from each end to its control
    // point (10, 0). From (0, 0) that is (6.67, 0), and from (10, 10) it is (0, -6.67).
    expectVec(path.outTangents()[0], 6.666667f, 0, "first out-tangent");
    expectVec(path.inTangents()[1], 0, -6.666667f, "second in-tangent");
    expectVec(path.outTangents()[1], 0, 0, "second out-tangent");
    EXPECT_TRUE(path.isBezierCurve(0));
    EXPECT_FALSE(path.isBezierCurve(1)) << "the last index has no segment";
    expectVec(path.controlPoint1(0), 6.666667f, 0, "control 1");
    // Control points are absolute, so the in-tangent is added to its point: 10 - 6.666667 =
    // 3.333333. An index without a segment gives (0, 0) instead of reading past the end.
    expectVec(path.controlPoint2(0), 10, 3.333333f, "control 2");
    expectVec(path.controlPoint1(5), 0, 0, "no segment");
}

TEST(EditSegmentPath, BuildersOnEmptyAndRestartedPaths)
{
    NQJXSegmentPath path;
    // Without a starting point, lineTo() and bezierTo() do nothing; only moveTo() can begin a
    // path.
    path.lineTo(1, 1);
    path.bezierTo(1, 1, 2, 2);
    EXPECT_TRUE(path.empty());
    path.closePath(true);
    EXPECT_TRUE(path.closed()) << "the flag is set whatever the point count";
    path.moveTo(1, 1);
    // On a single path moveTo() starts over: the earlier point is dropped and the closed flag set
    // above is gone. The shape's moveTo() behaves differently and adds a new path.
    path.moveTo(5, 6);
    ASSERT_EQ(path.points().size(), 1u);
    expectVec(path.points()[0], 5, 6, "second moveTo");
    EXPECT_FALSE(path.closed());
    path.bezierTo(5, 6, 7, 8, 9, 10);
    path.outTangents()[0] = NQJXVec2{1e-7f, -1e-7f};
    path.inTangents()[1] = NQJXVec2{0, 5e-7f};
    EXPECT_FALSE(path.isBezierCurve(0)) << "tangents below 1e-6 make a line";
}

TEST(EditSegmentPath, TransformsMoveTangentsWithTheirPoints)
{
    NQJXSegmentPath path;
    path.moveTo(1, 0);
    // The angle is in degrees and the turn is about the origin, taking (1, 0) to (0, 1).
    path.rotate(90);
    expectVec(path.points()[0], 0, 1, "rotated point");

    NQJXSegmentPath curve;
    curve.moveTo(1, 1);
    curve.bezierTo(2, 1, 3, 3, 3, 1);
    // The first four numbers scale x by 2 and y by 3, the last two move by (10, 20), so (1, 1)
    // becomes (12, 23). Tangents are offsets and must skip the move: (1, 0) becomes (2, 0) and (0,
    // 2) becomes (0, 6).
    curve.applyTransform(NQJXAffine{2, 0, 0, 3, 10, 20});
    expectVec(curve.points()[0], 12, 23, "point");
    expectVec(curve.outTangents()[0], 2, 0, "out-tangent scaled, not translated");
    expectVec(curve.inTangents()[1], 0, 6, "in-tangent");
    expectVec(curve.inTangents()[0], 0, 0, "zero tangent stays zero");
    curve.translate(-12, -23);
    expectVec(curve.points()[0], 0, 0, "translated");
    curve.scale(0.5f, 1);
    // The end point (3, 1) went to (16, 23) by the transform, to (4, 0) by the move back, and to
    // (2, 0) by halving x.
    expectVec(curve.points()[1], 2, 0, "scaled");
}

TEST(EditSegmentPath, BoxIsTheControlPolygonBox)
{
    NQJXSegmentPath path;
    expectBox(path.box(), 0, 0, 0, 0);
    path.moveTo(0, 0);
    path.lineTo(10, 10);
    // The box includes the control points, which the curve itself need not reach. The one at x =
    // -5 widens it from 10 to 15.
    path.outTangents()[0] = NQJXVec2{-5, 0};
    expectBox(path.box(), -5, 0, 15, 10);
    // An in-tangent on the first point belongs to the closing edge, so it is ignored while the
    // path is open. Once closed, its control point at y = -4 raises the height from 10 to 14.
    path.inTangents()[0] = NQJXVec2{0, -4};
    expectBox(path.box(), -5, 0, 15, 10);
    path.closePath(true);
    expectBox(path.box(), -5, -4, 15, 14);
}

TEST(EditShape, BuildersMakeClosedPathsOfTheirPoints)
{
    NQJXShape shape;
    shape.rect(1, 2, 10, 20);
    ASSERT_EQ(shape.segments().size(), 1u);
    const NQJXSegmentPath* rect = shape.segments()[0];
    ASSERT_EQ(rect->points().size(), 4u);
    // Corners run from the origin along the height first: (1, 2), (1, 22), (11, 22), (11, 2). The
    // JSON text checked further down depends on this order.
    expectVec(rect->points()[1], 1, 22, "rect second");
    expectVec(rect->points()[3], 11, 2, "rect fourth");
    EXPECT_TRUE(rect->closed());

    shape.ellipse(0, 0, 10, 5);
    const NQJXSegmentPath* ellipse = shape.segments()[1];
    ASSERT_EQ(ellipse->points().size(), 5u);
    // The ellipse is given by centre and radii and starts at its leftmost point. Four quarter arcs
    // need five points, so the end point is stored as well as the closed flag.
    expectVec(ellipse->points()[4], -10, 0, "fifth repeats the first");
    // 0.5522848 is the usual factor for drawing a quarter circle as a cubic; times the vertical
    // radius 5 it gives about 2.76.
    expectVec(ellipse->outTangents()[0], 0, 0.5522848f * 5, "first out-tangent");
    EXPECT_TRUE(ellipse->closed());

    shape.roundRect(0, 0, 100, 50, 40);
    const NQJXSegmentPath* round = shape.segments()[2];
    ASSERT_EQ(round->points().size(), 8u);
    // The radius is limited for each axis to half the side: 40 fits within 50 across, but is cut
    // to 25 down.
    expectVec(round->points()[0], 40, 0, "rx is 40");
    expectVec(round->points()[1], 0, 25, "ry is 25");
    // A radius this small is treated as none, leaving the four corners of a plain rectangle.
    shape.roundRect(0, 0, 100, 50, 0.05f);
    EXPECT_EQ(shape.segments()[3]->points().size(), 4u);
    shape.roundRect(0, 0, -100, 50, 10);
    expectVec(shape.segments()[4]->points()[0], -10, 0, "negative width mirrors rx");
}

TEST(EditShape, CurrentPathRulesAndCopies)
{
    NQJXShape shape;
    shape.lineTo(1, 1);
    EXPECT_TRUE(shape.segments().empty());
    shape.moveTo(0, 0);
    shape.moveTo(1, 1);
    EXPECT_EQ(shape.segments().size(), 2u);
    // Closing through the shape needs more than one point, whereas closePath() on a single path
    // sets the flag regardless.
    shape.closePath();
    EXPECT_FALSE(shape.segments()[1]->closed()) << "one point stays open";
    shape.lineTo(2, 2);
    shape.closePath();
    EXPECT_TRUE(shape.segments()[1]->closed());
    shape.lineTo(3, 3);
    EXPECT_EQ(shape.segments()[1]->points().size(), 3u) << "the closed path stays current";

    NQJXShape added;
    NQJXSegmentPath path;
    path.moveTo(0, 0);
    added.addPath(path);
    NQJXShape copy(added);
    // The copy also takes over the state of having no current path, so this call adds nothing.
    copy.lineTo(5, 5);
    EXPECT_EQ(copy.segments()[0]->points().size(), 1u) << "no current path after addPath";

    NQJXShape assigned;
    assigned = shape;
    // The current path is carried over by assignment, but it must refer to the target's own copy.
    // Otherwise this point would be added to the source, whose count has to stay at 3.
    assigned.lineTo(4, 4);
    EXPECT_EQ(assigned.segments()[1]->points().size(), 4u);
    EXPECT_EQ(shape.segments()[1]->points().size(), 3u) << "deep copy";
    // Assigning through the alias is a self-assignment, where clearing the target before copying
    // would lose both segments.
    NQJXShape& self = assigned;
    assigned = self;
    EXPECT_EQ(assigned.segments().size(), 2u);
}

TEST(EditShape, BoxIsTheUnionAndCountsEmptyPathsAsTheOrigin)
{
    NQJXShape shape;
    expectBox(shape.box(), 0, 0, 0, 0);
    shape.rect(10, 10, 10, 10);
    expectBox(shape.box(), 10, 10, 10, 10);
    // The box of an empty path is a zero rectangle at the origin, and it takes part in the union,
    // stretching the result from (0, 0) to (20, 20).
    shape.addPath(NQJXSegmentPath());
    expectBox(shape.box(), 0, 0, 20, 20);
}

TEST(EditShapeJson, RectangleRoundTrips)
{
    NQJXShape shape;
    shape.rect(0, 0, 4, 2);
    shape.addPath(NQJXSegmentPath());
    const std::string json = shapeJson(shape);
    // The empty path is left out of the text. The four extra numbers hold the first point's
    // in-tangent and the last point's out-tangent, which no segment entry carries.
    EXPECT_EQ(json,
        R"([{"close":true,"points":[[0.0,0.0],[0.0,2.0],[4.0,2.0],[4.0,0.0]],)"
        R"("extra_points":[0.0,0.0,0.0,0.0]}])");
    rapidjson::Document document;
    document.Parse(json.c_str());
    NQJXShape read = NQUtilTools::CreateShapeFromJson(document);
    ASSERT_EQ(read.segments().size(), 1u);
    EXPECT_TRUE(read.segments()[0]->closed());
    EXPECT_EQ(shapeJson(read), json);
    // Four corners plus the new point make 5; the closed flag does not prevent the path from
    // growing.
    read.lineTo(9, 9);
    EXPECT_EQ(read.segments()[0]->points().size(), 5u) << "the last path read is current";
}

TEST(EditShapeJson, CurvesAndEndTangentsRoundTripThroughAShape)
{
    NQJXShape shape;
    shape.moveTo(0, 0);
    shape.bezierTo(1, 0, 2, 1, 2, 2);
    shape.segments()[0]->inTangents()[0] = NQJXVec2{-1, 0};
    shape.segments()[0]->outTangents()[1] = NQJXVec2{0, 3};
    const std::string json = shapeJson(shape);
    // A curve entry has six numbers: the out-tangent of the previous point, the in-tangent of this
    // one, then the point. Here the second control (2, 1) minus the end (2, 2) gives the
    // in-tangent (0, -1).
    EXPECT_EQ(json,
        R"([{"close":false,"points":[[0.0,0.0],[1.0,0.0,0.0,-1.0,2.0,2.0]],)"
        R"("extra_points":[-1.0,0.0,0.0,3.0]}])");
    rapidjson::Document document;
    document.Parse(json.c_str());
    NQJXShape read = NQUtilTools::CreateShapeFromJson(document);
    EXPECT_EQ(shapeJson(read), json);
    // The extra numbers are applied when a whole shape is read, so code that reads one path by
    // itself loses the end tangents.
    NQJXSegmentPath single = NQUtilTools::CreatePathFromJson(document[0]);
    expectVec(single.inTangents()[0], 0, 0, "a single path does not read extra_points");
}

TEST(EditShapeJson, ReaderSkipsOddElementsAndEmptyPaths)
{
    rapidjson::Document document;
    // The entry with three numbers is neither a point (two) nor a curve (six) and is passed over.
    // The objects with an empty or missing point list add no path, which leaves one segment.
    document.Parse(R"([{"close":1,"points":[[0,0],[1,2,3],[5,5]]},{"points":[]},{"close":true}])");
    NQJXShape shape = NQUtilTools::CreateShapeFromJson(document);
    ASSERT_EQ(shape.segments().size(), 1u);
    const NQJXSegmentPath* path = shape.segments()[0];
    ASSERT_EQ(path->points().size(), 2u);
    expectVec(path->points()[1], 5, 5, "continues after the skipped element");
    EXPECT_FALSE(path->closed()) << "only the JSON true closes";
}

TEST(EditUtilTools, ExtraDataKeepsKeyOrderAndExistingValues)
{
    NQVideoEngine::Core::JsonTextBuffer buffer;
    NQUtilTools::Writer writer(buffer);
    writer.StartObject();
    // An empty map writes no member at all; otherwise the object would hold "extra_data" twice.
    NQUtilTools::extraDataToJson({}, writer);
    std::map<std::string, std::string> data;
    // The keys go in as b, a but come out sorted, because std::map orders them.
    data["b"] = "2";
    data["a"] = "1";
    NQUtilTools::extraDataToJson(data, writer);
    writer.EndObject();
    EXPECT_EQ(std::string(buffer.GetString()), R"({"extra_data":{"a":"1","b":"2"}})");

    rapidjson::Document document;
    document.Parse(R"({"extra_data":{"a":"new","c":"3"}})");
    // Reading only fills in missing keys: "a" keeps its value "1" and "c" is added. The array in
    // the next document is not an object, so the map stays at three entries.
    NQUtilTools::jsonToExtraData(document, data);
    EXPECT_EQ(data["a"], "1");
    EXPECT_EQ(data["c"], "3");
    document.Parse(R"({"extra_data":[1]})");
    NQUtilTools::jsonToExtraData(document, data);
    EXPECT_EQ(data.size(), 3u);
}

TEST(EditUtilTools, LerpOfNumbersAndVectors)
{
    // Integers interpolate to a float, 2 + (4 - 2) * 0.5 = 3, so the fraction is not cut off.
    const NQJXVariant ints = NQUtilTools::Lerp(NQJXVariant(2), NQJXVariant(4), 0.5f);
    EXPECT_TRUE(ints.isFloat());
    EXPECT_FLOAT_EQ(ints.getFloat(), 3.0f);
    const NQJXVariant vec = NQUtilTools::Lerp(NQJXVariant(NQJXVec2{0, 5}), NQJXVariant(NQJXVec2{10, 5}), 0.25f);
    ASSERT_TRUE(vec.isVec2());
    EXPECT_FLOAT_EQ(vec.getVec2().x, 2.5f);
    EXPECT_FLOAT_EQ(vec.getVec2().y, 5.0f);
    // Kinds that cannot be blended, such as text with a number, give a null variant, which callers
    // must check before reading a value.
    EXPECT_TRUE(NQUtilTools::Lerp(NQJXVariant("x"), NQJXVariant(1), 0.5f).isNull());
    // Equal ends return that value even for a fraction far outside 0 to 1.
    EXPECT_FLOAT_EQ(NQUtilTools::Lerp(NQJXVariant(3.0f), NQJXVariant(3.0f), 7.0f).getFloat(), 3.0f);
}

TEST(EditUtilTools, SegmentPathBecomesAnEnginePathOfTheSameOutline)
{
    NQJXShape shape;
    shape.rect(1, 2, 10, 20);
    std::shared_ptr<NQVideoEngine::Core::PLPath> path = NQUtilTools::ConvertNQPathToJxPath(*shape.segments()[0]);
    ASSERT_TRUE(path);
    const auto box = path->roughlyRect();
    EXPECT_FLOAT_EQ(box.x, 1.0f);
    EXPECT_FLOAT_EQ(box.y, 2.0f);
    EXPECT_FLOAT_EQ(box.width, 10.0f);
    EXPECT_FLOAT_EQ(box.height, 20.0f);
    // An empty path still gives an engine path object, unlike a shape without segments, which
    // converts to null.
    EXPECT_TRUE(NQUtilTools::ConvertNQPathToJxPath(NQJXSegmentPath()));
}

TEST(EditUtilTools, VariantsAndPropertyValuesConvertByKind)
{
    using NQVideoEngine::Core::PropertyValue;
    const NQJXVariant quarter = NQUtilTools::PropertyValueToVariant(std::make_shared<PropertyValue>(0.25));
    EXPECT_TRUE(quarter.isDouble());
    EXPECT_DOUBLE_EQ(quarter.getDouble(), 0.25);
    EXPECT_TRUE(NQUtilTools::PropertyValueToVariant(std::make_shared<PropertyValue>()).isNull())
        << "a value of no type has no variant";
    EXPECT_TRUE(NQUtilTools::PropertyValueToVariant(nullptr).isNull());
    const NQJXVariant spatial = NQUtilTools::PropertyValueToVariant(
        std::make_shared<PropertyValue>(NQVideoEngine::Core::Vec3T<float>(1, 2, 3), true));
    ASSERT_TRUE(spatial.isVec3());
    EXPECT_FLOAT_EQ(spatial.getVec3().z, 3.0f);

    // One row per kind of variant with the engine type it must become. Integers and doubles share
    // the one-dimensional type, while a four-part vector and a null variant have no counterpart
    // and become kNone.
    struct Case {
        NQJXVariant variant;
        int type;
    };
    const Case cases[] = {
        {NQJXVariant(0.1), PropertyValue::kOneD},
        {NQJXVariant(7), PropertyValue::kOneD},
        {NQJXVariant(NQJXVec2{1, 2}), PropertyValue::k2D},
        {NQJXVariant(NQJXVec3{1, 2, 3}), PropertyValue::k3D},
        {NQJXVariant(NQJXColor{1, 0, 0, 1}), PropertyValue::kColor},
        {NQJXVariant("t"), PropertyValue::kText},
        {NQJXVariant(NQJXVec4{1, 2, 3, 4}), PropertyValue::kNone},
        {NQJXVariant(), PropertyValue::kNone},
    };
    for (const Case& c : cases) {
        // The result is dereferenced at once, so even a variant without a counterpart has to give
        // a value object and not a null pointer. The variant's text is printed to show which row
        // failed.
        EXPECT_EQ(NQUtilTools::VariantToPropertyValue(c.variant)->type(), c.type) << c.variant.toJsonString();
    }
    // The double 0.1 is narrowed to float and widened again, so the comparison is exact against
    // the nearest float value and not against 0.1.
    EXPECT_EQ(NQUtilTools::VariantToPropertyValue(NQJXVariant(0.1))->number(), 0.10000000149011612)
        << "numbers pass through float precision";
}
