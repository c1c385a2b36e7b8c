#include "effects/color/MultiColorAdjustEffect.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const MultiColorAdjustEffect::kMatchName = "JX_Multi_Color_Adjust";

namespace {

const EffectRegistrar<MultiColorAdjustEffect> registrar{MultiColorAdjustEffect::kMatchName};

} // namespace

MultiColorAdjustEffect::MultiColorAdjustEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

MultiColorAdjustEffect::MultiColorAdjustEffect(const MultiColorAdjustEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
