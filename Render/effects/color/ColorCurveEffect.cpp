#include "effects/color/ColorCurveEffect.h"

#include "properties/ColorCurveProperty.h"
#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const ColorCurveEffect::kMatchName = "JX_Color_Curve";

namespace {

const EffectRegistrar<ColorCurveEffect> registrar{ColorCurveEffect::kMatchName};

} // namespace

ColorCurveEffect::ColorCurveEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"JX_Color_Curve-0003", "Curve Curve", PropertyValue::kArbitrary, ColorCurveProperty()},
        {"JX_Color_Curve-0006", "Curve Intensity", PropertyValue::kOneD, 100},
    });
}

ColorCurveEffect::ColorCurveEffect(const ColorCurveEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
