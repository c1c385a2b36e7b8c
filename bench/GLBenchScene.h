#pragma once

// Shared pieces of the GL benchmarks: a test frame, a layer drawing into a target texture, the pixel-rate counter
// and a libavfilter chain run on one frame.

#include <benchmark/benchmark.h>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/frame.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/TimeUnit.h"
#include "gl/Driver.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLTexture.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderComp.h"

namespace BenchSupport {

using namespace NQVideoEngine::Core;

// An opaque RGBA pattern of the given size that no pass can skip.
inline std::vector<unsigned char> patternFrame(int width, int height)
{
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned char* p = pixels.data() + (static_cast<size_t>(y) * width + x) * 4;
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
    RenderComp comp;
    RenderAVLayer layer;
    std::shared_ptr<GLTexture> source;
    std::shared_ptr<GLTexture> target;
    std::shared_ptr<GLRenderDestination> destination;
    TimeUnit time;

    GLScene(int width, int height, std::vector<unsigned char> pixels)
        : comp(nullptr, width, height, 30, "comp")
        , layer("layer", width, height)
    {
        comp.setGLGlobalSettings(settings);
        layer.setGLGlobalSettings(settings);
        layer.setParentComp(&comp);
        source = std::make_shared<GLTexture>(CreateTexture(width, height, true, pixels.data()));
        target = std::make_shared<GLTexture>(CreateTexture(width, height, true, nullptr));
        destination = std::make_shared<GLRenderDestination>(target);
    }
    ~GLScene()
    {
        destination.reset();
        DeleteTexture(*source);
        DeleteTexture(*target);
    }
    GLScene(const GLScene&) = delete;
    GLScene& operator=(const GLScene&) = delete;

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

inline void pixelRate(benchmark::State& state, int width, int height)
{
    state.counters["Mpixel/s"]
        = benchmark::Counter(static_cast<double>(width) * height * static_cast<double>(state.iterations()) / 1e6,
            benchmark::Counter::kIsRate);
}

// Draws once (building programs and tables), then times draw; a failed draw skips with failMessage.
template <class Draw> void timeDraws(benchmark::State& state, GLScene& scene, Draw draw, const char* failMessage)
{
    scene.run(draw);
    for (auto _ : state) {
        if (!scene.run(draw)) {
            state.SkipWithError(failMessage);
            break;
        }
    }
}

struct FilterStep {
    const char* filter;
    const char* name;
    std::string args;
};

struct FilterChainRun {
    int width = 0;
    int height = 0;
    AVPixelFormat inputFormat = AV_PIX_FMT_RGBA;
    // AV_PIX_FMT_NONE: the sink takes what the chain gives.
    AVPixelFormat outputFormat = AV_PIX_FMT_NONE;
    std::vector<FilterStep> steps;
    // Fills the input frame once, outside the timing.
    std::function<void(AVFrame*)> fill;
    const char* setUpError = "the filter graph could not be set up";
    const char* frameError = "the filter did not return a frame";
};

// Copies a packed RGBA frame of the input's size into its first plane.
inline void copyRGBA(AVFrame* input, const std::vector<unsigned char>& pixels)
{
    for (int y = 0; y < input->height; ++y) {
        std::copy(pixels.begin() + static_cast<long>(y) * input->width * 4,
            pixels.begin() + static_cast<long>(y + 1) * input->width * 4, input->data[0] + y * input->linesize[0]);
    }
}

// Copies a packed RGBA frame of the input's size into the four planes of a GBRAP frame (green, blue, red, alpha).
inline void copyRGBAToGBRAP(AVFrame* input, const std::vector<unsigned char>& pixels)
{
    const int from[4] = {1, 2, 0, 3};
    for (int plane = 0; plane < 4; ++plane) {
        for (int y = 0; y < input->height; ++y) {
            unsigned char* row = input->data[plane] + y * input->linesize[plane];
            for (int x = 0; x < input->width; ++x) {
                row[x] = pixels[(static_cast<size_t>(y) * input->width + x) * 4 + from[plane]];
            }
        }
    }
}

// Converts a packed RGBA frame of the input's size into a YUVA444P frame: limited-range BT.709, alpha as it is.
inline void copyRGBAToYUVA444(AVFrame* input, const std::vector<unsigned char>& pixels)
{
    for (int y = 0; y < input->height; ++y) {
        for (int x = 0; x < input->width; ++x) {
            const unsigned char* p = pixels.data() + (static_cast<size_t>(y) * input->width + x) * 4;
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

// Runs the buffer -> steps -> buffersink chain of libavfilter on one frame per iteration (default thread count).
inline void runFilterChain(benchmark::State& state, const FilterChainRun& run)
{
    AVFilterGraph* graph = avfilter_graph_alloc();
    AVFilterContext* source = nullptr;
    AVFilterContext* sink = nullptr;
    const std::string args = "video_size=" + std::to_string(run.width) + "x" + std::to_string(run.height)
        + ":pix_fmt=" + std::to_string(run.inputFormat) + ":time_base=1/30:pixel_aspect=1/1";
    bool ok = avfilter_graph_create_filter(&source, avfilter_get_by_name("buffer"), "in", args.c_str(), nullptr, graph)
        >= 0;
    AVFilterContext* last = source;
    for (const FilterStep& step : run.steps) {
        AVFilterContext* work = nullptr;
        ok = ok
            && avfilter_graph_create_filter(
                   &work, avfilter_get_by_name(step.filter), step.name, step.args.c_str(), nullptr, graph)
                >= 0
            && avfilter_link(last, 0, work, 0) >= 0;
        last = work;
    }
    ok = ok
        && avfilter_graph_create_filter(&sink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr, graph) >= 0;
    if (ok && run.outputFormat != AV_PIX_FMT_NONE) {
        const enum AVPixelFormat formats[] = {run.outputFormat, AV_PIX_FMT_NONE};
        ok = av_opt_set_int_list(sink, "pix_fmts", formats, AV_PIX_FMT_NONE, AV_OPT_SEARCH_CHILDREN) >= 0;
    }
    ok = ok && avfilter_link(last, 0, sink, 0) >= 0 && avfilter_graph_config(graph, nullptr) >= 0;
    AVFrame* input = av_frame_alloc();
    AVFrame* output = av_frame_alloc();
    if (ok) {
        input->format = run.inputFormat;
        input->width = run.width;
        input->height = run.height;
        ok = av_frame_get_buffer(input, 0) >= 0;
    }
    if (ok) {
        run.fill(input);
    }
    int64_t pts = 0;
    for (auto _ : state) {
        if (!ok) {
            state.SkipWithError(run.setUpError);
            break;
        }
        input->pts = pts++;
        if (av_buffersrc_write_frame(source, input) < 0 || av_buffersink_get_frame(sink, output) < 0) {
            state.SkipWithError(run.frameError);
            break;
        }
        av_frame_unref(output);
    }
    av_frame_free(&input);
    av_frame_free(&output);
    avfilter_graph_free(&graph);
    pixelRate(state, run.width, run.height);
}

} // namespace BenchSupport
