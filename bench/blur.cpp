// Gaussian blur and glow at 1280 x 720 on the GL context, and FFmpeg's gblur filter on the same frame on the CPU.

#include "GLBenchMain.h"
#include "GLBenchScene.h"

#include <memory>
#include <string>
#include <vector>

#include "effects/blur/BlendRender.h"
#include "effects/blur/GaussianBlurEffect.h"
#include "effects/blur/GaussianBlurPyramid.h"
#include "effects/blur/MergeRender.h"
#include "gl/GLTexture.h"
#include "gl/passes/GaussianBlurRender.h"

using namespace NQVideoEngine::Core;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

using BenchSupport::timeDraws;

struct GLScene : BenchSupport::GLScene {
    GLScene()
        : BenchSupport::GLScene(kWidth, kHeight, BenchSupport::patternFrame(kWidth, kHeight))
    {
    }
};

void pixelRate(benchmark::State& state)
{
    BenchSupport::pixelRate(state, kWidth, kHeight);
}

// The two-pass gaussian of blur scale (sigma) range(0); range(1) 0 keeps every scale at full size (as the blur
// drew before large scales ran at half size).
void BM_GaussianBlurGL(benchmark::State& state)
{
    GLScene scene;
    GaussianBlurRender blur(false);
    blur.setBlurScale(static_cast<float>(state.range(0)));
    blur.setReducedSizeAllowed(state.range(1) != 0);
    // The first draw generates and compiles the program.
    timeDraws(
        state, scene, [&] { return blur.draw(&scene.layer, Vec2i(kWidth, kHeight), scene.source, 0.0f); },
        "the blur did not draw");
    pixelRate(state);
}
BENCHMARK(BM_GaussianBlurGL)
    ->ArgNames({"sigma", "reduced"})
    ->Args({10, 1})
    ->Args({50, 1})
    ->Args({10, 0})
    ->Args({50, 0})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The gaussian blur effect of scale range(0) through its frame preparation and draw, with a fill colour when
// range(1) is 1.
void BM_GaussianBlurEffectGL(benchmark::State& state)
{
    GLScene scene;
    GaussianBlurEffect effect(&scene.layer);
    effect.setBlurScale(static_cast<float>(state.range(0)));
    if (state.range(1) != 0) {
        effect.setColor(ColorT<float>(0.2f, 0.4f, 1.0f, 1.0f));
    }
    auto draw = [&] {
        effect.prepareForFrame(scene.time);
        return effect.drawSelf(scene.source, scene.time);
    };
    // The first draw generates and compiles the program.
    timeDraws(state, scene, draw, "the effect did not draw");
    pixelRate(state);
}
BENCHMARK(BM_GaussianBlurEffectGL)
    ->ArgNames({"scale", "fill"})
    ->Args({6, 0})
    ->Args({6, 1})
    ->Args({24, 0})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The glow's pyramid, merge and blend with its default parameters (threshold 0.8, size and intensity 0.5, add).
void BM_GlowGL(benchmark::State& state)
{
    GLScene scene;
    GaussianBlurPyramid pyramid(&scene.layer, kWidth, kHeight, 10, 5);
    MergeRender merge(&scene.layer);
    BlendRender blend(&scene.layer);
    const std::vector<float> weights = {0.25f, 0, 0.24f, 0, 0.27f, 0, 0.34f, 0, 0.45f, 0};
    auto glow = [&] {
        std::shared_ptr<GLTexture> sum = scene.layer.generateTexture(kWidth, kHeight);
        if (!pyramid.createPyramid(scene.source, 2, 0.8f)) {
            return false;
        }
        scene.destination->save();
        scene.destination->setTexture(sum);
        const bool merged = merge.draw(pyramid.blurTexs(), weights);
        scene.destination->restore();
        return merged && blend.draw(scene.source, sum, 1);
    };
    // The first draw builds the programs.
    timeDraws(state, scene, glow, "the glow did not draw");
    pixelRate(state);
}
BENCHMARK(BM_GlowGL)->UseRealTime()->Unit(benchmark::kMillisecond);

// FFmpeg's gblur with sigma range(0) on the same RGBA frame (libavfilter, default thread count).
void BM_GaussianBlurFFmpeg(benchmark::State& state)
{
    const std::vector<unsigned char> pixels = BenchSupport::patternFrame(kWidth, kHeight);
    BenchSupport::FilterChainRun run;
    run.width = kWidth;
    run.height = kHeight;
    run.steps = {{"gblur", "blur", "sigma=" + std::to_string(state.range(0))}};
    run.fill = [&](AVFrame* input) { BenchSupport::copyRGBA(input, pixels); };
    run.setUpError = "the gblur graph could not be set up";
    run.frameError = "gblur did not return a frame";
    BenchSupport::runFilterChain(state, run);
}
BENCHMARK(BM_GaussianBlurFFmpeg)->Arg(10)->Arg(50)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runGLBenchmarks(argc, argv);
}
