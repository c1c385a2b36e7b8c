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
