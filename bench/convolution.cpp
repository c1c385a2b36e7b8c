// Convolution 3x3 at 1920 x 1080 on the GL context, and FFmpeg's convolution filter with the same kernel on the
// same frame on the CPU.

#include "GLBenchMain.h"
#include "GLBenchScene.h"

#include <string>
#include <vector>

#include "effects/image/Convolution3x3.h"

using namespace NQVideoEngine::Core;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// A sharpening kernel, row by row.
const float kKernel[9] = {0, -1, 0, -1, 5, -1, 0, -1, 0};

// The frame preparation and draw of the effect with the kernel and a step of 1.
void BM_Convolution3x3GL(benchmark::State& state)
{
    BenchSupport::GLScene scene(kWidth, kHeight, BenchSupport::patternFrame(kWidth, kHeight));
    Convolution3x3 effect(&scene.layer);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            effect.setMatValue(r, c, kKernel[r * 3 + c]);
        }
    }
    auto draw = [&] {
        effect.prepareForFrame(scene.time);
        return effect.drawSelf(scene.source, scene.time);
    };
    // The first draw builds the program.
    BenchSupport::timeDraws(state, scene, draw, "the convolution did not draw");
    BenchSupport::pixelRate(state, kWidth, kHeight);
}
BENCHMARK(BM_Convolution3x3GL)->UseRealTime()->Unit(benchmark::kMillisecond);

// FFmpeg's convolution with the kernel on the colour planes and the identity on alpha, fed the same frame as
// planar GBRA (the filter's own layout, converted once outside the timing), default thread count.
void BM_ConvolutionFFmpeg(benchmark::State& state)
{
    const std::vector<unsigned char> pixels = BenchSupport::patternFrame(kWidth, kHeight);
    std::string matrix;
    for (float w : kKernel) {
        matrix += (matrix.empty() ? "" : " ") + std::to_string(static_cast<int>(w));
    }
    const std::string kernel = "'" + matrix + "'";
    BenchSupport::FilterChainRun run;
    run.width = kWidth;
    run.height = kHeight;
    run.inputFormat = AV_PIX_FMT_GBRAP;
    run.outputFormat = AV_PIX_FMT_GBRAP;
    run.steps = {
        {"convolution", "convolution", "0m=" + kernel + ":1m=" + kernel + ":2m=" + kernel + ":3m='0 0 0 0 1 0 0 0 0'"}};
    run.fill = [&](AVFrame* input) { BenchSupport::copyRGBAToGBRAP(input, pixels); };
    run.setUpError = "the convolution graph could not be set up";
    run.frameError = "convolution did not return a frame";
    BenchSupport::runFilterChain(state, run);
}
BENCHMARK(BM_ConvolutionFFmpeg)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runGLBenchmarks(argc, argv);
}
