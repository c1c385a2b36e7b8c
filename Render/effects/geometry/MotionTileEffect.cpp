#include "effects/geometry/MotionTileEffect.h"

namespace NQVideoEngine {
namespace Core {

const char* const MotionTileEffect::kMatchName = "ADBE Tile";

MotionTileEffect::MotionTileEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

MotionTileEffect::MotionTileEffect(const MotionTileEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
