#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/ChangeMarker.h"
#include "core/ColorT.h"
#include "core/TimeUnit.h"
#include "core/Vec2i.h"
#include "media/AVSourceHost.h"
#include "media/AVTypes.h"
#include "media/JxReplaceableAssetInfo.h"

namespace NQVideoEngine {
namespace Core {

class AVSourceTable;
class BaseVideoSourceProvider;
class FaceDataSequenceProvider;
struct FaceLandmarkKeyFrame;
class GLTexture;
class GLTextureManager;
class RenderAVLayer;
class RenderComp;
class RenderLayer;
class RenderManager;
class Resource;
class RotateRenderPass;
class TextSourceProvider;
class UserTextData;
class VideoSequenceData;
struct VideoSourceMetadata;

// What a footage layer draws: one resource (a file, an external texture, a nested composition, a solid, a host
// frame provider or a text provider) turned frame by frame into a GL texture. Registered by key in its
// manager's source table and shared by any number of layers; decoded content goes only when every user has
// unloaded it. Render thread only.
class AVSource {
public:
    using SourceTimes = std::map<std::string, std::vector<double>>;

    // Registers itself with the manager (an existing key keeps its source) and copies the resource; the
    // caller keeps and releases its own. Without a manager the source belongs to whoever registers it.
    AVSource(std::string key, AVSourceHost* manager, Resource* resource);
    // A copy under a new key, with no users and nothing decoded; a composition source shows a duplicate of
    // its composition, a text source a text provider of its own.
    AVSource(const AVSource& other);
    AVSource& operator=(const AVSource&) = delete;
    virtual ~AVSource();

    // Kind and identity.
    std::string key() const { return mKey; }
    AVSourceType sourceType() const;
    AVFileType fileType() const;
    bool isValid() const;
    RenderComp* sourceComp() const;
    // The same composition as the media layer sees it.
    AVSourceComp* shownComp() const;
    std::shared_ptr<TextSourceProvider> getTextProvider() const;
    std::string mainFile() const;
    // An index past the end of an image sequence gives its last image.
    std::string getFullFilePath(unsigned long index) const;
    // The file to read at the render settings' resolution ratio, chosen once and kept.
    std::string getFullFilePathWithResolutionRatio(unsigned long index);
    unsigned char* imageData() const;
    unsigned long imageSize() const;
    VideoSequenceData* videoSequenceData() const;
    bool hasAnimatedSource() const;
    ColorT<float> sourceColor() const;
    double pixelAspectRatio() const { return mPixelAspectRatio; }
    Resource* resource() const { return mResource; }
    RenderManager* manager() const { return mManager != nullptr ? mManager->sourceHostManager() : nullptr; }

    // Size.
    int width(const AVSourceUser* layer) const;
    int height(const AVSourceUser* layer) const;
    void setSize(const Vec2i& size) { mSize = size; }
    void setCustomSize(const Vec2i& size) { mCustomSize = size; }
    void setUseCustomSize(bool use) { mUseCustomSize = use; }
    bool sizeFromConfig() const { return mSizeFromConfig; }
    void setSizeFromConfig(bool on) { mSizeFromConfig = on; }

    // Time (rate 0: the media's own).
    double frameRate() const { return mFrameRate; }
    void setFrameRate(double fps) { mFrameRate = fps; }
    bool playback() const { return mPlayback; }
    void setPlayback(bool reverse);
    double timeOffset() const { return mTimeOffset; }
    void setTimeOffset(double seconds) { mTimeOffset = seconds; }
    TimeUnit sourceDuration() const;
    double originalFrameRate() const;
    // Appends, by source key, the positions the preloader must decode for the layer at time.
    void generateSourceTime(AVSourceUser* layer, const TimeUnit& time, SourceTimes& out);

    // Users and unloading.
    void useThisSource(AVSourceUser* layer);
    void unuseThisSource(AVSourceUser* layer);
    bool noneUseThisSource() const { return mUsers.empty(); }
    std::set<RenderAVLayer*> passesUseThisSource() const;
    void unload(AVSourceUser* layer);
    void handleSourceRelease(bool releaseProvider);
    // Frees what is decoded and keeps what reloading needs.
    void forceUnload(bool releaseProvider, bool unprepareComp);

