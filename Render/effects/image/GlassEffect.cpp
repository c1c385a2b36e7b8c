#include "effects/image/GlassEffect.h"

namespace NQVideoEngine {
namespace Core {

const char* const GlassEffect::kMatchName = "JX_Glass";

GlassEffect::GlassEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

GlassEffect::GlassEffect(const GlassEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
