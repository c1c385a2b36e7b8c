#include "effects/image/AdobeThresholdEffect.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const AdobeThresholdEffect::kMatchName = "ADBE Threshold2";

namespace {

const EffectRegistrar<AdobeThresholdEffect> registrar{AdobeThresholdEffect::kMatchName};

} // namespace

AdobeThresholdEffect::AdobeThresholdEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"ADBE Threshold2-0001", "Level", PropertyValue::kOneD, 0.5},
    });
}

AdobeThresholdEffect::AdobeThresholdEffect(const AdobeThresholdEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
