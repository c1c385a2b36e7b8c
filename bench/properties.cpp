// Keyframe sampling and change polling of parameter trees.
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <type_traits>

using namespace NQVideoEngine::Core;

namespace {

// A multiple of 1000, the number of distinct times sampleStream() visits, so a run covers the
// segment exactly 1000 times and each time weighs the same.
constexpr int64_t kSamples = 1000000;

// Values 0 at time 0 and 100 at time 1000 make the result a tenth of the time: a read at 250 gives
// 25.
std::shared_ptr<KeyframeStream> linearStream()
{
    auto s = std::make_shared<KeyframeStream>("JX_Linear", "Linear", PropertyValue::kOneD);
    s->addKeyframe(0, PropertyValue(0.0), kInterpolatorLinear);
    s->addKeyframe(1000, PropertyValue(100.0), kInterpolatorLinear);
    return s;
}

std::shared_ptr<KeyframeStream> bezierStream()
{
    auto s = std::make_shared<KeyframeStream>("JX_Bezier", "Bezier", PropertyValue::kOneD);
    // The handles facing the segment, (0.42, 0) and (0.58, 1), are the control points of the
    // common ease-in-out curve; the (0, 0) handles point away from it.
    s->addKeyframe(0, PropertyValue(0.0), Vec2T<float>(0, 0), Vec2T<float>(0.42f, 0));
    s->addKeyframe(1000, PropertyValue(100.0), Vec2T<float>(0.58f, 1), Vec2T<float>(0, 0));
    return s;
}

std::shared_ptr<KeyframeStream> spatialStream()
{
    auto s = std::make_shared<KeyframeStream>("ADBE Position", "Position", PropertyValue::kSpatial2D);
    const Vec2T<float> ease(0, 0);
    // The path tangents (0, 50, 0) pull the way from (0, 0) to (100, 0) off the straight line, so
    // a read has to follow a curve.
    s->addKeyframeForSpatial(
        0, PropertyValue(Vec2T<float>(0, 0), true), ease, ease, Vec3T<float>(), Vec3T<float>(0, 50, 0));
    s->addKeyframeForSpatial(
        1000, PropertyValue(Vec2T<float>(100, 0), true), ease, ease, Vec3T<float>(0, 50, 0), Vec3T<float>());
    return s;
}

// Samples a stream through the owner's typed read, walking through the segment.
template <class T> void sampleStream(benchmark::State& state, const std::shared_ptr<KeyframeStream>& stream, T value)
{
    long long t = 0;
    for (auto _ : state) {
        if constexpr (std::is_same_v<T, float>) {
            benchmark::DoNotOptimize(KeyframeStream::LoadValueForTime(stream, t, &value, false));
        } else {
            benchmark::DoNotOptimize(KeyframeStream::LoadValueForTime(stream, t, &value));
        }
        // 7 and 1000 share no factor, so t takes all values from 0 to 999 before it repeats (994
        // is followed by 1) and stays before the second keyframe.
        t = (t + 7) % 1000;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_SampleLinear(benchmark::State& state)
{
    sampleStream(state, linearStream(), 0.0f);
}

void BM_SampleBezier(benchmark::State& state)
{
    sampleStream(state, bezierStream(), 0.0f);
}

void BM_SampleSpatial(benchmark::State& state)
{
    sampleStream(state, spatialStream(), Vec2T<float>());
}

// A tree of 10 groups of 100 keyframe streams with two keyframes each, all handled: stateChanged() walks it all.
void BM_StateChangedTree1000(benchmark::State& state)
{
    NamedGroupStream root("JX_Root", "");
    for (int g = 0; g < 10; ++g) {
        auto group = std::make_shared<NamedGroupStream>("JX_Group-" + std::to_string(g), "");
        for (int i = 0; i < 100; ++i) {
            auto s = group->addKeyframeStream("JX_Stream-" + std::to_string(i), "", PropertyValue::kOneD);
            s->addKeyframe(0, PropertyValue(0.0), kInterpolatorLinear);
            s->addKeyframe(1000, PropertyValue(1.0), kInterpolatorLinear);
        }
        root.addStream(group);
    }
    root.handleChanged();
    for (auto _ : state) {
        benchmark::DoNotOptimize(root.stateChanged());
    }
    // One poll counts as 10 x 100 streams, which gives a rate per stream; change the factor
    // together with the loop bounds above.
    state.SetItemsProcessed(state.iterations() * 1000);
}

} // namespace

BENCHMARK(BM_SampleLinear)->Iterations(kSamples);
BENCHMARK(BM_SampleBezier)->Iterations(kSamples);
BENCHMARK(BM_SampleSpatial)->Iterations(kSamples);
BENCHMARK(BM_StateChangedTree1000);

BENCHMARK_MAIN();
