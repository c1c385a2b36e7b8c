#pragma once

namespace NQEdit {

// Colour with channels in 0..1.
struct NQJXColor {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
    NQJXColor() = default;
    NQJXColor(float red, float green, float blue, float alpha)
        : r(red)
        , g(green)
        , b(blue)
        , a(alpha)
    {
    }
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
