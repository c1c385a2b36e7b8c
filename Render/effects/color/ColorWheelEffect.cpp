#include "effects/color/ColorWheelEffect.h"

namespace NQVideoEngine {
namespace Core {

const char* const ColorWheelEffect::kMatchName = "JX_Color_Wheel";

ColorWheelEffect::ColorWheelEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

ColorWheelEffect::ColorWheelEffect(const ColorWheelEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