    // Content.
    void loadSourceInfo(bool updateSize);
    // True when width and height swap.
    bool prepareRotatePass(VideoSourceMetadata& metadata);
    int rotationType() const { return mRotationType; }
    // The current frame; never empty (the empty-texture placeholder when nothing is decoded).
    std::shared_ptr<GLTexture> glTexture() const;
    // True for a video file whose frames are uploaded as decoded into 8-bit RGBA: no rotation, colour transfer or
    // other pass between the decoder and the source's texture.
    bool showsPlainVideoFrames() const;
    // Whether every pixel of the video frame in the source's texture is opaque (its decoded format has no alpha).
    bool plainVideoFrameOpaque() const;
    // True for a file source holding one still picture.
    bool isStillImage() const { return sourceType() == AVSourceTypeFile && fileType() == AVFileTypeImage; }
    // For a still image drawn smaller than its pixels: gives its texture a mipmap chain (once; kept until the
    // picture is unloaded), its third more bytes held in budget (when given). False when the source is no loaded
    // still image or the chain does not fit the budget (the picture is then sampled as it is).
    bool mipmapStillImage(const std::shared_ptr<GLTextureManager>& budget);
    void update(AVSourceUser* layer, const TimeUnit& time, bool draw);
    bool updateAVFile(AVSourceUser* layer, const TimeUnit& t);
    bool updateVideo(AVSourceUser* layer, const TimeUnit& t);
    bool updateImage(AVSourceUser* layer, const TimeUnit& t);
    bool updateImageSequence(AVSourceUser* layer, const TimeUnit& t);
    bool updateGif(AVSourceUser* layer, const TimeUnit& t);
    void updateComp(AVSourceUser* layer, const TimeUnit& t, bool contentChanged, bool draw);
    void updateSolidColor(AVSourceUser* layer, const TimeUnit& t);
    // Clears a texture of w x h to the solid's colour into mMainTexture; the bound framebuffer, viewport and
    // scissor test are kept, so that it may run inside another drawing.
    void makeSolidPicture(AVSourceUser* layer, int w, int h);
    void updateCustomProvider(AVSourceUser* layer, const TimeUnit& t);
    void updateText(AVSourceUser* layer, const TimeUnit& t);
    void updateTexture(AVSourceUser* layer, const TimeUnit& t);
    // Media time of the frame now shown (-1000 when nothing is decoded).
    double lastSourceSeconds() const { return mLastSourceSeconds; }
    // Why a picture the source was asked to show was not made (a picture or frame that does not decode or does not
    // fit a texture, a GIF or a video without pictures); empty while every picture was made. The first reason is
    // kept for the source's life.
    const std::string& lostPicture() const { return mLostPicture; }

    // Attributes.
    void setMainTexture(const std::shared_ptr<GLTexture>& texture);
    void setSourceComp(AVSourceComp* comp);
    void setCacheCompTextureForOIT(bool on);
    void markDirty(bool dirty);
    void markChanged() { mChangeMarker.markChanged(); }
    std::string getConfigJson() const { return mConfigJson; }
    // With size from the configuration, a "size" of two integers becomes the source's size, each side capped to
    // kMaxConfigSide (logged).
    void setConfigJson(const std::string& json);
    static constexpr int kMaxConfigSide = 16384;
    const JxReplaceableAssetInfo& sourceExtraAttribute() const { return mExtraAttribute; }
    void setSourceExtraAttribute(const JxReplaceableAssetInfo& info);
    UserTextData* getUserTextData() const { return mUserTextData; }
    void setUserTextData(const UserTextData& data);
    bool enabled() const { return mEnabled; }
    void setEnabled(bool enabled) { mEnabled = enabled; }
    bool replacementMark() const { return mReplacementMark; }
    void setReplacementMark(bool mark) { mReplacementMark = mark; }
    bool skinSegEnabled() const { return mSkinSegEnabled; }

    // Face landmarks of the shown frame: a live tracker of the host (through MediaFlowFunc) while a handle is
    // set, else the recorded face data of the resource attached by addFaceLandmarkDetection.
    void addFaceLandmarkDetection(bool unused, int param);
    void removeFaceLandmarkDetection();
    bool hasFaceLandmarkGraph() const;
    std::vector<FaceLandmarkKeyFrame> getCurrentFaceLandmark();
    // The host's opaque tracker handle (not owned); null detaches it.
    void setLiveLandmarkHandle(void* handle) { mLiveLandmarkHandle = handle; }
    void* liveLandmarkHandle() const { return mLiveLandmarkHandle; }
    int faceLandmarkParam() const { return mFaceLandmarkParam; }
    void setSkinSegEnable(bool on) { mSkinSegEnabled = on; }
    // No mask is produced: always empty.
    std::shared_ptr<GLTexture> getSkinSegMask(AVSourceUser* layer, const std::shared_ptr<GLTexture>& input);
    void faceCheck() {}

