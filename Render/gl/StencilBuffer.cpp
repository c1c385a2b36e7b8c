/*
 * Reserves the buffer's bytes in the budget first, then creates the renderbuffer, and gives both
 * back on destruction. A refused reservation leaves the name at -1 and touches no GL state.
 */
#include "gl/StencilBuffer.h"

#include <algorithm>

#include "gl/Driver.h"
#include "gl/GLTextureManager.h"

namespace NQVideoEngine {
namespace Core {

StencilBuffer::StencilBuffer(int width, int height, const std::shared_ptr<GLTextureManager>& budget)
    : mRenderbuffer(-1)
    , mWidth(width)
    , mHeight(height)
{
    // Negative sizes count as 0. The cast comes before the product, which would overflow an int at
    // 65536 x 65536.
    const int64_t bytes = static_cast<int64_t>(std::max(0, width)) * std::max(0, height);
    if (budget) {
        if (!budget->hold(bytes, "stencil buffer", width, height)) {
            return;
        }
        // Recorded after the hold succeeds, so the destructor releases just what was taken.
        mBudget = budget;
        mHeld = bytes;
    }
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
    // Puts the caller's renderbuffer binding back.
    gl->glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(previous));
}

StencilBuffer::~StencilBuffer()
{
    if (mRenderbuffer >= 0) {
        const GLuint name = static_cast<GLuint>(mRenderbuffer);
        Driver::GL()->glDeleteRenderbuffers(1, &name);
        mRenderbuffer = -1;
    }
    if (std::shared_ptr<GLTextureManager> budget = mBudget.lock()) {
        budget->release(mHeld);
    }
}

} // namespace Core
} // namespace NQVideoEngine
