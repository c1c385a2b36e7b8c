// Camera blur and glass at 1920 x 1080 on the GL context, and FFmpeg's boxblur on the same frame on the CPU as the
// floor.

#include "GLBenchMain.h"
#include "GLBenchScene.h"

#include <vector>

#include "effects/image/CameraBlur.h"
#include "effects/image/GlassEffect.h"
#include "properties/KeyframeStream.h"

using namespace NQVideoEngine::Core;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

void setNumber(RenderEffect& effect, const char* id, double value)
{
    effect.rootStream()->getKeyframeStreamByMatchName(id)->setDefaultValue(PropertyValue(value, PropertyValue::kOneD));
}

// The default lens (hexagon, strength 20) with the flat map at the quality of the argument.
void BM_CameraBlurGL(benchmark::State& state)
{
    BenchSupport::GLScene scene(kWidth, kHeight, BenchSupport::patternFrame(kWidth, kHeight));
    CameraBlur effect(&scene.layer);
    setNumber(effect, "JX_Camera_Blur-0003", static_cast<double>(state.range(0)));
    auto draw = [&] {
        effect.prepareForFrame(scene.time);
        return effect.drawSelf(scene.source, scene.time);
    };
    BenchSupport::timeDraws(state, scene, draw, "the camera blur did not draw");
    BenchSupport::pixelRate(state, kWidth, kHeight);
}
BENCHMARK(BM_CameraBlurGL)->Arg(3)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// Glass of the type of the argument with its defaults (acrylic: blur at a fifth of the size; frosted; refraction).
void BM_GlassGL(benchmark::State& state)
{
    BenchSupport::GLScene scene(kWidth, kHeight, BenchSupport::patternFrame(kWidth, kHeight));
    GlassEffect effect(&scene.layer);
    setNumber(effect, "JX_Glass-0002", static_cast<double>(state.range(0)));
    auto draw = [&] {
        effect.prepareForFrame(scene.time);
        return effect.drawSelf(scene.source, scene.time);
    };
    BenchSupport::timeDraws(state, scene, draw, "the glass did not draw");
    BenchSupport::pixelRate(state, kWidth, kHeight);
}
BENCHMARK(BM_GlassGL)->Arg(1)->Arg(2)->Arg(3)->UseRealTime()->Unit(benchmark::kMillisecond);

// FFmpeg's box blur of radius 20 on every plane, fed the same frame as planar GBRA (converted once outside the
// timing), default thread count.
void BM_BoxBlurFFmpeg(benchmark::State& state)
{
    const std::vector<unsigned char> pixels = BenchSupport::patternFrame(kWidth, kHeight);
    BenchSupport::FilterChainRun run;
    run.width = kWidth;
    run.height = kHeight;
    run.inputFormat = AV_PIX_FMT_GBRAP;
    run.outputFormat = AV_PIX_FMT_GBRAP;
    run.steps = {{"boxblur", "boxblur", "luma_radius=20:luma_power=1:chroma_radius=20:chroma_power=1:"
                                        "alpha_radius=20:alpha_power=1"}};
    run.fill = [&](AVFrame* input) { BenchSupport::copyRGBAToGBRAP(input, pixels); };
    run.setUpError = "the boxblur graph could not be set up";
    run.frameError = "boxblur did not return a frame";
    BenchSupport::runFilterChain(state, run);
}
BENCHMARK(BM_BoxBlurFFmpeg)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runGLBenchmarks(argc, argv);
}
