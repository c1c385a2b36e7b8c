// The frame source of the preview player and the reference-counted texture that carries its frames.
#pragma once

#include <QAtomicInt>

namespace NQVideoEngine {
namespace Core {
class RenderManager;
}

namespace Fennick {

// Produces frames on the player's render thread; every call but lock() and unlock() comes from there
// with the render GL context current.
class GLVideoPlayerHandler {
public:
    virtual ~GLVideoPlayerHandler() = default;
    virtual void createRenderContext(bool flipVertical, unsigned int outputTexture) = 0;
    virtual void releaseRenderContext() = 0;
    // The engine of the source, null while none exists.
    virtual Core::RenderManager* renderManager() = 0;
    virtual void render() = 0;
    virtual void step() = 0;
    virtual void seek(unsigned long long frame) = 0;
    virtual void lock() = 0;
    virtual void unlock() = 0;
    virtual int width() = 0;
    virtual int height() = 0;
    virtual double frameRate() = 0;
    virtual long long frame() = 0;
    virtual long long frameCount() = 0;
    // Points the output at a new texture before a frame is drawn; by default the engine's vertical-flip
    // pass writes into it.
    virtual void setOutputTexture(unsigned int texture, int width, int height);
};

// A GL texture of the player's share group, deleted when the last reference is released.
class RefTexture {
public:
    RefTexture(int width, int height);
    virtual ~RefTexture();
    RefTexture(const RefTexture&) = delete;
    RefTexture& operator=(const RefTexture&) = delete;

    void retain();
    void release();
    unsigned int value() const { return mTexture; }
    int referenceCount() const { return mCount.loadAcquire(); }

private:
    unsigned int mTexture = 0;
    QAtomicInt mCount;
};

} // namespace Fennick
} // namespace NQVideoEngine
