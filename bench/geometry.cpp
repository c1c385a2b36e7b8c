#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/geometry/Bezier.h"
#include "core/geometry/FlattenShape.h"
#include "core/geometry/Polygon.h"
#include "core/geometry/Shape.h"

using namespace NQVideoEngine::Core;

namespace {
// A closed wavy outline through 1,000 points, joined by cubic curves.
std::unique_ptr<Shape> wavyOutline()
{
    const int n = 1000;
    std::vector<Vec2T<float>> pts;
    for (int i = 0; i < n; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / n;
        const float r = 400 + 30 * std::sin(a * 25);
        pts.push_back(Vec2T<float>(500 + r * std::cos(a), 500 + r * std::sin(a)));
    }
    std::unique_ptr<Shape> shape(Shape::create());
    shape->moveTo(pts[0]);
    for (int i = 1; i <= n; ++i) {
        const Vec2T<float> p0 = pts[(i - 1) % n];
        const Vec2T<float> p1 = pts[i % n];
        const Vec2T<float> prev = pts[(i - 2 + n) % n];
        const Vec2T<float> next = pts[(i + 1) % n];
        shape->bezierTo(p0 + (p1 - prev) * (1.0f / 6), p1 - (next - p0) * (1.0f / 6), p1);
    }
    shape->closePath();
    return shape;
}

void BM_FlattenThousandPointPath(benchmark::State& state)
{
    std::unique_ptr<Shape> shape = wavyOutline();
    FlattenShape flattener;
    size_t points = 0;
    for (auto _ : state) {
        flattener.clear();
        flattener.flatten(shape.get(), 1.0f);
        points = flattener.getPoints().size();
        benchmark::DoNotOptimize(flattener.getPoints().data());
    }
    state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_FlattenThousandPointPath)->Unit(benchmark::kMicrosecond);

void BM_UnionOfHundredCircles(benchmark::State& state)
{
    // 100 circles of radius 50 in a row, 25 apart: each overlaps the four next to it on either side. Every circle
    // starts at its leftmost point, so the edges joining the concatenated contours run along one line, forth and
    // back, and enclose nothing: the non-zero union is the union of the circles.
    std::unique_ptr<Shape> shape(Shape::create());
    for (int i = 0; i < 100; ++i) {
        shape->circle(static_cast<float>(25 * i), 0, 50);
    }
    Polygon outline;
    outline.flatFromShape(shape.get(), 0.25f);
    size_t parts = 0;
    for (auto _ : state) {
        std::vector<Polygon*> out;
        outline.splitOverlapPolygon(out);
        parts = out.size();
        for (Polygon* p : out) {
            delete p;
        }
    }
    state.counters["vertices"] = outline.getPointCount();
    state.counters["polygons"] = static_cast<double>(parts);
}
BENCHMARK(BM_UnionOfHundredCircles)->Unit(benchmark::kMillisecond);

void BM_IntersectCoincidentCurves(benchmark::State& state)
{
    Bezier a(0, 0, 300, 600, 700, -600, 1000, 0);
    Bezier b(0, 0, 300, 600, 700, -600, 1000, 0);
    for (auto _ : state) {
        std::vector<Vec2T<float>> out;
        a.intersects(&b, &out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_IntersectCoincidentCurves)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
