#pragma once

#include <map>
#include <string>
#include <vector>

#include "NQJXAnimationEffect.h"
#include "NQJXErrorCode.h"
#include "NQJXFilterEffect.h"
#include "NQJXGenericEffect.h"
#include "NQJXTrack.h"
#include "NQJXTrackAnimationEffect.h"
#include "NQJXTypes.h"
#include "NQJXVariant.h"
#include "NQJXVideoEffect.h"

namespace NQEdit {

// One keyframe as the API reports it; the tangents are (0, 0) when the keyframe has none.
struct NQJXKeyFrameData {
    NQJXProgressInterpolatorType interpolator;
    NQJXVariant value;
    NQJXVec2 inTangent;
    NQJXVec2 outTangent;
};

struct NQJXEditableStreamEntry {
    std::string path;
    NQJXKeyframeType type;
};

// A track that draws: transform channels with keyframes, flips, size and hit testing. Keyframe times cross this
// interface in milliseconds of the composite and are kept in the track's own time, so they follow a moved track.
// Positions are composite pixels, rotations degrees.
class NQJXRenderTrack : public virtual NQJXTrack {
public:
    ~NQJXRenderTrack() override = default;

    // Values at the composite's current time; while a frame refresh holds the channels, the last refreshed ones.
    virtual NQJXVec2 trackPosition() = 0;
    virtual NQJXVec2 trackScale() = 0;
    virtual float trackRotation() = 0;
    virtual float trackOpacity() = 0;
    // Maps points relative to the track's anchor point to composite pixels.
    virtual NQJXAffine trackTransform() = 0;
    // Static values, shown while a channel has no keyframes; changes within 0.001 are ignored.
    virtual void setTrackOpacity(float opacity) = 0;
    virtual void setTrackPosition(float x, float y) = 0;
    virtual void setTrackScale(float x, float y) = 0;
    virtual void setTrackRotation(float degrees) = 0;
    virtual void setTrackTransform(const NQJXAffine& transform) = 0;
    // Centres the track without rotation and scales it to fit inside (cover false) or cover (true) the
    // composite less margin pixels on every side.
    virtual void fitToComposite(bool cover, int margin) = 0;

    virtual bool addKeyframeData(
        NQJXKeyframeType type, long long ms, const NQJXVariant& value, NQJXProgressInterpolatorType interpolator)
        = 0;
    virtual bool addKeyframeData(
        NQJXKeyframeType type, long long ms, const NQJXVariant& value, NQJXVec2 inTangent, NQJXVec2 outTangent)
        = 0;
    virtual bool setKeyframeData(NQJXKeyframeType type, long long ms, const NQJXVariant& value) = 0;
    virtual bool setKeyframeInterpolator(NQJXKeyframeType type, long long ms, NQJXProgressInterpolatorType interpolator)
        = 0;
    virtual bool setKeyframeInterpolator(NQJXKeyframeType type, long long ms, NQJXVec2 inTangent, NQJXVec2 outTangent)
        = 0;
    virtual float keyframeInterpolateRatio(NQJXKeyframeType type, long long ms, NQJXVariant& from, NQJXVariant& to) = 0;
    virtual void removeKeyframeData(NQJXKeyframeType type, long long ms) = 0;
    virtual int keyframeSize(NQJXKeyframeType type) = 0;
    virtual std::map<long long, NQJXKeyFrameData> keyframes(NQJXKeyframeType type) = 0;
    // The earliest keyframe's value becomes the static value.
    virtual void clearKeyFrames(NQJXKeyframeType type) = 0;
    virtual std::vector<NQJXEditableStreamEntry> editableStreamPaths() = 0;

