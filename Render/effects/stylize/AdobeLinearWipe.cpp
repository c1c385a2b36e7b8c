#include "effects/stylize/AdobeLinearWipe.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const AdobeLinearWipe::kMatchName = "ADBE Linear Wipe";

namespace {

const EffectRegistrar<AdobeLinearWipe> registrar{AdobeLinearWipe::kMatchName};

} // namespace

AdobeLinearWipe::AdobeLinearWipe(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"ADBE Linear Wipe-0001", "Percent", PropertyValue::kOneD, 0},
        {"ADBE Linear Wipe-0002", "Angle", PropertyValue::kOneD, 90},
        {"ADBE Linear Wipe-0003", "Emergence", PropertyValue::kOneD, 0},
    });
}

AdobeLinearWipe::AdobeLinearWipe(const AdobeLinearWipe& other) = default;

} // namespace Core
} // namespace NQVideoEngine
