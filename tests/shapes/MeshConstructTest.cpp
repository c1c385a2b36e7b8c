#include <gtest/gtest.h>

#include <polyclipping/clipper.hpp>

#include <cmath>
#include <limits>
#include <vector>

#include "shapes/PLMeshConstruct.h"
#include "shapes/PLPathCache.h"

using namespace NQVideoEngine::Core;

namespace {

PLPathCache ring(std::vector<Vec2T<double>> points, bool closed = true)
{
    PLPathCache cache;
    cache.points = std::move(points);
    cache.closed = closed;
    return cache;
}

PLPathCache square(double x, double y, double s, bool reversed = false)
{
    std::vector<Vec2T<double>> p = {{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}};
    if (reversed) {
        std::reverse(p.begin(), p.end());
    }
    return ring(p);
}

std::vector<PLMeshOutline> outlines(const std::vector<PLPathCache>& caches)
{
    std::vector<PLMeshOutline> out;
    for (const PLPathCache& c : caches) {
        PLMeshOutline o;
        o.cache = &c;
        out.push_back(o);
    }
    return out;
}

double triangleArea(const PLMeshConstruct& mesh)
{
    double area = 0;
    const auto& v = mesh.vertices();
    const auto& idx = mesh.indices();
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        const PLVertex& a = v[idx[i]];
        const PLVertex& b = v[idx[i + 1]];
        const PLVertex& c = v[idx[i + 2]];
        area += std::fabs((double(b.x) - a.x) * (double(c.y) - a.y) - (double(c.x) - a.x) * (double(b.y) - a.y)) / 2;
    }
    return area;
}

// The area Clipper itself gives the union of the outlines under the rule, in square units.
double clipperArea(const std::vector<PLPathCache>& caches, ClipperLib::PolyFillType rule)
{
    ClipperLib::Clipper clipper;
    for (const PLPathCache& c : caches) {
        PLMeshOutline o;
        o.cache = &c;
        clipper.AddPath(PLMeshConstruct::toClipper(o), ClipperLib::ptSubject, true);
    }
    ClipperLib::Paths result;
    clipper.Execute(ClipperLib::ctUnion, result, rule, rule);
    double area = 0;
    for (const auto& p : result) {
        area += ClipperLib::Area(p);
    }
    return std::fabs(area) / 1e6;
}

PLShapeBrushAttr fillAttr(int rule)
{
    PLShapeBrushAttr attr;
    attr.brushType = 1;
    attr.fillRule = rule;
    return attr;
}

} // namespace

TEST(MeshConstruct, FillTriangleAreaEqualsClipperAreaForHolesAndBothRules)
{
    const PLPathCache wavy = ring({{0, 0}, {60, 10}, {120, 0}, {110, 60}, {120, 120}, {60, 110}, {0, 120}, {10, 60}});
    struct Case {
        const char* name;
        std::vector<PLPathCache> caches;
    } cases[] = {
        {"hole of the same orientation", {square(0, 0, 100), square(25, 25, 50)}},
        {"reversed hole", {square(0, 0, 100), square(25, 25, 50, true)}},
        {"island inside a hole", {square(0, 0, 100), square(25, 25, 50), square(40, 40, 20)}},
        {"overlapping squares", {square(0, 0, 60), square(30, 30, 60)}},
        {"concave ring with a hole", {wavy, square(40, 40, 30, true)}},
    };
    for (const Case& c : cases) {
        for (int rule : {1, 2}) {
            for (bool antiAlias : {false, true}) {
                PLMeshConstruct mesh(nullptr);
                mesh.clipFill(fillAttr(rule), outlines(c.caches), antiAlias, 1.0);
                const double expected
                    = clipperArea(c.caches, rule == 1 ? ClipperLib::pftNonZero : ClipperLib::pftEvenOdd);
                EXPECT_GT(expected, 0) << c.name;
                EXPECT_NEAR(triangleArea(mesh), expected, 1e-3 * expected) << c.name << " rule " << rule;
                ASSERT_EQ(mesh.drawCommands().size(), 1u);
                EXPECT_EQ(mesh.drawCommands()[0].count, static_cast<int32_t>(mesh.indices().size()));
                EXPECT_EQ(mesh.antiVertices().empty(), !antiAlias) << c.name;
            }
        }
    }
    // The expected values themselves, for the plainest case.
    EXPECT_NEAR(clipperArea({square(0, 0, 100), square(25, 25, 50)}, ClipperLib::pftNonZero), 10000, 1e-6);
    EXPECT_NEAR(clipperArea({square(0, 0, 100), square(25, 25, 50)}, ClipperLib::pftEvenOdd), 7500, 1e-6);
}

