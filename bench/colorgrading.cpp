// The colour studio with every section on at 1920 x 1080 on the GL context, and FFmpeg's eq and curves filters on
// the same frame on the CPU.

#include "GLBenchMain.h"
#include "GLBenchScene.h"

#include <memory>
#include <string>
#include <vector>

#include "effects/color/ColorStudio.h"
#include "properties/ColorCurveProperty.h"
#include "properties/ColorWheelProperty.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"

using namespace NQVideoEngine::Core;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

struct GLScene : BenchSupport::GLScene {
    GLScene()
        : BenchSupport::GLScene(kWidth, kHeight, BenchSupport::patternFrame(kWidth, kHeight))
    {
    }
};

void pixelRate(benchmark::State& state)
{
    BenchSupport::pixelRate(state, kWidth, kHeight);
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
    const std::vector<unsigned char> pixels = BenchSupport::patternFrame(kWidth, kHeight);
    BenchSupport::FilterChainRun run;
    run.width = kWidth;
    run.height = kHeight;
    run.outputFormat = AV_PIX_FMT_RGBA;
    run.steps = {{"eq", "eq", "contrast=1.2:brightness=0.05:saturation=1.2:gamma=1.1"},
        {"curves", "curves", "master=0/0 0.25/0.2 0.75/0.85 1/1"}};
    run.fill = [&](AVFrame* input) { BenchSupport::copyRGBA(input, pixels); };
    run.setUpError = "the eq and curves graph could not be set up";
    run.frameError = "eq and curves did not return a frame";
    BenchSupport::runFilterChain(state, run);
}
BENCHMARK(BM_EqCurvesFFmpeg)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runGLBenchmarks(argc, argv);
}
