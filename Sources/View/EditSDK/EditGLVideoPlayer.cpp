#include "View/EditSDK/EditGLVideoPlayer.h"

#include "View/TemplateSDK/GLVideoPlayerHandler.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// An edit handler seen as the preview player's frame source; its frames all go to the texture it was
// created with.
class EditFrameSource final : public GLVideoPlayerHandler {
public:
    explicit EditFrameSource(EditGLVideoPlayerHandler* handler)
        : mHandler(handler)
    {
    }
    void createRenderContext(bool flipVertical, unsigned int outputTexture) override
    {
        mHandler->createRenderContext(flipVertical, outputTexture);
    }
    void releaseRenderContext() override { mHandler->releaseRenderContext(); }
    Core::RenderManager* renderManager() override { return nullptr; }
    void render() override { mHandler->render(); }
    void step() override { mHandler->step(); }
    void seek(unsigned long long frame) override { mHandler->seek(frame); }
    void lock() override { mHandler->lock(); }
    void unlock() override { mHandler->unlock(); }
    int width() override { return mHandler->width(); }
    int height() override { return mHandler->height(); }
    double frameRate() override { return mHandler->frameRate(); }
    long long frame() override { return mHandler->frame(); }
    long long frameCount() override { return mHandler->frameCount(); }
    void setOutputTexture(unsigned int, int, int) override { }

private:
    EditGLVideoPlayerHandler* mHandler;
};

} // namespace

EditGLVideoPlayer::EditGLVideoPlayer(QWidget* parent)
    : GLVideoPlayer(parent, RenderMode::Blocking)
{
}

EditGLVideoPlayer::~EditGLVideoPlayer()
{
    // Released while the source still exists.
    stopRendering();
}

bool EditGLVideoPlayer::startRendering(EditGLVideoPlayerHandler* handler)
{
    stopRendering();
    mHandler = handler;
    mSource.reset(handler ? new EditFrameSource(handler) : nullptr);
    return GLVideoPlayer::startRendering(mSource.get());
}

NQEdit::NQJXEditManager* EditGLVideoPlayer::lockPlayer()
{
    GLVideoPlayer::lockPlayer();
    // The handler is known only while it plays.
    return mSource && lockedHandler() == mSource.get() ? mHandler->renderManager() : nullptr;
}

} // namespace Fennick
} // namespace NQVideoEngine
