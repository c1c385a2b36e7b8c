#pragma once

#include <rapidjson/fwd.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "gl/ColorFormat.h"
#include "media/AVSourceHost.h"
#include "runtime/DynamicSourceComp.h"
#include "runtime/LostPictures.h"

#include "core/Semaphore.h"
#include "tree/RenderComp.h"

namespace NQVideoEngine {
namespace Audio {
class AudioTrackManager;
} // namespace Audio

namespace Core {

class AVSource;
class AsyncLoaderCenter;
using Audio::AudioTrackManager;
class CatchEditable;
class GLFrameBufferManager;
class ReplaceSourceManager;
class BaseVideoSourceProvider;
class FileResource;
class Resource;
class VideoSequenceData;
class Config;
class GLGlobalSettings;
class GLRenderDestination;
class TextSourceProvider;
struct DynamicConstructResult;

// The root of one render tree: the main composition itself, with the template's Config (not owned), the GL
// state of the tree, the table of compositions (owned), the draw lock and the frame loop. Drawing runs on the
// caller's thread with its GL context current.
class RenderManager : public RenderComp, public AVSourceHost {
public:
    using TextPainter = std::function<std::pair<std::string, bool>(const rapidjson::Value&)>;

    // The last three arguments set the main composition's output: a texture id other than 0, a framebuffer id
    // of 0 or more, or (0, -1) a texture of its own. Valid for a config with a positive size and frame rate.
    RenderManager(Config* config, void* glContext, bool flipVertical, unsigned outputTexture, int outputFramebuffer);
    RenderManager(Config* config, bool flipVertical, unsigned outputTexture, int outputFramebuffer);
    ~RenderManager() override;

    // Under the draw lock waits for preloaded frames, prepares the GL state, draws the main composition at its
    // current time into the texture (empty: the configured output) and ages the texture pool. True; false when an
    // allocation failed on the way, which ends the frame (logged, lastFrameFailed()).
    bool draw(const std::shared_ptr<GLTexture>& texture, const TimeUnit& time) override;
    bool readsOpaquePictureAsIs() const override;
    // Whether the last frame drawn was ended by a failed allocation.
    bool lastFrameFailed() const { return mFrameFailed; }
    // Takes the targets a frame ended by a failed allocation left pushed off framebuffers, down to depth.
    static void EndFailedFrame(const std::shared_ptr<GLFrameBufferManager>& framebuffers, size_t depth);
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

    // The frame preloader, made when the manager is valid and the source cache is on (the cache size is its
    // budget); otherwise "do not create source manager" is logged at the debug level.
    void createSourceManager();
    // Preloading starts from frame 0.
    void startSourceManager();
    // Drops every loader, then the preloader.
    void removeSourceManamger();

    // Registers a composition of the tree under its name (the first one registered under a name stays);
    // the manager deletes it. False when nothing was registered (invalid manager, null, taken name).
    bool addComp(RenderComp* comp);
    RenderComp* comp(const std::string& name);
    // Takes the composition out of the table, deleting it when asked.
    void removeComp(const std::string& name, bool deleteComp);
    // Compositions of the table with that UI key, in name order.
    void getCompForUIKey(const std::string& uiKey, std::vector<RenderComp*>& out);

    // The template's sources, by key (the table of this composition, shared by the whole tree).
    bool addSource(AVSource* source);
    AVSource* source(const std::string& key);
    std::map<std::string, AVSource*> allSources();
    void removeSource(const std::string& key, bool deleteSource);
    void unloadSource(AVSource* source);
    // The new source takes the old one's key (and its layers); the old source is deleted.
    void replaceAVSource(AVSource* oldSource, AVSource* newSource);
    // A copy of a source under a new key; empty for an unknown key.
    std::string duplicateSource(const std::string& key);
    // Removes the sources no layer uses (only those with the replacement mark when asked), with the
    // compositions they show when asked.
    void clearUnusedSource(bool onlyReplacementSources, bool alsoCompositions);

