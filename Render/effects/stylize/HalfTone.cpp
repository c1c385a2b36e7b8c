#include "effects/stylize/HalfTone.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const HalfTone::kMatchName = "JX_Half_Tone";

namespace {

const EffectRegistrar<HalfTone> registrar{HalfTone::kMatchName};

} // namespace

HalfTone::HalfTone(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"JX_Half_Tone-0001", "Shape Size", PropertyValue::kOneD, 25},
        {"JX_Half_Tone-0002", "Rotation", PropertyValue::kOneD, 0},
        {"JX_Half_Tone-0003", "Shape Center", PropertyValue::kSpatial2D, {}},
        {"JX_Half_Tone-0004", "Foreground", PropertyValue::kColor, colour(0, 0, 0, 1)},
        {"JX_Half_Tone-0005", "Background", PropertyValue::kColor, {}},
        {"JX_Half_Tone-0006", "Transparent Background", PropertyValue::kOneD, flag(false), kHoldOnly},
        {"JX_Half_Tone-0007", "Affect Type", PropertyValue::kOneD, 1, kHoldOnly},
        {"JX_Half_Tone-0008", "Affect Range", PropertyValue::kOneD, 100},
        {"JX_Half_Tone-0009", "Invert Affect", PropertyValue::kOneD, flag(false), kHoldOnly},
    });
}

HalfTone::HalfTone(const HalfTone& other) = default;

} // namespace Core
} // namespace NQVideoEngine
