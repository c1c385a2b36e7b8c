#pragma once

#include <cstddef>
#include <vector>

#include "core/AffineT.h"
#include "core/Vec2i.h"
#include "core/Vec3T.h"

namespace NQVideoEngine {
namespace Core {

// Whether each of the six entries of the affine lies within 1e-6 of the identity's.
bool FaceAffineIsIdentity(const AffineT<float>& affine);

// Normalised landmarks (whole x, y, z triples; a partial triple at the end is dropped) in view pixels: x and z
// times the width, y times the height, then x and y through the affine unless it is the identity.
std::vector<float> FaceLandmarksInView(
    const std::vector<float>& landmarks, const Vec2i& viewSize, const AffineT<float>& affine);

// Point i of an x, y, z list; the caller checks the length.
inline Vec3T<float> FacePoint(const std::vector<float>& points, size_t i)
{
    return Vec3T<float>(points[i * 3], points[i * 3 + 1], points[i * 3 + 2]);
}

} // namespace Core
} // namespace NQVideoEngine
