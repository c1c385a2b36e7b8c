// The GL work counters the benchmarks report: sums over the frames counted, then per frame.
#pragma once

#include <benchmark/benchmark.h>

#include "gl/GLWorkCounter.h"

namespace glworkbench {

using NQVideoEngine::Core::GLWorkCounts;

inline void add(GLWorkCounts& total, const GLWorkCounts& c)
{
    total.draws += c.draws;
    total.clears += c.clears;
    total.clearedPixels += c.clearedPixels;
    total.shadedFragments += c.shadedFragments;
    total.targetChanges += c.targetChanges;
    total.readBacks += c.readBacks;
}

// Draw calls, clears, render-target changes, read-backs, cleared and shaded megapixels per frame.
inline void reportPerFrame(benchmark::State& state, const GLWorkCounts& total, long long frames)
{
    const double n = frames > 0 ? static_cast<double>(frames) : 1.0;
    state.counters["draws"] = static_cast<double>(total.draws) / n;
    state.counters["clears"] = static_cast<double>(total.clears) / n;
    state.counters["targets"] = static_cast<double>(total.targetChanges) / n;
    state.counters["readbacks"] = static_cast<double>(total.readBacks) / n;
    state.counters["cleared_Mpx"] = static_cast<double>(total.clearedPixels) / n / 1e6;
    state.counters["shaded_Mpx"] = static_cast<double>(total.shadedFragments) / n / 1e6;
}

} // namespace glworkbench
