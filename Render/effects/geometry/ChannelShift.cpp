#include "effects/geometry/ChannelShift.h"

namespace NQVideoEngine {
namespace Core {

const char* const ChannelShift::kMatchName = "JX_Channel_Shift";

ChannelShift::ChannelShift(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

ChannelShift::ChannelShift(const ChannelShift& other) = default;

} // namespace Core
} // namespace NQVideoEngine
