#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/ColorT.h"
#include "edit/NQCompositeImpl.h"
#include "edit/NQEditAudioOutput.h"
#include "edit/NQJXResourceImpl.h"
#include "edit/include/NQJXErrorCode.h"
#include "edit/include/NQJXOptions.h"
#include "edit/include/NQJXResource.h"
#include "edit/include/NQJXTypes.h"
#include "gl/GLPixelReader.h"

namespace NQVideoEngine {
namespace Core {
class Config;
class JsonMembers;
class RenderManager;
class RenderSettings;
class Semaphore;
} // namespace Core
} // namespace NQVideoEngine

namespace NQEdit {

class JxEditRender;
class NQAudioManagerImpl;
class NQJXBaseEffect;
class NQJXEditManager;

// The edit session: the main composite of an edit, with its options, engine configuration, render root,
// sub-composites and the list of tasks that must run on the drawing thread.
class NQEditManagerInternal : public NQCompositeImpl {
public:
    NQEditManagerInternal(
        const NQJXOptions& options, bool flipVertical, unsigned int outputTexture, int outputFramebuffer);
    // The edit of an editing document at the document's size, resized to the options' size when they give
    // one; an empty edit (warning logged) when the text is not a JSON object.
    NQEditManagerInternal(const NQJXOptions& options, const std::string& json, bool flipVertical,
        unsigned int outputTexture, int outputFramebuffer);
    ~NQEditManagerInternal() override;

    NQJXEditManager* facade() const { return mFacade; }
    void setFacade(NQJXEditManager* facade) { mFacade = facade; }

    NQJXOptions* options() { return &mOptions; }
    // Null only between clean() and the next initEdit().
    NQVideoEngine::Core::RenderManager* render() const;
    NQVideoEngine::Core::Config* config() const { return mConfig; }
    NQVideoEngine::Core::Semaphore* drawLock();

    // Any thread: the task runs on the drawing thread at the start of the next draw, after every task queued
    // before it.
    void addContextSafeTask(const std::function<void()>& task);
    // Runs the queued tasks in order on this thread, outside the lock, until none is left (a task may queue more).
    void forceClearContextSafeTasks();

    NQJXComposite* composite(const std::string& uuid);
    // The session and its sub-composites.
    std::vector<NQCompositeImpl*> allComposites();

    // Until a length is set (here, by setDurationInFrame or by a document), the edit lasts as long as its
    // content, and at least one frame.
    long long frames() override;
    // The length a document holds: the set length, else the content's own, which is 0 for an edit of nothing (that
    // one frame is not set, so that a length of one frame that was set reads back as set).
    long long documentFrames();
    // No length was set and nothing lies on the timeline: there is nothing to export.
    bool isEmptyEdit();
    double duration() override;
    void setDuration(double seconds) override;
    void setCurrentTime(double seconds) override;
    // Clamped into 0..frames()-1 (false when clamped); the composite follows at the next draw.
    bool setCurrentFrame(long long frame) override;
    void stepForward() override;
    long long currentFrame() override;
    void draw() override;
    void draw(bool force) override;
    unsigned int outputTexture() override;
    // Sets the composite frame directly, without clamping or bookkeeping.
    void setEditorCurrentFrame(long long frame);

    void setBackgroundColor(const NQVideoEngine::Core::ColorT<float>& color);
    const NQVideoEngine::Core::ColorT<float>& backgroundColor() const { return mBackground; }

    // A new config at the size, then the session's resetSize (its result): with force false and the size
    // unchanged the tracks stay as they are. False, with nothing changed, for a size below 1.
    bool resetEditSize(int width, int height, bool force);
    // Takes only the width, height and frame rate of the argument, with a new config, keeping the content.
    // False, with nothing changed, when any of the three is below 1.
    bool resetOptions(const NQJXOptions& options);

    // The drawn frame, top row first; the caller frees it with free(). Null with both sizes 0 when the render
    // root cannot draw. A frame the last draw left that is still what a draw would give now is read back without
    // drawing again (drawnFrameReusable).
    void* drawToMemory(int& width, int& height, bool rgba);
    void beginReadContent();
    void endReadContent();

