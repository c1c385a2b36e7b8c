/*
 * Bends a point on the CPU by turning it into the bend plane, reading it in polar form around a
 * bend centre and turning it back; other axes reuse this by swapping coordinates.
 */
#include "effects/quick3d/Quick3DCurveSpace.h"

#include <algorithm>
#include <cmath>

namespace NQVideoEngine {
namespace Core {

Vec3T<float> opCurveSpace(Vec3T<float> p, Vec3T<float> r)
{
    const float sigma = r.x > 0.0f ? 1.0f : -1.0f;
    // The minimum keeps the radius rho finite. Curvature 0 counts as negative, giving k = -0.00001
    // and rho = -50000, which is almost flat.
    const float k = sigma * std::max(0.00001f, std::fabs(r.x));
    const float rho = 0.5f / k;
    const float angle = r.y * static_cast<float>(M_PI / 180.0);
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float x = p.x * c - p.z * s;
    const float z = p.x * s + p.z * c;
    p.x = x - rho;
    p.z = z;
    const float cx = std::sin(k);
    const float cy = std::cos(k);
    const float along = std::max(0.0f, cx * p.x + cy * p.y);
    const float qx = p.x - 2.0f * cx * along;
    const float qy = p.y - 2.0f * cy * along;
    const float u = rho - std::hypot(qx, qy) * sigma;
    const float v = rho * std::atan2(sigma * p.y, -sigma * p.x);
    const float w = p.z;
    return Vec3T<float>(w * s + u * c, v, w * c - u * s);
}

Vec3T<float> opCurveSpaceAxis(const Vec3T<float>& p, const Vec3T<float>& r, int axis)
{
    // The same swap is applied before and after, since it is its own inverse.
    if (axis == 0) {
        const Vec3T<float> q = opCurveSpace(Vec3T<float>(p.y, p.x, p.z), r);
        return Vec3T<float>(q.y, q.x, q.z);
    }
    if (axis == 2) {
        const Vec3T<float> q = opCurveSpace(Vec3T<float>(p.x, p.z, p.y), r);
        return Vec3T<float>(q.x, q.z, q.y);
    }
    return opCurveSpace(p, r);
}

} // namespace Core
} // namespace NQVideoEngine
