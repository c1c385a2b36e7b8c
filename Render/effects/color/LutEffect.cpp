#include "effects/color/LutEffect.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const LutEffect::kMatchName = "JX_LUT";

namespace {

const EffectRegistrar<LutEffect> registrar{LutEffect::kMatchName};

} // namespace

LutEffect::LutEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"JX_LUT-0001", "Opacity", PropertyValue::kOneD, 100},
    });
}

LutEffect::LutEffect(const LutEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
