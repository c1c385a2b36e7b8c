// Gaussian blur and glow at 1280 x 720 on the GL context, and FFmpeg's gblur filter on the same frame on the CPU.

#include "GLBenchMain.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/frame.h>
#include <libavutil/opt.h>
}

#include <memory>
#include <string>
#include <vector>

#include "core/TimeUnit.h"
#include "effects/blur/BlendRender.h"
#include "effects/blur/GaussianBlurPyramid.h"
#include "effects/blur/MergeRender.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLTexture.h"
#include "gl/passes/GaussianBlurRender.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderComp.h"

using namespace NQVideoEngine::Core;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

std::vector<unsigned char> frame()
{
    std::vector<unsigned char> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            unsigned char* p = pixels.data() + (static_cast<size_t>(y) * kWidth + x) * 4;
            p[0] = static_cast<unsigned char>((x * 7 + y) % 256);
            p[1] = static_cast<unsigned char>((y * 3) % 256);
            p[2] = static_cast<unsigned char>(((x ^ y) * 5) % 256);
            p[3] = 255;
        }
    }
    return pixels;
}

// A layer of the frame's size in its own render context, drawing into one target texture.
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

// The two-pass gaussian of blur scale (sigma) range(0).
void BM_GaussianBlurGL(benchmark::State& state)
{
    GLScene scene;
    GaussianBlurRender blur(false);
    blur.setBlurScale(static_cast<float>(state.range(0)));
    // The first draw generates and compiles the program.
    scene.run([&] { return blur.draw(&scene.layer, Vec2i(kWidth, kHeight), scene.source, 0.0f); });
    for (auto _ : state) {
        if (!scene.run([&] { return blur.draw(&scene.layer, Vec2i(kWidth, kHeight), scene.source, 0.0f); })) {
            state.SkipWithError("the blur did not draw");
            break;
        }
    }
    pixelRate(state);
}
BENCHMARK(BM_GaussianBlurGL)->Arg(10)->Arg(50)->UseRealTime()->Unit(benchmark::kMillisecond);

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
    scene.run(glow);
    for (auto _ : state) {
        if (!scene.run(glow)) {
            state.SkipWithError("the glow did not draw");
            break;
        }
    }
    pixelRate(state);
}
BENCHMARK(BM_GlowGL)->UseRealTime()->Unit(benchmark::kMillisecond);

// FFmpeg's gblur with sigma range(0) on the same RGBA frame (libavfilter, default thread count).
void BM_GaussianBlurFFmpeg(benchmark::State& state)
{
    AVFilterGraph* graph = avfilter_graph_alloc();
    AVFilterContext* source = nullptr;
    AVFilterContext* sink = nullptr;
    AVFilterContext* blur = nullptr;
    const std::string args = "video_size=" + std::to_string(kWidth) + "x" + std::to_string(kHeight)
        + ":pix_fmt=" + std::to_string(AV_PIX_FMT_RGBA) + ":time_base=1/30:pixel_aspect=1/1";
    const std::string blurArgs = "sigma=" + std::to_string(state.range(0));
    bool ok
        = avfilter_graph_create_filter(&source, avfilter_get_by_name("buffer"), "in", args.c_str(), nullptr, graph) >= 0
        && avfilter_graph_create_filter(&blur, avfilter_get_by_name("gblur"), "blur", blurArgs.c_str(), nullptr, graph)
            >= 0
        && avfilter_graph_create_filter(&sink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr, graph) >= 0
        && avfilter_link(source, 0, blur, 0) >= 0 && avfilter_link(blur, 0, sink, 0) >= 0
        && avfilter_graph_config(graph, nullptr) >= 0;
    AVFrame* input = av_frame_alloc();
    AVFrame* output = av_frame_alloc();
    if (ok) {
        input->format = AV_PIX_FMT_RGBA;
        input->width = kWidth;
        input->height = kHeight;
        ok = av_frame_get_buffer(input, 0) >= 0;
    }
    if (ok) {
        const std::vector<unsigned char> pixels = frame();
        for (int y = 0; y < kHeight; ++y) {
            std::copy(pixels.begin() + static_cast<long>(y) * kWidth * 4,
                pixels.begin() + static_cast<long>(y + 1) * kWidth * 4, input->data[0] + y * input->linesize[0]);
        }
    }
    int64_t pts = 0;
    for (auto _ : state) {
        if (!ok) {
            state.SkipWithError("the gblur graph could not be set up");
            break;
        }
        input->pts = pts++;
        if (av_buffersrc_write_frame(source, input) < 0 || av_buffersink_get_frame(sink, output) < 0) {
            state.SkipWithError("gblur did not return a frame");
            break;
        }
        av_frame_unref(output);
    }
    av_frame_free(&input);
    av_frame_free(&output);
    avfilter_graph_free(&graph);
    pixelRate(state);
}
BENCHMARK(BM_GaussianBlurFFmpeg)->Arg(10)->Arg(50)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runGLBenchmarks(argc, argv);
}
