#pragma once

#include "core/Vec2T.h"

namespace NQVideoEngine {
namespace Core {

// The start point and diagonals a line-transition shader measures from, for an angle and a w x h rectangle:
// corner is the diagonal through the start point, corner2 the other one, each as (x1, y1, x2, y2).
struct LineCorners {
    Vec2T<float> startPoint;
    float corner[4] = {0, 0, 0, 0};
    float corner2[4] = {0, 0, 0, 0};
};

// Which corner each quadrant of the reduced angle starts from.
enum class LineCornerStarts {
    // (0, h), (w, h), (w, 0), (0, 0) for 0..90, 90..180, 180..270, 270..360 degrees.
    Wipe,
    // (0, h), (0, 0), (w, 0), (w, h).
    HostWipe,
};

// Fills out for angle (degrees, reduced into [0, 360)); false, leaving out alone, for a NaN angle. Even
// quadrants take the cross diagonal (w, 0, 0, h) as corner, odd ones the main diagonal (0, 0, w, h).
bool lineCornersFor(float angle, float w, float h, LineCornerStarts starts, LineCorners& out);

} // namespace Core
} // namespace NQVideoEngine
