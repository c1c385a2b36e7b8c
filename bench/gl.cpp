#include <benchmark/benchmark.h>

#include "GLBenchMain.h"

#include <QGuiApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/TimeUnit.h"
#include "gl/Driver.h"
#include "gl/GLContext.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLShader.h"
#include "gl/GLShaderManager.h"
#include "gl/GLTexture.h"
#include "gl/passes/FullScreenRenderPass.h"
#include "tree/RenderLayer.h"

using namespace NQVideoEngine::Core;

namespace {

// One full-screen output frame at the given size, from a texture into a caller texture, as the render manager
// runs it (frame start, draw, frame end), finished on the GPU.
void BM_FullScreenPass(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    auto settings = std::make_shared<GLGlobalSettings>(nullptr);
    RenderLayer layer("main", width, height);
    layer.setGLGlobalSettings(settings);

    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<unsigned char>(i * 7);
    }
    auto source = std::make_shared<GLTexture>(CreateTexture(width, height, true, pixels.data()));
    GLTexture target = CreateTexture(width, height, true, nullptr);
    {
        FullScreenRenderPass pass(&layer, true, target.id, -1);
        pass.buildShader();
        pass.setBackgroundColor(ColorT<float>(0.1f, 0.2f, 0.3f, 1.0f));
        const TimeUnit time;
        for (auto _ : state) {
            settings->updateBeforeDraw(time);
            if (!pass.draw(source, time)) {
                state.SkipWithError("the output pass did not draw");
                break;
            }
            settings->updateAfterDraw(time);
            Driver::GL()->glFinish();
        }
    }
    state.counters["Mpixel/s"]
        = benchmark::Counter(static_cast<double>(width) * height * static_cast<double>(state.iterations()) / 1e6,
            benchmark::Counter::kIsRate);
    DeleteTexture(*source);
    DeleteTexture(target);
}
BENCHMARK(BM_FullScreenPass)->Args({1280, 720})->Args({1920, 1080})->UseRealTime()->Unit(benchmark::kMillisecond);

// A chain of `passes` full-screen passes of side x side pixels, each reading the target the pass before it wrote
// (two targets in turn), finished on the GPU: what a frame of that many dependent targets waits on. us_per_pass
// is the wall time of one link of the chain; compare runs with LP_NUM_THREADS=1 and the driver's default.
void BM_DependentPasses(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    const int passes = static_cast<int>(state.range(1));
    auto settings = std::make_shared<GLGlobalSettings>(nullptr);
    RenderLayer layer("main", side, side);
    layer.setGLGlobalSettings(settings);
    std::vector<unsigned char> pixels(static_cast<size_t>(side) * side * 4, 128);
    auto first = std::make_shared<GLTexture>(CreateTexture(side, side, true, pixels.data()));
    auto second = std::make_shared<GLTexture>(CreateTexture(side, side, true, nullptr));
    {
        // One pass writes the second texture from the first, the other the first from the second.
        FullScreenRenderPass forth(&layer, true, second->id, -1);
        FullScreenRenderPass back(&layer, true, first->id, -1);
        forth.buildShader();
        back.buildShader();
        const TimeUnit time;
        const auto start = std::chrono::steady_clock::now();
        for (auto _ : state) {
            settings->updateBeforeDraw(time);
            for (int i = 0; i < passes; ++i) {
                const bool even = i % 2 == 0;
                if (!(even ? forth.draw(first, time) : back.draw(second, time))) {
                    state.SkipWithError("a pass did not draw");
                    break;
                }
            }
            settings->updateAfterDraw(time);
            Driver::GL()->glFinish();
        }
        const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        state.counters["us_per_pass"] = us / (static_cast<double>(state.iterations()) * passes);
    }
    DeleteTexture(*first);
    DeleteTexture(*second);
}
BENCHMARK(BM_DependentPasses)
    ->ArgsProduct({{64, 512, 1080}, {1, 8}})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// Compiling and linking the shader set of the GL layer (the output pass's program) in a fresh manager, as the
// first frame of a template does; kinds 0 (GLSL ES 1.00) and 2 (through the GLSL 3 adapters).
void BM_ShaderSetBuild(benchmark::State& state)
{
    const GLShaderType type = static_cast<GLShaderType>(state.range(0));
    for (auto _ : state) {
        GLShaderManager manager;
        GLShaderProperty property;
        property.type = type;
        property.vertex = FullScreenRenderPass::kVertexShader;
        property.fragment = FullScreenRenderPass::kFragmentShader;
        property.attributes = {{"position", 0}, {"inCoords", 1}};
        manager.addShader(FullScreenRenderPass::kMatchName, property);
        manager.commit();
        if (manager.getShader(FullScreenRenderPass::kMatchName)->program() == 0) {
            state.SkipWithError("the program did not build");
            break;
        }
        Driver::GL()->glFinish();
    }
}
BENCHMARK(BM_ShaderSetBuild)->Arg(GLShaderTypeES2)->Arg(GLShaderTypeES2AsGLSL3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Measure real compilation, not Mesa's on-disk shader cache.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    return runGLBenchmarks(argc, argv);
}
