#include "effects/color/EdgeChokerEffect.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const EdgeChokerEffect::kMatchName = "JX_EdgeChokerEffect";

namespace {

const EffectRegistrar<EdgeChokerEffect> registrar{EdgeChokerEffect::kMatchName};

} // namespace

EdgeChokerEffect::EdgeChokerEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

EdgeChokerEffect::EdgeChokerEffect(const EdgeChokerEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
