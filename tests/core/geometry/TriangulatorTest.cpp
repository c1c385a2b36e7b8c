/*
 * Checks that Triangulator turns an outline followed by its holes into index triples covering the
 * area between them. The expected area comes from ClipperLib, an independent computation, so one
 * table can serve convex, concave, round and touching shapes. Further tests pin the vertex order
 * and the results for input that encloses no area.
 */
#include <gtest/gtest.h>

#include <polyclipping/clipper.hpp>

#include <cmath>
#include <string>
#include <vector>

#include "core/geometry/Triangulator.h"

using namespace NQVideoEngine::Core;

namespace {

using Contour = std::vector<Vec2T<double>>;

Contour box(double x, double y, double w, double h)
{
    return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
}

Contour circle(double cx, double cy, double r, int n)
{
    Contour c;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        c.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    return c;
}

// Each triangle adds its absolute area, half the cross product of two edges, so winding cannot
// cancel anything and overlapping triangles make the sum too large. Writing the bound as i + 2 <
// size keeps an empty index list from wrapping the unsigned arithmetic.
double triangleArea(const Triangulator::Result& r)
{
    double sum = 0;
    for (size_t i = 0; i + 2 < r.indices.size(); i += 3) {
        const Vec2T<double>& a = r.vertices[r.indices[i]];
        const Vec2T<double>& b = r.vertices[r.indices[i + 1]];
        const Vec2T<double>& c = r.vertices[r.indices[i + 2]];
        sum += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    return sum;
}

// The area the polygon clipper gives the outer contour minus its holes (even-odd, at 1/1000 unit).
double clipperArea(const std::vector<Contour>& contours)
{
    ClipperLib::Paths paths;
    for (const Contour& c : contours) {
        ClipperLib::Path p;
        for (const Vec2T<double>& v : c) {
            p.emplace_back(static_cast<ClipperLib::cInt>(v.x * 1000), static_cast<ClipperLib::cInt>(v.y * 1000));
        }
        paths.push_back(p);
    }
    ClipperLib::Clipper clipper;
    clipper.AddPaths(paths, ClipperLib::ptSubject, true);
    ClipperLib::Paths solution;
    // Even-odd filling cuts the holes out whichever way they are wound. Outer and hole paths come
    // back with opposite orientation, so the signed areas net out: 100x100 with a 50x50 hole gives
    // 10000 - 2500 = 7500.
    clipper.Execute(ClipperLib::ctUnion, solution, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    double area = 0;
    for (const ClipperLib::Path& p : solution) {
        area += ClipperLib::Area(p);
    }
    return std::fabs(area) / 1e6;
}

} // namespace

TEST(Triangulator, TriangleAreaOfPolygonsWithHolesEqualsClipperArea)
{
    const Contour lShape = {{0, 0}, {60, 0}, {60, 20}, {20, 20}, {20, 60}, {0, 60}};
    struct Case {
        std::string name;
        std::vector<Contour> contours;
    };
    const std::vector<Case> cases = {
        {"square", {box(0, 0, 10, 10)}},
        {"square with a hole", {box(0, 0, 100, 100), box(25, 25, 50, 50)}},
        {"hole wound the same way", {box(0, 0, 100, 100), {{25, 25}, {25, 75}, {75, 75}, {75, 25}}}},
        {"two holes", {box(0, 0, 100, 50), box(10, 10, 20, 20), box(60, 10, 30, 30)}},
        {"concave with a hole", {lShape, box(5, 5, 10, 40)}},
        {"disc with a round hole", {circle(50, 50, 40, 64), circle(55, 50, 20, 32)}},
        {"hole touching the outline at a corner", {box(0, 0, 40, 40), {{0, 0}, {10, 20}, {20, 10}}}},
    };
    for (const Case& c : cases) {
        const Triangulator::Result r = Triangulator::triangulate(c.contours);
        ASSERT_FALSE(r.indices.empty()) << c.name;
        EXPECT_EQ(r.indices.size() % 3, 0u) << c.name;
        // The range is asserted first because triangleArea reads the vertices unchecked.
        for (uint32_t index : r.indices) {
            ASSERT_LT(index, r.vertices.size()) << c.name;
        }
        EXPECT_NEAR(triangleArea(r), clipperArea(c.contours), 1e-3 * clipperArea(c.contours)) << c.name;
    }
}

TEST(Triangulator, KeepsTheInputPointsInOrder)
{
    const Triangulator::Result r = Triangulator::triangulate({box(0, 0, 4, 4), box(1, 1, 2, 2)});
    ASSERT_GE(r.vertices.size(), 8u);
    EXPECT_EQ(r.vertices[0], Vec2T<double>(0, 0));
    // The outline takes slots 0 to 3 and the hole 4 to 7, so slot 5 is the hole's second corner,
    // (1 + 2, 1).
    EXPECT_EQ(r.vertices[5], Vec2T<double>(3, 1)) << "hole points follow the outline's";
    EXPECT_EQ(r.indices.size(), 8u * 3) << "a square ring is eight triangles";
}

TEST(Triangulator, DegenerateInputGivesNoTriangles)
{
    EXPECT_TRUE(Triangulator::triangulate({}).indices.empty());
    EXPECT_TRUE(Triangulator::triangulate({{{0, 0}, {1, 1}}}).indices.empty());
    const Triangulator::Result collinear = Triangulator::triangulate({{{0, 0}, {1, 0}, {2, 0}}});
    // Triangles of zero area are accepted here; only the total counts.
    EXPECT_NEAR(triangleArea(collinear), 0, 1e-12);
}
