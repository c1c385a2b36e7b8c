#include <benchmark/benchmark.h>

#include "GLBenchMain.h"

#include <QGuiApplication>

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
