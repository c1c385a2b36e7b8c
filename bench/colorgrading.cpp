// The colour studio with every section on at 1920 x 1080 on the GL context, and FFmpeg's eq and curves filters on
// the same frame on the CPU.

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
#include "effects/color/ColorStudio.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLTexture.h"
#include "properties/ColorCurveProperty.h"
#include "properties/ColorWheelProperty.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderComp.h"

using namespace NQVideoEngine::Core;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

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

void set(ColorStudio& studio, int number, const PropertyValue& value)
{
    char id[32];
    std::snprintf(id, sizeof id, "JX_Color_Studio-%04d", number);
    if (std::shared_ptr<KeyframeStream> stream = studio.rootStream()->getKeyframeStreamByMatchName(id)) {
        stream->setDefaultValue(value);
    }
}

// All five sections on: correction, curves, levels, hue and saturation, wheels (five passes, four pooled
// intermediate textures).
void BM_ColorStudioAllSectionsGL(benchmark::State& state)
{
    GLScene scene;
    ColorStudio studio(&scene.layer);
    for (int on : {2, 12, 20, 61, 105}) {
        set(studio, on, PropertyValue(1.0));
    }
    set(studio, 6, PropertyValue(20.0));
    set(studio, 7, PropertyValue(30.0));
    set(studio, 8, PropertyValue(100.0));
    ColorCurveProperty::ArbData curves;
    curves.curves[0].points = {{0, 1}, {0.25, 0.8}, {0.75, 0.15}, {1, 0}};
    set(studio, 14, ColorCurveProperty(curves));
    set(studio, 17, PropertyValue(100.0));
    const double groups[5][5]
        = {{10, 245, 1.1, 0, 255}, {0, 255, 1, 0, 255}, {0, 255, 1, 0, 255}, {0, 255, 1, 0, 255}, {0, 255, 1, 0, 255}};
    for (int g = 0; g < 5; ++g) {
        for (int k = 0; k < 5; ++k) {
            set(studio, 25 + g * 7 + k, PropertyValue(groups[g][k]));
        }
    }
    set(studio, 65, PropertyValue(20.0));
    ColorWheelProperty::ColorWheelData wheels;
    wheels.values[1] = 0.2f;
    set(studio, 106, ColorWheelProperty(wheels));
    const auto draw = [&] { return studio.draw(scene.source, scene.time); };
    // The first draw compiles the stage programs and builds the curve table.
    scene.run(draw);
    for (auto _ : state) {
        if (!scene.run(draw) || studio.activeStages().size() != 5) {
            state.SkipWithError("the studio did not draw its five stages");
            break;
        }
    }
    pixelRate(state);
}
BENCHMARK(BM_ColorStudioAllSectionsGL)->UseRealTime()->Unit(benchmark::kMillisecond);

// FFmpeg's eq (contrast, brightness, saturation, gamma) and curves on the same RGBA frame, RGBA out (libavfilter,
// default thread count; eq works on planar YUV, so the graph converts there and back).
void BM_EqCurvesFFmpeg(benchmark::State& state)
{
    AVFilterGraph* graph = avfilter_graph_alloc();
    AVFilterContext* source = nullptr;
    AVFilterContext* sink = nullptr;
    AVFilterContext* eq = nullptr;
    AVFilterContext* curves = nullptr;
    const std::string args = "video_size=" + std::to_string(kWidth) + "x" + std::to_string(kHeight)
        + ":pix_fmt=" + std::to_string(AV_PIX_FMT_RGBA) + ":time_base=1/30:pixel_aspect=1/1";
    const enum AVPixelFormat formats[] = {AV_PIX_FMT_RGBA, AV_PIX_FMT_NONE};
    bool ok
        = avfilter_graph_create_filter(&source, avfilter_get_by_name("buffer"), "in", args.c_str(), nullptr, graph) >= 0
        && avfilter_graph_create_filter(&eq, avfilter_get_by_name("eq"), "eq",
               "contrast=1.2:brightness=0.05:saturation=1.2:gamma=1.1", nullptr, graph)
            >= 0
        && avfilter_graph_create_filter(
               &curves, avfilter_get_by_name("curves"), "curves", "master=0/0 0.25/0.2 0.75/0.85 1/1", nullptr, graph)
            >= 0
        && avfilter_graph_create_filter(&sink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr, graph) >= 0
        && av_opt_set_int_list(sink, "pix_fmts", formats, AV_PIX_FMT_NONE, AV_OPT_SEARCH_CHILDREN) >= 0
        && avfilter_link(source, 0, eq, 0) >= 0 && avfilter_link(eq, 0, curves, 0) >= 0
        && avfilter_link(curves, 0, sink, 0) >= 0 && avfilter_graph_config(graph, nullptr) >= 0;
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
            state.SkipWithError("the eq and curves graph could not be set up");
            break;
        }
        input->pts = pts++;
        if (av_buffersrc_write_frame(source, input) < 0 || av_buffersink_get_frame(sink, output) < 0) {
            state.SkipWithError("eq and curves did not return a frame");
            break;
        }
        av_frame_unref(output);
    }
    av_frame_free(&input);
    av_frame_free(&output);
    avfilter_graph_free(&graph);
    pixelRate(state);
}
BENCHMARK(BM_EqCurvesFFmpeg)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runGLBenchmarks(argc, argv);
}
