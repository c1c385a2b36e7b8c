#include "effects/image/AdobeShiftChannelEffect.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const AdobeShiftChannelEffect::kMatchName = "ADBE Shift Channels";

namespace {

const EffectRegistrar<AdobeShiftChannelEffect> registrar{AdobeShiftChannelEffect::kMatchName};

} // namespace

AdobeShiftChannelEffect::AdobeShiftChannelEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"ADBE Shift Channels-0001", "Take Alpha From", PropertyValue::kOneD, 1},
        {"ADBE Shift Channels-0002", "Take Red From", PropertyValue::kOneD, 2},
        {"ADBE Shift Channels-0003", "Take Green From", PropertyValue::kOneD, 3},
        {"ADBE Shift Channels-0004", "Take Blue From", PropertyValue::kOneD, 4},
    });
}

AdobeShiftChannelEffect::AdobeShiftChannelEffect(const AdobeShiftChannelEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
