/*
 * Measures how fast one layer is blended over a picture by the compositing pass. A bare
 * composition and layer share one settings object, which also owns the frame buffer stack the pass
 * draws through. Each iteration pushes the target, draws the source over the previous picture,
 * pops the target and waits for the GPU. The textures are made once before the loop and deleted
 * after the pass and the destination are gone.
 */
#include <benchmark/benchmark.h>

#include "GLBenchMain.h"

#include <memory>
#include <vector>

#include "core/TimeUnit.h"
#include "gl/Driver.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLTexture.h"
#include "gl/passes/CompositeRenderPass.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderComp.h"

using namespace NQVideoEngine::Core;

namespace {

// One compositing draw of a 1920 x 1080 translucent layer covering its composition over the picture below, with
// the blend mode of the argument (0 Normal, 3 Multiply), as a layer runs it each frame; finished on the GPU.
void BM_CompositePass(benchmark::State& state)
{
    const int width = 1920;
    const int height = 1080;
    const BlendMode mode = static_cast<BlendMode>(state.range(0));
    auto settings = std::make_shared<GLGlobalSettings>(nullptr);
    RenderComp comp(nullptr, width, height, 30, "comp");
    comp.setGLGlobalSettings(settings);
    RenderAVLayer layer("layer", width, height);
    layer.setGLGlobalSettings(settings);
    layer.setParentComp(&comp);

    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); ++i) {
        // Alpha runs from 128 to 227 and colour stays at or below 127, so every pixel is
        // translucent and no colour exceeds its alpha.
        pixels[i] = static_cast<unsigned char>((i % 4 == 3) ? 128 + (i / 4) % 100 : (i * 7) % 128);
    }
    auto source = std::make_shared<GLTexture>(CreateTexture(width, height, true, pixels.data()));
    auto previous = std::make_shared<GLTexture>(CreateTexture(width, height, true, pixels.data() + 4));
    auto target = std::make_shared<GLTexture>(CreateTexture(width, height, true, nullptr));
    auto destination = std::make_shared<GLRenderDestination>(target);
    {
        // The inner scope ends the pass before the textures it was given are deleted.
        CompositeRenderPass pass(&layer, mode, 0, 0, 0, false);
        pass.setProjection(comp.orthoProjection());
        pass.setAlpha(0.9f);
        const TimeUnit time;
        for (auto _ : state) {
            settings->updateBeforeDraw(time);
            settings->frameBufferManager()->pushDestination(destination);
            pass.setSourceTexture(source);
            const bool drawn = pass.draw(previous, time);
            settings->frameBufferManager()->popDestination();
            settings->updateAfterDraw(time);
            // GL only queues the draw, so without this wait the loop would time the submission and
            // not the rendering.
            Driver::GL()->glFinish();
            // Checked after the pop, so a failed draw still leaves the destination stack balanced.
            if (!drawn) {
                state.SkipWithError("the compositing pass did not draw");
                break;
            }
        }
    }
    // One draw covers 1920 * 1080 = 2.0736 Mpixel, so 1 ms per draw shows as about 2074.
    state.counters["Mpixel/s"]
        = benchmark::Counter(static_cast<double>(width) * height * static_cast<double>(state.iterations()) / 1e6,
            benchmark::Counter::kIsRate);
    destination.reset();
    for (const auto& t : {source, previous, target}) {
        DeleteTexture(*t);
    }
}
// Wall time is used because the CPU may sit idle while the GPU draws.
BENCHMARK(BM_CompositePass)->Arg(BlendNormal)->Arg(BlendMultiply)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runGLBenchmarks(argc, argv);
}
