#include "runtime/RenderManager.h"

#include <cstdio>
#include <vector>

#include "gl/Driver.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLTexture.h"
#include "gl/passes/FullScreenRenderPass.h"
#include "runtime/RenderSettings.h"
#include "template/Config.h"

namespace NQVideoEngine {
namespace Core {

namespace {

std::string mainCompName(const Config* config)
{
    return config != nullptr ? config->mainCompName() : std::string();
}

void reportNoSourceManager()
{
    std::printf("do not create source manager\n");
    std::fflush(stdout);
}

} // namespace

RenderManager::RenderManager(
    Config* config, void* glContext, bool flipVertical, unsigned outputTexture, int outputFramebuffer)
    : RenderComp(nullptr, mainCompName(config), flipVertical, outputTexture, outputFramebuffer)
    , mDrawLock(1)
    , mConfig(config)
    , mGLContext(glContext)
    , mGLSettings(std::make_shared<GLGlobalSettings>(config))
{
    if (config == nullptr) {
        return;
    }
    mValid = config->mainCompWidth() > 0 && config->mainCompHeight() > 0 && config->frameRate() > 0;
    setCompSize(config->mainCompWidth(), config->mainCompHeight());
    // The rate first: the duration is counted in frames at it.
    setFrameRate(config->frameRate());
    setCompDuration(config->duration(), false);
    setBackgroundColor(config->backgroundColor());
    contentLoaded();
}

RenderManager::RenderManager(Config* config, bool flipVertical, unsigned outputTexture, int outputFramebuffer)
    : RenderManager(config, nullptr, flipVertical, outputTexture, outputFramebuffer)
{
}

RenderManager::~RenderManager()
{
    unprepare();
    // The main composition's layers have no other owner; they go after the compositions and sources they show.
    std::vector<RenderLayer*> layers = this->layers();
    clearLayer();
    for (auto& entry : mComps) {
        delete entry.second;
    }
    mComps.clear();
    for (RenderLayer* layer : layers) {
        delete layer;
    }
    mOutputDestination.reset();
}

RenderManager* RenderManager::manager() const
{
    return const_cast<RenderManager*>(this);
}

std::shared_ptr<GLGlobalSettings> RenderManager::glGlobalSettings() const
{
    return mGLSettings;
}

void RenderManager::commit()
{
    mGLSettings->commit();
}

AudioTrackManager* RenderManager::audioManager()
{
    return mGLSettings->audioManager().get();
}

DynamicConstructResult* RenderManager::dynamicConstructResult(unsigned long)
{
    return nullptr;
}

void RenderManager::handleConfigReplaceJson(TextPainter) { }

// ---- frame ----

void RenderManager::draw()
{
    if (mValid) {
        draw(std::shared_ptr<GLTexture>(), currentLocalTime());
    }
}

void RenderManager::draw(bool contentChanged)
{
    if (contentChanged) {
        for (auto& entry : mComps) {
            entry.second->markContentDirty(true);
        }
    }
    draw();
}

bool RenderManager::draw(const std::shared_ptr<GLTexture>& texture, const TimeUnit& time)
{
    RenderComp::setCurrentCompTime(time);
    Driver::GL()->glDisable(GL_CULL_FACE);
    mDrawLock.wait();
    mGLSettings->updateBeforeDraw(currentLocalTime());
    RenderComp::draw(texture, time);
    drawOutput(texture, time);
    mGLSettings->updateAfterDraw(time);
    mDrawLock.signal(1);
    return true;
}

void RenderManager::drawOutput(const std::shared_ptr<GLTexture>& texture, const TimeUnit& time)
{
    FullScreenRenderPass* pass = flipVerticalPass();
    if (pass == nullptr) {
        return;
    }
    // The output pass over the background; the layers' picture is the transparent placeholder until
    // compositions draw their layers.
    const auto picture = std::make_shared<GLTexture>(mGLSettings->emptyTexture());
    std::shared_ptr<GLRenderDestination> destination;
    if (texture) {
        destination = std::make_shared<GLRenderDestination>(texture);
    } else if (!pass->useCustomOutputDestination()) {
        const int w = width(true);
        const int h = height(true);
        if (w <= 0 || h <= 0) {
            return;
        }
        if (!mOutputDestination || mOutputDestination->width() != w || mOutputDestination->height() != h) {
            mOutputDestination = std::make_shared<GLRenderDestination>(generateTexture(w, h));
        }
        destination = mOutputDestination;
    }
    if (!destination) {
        pass->draw(picture, time);
        return;
    }
    std::shared_ptr<GLFrameBufferManager> framebuffers = mGLSettings->frameBufferManager();
    framebuffers->pushDestination(destination);
    pass->drawToCurrentDestination = true;
    pass->draw(picture, time);
    pass->drawToCurrentDestination = false;
    framebuffers->popDestination();
}

// ---- time ----

bool RenderManager::setCurrentCompTime(const TimeUnit& time)
{
    return RenderComp::setCurrentCompTime(time);
}

void RenderManager::setFrameRate(double fps)
{
    RenderComp::setFrameRate(fps);
}

bool RenderManager::stepForward()
{
    if (!mValid) {
        return false;
    }
    return setCurrentCompTime(TimeUnit(currentLocalTime().frame(false) + 1, frameRate()));
}

bool RenderManager::stepBackward()
{
    if (!mValid) {
        return false;
    }
    return setCurrentCompTime(TimeUnit(currentLocalTime().frame(false) - 1, frameRate()));
}

bool RenderManager::isComeToEnd()
{
    return !mValid || currentLocalTime().frame(false) + 1 >= durationFrame();
}

// ---- source manager ----

void RenderManager::createSourceManager()
{
    // Without a frame preloader the media sources read their own frames while drawing.
    reportNoSourceManager();
}

void RenderManager::startSourceManager() { }

void RenderManager::removeSourceManamger() { }

// ---- tables ----

bool RenderManager::addComp(RenderComp* comp)
{
    if (!mValid || comp == nullptr || comp == this) {
        return false;
    }
    std::lock_guard<std::mutex> lock(mCompMutex);
    return mComps.emplace(comp->name(), comp).second;
}

RenderComp* RenderManager::comp(const std::string& name)
{
    std::lock_guard<std::mutex> lock(mCompMutex);
    auto it = mComps.find(name);
    return it == mComps.end() ? nullptr : it->second;
}

} // namespace Core
} // namespace NQVideoEngine
