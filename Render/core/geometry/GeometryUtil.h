#pragma once

#include <algorithm>
#include <cmath>

#include "core/RectT.h"
#include "core/Vec2T.h"

namespace NQVideoEngine {
namespace Core {

// Small helpers shared by the path geometry classes.
namespace GeometryUtil {

// Per-axis closeness: |dx| <= eps and |dy| <= eps.
inline bool samePoint(const Vec2T<float>& a, const Vec2T<float>& b, float eps = 1e-6f)
{
    return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps;
}

inline bool isFinite(const Vec2T<float>& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// Union of two boxes by their corners; an empty box still counts with its origin.
inline RectT<float> boxUnion(const RectT<float>& a, const RectT<float>& b)
{
    const float x = std::min(a.x, b.x);
    const float y = std::min(a.y, b.y);
    const float r = std::max(a.x + a.width, b.x + b.width);
    const float btm = std::max(a.y + a.height, b.y + b.height);
    return RectT<float>(x, y, r - x, btm - y);
}

} // namespace GeometryUtil

} // namespace Core
} // namespace NQVideoEngine
