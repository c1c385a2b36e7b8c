#include "effects/color/ColorWheelEffect.h"

#include "properties/ColorWheelProperty.h"
#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const ColorWheelEffect::kMatchName = "JX_Color_Wheel";

namespace {

const EffectRegistrar<ColorWheelEffect> registrar{ColorWheelEffect::kMatchName};

} // namespace

ColorWheelEffect::ColorWheelEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"JX_Color_Wheel-0001", "Color Wheels", PropertyValue::kArbitrary, ColorWheelProperty()},
        {"JX_Color_Wheel-0002", "Lift Offset", PropertyValue::kOneD, 0},
        {"JX_Color_Wheel-0003", "Gamma Offset", PropertyValue::kOneD, 0},
        {"JX_Color_Wheel-0004", "Gain Offset", PropertyValue::kOneD, 0},
    });
}

ColorWheelEffect::ColorWheelEffect(const ColorWheelEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
