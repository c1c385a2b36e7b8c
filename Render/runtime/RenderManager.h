#pragma once

#include <rapidjson/fwd.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "core/Semaphore.h"
#include "tree/RenderComp.h"

namespace NQVideoEngine {
namespace Core {

class AudioTrackManager;
class Config;
class GLGlobalSettings;
class GLRenderDestination;
struct DynamicConstructResult;

// The root of one render tree: the main composition itself, with the template's Config (not owned), the GL
// state of the tree, the table of compositions (owned), the draw lock and the frame loop. Drawing runs on the
// caller's thread with its GL context current.
class RenderManager : public RenderComp {
public:
    using TextPainter = std::function<std::pair<std::string, bool>(const rapidjson::Value&)>;

    // The last three arguments set the main composition's output: a texture id other than 0, a framebuffer id
    // of 0 or more, or (0, -1) a texture of its own. Valid for a config with a positive size and frame rate.
    RenderManager(Config* config, void* glContext, bool flipVertical, unsigned outputTexture, int outputFramebuffer);
    RenderManager(Config* config, bool flipVertical, unsigned outputTexture, int outputFramebuffer);
    ~RenderManager() override;

    // Waits for preloaded frames, then under the draw lock prepares the GL state, draws the main composition
    // at its current time into the texture (empty: the configured output) and ages the texture pool. True.
    bool draw(const std::shared_ptr<GLTexture>& texture, const TimeUnit& time) override;
    RenderManager* manager() const override;
    std::shared_ptr<GLGlobalSettings> glGlobalSettings() const override;
    void setFrameRate(double fps) override;
    // Clamped into the duration; false when the time was outside it.
    bool setCurrentCompTime(const TimeUnit& time) override;
    // Null here.
    virtual DynamicConstructResult* dynamicConstructResult(unsigned long index);
    // The current frame into the configured output, when valid.
    virtual void draw();
    // With contentChanged every registered composition redraws its content.
    virtual void draw(bool contentChanged);
    // Applies the template's replacement description with the caller's text painter.
    virtual void handleConfigReplaceJson(TextPainter textPainter);

    bool isValid() const { return mValid; }
    Semaphore* drawLock() { return &mDrawLock; }
    Config* config() const { return mConfig; }
    void* glContext() const { return mGLContext; }
    void setGLContext(void* context) { mGLContext = context; }
    void commit();

    // One frame forward or back at the composition's frame rate; false (staying on the first or last frame)
    // past either end, and on an invalid manager.
    bool stepForward();
    bool stepBackward();
    // True on the last frame and on an invalid manager.
    bool isComeToEnd();

    // The frame preloader; created only when the source cache is on and it is available, else "do not
    // create source manager" is written to standard output.
    void createSourceManager();
    void startSourceManager();
    void removeSourceManamger();

    // Registers a composition of the tree under its name (the first one registered under a name stays);
    // the manager deletes it. False when nothing was registered (invalid manager, null, taken name).
    bool addComp(RenderComp* comp);
    RenderComp* comp(const std::string& name);

    // The template's audio track manager, or null when audio is off.
    AudioTrackManager* audioManager();

    bool enableAdvanceResample() const { return mAdvanceResample; }
    void setEnableAdvanceResample(bool enable) { mAdvanceResample = enable; }

    // The main composition's own output when no output texture or framebuffer was given (null before the
    // first frame).
    std::shared_ptr<GLRenderDestination> outputDestination() const { return mOutputDestination; }

protected:
    void setValid(bool valid) { mValid = valid; }

private:
    // Copies the composed frame over the background into the given texture or the configured output.
    void drawOutput(const std::shared_ptr<GLTexture>& texture, const TimeUnit& time);

    Semaphore mDrawLock;
    bool mValid = false;
    Config* mConfig;
    void* mGLContext;
    std::shared_ptr<GLGlobalSettings> mGLSettings;
    std::map<std::string, RenderComp*> mComps;
    std::mutex mCompMutex;
    bool mAdvanceResample = true;
    std::shared_ptr<GLRenderDestination> mOutputDestination;
};

} // namespace Core
} // namespace NQVideoEngine
