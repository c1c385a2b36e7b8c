// The preview player of editing-API modules: the preview player over an edit manager, each render request
// waiting until its frame has been drawn into the one texture of the edit.
#pragma once

#include <memory>

#include "View/TemplateSDK/GLVideoPlayer.h"

namespace NQEdit {
class NQJXEditManager;
}

namespace NQVideoEngine {
namespace Fennick {

// Produces frames on the player's render thread; every call but lock() and unlock() comes from there with
// the render GL context current.
class EditGLVideoPlayerHandler {
public:
    virtual ~EditGLVideoPlayerHandler() = default;
    virtual void createRenderContext(bool flipVertical, unsigned int outputTexture) = 0;
    virtual void releaseRenderContext() = 0;
    // The edit manager, null while none exists.
    virtual NQEdit::NQJXEditManager* renderManager() = 0;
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

class EditGLVideoPlayer : public GLVideoPlayer {
    Q_OBJECT
public:
    explicit EditGLVideoPlayer(QWidget* parent = nullptr);
    ~EditGLVideoPlayer() override;

    // Stops any current source and plays handler (not owned); false for a null handler.
    bool startRendering(EditGLVideoPlayerHandler* handler);
    // The edit manager of the source (null without one), with the render thread kept out until unlockPlayer.
    NQEdit::NQJXEditManager* lockPlayer();

private:
    EditGLVideoPlayerHandler* mHandler = nullptr;
    std::unique_ptr<GLVideoPlayerHandler> mSource;
};

} // namespace Fennick
} // namespace NQVideoEngine