TEST(MeshConstruct, ClosedStrokeIsABandAndOpenStrokeTakesItsCap)
{
    const std::vector<PLPathCache> closed = {square(0, 0, 100)};
    PLShapeBrushAttr attr;
    attr.brushType = 0;
    attr.joinStyle = 1;
    attr.capStyle = 1;
    attr.strokeWidth = 10;
    attr.miterLimit = 4;
    PLMeshConstruct mesh(nullptr);
    mesh.clipStroke(attr, outlines(closed), true, 1.0);
    EXPECT_NEAR(triangleArea(mesh), 110.0 * 110 - 90.0 * 90, 1.0);

    const std::vector<PLPathCache> line = {ring({{0, 0}, {100, 0}}, false)};
    const double butt = 100.0 * 10;
    struct Case {
        int cap;
        double area;
    } cases[] = {{1, butt}, {3, butt + 2 * 5 * 10}, {2, butt + M_PI * 25}};
    for (const Case& c : cases) {
        attr.capStyle = c.cap;
        mesh.clipStroke(attr, outlines(line), false, 1.0);
        EXPECT_NEAR(triangleArea(mesh), c.area, 0.01 * c.area) << "cap " << c.cap;
    }
}

TEST(MeshConstruct, FringeStraddlesTheOutlineByHalfAPixelAtTheScale)
{
    const std::vector<PLPathCache> caches = {square(0, 0, 100)};
    for (double scale : {1.0, 4.0}) {
        PLMeshConstruct mesh(nullptr);
        mesh.clipFill(fillAttr(2), outlines(caches), true, 1.0 / scale);
        float minX = 1e9f;
        float maxX = -1e9f;
        for (const PLVertexAnti& v : mesh.antiVertices()) {
            minX = std::min(minX, v.x);
            maxX = std::max(maxX, v.x);
            EXPECT_FLOAT_EQ(v.v, 1);
        }
        EXPECT_NEAR(minX, -0.5 / scale, 1e-4) << scale;
        EXPECT_NEAR(maxX, 100 + 0.5 / scale, 1e-4) << scale;
    }
}

TEST(MeshConstruct, NonFiniteAndHugeCoordinatesAreDroppedAndBadScalesClamped)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<PLPathCache> caches
        = {ring({{0, 0}, {nan, 5}, {100, 0}, {inf, inf}, {100, 100}, {1e300, 1}, {0, 100}})};
    for (double inverseScale : {1.0, 0.0, inf, nan, -2.0}) {
        PLMeshConstruct mesh(nullptr);
        mesh.clipFill(fillAttr(1), outlines(caches), true, inverseScale);
        EXPECT_NEAR(triangleArea(mesh), 10000, 1e-3) << inverseScale;
        for (const PLVertexAnti& v : mesh.antiVertices()) {
            ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y)) << inverseScale;
        }
        PLShapeBrushAttr stroke;
        stroke.brushType = 0;
        stroke.joinStyle = 2;
        stroke.capStyle = 2;
        stroke.strokeWidth = static_cast<float>(nan);
        stroke.miterLimit = static_cast<float>(inf);
        mesh.clipStroke(stroke, outlines(caches), true, inverseScale);
        EXPECT_EQ(mesh.drawCommands().size(), 1u);
    }
}

TEST(MeshConstruct, HandleChangedKeepsOnlyTheDrawCommand)
{
    const std::vector<PLPathCache> caches = {square(0, 0, 10)};
    PLMeshConstruct mesh(nullptr);
    mesh.clipFill(fillAttr(2), outlines(caches), true, 1.0);
    EXPECT_TRUE(mesh.changed());
    const int32_t count = mesh.drawCommands()[0].count;
    mesh.handleChanged();
    EXPECT_FALSE(mesh.changed());
    EXPECT_TRUE(mesh.vertices().empty());
    EXPECT_TRUE(mesh.indices().empty());
    EXPECT_TRUE(mesh.antiVertices().empty());
    ASSERT_EQ(mesh.drawCommands().size(), 1u);
    EXPECT_EQ(mesh.drawCommands()[0].count, count);
}

TEST(MeshConstruct, AbsurdStrokeWidthsAndScalesGiveBoundedMeshes)
{
    const std::vector<PLPathCache> caches = {square(0, 0, 100), ring({{0, 200}, {50, 260}, {100, 200}}, false)};
    struct Case {
        float width;
        double inverseScale;
    } cases[] = {{1e30f, 1.0}, {1e9f, 1e-9}, {3, 1e-9}, {3, 1e9}, {-5, 1.0}};
    for (const Case& c : cases) {
        PLShapeBrushAttr attr;
        attr.brushType = 0;
        attr.joinStyle = 2;
        attr.capStyle = 2;
        attr.strokeWidth = c.width;
        attr.miterLimit = 4;
        PLMeshConstruct mesh(nullptr);
        mesh.setFringeJoinStyle(PLLineJoinRound);
        mesh.clipStroke(attr, outlines(caches), true, c.inverseScale);
        EXPECT_LT(mesh.vertices().size(), 200000u) << c.width << " " << c.inverseScale;
        EXPECT_LT(mesh.antiVertices().size(), 200000u) << c.width << " " << c.inverseScale;
        for (const PLVertex& v : mesh.vertices()) {
            ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
        }
    }
}
