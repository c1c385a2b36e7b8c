/*
 * Times one evaluation of a shape group: a row of closed outlines and a star are prepared for a
 * time, trimmed, then repeated. Scene builds the group once, outside the timed loop, and hands the
 * same shared path objects to both effectors, so the result is read back from the paths
 * themselves. Each iteration calls Scene::frame with the next step of a 300-frame cycle at 30
 * frames a second, which matches the 10 s span of the keyframes.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/TimeUnit.h"
#include "properties/KeyframeStream.h"
#include "properties/PropertyValue.h"
#include "shapes/PLPath.h"
#include "shapes/PLPolyStar.h"
#include "shapes/PLRepeatEffector.h"
#include "shapes/PLTrimEffector.h"

using namespace NQVideoEngine::Core;

namespace {

// A closed wavy ring of `count` cubic segments.
PLPathData blob(double cx, double cy, double r, int count, double wobble)
{
    PLPathData d;
    // Handle length, per unit of radius, with which a cubic follows an arc of 2 pi / count. For 16
    // segments it is 4/3 * tan(pi/32) = 0.131, so a radius of 40 gets handles of 5.25.
    const double k = 4.0 / 3.0 * std::tan(M_PI / (2 * count));
    for (int i = 0; i < count; ++i) {
        const double a = 2 * M_PI * i / count;
        // Three lobes around the ring. With r = 40 and wobble = 0.3, point 12 of 16 lies at 52 and
        // point 4 at 28.
        const double rr = r * (1 + wobble * std::sin(3 * a));
        const Vec2T<double> p(cx + rr * std::cos(a), cy + rr * std::sin(a));
        const Vec2T<double> t(-std::sin(a) * rr * k, std::cos(a) * rr * k);
        d.addPathPoint(p, t * -1.0, t);
    }
    // The loop does not repeat the first point, so closing the path supplies the last of the count
    // segments.
    d.closePath();
    return d;
}

struct Scene {
    std::vector<std::shared_ptr<PLPath>> paths;
    std::shared_ptr<PLTrimEffector> trim = std::make_shared<PLTrimEffector>();
    std::shared_ptr<PLRepeatEffector> repeat = std::make_shared<PLRepeatEffector>();

    Scene(int pathCount, bool animated)
    {
        for (int i = 0; i < pathCount; ++i) {
            auto path = std::make_shared<PLPath>();
            if (animated) {
                path->shapeStream()->addKeyframe(0, PropertyValue(blob(i * 30, 0, 40, 16, 0)), kInterpolatorLinear);
                path->shapeStream()->addKeyframe(
                    10000, PropertyValue(blob(i * 30, 0, 40, 16, 0.3)), kInterpolatorLinear);
            } else {
                path->shapeStream()->setDefaultValue(PropertyValue(blob(i * 30, 0, 40, 16, 0.2)));
            }
            paths.push_back(path);
        }
        // The star has to stay last, because frame() reads its result from paths.back().
        paths.push_back(std::make_shared<PLPolyStar>(PLPolyStar::PLPolyStarTypeStar, 7, Vec2T<float>(0, 0), 30, 60));
        trim->startStream()->setDefaultValue(PropertyValue(10.0));
        trim->endStream()->setDefaultValue(PropertyValue(80.0));
        trim->offsetStream()->setDefaultValue(PropertyValue(45.0));
        trim->typeStream()->setDefaultValue(PropertyValue(1.0));
        // Without keyframes the offset stays at 45; here it makes a full turn over the same 10 s
        // as the outlines.
        if (animated) {
            trim->offsetStream()->addKeyframe(0, PropertyValue(0.0), kInterpolatorLinear);
            trim->offsetStream()->addKeyframe(10000, PropertyValue(360.0), kInterpolatorLinear);
        }
        repeat->copiesStream()->setDefaultValue(PropertyValue(5.0));
        repeat->positionStream()->setDefaultValue(PropertyValue(Vec2T<float>(20, 5), true));
        repeat->rotationStream()->setDefaultValue(PropertyValue(15.0));
        // The vector is copied but its elements are shared, so both effectors hold the very paths
        // that frame() prepares.
        trim->setPaths(std::vector<std::shared_ptr<PLPath>>(paths));
        repeat->setPaths(std::vector<std::shared_ptr<PLPath>>(paths));
    }

    // One group evaluation: paths, then trim, then repeat.
    size_t frame(const TimeUnit& time)
    {
        for (const auto& p : paths) {
            p->prepareForTime(time, 1.5f);
        }
        trim->prepareForTime(time);
        trim->applyEffect();
        repeat->prepareForTime(time);
        repeat->applyEffect();
        size_t points = 0;
        // Counts the points of the star alone, so the number does not grow with pathCount.
        for (const auto& c : paths.back()->pathCaches()) {
            points += c->points.size();
        }
        return points;
    }
};

void BM_FlattenTrimRepeat(benchmark::State& state)
{
    const bool animated = state.range(1) != 0;
    Scene scene(static_cast<int>(state.range(0)), animated);
    long long frame = 0;
    size_t points = 0;
    for (auto _ : state) {
        points = scene.frame(TimeUnit(frame++ % 300, 30.0));
        benchmark::DoNotOptimize(points);
    }
    state.counters["points"] = static_cast<double>(points);
}

} // namespace

BENCHMARK(BM_FlattenTrimRepeat)
    ->ArgNames({"paths", "animated"})
    ->Args({4, 0})
    ->Args({4, 1})
    ->Args({32, 0})
    ->Args({32, 1})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
