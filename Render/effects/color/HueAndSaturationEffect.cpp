#include "effects/color/HueAndSaturationEffect.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const HueAndSaturationEffect::kMatchName = "JX_Hue_And_Saturation";

namespace {

const EffectRegistrar<HueAndSaturationEffect> registrar{HueAndSaturationEffect::kMatchName};

} // namespace

HueAndSaturationEffect::HueAndSaturationEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"JX_Hue_And_Saturation-0001", "Hue Value", PropertyValue::kOneD, 1},
        {"JX_Hue_And_Saturation-0002", "Saturation", PropertyValue::kOneD, 1},
    });
}

HueAndSaturationEffect::HueAndSaturationEffect(const HueAndSaturationEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
