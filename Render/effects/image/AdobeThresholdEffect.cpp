#include "effects/image/AdobeThresholdEffect.h"

namespace NQVideoEngine {
namespace Core {

const char* const AdobeThresholdEffect::kMatchName = "ADBE Threshold2";

AdobeThresholdEffect::AdobeThresholdEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

AdobeThresholdEffect::AdobeThresholdEffect(const AdobeThresholdEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
