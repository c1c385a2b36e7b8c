#include "effects/geometry/ChannelShift.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const ChannelShift::kMatchName = "JX_Channel_Shift";

namespace {

const EffectRegistrar<ChannelShift> registrar{ChannelShift::kMatchName};

} // namespace

ChannelShift::ChannelShift(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"JX_Channel_Shift-0001", "Channel Order", PropertyValue::kOneD, 1, kHoldOnly},
        {"JX_Channel_Shift-0002", "Shift Angle", PropertyValue::kOneD, 0},
        {"JX_Channel_Shift-0003", "Shift Distance", PropertyValue::kOneD, 0},
        {"JX_Channel_Shift-0005", "R Channel", PropertyValue::kOneD, 100},
        {"JX_Channel_Shift-0006", "G Channel", PropertyValue::kOneD, 100},
        {"JX_Channel_Shift-0007", "B Channel", PropertyValue::kOneD, 100},
        {"JX_Channel_Shift-0010", "R Channel", PropertyValue::kOneD, 0},
        {"JX_Channel_Shift-0011", "B Channel", PropertyValue::kOneD, 0},
        {"JX_Channel_Shift-0012", "B Channel", PropertyValue::kOneD, 0},
    });
}

ChannelShift::ChannelShift(const ChannelShift& other) = default;

} // namespace Core
} // namespace NQVideoEngine
