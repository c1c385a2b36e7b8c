#include "effects/color/HueAndSaturationEffect.h"

namespace NQVideoEngine {
namespace Core {

const char* const HueAndSaturationEffect::kMatchName = "JX_Hue_And_Saturation";

HueAndSaturationEffect::HueAndSaturationEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

HueAndSaturationEffect::HueAndSaturationEffect(const HueAndSaturationEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
