#pragma once

namespace NQEdit {

// Colour with channels in 0..1; a negative channel stands for no colour.
struct NQJXColor {
    float r;
    float g;
    float b;
    float a;
};

struct NQJXVec2 {
    float x;
    float y;
};

struct NQJXVec3 {
    float x;
    float y;
    float z;
};

struct NQJXVec4 {
    float x;
    float y;
    float z;
    float w;
};

// Maps (x, y) to (a*x + c*y + tx, b*x + d*y + ty).
struct NQJXAffine {
    float a;
    float b;
    float c;
    float d;
    float tx;
    float ty;
};

// An axis-aligned rectangle.
struct NQJXRect {
    float x;
    float y;
    float width;
    float height;
};

// Sixteen floats, row by row.
struct NQJXMat4 {
    float m[16];
};

// How neighbouring tracks of a group are arranged around a transition: 0 overlapping, 1 abutting.
enum NQJXTransitionType : int {
    NQJXTransitionTypeOverlap = 0,
    NQJXTransitionTypeAbut = 1,
};

// Percentage applied to the edit size when rendering.
enum NQJXPreviewScale : int {
    NQJXPreviewScale25 = 25,
    NQJXPreviewScale50 = 50,
    NQJXPreviewScale75 = 75,
    NQJXPreviewScale100 = 100,
};

// Second argument of the export progress callback.
enum NQJXExportVideoState : int {
    NQJXExportVideoStateStarted = 0,
    NQJXExportVideoStateInProgress = 1,
    NQJXExportVideoStateFinished = 2,
};

} // namespace NQEdit

namespace NQEdit {

// Kind of an edit track (its JSON "type").
enum NQJXTrackType : int {
    NQJXTrackTypeMedia = 0,
    NQJXTrackTypeSticker = 1,
    NQJXTrackTypeText = 2,
    NQJXTrackTypeAudio = 3,
    NQJXTrackTypeTemplate = 4,
    NQJXTrackTypeAdjustment = 5,
    NQJXTrackTypeSmart = 6,
};

// The transform channels of a visual track; any other value names none.
enum NQJXKeyframeType : int {
    NQJXKeyframeTypeOpacity = 0,
    NQJXKeyframeTypePosition = 1,
    NQJXKeyframeTypeScale = 2,
    NQJXKeyframeTypeRotation = 3,
    NQJXKeyframeTypeOther = 4,
};

// The engine's interpolator codes: 0 hold, 1 linear, 2..31 easing curves, 32 custom Bezier.
enum NQJXProgressInterpolatorType : int {
    NQJXProgressInterpolatorHold = 0,
    NQJXProgressInterpolatorLinear = 1,
    NQJXProgressInterpolatorCustomBezier = 32,
};

} // namespace NQEdit

namespace NQEdit {

// Kind of a track effect (its JSON "type").
enum NQJXEffectType : int {
    NQJXEffectTypeTransition = 0,
    NQJXEffectTypeTextBubble = 1,
    NQJXEffectTypeTextStyle = 2,
    NQJXEffectTypeTextAnimation = 3,
    NQJXEffectTypeFilter = 4,
    NQJXEffectTypeVideoAnimation = 5,
    NQJXEffectTypeVideoEffect = 6,
    NQJXEffectTypeTrackAnimation = 7,
    NQJXEffectTypeGeneric = 8,
};

// How an effect's window follows its track; any other value makes the effect never visible.
enum NQJXEffectTimeFollowType : int {
    NQJXEffectTimeFollowStart = 1,
    NQJXEffectTimeFollowEnd = 2,
    NQJXEffectTimeFollowWhole = 3,
};

// How one cycle of an effect's content fills its window; any value other than 0, 1, 2 plays once and holds.
enum NQJXEffectTimeExtendType : int {
    NQJXEffectTimeExtendLoopWithSpeed = 0,
    NQJXEffectTimeExtendLoop = 1,
    NQJXEffectTimeExtendStretch = 2,
    NQJXEffectTimeExtendOnce = 3,
};

// The built-in generic effects.
enum NQJXGenericEffectType : int {
    NQJXGenericEffectColorAdjustment = 0,
    NQJXGenericEffectChromaKey = 1,
    NQJXGenericEffectGaussianBlur = 2,
    NQJXGenericEffectFaceBeauty = 3,
    NQJXGenericEffectMultipleColorKey = 4,
    NQJXGenericEffectTrackMatte = 5,
    NQJXGenericEffectFastBlur = 6,
    NQJXGenericEffectConvolution3x3 = 7,
    NQJXGenericEffectFaceReshape = 8,
    NQJXGenericEffectNewFaceBeauty = 9,
    NQJXGenericEffectLut = 10,
    NQJXGenericEffectColorMatrix = 11,
};

// Builder kinds of a smart track.
enum NQJXSmartTrackType : int {
    NQJXSmartTrackTypeTypeAnimation = 0,
};

} // namespace NQEdit

namespace NQEdit {

// How a video effect's template meets a track of another aspect ratio.
enum NQJXEffectSizeAdaptType : int {
    // The template is stretched to the track on each axis.
    NQJXEffectSizeAdaptStretch = 0,
    // The template covers the track with one scale; the track picture is fitted into the template's asset.
    NQJXEffectSizeAdaptFit = 1,
};

} // namespace NQEdit
