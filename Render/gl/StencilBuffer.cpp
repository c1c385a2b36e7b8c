#include "gl/StencilBuffer.h"

#include "gl/Driver.h"

namespace NQVideoEngine {
namespace Core {

StencilBuffer::StencilBuffer(int width, int height)
    : mRenderbuffer(-1)
    , mWidth(width)
    , mHeight(height)
{
    OpenGLSuite* gl = Driver::GL();
    GLint previous = 0;
    gl->glGetIntegerv(GL_RENDERBUFFER_BINDING, &previous);
    GLuint name = 0;
    gl->glGenRenderbuffers(1, &name);
    if (name == 0) {
        return;
    }
    mRenderbuffer = static_cast<int>(name);
    gl->glBindRenderbuffer(GL_RENDERBUFFER, name);
    gl->glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, width, height);
    gl->glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(previous));
}

StencilBuffer::~StencilBuffer()
{
    if (mRenderbuffer >= 0) {
        const GLuint name = static_cast<GLuint>(mRenderbuffer);
        Driver::GL()->glDeleteRenderbuffers(1, &name);
        mRenderbuffer = -1;
    }
}

} // namespace Core
} // namespace NQVideoEngine
