/*
 * Checks the conversions between the editing shapes and the two engine forms, PLShape/PLPath and
 * the older geometry Path. Shapes are built with the editing calls, converted by NQUtilTools, and
 * then read as engine data or converted back and compared point by point. Tangents are stored
 * relative to their points, and a closing edge is expressed by the closed flag rather than by an
 * extra command or segment.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/geometry/Line.h"
#include "core/geometry/Path.h"
#include "edit/NQUtilTools.h"
#include "edit/include/NQJXShape.h"
#include "properties/KeyframeStream.h"
#include "properties/PLPathData.h"
#include "properties/PropertyValue.h"
#include "shapes/PLPath.h"
#include "shapes/PLShape.h"

using namespace NQEdit;
using namespace NQVideoEngine::Core;

namespace {

// Reads the path's stream at position 0 and returns a copy, so the result outlives the temporary
// value. A missing value gives an empty path, which the callers notice through their point counts.
PLPathData valueAtZero(const PLPath& path)
{
    const std::shared_ptr<PropertyValue> value = path.shapeStream()->progress(0);
    return value && value->path() ? *value->path() : PLPathData();
}

void expectSamePath(const NQJXSegmentPath& a, const NQJXSegmentPath& b, const char* label)
{
    // The loop indexes both paths with the same i, so unequal counts must stop here. The fatal
    // check leaves only this helper; the calling test goes on.
    ASSERT_EQ(a.points().size(), b.points().size()) << label;
    EXPECT_EQ(a.closed(), b.closed()) << label;
    for (size_t i = 0; i < a.points().size(); ++i) {
        EXPECT_FLOAT_EQ(a.points()[i].x, b.points()[i].x) << label << " point " << i;
        EXPECT_FLOAT_EQ(a.points()[i].y, b.points()[i].y) << label << " point " << i;
        // Tangents are often zero or close to it, where a comparison relative to the size of the
        // number would reject harmless rounding, hence the fixed tolerance.
        EXPECT_NEAR(a.inTangents()[i].x, b.inTangents()[i].x, 1e-5) << label << " in " << i;
        EXPECT_NEAR(a.inTangents()[i].y, b.inTangents()[i].y, 1e-5) << label << " in " << i;
        EXPECT_NEAR(a.outTangents()[i].x, b.outTangents()[i].x, 1e-5) << label << " out " << i;
        EXPECT_NEAR(a.outTangents()[i].y, b.outTangents()[i].y, 1e-5) << label << " out " << i;
    }
}

} // namespace

TEST(EditShapeConversionTest, ShapesBecomeEnginePathsAndBack)
{
    NQJXShape rect;
    rect.rect(10, 20, 100, 50);
    std::shared_ptr<PLShape> engine = NQUtilTools::ConvertNQShapeToJxShape(rect, nullptr);
    ASSERT_NE(engine, nullptr);
    ASSERT_EQ(engine->pathCount(), 1u);
    const PLPathData data = valueAtZero(*engine->paths()[0]);
    ASSERT_EQ(data.points.size(), 4u);
    EXPECT_TRUE(data.closed);
    // Four points need three commands, as the edge from the last point back to the first comes
    // from the closed flag.
    ASSERT_EQ(data.commands.size(), 3u);
    for (uint8_t command : data.commands) {
        EXPECT_EQ(command, PLPathData::kCommandLine);
    }
    // Point 2 is the corner opposite the origin of the rectangle: 10 + 100 = 110 and 20 + 50 = 70.
    EXPECT_DOUBLE_EQ(data.points[2].point.x, 110);
    EXPECT_DOUBLE_EQ(data.points[2].point.y, 70);

    // A shape without segments converts to null, while one holding only an empty path converts to
    // a shape with no paths. Callers have to handle both results.
    EXPECT_EQ(NQUtilTools::ConvertNQShapeToJxShape(NQJXShape(), nullptr), nullptr);
    NQJXShape onlyEmpty;
    onlyEmpty.addPath(NQJXSegmentPath());
    std::shared_ptr<PLShape> none = NQUtilTools::ConvertNQShapeToJxShape(onlyEmpty, nullptr);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->pathCount(), 0u);

    NQJXShape mixed;
    mixed.roundRect(0, 0, 100, 50, 10);
    mixed.moveTo(5, 5);
    mixed.bezierTo(10, 0, 20, 10, 30, 5);
    mixed.lineTo(40, 40);
    const NQJXShape back = NQUtilTools::ConvertJxShapeToNQShape(*NQUtilTools::ConvertNQShapeToJxShape(mixed, nullptr));
    ASSERT_EQ(back.segments().size(), 2u);
    expectSamePath(*back.segments()[0], *mixed.segments()[0], "round rectangle");
    expectSamePath(*back.segments()[1], *mixed.segments()[1], "open curve");
    // Working on a copy leaves the converted shape as it was. The open curve keeps its three
    // points because lineTo() has no current path to extend.
    NQJXShape extended = back;
    extended.lineTo(1, 1);
    EXPECT_EQ(extended.segments()[1]->points().size(), 3u) << "the converted shape has no current path";
}

TEST(EditShapeConversionTest, TinyTangentsMakeLinesAndEndTangentsAreDropped)
{
    NQJXSegmentPath path;
    path.moveTo(0, 0);
    path.lineTo(10, 0);
    // Both tangents of the only segment are 5e-7 long, under the 1e-6 limit, so the segment
    // becomes a line command.
    path.outTangents()[0] = NQJXVec2{5e-7f, 0};
    path.inTangents()[1] = NQJXVec2{0, -5e-7f};
    // These two tangents lie outside the single segment: they point into the first point and out
    // of the last, and could only shape the closing edge.
    path.inTangents()[0] = NQJXVec2{-3, 0};
    path.outTangents()[1] = NQJXVec2{4, 4};
    path.closePath(true);
    const PLPathData data = valueAtZero(*NQUtilTools::ConvertNQPathToJxPath(path));
    ASSERT_EQ(data.commands.size(), 1u);
    EXPECT_EQ(data.commands[0], PLPathData::kCommandLine);
    EXPECT_DOUBLE_EQ(data.points[0].inTangent.x, 0) << "the first in-tangent is not carried over";
    EXPECT_DOUBLE_EQ(data.points[1].outTangent.x, 0) << "the last out-tangent is not carried over";
}

TEST(EditShapeConversionTest, GeometryPathsFollowTheSegments)
{
    NQJXSegmentPath path;
    path.moveTo(0, 0);
    path.bezierTo(10, 0, 20, 10, 30, 10);
    path.lineTo(30, 40);
    path.closePath(true);
    std::unique_ptr<Path> geometry(NQUtilTools::ConvertNQPathToJxOldPath(path));
    ASSERT_NE(geometry, nullptr);
    EXPECT_TRUE(geometry->isClosed());
    const auto& segments = geometry->getSegments();
    // Three points give two segments even though the path is closed. The first is a cubic whose
    // point(1) and point(2) are the control points (10, 0) and (20, 10).
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_TRUE(segments[0]->isCurveSegment());
    EXPECT_FALSE(segments[1]->isCurveSegment());
    EXPECT_FLOAT_EQ(segments[0]->point(1).x, 10);
    EXPECT_FLOAT_EQ(segments[0]->point(2).y, 10);
    EXPECT_FLOAT_EQ(segments[1]->lastPoint().y, 40);

    std::unique_ptr<Path> empty(NQUtilTools::ConvertNQPathToJxOldPath(NQJXSegmentPath()));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->getSegments().empty());
    EXPECT_FALSE(empty->isClosed());
}
