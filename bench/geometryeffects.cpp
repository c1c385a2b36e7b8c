// Corner pin and displacement map at 1920 x 1080 on the GL context, and FFmpeg's perspective and displace
// filters on the same frame on the CPU.

#include "GLBenchMain.h"
#include "GLBenchScene.h"

#include <memory>
#include <string>
#include <vector>

#include "effects/geometry/CornerPinEffect.h"
#include "effects/geometry/DisplacementMap.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "tree/LayerSizeExtendData.h"

using namespace NQVideoEngine::Core;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// The pinned quad: the top edge pulled in by an eighth of the width on each side.
constexpr float kInset = kWidth / 8.0f;

struct GLScene : BenchSupport::GLScene {
    GLScene()
        : BenchSupport::GLScene(kWidth, kHeight, BenchSupport::patternFrame(kWidth, kHeight))
    {
    }
    // The layer's size record as its effect chain starts a frame.
    void resetLayout()
    {
        LayerSizeExtendData& data = layer.layerSizeExtendData();
        data = LayerSizeExtendData();
        data.size = data.originSize = data.baseSize = Vec2i(kWidth, kHeight);
    }
};

void setStream(RenderEffect& effect, const std::string& id, const PropertyValue& value)
{
    std::shared_ptr<KeyframeStream> stream = effect.rootStream()->getKeyframeStreamByMatchName(id);
    if (stream) {
        stream->setDefaultValue(value);
    }
}

template <class Effect> void timeEffect(benchmark::State& state, GLScene& scene, Effect& effect)
{
    auto draw = [&] {
        scene.resetLayout();
        effect.prepareForFrame(scene.time);
        return effect.drawSelf(scene.source, scene.time);
    };
    // The first draw builds the program.
    BenchSupport::timeDraws(state, scene, draw, "the effect did not draw");
    BenchSupport::pixelRate(state, kWidth, kHeight);
}

// A perspective trapezoid filling the frame (no growth), rebuilt once and then drawn.
void BM_CornerPinGL(benchmark::State& state)
{
    GLScene scene;
    CornerPinEffect effect(&scene.layer);
    setStream(effect, "ADBE Corner Pin-0001", PropertyValue(Vec2T<float>(kInset, 0), true));
    setStream(effect, "ADBE Corner Pin-0002", PropertyValue(Vec2T<float>(kWidth - kInset, 0), true));
    setStream(effect, "ADBE Corner Pin-0003", PropertyValue(Vec2T<float>(0, kHeight), true));
    setStream(effect, "ADBE Corner Pin-0004", PropertyValue(Vec2T<float>(kWidth, kHeight), true));
    timeEffect(state, scene, effect);
}
BENCHMARK(BM_CornerPinGL)->UseRealTime()->Unit(benchmark::kMillisecond);

// The displacement by "Translate X" 10 %: range(0) 0 the pattern map (25 soft cells a pixel), 1 a map layer's
// channel (here the empty map, one lookup a pixel); three displaced samples a pixel either way.
void BM_DisplacementMapGL(benchmark::State& state)
{
    GLScene scene;
    DisplacementMap effect(&scene.layer);
    setStream(effect, "JX_Displacement_Map-0002", PropertyValue(state.range(0) == 0 ? 1.0 : 2.0, PropertyValue::kOneD));
    setStream(effect, "JX_Displacement_Map-0025", PropertyValue(10.0, PropertyValue::kOneD));
    setStream(effect, "JX_Displacement_Map-0034", PropertyValue(10.0, PropertyValue::kOneD));
    timeEffect(state, scene, effect);
}
BENCHMARK(BM_DisplacementMapGL)->ArgName("layer")->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// FFmpeg's perspective with the same corners (sense destination, linear interpolation) on the frame as GBRAP, the
// planar RGBA the filter takes without conversion.
void BM_PerspectiveFFmpeg(benchmark::State& state)
{
    const std::vector<unsigned char> pixels = BenchSupport::patternFrame(kWidth, kHeight);
    BenchSupport::FilterChainRun run;
    run.width = kWidth;
    run.height = kHeight;
    run.inputFormat = AV_PIX_FMT_GBRAP;
    run.outputFormat = AV_PIX_FMT_GBRAP;
    const std::string inset = std::to_string(static_cast<int>(kInset));
    const std::string right = std::to_string(static_cast<int>(kWidth - kInset));
    run.steps = {{"perspective", "pin",
        "x0=" + inset + ":y0=0:x1=" + right + ":y1=0:x2=0:y2=H:x3=W:y3=H:sense=destination:interpolation=linear"}};
    run.fill = [&](AVFrame* input) { BenchSupport::copyRGBAToGBRAP(input, pixels); };
    run.setUpError = "the perspective graph could not be set up";
    run.frameError = "perspective did not return a frame";
    BenchSupport::runFilterChain(state, run);
}
BENCHMARK(BM_PerspectiveFFmpeg)->UseRealTime()->Unit(benchmark::kMillisecond);

