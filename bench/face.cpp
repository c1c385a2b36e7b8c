// Face beauty (complexion and face-mesh smoothing) and face reshape at 1280 x 720 with one face on the GL
// context.

#include "GLBenchMain.h"
#include "GLBenchScene.h"

#include <vector>

#include "core/FaceMeshTables.h"
#include "effects/face/FaceBeauty.h"
#include "effects/face/FaceReshape.h"
#include "effects/face/FaceTouch.h"
#include "media/FaceLandmarkKeyFrame.h"

using namespace NQVideoEngine::Core;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

using BenchSupport::timeDraws;

// A frontal face from the mesh's texture map, half the view high, centred.
FaceLandmarkKeyFrame benchFace()
{
    FaceLandmarkKeyFrame frame;
    const float size = 0.5f;
    for (size_t i = 0; i < kFaceStandardUVCount / 2; ++i) {
        frame.landmarks.push_back(0.5f + (kFaceStandardUV[i * 2] - 0.5f) * size * kHeight / kWidth);
        frame.landmarks.push_back(0.5f + (0.5f - kFaceStandardUV[i * 2 + 1]) * size);
        frame.landmarks.push_back(0.0f);
    }
    return frame;
}

struct GLScene : BenchSupport::GLScene {
    GLScene()
        : BenchSupport::GLScene(kWidth, kHeight, BenchSupport::patternFrame(kWidth, kHeight))
    {
    }
};

void frameRate(benchmark::State& state)
{
    state.counters["frames/s"]
        = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// range(0): complexion, range(1): adjust intensity.
void BM_FaceBeauty(benchmark::State& state)
{
    GLScene scene;
    FaceBeauty beauty(&scene.layer);
    beauty.setComplexionIntensity(static_cast<int>(state.range(0)));
    beauty.setColdWarmIntensity(static_cast<int>(state.range(0)) / 2);
    beauty.setAdjustIntensity(static_cast<int>(state.range(1)));
    beauty.updateFaceData({benchFace()}, Vec2i(kWidth, kHeight), AffineT<float>());
    timeDraws(
        state, scene, [&] { return beauty.draw(scene.source, scene.time); }, "the face beauty did not draw");
    frameRate(state);
}
BENCHMARK(BM_FaceBeauty)
    ->ArgNames({"complexion", "adjust"})
    ->Args({50, 0})
    ->Args({0, 60})
    ->Args({50, 60})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// All eight strengths on.
void BM_FaceReshape(benchmark::State& state)
{
    GLScene scene;
    FaceReshape reshape(&scene.layer);
    reshape.updateEyeEnlargeStrength(0.5f);
    reshape.updateFaceSlimStrength(0.5f);
    reshape.updateFaceShaveStrength(0.5f);
    reshape.updateChinChangeStrength(0.3f);
    reshape.updateMouthAdjustStrength(0.3f);
    reshape.updateNoseAdjustStrength(0.3f);
    reshape.updateNoseWidthStrength(0.3f);
    reshape.updateForeHeadStrength(0.3f);
    reshape.updateFaceData({benchFace()}, Vec2i(kWidth, kHeight), AffineT<float>());
    timeDraws(
        state, scene, [&] { return reshape.draw(scene.source, scene.time); }, "the face reshape did not draw");
    frameRate(state);
}
BENCHMARK(BM_FaceReshape)->UseRealTime()->Unit(benchmark::kMillisecond);

// Skin smoothing while its blur value moves every frame inside one kernel size (range(0) the amount: 9 gives
// a 9 x 9 window, 29 a 29 x 29 one); the first draw, which builds the program, is outside the timing.
void BM_SkinSmoothingAnimatedBlur(benchmark::State& state)
{
    GLScene scene;
    FaceTouch touch(&scene.layer);
    const float amount = static_cast<float>(state.range(0));
    int frame = 0;
    timeDraws(
        state, scene,
        [&] {
            touch.setBlurAmount(amount + 0.1f * static_cast<float>(frame++ % 9));
            return touch.draw(scene.source, scene.time);
        },
        "the skin smoothing did not draw");
    state.counters["builds"] = touch.buildCount();
    frameRate(state);
}
BENCHMARK(BM_SkinSmoothingAnimatedBlur)->Arg(9)->Arg(29)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runGLBenchmarks(argc, argv);
}
