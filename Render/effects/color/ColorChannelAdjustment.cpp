#include "effects/color/ColorChannelAdjustment.h"

namespace NQVideoEngine {
namespace Core {

const char* const ColorChannelAdjustment::kMatchName = "JX_Color_Channel_Adjustment";

ColorChannelAdjustment::ColorChannelAdjustment(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
}

ColorChannelAdjustment::ColorChannelAdjustment(const ColorChannelAdjustment& other) = default;

} // namespace Core
} // namespace NQVideoEngine
