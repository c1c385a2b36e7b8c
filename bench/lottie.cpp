// Lottie animations through this engine against the rlottie reference renderer (CPU raster) in one process.
// BM_LottieFile/<n>/<px>: one corpus file at its own size (px 0) or scaled so that its longer side is px; every
// iteration loads it with both and draws 60 frames (spread over the animation) with both, read back into memory.
// Counters in milliseconds per iteration: engine_load, ref_load, engine_render60, ref_render60, and the ratios engine /
// reference of each (load_ratio, render_ratio); engine_again60, ref_again60 and again_ratio for the same 60 frames
// drawn a second time (the engine's programs compiled on the first pass); and per frame, counted over a few frames
// outside the timing, the GL draws, clears, render-target changes (targets), read-backs, cleared and shaded megapixels.
// BM_SynthesisedLoad: a generated animation of 1,000 shape layers holding 20,000 keyframes in all, loaded (summary and
// render tree) by this engine.
// Reads the corpus from NQ_LOTTIE_CORPUS, else the shared data beside the source folder. Run under xvfb-run.
// Measured on a quiet machine (CPU only, Mesa llvmpipe): frames at 512 px take 2.6 to 9.7 times the reference
// renderer's time on the first pass after loading; the figures swing with the machine's load. What keeps the cost
// down: normal-mode layers blend in place, shape and text pictures are sized to what they paint, solids are colour
// quads, and compiled programs are kept for the next template opened on the same GL share group.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "GLBenchMain.h"
#include "GLWorkBench.h"
#include "gl/GLWorkCounter.h"
#include "support/LottieReference.h"

