// The 3-D neon effect on the GL context: a ring picture of 128 x 128 and 256 x 256 pixels, with 1, 5 and 20 copies
// (each copy ray-marched in the one scene pass), the distance field included.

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

} // namespace

int main(int argc, char** argv)
{
    return runGLBenchmarks(argc, argv);
}
