#include "effects/image/GlassEffect.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const GlassEffect::kMatchName = "JX_Glass";

namespace {

const EffectRegistrar<GlassEffect> registrar{GlassEffect::kMatchName};

} // namespace

GlassEffect::GlassEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"JX_Glass-0002", "Glass Type", PropertyValue::kOneD, 1},
        {"JX_Glass-0003", "Glass Map", PropertyValue::kText, text("")},
        {"JX_Glass-0004", "Blur Strength", PropertyValue::kOneD, 1},
        {"JX_Glass-0005", "Luma Tint", PropertyValue::kOneD, 50},
        {"JX_Glass-0007", "Noise Opacity", PropertyValue::kOneD, 50},
        {"JX_Glass-0006", "Refraction Strength", PropertyValue::kOneD, 50},
        {"JX_Glass-0009", "Columns", PropertyValue::kOneD, 100},
        {"JX_Glass-0010", "Rows", PropertyValue::kOneD, 100},
        {"JX_Glass-0011", "Offset X", PropertyValue::kOneD, 0},
        {"JX_Glass-0012", "Offset Y", PropertyValue::kOneD, 0},
        {"JX_Glass-0013", "Rotation", PropertyValue::kOneD, 0},
        {"JX_Glass-0014", "Blur", PropertyValue::kOneD, 100},
        {"JX_Glass-0015", "Position Random X", PropertyValue::kOneD, 0},
        {"JX_Glass-0016", "Position Random Y", PropertyValue::kOneD, 0},
        {"JX_Glass-0017", "Position Random Seed", PropertyValue::kOneD, 0},
        {"JX_Glass-0018", "Position Random Seed", PropertyValue::kOneD, 0},
        {"JX_Glass-0020", "3D Size", PropertyValue::kOneD, 100},
        {"JX_Glass-0021", "Offset Strength", PropertyValue::kOneD, 0},
        {"JX_Glass-0022", "Displacement", PropertyValue::kOneD, 0},
        {"JX_Glass-0023", "Displacement Evolution", PropertyValue::kOneD, 0},
        {"JX_Glass-0024", "Displacement Seed", PropertyValue::kOneD, 0},
        {"JX_Glass-0025", "Chromatic Aberration", PropertyValue::kOneD, 0},
        {"JX_Glass-0026", "Reflection Type", PropertyValue::kOneD, 1},
        {"JX_Glass-0028", "Reflection Color", PropertyValue::kColor, colour(1, 1, 1, 1)},
        {"JX_Glass-0027", "Reflection Layer", PropertyValue::kText, text("")},
        {"JX_Glass-0029", "Reflection Strength", PropertyValue::kOneD, 50},
        {"JX_Glass-0030", "Oil Ramp Strength", PropertyValue::kOneD, 50},
        {"JX_Glass-0031", "Oil Ramp Evolution", PropertyValue::kOneD, 0},
        {"JX_Glass-0033", "Translate X", PropertyValue::kOneD, 0},
        {"JX_Glass-0034", "Translate Y", PropertyValue::kOneD, 0},
        {"JX_Glass-0035", "Translate Z", PropertyValue::kOneD, 500},
        {"JX_Glass-0036", "Rotate X", PropertyValue::kOneD, 0},
        {"JX_Glass-0037", "Rotate Y", PropertyValue::kOneD, 0},
        {"JX_Glass-0038", "Rotate Z", PropertyValue::kOneD, 0},
        {"JX_Glass-0041", "Sphere Mix", PropertyValue::kOneD, 2},
        {"JX_Glass-0042", "No Background", PropertyValue::kOneD, 0},
    });
}

GlassEffect::GlassEffect(const GlassEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
