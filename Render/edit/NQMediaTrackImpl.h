#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "edit/NQEditGeneration.h"
#include "edit/NQVisualTrack.h"
#include "edit/include/NQJXMediaTrack.h"

namespace NQVideoEngine {
namespace Core {
class AEBlendPass;
class GLRenderDestination;
class Resource;
} // namespace Core
} // namespace NQVideoEngine

namespace NQEdit {

class NQPackage;

// The media track: a footage layer showing the engine source made from its resource, with a crop (and the
// track flips) drawn through a blend pass into a texture source, a vector mask, a blurred background fill, a
// blend mode and the time settings (speed, speed curve, freeze, reverse, loop) written into the layer and source.
class NQMediaTrackImpl : public NQJXMediaTrack, public NQRenderTrackImpl {
public:
    // A failed setResource leaves a track that is not valid.
    NQMediaTrackImpl(NQCompositeImpl* composite, const NQJXResource& resource, double duration);
    // The same, storing the result of setting the resource in error.
    NQMediaTrackImpl(NQCompositeImpl* composite, const NQJXResource& resource, double duration, NQJX_ERROR_CODE* error);
    // A copy of other in composite: resource, timing, time settings, background, crop and mask.
    NQMediaTrackImpl(NQCompositeImpl* composite, NQMediaTrackImpl* other);
    ~NQMediaTrackImpl() override;

    // A media track reads the picture below only in its composite pass (a kind derived from it may not).
    bool readsBelowOnlyInComposite() const override;

    // Builds the package and source; a duration of 0 means the media's own (3 s for a still image). A failure
    // (-201, -202) keeps the previous resource.
    bool setResource(const NQJXResource& resource, double duration, NQJX_ERROR_CODE* error);
    // The code refusing an invalid resource: -202 for a sound file given as media (it has no picture), else -201.
    static NQJX_ERROR_CODE invalidResourceCode(const NQJXResource& resource);
    NQVideoEngine::Core::AVSource* layerMediaSource() const { return mMediaSource; }
    const std::shared_ptr<NQPackage>& package() const { return mPackage; }
    // The composite shown when the resource is a composite; null otherwise.
    NQCompositeImpl* nestedComposite() const;

    // NQJXMediaTrack.
    void setBackgroundEnable(bool enable) override;
    bool backgroundEnabled() override { return mBackgroundEnabled; }
    void setBackgroundBlurAmount(unsigned amount) override;
    unsigned backgroundBlurAmount() override { return mBackgroundBlurAmount; }
    // Blur amounts the engine layer holds (0 for none); larger ones are refused (logged), by the setter and the
    // document reader alike.
    static constexpr double kMaxBackgroundBlur = 2147483647.0;
    static bool acceptBackgroundBlur(double amount);
    bool isStaticImage() override;
    NQJXResource resource() override;
    bool replaceMediaResource(const NQJXResource& resource, NQJX_ERROR_CODE* error) override;
    bool replaceMediaResource(const NQJXResource& resource) override;
    void updateFaceData(const std::string& path) override;
    void setCropData(int width, int height, const NQJXAffine& transform) override;
    NQJXAffine cropTransform() override;
    bool hasCrop() override;
    void setBlendMode(NQJXBlendMode mode) override;
    NQJXBlendMode blendMode() override;
    // Constant speeds a clip plays at, from a hundredth to a hundredfold; others are refused (logged).
    static constexpr double kMinSpeed = 0.01;
    static constexpr double kMaxSpeed = 100.0;
    void setSpeed(double speed) override;
    void setSpeedByCurve(const NQJXSegmentPath& path, double ratio) override;
    bool hasSpeedCurve() override { return mSpeedCurve != nullptr; }
    double speed() override { return mSpeed; }
    NQJXSegmentPath speedCurvePath() override;
    double speedCurveRatio() override { return mSpeedCurveRatio; }
    void setFreezeTime(double time) override;
    bool hasFreeze() override;
    void cancelFreeze() override;
    double freezeTime() override;
    void setPlayback(bool reverse) override;
    bool isPlayback() override { return mReverse; }
    void setMaskShape(const NQJXShape& shape) override;
    NQJXShape maskShape() override;
    void setMaskEnabled(bool enabled) override
    {
        NQEditChanged();
        mMaskEnabled = enabled;
    }
    bool maskEnabled() override { return mMaskEnabled; }
    void setMaskFeather(float feather) override;
    float maskFeather() override { return mMaskFeather; }
    void setMaskShapeInverse(bool inverse) override;
    bool hasMask() override;
    bool isMaskShapeInverse() override { return mMaskInverse; }
    void removeMaskShape() override;
    void setMaskTransform(const NQJXAffine& transform) override;
    NQJXAffine maskTransform() override;
    NQMediaAudio* mediaAudio() override { return mMediaAudio.get(); }

