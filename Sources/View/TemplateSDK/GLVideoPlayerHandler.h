// The frame source of the preview player and the reference-counted texture that carries its frames.
#pragma once

#include <QAtomicInt>

namespace NQVideoEngine {
namespace Core {
class RenderManager;
}

namespace Fennick {

// The frame source of a preview player over an engine object of type Manager. Every call but lock() and unlock()
// comes from the player's render thread with the render GL context current.
template <typename Manager> class PlayerFrameSource {
public:
    virtual ~PlayerFrameSource() = default;
    virtual void createRenderContext(bool flipVertical, unsigned int outputTexture) = 0;
    virtual void releaseRenderContext() = 0;
    // The engine of the source, null while none exists.
    virtual Manager* renderManager() = 0;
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
};

// The source of the template preview player.
class GLVideoPlayerHandler : public PlayerFrameSource<Core::RenderManager> {
public:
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
