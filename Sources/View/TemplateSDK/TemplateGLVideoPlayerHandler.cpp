/*
 * Drives an engine render context for the preview player. Between createRenderContext() and
 * releaseRenderContext() calls go to that context; otherwise drawing, stepping, seeking and
 * locking do nothing, and size, rate and length come from the config.
 */
#include "View/TemplateSDK/TemplateGLVideoPlayerHandler.h"

#include "core/Semaphore.h"
#include "core/TimeUnit.h"
#include "runtime/RenderContext.h"
#include "template/Config.h"
#include "template/TemplateType.h"

namespace NQVideoEngine {
namespace Fennick {

TemplateGLVideoPlayerHandler::TemplateGLVideoPlayerHandler(Core::Config* config)
    : mConfig(config)
{
}

// Defined here, where RenderContext is a complete type, as unique_ptr needs to delete it.
TemplateGLVideoPlayerHandler::~TemplateGLVideoPlayerHandler() = default;

void TemplateGLVideoPlayerHandler::createRenderContext(bool flipVertical, unsigned int outputTexture)
{
    mContext = std::make_unique<Core::RenderContext>(mConfig, nullptr, flipVertical, outputTexture, -1);
    // Worked out at creation and kept in a flag, so the answer outlasts releaseRenderContext().
    mLackedSegments = !mContext->isValid() && (mConfig->templateType() & Core::TemplateTypeDynamic) != 0
        && mContext->availableSegments().empty();
}

void TemplateGLVideoPlayerHandler::releaseRenderContext()
{
    mContext.reset();
}

Core::RenderManager* TemplateGLVideoPlayerHandler::renderManager()
{
    return mContext.get();
}

void TemplateGLVideoPlayerHandler::render()
{
    if (mContext) {
        mContext->draw();
    }
}

void TemplateGLVideoPlayerHandler::step()
{
    if (mContext) {
        mContext->stepForward();
    }
}

void TemplateGLVideoPlayerHandler::seek(unsigned long long frame)
{
    if (mContext) {
        // The frame number becomes a time at the context's own rate: frame 60 at 30 frames per
        // second is 2 seconds.
        mContext->setCurrentCompTime(Core::TimeUnit(static_cast<long long>(frame), frameRate()));
    }
}

// Pairs with unlock() on the same context, which must not be created or released in between, or
// the wait and the signal would reach different semaphores.
void TemplateGLVideoPlayerHandler::lock()
{
    if (mContext) {
        mContext->drawLock()->wait();
    }
}

void TemplateGLVideoPlayerHandler::unlock()
{
    if (mContext) {
        mContext->drawLock()->signal();
    }
}

int TemplateGLVideoPlayerHandler::width()
{
    return mContext ? mContext->width(false) : mConfig->mainCompWidth();
}

int TemplateGLVideoPlayerHandler::height()
{
    return mContext ? mContext->height(false) : mConfig->mainCompHeight();
}

double TemplateGLVideoPlayerHandler::frameRate()
{
    return mContext ? mContext->frameRate() : mConfig->frameRate();
}

long long TemplateGLVideoPlayerHandler::frame()
{
    return mContext ? mContext->currentLocalTime().frame(false) : 0;
}

long long TemplateGLVideoPlayerHandler::frameCount()
{
    return mContext ? mContext->durationFrame() : static_cast<long long>(mConfig->duration());
}

} // namespace Fennick
} // namespace NQVideoEngine
