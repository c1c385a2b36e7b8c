// Loading a 62 MiB ".cube" table (134^3 rows of six decimals): the engine's parser, a second load of the same
// file through the shared table cache, and FFmpeg's lut3d filter reading the same file when it initialises.

#include <benchmark/benchmark.h>

extern "C" {
#include <libavfilter/avfilter.h>
}

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "tree/LutParser.h"

using namespace NQVideoEngine::Core;

namespace {

// A table file is generated once and read by three benchmarks: a full parse, a repeated load
// through the shared cache, and FFmpeg's filter. main asks for the path before running anything,
// so the file is written outside the timed loops and an unwritable path ends the program with code
// 1. The file is deleted after the last benchmark.
constexpr int kSide = 134;

const std::string& cubeFile()
{
    // The lambda runs on the first call only; a failed open is remembered as an empty path, which
    // main and removeCubeFile test for.
    static const std::string path = [] {
        const std::string out = "/tmp/nq_bench_lut_" + std::to_string(getpid()) + ".cube";
        FILE* file = fopen(out.c_str(), "wb");
        if (file == nullptr) {
            return std::string();
        }
        std::fprintf(file, "TITLE \"bench\"\nLUT_3D_SIZE %d\n", kSide);
        // 134 samples span 133 steps, so index 0 gives 0 and index 133 gives 1.
        const double step = 1.0 / (kSide - 1);
        for (int b = 0; b < kSide; ++b) {
            for (int g = 0; g < kSide; ++g) {
                for (int r = 0; r < kSide; ++r) {
                    // Red changes fastest, as the format requires. Each row takes 27 bytes, so
                    // 2,406,104 rows make about 62 MiB.
                    std::fprintf(file, "%.6f %.6f %.6f\n", r * step, g * step * 0.9, 1.0 - b * step);
                }
            }
        }
        fclose(file);
        return out;
    }();
    return path;
}

void removeCubeFile()
{
    if (!cubeFile().empty()) {
        std::remove(cubeFile().c_str());
    }
}

void BM_ParseCube62MiB(benchmark::State& state)
{
    for (auto _ : state) {
        const LutData lut = LutParser::ParseLutCube(cubeFile());
        if (lut.dimension != 3) {
            state.SkipWithError("the table did not parse");
            break;
        }
        benchmark::DoNotOptimize(lut.data.data());
    }
}
BENCHMARK(BM_ParseCube62MiB)->UseRealTime()->Unit(benchmark::kMillisecond);

// Every load after the first while a holder keeps the table.
void BM_SharedCube62MiB(benchmark::State& state)
{
    // This load happens before the loop, so its parse is not timed, and the reference lasts until
    // the function returns.
    const std::shared_ptr<const LutData> held = LutParser::SharedLutFile(cubeFile());
    if (!held) {
        state.SkipWithError("the table did not parse");
        return;
    }
    for (auto _ : state) {
        std::shared_ptr<const LutData> lut = LutParser::SharedLutFile(cubeFile());
        benchmark::DoNotOptimize(lut.get());
    }
}
BENCHMARK(BM_SharedCube62MiB)->UseRealTime()->Unit(benchmark::kMicrosecond);

// lut3d parses its file in init, which avfilter_graph_create_filter runs.
void BM_FFmpegLut3DLoad(benchmark::State& state)
{
    const AVFilter* lut3d = avfilter_get_by_name("lut3d");
    const std::string args = "file=" + cubeFile();
    for (auto _ : state) {
        AVFilterGraph* graph = avfilter_graph_alloc();
        AVFilterContext* context = nullptr;
        const int ret = avfilter_graph_create_filter(&context, lut3d, "lut", args.c_str(), nullptr, graph);
        // Freeing the graph also frees the filter context, so doing it before the check covers the
        // failure path too.
        avfilter_graph_free(&graph);
        if (ret < 0) {
            state.SkipWithError("lut3d did not load the table");
            break;
        }
    }
}
BENCHMARK(BM_FFmpegLut3DLoad)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (cubeFile().empty()) {
        std::fprintf(stderr, "cannot write the table file\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    removeCubeFile();
    return 0;
}
