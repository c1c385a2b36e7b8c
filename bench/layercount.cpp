// Frame time against the number of layers: a 640 x 360 JX2 template of small solid layers (200, 1,000 and 4,000),
// side by side or each parented to the one below, drawn frame by frame as render_template draws it; and the load of
// a parent chain of 1,000, 4,000 and 8,000 layers written as JX2 and as JX1, read and drawn once as render_frame
// does. The counters give the time per layer, so that a cost growing faster than the layer count shows as a rising
// figure. Needs a display (run under xvfb-run).
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "../tools/TemplateRender.h"
#include "MediaBench.h"
#include "TemplateBenchMain.h"

namespace {

using mediabench::workDir;

QOpenGLContext* gContext = nullptr;

constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr int kFrames = 50;

std::string transform(double x, double y)
{
    return "{\"m\":\"ADBE AV Layer\",\"g\":1,\"gs\":[{\"m\":\"ADBE Transform Group\",\"g\":1,\"gs\":["
           "{\"m\":\"ADBE Anchor Point\",\"g\":0,\"t\":1,\"v\":[4,4,0]},"
           "{\"m\":\"ADBE Position\",\"g\":0,\"t\":1,\"k\":[{\"t\":0,\"i\":1,\"v\":["
        + std::to_string(x) + "," + std::to_string(y) + ",0]},{\"t\":2,\"i\":1,\"v\":[" + std::to_string(x + 40)
        + "," + std::to_string(y) + ",0]}]}]}]}";
}

// A template folder of `layers` 8 x 8 solids moving across the frame; with `chained` each layer after the first
// takes the one before as parent (placed by a small offset from it).
std::string writeTemplate(int layers, bool chained)
{
    const std::string folder = workDir() + "/layers_" + std::to_string(layers) + (chained ? "_chain" : "");
    mkdir(folder.c_str(), 0755);
    std::string json = "{\"config_v\":3,\"type\":1,\"fps\":25,\"size\":[640,360],\"duration\":50,\"main\":\"main\","
                       "\"assets\":[{\"key\":\"dot\",\"type\":4,\"name\":\"#ff8040\",\"size\":[8,8]}],"
                       "\"comps\":[{\"name\":\"main\",\"id\":1,\"fps\":25,\"duration\":50,\"size\":[640,360],"
                       "\"layers\":[";
    for (int i = 0; i < layers; ++i) {
        const int id = i + 1;
        const double x = chained ? (i == 0 ? 20 : 0.1) : 20 + (i % 60) * 10;
        const double y = chained ? (i == 0 ? 20 : 0.08) : 20 + (i / 60 % 32) * 10;
        json += std::string(i > 0 ? "," : "") + "{\"l\":0,\"f\":7,\"a\":" + std::to_string(id)
            + (chained && i > 0 ? ",\"p\":" + std::to_string(id - 1) : std::string()) + ",\"s\":\"dot\",\"r\":[0,0,2],"
            + "\"ss\":" + transform(x, y) + "}";
    }
    json += "]}]}";
    std::ofstream(folder + "/jx.json") << json;
    return folder;
}

// The layer count and the time per layer of the iterations run since start.
void countPerLayer(benchmark::State& state, int layers, std::chrono::steady_clock::time_point start)
{
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["layers"] = layers;
    state.counters["us_per_layer"] = seconds * 1e6 / static_cast<double>(state.iterations()) / layers;
}

// A JX1 template folder ("config.json") of `layers` 8 x 8 solids, each after the first parented to the one before.
std::string writeJX1Chain(int layers)
{
    const std::string folder = workDir() + "/jx1_layers_" + std::to_string(layers) + "_chain";
    mkdir(folder.c_str(), 0755);
    std::string json = "{\"config_v\":2,\"type\":1,\"fps\":25,\"size\":[640,360],\"duration\":50,\"main\":\"main\","
                       "\"assets\":[{\"key\":\"dot\",\"type\":4,\"name\":\"#ff8040\",\"size\":[8,8]}],"
                       "\"comps\":[{\"name\":\"main\",\"fps\":25,\"duration\":50,\"size\":[640,360],\"layers\":[";
    for (int i = 0; i < layers; ++i) {
        const std::string id = std::to_string(i + 1);
        json += std::string(i > 0 ? "," : "") + "{\"type\":1,\"uuid\":\"" + id + "\""
            + (i > 0 ? ",\"parent\":\"" + std::to_string(i) + "\"" : std::string())
            + ",\"source\":\"dot\",\"range\":[0,0,50],\"transform\":{\"a\":[4,4,0],\"p\":"
            + (i == 0 ? "[20,20,0]" : "[0.1,0.08,0]") + "}}";
    }
    json += "]}]}";
    std::ofstream(folder + "/config.json") << json;
    return folder;
}

// The load of a parent chain as long as the first argument, JX2 (second argument 0) or JX1 (1): the folder read
// into a player and its first frame drawn.
void BM_LoadParentChain(benchmark::State& state)
{
    const int layers = static_cast<int>(state.range(0));
    const bool jx1 = state.range(1) != 0;
    const std::string folder = jx1 ? writeJX1Chain(layers) : writeTemplate(layers, true);
    std::vector<unsigned char> rgba;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        nqtool::TemplateRenderer renderer;
        std::string error;
        if (!renderer.open(gContext, folder, kWidth, kHeight, 0, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        if (!renderer.render(0, rgba, false)) {
            state.SkipWithError("the first frame was not drawn");
            return;
        }
    }
    countPerLayer(state, layers, start);
}

BENCHMARK(BM_LoadParentChain)
    ->ArgNames({"layers", "jx1"})
    ->ArgsProduct({{1000, 4000, 8000}, {0, 1}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_FrameTimeByLayerCount(benchmark::State& state)
{
    const int layers = static_cast<int>(state.range(0));
    const bool chained = state.range(1) != 0;
    nqtool::TemplateRenderer renderer;
    std::string error;
    if (!renderer.open(gContext, writeTemplate(layers, chained), kWidth, kHeight, 0, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<unsigned char> rgba;
    renderer.render(0, rgba, false);
    int frame = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (!renderer.render(frame, rgba, false)) {
            state.SkipWithError("a frame was not drawn");
            break;
        }
        frame = (frame + 1) % kFrames;
    }
    countPerLayer(state, layers, start);
}

BENCHMARK(BM_FrameTimeByLayerCount)
    ->ArgNames({"layers", "chained"})
    ->ArgsProduct({{200, 1000, 4000}, {0, 1}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runTemplateBenchmarks(argc, argv, gContext);
}
