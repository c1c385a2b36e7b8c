#pragma once

#include <functional>
#include <string>

#include "NQJXComposite.h"
#include "NQJXErrorCode.h"
#include "NQJXOptions.h"
#include "NQJXTypes.h"

namespace NQVideoEngine {
namespace Core {
class AsyncLoaderCenter;
class RenderSettings;
} // namespace Core
} // namespace NQVideoEngine

namespace NQEdit {

class NQEditManagerInternal;
class NQJXAudioManager;

// The public root of an edit: owns one edit session and hands every call to it. Drawing and reading back run
// on the thread that owns the GL context; time changes and deletions may come from any thread.
class NQJXEditManager : public NQJXComposite {
public:
    // Renders into outputTexture when it is not 0, into outputFramebuffer when it is 0 or more (-1: none).
    NQJXEditManager(const NQJXOptions& options, bool flipVertical, unsigned int outputTexture, int outputFramebuffer);
    ~NQJXEditManager() override;

    NQJXEditManager* editManager() override;
    int width() override;
    int height() override;
    int fps() override;
    long long frames() override;
    double duration() override;
    double contentMaxTime(bool flag) override;
    const std::string& uuid() override;
    void setDurationInFrame(long long frames) override;
    void setDuration(double seconds) override;
    void setCurrentTime(double seconds) override;
    bool setCurrentFrame(long long frame) override;
    bool isComeToEnd() override;
    void stepForward() override;
    long long currentFrame() override;
    void draw() override;
    void draw(bool force) override;
    unsigned int outputTexture() override;
    NQJXTrackGroup* addGroupAtIndex(int index) override;
    NQJXTrackGroup* group(const std::string& uuid) override;
    NQJXTrackGroup* groupAtIndex(int index) override;
    void moveGroupTo(const std::string& uuid, int index) override;
    void deleteGroup(const std::string& uuid) override;
    const std::vector<NQJXTrackGroup*>& groups() override;
    NQJXTrack* track(const std::string& id) override;
    const std::map<std::string, NQJXTrack*>& tracks() override;
    NQJXTrack* hitTest(float x, float y) override;
    NQJXTrack* hitTest(float x, float y, NQJXTrackType type) override;
    std::vector<NQJXTrack*> hitTestEx(float x, float y) override;
    std::vector<NQJXTrack*> hitTestEx(float x, float y, NQJXTrackType type) override;
    NQJXMediaTrack* createMediaTrack(const NQJXResource& resource, double duration, NQJX_ERROR_CODE* error) override;
    NQJXMediaTrack* createMediaTrack(const NQJXResource& resource, NQJX_ERROR_CODE* error) override;
    NQJXMediaTrack* createMediaTrack(const NQJXResource& resource, double duration) override;
    NQJXMediaTrack* createMediaTrack(const NQJXResource& resource) override;
    void deleteTrack(const std::string& id) override;
    NQJXTrack* cloneTrack(const std::string& id) override;
    NQJXTrack* cloneTrack(NQJXTrack* source) override;
    NQJXTrack* createTrackFromJson(const std::string& json, NQJX_ERROR_CODE* error) override;
    NQJXAudioTrack* createAudioTrack(const NQJXResource& resource, double duration, NQJX_ERROR_CODE* error) override;
    using NQJXComposite::createAudioTrack;
    NQJXAdjustmentTrack* createAdjustmentTrack(double duration, NQJX_ERROR_CODE* error) override;
    NQJXAdjustmentTrack* createAdjustmentTrack(
        unsigned width, unsigned height, double duration, NQJX_ERROR_CODE* error) override;
    using NQJXComposite::createAdjustmentTrack;
    NQJXStickerTrack* createStickerTrack(
        const NQJXResource& resource, double duration, NQJX_ERROR_CODE* error) override;
    using NQJXComposite::createStickerTrack;
    NQJXTemplateTrack* createTemplateTrack(
        const NQJXResource& resource, double duration, bool timeExtend, NQJX_ERROR_CODE* error) override;
    NQJXTextTrack* createTextTrack(double duration, NQJX_ERROR_CODE* error) override;
    using NQJXComposite::createTextTrack;
    NQJXSmartTrack* createSmartTrack(NQJXSmartTrackType type, const std::string& attributes, unsigned width,
        unsigned height, double duration, NQJX_ERROR_CODE* error) override;
    NQJXSmartTrack* createSmartTrack(
        NQJXSmartTrackType type, const std::string& attributes, double duration, NQJX_ERROR_CODE* error) override;
    using NQJXComposite::createSmartTrack;