namespace {

using NQVideoEngine::Core::GLWorkCounter;
using NQVideoEngine::Core::GLWorkCounts;

// From 128 x 128 to 800 x 800.
const std::vector<std::string> kFiles
    = {"gears.json", "material_wave_loading.json", "loading_.json", "ondas.json", "tile_grid_loading_animation.json"};
constexpr int kFrames = 60;

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The 60 frames drawn, spread over the animation.
std::vector<long long> framesOf(const nqlottie::Summary& timing)
{
    std::vector<long long> frames;
    for (int i = 0; i < kFrames; ++i) {
        frames.push_back(nqlottie::frameAt(static_cast<double>(i) / (kFrames - 1), timing.inPoint, timing.outPoint));
    }
    return frames;
}

// Milliseconds the engine takes to draw the frames and read each back; the size of the last one.
double drawAll(nqlottie::Engine& engine, const std::vector<long long>& frames, int* width = nullptr,
    int* height = nullptr)
{
    const Clock::time_point start = Clock::now();
    for (long long frame : frames) {
        const nqlottie::Image image = engine.draw(frame);
        benchmark::DoNotOptimize(image.pixels.data());
        if (width != nullptr && height != nullptr) {
            *width = image.width;
            *height = image.height;
        }
    }
    return millisecondsSince(start);
}

// The corpus file of the benchmark's first argument, scaled so that its longer side is the second (0: its size).
struct CorpusFile {
    std::string path;
    std::string json;
    std::string folder;
    nqlottie::Summary timing;
    float ratio = 1.0f;
};

bool openCorpusFile(benchmark::State& state, CorpusFile& file)
{
    const std::string name = kFiles[static_cast<size_t>(state.range(0))];
    const std::filesystem::path path = std::filesystem::path(nqlottie::corpusFolder(NQ_SOURCE_DIR)) / name;
    file.path = path.string();
    file.json = nqlottie::readText(path);
    file.folder = path.parent_path().string() + "/";
    if (file.json.empty()) {
        state.SkipWithError(("cannot read " + path.string()).c_str());
        return false;
    }
    state.SetLabel(name);
    file.timing = nqlottie::summary(file.json);
    const double side = std::max(file.timing.width, file.timing.height);
    file.ratio = state.range(1) > 0 && side > 0 ? static_cast<float>(state.range(1) / side) : 1.0f;
    return true;
}

void BM_LottieFile(benchmark::State& state)
{
    CorpusFile file;
    if (!openCorpusFile(state, file)) {
        return;
    }
    const std::string& json = file.json;
    const std::string& folder = file.folder;
    const nqlottie::Summary& timing = file.timing;
    const float ratio = file.ratio;
    double engineLoad = 0, referenceLoad = 0, engineRender = 0, referenceRender = 0, engineAgain = 0,
           referenceAgain = 0;
    int key = 0;
    GLWorkCounts work;
    long long counted = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        auto engine = std::make_unique<nqlottie::Engine>(json, folder, ratio);
        engineLoad += millisecondsSince(start);
        if (!engine->isValid()) {
            state.SkipWithError("the engine does not load the file");
            return;
        }
        const std::vector<long long> frames = framesOf(timing);
        int width = 0, height = 0;
        engineRender += drawAll(*engine, frames, &width, &height);
        // The same frames again, once the programs are compiled and the pools filled.
        engineAgain += drawAll(*engine, frames);
        // The GL work of a few frames, counted outside the timing.
        GLWorkCounter::reset();
        GLWorkCounter::setEnabled(true);
        for (size_t i = 0; i < frames.size(); i += frames.size() / 5) {
            engine->draw(frames[i]);
            ++counted;
        }
        GLWorkCounter::setEnabled(false);
        glworkbench::add(work, GLWorkCounter::counts());
        engine.reset();

        start = Clock::now();
        // A fresh cache key every time, so that rlottie parses the text again.
        nqlottie::Reference reference(json, folder, file.path + "#" + std::to_string(key++));
        referenceLoad += millisecondsSince(start);
        if (!reference.isValid()) {
            state.SkipWithError("rlottie does not load the file");
            return;
        }
        start = Clock::now();
        for (long long frame : frames) {
            const nqlottie::Image image = reference.draw(frame, width, height);
            benchmark::DoNotOptimize(image.pixels.data());
        }
        referenceRender += millisecondsSince(start);
        start = Clock::now();
        for (long long frame : frames) {
            const nqlottie::Image image = reference.draw(frame, width, height);
            benchmark::DoNotOptimize(image.pixels.data());
        }
        referenceAgain += millisecondsSince(start);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["engine_load"] = engineLoad / n;
    state.counters["ref_load"] = referenceLoad / n;
    state.counters["engine_render60"] = engineRender / n;
    state.counters["ref_render60"] = referenceRender / n;
    state.counters["load_ratio"] = referenceLoad > 0 ? engineLoad / referenceLoad : 0;
    state.counters["render_ratio"] = referenceRender > 0 ? engineRender / referenceRender : 0;
    state.counters["engine_again60"] = engineAgain / n;
    state.counters["ref_again60"] = referenceAgain / n;
    state.counters["again_ratio"] = referenceAgain > 0 ? engineAgain / referenceAgain : 0;
    glworkbench::reportPerFrame(state, work, counted);
}
BENCHMARK(BM_LottieFile)
    ->ArgsProduct({benchmark::CreateDenseRange(0, static_cast<int>(kFiles.size()) - 1, 1), {0, 512}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// The engine's side of BM_LottieFile alone (no reference renderer in the process), for perf stat and LP_NUM_THREADS
// runs: each iteration loads the file and draws its 60 frames twice; engine_again60 is the second pass in milliseconds.
void BM_LottieEngine(benchmark::State& state)
{
    CorpusFile file;
    if (!openCorpusFile(state, file)) {
        return;
    }
    const std::vector<long long> frames = framesOf(file.timing);
    double again = 0;
    for (auto _ : state) {
        nqlottie::Engine engine(file.json, file.folder, file.ratio);
        if (!engine.isValid()) {
            state.SkipWithError("the engine does not load the file");
            return;
        }
        drawAll(engine, frames);
        again += drawAll(engine, frames);
    }
    state.counters["engine_again60"] = again / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LottieEngine)
    ->ArgsProduct({benchmark::CreateDenseRange(0, static_cast<int>(kFiles.size()) - 1, 1), {512}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// layers shape layers, each with a rectangle, a fill and keyframesPerLayer position keyframes.
std::string synthesisedAnimation(int layers, int keyframesPerLayer)
{
    std::string json = R"({"v":"5.7.0","fr":30,"ip":0,"op":)" + std::to_string(keyframesPerLayer * 2)
        + R"(,"w":1280,"h":720,"nm":"synth","ddd":0,"assets":[],"layers":[)";
    for (int layer = 0; layer < layers; ++layer) {
        std::string keys;
        for (int k = 0; k < keyframesPerLayer; ++k) {
            const int x = (layer * 7 + k * 13) % 1280;
            const int y = (layer * 11 + k * 5) % 720;
            keys += (k ? "," : "") + std::string(R"({"t":)") + std::to_string(k * 2) + R"(,"s":[)" + std::to_string(x)
                + "," + std::to_string(y) + R"(,0],"i":{"x":0.667,"y":1},"o":{"x":0.333,"y":0}})";
        }
        json += (layer ? "," : "") + std::string(R"({"ddd":0,"ind":)") + std::to_string(layer + 1)
            + R"(,"ty":4,"nm":"l)" + std::to_string(layer) + R"(","sr":1,"ks":{"o":{"a":0,"k":100},)"
            + R"("r":{"a":0,"k":0},"p":{"a":1,"k":[)" + keys + R"(]},"a":{"a":0,"k":[0,0,0]},)"
            + R"("s":{"a":0,"k":[100,100,100]}},"shapes":[{"ty":"gr","it":[)"
            + R"({"ty":"rc","d":1,"s":{"a":0,"k":[40,40]},"p":{"a":0,"k":[0,0]},"r":{"a":0,"k":4}},)"
            + R"({"ty":"fl","c":{"a":0,"k":[0.2,0.5,0.9,1]},"o":{"a":0,"k":100},"r":1},)"
            + R"({"ty":"tr","p":{"a":0,"k":[0,0]},"a":{"a":0,"k":[0,0]},"s":{"a":0,"k":[100,100]},)"
            + R"("r":{"a":0,"k":0},"o":{"a":0,"k":100}}]}],"ip":0,"op":)" + std::to_string(keyframesPerLayer * 2)
            + R"(,"st":0,"bm":0})";
    }
    return json + "]}";
}

void BM_SynthesisedLoad(benchmark::State& state)
{
    const std::string json = synthesisedAnimation(1000, 20);
    state.counters["json_MiB"] = static_cast<double>(json.size()) / (1024.0 * 1024.0);
    for (auto _ : state) {
        nqlottie::Engine engine(json, "/tmp/", 1.0f);
        if (!engine.isValid()) {
            state.SkipWithError("the synthesised animation does not load");
            return;
        }
        benchmark::DoNotOptimize(&engine);
    }
}
BENCHMARK(BM_SynthesisedLoad)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runGLBenchmarks(argc, argv);
}
