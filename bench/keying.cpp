// Chroma key and a 33-point 3-D LUT at 1920 x 1080 on the GL context, and FFmpeg's chromakey and lut3d filters
// on the same frame on the CPU.

#include "GLBenchMain.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/frame.h>
#include <libavutil/opt.h>
}

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/TimeUnit.h"
#include "effects/EffectFileAccess.h"
#include "effects/color/ChromaKeyEffect.h"
#include "effects/color/LutEffect.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLTexture.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderComp.h"

using namespace NQVideoEngine::Core;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kLutSize = 33;

// A green screen with a red disc and a ramp of other colours across it.
std::vector<unsigned char> frame()
{
    std::vector<unsigned char> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            unsigned char* p = pixels.data() + (static_cast<size_t>(y) * kWidth + x) * 4;
            const bool disc = std::hypot(x - kWidth / 2.0, y - kHeight / 2.0) < kHeight / 3.0;
            p[0] = static_cast<unsigned char>(disc ? 200 : (x * 3) % 64);
            p[1] = static_cast<unsigned char>(disc ? (y % 128) : 220);
            p[2] = static_cast<unsigned char>(disc ? (x % 256) : 30);
            p[3] = 255;
        }
    }
    return pixels;
}

std::string lutFolder()
{
    return "/tmp/nq_bench_keying_" + std::to_string(getpid());
}

// A 33-point cube that is not the identity (so nothing can skip the lookup), red varying fastest.
std::string lutFile()
{
    mkdir(lutFolder().c_str(), 0755);
    const std::string path = lutFolder() + "/grade.cube";
    std::ofstream out(path, std::ios::trunc);
    out << "LUT_3D_SIZE " << kLutSize << "\n";
    for (int b = 0; b < kLutSize; ++b) {
        for (int g = 0; g < kLutSize; ++g) {
            for (int r = 0; r < kLutSize; ++r) {
                const float fr = r / float(kLutSize - 1);
                const float fg = g / float(kLutSize - 1);
                const float fb = b / float(kLutSize - 1);
                out << std::sqrt(fr) << " " << fg * fg << " " << (fr + fb) / 2 << "\n";
            }
        }
    }
    return path;
}

struct GLScene {
    std::shared_ptr<GLGlobalSettings> settings = std::make_shared<GLGlobalSettings>(nullptr);
    RenderComp comp{nullptr, kWidth, kHeight, 30, "comp"};
    RenderAVLayer layer{"layer", kWidth, kHeight};
    std::shared_ptr<GLTexture> source;
    std::shared_ptr<GLTexture> target;
    std::shared_ptr<GLRenderDestination> destination;
    TimeUnit time;

    GLScene()
    {
        comp.setGLGlobalSettings(settings);
        layer.setGLGlobalSettings(settings);
        layer.setParentComp(&comp);
        std::vector<unsigned char> pixels = frame();
        source = std::make_shared<GLTexture>(CreateTexture(kWidth, kHeight, true, pixels.data()));
        target = std::make_shared<GLTexture>(CreateTexture(kWidth, kHeight, true, nullptr));
        destination = std::make_shared<GLRenderDestination>(target);
    }
    ~GLScene()
    {
        destination.reset();
        DeleteTexture(*source);
        DeleteTexture(*target);
    }
    template <class Draw> bool run(Draw draw)
    {
        settings->updateBeforeDraw(time);
        settings->frameBufferManager()->pushDestination(destination);
        const bool drawn = draw();
        settings->frameBufferManager()->popDestination();
        settings->updateAfterDraw(time);
        Driver::GL()->glFinish();
        return drawn;
    }
};

void pixelRate(benchmark::State& state)
{
    state.counters["Mpixel/s"]
        = benchmark::Counter(static_cast<double>(kWidth) * kHeight * static_cast<double>(state.iterations()) / 1e6,
            benchmark::Counter::kIsRate);
}

template <class Effect> void runEffect(benchmark::State& state, GLScene& scene, Effect& effect)
{
    auto draw = [&] {
        effect.prepareForFrame(scene.time);
        return effect.drawSelf(scene.source, scene.time);
    };
    scene.run(draw); // builds the programs and uploads tables
    for (auto _ : state) {
        if (!scene.run(draw)) {
            state.SkipWithError("the effect did not draw");
            break;
        }
    }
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
    AVFilterGraph* graph = avfilter_graph_alloc();
    AVFilterContext* source = nullptr;
    AVFilterContext* sink = nullptr;
    AVFilterContext* work = nullptr;
    const std::string args = "video_size=" + std::to_string(kWidth) + "x" + std::to_string(kHeight)
        + ":pix_fmt=" + std::to_string(format) + ":time_base=1/30:pixel_aspect=1/1";
    bool ok
        = avfilter_graph_create_filter(&source, avfilter_get_by_name("buffer"), "in", args.c_str(), nullptr, graph) >= 0
        && avfilter_graph_create_filter(&work, avfilter_get_by_name(filter), "work", filterArgs.c_str(), nullptr, graph)
            >= 0
        && avfilter_graph_create_filter(&sink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr, graph) >= 0
        && avfilter_link(source, 0, work, 0) >= 0 && avfilter_link(work, 0, sink, 0) >= 0
        && avfilter_graph_config(graph, nullptr) >= 0;
    AVFrame* input = av_frame_alloc();
    AVFrame* output = av_frame_alloc();
    if (ok) {
        input->format = format;
        input->width = kWidth;
        input->height = kHeight;
        ok = av_frame_get_buffer(input, 0) >= 0;
    }
    if (ok) {
        const std::vector<unsigned char> pixels = frame();
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const unsigned char* p = pixels.data() + (static_cast<size_t>(y) * kWidth + x) * 4;
                if (format == AV_PIX_FMT_RGBA) {
                    std::copy(p, p + 4, input->data[0] + y * input->linesize[0] + x * 4);
                } else {
                    // Limited-range BT.709, the same rows the key's chroma uses.
                    const float r = p[0] / 255.0f;
                    const float g = p[1] / 255.0f;
                    const float b = p[2] / 255.0f;
                    const float luma = 0.182586f * r + 0.614231f * g + 0.062007f * b + 0.062745f;
                    const float cb = -0.100644f * r - 0.338572f * g + 0.439216f * b + 0.501961f;
                    const float cr = 0.439216f * r - 0.398942f * g - 0.040274f * b + 0.501961f;
                    input->data[0][y * input->linesize[0] + x] = static_cast<uint8_t>(std::lround(luma * 255));
                    input->data[1][y * input->linesize[1] + x] = static_cast<uint8_t>(std::lround(cb * 255));
                    input->data[2][y * input->linesize[2] + x] = static_cast<uint8_t>(std::lround(cr * 255));
                    input->data[3][y * input->linesize[3] + x] = p[3];
                }
            }
        }
    }
    int64_t pts = 0;
    for (auto _ : state) {
        if (!ok) {
            state.SkipWithError("the filter graph could not be set up");
            break;
        }
        input->pts = pts++;
        if (av_buffersrc_write_frame(source, input) < 0 || av_buffersink_get_frame(sink, output) < 0) {
            state.SkipWithError("the filter did not return a frame");
            break;
        }
        av_frame_unref(output);
    }
    av_frame_free(&input);
    av_frame_free(&output);
    avfilter_graph_free(&graph);
    pixelRate(state);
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
