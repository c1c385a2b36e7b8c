// Load time of one generated template written as JX1 ("config.json") and as JX2 ("jx.json"): a main composition
// of N layers (the argument) over N solids, every fourth layer showing a nested composition of four layers.
// Each iteration reads the folder into a Config and builds the render tree in a RenderContext. Run under
// xvfb-run; compare the two in the same run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "GLBenchMain.h"
#include "runtime/RenderContext.h"
#include "template/Config.h"

using namespace NQVideoEngine::Core;

namespace {

// Writes the template by joining JSON text and returns its folder. The returned path ends in a
// slash, so file names can be appended directly. Needs at least four layers, because the nested
// composition uses solid0 to solid3 and the loop over layers creates those assets.
std::string folderFor(bool jx1, int layers)
{
    const std::string folder = std::filesystem::temp_directory_path().string() + "/nq_bench_jx1load_"
        + (jx1 ? "jx1_" : "jx2_") + std::to_string(layers) + "/";
    // The path is the same on each run for a given format and count, so files left from an earlier
    // run are cleared first.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder + "assets");
    std::string comps;
    std::string assets;
    std::string nested;
    for (int i = 0; i < 4; ++i) {
        const std::string key = "solid" + std::to_string(i);
        // The "a" numbers start at 100000 here and at 1 in the main composition, so they stay
        // distinct below 100000 layers.
        nested += std::string(i > 0 ? "," : "")
            + (jx1 ? "{\"type\": 1, \"source\": \"" + key + "\", \"range\": [0, 0, 250]}"
                   : "{\"l\": 0, \"f\": 3, \"a\": " + std::to_string(100000 + i) + ", \"s\": \"" + key
                        + "\", \"r\": [0, 0, 250]}");
    }
    for (int i = 0; i < layers; ++i) {
        const std::string key = "solid" + std::to_string(i);
        // Layers 3, 7, 11 and so on show the nested composition: 50 of 200. JX1 marks them with
        // another type number, while JX2 changes only the source.
        const std::string source = i % 4 == 3 ? std::string("nested") : key;
        comps += std::string(i > 0 ? "," : "")
            + (jx1 ? "{\"type\": " + std::string(i % 4 == 3 ? "4097" : "1") + ", \"source\": \"" + source
                        + "\", \"range\": [0, 0, 250]}"
                   : "{\"l\": 0, \"f\": 3, \"a\": " + std::to_string(i + 1) + ", \"s\": \"" + source
                        + "\", \"r\": [0, 0, 250]}");
        // The index gives each solid its own name: i = 7 becomes "#FF100007".
        assets += std::string(i > 0 ? "," : "") + "{\"key\": \"" + key + "\", \"type\": 4, \"name\": \"#FF"
            + std::to_string(100000 + i).substr(0, 6) + "\", \"size\": [64, 64]}";
    }
    // A layer's source "nested" matches this key, and the name "pre" matches the second
    // composition.
    assets += ",{\"key\": \"nested\", \"type\": 3, \"name\": \"pre\", \"size\": [320, 180]}";
    const std::string doc = std::string("{\"config_v\": ") + (jx1 ? "2" : "3")
        + ", \"type\": 1, \"fps\": 25, \"size\": [320, 180], \"duration\": 250, \"main\": \"main\", \"comps\": ["
          "{\"name\": \"main\", \"fps\": 25, \"duration\": 250, \"size\": [320, 180], \"layers\": ["
        + comps + "]}, {\"name\": \"pre\", \"fps\": 25, \"duration\": 250, \"size\": [320, 180], \"layers\": [" + nested
        + "]}], \"assets\": [" + assets + "]}";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // folder is returned.
    std::ofstream(folder + (jx1 ? "config.json" : "jx.json")) << doc;
    return folder;
}

void load(benchmark::State& state, bool jx1)
{
    const int layers = static_cast<int>(state.range(0));
    // Written once before the loop, so generating the template is not timed.
    const std::string folder = folderFor(jx1, layers);
    for (auto _ : state) {
        Config config(folder, false);
        // Declared after the Config it points to, so it is destroyed first; both teardowns count
        // in the iteration's time.
        RenderContext context(&config, nullptr, false, 0, -1);
        if (!context.isValid()) {
            state.SkipWithError("the template did not load");
            break;
        }
        benchmark::DoNotOptimize(context.layerCount());
    }
    // Counts main composition layers only, not the nested ones.
    state.counters["layers"] = layers;
}

void BM_LoadJX1(benchmark::State& state)
{
    load(state, true);
}

void BM_LoadJX2(benchmark::State& state)
{
    load(state, false);
}

} // namespace

BENCHMARK(BM_LoadJX1)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadJX2)->Arg(200)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return runGLBenchmarks(argc, argv);
}