    void setOutputTexture(unsigned int texture);
    void setDrawToTextureFirst(bool first);
    void setGLContext(void* context);
    void* getGLContext();
    // Whether the last frame drawn was ended by a failed allocation (logged).
    bool lastFrameFailed() const;
    NQVideoEngine::Core::RenderSettings* renderSettings();

    NQCompositeImpl* createComposite(int width, int height, long long frames, NQJX_ERROR_CODE* error);
    NQCompositeImpl* createComposite(long long frames, NQJX_ERROR_CODE* error);
    size_t compositeCount() const { return mComposites.size(); }
    void deleteComposite(const std::string& uuid);
    void flushMessages();

    // The audio output; made on first use when the options enable audio, null otherwise.
    NQEditAudioOutput* audioManager();
    // Replaces the audio output (the mixer of the edit's audio tracks).
    void setAudioManager(std::unique_ptr<NQEditAudioOutput> output);

    // Exports on this (GL) thread; the edit returns to its current frame afterwards. An end of 0 or less
    // means the duration.
    bool exportVideo(const std::string& path, const std::string& encoderName, float bitRateControl);
    bool exportVideo(const std::string& path, const std::string& encoderName, float bitRateControl, double start,
        double end, bool withAudio);
    // error: why the export failed (NQEditWriter::videoError; NQJX_ERROR for an empty edit), or NQJX_NO_ERROR.
    bool exportVideo(const std::string& path, const std::string& encoderName, float bitRateControl, double start,
        double end, bool withAudio, NQJX_ERROR_CODE* error);
    bool exportAudio(const std::string& path);
    bool exportAudio(const std::string& path, double start, double end);
    void setExportVideoCallback(std::function<bool(float, NQJXExportVideoState)> callback);
    // Link-id table of the document being written or read. A resource of equal package uuid, or of equal
    // path, type and user data, shares the id of the one registered first.
    std::string addResource(NQJXResource resource);
    // Points into the table (valid until it changes); null when absent.
    NQJXResource* getResource(const std::string& linkId);
    void clearResources();
    const std::map<std::string, NQJXResource>& resources() const { return mResources; }

    // What paths and textures of documents may name: the document's folder, the folders the application
    // allows, and the textures it registered.
    void setDocumentFolder(const std::string& folder);
    void addAllowedRoot(const std::string& folder);
    void registerTexture(unsigned int textureId);
    void unregisterTexture(unsigned int textureId);
    const NQResourcePathPolicy& resourcePolicy() const { return mResourcePolicy; }

    // The editing document (NQEditDocument.cpp): compact, numbers cut after six decimals.
    std::string toJson();
    void toJson(JsonWriter& writer) override;
    // False, with the edit unchanged, when the text is not a JSON object; false too (each loss logged, what
    // could be read kept) when tracks or sub-composites of the document could not be made.
    bool loadFromJson(const std::string& text);
    // Rebuilds the edit from a parsed document; tracks and composites obtained before become invalid. A document
    // that does not fit in memory is refused whole (logged): the edit is left empty, and the load counts as
    // failed.
    void loadFromJson(const rapidjson::Value& document) override;
    // Registers the document's "resource" entries, then hands each "replace" element to its visual track.
    void replaceWithJson(const std::string& text);
    // A sub-composite read from its object, in the session's table; null (-1) when it cannot be made.
    NQCompositeImpl* createCompositeFromJson(const rapidjson::Value& object, NQJX_ERROR_CODE* error);

    // The audio output as the edit's audio track manager (made on first use as audioManager()); null when audio
    // is disabled or the output was replaced by another kind.
    NQAudioManagerImpl* editAudioManager();
    // The same without making it.
    NQAudioManagerImpl* existingEditAudioManager();

    // Tracks and sub-composites of the document being read that could not be made.
    void noteDroppedOnLoad() { ++mDroppedOnLoad; }

    // A picture a track was asked to show and did not make.
    struct LostTrackPicture {
        std::string trackId;
        std::string what; // the file, or the asset key of a layer without a source
        std::string reason;
    };
    // Those of every visual track of the edit and of its sub-composites, in track order (NQTrackPictures.cpp).
    // Call between frames.
    std::vector<LostTrackPicture> lostPictures();

