#pragma once

#include <memory>
#include <string>

#include "gl/RenderPass.h"

namespace NQVideoEngine {
namespace Core {

class GLFrameBufferManager;
class GLGlobalSettings;
class GLShaderManager;
class GLTexture;
class GLTextureManager;
class RenderSettings;

// A layer of the render tree: the render pass that owns other passes. Passes reach the GL state of the
// template through it.
class RenderLayer : public RenderPass {
public:
    // kind: 0 plain audio-visual layer, 1 light, 2 camera, 3 text, 4 vector shape, -1 none.
    RenderLayer(const std::string& matchName, int width, int height, int kind = 0);
    ~RenderLayer() override;

    // The GL settings of the render manager the layer belongs to (empty while it belongs to none).
    virtual std::shared_ptr<GLGlobalSettings> glGlobalSettings() const;
    // Until the render tree links layers to their render manager, the GL settings are handed in directly.
    void setGLGlobalSettings(const std::shared_ptr<GLGlobalSettings>& settings);

    std::shared_ptr<GLFrameBufferManager> frameBufferManager() const;
    std::shared_ptr<GLTextureManager> textureManager() const;
    std::shared_ptr<GLShaderManager> shaderManager() const;
    std::shared_ptr<RenderSettings> renderSettings() const;
    // A pooled RGBA texture of that size; empty when the layer has no render manager.
    std::shared_ptr<GLTexture> generateTexture(int width, int height);

    // The layer's size in pixels, scaled by the template's resolution ratio when scaled is set.
    int width(bool scaled) const override;
    int height(bool scaled) const override;
    // The template's resolution ratio (1 when not scaled or without GL settings).
    float resolutionRatio(bool scaled) const;
    // value scaled by the resolution ratio: unchanged at exactly 1; otherwise rounded to the nearest integer
    // when within 0.001 of it, else rounded down.
    int convertByResolutionRatio(int value) const;

    int kind() const { return mKind; }

private:
    int mKind;
    std::shared_ptr<GLGlobalSettings> mGLGlobalSettings;
};

} // namespace Core
} // namespace NQVideoEngine
