// Effects at the limits of their values on a 1280 x 720 frame: the camera blur with its kernel at the radius
// bound, and a reflection blurred by 1e9 whose layer the texture limits cut, each through the layer's effect
// chain as a frame draws it.

#include "GLBenchMain.h"
#include "GLBenchScene.h"

#include <utility>

#include "effects/geometry/Reflect.h"
#include "effects/image/CameraBlur.h"
#include "gl/GLTextureManager.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "tree/LayerSizeExtendData.h"

using namespace NQVideoEngine::Core;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// Draws the layer's chain with the one effect each iteration and reports the texture memory it peaked at.
void timeChain(benchmark::State& state, BenchSupport::GLScene& scene, RenderEffect& effect)
{
    scene.layer.addEffect(&effect);
    auto draw = [&] {
        LayerSizeExtendData& data = scene.layer.layerSizeExtendData();
        data = LayerSizeExtendData();
        data.size = data.originSize = data.baseSize = Vec2i(kWidth, kHeight);
        scene.layer.RenderLayer::prepareForFrame(scene.time);
        return scene.layer.RenderLayer::drawSelf(scene.source, scene.time);
    };
    BenchSupport::timeDraws(state, scene, draw, "the layer did not draw");
    scene.layer.removeEffect(&effect, false);
    const LayerSizeExtendData& data = scene.layer.layerSizeExtendData();
    state.counters["layer_w"] = data.size.x;
    state.counters["layer_h"] = data.size.y;
    state.counters["peak_MiB"] = static_cast<double>(scene.settings->textureManager()->peakBytes()) / (1 << 20);
    BenchSupport::pixelRate(state, kWidth, kHeight);
}

// The flat map at Quality 1 and a strength of 1500: every kernel stands at the radius bound (1024 map rows either
// side) over a map of 720 rows.
void BM_CameraBlurAtTheRadiusBound(benchmark::State& state)
{
    BenchSupport::GLScene scene(kWidth, kHeight, BenchSupport::patternFrame(kWidth, kHeight));
    CameraBlur effect(&scene.layer);
    for (const auto& [id, value] : {std::pair<const char*, double>{"JX_Camera_Blur-0002", 1500},
             std::pair<const char*, double>{"JX_Camera_Blur-0003", 1}}) {
        effect.rootStream()->getKeyframeStreamByMatchName(id)->setDefaultValue(
            PropertyValue(value, PropertyValue::kOneD));
    }
    timeChain(state, scene, effect);
}
BENCHMARK(BM_CameraBlurAtTheRadiusBound)->UseRealTime()->Unit(benchmark::kMillisecond);

// A reflection on the frame's bottom edge with a blur amount of 1e9, one or two blur passes (the argument).
void BM_ReflectionBlur1e9(benchmark::State& state)
{
    BenchSupport::GLScene scene(kWidth, kHeight, BenchSupport::patternFrame(kWidth, kHeight));
    Reflect effect(&scene.layer);
    effect.setFloorPosition(Vec2T<float>(0, kHeight));
    effect.setBlurAmount(1e9f);
    effect.setBlurType(state.range(0) == 2 ? Reflect::TwoPasses : Reflect::OnePass);
    timeChain(state, scene, effect);
}
BENCHMARK(BM_ReflectionBlur1e9)->ArgName("passes")->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runGLBenchmarks(argc, argv);
}
