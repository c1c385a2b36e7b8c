#include <gtest/gtest.h>

#include <polyclipping/clipper.hpp>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "shapes/PLMeshConstruct.h"
#include "shapes/PLPathCache.h"
#include "support/LogCapture.h"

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

TEST(MeshConstruct, MitresPastTheLimitAndLimitsBelowTwoGiveBevels)
{
    // An open outline from (-100, 0) to the corner (0, 0), then turning left by the given angle; half width 5.
    // The farthest reach of the stroke along the corner's outer bisector tells the join: a mitre reaches
    // 5 / cos(turn / 2), a bevel 5 cos(turn / 2) (a squared tip would reach 5).
    struct Case {
        double turnDegrees;
        float limit;
        bool mitred;
    } cases[] = {
        // A right angle's mitre is 1.414 half widths, 150 degrees' 3.86, 170 degrees' 11.5.
        {90, 4, true},
        {90, 1.5f, true},
        {90, 1.2f, false},
        {90, 0.5f, false},
        {150, 4, true},
        {150, 3, false},
        {170, 10, false},
    };
    for (const Case& c : cases) {
        const double turn = c.turnDegrees * M_PI / 180;
        const std::vector<PLPathCache> caches
            = {ring({{-100, 0}, {0, 0}, {100 * std::cos(turn), 100 * std::sin(turn)}}, false)};
        PLShapeBrushAttr attr;
        attr.brushType = 0;
        attr.joinStyle = 1;
        attr.capStyle = 1;
        attr.strokeWidth = 10;
        attr.miterLimit = c.limit;
        PLMeshConstruct mesh(nullptr);
        mesh.clipStroke(attr, outlines(caches), false, 1.0);
        // A left turn in y-up axes puts the outer side on the right: the bisector of the right normals.
        const double bx = std::sin(turn) + 0;
        const double by = -1 - std::cos(turn);
        const double length = std::hypot(bx, by);
        double reach = -1e9;
        for (const PLVertex& v : mesh.vertices()) {
            reach = std::max(reach, (v.x * bx + v.y * by) / length);
        }
        const double expected = c.mitred ? 5 / std::cos(turn / 2) : 5 * std::cos(turn / 2);
        EXPECT_NEAR(reach, expected, 0.01) << c.turnDegrees << " degrees, limit " << c.limit;
        EXPECT_GT(triangleArea(mesh), 1000) << c.turnDegrees << " degrees, limit " << c.limit;
    }
}

TEST(MeshConstruct, ClosedOutlinesAndCapsAroundBevelledCornersKeepTheirArea)
{
    // A closed 100 x 100 square with limit 1.2: every corner is bevelled, each losing the 5 x 5 mitre square's
    // outer half. The open "L" keeps its butt, square or round caps at both ends.
    PLShapeBrushAttr attr;
    attr.brushType = 0;
    attr.joinStyle = 1;
    attr.capStyle = 1;
    attr.strokeWidth = 10;
    attr.miterLimit = 1.2f;
    PLMeshConstruct mesh(nullptr);
    mesh.clipStroke(attr, outlines({square(0, 0, 100)}), false, 1.0);
    EXPECT_NEAR(triangleArea(mesh), 110.0 * 110 - 90.0 * 90 - 4 * 12.5, 1.0);

    const std::vector<PLPathCache> corner = {ring({{0, 0}, {100, 0}, {100, 100}}, false)};
    const double butt = 2 * 100.0 * 10 - 25 + 12.5;
    struct Case {
        int cap;
        double area;
    } cases[] = {{1, butt}, {3, butt + 2 * 5 * 10}, {2, butt + M_PI * 25}};
    for (const Case& c : cases) {
        attr.capStyle = c.cap;
        mesh.clipStroke(attr, outlines(corner), false, 1.0);
        EXPECT_NEAR(triangleArea(mesh), c.area, 0.002 * c.area) << "cap " << c.cap;
    }
}

