// The frame source of the preview player and the texture that carries its frames.
#pragma once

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

// A GL texture of the player's share group that carries one frame, deleted with the object: the player makes,
// reuses and deletes its textures on its render thread only, with the render context current.
class FrameTexture {
public:
    FrameTexture(int width, int height);
    virtual ~FrameTexture();
    FrameTexture(const FrameTexture&) = delete;
    FrameTexture& operator=(const FrameTexture&) = delete;

    unsigned int value() const { return mTexture; }
    int width() const { return mWidth; }
    int height() const { return mHeight; }

private:
    unsigned int mTexture = 0;
    int mWidth = 0;
    int mHeight = 0;
};

} // namespace Fennick
} // namespace NQVideoEngine
