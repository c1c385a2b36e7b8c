// World transforms of layers at the end of long parent chains.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/TimeUnit.h"
#include "tree/RenderComp.h"
#include "tree/RenderLayer.h"
#include "tree/WorldTransformFrame.h"

using namespace NQVideoEngine::Core;

namespace {

// A composition whose layers each take the one added before as parent; returns the last (deepest) layer.
RenderLayer* buildChain(RenderComp& comp, int depth)
{
    RenderLayer* previous = nullptr;
    for (int i = 0; i < depth; ++i) {
        auto* layer = new RenderLayer(&comp, RenderLayer::kKindAV);
        layer->setLayerDuration(TimeUnit(10.0, 30.0));
        layer->setPosition(Vec3T<float>(1, 1, 0));
        comp.addLayer(layer, false, LayerGroupContent);
        if (previous != nullptr) {
            layer->setLinkedLayerID(previous->layerID());
        }
        previous = layer;
    }
    return previous;
}

// The current-frame world transform of the deepest layer of a chain as long as the argument.
void BM_CurrentWorldTransformOfChain(benchmark::State& state)
{
    RenderComp comp(nullptr, 1920, 1080, 300, "comp");
    RenderLayer* deepest = buildChain(comp, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(deepest->getCurrentWorldAETransform(true));
    }
    state.SetComplexityN(state.range(0));
}

// The world transform at a time of the deepest layer of a chain as long as the argument.
void BM_WorldTransformAtTimeOfChain(benchmark::State& state)
{
    RenderComp comp(nullptr, 1920, 1080, 300, "comp");
    RenderLayer* deepest = buildChain(comp, static_cast<int>(state.range(0)));
    const TimeUnit t(1.0, 30.0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(deepest->getWorldAETransformNoCollapse(t, true));
    }
    state.SetComplexityN(state.range(0));
}

// The current-frame world transform of every layer of a chain as long as the first argument, as a frame asks for
// them: with the second argument 1 inside a frame that keeps them, with 0 each walking its own chain.
void BM_WorldTransformsOfEveryLayerOfChain(benchmark::State& state)
{
    RenderComp comp(nullptr, 1920, 1080, 300, "comp");
    buildChain(comp, static_cast<int>(state.range(0)));
    const bool kept = state.range(1) != 0;
    for (auto _ : state) {
        if (kept) {
            const WorldTransformFrame::Scope frame;
            for (RenderLayer* layer : comp.layers()) {
                benchmark::DoNotOptimize(layer->getCurrentWorldAETransformWithLocal());
            }
        } else {
            for (RenderLayer* layer : comp.layers()) {
                benchmark::DoNotOptimize(layer->getCurrentWorldAETransformWithLocal());
            }
        }
    }
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_WorldTransformsOfEveryLayerOfChain)
    ->Args({250, 0})
    ->Args({250, 1})
    ->Args({2000, 0})
    ->Args({2000, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CurrentWorldTransformOfChain)->Arg(10)->Arg(250)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorldTransformAtTimeOfChain)->Arg(10)->Arg(250)->Arg(2000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
