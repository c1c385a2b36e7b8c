#include "effects/blur/GlowEffect.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const GlowEffect::kMatchName = "JX_Glow";

namespace {

const EffectRegistrar<GlowEffect> registrar{GlowEffect::kMatchName};

} // namespace

GlowEffect::GlowEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"JX_Glow-0001", "Threshold", PropertyValue::kOneD, 80},
        {"JX_Glow-0002", "Size", PropertyValue::kOneD, 50},
        {"JX_Glow-0003", "Intensity", PropertyValue::kOneD, 50},
        {"JX_Glow-0004", "Blend Mode", PropertyValue::kOneD, 2, kHoldOnly},
    });
}

GlowEffect::GlowEffect(const GlowEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
