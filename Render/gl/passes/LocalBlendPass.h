#pragma once

#include <qopengl.h>

#include <memory>

#include "core/RectT.h"
#include "core/Vec2i.h"

namespace NQVideoEngine {
namespace Core {

class GLShader;
class GLTexture;
class RenderLayer;

// Copies the part of a texture that covers a rectangle of the view (view pixels, y down) into the same
// rectangle of whatever target is bound, with the caller's blending. The texture is taken to cover the view.
class LocalBlendPass {
public:
    static const char* const kShaderName;
    static const char* const kVertexShader;
    static const char* const kFragmentShader;

    explicit LocalBlendPass(RenderLayer* layer);
    LocalBlendPass(const LocalBlendPass& other);
    LocalBlendPass& operator=(const LocalBlendPass&) = delete;
    ~LocalBlendPass();

    void buildShader();
    void setViewSize(int width, int height);
    void setRect(const RectT<float>& rect);
    // Fetches the program and creates and fills the quad buffer as needed.
    void prepare();
    void draw(const std::shared_ptr<GLTexture>& texture);
    // Drops the program and deletes the quad buffer; the next prepare makes and fills a new one.
    void unprepare();

    bool quadDirty() const { return mQuadDirty; }

private:
    RenderLayer* mLayer;
    GLuint mQuadBuffer = 0;
    Vec2i mViewSize{1, 1};
    RectT<float> mRect{0, 0, 1, 1};
    bool mQuadDirty = true;
    std::shared_ptr<GLShader> mShader;
};

} // namespace Core
} // namespace NQVideoEngine
