#include "effects/stylize/LineCorners.h"

#include <cmath>

namespace NQVideoEngine {
namespace Core {

bool lineCornersFor(float angle, float w, float h, LineCornerStarts starts, LineCorners& out)
{
    float a = std::fmod(angle, 360.0f);
    if (a < 0.0f) {
        a += 360.0f;
        if (a >= 360.0f) {
            a = 0.0f;
        }
    }
    if (!(a >= 0.0f && a < 360.0f)) {
        return false;
    }
    const int quadrant = a < 90.0f ? 0 : a < 180.0f ? 1 : a < 270.0f ? 2 : 3;
    // Start corners as (x, y) fractions of (w, h).
    static const float kWipe[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    static const float kHostWipe[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    const float(&start)[4][2] = starts == LineCornerStarts::Wipe ? kWipe : kHostWipe;
    out.startPoint = Vec2T<float>(start[quadrant][0] * w, start[quadrant][1] * h);
    const float mainDiagonal[4] = {0, 0, w, h};
    const float crossDiagonal[4] = {w, 0, 0, h};
    const bool crossFirst = quadrant % 2 == 0;
    for (int i = 0; i < 4; ++i) {
        out.corner[i] = crossFirst ? crossDiagonal[i] : mainDiagonal[i];
        out.corner2[i] = crossFirst ? mainDiagonal[i] : crossDiagonal[i];
    }
    return true;
}

} // namespace Core
} // namespace NQVideoEngine
