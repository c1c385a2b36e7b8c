#include "gl/DepthStencilBuffer.h"

#include "gl/Driver.h"
#include "gl/OpenGLSuite.h"

namespace NQVideoEngine {
namespace Core {

bool DepthStencilBuffer::make(int width, int height)
{
    if (made()) {
        return true;
    }
    OpenGLSuite* gl = Driver::GL();
    GLint previous = 0;
    gl->glGetIntegerv(GL_RENDERBUFFER_BINDING, &previous);
    gl->glGenRenderbuffers(1, &mId);
    gl->glBindRenderbuffer(GL_RENDERBUFFER, mId);
    gl->glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    gl->glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(previous));
    return made();
}

void DepthStencilBuffer::release()
{
    if (made()) {
        Driver::GL()->glDeleteRenderbuffers(1, &mId);
        mId = 0;
    }
}

} // namespace Core
} // namespace NQVideoEngine
