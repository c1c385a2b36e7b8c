/*
 * Turns normalised landmarks into view pixels, applying the affine only when it differs noticeably
 * from the identity.
 */
#include "effects/face/FaceLandmarks.h"

#include <cmath>

namespace NQVideoEngine {
namespace Core {

// The tolerance is absolute, also for the translation in pixels. A NaN entry fails its comparison,
// so such a matrix doesn't count as the identity.
bool FaceAffineIsIdentity(const AffineT<float>& m)
{
    const float eps = 1e-6f;
    return std::fabs(m.a - 1.0f) <= eps && std::fabs(m.b) <= eps && std::fabs(m.tx) <= eps && std::fabs(m.c) <= eps
        && std::fabs(m.d - 1.0f) <= eps && std::fabs(m.ty) <= eps;
}

std::vector<float> FaceLandmarksInView(
    const std::vector<float>& landmarks, const Vec2i& viewSize, const AffineT<float>& affine)
{
    const float w = static_cast<float>(viewSize.x);
    const float h = static_cast<float>(viewSize.y);
    const bool transform = !FaceAffineIsIdentity(affine);
    const size_t points = landmarks.size() / 3;
    std::vector<float> out(points * 3);
    for (size_t i = 0; i < points; ++i) {
        // Scaling comes first, so the affine works in pixels. In a 1000 x 500 view (0.5, 0.5, 0.1)
        // becomes (500, 250, 100); the affine never alters z.
        const float x = landmarks[i * 3] * w;
        const float y = landmarks[i * 3 + 1] * h;
        out[i * 3] = transform ? affine.a * x + affine.b * y + affine.tx : x;
        out[i * 3 + 1] = transform ? affine.c * x + affine.d * y + affine.ty : y;
        out[i * 3 + 2] = landmarks[i * 3 + 2] * w;
    }
    return out;
}

} // namespace Core
} // namespace NQVideoEngine
