#pragma once

#include <memory>

#include "core/ColorT.h"

namespace NQVideoEngine {
namespace Core {

class GLTexture;

// A 1 x 1 texture of one premultiplied colour: a quad sampling it anywhere shows that colour, as a picture of
// any size filled with it would. Made again only when the colour changes. A copy starts without a texture.
class GLColorSwatch {
public:
    GLColorSwatch() = default;
    GLColorSwatch(const GLColorSwatch&) { }
    GLColorSwatch& operator=(const GLColorSwatch&);
    ~GLColorSwatch();

    // The texture of `color` (straight alpha, clamped to 0..1), or null when none can be made.
    std::shared_ptr<GLTexture> texture(const ColorT<float>& color);
    // Deletes the texture; the GL context must be current.
    void release();

private:
    std::shared_ptr<GLTexture> mTexture;
    unsigned char mPixel[4] = {0, 0, 0, 0};
};

} // namespace Core
} // namespace NQVideoEngine