    void setBackgroundColor(const NQJXColor& color);
    // #RGB, #ARGB, #RRGGBB or #AARRGGBB.
    void setBackgroundColor(const std::string& color);
    // The session's own options object.
    NQJXOptions* options();
    // The edit at a new size; with force false and the size unchanged the tracks stay as they are. False for a
    // size below 1.
    bool resetEditSize(int width, int height, bool force);
    // Takes the width, height and frame rate of options (nothing else); false, changing nothing, when any is
    // below 1.
    bool resetOptions(const NQJXOptions& options);

    // The drawn frame, top row first, width x height x 4 bytes; the caller frees it with free(). Null with
    // both sizes 0 when the edit cannot draw.
    void* drawToMemory(int& width, int& height, bool rgba);
    void beginReadContent();
    void endReadContent();

    void waitDrawLock();
    void signalDrawLock();

    void setOutputTexture(unsigned int texture);
    void setDrawToTextureFirst(bool first);
    void setGLContext(void* context);
    void* getGLContext();

    NQVideoEngine::Core::AsyncLoaderCenter* sourceManager();
    NQVideoEngine::Core::RenderSettings* renderSettings();

    NQJXComposite* createComposite(int width, int height, long long frames, NQJX_ERROR_CODE* error);
    NQJXComposite* createComposite(long long frames, NQJX_ERROR_CODE* error);
    // frames = fps() x seconds, truncated toward zero; null (logged) when that is not a number of 64 bits.
    NQJXComposite* createComposite(int width, int height, double seconds);
    NQJXComposite* composite(const std::string& uuid);
    // Gone from composite() at once; destroyed at the start of the next draw.
    void deleteComposite(const std::string& uuid);
    void flushMessages();

    // Writes the edit into a video file (the extension chooses the container) on the GL thread; encoderName
    // empty: the container's default. An end of 0 or less means the duration. True when the file was
    // written; a failed or cancelled export leaves no file.
    bool exportVideo(const std::string& path, const std::string& encoderName, float bitRateControl);
    bool exportVideo(const std::string& path, const std::string& encoderName, float bitRateControl, double start,
        double end, bool withAudio);
    // error (may be null) says why an export failed: NQJX_ENCODER_INIT_FAIL when an encoder could not be set up,
    // NQJX_ENCODE_VIDEO_FAIL when the file could not be opened, encoded, finished or moved onto its path,
    // NQJX_TASK_CANCELED when the callback cancelled, NQJX_ERROR for an edit or range that cannot be exported;
    // NQJX_NO_ERROR after a written file.
    bool exportVideo(const std::string& path, const std::string& encoderName, float bitRateControl, double start,
        double end, bool withAudio, NQJX_ERROR_CODE* error);
    // The edit's audio alone; false when audio is disabled.
    bool exportAudio(const std::string& path);
    bool exportAudio(const std::string& path, double start, double end);
    // Progress of every export: (0, started), (percent, in progress) after each step, (100, finished); true
    // cancels.
    void setExportVideoCallback(std::function<bool(float, NQJXExportVideoState)> callback);

    // Texture ids that documents read into this edit may name; a texture resource of a document naming
    // another id is invalid.
    void registerTexture(unsigned int textureId);
    void unregisterTexture(unsigned int textureId);
    // A folder whose files documents read into this edit may name, besides the document's own folder.
    void addAllowedRoot(const std::string& folder);

    // The edit's audio output; null when the options disable audio.
    NQJXAudioManager* audioManager();

    // The edit of an editing document (an empty edit, with a warning, when the text is not a JSON object). Files
    // the document names must lie in the options' document folder or allowed folders.
    NQJXEditManager(const NQJXOptions& options, const std::string& json, bool flipVertical, unsigned int outputTexture,
        int outputFramebuffer);
    // The editing document of the edit; with a document folder, paths inside it are written relative to it. Empty,
    // with an error logged, when there is no memory to hold it: never a part of it.
    std::string toJson();
    // Rebuilds the edit from a document; false, with the edit unchanged, when the text is not a JSON object, and
    // false too (what could be read kept) when tracks or composites of it could not be made. Tracks and
    // composites obtained before become invalid.
    bool loadFromJson(const std::string& json);
    // Swaps resources and track content named by a replace document in place.
    void replaceWithJson(const std::string& json);
    // The folder relative paths of documents resolve against; their files may be named too.
    void setDocumentFolder(const std::string& folder);

    // The session behind the facade (for engine-side code).
    NQEditManagerInternal* internal() const { return mSession; }

private:
    NQEditManagerInternal* mSession;
};

} // namespace NQEdit
