#include "effects/geometry/SimpleCylinder.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const SimpleCylinder::kMatchName = "JX_Simple_Cylinder";

namespace {

const EffectRegistrar<SimpleCylinder> registrar{SimpleCylinder::kMatchName};

} // namespace

SimpleCylinder::SimpleCylinder(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"JX_Simple_Cylinder-0001", "Texture", PropertyValue::kText, {}},
        {"JX_Simple_Cylinder-0002", "Top Radius", PropertyValue::kOneD, 0},
        {"JX_Simple_Cylinder-0003", "Bottom Radius", PropertyValue::kOneD, 0},
        {"JX_Simple_Cylinder-0004", "Radial Segments", PropertyValue::kOneD, 10},
        {"JX_Simple_Cylinder-0005", "Height Segments", PropertyValue::kOneD, 3},
        {"JX_Simple_Cylinder-0006", "Progress Start", PropertyValue::kOneD, 0},
        {"JX_Simple_Cylinder-0007", "Progress End", PropertyValue::kOneD, 100},
        {"JX_Simple_Cylinder-0009", "UV Offset X", PropertyValue::kOneD, 0},
        {"JX_Simple_Cylinder-0010", "UV Offset Y", PropertyValue::kOneD, 0},
        {"JX_Simple_Cylinder-0011", "UV Scale X", PropertyValue::kOneD, 100},
        {"JX_Simple_Cylinder-0012", "UV Scale Y", PropertyValue::kOneD, 100},
        {"JX_Simple_Cylinder-0015", "Position X", PropertyValue::kOneD, 0},
        {"JX_Simple_Cylinder-0016", "Position Y", PropertyValue::kOneD, 0},
        {"JX_Simple_Cylinder-0017", "Position Z", PropertyValue::kOneD, 0},
        {"JX_Simple_Cylinder-0020", "Rotation X", PropertyValue::kOneD, 0},
        {"JX_Simple_Cylinder-0021", "Rotation Y", PropertyValue::kOneD, 0},
        {"JX_Simple_Cylinder-0022", "Rotation Z", PropertyValue::kOneD, 0},
        {"JX_Simple_Cylinder-0025", "Scale X", PropertyValue::kOneD, 100},
        {"JX_Simple_Cylinder-0026", "Scale Y", PropertyValue::kOneD, 100},
        {"JX_Simple_Cylinder-0027", "Scale Z", PropertyValue::kOneD, 100},
    });
}

SimpleCylinder::SimpleCylinder(const SimpleCylinder& other) = default;

} // namespace Core
} // namespace NQVideoEngine
