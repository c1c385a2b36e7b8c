#include "effects/blur/GlowEffect.h"

namespace NQVideoEngine {
namespace Core {

const char* const GlowEffect::kMatchName = "JX_Glow";

GlowEffect::GlowEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

GlowEffect::GlowEffect(const GlowEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