// FFmpeg's displace of the RGBA frame by uniform x and y maps (a shift of 64 pixels, blank edges): one
// displaced sample a pixel.
void BM_DisplaceFFmpeg(benchmark::State& state)
{
    const std::vector<unsigned char> pixels = BenchSupport::patternFrame(kWidth, kHeight);
    AVFilterGraph* graph = avfilter_graph_alloc();
    const std::string args = "video_size=" + std::to_string(kWidth) + "x" + std::to_string(kHeight)
        + ":pix_fmt=" + std::to_string(AV_PIX_FMT_RGBA) + ":time_base=1/30:pixel_aspect=1/1";
    AVFilterContext* inputs[3] = {nullptr, nullptr, nullptr};
    AVFilterContext* displace = nullptr;
    AVFilterContext* sink = nullptr;
    bool ok = true;
    const char* names[3] = {"source", "xmap", "ymap"};
    for (int i = 0; i < 3; ++i) {
        ok = ok
            && avfilter_graph_create_filter(
                   &inputs[i], avfilter_get_by_name("buffer"), names[i], args.c_str(), nullptr, graph)
                >= 0;
    }
    ok = ok
        && avfilter_graph_create_filter(
               &displace, avfilter_get_by_name("displace"), "displace", "edge=blank", nullptr, graph)
            >= 0
        && avfilter_graph_create_filter(&sink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr, graph) >= 0;
    for (int i = 0; ok && i < 3; ++i) {
        ok = avfilter_link(inputs[i], 0, displace, static_cast<unsigned>(i)) >= 0;
    }
    ok = ok && avfilter_link(displace, 0, sink, 0) >= 0 && avfilter_graph_config(graph, nullptr) >= 0;
    AVFrame* frames[3] = {av_frame_alloc(), av_frame_alloc(), av_frame_alloc()};
    AVFrame* output = av_frame_alloc();
    for (int i = 0; ok && i < 3; ++i) {
        frames[i]->format = AV_PIX_FMT_RGBA;
        frames[i]->width = kWidth;
        frames[i]->height = kHeight;
        ok = av_frame_get_buffer(frames[i], 0) >= 0;
        if (ok && i == 0) {
            BenchSupport::copyRGBA(frames[i], pixels);
        } else if (ok) {
            for (int y = 0; y < kHeight; ++y) {
                std::fill(frames[i]->data[0] + y * frames[i]->linesize[0],
                    frames[i]->data[0] + y * frames[i]->linesize[0] + kWidth * 4, static_cast<unsigned char>(192));
            }
        }
    }
    int64_t pts = 0;
    for (auto _ : state) {
        if (!ok) {
            state.SkipWithError("the displace graph could not be set up");
            break;
        }
        bool written = true;
        for (int i = 0; i < 3; ++i) {
            // The source keeps its reference to the frame data; each map frame is written anew.
            frames[i]->pts = pts;
            written = written && av_buffersrc_write_frame(inputs[i], frames[i]) >= 0;
        }
        ++pts;
        if (!written || av_buffersink_get_frame(sink, output) < 0) {
            state.SkipWithError("displace did not return a frame");
            break;
        }
        av_frame_unref(output);
    }
    for (AVFrame*& frame : frames) {
        av_frame_free(&frame);
    }
    av_frame_free(&output);
    avfilter_graph_free(&graph);
    BenchSupport::pixelRate(state, kWidth, kHeight);
}
BENCHMARK(BM_DisplaceFFmpeg)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runGLBenchmarks(argc, argv);
}
