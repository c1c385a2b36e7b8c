#include "effects/color/ContrastEffect.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const ContrastEffect::kMatchName = "JX_Contrast";

namespace {

const EffectRegistrar<ContrastEffect> registrar{ContrastEffect::kMatchName};

} // namespace

ContrastEffect::ContrastEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"JX_Contrast-0001", "Contrast Value", PropertyValue::kOneD, 1},
        {"JX_Contrast-0002", "Brightness Value", PropertyValue::kOneD, 100},
    });
}

ContrastEffect::ContrastEffect(const ContrastEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
