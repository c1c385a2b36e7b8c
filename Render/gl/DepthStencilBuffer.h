#pragma once

#include <qopengl.h>

namespace NQVideoEngine {
namespace Core {

// A depth-stencil renderbuffer (24-bit depth, 8-bit stencil) for a render destination's depth and stencil
// attachments: made on first need, deleted by release. Render thread only; the owner releases it while its
// context is current.
class DepthStencilBuffer {
public:
    DepthStencilBuffer() = default;
    DepthStencilBuffer(const DepthStencilBuffer&) = delete;
    DepthStencilBuffer& operator=(const DepthStencilBuffer&) = delete;

    // Makes the renderbuffer at the size unless one is made already, keeping the renderbuffer binding; true when
    // one is made afterwards.
    bool make(int width, int height);
    void release();
    bool made() const { return mId != 0; }
    // The renderbuffer's name; 0 while none is made.
    GLuint id() const { return mId; }

private:
    GLuint mId = 0;
};

} // namespace Core
} // namespace NQVideoEngine
