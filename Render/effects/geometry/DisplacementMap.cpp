#include "effects/geometry/DisplacementMap.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const DisplacementMap::kMatchName = "JX_Displacement_Map";

namespace {

const EffectRegistrar<DisplacementMap> registrar{DisplacementMap::kMatchName};

} // namespace

DisplacementMap::DisplacementMap(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"JX_Displacement_Map-0002", "Map Type", PropertyValue::kOneD, 1, kHoldOnly},
        {"JX_Displacement_Map-0004", "Columns", PropertyValue::kOneD, 30},
        {"JX_Displacement_Map-0005", "Rows", PropertyValue::kOneD, 30},
        {"JX_Displacement_Map-0006", "Offset X", PropertyValue::kOneD, 0},
        {"JX_Displacement_Map-0007", "Offset Y", PropertyValue::kOneD, 0},
        {"JX_Displacement_Map-0008", "Rotation", PropertyValue::kOneD, 0},
        {"JX_Displacement_Map-0009", "Blur", PropertyValue::kOneD, 0},
        {"JX_Displacement_Map-0010", "Position Random X", PropertyValue::kOneD, 0},
        {"JX_Displacement_Map-0011", "Position Random Y", PropertyValue::kOneD, 0},
        {"JX_Displacement_Map-0012", "Position Random Seed", PropertyValue::kOneD, 0},
        {"JX_Displacement_Map-0013", "Color Random Seed", PropertyValue::kOneD, 0},
        {"JX_Displacement_Map-0016", "Map Layer", PropertyValue::kText, text(""), kHoldOnly},
        {"JX_Displacement_Map-0017", "Map Channel", PropertyValue::kOneD, {}},
        {"JX_Displacement_Map-0019", "Gamma", PropertyValue::kOneD, 1},
        {"JX_Displacement_Map-0020", "Invert Map", PropertyValue::kOneD, 0, kHoldOnly},
        {"JX_Displacement_Map-0021", "Show Map", PropertyValue::kOneD, 0, kHoldOnly},
        {"JX_Displacement_Map-0024", "Reflect Displacement", PropertyValue::kOneD, 1, kHoldOnly},
        {"JX_Displacement_Map-0025", "Translate X", PropertyValue::kOneD, 0},
        {"JX_Displacement_Map-0026", "Translate Y", PropertyValue::kOneD, 0},
        {"JX_Displacement_Map-0027", "Center X", PropertyValue::kOneD, 0},
        {"JX_Displacement_Map-0028", "Center Y", PropertyValue::kOneD, 0},
        {"JX_Displacement_Map-0029", "Scale X", PropertyValue::kOneD, 100},
        {"JX_Displacement_Map-0030", "Scale Y", PropertyValue::kOneD, 100},
        {"JX_Displacement_Map-0031", "Rotation", PropertyValue::kOneD, 0},
        {"JX_Displacement_Map-0032", "Alpha", PropertyValue::kOneD, 0},
        {"JX_Displacement_Map-0033", "Edge Type", PropertyValue::kOneD, 1, kHoldOnly},
        {"JX_Displacement_Map-0034", "Chromatic Aberration", PropertyValue::kOneD, 0},
    });
}

DisplacementMap::DisplacementMap(const DisplacementMap& other) = default;

} // namespace Core
} // namespace NQVideoEngine
