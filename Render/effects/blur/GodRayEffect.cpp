#include "effects/blur/GodRayEffect.h"

namespace NQVideoEngine {
namespace Core {

const char* const GodRayEffect::kMatchName = "JX_God_Ray";

GodRayEffect::GodRayEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

GodRayEffect::GodRayEffect(const GodRayEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
