#pragma once

#include <memory>
#include <vector>

#include "core/Vec2T.h"
#include "core/Vec2i.h"
#include "gl/GLPassRunner.h"

namespace NQVideoEngine {
namespace Core {

class GLShader;
class GLTexture;
class RenderLayer;

// A repeated 9-tap box blur over five growing scales (taps at 1, 3, 9 and 27 steps each side), each scale a
// horizontal and a vertical pass; the early scales run on a reduced lower-left part of two pooled textures.
class FastBlurStrengthEqualOneRender {
public:
    static const char* const kProgramName;

    explicit FastBlurStrengthEqualOneRender(RenderLayer* layer);
    ~FastBlurStrengthEqualOneRender();
    FastBlurStrengthEqualOneRender(const FastBlurStrengthEqualOneRender&) = delete;
    FastBlurStrengthEqualOneRender& operator=(const FastBlurStrengthEqualOneRender&) = delete;

    // The fraction of the size a level works on for an amount (at most 1, at least one pixel).
    static float LevelScale(float levelValue, float amount);

    // Blurs input (size already converted by the resolution ratio) into the layer's current destination.
    // False, drawing nothing, without input, destination, program or a positive finite amount.
    bool draw(const Vec2i& size, const std::shared_ptr<GLTexture>& input, float amount);

private:
    std::vector<float> mLevels{0.2f, 0.3f, 0.5f, 0.8f, 1.0f};
    int mLastLevel = 4;
    Vec2T<float> mFirstDirection{1.0f, 0.0f};
    Vec2T<float> mSecondDirection{0.0f, 1.0f};
    std::shared_ptr<GLShader> mShader;
    GLPassRunner mRunner;
    RenderLayer* mLayer;
};

} // namespace Core
} // namespace NQVideoEngine
