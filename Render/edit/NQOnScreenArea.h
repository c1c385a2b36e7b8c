#pragma once

#include "core/Mat4T.h"
#include "core/Vec2T.h"

namespace NQEdit {

// Where a w x h layer lands in a compW x compH composite under its world transform m, and the resolution its
// content is drawn at there.
struct NQOnScreenArea {
    NQVideoEngine::Core::Vec2T<float> size; // the layer's on-screen size
    NQVideoEngine::Core::Vec2T<float> origin; // its top-left corner
    NQVideoEngine::Core::Vec2T<float> lo; // the corners of its part inside the composite
    NQVideoEngine::Core::Vec2T<float> hi;
    NQVideoEngine::Core::Vec2T<float> extent; // hi - lo; not above 0 when the layer is off-screen
    // The on-screen scale of the visible part rounded up to a multiple of 0.25, at most what makes the content
    // as large as the composite, at least 0.05.
    float ratio = 1.0f;

    bool onScreen() const { return extent.x > 0.0f && extent.y > 0.0f; }
};

NQOnScreenArea NQOnScreenAreaOf(const NQVideoEngine::Core::Mat4T<float>& m, float w, float h, float compW, float compH);

} // namespace NQEdit
