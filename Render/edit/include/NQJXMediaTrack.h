#pragma once

#include <string>

#include "NQJXErrorCode.h"
#include "NQJXRenderTrack.h"
#include "NQJXResource.h"
#include "NQJXShape.h"
#include "NQJXTypes.h"
#include "NQMediaAudio.h"

namespace NQEdit {

class NQMediaAudio;

// How a media track is blended onto what lies below it.
enum NQJXBlendMode : int {
    NQJXBlendModeNormal = 0,
    NQJXBlendModeLighten = 1,
    NQJXBlendModeDarken = 2,
    NQJXBlendModeMultiply = 3,
    NQJXBlendModeAverage = 4,
    NQJXBlendModeAdd = 5,
    NQJXBlendModeSubtract = 6,
    NQJXBlendModeDifference = 7,
    NQJXBlendModeNegation = 8,
    NQJXBlendModeExclusion = 9,
    NQJXBlendModeScreen = 10,
    NQJXBlendModeOverlay = 11,
    NQJXBlendModeSoftLight = 12,
    NQJXBlendModeHardLight = 13,
    NQJXBlendModeColorDodge = 14,
    NQJXBlendModeColorBurn = 15,
    NQJXBlendModeLinearDodge = 16,
    NQJXBlendModeLinearBurn = 17,
    NQJXBlendModeLinearLight = 18,
    NQJXBlendModeVividLight = 19,
    NQJXBlendModePinLight = 20,
    NQJXBlendModeHardMix = 21,
    NQJXBlendModeReflect = 22,
    NQJXBlendModeGlow = 23,
    NQJXBlendModePhoenix = 24,
    NQJXBlendModeHue = 25,
    NQJXBlendModeSaturation = 26,
    NQJXBlendModeColor = 27,
    NQJXBlendModeLuminosity = 28,
};

// A track showing one piece of media: a video, an image, an image sequence, a GIF, a video sequence, a texture
// or a nested composite.
class NQJXMediaTrack : public virtual NQJXRenderTrack {
public:
    ~NQJXMediaTrack() override = default;

    // A blurred copy of the clip covering the composite behind it.
    virtual void setBackgroundEnable(bool enable) = 0;
    virtual bool backgroundEnabled() = 0;
    virtual void setBackgroundBlurAmount(unsigned amount) = 0;
    virtual unsigned backgroundBlurAmount() = 0;
    // A file that is not a video, image sequence, GIF or video sequence.
    virtual bool isStaticImage() = 0;
    // Empty when the track has none.
    virtual NQJXResource resource() = 0;
    // Keeps the track length where the new media is long enough; a failure keeps the old media.
    virtual bool replaceMediaResource(const NQJXResource& resource, NQJX_ERROR_CODE* error) = 0;
    virtual bool replaceMediaResource(const NQJXResource& resource) = 0;
    virtual void updateFaceData(const std::string& path) = 0;
    // Output size of the crop (0: the source's) and where the source image lies inside it.
    virtual void setCropData(int width, int height, const NQJXAffine& transform) = 0;
    virtual NQJXAffine cropTransform() = 0;
    virtual bool hasCrop() = 0;
    virtual void setBlendMode(NQJXBlendMode mode) = 0;
    virtual NQJXBlendMode blendMode() = 0;

    // Constant speed; the same stretch of source stays on screen, so the track gets shorter or longer.
    virtual void setSpeed(double speed) = 0;
    // Speed over the clip: y is the speed factor over the path's horizontal extent; factors above 1 are scaled
    // by ratio.
    virtual void setSpeedByCurve(const NQJXSegmentPath& path, double ratio) = 0;
    virtual bool hasSpeedCurve() = 0;
    // With a curve, the average speed over the clip.
    virtual double speed() = 0;
    virtual NQJXSegmentPath speedCurvePath() = 0;
    virtual double speedCurveRatio() = 0;
    // Shows the source frame of time seconds after the start time for the whole track.
    virtual void setFreezeTime(double time) = 0;
    virtual bool hasFreeze() = 0;
    virtual void cancelFreeze() = 0;
    // -1 without a freeze.
    virtual double freezeTime() = 0;
    // Reverse playback.
    virtual void setPlayback(bool reverse) = 0;
    virtual bool isPlayback() = 0;

    // Vector mask in source pixels; an empty shape removes it.
    virtual void setMaskShape(const NQJXShape& shape) = 0;
    virtual NQJXShape maskShape() = 0;
    virtual void setMaskEnabled(bool enabled) = 0;
    virtual bool maskEnabled() = 0;
    virtual void setMaskFeather(float feather) = 0;
    virtual float maskFeather() = 0;
    virtual void setMaskShapeInverse(bool inverse) = 0;
    virtual bool hasMask() = 0;
    virtual bool isMaskShapeInverse() = 0;
    // Also resets the mask transform.
    virtual void removeMaskShape() = 0;
    virtual void setMaskTransform(const NQJXAffine& transform) = 0;
    virtual NQJXAffine maskTransform() = 0;

    // The clip's own audio; null when it has none.
    virtual NQMediaAudio* mediaAudio() = 0;
};

} // namespace NQEdit
