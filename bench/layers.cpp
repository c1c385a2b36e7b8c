// Per-frame preparation of a composition's layers (transforms sampled, layers without content prepared), without
// drawing and without GL.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/TimeUnit.h"
#include "properties/KeyframeStream.h"
#include "tree/RenderComp.h"
#include "tree/RenderNullLayer.h"
#include "tree/TransformManager.h"

using namespace NQVideoEngine::Core;

namespace {

// At 30 frames per second, 300 frames make 10 s, the span of the keyframe times 0, 5000 and 10000
// in milliseconds, so one walk through the frames samples both halves of the animation.
constexpr int kFrames = 300;
constexpr double kFps = 30.0;

// The value runs from the first argument to the second and back, so the wrap from frame 299 to
// frame 0 brings no jump.
void addKeyframes(const std::shared_ptr<KeyframeStream>& stream, const PropertyValue& from, const PropertyValue& to)
{
    stream->addKeyframe(0, from, kInterpolatorLinear);
    stream->addKeyframe(5000, to, Vec2T<float>(0.4f, 0), Vec2T<float>(0.6f, 1));
    stream->addKeyframe(10000, from, kInterpolatorLinear);
}

// A composition of fixed and keyframed null layers (position, scale, rotation and opacity), 1920 x 1080, 10 s.
std::unique_ptr<RenderComp> makeComposition(int fixedLayers, int keyframedLayers)
{
    auto comp = std::make_unique<RenderComp>(nullptr, 1920, 1080, kFrames, "bench");
    for (int i = 0; i < fixedLayers + keyframedLayers; ++i) {
        // Nothing here deletes the layer: it is handed to the composition, which outlives the
        // loop.
        auto* layer = new RenderNullLayer(comp.get());
        comp->addLayer(layer, false, LayerGroupContent);
        layer->setLayerDuration(comp->compDuration());
        const float f = static_cast<float>(i);
        // Indices below the fixed count get constant transforms and skip the streams. With 200 and
        // 200, layers 0 to 199 are fixed, and layer 200 is the first keyframed one, turning from 0
        // to 560 degrees and back.
        if (i < fixedLayers) {
            layer->setPosition(Vec3T<float>(f, 2 * f, 0));
            layer->setScale(Vec3T<float>(50 + f, 50 + f, 100));
            layer->setRotation(Vec3T<float>(0, 0, f));
            continue;
        }
        const std::shared_ptr<TransformManager>& transform = layer->transformManager();
        addKeyframes(transform->positionStream(), PropertyValue(Vec3T<float>(f, 0, 0), true),
            PropertyValue(Vec3T<float>(f, 1080, 0), true));
        addKeyframes(transform->scaleStream(), PropertyValue(Vec3T<float>(100, 100, 100), false),
            PropertyValue(Vec3T<float>(50, 150, 100), false));
        addKeyframes(transform->rotationZStream(), PropertyValue(0.0), PropertyValue(360.0 + f));
        addKeyframes(transform->opacityStream(), PropertyValue(100.0), PropertyValue(20.0));
    }
    return comp;
}

// One frame's preparation of the whole composition, walking through its frames.
void BM_PrepareLayers(benchmark::State& state)
{
    const int fixedLayers = static_cast<int>(state.range(0));
    const int keyframedLayers = static_cast<int>(state.range(1));
    std::unique_ptr<RenderComp> comp = makeComposition(fixedLayers, keyframedLayers);
    int frame = 0;
    for (auto _ : state) {
        const TimeUnit t(frame, kFps);
        // The composition's current time is set first, so that it agrees with the time passed to
        // the preparation.
        comp->setCurrentCompTime(t);
        comp->prepareForFrame(t);
        frame = (frame + 1) % kFrames;
    }
    state.counters["layers"] = fixedLayers + keyframedLayers;
    // The rate divides layers times iterations by the measured time: 400 layers over 1,000
    // iterations in 2 s give 200,000 per second.
    state.counters["layer/s"] = benchmark::Counter(
        static_cast<double>(fixedLayers + keyframedLayers) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate);
}
// The three mixes all add up to 400 layers, so a difference between their times comes from the
// kind of layer and not from the count.
BENCHMARK(BM_PrepareLayers)
    ->ArgNames({"fixed", "keyframed"})
    ->Args({200, 200})
    ->Args({400, 0})
    ->Args({0, 400})
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
