#pragma once

#include <functional>
#include <memory>
#include <string>

#include "gl/RenderPass.h"
#include "tree/BlendModes.h"

namespace NQVideoEngine {
namespace Core {

class GLShader;
class RenderAVLayer;

// Base of the decorations an AV layer draws over its content after its effects (stroke, drop shadow, colour
// overlay). The parameter group is named by the style's enable key, which is also its registry key. While a
// style draws, its layer hands it the layer's own content and the picture the layer is drawn onto; drawSelf
// receives the result of the styles before it and draws a complete new result into the current destination.
class RenderLayerStyle : public RenderPass {
public:
    static constexpr unsigned int kTypeColorOverlay = 2;
    static constexpr unsigned int kTypeDropShadow = 8;
    static constexpr unsigned int kTypeStroke = 9;

    RenderLayerStyle(RenderAVLayer* layer, const std::string& enableKey, unsigned int styleType);
    // Copies the pass (an empty group: subclasses add copies of their streams) and the type, and shares both
    // textures; the program starts afresh.
    RenderLayerStyle(const RenderLayerStyle& other);
    ~RenderLayerStyle() override;

    // The drawing order among a layer's styles; a layer keeps one style per type.
    unsigned int styleType() const { return mStyleType; }
    void setLayerTexture(
        const std::shared_ptr<GLTexture>& layerTexture, const std::shared_ptr<GLTexture>& backdropTexture);
    const std::shared_ptr<GLTexture>& layerTexture() const { return mLayerTexture; }
    // May be empty.
    const std::shared_ptr<GLTexture>& backdropTexture() const { return mBackdropTexture; }
    // Also releases both textures and the kept program.
    void unprepare() override;

protected:
    // The enable key, "_" and the decimal blend mode number.
    std::string programKey(BlendMode mode) const;
    // The program for mode's key: the kept one when the key is unchanged, else the shader manager's, else the one
    // build makes (kept, not registered). Only the current program is kept.
    std::shared_ptr<GLShader> programFor(BlendMode mode, const std::function<std::shared_ptr<GLShader>()>& build);
    // Registers the sources with the layer's shader manager under mode's key and returns null, or returns an
    // unregistered program made from them.
    std::shared_ptr<GLShader> buildProgram(
        BlendMode mode, const std::string& vertex, const std::string& fragment, bool registerWithManager);
    // Binds the current destination cleared to transparent; false without one.
    bool clearCurrentDestination();
    // One full-screen quad through program ("position" at 0, "inCoords" at 1); false without GL settings.
    bool drawQuad(GLShader& program);

private:
    unsigned int mStyleType;
    std::shared_ptr<GLTexture> mLayerTexture;
    std::shared_ptr<GLTexture> mBackdropTexture;
    std::shared_ptr<GLShader> mProgram;
    std::string mProgramKey;
};

} // namespace Core
} // namespace NQVideoEngine
