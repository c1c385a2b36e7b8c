#include "effects/color/EdgeChokerEffect.h"

namespace NQVideoEngine {
namespace Core {

const char* const EdgeChokerEffect::kMatchName = "JX_EdgeChokerEffect";

EdgeChokerEffect::EdgeChokerEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

EdgeChokerEffect::EdgeChokerEffect(const EdgeChokerEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
