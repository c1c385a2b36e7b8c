#pragma once

#include <memory>

#include "core/Vec2i.h"

namespace NQVideoEngine {
namespace Core {

class GLShader;
class GLTexture;
class RenderLayer;

// Draws one texture stretched over the whole of the layer's current render destination with a smoothed
// bilinear resample: the fraction between lattice points of twice the given size is eased with
// f * f * (3 - 2 f). A plain object owned by its user; every instance of a render context shares the
// "ResizeEffect" program.
class ResizeEffect {
public:
    static const char* const kProgramName;

    explicit ResizeEffect(RenderLayer* layer);
    ~ResizeEffect();
    ResizeEffect(const ResizeEffect&) = delete;
    ResizeEffect& operator=(const ResizeEffect&) = delete;

    // Clears the current destination and fills it with texture; size (the destination's size in pixels) sets
    // the sampling lattice only. False, drawing nothing, without texture, settings or program.
    bool draw(const Vec2i& size, const std::shared_ptr<GLTexture>& texture);

private:
    std::shared_ptr<GLShader> mShader;
    RenderLayer* mLayer;
};

} // namespace Core
} // namespace NQVideoEngine
