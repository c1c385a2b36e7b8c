/*
 * Allocates and frees the GL texture that carries one frame, and points the engine's vertical-flip
 * pass at a given texture; without a manager or a flip pass the output stays as it was.
 */
#include "View/TemplateSDK/GLVideoPlayerHandler.h"

#include <memory>

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include "gl/GLTexture.h"
#include "gl/passes/FullScreenRenderPass.h"
#include "runtime/RenderManager.h"

namespace NQVideoEngine {
namespace Fennick {

void GLVideoPlayerHandler::setOutputTexture(unsigned int texture, int width, int height)
{
    Core::RenderManager* manager = renderManager();
    if (manager && manager->flipVerticalPass()) {
        manager->flipVerticalPass()->setCustomOutput(std::make_shared<Core::GLTexture>(texture, width, height, false));
    }
}

// Needs a current GL context, and leaves texture unit 0 active with nothing bound to its 2D
// target.
FrameTexture::FrameTexture(int width, int height)
    : mWidth(width)
    , mHeight(height)
{
    QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glGenTextures(1, &mTexture);
    gl->glBindTexture(GL_TEXTURE_2D, mTexture);
    gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Only level 0 is given storage, and GL's default minifying filter reads mipmaps, so without a
    // plain linear filter the texture would be incomplete.
    gl->glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl->glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl->glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl->glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
}

FrameTexture::~FrameTexture()
{
    if (QOpenGLContext* context = QOpenGLContext::currentContext()) {
        context->functions()->glDeleteTextures(1, &mTexture);
    }
}

} // namespace Fennick
} // namespace NQVideoEngine
