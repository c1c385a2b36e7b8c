#include "effects/stylize/ShapeEcho.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const ShapeEcho::kMatchName = "JX_Shape_Echo";

namespace {

const EffectRegistrar<ShapeEcho> registrar{ShapeEcho::kMatchName};

} // namespace

ShapeEcho::ShapeEcho(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"JX_Shape_Echo-0001", "Shape Type", PropertyValue::kOneD, 0},
        {"JX_Shape_Echo-0002", "Shape Size 1", PropertyValue::kOneD, 300},
        {"JX_Shape_Echo-0003", "Shape Size 2", PropertyValue::kOneD, 50},
        {"JX_Shape_Echo-0004", "Center", PropertyValue::kSpatial2D, {}},
        {"JX_Shape_Echo-0005", "Rotation", PropertyValue::kOneD, 0},
        {"JX_Shape_Echo-0006", "Fill Type", PropertyValue::kOneD, 2},
        {"JX_Shape_Echo-0007", "Transparent Background", PropertyValue::kOneD, 0},
        {"JX_Shape_Echo-0009", "Edge Type", PropertyValue::kOneD, 1},
        {"JX_Shape_Echo-0010", "Shadow Size", PropertyValue::kOneD, 100},
        {"JX_Shape_Echo-0011", "Shadow Color", PropertyValue::kColor, {}},
        {"JX_Shape_Echo-0012", "Shadow Opacity", PropertyValue::kOneD, 40},
        {"JX_Shape_Echo-0013", "Stroke Size", PropertyValue::kOneD, 10},
        {"JX_Shape_Echo-0014", "Stroke Color", PropertyValue::kColor, {}},
        {"JX_Shape_Echo-0015", "Stroke Opacity", PropertyValue::kOneD, 100},
        {"JX_Shape_Echo-0018", "Instances", PropertyValue::kOneD, 5},
        {"JX_Shape_Echo-0021", "Size 1 Offset", PropertyValue::kOneD, 0},
        {"JX_Shape_Echo-0022", "Size 2 Offset", PropertyValue::kOneD, 0},
        {"JX_Shape_Echo-1021", "Pos X Offset", PropertyValue::kOneD, 0},
        {"JX_Shape_Echo-1022", "Pos Y Offset", PropertyValue::kOneD, 0},
        {"JX_Shape_Echo-0023", "Scale X Offset", PropertyValue::kOneD, 10},
        {"JX_Shape_Echo-0024", "Scale Y Offset", PropertyValue::kOneD, 10},
        {"JX_Shape_Echo-0025", "Rotation Offset", PropertyValue::kOneD, 0},
        {"JX_Shape_Echo-0026", "Opacity Offset", PropertyValue::kOneD, 0},
    });
}

ShapeEcho::ShapeEcho(const ShapeEcho& other) = default;

} // namespace Core
} // namespace NQVideoEngine
