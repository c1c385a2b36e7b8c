#include "effects/blur/StyleEffect.h"

#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const StyleEffect::kMatchName = "JX_Layer_Styler";

namespace {

const EffectRegistrar<StyleEffect> registrar{StyleEffect::kMatchName};

} // namespace

StyleEffect::StyleEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"JX_Layer_Styler-0001", "Quality", PropertyValue::kOneD, {}},
        {"JX_Layer_Styler-0003", "Fill Type", PropertyValue::kOneD, {}},
        {"JX_Layer_Styler-0004", "Solid Color", PropertyValue::kColor, {}},
        {"JX_Layer_Styler-0005", "Texture Layer", PropertyValue::kText, text("")},
        {"JX_Layer_Styler-0006", "Layer Mode", PropertyValue::kOneD, {}},
        {"JX_Layer_Styler-0007", "Gradient Start", PropertyValue::kSpatial2D, {}},
        {"JX_Layer_Styler-0008", "Gradient End", PropertyValue::kSpatial2D, {}},
        {"JX_Layer_Styler-0009", "Radial Radius", PropertyValue::kOneD, {}},
        {"JX_Layer_Styler-0010", "Radial Center", PropertyValue::kSpatial2D, {}},
        {"JX_Layer_Styler-0011", "Focal Offset Angle", PropertyValue::kOneD, {}},
        {"JX_Layer_Styler-0012", "Focal Offset Distance", PropertyValue::kOneD, {}},
        {"JX_Layer_Styler-0013", "Color Stops", PropertyValue::kOneD, {}},
        {"JX_Layer_Styler-0015", "Color 1", PropertyValue::kColor, {}},
        {"JX_Layer_Styler-0016", "Opacity 1", PropertyValue::kOneD, {}},
        {"JX_Layer_Styler-0017", "Stop 1", PropertyValue::kOneD, {}},
        {"JX_Layer_Styler-0020", "Color 2", PropertyValue::kColor, {}},
        {"JX_Layer_Styler-0021", "Opacity 2", PropertyValue::kOneD, {}},
        {"JX_Layer_Styler-0022", "Stop 2", PropertyValue::kOneD, {}},
        {"JX_Layer_Styler-0025", "Color 3", PropertyValue::kColor, {}},
        {"JX_Layer_Styler-0026", "Opacity 3", PropertyValue::kOneD, {}},
        {"JX_Layer_Styler-0027", "Stop 3", PropertyValue::kOneD, {}},
        {"JX_Layer_Styler-0030", "Color 4", PropertyValue::kColor, {}},
        {"JX_Layer_Styler-0031", "Opacity 4", PropertyValue::kOneD, {}},
        {"JX_Layer_Styler-0032", "Stop 4", PropertyValue::kOneD, {}},
        {"JX_Layer_Styler-0036", "Stroke 1 Size", PropertyValue::kOneD, {}},
        {"JX_Layer_Styler-0037", "Stroke 1 Angle", PropertyValue::kOneD, {}},
        {"JX_Layer_Styler-0038", "Stroke 1 Offset", PropertyValue::kOneD, {}},
        {"JX_Layer_Styler-0039", "Stroke 1 Color", PropertyValue::kColor, {}},
        {"JX_Layer_Styler-0040", "Stroke 1 Opacity", PropertyValue::kOneD, {}},
        {"JX_Layer_Styler-0043", "Stroke 2 Size", PropertyValue::kOneD, {}},
        {"JX_Layer_Styler-0044", "Stroke 2 Angle", PropertyValue::kOneD, {}},
        {"JX_Layer_Styler-0045", "Stroke 2 Offset", PropertyValue::kOneD, {}},
        {"JX_Layer_Styler-0046", "Stroke 2 Color", PropertyValue::kColor, {}},
        {"JX_Layer_Styler-0047", "Stroke 2 Opacity", PropertyValue::kOneD, {}},
        {"JX_Layer_Styler-0050", "Stroke 3 Size", PropertyValue::kOneD, {}},
        {"JX_Layer_Styler-0051", "Stroke 3 Angle", PropertyValue::kOneD, {}},
        {"JX_Layer_Styler-0052", "Stroke 3 Offset", PropertyValue::kOneD, {}},
        {"JX_Layer_Styler-0053", "Stroke 3 Color", PropertyValue::kColor, {}},
        {"JX_Layer_Styler-0054", "Stroke 3 Opacity", PropertyValue::kOneD, {}},
        {"JX_Layer_Styler-0057", "Drop Size", PropertyValue::kOneD, {}},
        {"JX_Layer_Styler-0058", "Drop Angle", PropertyValue::kOneD, {}},
        {"JX_Layer_Styler-0059", "Drop Offset", PropertyValue::kOneD, {}},
        {"JX_Layer_Styler-0060", "Drop Color", PropertyValue::kColor, {}},
        {"JX_Layer_Styler-0061", "Drop Spread", PropertyValue::kOneD, {}},
        {"JX_Layer_Styler-0062", "Drop Opacity", PropertyValue::kOneD, {}},
        {"JX_Layer_Styler-0063", "Drop Noize", PropertyValue::kOneD, {}},
        {"JX_Layer_Styler-0066", "Inner Size", PropertyValue::kOneD, {}},
        {"JX_Layer_Styler-0067", "Inner Angle", PropertyValue::kOneD, {}},
        {"JX_Layer_Styler-0068", "Inner Offset", PropertyValue::kOneD, {}},
        {"JX_Layer_Styler-0069", "Inner Color", PropertyValue::kColor, {}},
        {"JX_Layer_Styler-0070", "Inner Spread", PropertyValue::kOneD, {}},
        {"JX_Layer_Styler-0071", "Inner Opacity", PropertyValue::kOneD, {}},
        {"JX_Layer_Styler-0072", "Inner Noize", PropertyValue::kOneD, {}},
    });
}

StyleEffect::StyleEffect(const StyleEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
