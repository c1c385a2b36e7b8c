/*
 * Runs an edit's frames through the engine's render manager while leaving the picture to the
 * session composite. A frame takes the draw lock, updates the GL settings, lets the composite draw
 * and releases the lock. An allocation failure on the way is turned into a failed frame. Layer
 * lookup and source times consult the session in the same way.
 */
#include "edit/JxEditRender.h"

#include <new>

#include "core/corelog.h"
#include "edit/NQEditManagerInternal.h"
#include "gl/GLDrawState.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLTextureManager.h"
#include "media/async/AsyncLoaderCenter.h"
#include "runtime/RenderSettings.h"
#include "template/Config.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

JxEditRender::JxEditRender(NQEditManagerInternal* session, Config* config, bool flipVertical,
    unsigned int outputTexture, int outputFramebuffer)
    : RenderManager(config, flipVertical, outputTexture, outputFramebuffer)
    , mSession(session)
{
}

JxEditRender::~JxEditRender() = default;

bool JxEditRender::draw(const std::shared_ptr<GLTexture>&, const TimeUnit& time)
{
    drawLock()->wait();
    setFrameFailed(false);
    const std::shared_ptr<GLFrameBufferManager> framebuffers = frameBufferManager();
    // Taken before drawing, so that EndFailedFrame knows how deep the framebuffer stack was when
    // the aborted frame began.
    const size_t depth = framebuffers ? framebuffers->depth() : 0;
    bool drew = true;
    try {
        GLDisableFaceCulling();
        std::shared_ptr<GLGlobalSettings> settings = glGlobalSettings();
        settings->updateBeforeDraw(time);
        // The qualified name bypasses virtual dispatch: the composite's own version runs even if
        // the session class overrides draw.
        mSession->NQCompositeImpl::draw();
        settings->updateAfterDraw(time);
    } catch (const std::bad_alloc&) {
        // The frame ends here; the edit goes on.
        JXLogError("the edit's frame at %.3f s could not be drawn: out of memory", time.seconds());
        EndFailedFrame(framebuffers, depth);
        setFrameFailed(true);
        drew = false;
    }
    // Reached after a caught allocation failure too; otherwise the next frame would wait on the
    // lock.
    drawLock()->signal(1);
    return drew;
}

RenderLayer* JxEditRender::layer(const std::string& name) const
{
    if (name.empty()) {
        return nullptr;
    }
    if (RenderLayer* track = mSession->trackLayer(name)) {
        return track;
    }
    return RenderManager::layer(name);
}

void JxEditRender::generateSourceTime(const TimeUnit& time, std::map<std::string, std::vector<double>>& times)
{
    mSession->NQCompositeImpl::generateSourceTime(time, times);
}

void JxEditRender::resetWithOptions(Config* config)
{
    if (config == nullptr) {
        return;
    }
    setConfig(config);
    std::shared_ptr<GLGlobalSettings> gl = glGlobalSettings();
    // The settings object is overwritten in place, so other holders of this shared pointer see the
    // new values. The source cache test further down therefore reads the new config's choice.
    std::shared_ptr<RenderSettings> settings = gl->renderSettings();
    *settings = *config->getSettings();
    setFrameRate(config->frameRate());
    mSession->resetSize(config->mainCompWidth(), config->mainCompHeight(), false);
    gl->textureManager()->update(true);
    if (settings->sourceCacheEnabled()) {
        // An existing source manager is kept when the cache stays enabled.
        if (sourceManager() == nullptr) {
            createSourceManager();
        }
    } else if (sourceManager() != nullptr) {
        removeSourceManamger();
    }
}

} // namespace NQEdit
