#include "effects/image/AdobeShiftChannelEffect.h"

namespace NQVideoEngine {
namespace Core {

const char* const AdobeShiftChannelEffect::kMatchName = "ADBE Shift Channels";

AdobeShiftChannelEffect::AdobeShiftChannelEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

AdobeShiftChannelEffect::AdobeShiftChannelEffect(const AdobeShiftChannelEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
