#pragma once

namespace NQVideoEngine {
namespace Core {

// An 8-bit stencil renderbuffer of a fixed size, for attaching to render destinations.
class StencilBuffer {
public:
    StencilBuffer(int width, int height);
    ~StencilBuffer();
    StencilBuffer(const StencilBuffer&) = delete;
    StencilBuffer& operator=(const StencilBuffer&) = delete;

    bool suitable(int width, int height) const { return width == mWidth && height == mHeight; }
    // The renderbuffer name, -1 when there is none.
    int renderbuffer() const { return mRenderbuffer; }
    int width() const { return mWidth; }
    int height() const { return mHeight; }

private:
    int mRenderbuffer;
    int mWidth;
    int mHeight;
};

} // namespace Core
} // namespace NQVideoEngine
