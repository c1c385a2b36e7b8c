#include "effects/stylize/VenetianBlindsEffect.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const VenetianBlindsEffect::kMatchName = "ADBE Venetian Blinds";

namespace {

const EffectRegistrar<VenetianBlindsEffect> registrar{VenetianBlindsEffect::kMatchName};

} // namespace

VenetianBlindsEffect::VenetianBlindsEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"ADBE Venetian Blinds-0001", "Transition Completion", PropertyValue::kOneD, 0},
        {"ADBE Venetian Blinds-0002", "Direction", PropertyValue::kOneD, 0},
        {"ADBE Venetian Blinds-0003", "Width", PropertyValue::kOneD, 0},
        {"ADBE Venetian Blinds-0004", "Feather", PropertyValue::kOneD, 0},
    });
}

VenetianBlindsEffect::VenetianBlindsEffect(const VenetianBlindsEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
