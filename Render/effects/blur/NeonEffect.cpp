#include "effects/blur/NeonEffect.h"

namespace NQVideoEngine {
namespace Core {

const char* const NeonEffect::kMatchName = "JX_Neon";

NeonEffect::NeonEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

NeonEffect::NeonEffect(const NeonEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
