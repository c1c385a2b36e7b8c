// The super mosaic, the halftone and the brick stylize at 1920 x 1080 on the GL context, against FFmpeg's pixelize with cells of
// the same size (the nearest job FFmpeg does: one colour per grid cell) on the same RGBA frame.

#include "GLBenchMain.h"
#include "GLBenchScene.h"

#include <memory>
#include <string>
#include <vector>

#include "effects/stylize/HalfTone.h"
#include "effects/stylize/Lego.h"
#include "effects/stylize/SuperMosaic.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"

using namespace NQVideoEngine::Core;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

void set(RenderEffect& effect, const std::string& id, double value)
{
    if (std::shared_ptr<KeyframeStream> stream = effect.rootStream()->getKeyframeStreamByMatchName(id)) {
        stream->setDefaultValue(PropertyValue(value, PropertyValue::kOneD));
    }
}

// The default 10 px square cells.
void BM_SuperMosaicGL(benchmark::State& state)
{
    BenchSupport::GLScene scene(kWidth, kHeight, BenchSupport::patternFrame(kWidth, kHeight));
    SuperMosaic effect(&scene.layer);
    BenchSupport::timeDraws(
        state, scene, [&] { return effect.draw(scene.source, scene.time); }, "the mosaic did not draw");
    BenchSupport::pixelRate(state, kWidth, kHeight);
}
BENCHMARK(BM_SuperMosaicGL)->UseRealTime()->Unit(benchmark::kMillisecond);

// Cells of 25 px turned by 30 degrees, dots on the background colour.
void BM_HalfToneGL(benchmark::State& state)
{
    BenchSupport::GLScene scene(kWidth, kHeight, BenchSupport::patternFrame(kWidth, kHeight));
    HalfTone effect(&scene.layer);
    set(effect, "JX_Half_Tone-0002", 30);
    BenchSupport::timeDraws(
        state, scene, [&] { return effect.draw(scene.source, scene.time); }, "the halftone did not draw");
    BenchSupport::pixelRate(state, kWidth, kHeight);
}
BENCHMARK(BM_HalfToneGL)->UseRealTime()->Unit(benchmark::kMillisecond);

// The default 30 px bricks: 64 x 36 of them.
void BM_BricksGL(benchmark::State& state)
{
    BenchSupport::GLScene scene(kWidth, kHeight, BenchSupport::patternFrame(kWidth, kHeight));
    Lego effect(&scene.layer);
    BenchSupport::timeDraws(
        state, scene, [&] { return effect.draw(scene.source, scene.time); }, "the bricks did not draw");
    BenchSupport::pixelRate(state, kWidth, kHeight);
}
BENCHMARK(BM_BricksGL)->UseRealTime()->Unit(benchmark::kMillisecond);

// pixelize with cells of range(0) px (averaging mode), libavfilter, default thread count.
void BM_PixelizeFFmpeg(benchmark::State& state)
{
    const std::vector<unsigned char> pixels = BenchSupport::patternFrame(kWidth, kHeight);
    BenchSupport::FilterChainRun run;
    run.width = kWidth;
    run.height = kHeight;
    const std::string cell = std::to_string(state.range(0));
    run.steps = {{"pixelize", "cells", "width=" + cell + ":height=" + cell}};
    run.fill = [&](AVFrame* input) { BenchSupport::copyRGBA(input, pixels); };
    run.setUpError = "the pixelize graph could not be set up";
    run.frameError = "pixelize did not return a frame";
    BenchSupport::runFilterChain(state, run);
    BenchSupport::pixelRate(state, kWidth, kHeight);
}
BENCHMARK(BM_PixelizeFFmpeg)->Arg(10)->Arg(25)->Arg(30)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runGLBenchmarks(argc, argv);
}
