// Load time of generated templates whose compositions show each other in cycles, written as JX1
// ("config.json") and as JX2 ("jx.json"): N compositions (the argument) in 16 levels, each showing one
// composition of the next level and the first composition, those of the last level a solid and the first
// composition: every layer showing the first composition from inside its own chain closes a cycle. (More
// levels, or two compositions of the next level each, would nest or show compositions beyond what the readers
// take.) Each iteration reads the folder into a Config and builds the render tree in a
// RenderContext, which detaches every layer that closes a cycle: the growth over N shows what that costs (the
// teardown is not timed).
// Run under xvfb-run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "GLBenchMain.h"
#include "runtime/RenderContext.h"
#include "template/Config.h"

using namespace NQVideoEngine::Core;

namespace {

constexpr int kLevels = 16;

std::string layer(bool jx1, int id, const std::string& source, bool comp)
{
    if (jx1) {
        return "{\"type\": " + std::string(comp ? "4097" : "1") + ", \"source\": \"" + source
            + "\", \"range\": [0, 0, 50]}";
    }
    return "{\"l\": 0, \"f\": 3, \"a\": " + std::to_string(id) + ", \"s\": \"" + source + "\", \"r\": [0, 0, 50]}";
}

std::string comp(const std::string& name, const std::string& layers)
{
    return "{\"name\": \"" + name + "\", \"fps\": 25, \"duration\": 50, \"size\": [64, 64], \"layers\": [" + layers
        + "]}";
}

std::string folderFor(bool jx1, int count)
{
    const std::string folder = std::filesystem::temp_directory_path().string() + "/nq_bench_cycles_"
        + (jx1 ? "jx1_" : "jx2_") + std::to_string(count) + "/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder + "assets");
    // Composition i lies on level i * kLevels / count; first[l] is the first composition of level l.
    std::vector<int> first(kLevels + 1, count);
    for (int i = count - 1; i >= 0; --i) {
        first[static_cast<size_t>(i * kLevels / count)] = i;
    }
    int id = 1;
    std::string comps;
    std::string assets = "{\"key\": \"red\", \"type\": 4, \"name\": \"#FFFF0000\", \"size\": [64, 64]}";
    std::string mainLayers;
    for (int i = first[0]; i < first[1]; ++i) {
        mainLayers += std::string(mainLayers.empty() ? "" : ",") + layer(jx1, id++, "k" + std::to_string(i), true);
    }
    comps = comp("main", mainLayers);
    for (int i = 0; i < count; ++i) {
        const int level = i * kLevels / count;
        std::string layers;
        if (level + 1 < kLevels) {
            const int begin = first[static_cast<size_t>(level + 1)];
            const int size = first[static_cast<size_t>(level + 2)] - begin;
            if (size > 0) {
                const int shown = begin + (i - first[static_cast<size_t>(level)]) % size;
                layers = layer(jx1, id++, "k" + std::to_string(shown), true);
            }
            layers += std::string(layers.empty() ? "" : ",") + layer(jx1, id++, "k0", true);
        } else {
            layers = layer(jx1, id++, "red", false) + "," + layer(jx1, id++, "k0", true);
        }
        comps += "," + comp("c" + std::to_string(i), layers);
        assets += ",{\"key\": \"k" + std::to_string(i) + "\", \"type\": 3, \"name\": \"c" + std::to_string(i)
            + "\", \"size\": [64, 64]}";
    }
    const std::string doc = std::string("{\"config_v\": ") + (jx1 ? "2" : "3")
        + ", \"type\": 1, \"fps\": 25, \"size\": [64, 64], \"duration\": 50, \"main\": \"main\", \"comps\": [" + comps
        + "], \"assets\": [" + assets + "]}";
    std::ofstream(folder + (jx1 ? "config.json" : "jx.json")) << doc;
    return folder;
}

void load(benchmark::State& state, bool jx1)
{
    const int count = static_cast<int>(state.range(0));
    const std::string folder = folderFor(jx1, count);
    for (auto _ : state) {
        auto config = std::make_unique<Config>(folder, false);
        auto context = std::make_unique<RenderContext>(config.get(), nullptr, false, 0, -1);
        if (!context->isValid()) {
            state.SkipWithError("the template did not load");
            break;
        }
        benchmark::DoNotOptimize(context->layerCount());
        // Only the load is measured, not the teardown.
        state.PauseTiming();
        context.reset();
        config.reset();
        state.ResumeTiming();
    }
    state.counters["compositions"] = count;
}

void BM_CyclicJX1(benchmark::State& state)
{
    load(state, true);
}

void BM_CyclicJX2(benchmark::State& state)
{
    load(state, false);
}

} // namespace

BENCHMARK(BM_CyclicJX1)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CyclicJX2)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return runGLBenchmarks(argc, argv);
}
