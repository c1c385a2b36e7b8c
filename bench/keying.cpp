// Chroma key and a 33-point 3-D LUT at 1920 x 1080 on the GL context, and FFmpeg's chromakey and lut3d filters
// on the same frame on the CPU.

#include "GLBenchMain.h"
#include "GLBenchScene.h"
#include "KeyingBench.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "effects/EffectFileAccess.h"
#include "effects/color/ChromaKeyEffect.h"
#include "effects/color/LutEffect.h"

using namespace NQVideoEngine::Core;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kLutSize = 33;

std::vector<unsigned char> frame()
{
    return keyingbench::frame(kWidth, kHeight);
}

std::string lutFolder()
{
    return "/tmp/nq_bench_keying_" + std::to_string(getpid());
}

std::string lutFile()
{
    return keyingbench::writeLutFile(lutFolder(), kLutSize);
}

struct GLScene : BenchSupport::GLScene {
    GLScene()
        : BenchSupport::GLScene(kWidth, kHeight, frame())
    {
    }
};

void pixelRate(benchmark::State& state)
{
    BenchSupport::pixelRate(state, kWidth, kHeight);
}

template <class Effect> void runEffect(benchmark::State& state, GLScene& scene, Effect& effect)
{
    auto draw = [&] {
        effect.prepareForFrame(scene.time);
        return effect.drawSelf(scene.source, scene.time);
    };
    // The first draw builds the programs and uploads tables.
    BenchSupport::timeDraws(state, scene, draw, "the effect did not draw");
    pixelRate(state);
}

// The keying pass with its defaults (similarity 150, smoothness 70, spill 300), no edge passes.
void BM_ChromaKeyGL(benchmark::State& state)
{
    GLScene scene;
    ChromaKeyEffect effect(&scene.layer);
    runEffect(state, scene, effect);
}
BENCHMARK(BM_ChromaKeyGL)->UseRealTime()->Unit(benchmark::kMillisecond);

// The keying pass followed by the edge pass (thin 2) and the feather (4).
void BM_ChromaKeyEdgesGL(benchmark::State& state)
{
    GLScene scene;
    ChromaKeyEffect effect(&scene.layer);
    effect.setEdgeThin(2.0f);
    effect.setEdgeFeather(4);
    runEffect(state, scene, effect);
}
BENCHMARK(BM_ChromaKeyEdgesGL)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_Lut3DGL(benchmark::State& state)
{
    GLScene scene;
    const std::string path = lutFile();
    EffectFileAccess::allowFolder(lutFolder());
    LutEffect effect(&scene.layer);
    if (!effect.setLutFile(path)) {
        state.SkipWithError("the LUT file was refused");
        return;
    }
    runEffect(state, scene, effect);
}
BENCHMARK(BM_Lut3DGL)->UseRealTime()->Unit(benchmark::kMillisecond);

// Runs one filter of libavfilter on the frame in the given pixel format (converted once, outside the timing).
void runFilter(benchmark::State& state, const char* filter, const std::string& filterArgs, AVPixelFormat format)
{
    const std::vector<unsigned char> pixels = frame();
    BenchSupport::FilterChainRun run;
    run.width = kWidth;
    run.height = kHeight;
    run.inputFormat = format;
    run.steps = {{filter, "work", filterArgs}};
    run.fill = [&](AVFrame* input) {
        if (format == AV_PIX_FMT_RGBA) {
            BenchSupport::copyRGBA(input, pixels);
        } else {
            // The same rows the key's chroma uses.
            BenchSupport::copyRGBAToYUVA444(input, pixels);
        }
    };
    BenchSupport::runFilterChain(state, run);
}

// chromakey on a yuva444p frame: key green, similarity 0.15, blend 0.07 (default thread count).
void BM_ChromaKeyFFmpeg(benchmark::State& state)
{
    runFilter(state, "chromakey", "color=0x00FF00:similarity=0.15:blend=0.07", AV_PIX_FMT_YUVA444P);
}
BENCHMARK(BM_ChromaKeyFFmpeg)->UseRealTime()->Unit(benchmark::kMillisecond);

// lut3d with the same 33-point cube, trilinear, on the RGBA frame.
void BM_Lut3DFFmpeg(benchmark::State& state)
{
    runFilter(state, "lut3d", "file=" + lutFile() + ":interp=trilinear", AV_PIX_FMT_RGBA);
}
BENCHMARK(BM_Lut3DFFmpeg)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    const int result = runGLBenchmarks(argc, argv);
    const std::string cube = lutFolder() + "/grade.cube";
    unlink(cube.c_str());
    rmdir(lutFolder().c_str());
    return result;
}
