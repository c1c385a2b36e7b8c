#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace NQVideoEngine {
namespace Core {

class AVSource;
class AVSourceTable;
class AsyncLoaderCenter;
class GLFrameBufferManager;
class GLGlobalSettings;
class GLRenderDestination;
class GLTexture;
class GLTextureManager;
class RenderAVLayer;
class RenderComp;
class RenderLayer;
class RenderManager;
class TimeUnit;

// A nested composition as the source that shows it sees it (implemented by the tree's RenderComp).
class AVSourceComp {
public:
    virtual RenderComp* sourceCompSelf() = 0;
    virtual const std::string& sourceCompName() const = 0;
    virtual int sourceCompWidth(bool scaled) const = 0;
    virtual int sourceCompHeight(bool scaled) const = 0;
    virtual double sourceCompFrameRate() const = 0;
    virtual double sourceCompDuration() const = 0;
    virtual bool sourceCompAnimated() = 0;
    virtual void setSourceCompKey(const std::string& key) = 0;
    // The layer the composition is drawn for now.
    virtual RenderLayer* sourceCompOwner() const = 0;
    virtual void setSourceCompOwner(RenderLayer* owner) = 0;
    virtual bool sourceCompDirty() const = 0;
    virtual void markSourceCompDirty(bool dirty) = 0;
    virtual TimeUnit sourceCompLocalTime() const = 0;
    virtual bool setSourceCompTime(const TimeUnit& time) = 0;
    virtual void prepareSourceComp(const TimeUnit& time) = 0;
    virtual void unprepareSourceComp() = 0;
    virtual bool drawSourceComp(const TimeUnit& time) = 0;
    virtual std::shared_ptr<GLRenderDestination> sourceCompDestination() const = 0;
    virtual std::shared_ptr<GLTexture> sourceCompOutput() = 0;
    virtual std::shared_ptr<GLTexture> sourceCompNewTexture(int width, int height) = 0;
    virtual std::shared_ptr<GLFrameBufferManager> sourceCompFrameBuffers() const = 0;
    // Appends, by source key, the positions its layers need at time.
    virtual void sourceCompSourceTimes(const TimeUnit& time, std::map<std::string, std::vector<double>>& out) = 0;

protected:
    ~AVSourceComp() = default;
};

// A layer that shows a source, as the source sees it (implemented by the tree's RenderAVLayer).
class AVSourceUser {
public:
    virtual RenderAVLayer* sourceUserSelf() = 0;
    // The layer as the owner of the source's passes and of its nested composition.
    virtual RenderLayer* sourceUserLayer() = 0;
    // The composition the layer is in, or null.
    virtual AVSourceComp* sourceUserParent() const = 0;
    // A size at the render settings' resolution ratio.
    virtual int sourceUserScaled(int value) const = 0;
    virtual int sourceUserWidth() const = 0;
    virtual int sourceUserHeight() const = 0;
    virtual double sourceUserStretch() const = 0;
    virtual bool sourceUserCollapsed() const = 0;
    virtual std::shared_ptr<GLFrameBufferManager> sourceUserFrameBuffers() const = 0;
    virtual std::shared_ptr<GLTexture> sourceUserNewTexture(int width, int height) = 0;
    // The source the layer shows is being deleted.
    virtual void sourceUserDeleted(AVSource* source) = 0;
    // True when the layer draws its solid source as a colour and nothing reads a picture of the solid's size.
    virtual bool sourceUserDrawsSolidAsColour() = 0;

protected:
    ~AVSourceUser() = default;
};

// What the sources of a template and their loader centre ask of the template's render manager (implemented
// by the runtime's RenderManager). Render thread only.
class AVSourceHost {
public:
    // The manager itself, for callers above the media layer.
    virtual RenderManager* sourceHostManager() = 0;
    // The manager as the layer that owns rotation and solid passes.
    virtual RenderLayer* sourceHostLayer() = 0;
    // Registers a new source; false when its key is taken.
    virtual bool sourceHostAdd(AVSource* source) = 0;
    virtual AVSourceTable* sourceHostTable() const = 0;
    virtual AsyncLoaderCenter* sourceHostLoader() const = 0;
    virtual std::shared_ptr<GLGlobalSettings> sourceHostGLSettings() const = 0;
    virtual std::shared_ptr<GLTextureManager> sourceHostTextures() const = 0;
    virtual std::shared_ptr<GLFrameBufferManager> sourceHostFrameBuffers() const = 0;
    virtual std::shared_ptr<GLTexture> sourceHostNewTexture(int width, int height) = 0;
    virtual void* sourceHostGLContext() const = 0;
    // The main composition's frame rate.
    virtual double sourceHostFrameRate() const = 0;
    // Appends, by source key, the positions the preloader must decode at time.
    virtual void sourceHostSourceTimes(const TimeUnit& time, std::map<std::string, std::vector<double>>& out) = 0;
    // A duplicate of comp that reuses the sources already copied in the duplication under way; null when
    // none was made.
    virtual AVSourceComp* sourceHostDuplicateComp(AVSourceComp* comp) = 0;

protected:
    ~AVSourceHost() = default;
};

} // namespace Core
} // namespace NQVideoEngine