    // Frames the render root has drawn (every draw, and each drawToMemory that did not reuse the last one).
    unsigned long long renderCount() const { return mRenderCount; }
    // The engine's settings or source manager went to the application, which can change them without a call
    // that is counted: from then on drawToMemory always draws.
    void noteEngineObjectsShared() { mEngineObjectsShared = true; }

private:
    // The composite make gives, listed; null (logged) when an allocation fails on the way.
    template <class Make> NQCompositeImpl* keepComposite(const Make& make, NQJX_ERROR_CODE* error);
    // The resources of the array member key into the link-id table.
    void readResources(const NQVideoEngine::Core::JsonMembers& document, const char* key);
    // The document folder and the allowed folders of the options.
    void takePathPolicy(const NQJXOptions& options);
    // Logs an error when the edit has no usable size; a size or a rate outside a composite's (NQUtilTools
    // acceptSide, acceptFrameRate) is refused, the edit then holding none (0x0, 0 fps) as without one.
    void refuseMissingSize();
    // The sides and rates the caller may give the edit, as a composite's; false, logged under what, otherwise.
    static bool acceptEditSize(const char* what, int width, int height);
    static bool acceptEditRate(const char* what, int fps);
    void initEdit();
    void initConfig();
    void clean();
    // loadFromJson's reading, which may end in std::bad_alloc.
    void readDocument(const rapidjson::Value& document);
    // Parses and reads text as loadFromJson does; a text that is no JSON object leaves the edit as it is when
    // keepOnParseError is set, else (the constructor) builds it without a document. False when the document was
    // not read whole.
    bool readText(const std::string& text, bool keepOnParseError);
    // After a reading that ran out of memory: the edit emptied, the document counted as refused (logged).
    void refuseForMemory();
    // The length in frames that the content gives while no length was set, at least one; -1 once one was.
    long long contentFrames();
    // The frames the content covers, 0 for none; -1 without a render root or a frame rate.
    long long framesOfContent();
    // Gives the render root the length of the content while no length was set (drawing thread).
    void followContent();
    // After following the content: the edit has at least one frame to export; false, logged, otherwise.
    bool hasSomethingToExport();
    // A length of a new composite, in frames at the edit's rate, that setDuration would take.
    bool acceptCompositeFrames(long long frames);
    void setRenderFlip(bool flip);
    // The last drawn frame is what drawToMemory would draw now: same frame, size, flip and own target, no
    // change counted since, no effect switched, nothing that changes without a call (queued tasks, the
    // asynchronous source manager, application textures).
    bool drawnFrameReusable();

    // What the last draw showed.
    struct DrawnFrame {
        bool valid = false;
        long long frame = -1;
        uint64_t generation = 0;
        bool flipped = false;
        int width = 0;
        int height = 0;
        std::vector<std::pair<const NQJXBaseEffect*, bool>> effects;
    };

    NQJXEditManager* mFacade = nullptr;
    NQVideoEngine::Core::Config* mConfig = nullptr;
    JxEditRender* mRender = nullptr;
    void* mGLContext = nullptr;
    NQVideoEngine::Core::ColorT<float> mBackground = NQVideoEngine::Core::ColorT<float>(0, 0, 0, 1);
    bool mFlipVertical;
    // The flip the render root draws with now.
    bool mRenderFlip;
    unsigned int mOutputTexture;
    int mOutputFramebuffer;
    // Keeps its pixel-pack buffer between reads of drawToMemory; released by clean().
    NQVideoEngine::Core::GLPixelReader mReader;
    std::map<std::string, NQCompositeImpl*> mComposites;
    NQJXOptions mOptions;
    std::atomic<int64_t> mCurrentFrame{0};
    std::atomic<bool> mDurationSet{false};
    long long mLastDrawnFrame = -1;
    std::mutex mTaskLock;
    std::vector<std::function<void()>> mTasks;
    bool mReadPushed = false;
    std::function<bool(float, NQJXExportVideoState)> mExportCallback;
    std::unique_ptr<NQEditAudioOutput> mAudioOutput;
    std::map<std::string, NQJXResource> mResources;
    NQResourcePathPolicy mResourcePolicy;
    int mDroppedOnLoad = 0;
    // Members of the document last read that held another kind than they are read as.
    int mWrongKindsOnLoad = 0;
    // The last document read was refused for want of memory.
    bool mRefusedOnLoad = false;
    DrawnFrame mDrawn;
    unsigned long long mRenderCount = 0;
    bool mEngineObjectsShared = false;
};

} // namespace NQEdit
