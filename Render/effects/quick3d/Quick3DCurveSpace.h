#pragma once

#include "core/Vec3T.h"

namespace NQVideoEngine {
namespace Core {

// The bend warp of a model point on the CPU: r.x the curvature (magnitude at least 0.00001), r.y the bend-plane
// rotation in degrees; the twist of r.z is not applied.
Vec3T<float> opCurveSpace(Vec3T<float> p, Vec3T<float> r);

// opCurveSpace about a bend axis (0 X, 1 Y, 2 Z), swizzled as the scene program's axis variants are.
Vec3T<float> opCurveSpaceAxis(const Vec3T<float>& p, const Vec3T<float>& r, int axis);

} // namespace Core
} // namespace NQVideoEngine