    // Track protocol.
    int64_t shownPictureBytes() override { return mShownBytes; }
    // With the composite the track shows, at the track's speed when its time runs as a line of the track's.
    NQCompositeImpl::ShownPlace shownPlace() override;
    bool isValid() override;
    double trackSourceDuration() override;
    double averageSpeed() const override { return mSpeed; }
    NQVideoEngine::Core::AVSource* layerOriginSource() override;
    NQRenderTrackImpl* clone() override;
    void unprepare() override;
    void preparePropertyForFrame(const NQVideoEngine::Core::TimeUnit& t) override;
    virtual void markTrackContentChanged();
    void adaptToCompSize(int oldWidth, int oldHeight) override;
    void updateTimeLine() override;
    void generateSourceTime(const NQVideoEngine::Core::TimeUnit& time,
        std::map<std::string, std::vector<double>>& sourceTimes, std::set<std::string>& visitedLayers) override;
    void setEnable(bool enable) override;
    void setLoop(bool loop) override;
    void addPictureSources(NQVideoEngine::Core::LostPictures& walk) override;
    int trackWidth() override;
    int trackHeight() override;
    void setTrackVerticalFlip(bool flip) override;
    void setTrackHorizontalFlip(bool flip) override;
    void addToGroup(const std::string& groupId) override;
    void removeFromGroup() override;

    // The active speed-curve stream given to the layer; null without a curve.
    const StreamPtr& activeCurveStream() const { return mActiveCurveStream; }

    // JSON (NQMediaTrackJson.cpp): the track object with its "media" member; the JSON constructor reads it.
    NQMediaTrackImpl(NQCompositeImpl* composite, const rapidjson::Value& json);
    void toJson(JsonWriter& writer) override;
    void loadTrackFromJson(const rapidjson::Value& track) override;
    void handleReplaceJson(const rapidjson::Value& replace) override;

protected:
    // Guards the mask shape and transform; frame preparation only tries it.
    std::mutex mMaskLock;

private:
    enum MaskChange : uint8_t { kMaskShapeChanged = 1, kMaskTransformChanged = 2, kMaskFeatherChanged = 4 };

    void initFields();
    // False (logged) when the span the speed gives the track is refused; nothing changes then.
    bool setSpeedInternal(bool keepSourceSpan, double speed);
    // The rate at which a shown composite's time runs at speed (with a curve when curve is set); 0 when it is no
    // line of the track's time.
    double shownRate(double speed, bool curve);
    // Shows the source time the freeze point (the freeze time after the start time) maps to now.
    void holdFreezeFrame();
    // The curve stream for the current span with the source offset added; null when it cannot be built.
    StreamPtr buildCurveStream();
    void updateSpeedCurveData();
    void crop();
    void dropCrop();
    void updateMask();
    void writeLoopToSource();
    void removeMediaSource();
    // Brings the audio track's enable, speed, loop and timing in line with the clip.
    void updateAudio();
    // Takes the media audio out of the audio manager and hands it over; null without one.
    std::unique_ptr<NQMediaAudio> releaseMediaAudio();
    // A new media audio for a video file with sound; null otherwise.
    std::unique_ptr<NQMediaAudio> createMediaAudio(NQVideoEngine::Core::Resource* engine);

    std::shared_ptr<NQPackage> mPackage;
    // Uuid of the composite a composite resource shows.
    std::string mNestedUuid;
    double mSpeed = 1.0;
    double mSpeedCurveRatio = 1.0;
    std::unique_ptr<NQJXSegmentPath> mSpeedCurve;
    bool mCurveRebuild = false;
    double mFreezeTime = -1.0;
    bool mReverse = false;
    StreamPtr mActiveCurveStream;
    StreamPtr mPendingCurveStream;
    NQVideoEngine::Core::AEBlendPass* mCropPass = nullptr;
    // Where the crop pass draws, kept while the crop texture size stays.
    std::shared_ptr<NQVideoEngine::Core::GLRenderDestination> mCropDestination;
    int32_t mCropWidth = 0;
    int32_t mPrevCropWidth = 0;
    int32_t mCropHeight = 0;
    int32_t mPrevCropHeight = 0;
    // Row order a, c, tx, b, d, ty of the public affine.
    float mCropTransform[6] = {1, 0, 0, 0, 1, 0};
    std::unique_ptr<NQJXShape> mMaskShape;
    // Whether a mask shape exists, readable without the lock.
    std::atomic<bool> mHasMaskShape{false};
    NQJXAffine mMaskTransform = {1, 0, 0, 1, 0, 0};
    std::atomic<uint8_t> mMaskChanges{0};
    bool mMaskInverse = false;
    bool mMaskEnabled = true;
    float mMaskFeather = 0.0f;
    bool mBackgroundEnabled = false;
    uint32_t mBackgroundBlurAmount = 10;
    bool mFaceDataChanged = false;
    // NQCompositeImpl::PictureBytes of the resource.
    int64_t mShownBytes = 0;
    NQVideoEngine::Core::AVSource* mMediaSource = nullptr;
    std::string mMediaSourceKey;
    NQVideoEngine::Core::AVSource* mCropSource = nullptr;
    std::string mCropSourceKey;
    std::unique_ptr<NQMediaAudio> mMediaAudio;
};

} // namespace NQEdit
