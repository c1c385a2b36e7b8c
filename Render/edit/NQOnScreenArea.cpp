/*
 * Measures how large a transformed layer appears in the composite, clips that box to the
 * composite's bounds and picks from the visible part the ratio its content is drawn at.
 */
#include "edit/NQOnScreenArea.h"

#include <algorithm>
#include <cmath>

#include "core/Vec3T.h"

namespace NQEdit {

using namespace NQVideoEngine::Core;

namespace {

float length3(const Vec3T<float>& a, const Vec3T<float>& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

} // namespace

NQOnScreenArea NQOnScreenAreaOf(const Mat4T<float>& m, float w, float h, float compW, float compH)
{
    NQOnScreenArea area;
    // The scale per axis is the length one layer unit has after the transform, taken at the
    // layer's centre, so rotation does not change size.
    const Vec3T<float> c = m.transformPoint(Vec3T<float>(w / 2, h / 2, 0));
    const float sx = length3(m.transformPoint(Vec3T<float>(w / 2 + 1, h / 2, 0)), c);
    const float sy = length3(m.transformPoint(Vec3T<float>(w / 2, h / 2 + 1, 0)), c);
    area.size = Vec2T<float>(w * sx, h * sy);
    area.origin = Vec2T<float>(c.x - area.size.x / 2, c.y - area.size.y / 2);
    area.lo = Vec2T<float>(std::max(area.origin.x, 0.0f), std::max(area.origin.y, 0.0f));
    area.hi = Vec2T<float>(std::min(area.origin.x + area.size.x, compW), std::min(area.origin.y + area.size.y, compH));
    area.extent = Vec2T<float>(area.hi.x - area.lo.x, area.hi.y - area.lo.y);
    // The negated tests also catch NaN sizes, and the early return leaves ratio at 1.
    if (!area.onScreen() || !(w > 0.0f) || !(h > 0.0f)) {
        return area;
    }
    // A 100 x 100 layer wholly visible at scale 0.6 gives ceil(2.4) / 4 = 0.75.
    const float q = std::ceil(std::max(area.extent.x / w, area.extent.y / h) * 4.0f) / 4.0f;
    const float most = std::max(compW, compH) / std::max(w, h);
    area.ratio = std::max(0.05f, std::min(std::max(0.05f, most), q));
    return area;
}

} // namespace NQEdit
