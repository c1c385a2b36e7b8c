#include "effects/stylize/TransitionKit.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const TransitionKit::kMatchName = "JX_Transition_Kit";

namespace {

const EffectRegistrar<TransitionKit> registrar{TransitionKit::kMatchName};

} // namespace

TransitionKit::TransitionKit(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"JX_Transition_Kit-0001", "Target Layer", PropertyValue::kText, {}, kHoldOnly},
        {"JX_Transition_Kit-0002", "Layer Mode", PropertyValue::kOneD, 0, kHoldOnly},
        {"JX_Transition_Kit-0003", "Progress", PropertyValue::kOneD, 0},
        {"JX_Transition_Kit-0005", "Center", PropertyValue::kSpatial2D, point(0, 0)},
        {"JX_Transition_Kit-0006", "Offset X", PropertyValue::kOneD, 0},
        {"JX_Transition_Kit-0007", "Offset Y", PropertyValue::kOneD, 0},
        {"JX_Transition_Kit-0008", "Offset Mode", PropertyValue::kOneD, 0, kHoldOnly},
        {"JX_Transition_Kit-0009", "Scale X", PropertyValue::kOneD, 0},
        {"JX_Transition_Kit-0010", "Scale Y", PropertyValue::kOneD, 0},
        {"JX_Transition_Kit-0011", "Scale Mode", PropertyValue::kOneD, 0, kHoldOnly},
        {"JX_Transition_Kit-0012", "Rotation", PropertyValue::kOneD, 0},
        {"JX_Transition_Kit-0013", "Rotation Mode", PropertyValue::kOneD, 0, kHoldOnly},
        {"JX_Transition_Kit-0016", "Wiggle Position", PropertyValue::kOneD, 0},
        {"JX_Transition_Kit-0017", "Wiggle Rotation", PropertyValue::kOneD, 0},
        {"JX_Transition_Kit-0018", "Wiggle Scale", PropertyValue::kOneD, 0},
        {"JX_Transition_Kit-0019", "Wiggle Frequency", PropertyValue::kOneD, 0},
        {"JX_Transition_Kit-0020", "Uniform Wiggle", PropertyValue::kOneD, 0},
        {"JX_Transition_Kit-0023", "Distortion Scale", PropertyValue::kOneD, 0},
        {"JX_Transition_Kit-0024", "Chromatic Aberration Scale", PropertyValue::kOneD, 0},
        {"JX_Transition_Kit-0025", "Distortion Mode", PropertyValue::kOneD, 0, kHoldOnly},
        {"JX_Transition_Kit-0028", "Tint Color", PropertyValue::kColor, colour(1, 1, 1, 1)},
        {"JX_Transition_Kit-0029", "Tint Strength", PropertyValue::kOneD, 0},
        {"JX_Transition_Kit-0030", "Hue", PropertyValue::kOneD, 0},
        {"JX_Transition_Kit-0031", "Saturation", PropertyValue::kOneD, 0},
        {"JX_Transition_Kit-0032", "Brightness", PropertyValue::kOneD, 0},
        {"JX_Transition_Kit-0033", "Contrast", PropertyValue::kOneD, 0},
    });
}

TransitionKit::TransitionKit(const TransitionKit& other) = default;

} // namespace Core
} // namespace NQVideoEngine