    // Source factories: each registers a new source and returns its key ("" on an invalid manager).
    std::string createAVFileSource(
        const std::string& path, std::string key, double fps, const std::string& configJson, bool sizeFromConfig);
    std::string createImageSequenceSource(
        const std::vector<std::string>& paths, std::string key, double fps, const std::string& configJson);
    std::string createVideoSequenceSource(
        const std::string& path, const VideoSequenceData& data, const std::string& key);
    std::string createVideoSequenceSource(
        const std::string& path, const std::vector<FileResource*>& files, const std::string& key);
    std::string createImageSourceFromMemory(
        const char* data, unsigned long length, std::string key, const std::string& configJson);
    std::string createTextureSource(
        const std::shared_ptr<GLTexture>& texture, ColorFormat format, int width, int height, std::string key);
    std::string createSolidSource(
        const ColorT<float>& color, int width, int height, std::string key, const std::string& configJson);
    std::string createTextSource(
        std::shared_ptr<TextSourceProvider> provider, std::string key, const std::string& configJson);
    std::string createCustomVideoProviderSource(
        std::shared_ptr<BaseVideoSourceProvider> provider, std::string key, double fps);
    std::string createCompSource(RenderComp* comp, std::string key, const std::string& configJson);
    // The resource stays the caller's.
    std::string createSourceWithResource(Resource* resource, std::string key);

    // Composition factories: each returns the new composition's name ("" on an invalid manager).
    std::string createPreComp(int width, int height, unsigned long durationFrames, double fps, std::string name);
    std::string createDynamicSourceComp(
        int width, int height, unsigned long durationFrames, DynamicSourceFillType fill, std::string name);
    std::string createDynamicSourceComp(
        int width, int height, TimeUnit duration, DynamicSourceFillType fill, std::string name);
    // Copies of a composition with copies of its sources; the forms with a map copy a source shared by
    // several layers once and leave the map from source key to copy key filled.
    std::string duplicateComp(const std::string& name);
    std::string duplicateComp(const RenderComp& comp);
    std::string duplicateCompWithReusedSource(const std::string& name, std::map<std::string, std::string>& sourceKeys);
    std::string duplicateCompWithReusedSource(RenderComp* comp, std::map<std::string, std::string>& sourceKeys);
    // The map of the composition duplication in progress, or null.
    std::map<std::string, std::string>* duplicateSourceKeys() const;

    // A caller's image, image sequence or video over the output (layer group 6, looping); returns its source
    // key, "" for an empty list. A duration of 0.001 s or less covers the whole composition.
    std::string addWatermark(
        const std::vector<std::string>& paths, Vec2T<float> position, Vec2T<float> timeRange, Vec2T<float> scale);
    std::string addWatermark(const std::string& path, const Vec2T<float>& position, const Vec2T<float>& timeRange,
        const Vec2T<float>& scale);
    // Removes the watermark layer showing the key and deletes its source; other keys change nothing.
    void removeWatermark(const std::string& key);

    // The frame preloader of the media sources, or null (they decode while drawing).
    AsyncLoaderCenter* sourceManager() const { return mSourceManager.get(); }

    // The sources' view of the manager.
    RenderManager* sourceHostManager() override { return this; }
    RenderLayer* sourceHostLayer() override { return this; }
    bool sourceHostAdd(AVSource* source) override { return addSource(source); }
    AVSourceTable* sourceHostTable() const override { return sourceTable(); }
    AsyncLoaderCenter* sourceHostLoader() const override { return sourceManager(); }
    std::shared_ptr<GLGlobalSettings> sourceHostGLSettings() const override { return glGlobalSettings(); }
    std::shared_ptr<GLTextureManager> sourceHostTextures() const override { return textureManager(); }
    std::shared_ptr<GLFrameBufferManager> sourceHostFrameBuffers() const override { return frameBufferManager(); }
    std::shared_ptr<GLTexture> sourceHostNewTexture(int width, int height) override
    {
        return generateTexture(width, height);
    }
    void* sourceHostGLContext() const override { return glContext(); }
    double sourceHostFrameRate() const override { return frameRate(); }
    void sourceHostSourceTimes(const TimeUnit& time, std::map<std::string, std::vector<double>>& out) override
    {
        generateSourceTime(time, out);
    }
    AVSourceComp* sourceHostDuplicateComp(AVSourceComp* comp) override;

