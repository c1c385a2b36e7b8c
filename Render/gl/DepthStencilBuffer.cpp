/*
 * Makes and deletes a renderbuffer while keeping its bytes counted in a texture pool's budget.
 * make reserves the bytes before it allocates and returns them if GL gives no name. The pool is
 * held weakly, so a buffer may outlive it.
 */
#include "gl/DepthStencilBuffer.h"

#include <algorithm>

#include "gl/Driver.h"
#include "gl/GLTextureManager.h"
#include "gl/OpenGLSuite.h"

namespace NQVideoEngine {
namespace Core {

DepthStencilBuffer::~DepthStencilBuffer()
{
    // The GL object is the owner's to delete while its context is current; only the budget's count goes here.
    if (std::shared_ptr<GLTextureManager> budget = mBudget.lock()) {
        budget->release(mHeld);
    }
}

int64_t DepthStencilBuffer::bytesOf(int width, int height)
{
    // Widening before the multiplication matters: 32768 x 32768 x 4 is 4294967296, beyond 32 bits.
    // A negative side counts as 0.
    return static_cast<int64_t>(std::max(0, width)) * std::max(0, height) * 4;
}

bool DepthStencilBuffer::make(int width, int height, const std::shared_ptr<GLTextureManager>& budget)
{
    // The size is not compared, so changing it takes a release first.
    if (made()) {
        return true;
    }
    const int64_t bytes = bytesOf(width, height);
    if (budget && !budget->hold(bytes, "depth-stencil buffer", width, height)) {
        return false;
    }
    OpenGLSuite* gl = Driver::GL();
    GLint previous = 0;
    gl->glGetIntegerv(GL_RENDERBUFFER_BINDING, &previous);
    gl->glGenRenderbuffers(1, &mId);
    gl->glBindRenderbuffer(GL_RENDERBUFFER, mId);
    gl->glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    gl->glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(previous));
    if (budget) {
        if (made()) {
            mBudget = budget;
            mHeld = bytes;
        } else {
            budget->release(bytes);
        }
    }
    return made();
}

void DepthStencilBuffer::release()
{
    if (made()) {
        Driver::GL()->glDeleteRenderbuffers(1, &mId);
        mId = 0;
    }
    if (std::shared_ptr<GLTextureManager> budget = mBudget.lock()) {
        budget->release(mHeld);
    }
    // Clearing both keeps the destructor or a second release from returning the same bytes twice.
    mBudget.reset();
    mHeld = 0;
}

} // namespace Core
} // namespace NQVideoEngine
