#include "effects/color/ColorCurveEffect.h"

namespace NQVideoEngine {
namespace Core {

const char* const ColorCurveEffect::kMatchName = "JX_Color_Curve";

ColorCurveEffect::ColorCurveEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

ColorCurveEffect::ColorCurveEffect(const ColorCurveEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