    // The template's audio track manager, or null when audio is off.
    AudioTrackManager* audioManager();

    // Creates one source per asset of a JX1 template in the manager and returns the keys created, in asset-key
    // order; logs an error and creates nothing for other formats.
    static std::vector<std::string> loadTemplateAsset(RenderManager* manager, Config* config);
    // Hands the template's audio tracks to the audio manager; unreadable files are logged and skipped.
    void pushAudioTrackToAudioManager();
    // One audio track per distinct use of the sound of each video shown in the main composition; appends the
    // ids of the tracks added.
    void addAudiosOfVideo(std::vector<std::string>& trackIds);

    // The first-version replacement manager and the editable-layer queries of this tree: made on first use,
    // then the same object; deleted with the manager.
    ReplaceSourceManager* replaceSourceManager();
    CatchEditable* catchEditable();

    bool enableAdvanceResample() const { return mAdvanceResample; }
    void setEnableAdvanceResample(bool enable) { mAdvanceResample = enable; }

    // The main composition's own output when no output texture or framebuffer was given (null before the
    // first frame).
    std::shared_ptr<GLRenderDestination> outputDestination() const { return mOutputDestination; }

    // Replaces the config pointer (not owned) and the validity it gives; nothing else is read from it.
    void setConfig(Config* config);

    // A picture the loaders made no source for, which the tree never shows: refused, a file a template names that
    // the resolver refuses (outside the folder, a pipe) or an embedded picture that does not decode; else a file
    // that cannot be opened (missing, say). Kept for LostPictures, in the order noted.
    void noteUnmadePicture(const std::string& what, const std::string& reason, bool refused)
    {
        mUnmadePictures.push_back({{what, reason}, refused});
    }
    size_t unmadePictureCount() const { return mUnmadePictures.size(); }
    // Those noted from the first-th on; with refusedOnly only the refused ones.
    std::vector<LostPictures::Entry> unmadePictures(size_t first = 0, bool refusedOnly = false) const
    {
        std::vector<LostPictures::Entry> out;
        for (size_t i = first; i < mUnmadePictures.size(); ++i) {
            if (!refusedOnly || mUnmadePictures[i].second) {
                out.push_back(mUnmadePictures[i].first);
            }
        }
        return out;
    }

protected:
    void setValid(bool valid) { mValid = valid; }
    void setFrameFailed(bool failed) { mFrameFailed = failed; }

    // Set around a draw that is read back into memory at mReadWidth x mReadHeight: when the output step would
    // only copy the composed picture, of that size, unchanged, it keeps the picture in mPictureToRead instead
    // (mPictureRowsReversed: its rows are upside down against the copy's) and draws nothing.
    bool mKeepPictureForReading = false;
    int mReadWidth = 0;
    int mReadHeight = 0;
    std::shared_ptr<GLTexture> mPictureToRead;
    bool mPictureRowsReversed = false;

private:
    // Copies the composed frame over the background into the given texture or the configured output.
    void drawOutput(const std::shared_ptr<GLTexture>& texture, const TimeUnit& time);
    // Gives a new composition its rate and duration and registers it; a refused one is deleted and the
    // requested name comes back.
    std::string registerNewComp(RenderComp* comp, unsigned long durationFrames, double fps, const std::string& name);

    Semaphore mDrawLock;
    bool mValid = false;
    bool mFrameFailed = false;
    Config* mConfig;
    void* mGLContext;
    std::shared_ptr<GLGlobalSettings> mGLSettings;
    std::map<std::string, RenderComp*> mComps;
    std::mutex mCompMutex;
    bool mAdvanceResample = true;
    std::shared_ptr<GLRenderDestination> mOutputDestination;
    std::unique_ptr<AsyncLoaderCenter> mSourceManager;
    std::unique_ptr<ReplaceSourceManager> mReplaceSourceManager;
    std::unique_ptr<CatchEditable> mCatchEditable;
    std::vector<std::pair<LostPictures::Entry, bool>> mUnmadePictures;
};

} // namespace Core
} // namespace NQVideoEngine