    virtual bool addKeyframeDataByPath(
        const std::string& path, long long ms, const NQJXVariant& value, NQJXProgressInterpolatorType interpolator)
        = 0;
    virtual bool addKeyframeDataByPath(
        const std::string& path, long long ms, const NQJXVariant& value, NQJXVec2 inTangent, NQJXVec2 outTangent)
        = 0;
    virtual bool setKeyframeDataByPath(const std::string& path, long long ms, const NQJXVariant& value) = 0;
    virtual bool setKeyframeInterpolatorByPath(
        const std::string& path, long long ms, NQJXProgressInterpolatorType interpolator)
        = 0;
    virtual bool setKeyframeInterpolatorByPath(
        const std::string& path, long long ms, NQJXVec2 inTangent, NQJXVec2 outTangent)
        = 0;
    virtual void removeKeyframeDataByPath(const std::string& path, long long ms) = 0;
    virtual void clearKeyFramesByPath(const std::string& path) = 0;
    virtual int keyframeSizeByPath(const std::string& path) = 0;
    virtual std::map<long long, NQJXKeyFrameData> keyframesByPath(const std::string& path) = 0;
    virtual float keyframeInterpolateRatioByPath(
        const std::string& path, long long ms, NQJXVariant& from, NQJXVariant& to)
        = 0;

    virtual bool verticalFlippedTrack() = 0;
    virtual bool horizontalFlippedTrack() = 0;
    virtual void setTrackVerticalFlip(bool flip) = 0;
    virtual void setTrackHorizontalFlip(bool flip) = 0;
    virtual int trackWidth() = 0;
    virtual int trackHeight() = 0;
    // (x, y) in composite pixels; false while the track is not visible. Flips do not change the area.
    virtual bool trackHitTest(float x, float y) = 0;

    // Filters from filter packages (resource type 9), stacked over the picture in list order. Index 0 puts the
    // filter first; a negative index or one past the end appends. err, when given, receives 0 or the failure
    // code: -201/-202 for a refused resource, -301 on a text track, -1 when the filter cannot be made, -201 when
    // a copy cannot be added.
    virtual NQJXFilterEffect* addFilter(const NQJXResource& resource, double duration, int index, NQJX_ERROR_CODE* err)
        = 0;
    virtual NQJXFilterEffect* addFilter(const NQJXResource& resource, double duration, int index) = 0;
    virtual NQJXFilterEffect* addFilterByCopy(NQJXFilterEffect* effect, int index, NQJX_ERROR_CODE* err) = 0;
    virtual NQJXFilterEffect* addFilterByCopy(NQJXFilterEffect* effect, int index) = 0;
    // False when no filter has the uuid.
    virtual bool removeFilter(const std::string& uuid) = 0;
    // Null when no filter has the uuid.
    virtual NQJXFilterEffect* getFilter(const std::string& uuid) = 0;
    // Appends the filters in list order.
    virtual void getFilters(std::vector<NQJXFilterEffect*>& effects) = 0;
    virtual size_t numFilters() = 0;

    // Video animations from video animation packages (resource type 11); of those visible at a time the last in
    // list order draws the track. The same index rules and codes as the filters; text tracks take them too.
    virtual NQJXAnimationEffect* addAnimation(
        const NQJXResource& resource, double duration, int index, NQJX_ERROR_CODE* err)
        = 0;
    virtual NQJXAnimationEffect* addAnimation(const NQJXResource& resource, double duration, int index) = 0;
    virtual NQJXAnimationEffect* addAnimationByCopy(NQJXAnimationEffect* effect, int index, NQJX_ERROR_CODE* err) = 0;
    virtual NQJXAnimationEffect* addAnimationByCopy(NQJXAnimationEffect* effect, int index) = 0;
    virtual bool removeAnimation(const std::string& uuid) = 0;
    virtual NQJXAnimationEffect* getAnimation(const std::string& uuid) = 0;
    virtual void getAnimations(std::vector<NQJXAnimationEffect*>& effects) = 0;
    virtual size_t numAnimations() = 0;

