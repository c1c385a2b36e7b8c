#pragma once

#include <qopengl.h>

namespace NQVideoEngine {
namespace Core {

// A depth renderbuffer (24 bits) that follows the size it is asked for, for a render destination's depth
// attachment. Render thread only; the owner releases it while its context is current.
class GLDepthBuffer {
public:
    GLDepthBuffer() = default;
    ~GLDepthBuffer() = default;
    GLDepthBuffer(const GLDepthBuffer&) = delete;
    GLDepthBuffer& operator=(const GLDepthBuffer&) = delete;

    // Makes the renderbuffer at the size, or gives it new storage when its size differs, keeping the
    // renderbuffer binding; false for an empty size.
    bool resize(int width, int height);
    void release();
    // The renderbuffer's name; 0 while none is made.
    GLuint id() const { return mId; }
    int width() const { return mWidth; }
    int height() const { return mHeight; }

private:
    GLuint mId = 0;
    int mWidth = 0;
    int mHeight = 0;
};

} // namespace Core
} // namespace NQVideoEngine
