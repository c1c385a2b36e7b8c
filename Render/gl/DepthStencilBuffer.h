#pragma once

#include <qopengl.h>

#include <cstdint>
#include <memory>

namespace NQVideoEngine {
namespace Core {

class GLTextureManager;

// A depth-stencil renderbuffer (24-bit depth, 8-bit stencil) for a render destination's depth and stencil
// attachments: made on first need, deleted by release. Render thread only; the owner releases it while its
// context is current.
class DepthStencilBuffer {
public:
    DepthStencilBuffer() = default;
    ~DepthStencilBuffer();
    DepthStencilBuffer(const DepthStencilBuffer&) = delete;
    DepthStencilBuffer& operator=(const DepthStencilBuffer&) = delete;

    // Makes the renderbuffer at the size unless one is made already, keeping the renderbuffer binding; true when
    // one is made afterwards. With a pool, its 4 bytes a pixel are held in the pool's budget until release, and
    // none is made (logged by the pool) when they do not fit.
    bool make(int width, int height, const std::shared_ptr<GLTextureManager>& budget = nullptr);
    void release();
    bool made() const { return mId != 0; }
    // The renderbuffer's name; 0 while none is made.
    GLuint id() const { return mId; }
    // The bytes a depth-stencil buffer of that size takes.
    static int64_t bytesOf(int width, int height);

private:
    GLuint mId = 0;
    std::weak_ptr<GLTextureManager> mBudget;
    int64_t mHeld = 0;
};

} // namespace Core
} // namespace NQVideoEngine
