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

// Outlines whose caches carry the group numbers given, one per cache.
std::vector<PLPathCache> grouped(std::vector<PLPathCache> caches, const std::vector<size_t>& groups)
{
    for (size_t i = 0; i < caches.size() && i < groups.size(); ++i) {
        caches[i].group = groups[i];
    }
    return caches;
}

// A comb of thin horizontal teeth on a spine at x, y turned by the angle (radians) about its corner: thousands of
// long edges whose x ranges all meet and which cross nothing.
PLPathCache comb(int teeth, double x, double y, double angle = 0)
{
    std::vector<Vec2T<double>> p;
    const double pitch = 0.3;
    p.emplace_back(0, 0);
    for (int k = 0; k < teeth; ++k) {
        const double y0 = k * pitch;
        p.insert(p.end(), {{4, y0}, {400, y0}, {400, y0 + pitch / 2}, {4, y0 + pitch / 2}});
    }
    p.insert(p.end(), {{4, teeth * pitch}, {0, teeth * pitch}});
    for (Vec2T<double>& q : p) {
        q = Vec2T<double>(x + q.x * std::cos(angle) - q.y * std::sin(angle), y + q.x * std::sin(angle) + q.y * std::cos(angle));
    }
    return ring(p);
}

// A star of points on a circle joined every step-th: points x (step - 1) crossings.
PLPathCache star(int points, int step, double cx, double cy, double r)
{
    std::vector<Vec2T<double>> p;
    for (int k = 0; k < points; ++k) {
        const double a = k * 2 * M_PI * step / points;
        p.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    return ring(p);
}

// The area of the triangles of every index, or of the draw command's indices.
double triangleArea(const PLMeshConstruct& mesh, const PLDrawCommand* command = nullptr)
{
    double area = 0;
    const auto& v = mesh.vertices();
    const auto& idx = mesh.indices();
    const size_t first = command != nullptr ? static_cast<size_t>(command->first) : 0;
    const size_t end = command != nullptr ? first + static_cast<size_t>(command->count) : idx.size();
    for (size_t i = first; i + 2 < end; i += 3) {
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

TEST(MeshConstruct, UnfinishedCrossingCountsAreRefusedAndEdgesApartInYCostNoTests)
{
    // A comb of 3,300 teeth beside a star crossing itself 201 x 39 times. Swept along x alone, the teeth's edges
    // would take more pair tests than allowed before the star is reached.
    const PLPathCache teeth = comb(3300, 0, 0);
    const PLPathCache crossing = star(201, 40, 700, 500, 150);
    PLMeshOutline outline;
    outline.cache = &teeth;
    const PLMeshConstruct::Crossings combCount = PLMeshConstruct::countCrossings(
        {PLMeshConstruct::toClipper(outline)}, {true}, PLMeshConstruct::kMaxCrossings, PLMeshConstruct::kMaxCrossingChecks);
    EXPECT_TRUE(combCount.complete);
    EXPECT_EQ(combCount.count, 0u);
    EXPECT_LT(combCount.checks, PLMeshConstruct::kMaxCrossingChecks / 10) << "teeth apart in y are not tested";

    struct Case {
        const char* name;
        std::vector<PLPathCache> caches;
        const char* message;
    } cases[] = {
        {"comb alone", {teeth}, nullptr},
        {"comb and star", {teeth, crossing}, "the fill outlines cross more than 5000 times"},
        // Turned, the teeth's edges meet in both x and y: the count is left unfinished.
        {"comb turned 45 degrees", {comb(3300, 1000, 0, M_PI / 4)},
            "the crossings of the fill outlines could not be counted within 20000000 edge tests"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PLMeshConstruct mesh(nullptr);
        const std::string log = nqtest::captureLog([&] { mesh.clipFill(fillAttr(1), outlines(c.caches), true, 1.0); });
        if (c.message == nullptr) {
            EXPECT_TRUE(log.empty()) << log;
            const double expected = clipperArea(c.caches, ClipperLib::pftNonZero);
            EXPECT_NEAR(triangleArea(mesh), expected, 1e-3 * expected);
        } else {
            EXPECT_NE(log.find(c.message), std::string::npos) << log;
            EXPECT_TRUE(mesh.vertices().empty());
            EXPECT_TRUE(mesh.changed());
        }
    }
}

TEST(MeshConstruct, OverlappingGroupsAreFilledApartUnderEvenOddAndUnderNonZeroWhenTheyWindOneWay)
{
    // 1,000 squares of 2 units, 0.05 apart along the diagonal, one per group: each overlaps its 40 neighbours,
    // some 80,000 crossings between groups and none within one.
    const auto squares = [](bool alternate, bool eightInEach) {
        std::vector<PLPathCache> caches;
        std::vector<size_t> groups;
        for (int i = 0; i < 1000; ++i) {
            const double o = 0.05 * i;
            if (eightInEach) {
                // A figure eight: one lobe winds each way.
                caches.push_back(ring({{o, o}, {o + 2, o + 2}, {o + 2, o}, {o, o + 2}}));
            } else {
                caches.push_back(square(o, o, 2, alternate && i % 2 == 1));
            }
            groups.push_back(static_cast<size_t>(i));
        }
        return grouped(caches, groups);
    };
    const std::vector<PLPathCache> sameWay = squares(false, false);
    enum Drawn { Refused, Apart, ByParity };
    struct Case {
        const char* name;
        std::vector<PLPathCache> caches;
        int rule;
        Drawn drawn;
        double area; // of every group's interior
    } cases[] = {
        {"non-zero, one way", sameWay, 1, Apart, 4000},
        {"even-odd, one way", sameWay, 0, ByParity, 4000},
        {"non-zero, groups winding opposite ways", squares(true, false), 1, Refused, 0},
        {"even-odd, groups winding opposite ways", squares(true, false), 0, ByParity, 4000},
        {"non-zero, each group winding both ways", squares(false, true), 1, Refused, 0},
        {"even-odd, each group winding both ways", squares(false, true), 0, ByParity, 2000},
        {"non-zero, one group", grouped(sameWay, std::vector<size_t>(1000, 0)), 1, Refused, 0},
        {"even-odd, one group", grouped(sameWay, std::vector<size_t>(1000, 0)), 0, Refused, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PLMeshConstruct mesh(nullptr);
        const std::string log = nqtest::captureLog([&] { mesh.clipFill(fillAttr(c.rule), outlines(c.caches), true, 1.0); });
        EXPECT_EQ(mesh.overlapping(), c.drawn != Refused);
        EXPECT_EQ(mesh.parity(), c.drawn == ByParity);
        if (c.drawn == Refused) {
            EXPECT_NE(log.find("the fill outlines cross more than 5000 times"), std::string::npos) << log;
            EXPECT_TRUE(mesh.vertices().empty());
            continue;
        }
        EXPECT_TRUE(log.empty()) << log;
        EXPECT_FALSE(mesh.fringeVertices().empty());
        ASSERT_EQ(mesh.drawCommands().size(), c.drawn == ByParity ? 2u : 1u);
        EXPECT_NEAR(triangleArea(mesh, &mesh.drawCommands()[0]), c.area, 0.05) << "every group whole";
        if (c.drawn == ByParity) {
            // The cover: one rectangle over every interior and fringe vertex.
            const PLDrawCommand& cover = mesh.drawCommands()[1];
            ASSERT_EQ(cover.count, 6);
            EXPECT_EQ(static_cast<size_t>(cover.first + cover.count), mesh.indices().size());
            float minX = 1e9f;
            float maxX = -1e9f;
            float minY = 1e9f;
            float maxY = -1e9f;
            for (int k = cover.first; k < cover.first + cover.count; ++k) {
                const PLVertex& v = mesh.vertices()[mesh.indices()[static_cast<size_t>(k)]];
                minX = std::min(minX, v.x);
                maxX = std::max(maxX, v.x);
                minY = std::min(minY, v.y);
                maxY = std::max(maxY, v.y);
            }
            EXPECT_NEAR(triangleArea(mesh, &cover), (maxX - minX) * (maxY - minY), 1e-3);
            size_t outside = 0;
            for (const PLVertexAnti& v : mesh.fringeVertices()) {
                outside += v.x < minX || v.x > maxX || v.y < minY || v.y > maxY ? 1 : 0;
            }
            EXPECT_EQ(outside, 0u);
            EXPECT_LT(minX, 0.0f);
            EXPECT_GT(maxX, 51.95f);
        }
    }
    // Crossings within the groups count together against the limit: 30 groups of a star crossing itself 201
    // times are refused under either rule.
    std::vector<PLPathCache> stars;
    std::vector<size_t> groups;
    for (int i = 0; i < 30; ++i) {
        stars.push_back(star(201, 2, 100 + i, 100, 50));
        groups.push_back(static_cast<size_t>(i));
    }
    PLMeshConstruct mesh(nullptr);
    for (int rule : {0, 1}) {
        const std::string log
            = nqtest::captureLog([&] { mesh.clipFill(fillAttr(rule), outlines(grouped(stars, groups)), true, 1.0); });
        EXPECT_NE(log.find("the fill outlines cross more than 5000 times"), std::string::npos) << rule << log;
        EXPECT_FALSE(mesh.overlapping()) << rule;
    }
    // Any later fill that meshes as one starts without the flags.
    mesh.clipFill(fillAttr(0), outlines(sameWay), true, 1.0);
    ASSERT_TRUE(mesh.parity());
    const std::vector<PLPathCache> one = {square(0, 0, 4)};
    mesh.clipFill(fillAttr(0), outlines(one), true, 1.0);
    EXPECT_FALSE(mesh.overlapping());
    EXPECT_FALSE(mesh.parity());
    EXPECT_EQ(mesh.drawCommands().size(), 1u);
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

namespace {

// Teeth between y 90 and 220 across x 0..300 standing on a base at y 0, one point a tooth end: they cross nothing
// and lie 300 / points apart.
PLPathCache saw(int points)
{
    std::vector<Vec2T<double>> p;
    for (int i = 0; i < points; ++i) {
        p.emplace_back(300.0 * i / (points - 1), i % 2 == 0 ? 90 : 220);
    }
    p.insert(p.end(), {{300, 0}, {0, 0}});
    return ring(p);
}

PLShapeBrushAttr strokeAttr(double width)
{
    PLShapeBrushAttr stroke;
    stroke.brushType = 0;
    stroke.joinStyle = 2;
    stroke.capStyle = 1;
    stroke.strokeWidth = static_cast<float>(width);
    stroke.miterLimit = 4;
    return stroke;
}

} // namespace

// An outline crossing nothing may still fold over itself within a stroke's reach: a saw of 2,000 teeth 0.15 units
// apart stroked 10 units wide took the clipper's offset more than a second, 3,000 teeth 13 s. Past
// kMaxOffsetCrossings crossings of its raw offset a stroke is refused, as crossing fills are; a finely flattened
// circle and the saw stroked thinner than its gaps are meshed.
TEST(MeshConstruct, StrokesWhoseOffsetFoldsOverTooOftenAreRefused)
{
    std::vector<Vec2T<double>> circle;
    for (int k = 0; k < 4000; ++k) {
        circle.emplace_back(200 * std::cos(k * 2 * M_PI / 4000), 200 * std::sin(k * 2 * M_PI / 4000));
    }
    struct Case {
        const char* name;
        PLPathCache outline;
        double width;
        bool refused;
    } cases[] = {
        {"saw stroked 10 wide", saw(2000), 10, true},
        {"saw stroked 0.05 wide", saw(2000), 0.05, false},
        {"circle of 4,000 points stroked 20 wide", ring(circle), 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PLMeshConstruct mesh(nullptr);
        const std::vector<PLPathCache> caches = {c.outline};
        const std::string log = nqtest::captureLog([&] { mesh.clipStroke(strokeAttr(c.width), outlines(caches), true, 1.0); });
        if (c.refused) {
            EXPECT_NE(log.find("the stroke offset outlines cross more than 50000 times; the shape is not drawn"),
                std::string::npos)
                << log;
            EXPECT_TRUE(mesh.vertices().empty());
        } else {
            EXPECT_TRUE(log.empty()) << log;
            EXPECT_FALSE(mesh.vertices().empty());
        }
        EXPECT_FALSE(mesh.refusedForBudget());
    }
    // The raw offset the count is made on: a square's two sides, each corner moved out along both edges it joins,
    // and kept between them on the inner side.
    const PLPathCache box = square(0, 0, 10);
    PLMeshOutline outline;
    outline.cache = &box;
    const ClipperLib::Paths sides = PLMeshConstruct::RawOffset({PLMeshConstruct::toClipper(outline)}, {true}, 1000, false);
    ASSERT_EQ(sides.size(), 2u);
    EXPECT_EQ(std::min(sides[0].size(), sides[1].size()), 8u);
    EXPECT_EQ(std::max(sides[0].size(), sides[1].size()), 12u);
    const ClipperLib::Paths open = PLMeshConstruct::RawOffset({PLMeshConstruct::toClipper(outline)}, {false}, 1000, false);
    ASSERT_EQ(open.size(), 1u) << "an open outline's sides are one loop";
}

// The meshes of a frame take their work from one budget: a build past the points or edge tests left is not made
// (nothing logged: the layer logs it) and is made again when there is room; a mesh kept from an earlier frame takes
// what its build took.
TEST(MeshConstruct, BuildsAndKeptMeshesTakeTheirWorkFromTheBudget)
{
    const std::vector<PLPathCache> caches = {star(41, 10, 0, 0, 150)};
    PLMeshConstruct free(nullptr);
    free.clipFill(fillAttr(1), outlines(caches), true, 1.0);
    ASSERT_FALSE(free.vertices().empty());

    PLWorkBudget ample;
    PLMeshConstruct mesh(nullptr);
    mesh.setWorkBudget(&ample);
    mesh.clipFill(fillAttr(1), outlines(caches), true, 1.0);
    EXPECT_EQ(mesh.vertices().size(), free.vertices().size());
    EXPECT_FALSE(mesh.refusedForBudget());
    const size_t points = PLWorkBudget::kMaxPoints - ample.points;
    const size_t checks = PLWorkBudget::kMaxChecks - ample.checks;
    EXPECT_EQ(points, 41u);
    EXPECT_GT(checks, 0u);
    EXPECT_TRUE(mesh.takeKeptWork());
    EXPECT_EQ(PLWorkBudget::kMaxPoints - ample.points, 2 * points);
    EXPECT_EQ(PLWorkBudget::kMaxChecks - ample.checks, 2 * checks);

    PLWorkBudget fewChecks;
    fewChecks.checks = checks / 2;
    EXPECT_FALSE((mesh.setWorkBudget(&fewChecks), mesh.takeKeptWork()));
    EXPECT_EQ(fewChecks.checks, checks / 2) << "nothing taken";

    struct Case {
        const char* name;
        size_t points;
        size_t checks;
    } cases[] = {{"too few points", 40, PLWorkBudget::kMaxChecks}, {"too few edge tests", PLWorkBudget::kMaxPoints, checks / 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PLWorkBudget budget;
        budget.points = c.points;
        budget.checks = c.checks;
        PLMeshConstruct refused(nullptr);
        refused.setWorkBudget(&budget);
        const std::string log = nqtest::captureLog([&] { refused.clipFill(fillAttr(1), outlines(caches), true, 1.0); });
        EXPECT_TRUE(log.empty()) << log;
        EXPECT_TRUE(refused.refusedForBudget());
        EXPECT_TRUE(refused.vertices().empty());
        refused.setWorkBudget(nullptr);
        refused.clipFill(fillAttr(1), outlines(caches), true, 1.0);
        EXPECT_FALSE(refused.refusedForBudget());
        EXPECT_EQ(refused.vertices().size(), free.vertices().size());
    }
}

// The clipper's work on a stroke is the offset polygons it joins, several times the outline's points, and was not
// counted: a frame of many strokes took minutes in the clipper within its budget. A stroke's build now takes its
// outline's points and those polygons' (a square's 4, and 8 and 12 on its two sides): with one point fewer left it is
// not made.
TEST(MeshConstruct, AStrokeTakesThePointsOfThePolygonsItsOffsetJoins)
{
    const std::vector<PLPathCache> caches = {square(0, 0, 10)};
    PLWorkBudget ample;
    PLMeshConstruct built(nullptr);
    built.setWorkBudget(&ample);
    built.clipStroke(strokeAttr(2), outlines(caches), true, 1.0);
    EXPECT_FALSE(built.refusedForBudget());
    EXPECT_FALSE(built.vertices().empty());
    EXPECT_EQ(PLWorkBudget::kMaxPoints - ample.points, 24u);

    PLWorkBudget scarce;
    scarce.points = 23;
    PLMeshConstruct refused(nullptr);
    refused.setWorkBudget(&scarce);
    refused.clipStroke(strokeAttr(2), outlines(caches), true, 1.0);
    EXPECT_TRUE(refused.refusedForBudget());
    EXPECT_TRUE(refused.vertices().empty());
}
