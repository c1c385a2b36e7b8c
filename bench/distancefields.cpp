// Jump-flood distance fields, the layer styler and the radial blur at 1280 x 720 on the GL context.

#include "GLBenchMain.h"
#include "GLBenchScene.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "effects/blur/CCRadialBlur.h"
#include "effects/blur/DistanceField.h"
#include "effects/blur/StyleEffect.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "tree/LayerSizeExtendData.h"

using namespace NQVideoEngine::Core;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// Premultiplied colours inside an ellipse filling most of the frame, transparent outside.
std::vector<unsigned char> shape()
{
    std::vector<unsigned char> pixels(static_cast<size_t>(kWidth) * kHeight * 4, 0);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const float dx = (x - kWidth / 2.0f) / 500.0f;
            const float dy = (y - kHeight / 2.0f) / 280.0f;
            if (dx * dx + dy * dy > 1.0f) {
                continue;
            }
            unsigned char* p = pixels.data() + (static_cast<size_t>(y) * kWidth + x) * 4;
            p[0] = static_cast<unsigned char>((x * 7 + y) % 256);
            p[1] = static_cast<unsigned char>((y * 3) % 256);
            p[2] = static_cast<unsigned char>(((x ^ y) * 5) % 256);
            p[3] = 255;
        }
    }
    return pixels;
}

struct GLScene : BenchSupport::GLScene {
    GLScene()
        : BenchSupport::GLScene(kWidth, kHeight, shape())
    {
        layer.layerSizeExtendData().baseSize = Vec2i(kWidth, kHeight);
        layer.layerSizeExtendData().size = Vec2i(kWidth, kHeight);
    }
};

void pixelRate(benchmark::State& state)
{
    BenchSupport::pixelRate(state, kWidth, kHeight);
}

void setNumber(RenderEffect& effect, const std::string& id, double value)
{
    std::shared_ptr<KeyframeStream> stream = effect.rootStream()->getKeyframeStreamByMatchName(id);
    if (stream) {
        stream->setDefaultValue(PropertyValue(value, PropertyValue::kOneD));
    }
}

// An outer distance field covering range(0) pixels at full resolution, without smoothing. Counters: the
// full-screen passes of one field and the logarithmic bound (a seed pass, ceil(log2 d) + 1 jump passes and an
// output pass).
void BM_DistanceField(benchmark::State& state)
{
    GLScene scene;
    DistanceField field(&scene.layer);
    const int distance = static_cast<int>(state.range(0));
    const int levels = CalculateJumpFloodIteration(distance, 1);
    auto draw = [&] {
        field.draw(scene.source, Vec2T<float>(kWidth, kHeight), 1, levels, DistanceField::Outer,
            static_cast<float>(distance), 0.0f);
        return field.passCount() > 0;
    };
    BenchSupport::timeDraws(state, scene, draw, "the field did not draw");
    state.counters["passes"] = field.passCount();
    state.counters["bound"] = 1 + (static_cast<int>(std::ceil(std::log2(static_cast<double>(distance)))) + 1) + 1;
    pixelRate(state);
}
BENCHMARK(BM_DistanceField)->Arg(16)->Arg(100)->Arg(1000)->UseRealTime()->Unit(benchmark::kMillisecond);

// The layer styler on the ellipse: range(0) 0 a solid fill, 1 a solid fill and a stroke of 20 pixels, 2 a solid
// fill and a drop shadow of 20 pixels at distance 10.
void BM_LayerStyler(benchmark::State& state)
{
    GLScene scene;
    StyleEffect styler(&scene.layer);
    setNumber(styler, "JX_Layer_Styler-0001", 1);
    setNumber(styler, "JX_Layer_Styler-0003", 2);
    styler.rootStream()
        ->getKeyframeStreamByMatchName("JX_Layer_Styler-0004")
        ->setDefaultValue(PropertyValue(ColorT<float>(1, 0, 0, 1)));
    if (state.range(0) == 1) {
        setNumber(styler, "JX_Layer_Styler-0036", 20);
        setNumber(styler, "JX_Layer_Styler-0040", 100);
    } else if (state.range(0) == 2) {
        setNumber(styler, "JX_Layer_Styler-0057", 20);
        setNumber(styler, "JX_Layer_Styler-0059", 10);
        setNumber(styler, "JX_Layer_Styler-0062", 100);
    }
    auto draw = [&] {
        styler.prepareForFrame(scene.time);
        return styler.drawSelf(scene.source, scene.time);
    };
    BenchSupport::timeDraws(state, scene, draw, "the styler did not draw");
    pixelRate(state);
}
BENCHMARK(BM_LayerStyler)->Arg(0)->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond);

// The radial blur of type range(0), amount 30, default quality 10, centred on the frame.
void BM_RadialBlur(benchmark::State& state)
{
    GLScene scene;
    CCRadialBlur blur(&scene.layer);
    setNumber(blur, "CC Radial Blur-0001", static_cast<double>(state.range(0)));
    setNumber(blur, "CC Radial Blur-0002", 30);
    blur.rootStream()
        ->getKeyframeStreamByMatchName("CC Radial Blur-0004")
        ->setDefaultValue(PropertyValue(Vec2T<float>(kWidth / 2.0f, kHeight / 2.0f), true));
    auto draw = [&] {
        blur.prepareForFrame(scene.time);
        return blur.drawSelf(scene.source, scene.time);
    };
    BenchSupport::timeDraws(state, scene, draw, "the radial blur did not draw");
    pixelRate(state);
}
BENCHMARK(BM_RadialBlur)->Arg(1)->Arg(3)->Arg(6)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runGLBenchmarks(argc, argv);
}
