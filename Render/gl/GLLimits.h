#pragma once

#include <cstdint>

namespace NQVideoEngine {
namespace Core {

// The current context's largest 2-D texture side; 0 without a context that tells.
int GLMaxTextureSide();

// A box in layer units: its top-left corner and its extent.
struct GrowthBox {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
};

// The part of box a texture of ratio texels a layer unit can hold with at most maxSide texels a side and
// maxBytes of RGBA texels: box itself when it fits, else the largest such window inside box, as near centred
// on (focusX, focusY) as box allows. Sides come out whole; a box with a side of less than one texel, and a
// non-finite box, ratio or focus, give the empty box (all zero).
GrowthBox ClampGrowthBox(const GrowthBox& box, double focusX, double focusY, double ratio, int maxSide,
    int64_t maxBytes);

} // namespace Core
} // namespace NQVideoEngine