TEST(MeshConstruct, OutlinesCrossingTooOftenAreRefusedWithALogLine)
{
    // A zig-zag whose 4,000 edges each cross most of the others: millions of crossings.
    std::vector<Vec2T<double>> zigzag;
    for (int i = 0; i < 4000; ++i) {
        zigzag.emplace_back(i % 2 == 0 ? 0.0 : 1000.0, (i * 7919 % 4000) * 0.25);
    }
    const std::vector<PLPathCache> caches = {ring(zigzag)};
    const std::vector<PLPathCache> open = {ring(zigzag, false)};
    PLShapeBrushAttr stroke;
    stroke.brushType = 0;
    stroke.joinStyle = 2;
    stroke.capStyle = 1;
    stroke.strokeWidth = 2;
    stroke.miterLimit = 4;
    struct Case {
        const char* name;
        std::function<void(PLMeshConstruct&)> build;
        const char* message;
    } cases[] = {
        {"fill", [&](PLMeshConstruct& m) { m.clipFill(fillAttr(1), outlines(caches), true, 1.0); },
            "the fill outlines cross more than 5000 times; the shape is not drawn"},
        {"stroke", [&](PLMeshConstruct& m) { m.clipStroke(stroke, outlines(open), true, 1.0); },
            "the stroke outlines cross more than 5000 times; the shape is not drawn"},
    };
    for (const Case& c : cases) {
        PLMeshConstruct mesh(nullptr);
        const std::string log = nqtest::captureLog([&] { c.build(mesh); });
        EXPECT_NE(log.find(c.message), std::string::npos) << c.name << ": " << log;
        EXPECT_TRUE(mesh.vertices().empty()) << c.name;
        EXPECT_TRUE(mesh.changed()) << c.name;
    }

    // The count itself: a five-pointed star drawn in one stroke crosses itself five times; its edges count
    // nothing at their shared ends.
    std::vector<Vec2T<double>> star;
    for (int k = 0; k < 5; ++k) {
        const double a = M_PI / 2 + k * 4 * M_PI / 5;
        star.emplace_back(100 * std::cos(a), 100 * std::sin(a));
    }
    PLMeshOutline outline;
    const PLPathCache starCache = ring(star);
    outline.cache = &starCache;
    const ClipperLib::Paths paths = {PLMeshConstruct::toClipper(outline)};
    const PLMeshConstruct::Crossings closedCount = PLMeshConstruct::countCrossings(paths, {true}, 100, 1000);
    EXPECT_EQ(closedCount.count, 5u);
    EXPECT_TRUE(closedCount.complete);
    EXPECT_EQ(PLMeshConstruct::countCrossings(paths, {false}, 100, 1000).count, 3u) << "the closing edge left out";
    EXPECT_FALSE(PLMeshConstruct::countCrossings(paths, {true}, 2, 1000).complete);
    EXPECT_FALSE(PLMeshConstruct::countCrossings(paths, {true}, 100, 1).complete);
}

TEST(MeshConstruct, ModeratelyCrossingFillsAreMeshedToTheirUnionArea)
{
    // A star of 101 points, every twentieth joined, crosses itself 101 x 19 times: past strict simplification,
    // below the refusal, and its union still comes out whole.
    std::vector<Vec2T<double>> star;
    for (int k = 0; k < 101; ++k) {
        const double a = k * 2 * M_PI * 20 / 101;
        star.emplace_back(100 * std::cos(a), 100 * std::sin(a));
    }
    const std::vector<PLPathCache> caches = {ring(star)};
    PLMeshOutline outline;
    outline.cache = &caches[0];
    const PLMeshConstruct::Crossings crossings = PLMeshConstruct::countCrossings(
        {PLMeshConstruct::toClipper(outline)}, {true}, PLMeshConstruct::kMaxCrossings, 1u << 30);
    ASSERT_GT(crossings.count, PLMeshConstruct::kMaxStrictCrossings);
    ASSERT_LE(crossings.count, PLMeshConstruct::kMaxCrossings);
    PLMeshConstruct mesh(nullptr);
    mesh.clipFill(fillAttr(1), outlines(caches), false, 1.0);
    const double expected = clipperArea(caches, ClipperLib::pftNonZero);
    EXPECT_NEAR(triangleArea(mesh), expected, 1e-3 * expected);
}
