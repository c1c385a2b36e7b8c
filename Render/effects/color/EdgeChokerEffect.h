#pragma once

#include <memory>

#include "tree/RenderEffect.h"

namespace NQVideoEngine {
namespace Core {

class GLShader;

// Chokes a layer's alpha edge: each alpha is multiplied by the least of its own and the alphas on a ring of
// 64 points at the edge width, inside a clip rectangle of texture coordinates; outside it the layer is cleared.
class EdgeChokerEffect : public RenderEffect {
public:
    static const char* const kMatchName;

    explicit EdgeChokerEffect(RenderLayer* host);
    EdgeChokerEffect(const EdgeChokerEffect& other);
    ~EdgeChokerEffect() override;

    void setEdgeWidth(float width);
    // Insets from the bottom (x), top (y), left (z) and right (w) in texture coordinates.
    void setClip(float x, float y, float z, float w);

    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    void unprepare() override;
    void prepareForFrame(const TimeUnit& time) override;
    // Always true: the effect is drawn again every frame.
    bool hasAnimation() override;
    static const char* fragmentSource();

private:
    std::shared_ptr<GLShader> mShader;
    float mEdgeWidth = 0.0f;
    float mClip[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

} // namespace Core
} // namespace NQVideoEngine
