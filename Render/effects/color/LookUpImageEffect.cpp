#include "effects/color/LookUpImageEffect.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const LookUpImageEffect::kMatchName = "JX_Look_Up_Image";

namespace {

const EffectRegistrar<LookUpImageEffect> registrar{LookUpImageEffect::kMatchName};

} // namespace

LookUpImageEffect::LookUpImageEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"JX_Look_Up_Image-0001", "Look Up Type", PropertyValue::kOneD, 1, kHoldOnly},
        {"JX_Look_Up_Image-0002", "Look Up Layer", PropertyValue::kText, text(""), kHoldOnly},
        {"JX_Look_Up_Image-0003", "Intensity", PropertyValue::kOneD, 100},
    });
}

LookUpImageEffect::LookUpImageEffect(const LookUpImageEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
