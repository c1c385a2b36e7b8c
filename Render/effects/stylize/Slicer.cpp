#include "effects/stylize/Slicer.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const Slicer::kMatchName = "JX_Slicer";

namespace {

const EffectRegistrar<Slicer> registrar{Slicer::kMatchName};

} // namespace

Slicer::Slicer(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"JX_Slicer-0001", "Slices", PropertyValue::kOneD, 30},
        {"JX_Slicer-0002", "Angle", PropertyValue::kOneD, 0},
        {"JX_Slicer-0003", "Size Random", PropertyValue::kOneD, 0},
        {"JX_Slicer-0004", "Size Random Seed", PropertyValue::kOneD, flag(true)},
        {"JX_Slicer-0005", "Offset Random", PropertyValue::kOneD, 0},
        {"JX_Slicer-0006", "Offset Random Seed", PropertyValue::kOneD, 0},
        {"JX_Slicer-0007", "Offset Both Direction", PropertyValue::kOneD, 0},
        {"JX_Slicer-0008", "Custom Layer", PropertyValue::kText, text("")},
        {"JX_Slicer-0011", "LayerOpacity", PropertyValue::kOneD, 100},
        {"JX_Slicer-0009", "Layer Random Seed", PropertyValue::kOneD, 0},
        {"JX_Slicer-0010", "Edge Type", PropertyValue::kOneD, 1},
    });
}

Slicer::Slicer(const Slicer& other) = default;

} // namespace Core
} // namespace NQVideoEngine
