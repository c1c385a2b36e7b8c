#include "effects/color/ColorChannelAdjustment.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const ColorChannelAdjustment::kMatchName = "JX_Color_Channel_Adjustment";

namespace {

const EffectRegistrar<ColorChannelAdjustment> registrar{ColorChannelAdjustment::kMatchName};

} // namespace

ColorChannelAdjustment::ColorChannelAdjustment(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"JX_Color_Channel_Adjustment-0001", "Channels", PropertyValue::k3D, vector3(0, 0, 0)},
        {"JX_Color_Channel_Adjustment-0002", "Saturations", PropertyValue::kOneD, 1},
    });
}

ColorChannelAdjustment::ColorChannelAdjustment(const ColorChannelAdjustment& other) = default;

} // namespace Core
} // namespace NQVideoEngine