    // A composition is going away: every source showing it forgets it and becomes invalid.
    static void ForgetComposition(AVSourceComp* comp);

    static unsigned getRenderFramebuffer();
    static void setRenderFramebuffer(unsigned id) { mRenderFramebuffer = id; }

private:
    // The copy constructor's body.
    void copyFrom(const AVSource& other);
    // Out of the registry and its table again, for a constructor that throws.
    void unlistHalfBuilt() noexcept;
    struct Span {
        double start = 0;
        double length = 0;
    };
    // Media frame rate and duration with the fallbacks applied.
    static double MediaFps(const VideoSourceMetadata& metadata);
    static double MediaDuration(const VideoSourceMetadata& metadata);
    bool resourceValid() const;
    bool layerReversed(const AVSourceUser* layer) const;
    Span clipSpan(double duration) const;
    void clampClipRange(double duration);
    // Media time of a video, video-sequence or GIF source for layer time t; loopTolerance < 0: no shortcut.
    TimeUnit mediaTime(const AVSourceUser* layer, const TimeUnit& t, const VideoSourceMetadata& metadata,
        double loopTolerance) const;
    long long imageIndex(const AVSourceUser* layer, const TimeUnit& t) const;
    double imageSequenceRate(const AVSourceUser* layer) const;
    TimeUnit compTime(const TimeUnit& t) const;
    bool fileMetadata(VideoSourceMetadata& out, bool preferProvider) const;
    bool rotateFrame(AVSourceUser* layer, const std::shared_ptr<GLTexture>& input);
    double managerFrameRate() const;
    unsigned long sequenceLength() const;
    void releaseMainTexture();
    void losePicture(const char* reason);
    // Drops the decoded window of the recorded face data.
    void clearFaceDataWindow();
    AVSourceTable* table() const;

    static unsigned mRenderFramebuffer;

    std::set<AVSourceUser*> mUnloadRequests;
    std::set<AVSourceUser*> mUsers;
    bool mCacheCompTextureForOIT = false;
    std::map<int64_t, std::shared_ptr<GLTexture>> mOITTextureCache;
    double mTimeOffset = 0;
    bool mPlayback = false;
    ChangeMarker mChangeMarker;
    bool mReplacementMark = false;
    bool mEnabled = true;
    int32_t mRotationType = 0;
    bool mSkinSegEnabled = false;
    bool mSizeFromConfig = true;
    JxReplaceableAssetInfo mExtraAttribute;
    Vec2i mSize;
    Vec2i mCustomSize;
    bool mUseCustomSize = false;
    double mFrameRate = 0;
    std::string mKey;
    std::string mScaledFilePath;
    UserTextData* mUserTextData = nullptr;
    bool mUserTextDirty = true;
    std::string mConfigJson;
    std::vector<std::string> mScaledSequencePaths;
    std::shared_ptr<GLTexture> mMainTexture;
    // The bytes of the main texture's mipmap chain held in the budget of mMipmapBudget.
    int64_t mMipmapBytes = 0;
    std::weak_ptr<GLTextureManager> mMipmapBudget;
    void releaseMipmapBytes();
    // The size of the picture a solid drawn as its colour would have: made at that size once read.
    int mSolidWidth = 0;
    int mSolidHeight = 0;
    std::shared_ptr<GLTexture> mRotatedTexture;
    TimeUnit mLastUpdateTime = TimeUnit(-1LL, 1.0);
    double mLastSourceSeconds = -1000;
    std::string mLostPicture;
    std::shared_ptr<BaseVideoSourceProvider> mProvider;
    RotateRenderPass* mRotatePass = nullptr;
    float mPixelAspectRatio = 1.0f;
    AVSourceHost* mManager;
    Resource* mResource = nullptr;
    Resource* mMediaResource = nullptr;
    // The table a manager-less source was registered in (copies go there too).
    AVSourceTable* mTable = nullptr;
    void* mLiveLandmarkHandle = nullptr;
    FaceDataSequenceProvider* mFaceDataProvider = nullptr;
    int mFaceLandmarkParam = 1;
    friend class AVSourceTable;
    friend class RenderManager;
};

// Appends the value under the source's key; a source showing a composition collects its layers' positions
// instead.
void InputData(AVSource* source, AVSource::SourceTimes& out, double value, const TimeUnit& time);

} // namespace Core
} // namespace NQVideoEngine
