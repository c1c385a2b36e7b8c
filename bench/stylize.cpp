// The nine-slice frame (super frame, tiled) and the transition kit at 1920 x 1080 on the GL context, and the
// mesh of a tiled 4096 x 4096 frame on the CPU.

#include "GLBenchMain.h"
#include "GLBenchScene.h"

#include <memory>
#include <string>
#include <vector>

#include "effects/stylize/NineSliceMesh.h"
#include "effects/stylize/SuperFrame.h"
#include "effects/stylize/TransitionKit.h"
#include "media/AVSourceTable.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"

using namespace NQVideoEngine::Core;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// The scene with further layers of the composition, each showing an image as its source.
struct Scene : BenchSupport::GLScene {
    // The base is constructed first, so comp and layer already exist here, and comp has its source
    // table before an image layer can be added.
    Scene()
        : BenchSupport::GLScene(kWidth, kHeight, BenchSupport::patternFrame(kWidth, kHeight))
    {
        comp.setSourceTable(table);
        layer.setLayerId("self");
    }
    // This body runs before the base is destroyed, so comp is still valid. Each layer leaves comp
    // before it is deleted, otherwise comp would hold a dangling pointer.
    ~Scene()
    {
        for (RenderAVLayer* other : others) {
            comp.removeLayer(other);
            delete other;
        }
        for (GLTexture& texture : images) {
            DeleteTexture(texture);
        }
    }
    void addImageLayer(const std::string& id, int width, int height)
    {
        std::vector<unsigned char> pixels = BenchSupport::patternFrame(width, height);
        images.push_back(CreateTexture(width, height, true, pixels.data()));
        // The table gets its own copy of the texture description. A pointer into images would
        // dangle once a later push_back reallocates the vector.
        const std::string key = table->createTextureSource(
            std::make_shared<GLTexture>(images.back()), ColorFormatRGBA, width, height, id);
        auto* other = new RenderAVLayer(&comp);
        comp.addLayer(other, false, LayerGroupContent);
        // This id is the string that the benchmarks below give to an effect as a parameter, such
        // as "frame" or "next".
        other->setLayerId(id);
        other->setSourceID(key, true);
        other->setLayerDuration(TimeUnit(10.0, 30.0));
        others.push_back(other);
    }

    std::shared_ptr<AVSourceTable> table = std::make_shared<AVSourceTable>();
    // Owned here through raw pointers and freed in the destructor.
    std::vector<RenderAVLayer*> others;
    std::vector<GLTexture> images;
};

// Call it after the timed loop, when the iteration count is final. The rate is iterations over
// elapsed time, so 60 draws in 0.5 s show as 120.
void framesPerSecond(benchmark::State& state)
{
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// An id that the effect does not have is skipped without a message, so a mistyped one leaves that
// parameter at its default and the benchmark still runs.
void set(RenderEffect& effect, const std::string& id, const PropertyValue& value)
{
    if (std::shared_ptr<KeyframeStream> stream = effect.rootStream()->getKeyframeStreamByMatchName(id)) {
        stream->setDefaultValue(value);
    }
}

// A 100 x 80 frame image with margins 10, 10, 20, 20 tiled over the whole layer (31 x 18 tiles of its 60 x 60
// centre), the content stretched under it.
void BM_SuperFrameTiledGL(benchmark::State& state)
{
    Scene scene;
    scene.addImageLayer("frame", 100, 80);
    scene.addImageLayer("content", 1280, 720);
    // Declared after scene, so it is destroyed before the layer it was built on.
    SuperFrame effect(&scene.layer);
    set(effect, "JX_Super_Frame-0001", PropertyValue(2.0));
    set(effect, "JX_Super_Frame-0002", PropertyValue(std::string("frame")));
    set(effect, "JX_Super_Frame-0003", PropertyValue(std::string("content")));
    set(effect, "JX_Super_Frame-0010", PropertyValue(3.0));
    set(effect, "JX_Super_Frame-0017", PropertyValue(2.0));
    // The first pair comes off the height and the second off the width: 80 - 10 - 10 = 60 and 100
    // - 20 - 20 = 60. On the layer that leaves 1880 / 60 = 31.3 by 1060 / 60 = 17.7 tiles.
    const int margins[4] = {10, 10, 20, 20};
    // Writes the parameters 0005 to 0008. The id has room for one digit, so the sum 5 + i must
    // stay below 10.
    for (int i = 0; i < 4; ++i) {
        set(effect, "JX_Super_Frame-000" + std::to_string(5 + i), PropertyValue(static_cast<double>(margins[i])));
    }
    BenchSupport::timeDraws(
        state, scene, [&] { return effect.draw(scene.source, scene.time); }, "the frame did not draw");
    BenchSupport::pixelRate(state, kWidth, kHeight);
    framesPerSecond(state);
}
BENCHMARK(BM_SuperFrameTiledGL)->UseRealTime()->Unit(benchmark::kMillisecond);

// Halfway through a transition to another layer: both sides sampled three times (aberration), distorted,
// moved and colour corrected.
void BM_TransitionKitGL(benchmark::State& state)
{
    Scene scene;
    // As large as the composition, so both sides of the transition have the same size.
    scene.addImageLayer("next", kWidth, kHeight);
    TransitionKit effect(&scene.layer);
    set(effect, "JX_Transition_Kit-0001", PropertyValue(std::string("next")));
    set(effect, "JX_Transition_Kit-0002", PropertyValue(3.0));
    set(effect, "JX_Transition_Kit-0003", PropertyValue(50.0));
    set(effect, "JX_Transition_Kit-0005", PropertyValue(Vec2T<float>(kWidth / 2.0f, kHeight / 2.0f), true));
    set(effect, "JX_Transition_Kit-0006", PropertyValue(30.0));
    set(effect, "JX_Transition_Kit-0012", PropertyValue(15.0));
    set(effect, "JX_Transition_Kit-0023", PropertyValue(40.0));
    set(effect, "JX_Transition_Kit-0024", PropertyValue(5.0));
    set(effect, "JX_Transition_Kit-0029", PropertyValue(30.0));
    set(effect, "JX_Transition_Kit-0030", PropertyValue(10.0));
    BenchSupport::timeDraws(
        state, scene, [&] { return effect.draw(scene.source, scene.time); }, "the transition did not draw");
    BenchSupport::pixelRate(state, kWidth, kHeight);
    framesPerSecond(state);
}
BENCHMARK(BM_TransitionKitGL)->UseRealTime()->Unit(benchmark::kMillisecond);

// The strip of a 4096 x 4096 frame tiled both ways with the 60 x 60 centre: 68 x 68 tiles.
void BM_NineSliceMeshTiled4096(benchmark::State& state)
{
    // Same image and margins as in the GL benchmark: (4096 - 40) / 60 = 67.6 and (4096 - 20) / 60
    // = 67.9, both rounded up to 68.
    const NineSliceFrame frame{100, 80, 10, 10, 20, 20};
    // Kept outside the loop so that its storage can be reused from one iteration to the next.
    std::vector<float> vertices;
    for (auto _ : state) {
        if (!buildNineSliceMesh(RectT<float>(0, 0, 4096, 4096), frame, NineSliceFill::TileBoth, vertices)) {
            // Reporting the error does not leave the loop by itself, hence the break.
            state.SkipWithError("the mesh was refused");
            break;
        }
        benchmark::DoNotOptimize(vertices.data());
    }
    state.counters["vertices"] = static_cast<double>(vertices.size() / kNineSliceFloatsPerVertex);
}
BENCHMARK(BM_NineSliceMeshTiled4096)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return runGLBenchmarks(argc, argv);
}
