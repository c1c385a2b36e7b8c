#include "effects/stylize/JXFill.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const JXFill::kMatchName = "JX_Fill";

namespace {

const EffectRegistrar<JXFill> registrar{JXFill::kMatchName};

} // namespace

JXFill::JXFill(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"JX_Fill-0001", "Fill Type", PropertyValue::kOneD, 1, kHoldOnly},
        {"JX_Fill-0002", "Solid Color", PropertyValue::kColor, {}},
        {"JX_Fill-0003", "Gradient Start", PropertyValue::kSpatial2D, {}},
        {"JX_Fill-0004", "Gradient End", PropertyValue::kSpatial2D, {}},
        {"JX_Fill-0005", "Radial Radius", PropertyValue::kOneD, {}},
        {"JX_Fill-0006", "Radial Center", PropertyValue::kSpatial2D, {}},
        {"JX_Fill-0007", "Focal Offset Angle", PropertyValue::kOneD, {}},
        {"JX_Fill-0008", "Focal Offset Distance", PropertyValue::kOneD, {}},
        {"JX_Fill-0009", "Sweep Center", PropertyValue::kSpatial2D, {}},
        {"JX_Fill-0010", "Blend Mode", PropertyValue::kOneD, 1, kHoldOnly},
        {"JX_Fill-0011", "Color Stop Amount", PropertyValue::kOneD, -1, kHoldOnly},
        {"JX_Fill-0013", "Color 1", PropertyValue::kColor, {}},
        {"JX_Fill-0014", "Opacity 1", PropertyValue::kOneD, 100},
        {"JX_Fill-0015", "Stop 1", PropertyValue::kOneD, 0},
        {"JX_Fill-0018", "Color 2", PropertyValue::kColor, {}},
        {"JX_Fill-0019", "Opacity 2", PropertyValue::kOneD, 100},
        {"JX_Fill-0020", "Stop 2", PropertyValue::kOneD, 0},
        {"JX_Fill-0023", "Color 3", PropertyValue::kColor, {}},
        {"JX_Fill-0024", "Opacity 3", PropertyValue::kOneD, 100},
        {"JX_Fill-0025", "Stop 3", PropertyValue::kOneD, 0},
        {"JX_Fill-0028", "Color 4", PropertyValue::kColor, {}},
        {"JX_Fill-0029", "Opacity 4", PropertyValue::kOneD, 100},
        {"JX_Fill-0030", "Stop 4", PropertyValue::kOneD, 0},
        {"JX_Fill-0033", "Color 5", PropertyValue::kColor, {}},
        {"JX_Fill-0034", "Opacity 5", PropertyValue::kOneD, 100},
        {"JX_Fill-0035", "Stop 5", PropertyValue::kOneD, 0},
        {"JX_Fill-0038", "Color 6", PropertyValue::kColor, {}},
        {"JX_Fill-0039", "Opacity 6", PropertyValue::kOneD, 100},
        {"JX_Fill-0040", "Stop 6", PropertyValue::kOneD, 0},
        {"JX_Fill-0043", "Color 7", PropertyValue::kColor, {}},
        {"JX_Fill-0044", "Opacity 7", PropertyValue::kOneD, 100},
        {"JX_Fill-0045", "Stop 7", PropertyValue::kOneD, 0},
        {"JX_Fill-0048", "Color 8", PropertyValue::kColor, {}},
        {"JX_Fill-0049", "Opacity 8", PropertyValue::kOneD, 100},
        {"JX_Fill-0050", "Stop 8", PropertyValue::kOneD, 0},
        {"JX_Fill-0053", "Color 9", PropertyValue::kColor, {}},
        {"JX_Fill-0054", "Opacity 9", PropertyValue::kOneD, 100},
        {"JX_Fill-0055", "Stop 9", PropertyValue::kOneD, 0},
        {"JX_Fill-0058", "Color 10", PropertyValue::kColor, {}},
        {"JX_Fill-0059", "Opacity 10", PropertyValue::kOneD, 100},
        {"JX_Fill-0060", "Stop 10", PropertyValue::kOneD, 0},
        {"JX_Fill-0063", "Color 11", PropertyValue::kColor, {}},
        {"JX_Fill-0064", "Opacity 11", PropertyValue::kOneD, 100},
        {"JX_Fill-0065", "Stop 11", PropertyValue::kOneD, 0},
    });
}

JXFill::JXFill(const JXFill& other) = default;

} // namespace Core
} // namespace NQVideoEngine