    // Video effects from video effect packages (resource type 12) that process the track's picture, chained in
    // list order after the filters. The same index rules and codes as the filters. Without an adapt type the
    // package's choice applies, else fitting.
    virtual NQJXVideoEffect* addVideoEffect(
        const NQJXResource& resource, double duration, int index, NQJX_ERROR_CODE* err)
        = 0;
    virtual NQJXVideoEffect* addVideoEffect(const NQJXResource& resource, double duration, int index) = 0;
    virtual NQJXVideoEffect* addVideoEffect(
        const NQJXResource& resource, double duration, NQJXEffectSizeAdaptType adapt, int index, NQJX_ERROR_CODE* err)
        = 0;
    virtual NQJXVideoEffect* addVideoEffect(
        const NQJXResource& resource, double duration, NQJXEffectSizeAdaptType adapt, int index)
        = 0;
    virtual NQJXVideoEffect* addVideoEffectByCopy(NQJXVideoEffect* effect, int index, NQJX_ERROR_CODE* err) = 0;
    virtual NQJXVideoEffect* addVideoEffectByCopy(NQJXVideoEffect* effect, int index) = 0;
    virtual bool removeVideoEffect(const std::string& uuid) = 0;
    virtual NQJXVideoEffect* getVideoEffect(const std::string& uuid) = 0;
    virtual void getVideoEffects(std::vector<NQJXVideoEffect*>& effects) = 0;
    virtual size_t numVideoEffects() = 0;

    // Built-in effects, drawn in list order; the same index rules. err receives 0 or the failure code (-301 on a
    // text track, -1 when the effect cannot be made, -201 when a copy cannot be added).
    virtual NQJXGenericEffect* addGenericEffect(
        NQJXGenericEffectType type, double duration, int index, NQJX_ERROR_CODE* err)
        = 0;
    virtual NQJXGenericEffect* addGenericEffect(NQJXGenericEffectType type, double duration, int index) = 0;
    virtual NQJXGenericEffect* addGenericEffectByCopy(NQJXGenericEffect* effect, int index, NQJX_ERROR_CODE* err) = 0;
    virtual NQJXGenericEffect* addGenericEffectByCopy(NQJXGenericEffect* effect, int index) = 0;
    virtual bool removeGenericEffect(const std::string& uuid) = 0;
    virtual NQJXGenericEffect* getGenericEffect(const std::string& uuid) = 0;
    virtual void getGenericEffects(std::vector<NQJXGenericEffect*>& effects) = 0;
    virtual size_t numGenericEffects() = 0;

    // Track animations from track animation packages (resource type 13): of those visible at a time the last in
    // list order moves, scales, turns and fades the whole track. The same index rules; text tracks take them
    // too. err receives -201/-202 for a refused resource and -201 when the animation cannot be made or copied.
    virtual NQJXTrackAnimationEffect* addTrackAnimation(
        const NQJXResource& resource, double duration, int index, NQJX_ERROR_CODE* err)
        = 0;
    virtual NQJXTrackAnimationEffect* addTrackAnimation(const NQJXResource& resource, double duration, int index) = 0;
    virtual NQJXTrackAnimationEffect* addTrackAnimationByCopy(
        NQJXTrackAnimationEffect* effect, int index, NQJX_ERROR_CODE* err)
        = 0;
    virtual NQJXTrackAnimationEffect* addTrackAnimationByCopy(NQJXTrackAnimationEffect* effect, int index) = 0;
    virtual NQJXTrackAnimationEffect* getTrackAnimation(const std::string& uuid) = 0;
    // Gone from the list at once; the animation is destroyed at the start of the next draw.
    virtual bool removeTrackAnimation(const std::string& uuid) = 0;
    virtual void getTrackAnimations(std::vector<NQJXTrackAnimationEffect*>& effects) = 0;
    virtual size_t numTrackAnimationEffects() = 0;

    // The transition into the next track of the group.
    virtual bool hasTransition() = 0;
    // Sets the transition package (resource type 10) and its duration; false, with the transition kept, for a
    // refused resource or a template that cannot be loaded (-201/-202 in err) and for a duration that is not
    // finite, is negative or is longer than the track (-1).
    virtual bool setTransition(const NQJXResource& resource, double duration, NQJX_ERROR_CODE* err) = 0;
    virtual bool setTransition(const NQJXResource& resource, double duration) = 0;
    virtual void removeTransition() = 0;
    // A duration refused by setTransition leaves the duration as it was.
    virtual void setTransitionDuration(double duration) = 0;
    virtual double transitionDuration() = 0;
    // Empty without a transition package.
    virtual NQJXResource transitionResource() = 0;
};

} // namespace NQEdit
