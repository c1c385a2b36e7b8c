#include "effects/geometry/BezierWarpEffect.h"

namespace NQVideoEngine {
namespace Core {

const char* const BezierWarpEffect::kMatchName = "ADBE BEZMESH";

BezierWarpEffect::BezierWarpEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

BezierWarpEffect::BezierWarpEffect(const BezierWarpEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
