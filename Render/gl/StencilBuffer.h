#pragma once

#include <cstdint>
#include <memory>

namespace NQVideoEngine {
namespace Core {

class GLTextureManager;

// An 8-bit stencil renderbuffer of a fixed size, for attaching to render destinations. With a pool, its byte a
// pixel is held in the pool's budget while it lives, and none is made (logged by the pool) when it does not fit.
class StencilBuffer {
public:
    StencilBuffer(int width, int height, const std::shared_ptr<GLTextureManager>& budget = nullptr);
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
    std::weak_ptr<GLTextureManager> mBudget;
    int64_t mHeld = 0;
};

} // namespace Core
} // namespace NQVideoEngine
