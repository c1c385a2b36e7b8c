#include "effects/color/VignetteEffect.h"

namespace NQVideoEngine {
namespace Core {

const char* const VignetteEffect::kMatchName = "JX_Vignette";

VignetteEffect::VignetteEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

VignetteEffect::VignetteEffect(const VignetteEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
