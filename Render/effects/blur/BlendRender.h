#pragma once

#include <memory>
#include <string>

#include "gl/GLPassRunner.h"
#include "tree/BlendModes.h"

namespace NQVideoEngine {
namespace Core {

class GLTexture;
class RenderLayer;

// Blend modes of the glow: 0 multiply, 1 add, 2 lighten, 3 screen, 4 overlay.
using GlowBlendMode = int;

// Composites a glow texture over a base texture with one of the glow blend modes into the layer's current
// destination. One registered program per mode 0..5; other modes draw with the program of mode 5 (add).
class BlendRender {
public:
    static const char* const kProgramPrefix;

    explicit BlendRender(RenderLayer* layer);
    ~BlendRender();
    BlendRender(const BlendRender&) = delete;
    BlendRender& operator=(const BlendRender&) = delete;

    static BlendMode getBlendModeFromGlow(GlowBlendMode mode);
    // The fragment source of a glow mode.
    static std::string fragmentSource(GlowBlendMode mode);
    void buildShader(GlowBlendMode mode);

    // False, drawing nothing, without both textures, a destination or the program.
    bool draw(const std::shared_ptr<GLTexture>& base, const std::shared_ptr<GLTexture>& blend, GlowBlendMode mode);
    GlowBlendMode mode() const { return mMode; }

private:
    GLPassRunner mRunner;
    GlowBlendMode mMode = 1;
    RenderLayer* mLayer;
};

} // namespace Core
} // namespace NQVideoEngine
