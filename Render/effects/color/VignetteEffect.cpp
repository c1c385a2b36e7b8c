#include "effects/color/VignetteEffect.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const VignetteEffect::kMatchName = "JX_Vignette";

namespace {

const EffectRegistrar<VignetteEffect> registrar{VignetteEffect::kMatchName};

} // namespace

VignetteEffect::VignetteEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"JX_Vignette-0001", "Center", PropertyValue::kSpatial2D, {}},
        {"JX_Vignette-0002", "Color", PropertyValue::kColor, {}},
        {"JX_Vignette-0003", "Start", PropertyValue::kOneD, 30},
        {"JX_Vignette-0004", "End", PropertyValue::kOneD, 75},
        {"JX_Vignette-0050", "CenterPercent", PropertyValue::kSpatial2D, {}},
    });
}

VignetteEffect::VignetteEffect(const VignetteEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
