#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "core/JsonText.h"
#include "core/Vec2T.h"
#include "edit/NQCompositeImpl.h"
#include "edit/NQEditGeneration.h"
#include "edit/NQTrackGroupMember.h"
#include "edit/include/NQJXRenderTrack.h"
#include "runtime/LostPictures.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderComp.h"

namespace NQVideoEngine {
namespace Core {
class AVSource;
class KeyframeStream;
class PropertyValue;
} // namespace Core
} // namespace NQVideoEngine

namespace NQEdit {

class NQEditManagerInternal;
class NQGenericEffectManager;
class NQFilterManager;
class NQAnimationManager;
class NQVideoEffectManager;
class NQTransitionEffectImpl;
class NQTransitionPackage;
class NQTrackAnimationManager;

// Converts a variant to a channel value: value type 4 takes a two-component vector, 5 a number, each component
// finite as a float. False, with out unchanged, for anything else (a number that is not finite is logged). The
// keyframe setters and the document reader take values through it alike.
bool variantToPropertyValue(
    const NQJXVariant& variant, int valueType, std::shared_ptr<NQVideoEngine::Core::PropertyValue>& out);
// Whether the variant is of the kind a channel of value type valueType takes (its numbers aside).
bool variantFitsChannel(const NQJXVariant& variant, int valueType);
// Ease tangents of a keyframe, for the setters and the document reader alike: false, logged, unless every
// component is finite.
bool acceptEaseTangents(const NQJXVec2& in, const NQJXVec2& out);
// The time of a keyframe in milliseconds (acceptTime) and its interpolator (hold 0 to custom Bezier 32), for the
// setters and the document reader alike: false, logged, for others.
bool acceptKeyframeTime(long long ms);
bool acceptKeyframeInterpolator(int interpolator);

// Base of every visual track: the track is a footage layer of its composite's render comp, with the edit-level
// timing, flags, group membership, flips and the four transform channels. Layer timing is the track's timing:
// start time = where local time is 0, in point = display time. Keyframes are kept in local milliseconds.
class NQRenderTrackImpl : public NQVideoEngine::Core::RenderAVLayer,
                          public virtual NQJXRenderTrack,
                          public NQTrackGroupMember {
public:
    using StreamPtr = std::shared_ptr<NQVideoEngine::Core::KeyframeStream>;

    NQRenderTrackImpl(NQCompositeImpl* composite, NQJXTrackType type);
    // A copy of source in composite: new id, no group; timing, fields, flags and deep copies of the channels.
    NQRenderTrackImpl(NQCompositeImpl* composite, NQRenderTrackImpl* source);
    ~NQRenderTrackImpl() override;

    // Internal protocol.
    virtual void forEachParam(const std::function<void(const std::string&, StreamPtr&)>& function);
    virtual double averageSpeed() const { return 1.0; }
    virtual NQVideoEngine::Core::AVSource* layerOriginSource() = 0;
    virtual NQRenderTrackImpl* clone() = 0;
    virtual void adaptToCompSize(int oldWidth, int oldHeight);
    virtual NQVideoEngine::Core::Vec2T<float> trackAnchorPoint();
    virtual void updateTimeLine();
    virtual void updateTrackTransformToLayer(const NQVideoEngine::Core::TimeUnit& localTime, bool applyFlip);
    void addToGroup(const std::string& groupId) override;
    void removeFromGroup() override;
    const std::string& groupId() const override { return mGroupId; }
    NQCompositeImpl* composite() const override { return mComposite; }

    // Layer operations.
    void unprepare() override;
    void preparePropertyForFrame(const NQVideoEngine::Core::TimeUnit& t) override;
    bool visibleAt(const NQVideoEngine::Core::TimeUnit& t) const override;

    // Identity, kind, flags.
    const std::string& trackId() const override { return mTrackId; }
    NQJXTrackType trackType() const override { return mTrackType; }
    bool enabled() const override { return mEnabled; }
    void setEnable(bool enable) override
    {
        NQEditChanged();
        mEnabled = enable;
    }
    bool loop() const override { return mLoop; }
    void setLoop(bool loop) override
    {
        NQEditChanged();
        mLoop = loop;
    }

    // Timing. A change of a registered track's span is taken only when admitSpan admits it; refused, the track
    // keeps its span.
    void moveToTime(double time) override;
    // moveToTime telling whether the track now starts at time.
    bool moveTrackToTime(double time);
    void setStartTime(double time) override;
    void setOffsetTime(double offset) override;
    void setDuration(double duration) override;
    double trackStartTime() override;
    double trackDisplayTime() override;
    double trackOffsetTime() override;
    double trackDuration() override;
    bool visibleAtTime(double time) override;
    double trackOffsetTimeBeforeSpeed() { return trackOffsetTime() * averageSpeed(); }
    double trackDurationBeforeSpeed() { return trackDuration() * averageSpeed(); }

    // The bytes of pictures the track holds while shown (NQCompositeImpl::PictureBytes); 0 for kinds whose pictures
    // are bounded elsewhere.
    virtual int64_t shownPictureBytes() { return 0; }
    // Where the track is shown as the texture budget counts it (NQCompositeImpl::ShownPlace).
    virtual NQCompositeImpl::ShownPlace shownPlace();
    // Whether the track may be shown at place: once registered in its composite, what a frame holds with it
    // stays within the texture budget (NQCompositeImpl::spanFitsTextureBudget); false, logged with the reason and
    // what (the call), otherwise. A track not registered yet is checked whole when it is made, copied or read.
    // Every change of a track's span, pictures or transition asks it first.
    bool admitPlace(const NQCompositeImpl::ShownPlace& place, const char* what);
    // admitPlace for the track shown from displayTime for duration holding bytes (below 0: what it holds now).
    bool admitSpan(double displayTime, double duration, const char* what, int64_t bytes = -1);
    // Holds the span checks of a track while a change that was admitted whole, or that cannot add to what any
    // time holds (a split), runs its steps.
    class SpanSteps {
    public:
        explicit SpanSteps(NQRenderTrackImpl* track);
        ~SpanSteps();
        SpanSteps(const SpanSteps&) = delete;
        SpanSteps& operator=(const SpanSteps&) = delete;

    private:
        NQRenderTrackImpl* mTrack;
    };

    // Size, fit, flips, hit test.
    int trackWidth() override;
    int trackHeight() override;
    virtual int trackWidthInner() { return trackWidth(); }
    virtual int trackHeightInner() { return trackHeight(); }
    void fitToComposite(bool cover, int margin) override;
    bool verticalFlippedTrack() override { return mVerticalFlip; }
    bool horizontalFlippedTrack() override { return mHorizontalFlip; }
    void setTrackVerticalFlip(bool flip) override;
    void setTrackHorizontalFlip(bool flip) override;
    bool trackHitTest(float x, float y) override;

    // Transform channels.
    NQJXVec2 trackPosition() override;
    NQJXVec2 trackScale() override;
    float trackRotation() override;
    float trackOpacity() override;
    NQJXAffine trackTransform() override;
    void setTrackOpacity(float opacity) override;
    void setTrackPosition(float x, float y) override;
    void setTrackScale(float x, float y) override;
    void setTrackRotation(float degrees) override;
    void setTrackTransform(const NQJXAffine& transform) override;

    bool addKeyframeData(NQJXKeyframeType type, long long ms, const NQJXVariant& value,
        NQJXProgressInterpolatorType interpolator) override;
    bool addKeyframeData(NQJXKeyframeType type, long long ms, const NQJXVariant& value, NQJXVec2 inTangent,
        NQJXVec2 outTangent) override;
    bool setKeyframeData(NQJXKeyframeType type, long long ms, const NQJXVariant& value) override;
    bool setKeyframeInterpolator(
        NQJXKeyframeType type, long long ms, NQJXProgressInterpolatorType interpolator) override;
    bool setKeyframeInterpolator(NQJXKeyframeType type, long long ms, NQJXVec2 inTangent, NQJXVec2 outTangent) override;
    float keyframeInterpolateRatio(NQJXKeyframeType type, long long ms, NQJXVariant& from, NQJXVariant& to) override;
    void removeKeyframeData(NQJXKeyframeType type, long long ms) override;
    int keyframeSize(NQJXKeyframeType type) override;
    std::map<long long, NQJXKeyFrameData> keyframes(NQJXKeyframeType type) override;
    void clearKeyFrames(NQJXKeyframeType type) override;
    std::vector<NQJXEditableStreamEntry> editableStreamPaths() override;

    bool addKeyframeDataByPath(const std::string& path, long long ms, const NQJXVariant& value,
        NQJXProgressInterpolatorType interpolator) override;
    bool addKeyframeDataByPath(const std::string& path, long long ms, const NQJXVariant& value, NQJXVec2 inTangent,
        NQJXVec2 outTangent) override;
    bool setKeyframeDataByPath(const std::string& path, long long ms, const NQJXVariant& value) override;
    bool setKeyframeInterpolatorByPath(
        const std::string& path, long long ms, NQJXProgressInterpolatorType interpolator) override;
    bool setKeyframeInterpolatorByPath(
        const std::string& path, long long ms, NQJXVec2 inTangent, NQJXVec2 outTangent) override;
    void removeKeyframeDataByPath(const std::string& path, long long ms) override;
    void clearKeyFramesByPath(const std::string& path) override;
    int keyframeSizeByPath(const std::string& path) override;
    std::map<long long, NQJXKeyFrameData> keyframesByPath(const std::string& path) override;
    float keyframeInterpolateRatioByPath(
        const std::string& path, long long ms, NQJXVariant& from, NQJXVariant& to) override;

    // Transition hooks: no transition is attached yet.
    bool hasTransition() override;
    void removeTransition() override;
    void setTransitionDuration(double duration) override;
    double transitionDuration() override;

    NQEditManagerInternal* editManager() const;
    StreamPtr findParamByPath(const std::string& path);
    StreamPtr obtainKeyframeStream(NQJXKeyframeType type);
    // Evaluates the channels at a local time; a change beyond 0.001 replaces the cached value and marks the
    // transform dirty.
    void updateKeyframeData(long long localMs);
    // The same rule for one channel from a given value (a number for opacity and rotation, a vector otherwise).
    void applyFrameValue(NQJXKeyframeType type, const NQVideoEngine::Core::PropertyValue& value);
    bool transformDirty() const { return mTransformDirty.load(); }
    bool forcedVisible() const { return mForcedVisible.load(); }
    void setForcedVisible(bool on) { mForcedVisible.store(on); }
    bool isUnprepared() const { return mUnprepared; }

    static StreamPtr makeParam(const std::string& matchName, const std::string& name, int valueType,
        const NQVideoEngine::Core::PropertyValue& defaultValue);

    // ---- effect hosting ----
    NQJXGenericEffect* addGenericEffect(
        NQJXGenericEffectType type, double duration, int index, NQJX_ERROR_CODE* err) override;
    NQJXGenericEffect* addGenericEffect(NQJXGenericEffectType type, double duration, int index) override;
    NQJXGenericEffect* addGenericEffectByCopy(NQJXGenericEffect* effect, int index, NQJX_ERROR_CODE* err) override;
    NQJXGenericEffect* addGenericEffectByCopy(NQJXGenericEffect* effect, int index) override;
    NQJXGenericEffect* getGenericEffect(const std::string& uuid) override;
    bool removeGenericEffect(const std::string& uuid) override;
    void getGenericEffects(std::vector<NQJXGenericEffect*>& effects) override;
    size_t numGenericEffects() override;

    // Made on first use.
    NQGenericEffectManager* genericEffectManager();
    // Null until first use.
    NQGenericEffectManager* existingGenericEffectManager() const { return mGenericEffectManager; }
    // The checks of an effect request in order: a resource that must be valid (-201) and of the required type
    // (-202), then text tracks when refused (-301). The failure is stored in err and logged.
    bool checkEffectRequest(bool checkResource, bool resourceValid, int resourceType, int requiredType,
        bool refusedOnTextTrack, NQJX_ERROR_CODE* err);
    // The composition the effects build their layers in, of the track's inner size; made on first use.
    NQVideoEngine::Core::RenderComp* getEffectComp();
    NQVideoEngine::Core::RenderComp* existingEffectComp() const { return mEffectComp; }
    // The source through which the layer shows the processed picture; made on first use.
    NQVideoEngine::Core::AVSource* getTextureSource();
    // On a size change since the last call: gives up the effect comp and texture source (removed from the
    // render manager on the drawing thread) and tells the managers.
    virtual void markTrackContentChanged();
    // Track-local time of a composite time: clamped to 0 and to the duration less 0.001 s.
    NQVideoEngine::Core::TimeUnit effectTime(const NQVideoEngine::Core::TimeUnit& t);
    void generateSourceTime(const NQVideoEngine::Core::TimeUnit& time,
        std::map<std::string, std::vector<double>>& sourceTimes, std::set<std::string>& visitedLayers) override;

    // Composite drawing hooks. The defaults are a track without video animations, transition package or media
    // background, drawn as its own layer.
    // Appends the track's layers to the top of comp's normal-content range (with track animations also the
    // layers that place the track).
    virtual void addToCompToRendering(NQVideoEngine::Core::RenderComp* comp) { addLayersToComp(comp); }
    // Whether a video animation is visible at seconds of the track's effect time.
    virtual bool hasVideoAnimationAtTime(double seconds);
    // The visible video animation drawn over the track's picture at effect time; the picture when none is.
    virtual std::shared_ptr<NQVideoEngine::Core::GLTexture> drawVideoAnimation(
        const NQVideoEngine::Core::TimeUnit& time, const std::shared_ptr<NQVideoEngine::Core::GLTexture>& picture);
    virtual void unprepareVideoAnimation();
    // The source times the visible video animations need at effect time.
    virtual void generateVideoAnimationSourceTime(
        const NQVideoEngine::Core::TimeUnit& time, std::map<std::string, std::vector<double>>& sourceTimes);
    // The transition into the next track blended at composite time from this track's (outgoing) picture and
    // the incoming one, drawn through the parent comp; its output texture, null without a transition.
    virtual std::shared_ptr<NQVideoEngine::Core::GLTexture> drawTransition(const NQVideoEngine::Core::TimeUnit& time,
        const std::shared_ptr<NQVideoEngine::Core::GLTexture>& outgoing,
        const std::shared_ptr<NQVideoEngine::Core::GLTexture>& incoming);
    virtual void unprepareTransition();
    // A media background that must be drawn from the track's full-frame picture.
    virtual bool backgroundEnabled() { return false; }

    // The pictures the track was asked to show and did not make: of its layer's source and of everything it draws
    // from (NQTrackPictures.cpp). Call between frames.
    std::vector<NQVideoEngine::Core::LostPictures::Entry> lostPictures();
    // What the track draws from beside its layer's source, added to the walk: its effect composition, and for some
    // kinds what they draw into a texture of their own.
    virtual void addPictureSources(NQVideoEngine::Core::LostPictures& walk);

    // JSON. toJson writes "type" and "base" into an object the caller opened; concrete tracks open the object,
    // call it, add their members and close it. Reading skips members of the wrong type and reports nothing.
    using JsonWriter = NQVideoEngine::Core::JsonTextWriter;
    virtual void toJson(JsonWriter& writer);
    virtual void loadTrackFromJson(const rapidjson::Value& track);
    // "enable", "p", "s", "r", "t", each applied when present with the right type.
    virtual void handleReplaceJson(const rapidjson::Value& replace);
    std::string toJsonString() override;

protected:
    // Composite milliseconds to the track's local milliseconds and back (rounded half away from zero).
    long long compositeMsToLocalMs(long long ms) const;
    long long localMsToCompositeMs(long long ms) const;
    // The parent comp's current time in local milliseconds; 0 without a parent comp.
    long long currentKeyframeMillisecond() const;
    double parentFrameRate() const;

    // Guards the four streams and their keyframes; never held while another locking operation runs.
    std::mutex mKeyframeLock;

    // The layer transform is rebuilt on the next frame (e.g. after the content size changed).
    void markTransformDirty() { mTransformDirty.store(true); }
    // For tracks that replace the frame preparation: clears the unprepared state as the base preparation does.
    void markPrepared() { mUnprepared = false; }
    // The same preparation's record of whether a track animation placed the track.
    void setTrackAnimationActive(bool active) { mTrackAnimationActive = active; }
    // The next markTrackContentChanged runs its size-change handling whatever the size.
    void forgetContentSize()
    {
        mLastTrackWidth = -1;
        mLastTrackHeight = -1;
    }

private:
    struct Cached {
        float opacity = 1.0f;
        NQVideoEngine::Core::Vec2T<float> position;
        NQVideoEngine::Core::Vec2T<float> scale = NQVideoEngine::Core::Vec2T<float>(1.0f, 1.0f);
        float rotation = 0.0f;
    };
    void makeStreams();
    bool setStaticValue(NQJXKeyframeType type, const NQVideoEngine::Core::PropertyValue& value);
    // The range of a transform channel's value, for its static value, its keyframes and its document alike:
    // opacity 0 to 1, position and rotation coordinates, scale factors (NQUtilTools); other streams take any
    // value variantToPropertyValue takes. False, logged, outside it.
    bool acceptChannelValue(const StreamPtr& stream, const NQVideoEngine::Core::PropertyValue& value) const;
    // A channel's value for the getters: evaluated when the lock is free, else the cached one.
    std::shared_ptr<NQVideoEngine::Core::PropertyValue> currentChannelValue(NQJXKeyframeType type);
    Cached cached() const;
    // The static values of position x and y, scale x and y, rotation and opacity: the track's own, which its
    // keyframes override while it has any, and which its document holds in "mat".
    std::array<float, 6> staticTransform();
    bool addKeyframeTo(StreamPtr stream, long long ms, const NQJXVariant& value, int interpolator,
        const NQJXVec2* inTangent, const NQJXVec2* outTangent);
    bool setKeyframeValueOf(StreamPtr stream, long long ms, const NQJXVariant& value);
    bool setKeyframeInterpolatorOf(
        StreamPtr stream, long long ms, int interpolator, const NQJXVec2* inTangent, const NQJXVec2* outTangent);
    float keyframeRatioOf(StreamPtr stream, long long ms, NQJXVariant& from, NQJXVariant& to);
    void removeKeyframeOf(StreamPtr stream, long long ms);
    int keyframeSizeOf(StreamPtr stream);
    std::map<long long, NQJXKeyFrameData> keyframesOf(StreamPtr stream);
    void clearKeyframesOf(StreamPtr stream);
    void keyframesToJson(JsonWriter& writer);
    void loadKeyframesFromJson(const rapidjson::Value& array);
    // Effect and transition members of "base": written and read by the track's effect managers once they exist.
    void effectsToJson(JsonWriter& writer);
    void loadEffectJson(const std::string& key, const rapidjson::Value& value);

    bool mUnprepared = true;
    // SpanSteps holding the span checks.
    int mSpanStepsHeld = 0;
    int mLastTrackWidth = 0;
    int mLastTrackHeight = 0;
    NQJXTrackType mTrackType;
    NQCompositeImpl* mComposite;
    bool mLinkedToAnimateLayer = false;
    bool mTrackAnimationActive = false;
    std::atomic<bool> mForcedVisible{false};
    StreamPtr mOpacityStream;
    StreamPtr mPositionStream;
    StreamPtr mScaleStream;
    StreamPtr mRotationStream;
    // Written by the frame refresh, read by the refresh and by the getters while the refresh runs.
    mutable std::mutex mCacheLock;
    Cached mCached;
    std::atomic<bool> mVerticalFlip{false};
    std::atomic<bool> mHorizontalFlip{false};
    std::atomic<bool> mTransformDirty{true};
    std::string mTrackId;
    std::string mGroupId;
    bool mLoop = false;
    bool mEnabled = true;

    // Effect hosting; all null until first use.
    void releaseEffectHosting();
    void processPictureThroughEffects(const NQVideoEngine::Core::TimeUnit& t);
    NQGenericEffectManager* mGenericEffectManager = nullptr;
    NQVideoEngine::Core::RenderComp* mEffectComp = nullptr;
    std::string mTextureSourceKey;
    // The source the texture source took the place of.
    std::string mReplacedSourceKey;
    NQVideoEngine::Core::AVSource* mTextureSource = nullptr;

    // Filters.
public:
    NQJXFilterEffect* addFilter(
        const NQJXResource& resource, double duration, int index, NQJX_ERROR_CODE* err) override;
    NQJXFilterEffect* addFilter(const NQJXResource& resource, double duration, int index) override;
    NQJXFilterEffect* addFilterByCopy(NQJXFilterEffect* effect, int index, NQJX_ERROR_CODE* err) override;
    NQJXFilterEffect* addFilterByCopy(NQJXFilterEffect* effect, int index) override;
    NQJXFilterEffect* getFilter(const std::string& uuid) override;
    bool removeFilter(const std::string& uuid) override;
    void getFilters(std::vector<NQJXFilterEffect*>& effects) override;
    size_t numFilters() override;
    // Made on first use.
    NQFilterManager* filterManager();
    NQFilterManager* existingFilterManager() const { return mFilterManager; }

    // Transition into the next track of the group; made on first use.
    bool setTransition(const NQJXResource& resource, double duration, NQJX_ERROR_CODE* err) override;
    bool setTransition(const NQJXResource& resource, double duration) override;
    // Whether the loaded transition is valid.
    bool setTransitionFromJson(const rapidjson::Value& json);
    NQJXResource transitionResource() override;
    NQTransitionEffectImpl* transitionEffect() const { return mTransition; }
    NQTransitionPackage* transitionPackage();

    // Video animations.
    NQJXAnimationEffect* addAnimation(
        const NQJXResource& resource, double duration, int index, NQJX_ERROR_CODE* err) override;
    NQJXAnimationEffect* addAnimation(const NQJXResource& resource, double duration, int index) override;
    NQJXAnimationEffect* addAnimationByCopy(NQJXAnimationEffect* effect, int index, NQJX_ERROR_CODE* err) override;
    NQJXAnimationEffect* addAnimationByCopy(NQJXAnimationEffect* effect, int index) override;
    NQJXAnimationEffect* getAnimation(const std::string& uuid) override;
    bool removeAnimation(const std::string& uuid) override;
    void getAnimations(std::vector<NQJXAnimationEffect*>& effects) override;
    size_t numAnimations() override;
    // Made on first use.
    NQAnimationManager* animationManager();

    // Video effects.
    NQJXVideoEffect* addVideoEffect(
        const NQJXResource& resource, double duration, int index, NQJX_ERROR_CODE* err) override;
    NQJXVideoEffect* addVideoEffect(const NQJXResource& resource, double duration, int index) override;
    NQJXVideoEffect* addVideoEffect(const NQJXResource& resource, double duration, NQJXEffectSizeAdaptType adapt,
        int index, NQJX_ERROR_CODE* err) override;
    NQJXVideoEffect* addVideoEffect(
        const NQJXResource& resource, double duration, NQJXEffectSizeAdaptType adapt, int index) override;
    NQJXVideoEffect* addVideoEffectByCopy(NQJXVideoEffect* effect, int index, NQJX_ERROR_CODE* err) override;
    NQJXVideoEffect* addVideoEffectByCopy(NQJXVideoEffect* effect, int index) override;
    NQJXVideoEffect* getVideoEffect(const std::string& uuid) override;
    bool removeVideoEffect(const std::string& uuid) override;
    void getVideoEffects(std::vector<NQJXVideoEffect*>& effects) override;
    size_t numVideoEffects() override;
    // Made on first use.
    NQVideoEffectManager* videoEffectManager();
    NQVideoEffectManager* existingVideoEffectManager() const { return mVideoEffectManager; }

private:
    NQAnimationManager* mAnimationManager = nullptr;
    NQVideoEffectManager* mVideoEffectManager = nullptr;
    NQTransitionEffectImpl* obtainTransition();
    // admitPlace for a transition of duration into the next track.
    bool admitTransition(double duration, const char* what);
    NQFilterManager* mFilterManager = nullptr;
    NQTransitionEffectImpl* mTransition = nullptr;

    // Track animations.
public:
    NQJXTrackAnimationEffect* addTrackAnimation(
        const NQJXResource& resource, double duration, int index, NQJX_ERROR_CODE* err) override;
    NQJXTrackAnimationEffect* addTrackAnimation(const NQJXResource& resource, double duration, int index) override;
    NQJXTrackAnimationEffect* addTrackAnimationByCopy(
        NQJXTrackAnimationEffect* effect, int index, NQJX_ERROR_CODE* err) override;
    NQJXTrackAnimationEffect* addTrackAnimationByCopy(NQJXTrackAnimationEffect* effect, int index) override;
    NQJXTrackAnimationEffect* getTrackAnimation(const std::string& uuid) override;
    bool removeTrackAnimation(const std::string& uuid) override;
    void getTrackAnimations(std::vector<NQJXTrackAnimationEffect*>& effects) override;
    size_t numTrackAnimationEffects() override;
    // Made on first use.
    NQTrackAnimationManager* trackAnimationManager();
    NQTrackAnimationManager* existingTrackAnimationManager() const { return mTrackAnimationManager; }
    // Whether the last frame placed the track through a track animation.
    bool trackAnimationActive() const { return mTrackAnimationActive; }

private:
    // The track layer, then, with track animations, the manager's parent and animate layers.
    void addLayersToComp(NQVideoEngine::Core::RenderComp* comp);
    // Track-animation mode of updateTrackTransformToLayer.
    void updateAnimatedTransformToLayer(const NQVideoEngine::Core::TimeUnit& localTime, bool applyFlip);
    NQTrackAnimationManager* mTrackAnimationManager = nullptr;
};

} // namespace NQEdit
