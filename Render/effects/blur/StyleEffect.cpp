#include "effects/blur/StyleEffect.h"

namespace NQVideoEngine {
namespace Core {

const char* const StyleEffect::kMatchName = "JX_Layer_Styler";

StyleEffect::StyleEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

StyleEffect::StyleEffect(const StyleEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
