#include "effects/color/ColorizeEffect.h"

#include "properties/ChannelRangeProperty.h"
#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const ColorizeEffect::kMatchName = "JX_Hue_Saturation_New";

namespace {

const EffectRegistrar<ColorizeEffect> registrar{ColorizeEffect::kMatchName};

} // namespace

ColorizeEffect::ColorizeEffect(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"JX_Hue_Saturation_New-0004", "Hue", PropertyValue::kOneD, {}},
        {"JX_Hue_Saturation_New-0009", "Hue", PropertyValue::kOneD, {}},
        {"JX_Hue_Saturation_New-0014", "Hue", PropertyValue::kOneD, {}},
        {"JX_Hue_Saturation_New-0019", "Hue", PropertyValue::kOneD, {}},
        {"JX_Hue_Saturation_New-0024", "Hue", PropertyValue::kOneD, {}},
        {"JX_Hue_Saturation_New-0029", "Hue", PropertyValue::kOneD, {}},
        {"JX_Hue_Saturation_New-0034", "Hue", PropertyValue::kOneD, {}},
        {"JX_Hue_Saturation_New-0005", "Saturation", PropertyValue::kOneD, {}},
        {"JX_Hue_Saturation_New-0010", "Saturation", PropertyValue::kOneD, {}},
        {"JX_Hue_Saturation_New-0015", "Saturation", PropertyValue::kOneD, {}},
        {"JX_Hue_Saturation_New-0020", "Saturation", PropertyValue::kOneD, {}},
        {"JX_Hue_Saturation_New-0025", "Saturation", PropertyValue::kOneD, {}},
        {"JX_Hue_Saturation_New-0030", "Saturation", PropertyValue::kOneD, {}},
        {"JX_Hue_Saturation_New-0035", "Saturation", PropertyValue::kOneD, {}},
        {"JX_Hue_Saturation_New-0006", "Lightness", PropertyValue::kOneD, {}},
        {"JX_Hue_Saturation_New-0011", "Lightness", PropertyValue::kOneD, {}},
        {"JX_Hue_Saturation_New-0016", "Lightness", PropertyValue::kOneD, {}},
        {"JX_Hue_Saturation_New-0021", "Lightness", PropertyValue::kOneD, {}},
        {"JX_Hue_Saturation_New-0026", "Lightness", PropertyValue::kOneD, {}},
        {"JX_Hue_Saturation_New-0031", "Lightness", PropertyValue::kOneD, {}},
        {"JX_Hue_Saturation_New-0036", "Lightness", PropertyValue::kOneD, {}},
        {"JX_Hue_Saturation_New-0002", "HSL Channels", PropertyValue::kArbitrary, ChannelRangeProperty()},
        {"JX_Hue_Saturation_New-0038", "Colorize", PropertyValue::kOneD, {}},
        {"JX_Hue_Saturation_New-0039", "Colorize Hue", PropertyValue::kOneD, {}},
        {"JX_Hue_Saturation_New-0040", "Colorize Saturation", PropertyValue::kOneD, 25},
        {"JX_Hue_Saturation_New-0041", "Colorize Lightness", PropertyValue::kOneD, {}},
    });
}

ColorizeEffect::ColorizeEffect(const ColorizeEffect& other) = default;

} // namespace Core
} // namespace NQVideoEngine
