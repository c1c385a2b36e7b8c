#include "effects/color/ColorizeEffect.h"

namespace NQVideoEngine {
namespace Core {

const char* const ColorizeEffect::kMatchName = "JX_Hue_Saturation_New";

ColorizeEffect::ColorizeEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

ColorizeEffect::ColorizeEffect(const ColorizeEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
