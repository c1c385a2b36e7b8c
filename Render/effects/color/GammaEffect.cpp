#include "effects/color/GammaEffect.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const GammaEffect::kMatchName = "JX_Gamma";

namespace {

const EffectRegistrar<GammaEffect> registrar{GammaEffect::kMatchName};

} // namespace

GammaEffect::GammaEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"JX_Gamma-0001", "Gamma Value", PropertyValue::kOneD, 1},
    });
}

GammaEffect::GammaEffect(const GammaEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
