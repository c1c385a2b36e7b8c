// The colour studio with every section on at 1920 x 1080 on the GL context, the colour curve and 3-D LUT effects
// on the same frame, and FFmpeg's eq and curves filters on it on the CPU.

#include "GLBenchMain.h"
#include "GLBenchScene.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "effects/EffectFileAccess.h"
#include "effects/color/ColorCurveEffect.h"
#include "effects/color/ColorStudio.h"
#include "effects/color/LutEffect.h"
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

// Five curves at 80 % intensity: one pass reading the curve table.
void BM_ColorCurveGL(benchmark::State& state)
{
    GLScene scene;
    ColorCurveEffect effect(&scene.layer);
    ColorCurveEffect::Param param;
    param.curves.curves[0].points = {{0, 1}, {0.25, 0.8}, {0.75, 0.15}, {1, 0}};
    param.curves.curves[2].points = {{0, 0.9}, {1, 0}};
    param.intensity = 80;
    effect.setParam(param);
    BenchSupport::timeDraws(
        state, scene, [&] { return effect.draw(scene.source, scene.time); }, "the curves did not draw");
    pixelRate(state);
}
BENCHMARK(BM_ColorCurveGL)->UseRealTime()->Unit(benchmark::kMillisecond);

// A 33^3 table at 70 % opacity: one pass reading the volume texture.
void BM_Lut3DGL(benchmark::State& state)
{
    const std::string folder = "/tmp/bench_colorgrading_" + std::to_string(getpid());
    const std::string path = folder + "/grade.cube";
    std::remove(path.c_str());
    mkdir(folder.c_str(), 0755);
    {
        std::ofstream cube(path);
        const int n = 33;
        cube << "LUT_3D_SIZE " << n << "\n";
        for (int b = 0; b < n; ++b) {
            for (int g = 0; g < n; ++g) {
                for (int r = 0; r < n; ++r) {
                    cube << 1 - r / 40.0 << " " << g * g / 1024.0 << " " << (r + b) / 64.0 << "\n";
                }
            }
        }
    }
    EffectFileAccess::allowFolder(folder);
    {
        GLScene scene;
        LutEffect effect(&scene.layer);
        if (!effect.setLutFile(path)) {
            state.SkipWithError("the table was not read");
        } else {
            effect.setOpacity(70);
            BenchSupport::timeDraws(
                state, scene, [&] { return effect.draw(scene.source, scene.time); }, "the LUT did not draw");
            pixelRate(state);
        }
    }
    EffectFileAccess::disallowFolder(folder);
    std::remove(path.c_str());
    rmdir(folder.c_str());
}
BENCHMARK(BM_Lut3DGL)->UseRealTime()->Unit(benchmark::kMillisecond);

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
