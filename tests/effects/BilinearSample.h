#pragma once

#include <algorithm>
#include <cmath>

#include "EffectTestFixture.h"

namespace effecttest {

// A linearly filtered, edge-clamped texture lookup of a picture at texture coordinates (rows bottom first);
// transparent outside 0..1 when outsideIsEmpty is set.
inline void sampleBilinear(const Picture& in, float u, float v, float out[4], bool outsideIsEmpty = true)
{
    const bool inside = u >= 0 && u < 1 && v >= 0 && v < 1;
    const float x = u * in.width - 0.5f;
    const float y = v * in.height - 0.5f;
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const float fx = x - x0;
    const float fy = y - y0;
    auto at = [&](int i, int j, int c) {
        return in.channel(std::min(std::max(i, 0), in.width - 1), std::min(std::max(j, 0), in.height - 1), c);
    };
    for (int c = 0; c < 4; ++c) {
        const float low = at(x0, y0, c) * (1 - fx) + at(x0 + 1, y0, c) * fx;
        const float high = at(x0, y0 + 1, c) * (1 - fx) + at(x0 + 1, y0 + 1, c) * fx;
        out[c] = (inside || !outsideIsEmpty) ? low * (1 - fy) + high * fy : 0.0f;
    }
}

} // namespace effecttest
