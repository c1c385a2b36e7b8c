/*
 * Keeps one renderbuffer name across size changes and replaces only its storage, so the name stays
 * the same until release().
 */
#include "gl/GLDepthBuffer.h"

#include "gl/Driver.h"
#include "gl/OpenGLSuite.h"

namespace NQVideoEngine {
namespace Core {

bool GLDepthBuffer::resize(int width, int height)
{
    if (width <= 0 || height <= 0) {
        return false;
    }
    // An unchanged size returns before any GL call, which makes resize() cheap to call every
    // frame.
    if (mId != 0 && width == mWidth && height == mHeight) {
        return true;
    }
    OpenGLSuite* gl = Driver::GL();
    // The caller's binding is read first, because allocating storage requires binding this
    // renderbuffer in its place.
    GLint previous = 0;
    gl->glGetIntegerv(GL_RENDERBUFFER_BINDING, &previous);
    if (mId == 0) {
        gl->glGenRenderbuffers(1, &mId);
    }
    gl->glBindRenderbuffer(GL_RENDERBUFFER, mId);
    gl->glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    gl->glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(previous));
    mWidth = width;
    mHeight = height;
    return mId != 0;
}

void GLDepthBuffer::release()
{
    if (mId != 0) {
        Driver::GL()->glDeleteRenderbuffers(1, &mId);
        mId = 0;
    }
    mWidth = 0;
    mHeight = 0;
}

} // namespace Core
} // namespace NQVideoEngine
