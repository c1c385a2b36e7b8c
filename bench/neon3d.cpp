// The 3-D neon effect on the GL context: a ring picture of 128 x 128 and 256 x 256 pixels, with 1, 5 and 20 copies
// (each copy ray-marched in the one scene pass), the distance field included; and a ring of 1280 x 720 at the
// defaults, with one group of parameters at 1e30 (stroke, glow, copy transform) and with all of them there and 20
// copies. Measured on this machine (shared), before the bounds and after: defaults 235 ms, 198 ms; copy transform
// 1.40 s, 0.47 s; everything at 1e30 24.3 s, 0.72 s. Another run: defaults 108 ms, 138 ms; copy transform 749 ms,
// 219 ms; everything at 1e30 11.6 s, 356 ms.

#include "GLBenchMain.h"
#include "GLBenchScene.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "effects/quick3d/Neon3DEffect.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "tree/LayerSizeExtendData.h"

using namespace NQVideoEngine::Core;

namespace {

// An opaque white ring about the centre, between a quarter and a third of the side, transparent elsewhere.
std::vector<unsigned char> ringFrame(int side)
{
    std::vector<unsigned char> pixels(static_cast<size_t>(side) * side * 4, 0);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const float d = std::hypot(x + 0.5f - side / 2.0f, y + 0.5f - side / 2.0f);
            if (d >= side / 4.0f && d <= side / 3.0f) {
                std::fill_n(pixels.data() + (static_cast<size_t>(y) * side + x) * 4, 4, 255);
            }
        }
    }
    return pixels;
}

void setNumber(RenderEffect& effect, int number, double value)
{
    char id[32];
    std::snprintf(id, sizeof(id), "JX_3D_Neon-%04d", number);
    std::shared_ptr<KeyframeStream> stream = effect.rootStream()->getKeyframeStreamByMatchName(id);
    if (stream) {
        stream->setDefaultValue(PropertyValue(value, PropertyValue::kOneD));
    }
}

// Arguments: the side in pixels and the number of copies.
void BM_Neon3D(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    BenchSupport::GLScene scene(side, side, ringFrame(side));
    Neon3DEffect effect(&scene.layer);
    setNumber(effect, 3, static_cast<double>(state.range(1)));
    auto draw = [&] {
        LayerSizeExtendData& data = scene.layer.layerSizeExtendData();
        data = LayerSizeExtendData();
        data.size = data.originSize = data.baseSize = Vec2i(side, side);
        effect.prepareForFrame(scene.time);
        return effect.drawSelf(scene.source, scene.time);
    };
    BenchSupport::timeDraws(state, scene, draw, "the effect did not draw");
    BenchSupport::pixelRate(state, side, side);
}
BENCHMARK(BM_Neon3D)
    ->ArgNames({"side", "copies"})
    ->ArgsProduct({{128, 256}, {1, 5, 20}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// An opaque white ring of width x height about the centre, between a quarter and a third of the height.
std::vector<unsigned char> wideRing(int width, int height)
{
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float d = std::hypot(x + 0.5f - width / 2.0f, y + 0.5f - height / 2.0f);
            if (d >= height / 4.0f && d <= height / 3.0f) {
                std::fill_n(pixels.data() + (static_cast<size_t>(y) * width + x) * 4, 4, 255);
            }
        }
    }
    return pixels;
}

// The parameters of each group set to 1e30, by stream number: 0 none, 1 stroke width, 2 glow size and opacity,
// 3 the copy transforms (first and step), 4 all of them with 20 copies.
const std::vector<std::vector<int>>& hugeGroups()
{
    static const std::vector<std::vector<int>> groups = {{}, {2}, {8, 9},
        {25, 26, 27, 28, 29, 30, 31, 32, 33, 35, 36, 37, 38, 39, 40, 41, 42, 43},
        {2, 3, 4, 8, 9, 25, 26, 27, 28, 29, 30, 31, 32, 33, 35, 36, 37, 38, 39, 40, 41, 42, 43}};
    return groups;
}

// Argument: the group of parameters at 1e30 (see hugeGroups).
void BM_Neon3D720pHugeParameters(benchmark::State& state)
{
    const int width = 1280;
    const int height = 720;
    BenchSupport::GLScene scene(width, height, wideRing(width, height));
    Neon3DEffect effect(&scene.layer);
    for (int number : hugeGroups()[static_cast<size_t>(state.range(0))]) {
        setNumber(effect, number, 1e30);
    }
    auto draw = [&] {
        LayerSizeExtendData& data = scene.layer.layerSizeExtendData();
        data = LayerSizeExtendData();
        data.size = data.originSize = data.baseSize = Vec2i(width, height);
        effect.prepareForFrame(scene.time);
        return effect.drawSelf(scene.source, scene.time);
    };
    BenchSupport::timeDraws(state, scene, draw, "the effect did not draw");
    BenchSupport::pixelRate(state, width, height);
}
BENCHMARK(BM_Neon3D720pHugeParameters)
    ->ArgName("huge")
    ->DenseRange(0, 4)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    return runGLBenchmarks(argc, argv);
}
