#include "effects/color/ColorStudio.h"

#include "properties/ColorCurveProperty.h"
#include "properties/ColorWheelProperty.h"
#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const ColorStudio::kMatchName = "JX_Color_Studio";

namespace {

const EffectRegistrar<ColorStudio> registrar{ColorStudio::kMatchName};

} // namespace

ColorStudio::ColorStudio(RenderLayer* host)
    : PassThroughEffect(host, kMatchName)
{
    declareStreams({
        {"JX_Color_Studio-0002", "Enable Basic Correction", PropertyValue::kOneD, 0},
        {"JX_Color_Studio-0004", "Auto White Color", PropertyValue::kColor, colour(1, 1, 1, 1)},
        {"JX_Color_Studio-0005", "Temperature", PropertyValue::kOneD, 0},
        {"JX_Color_Studio-0006", "Exposure", PropertyValue::kOneD, 0},
        {"JX_Color_Studio-0007", "Contrast", PropertyValue::kOneD, 0},
        {"JX_Color_Studio-0008", "Strength", PropertyValue::kOneD, 1},
        {"JX_Color_Studio-0012", "Enable Curve", PropertyValue::kOneD, 0},
        {"JX_Color_Studio-0013", "Curve Channels", PropertyValue::kOneD, 0},
        {"JX_Color_Studio-0014", "Channel", PropertyValue::kArbitrary, ColorCurveProperty()},
        {"JX_Color_Studio-0017", "Intensity", PropertyValue::kOneD, 1},
        {"JX_Color_Studio-0020", "Enable Levels", PropertyValue::kOneD, 0},
        {"JX_Color_Studio-0022", "LevelsChannel", PropertyValue::kOneD, 0},
        {"JX_Color_Studio-0025", "Input Black", PropertyValue::kOneD, {}},
        {"JX_Color_Studio-0026", "Input White", PropertyValue::kOneD, {}},
        {"JX_Color_Studio-0027", "Gamma", PropertyValue::kOneD, {}},
        {"JX_Color_Studio-0028", "Output Black", PropertyValue::kOneD, {}},
        {"JX_Color_Studio-0029", "Output White", PropertyValue::kOneD, {}},
        {"JX_Color_Studio-0032", "Input Black", PropertyValue::kOneD, {}},
        {"JX_Color_Studio-0033", "Input White", PropertyValue::kOneD, {}},
        {"JX_Color_Studio-0034", "Gamma", PropertyValue::kOneD, {}},
        {"JX_Color_Studio-0035", "Output Black", PropertyValue::kOneD, {}},
        {"JX_Color_Studio-0036", "Output White", PropertyValue::kOneD, {}},
        {"JX_Color_Studio-0039", "Input Black", PropertyValue::kOneD, {}},
        {"JX_Color_Studio-0040", "Input White", PropertyValue::kOneD, {}},
        {"JX_Color_Studio-0041", "Gamma", PropertyValue::kOneD, {}},
        {"JX_Color_Studio-0042", "Output Black", PropertyValue::kOneD, {}},
        {"JX_Color_Studio-0043", "Output White", PropertyValue::kOneD, {}},
        {"JX_Color_Studio-0046", "Input Black", PropertyValue::kOneD, {}},
        {"JX_Color_Studio-0047", "Input White", PropertyValue::kOneD, {}},
        {"JX_Color_Studio-0048", "Gamma", PropertyValue::kOneD, {}},
        {"JX_Color_Studio-0049", "Output Black", PropertyValue::kOneD, {}},
        {"JX_Color_Studio-0050", "Output White", PropertyValue::kOneD, {}},
        {"JX_Color_Studio-0053", "Input Black", PropertyValue::kOneD, {}},
        {"JX_Color_Studio-0054", "Input White", PropertyValue::kOneD, {}},
        {"JX_Color_Studio-0055", "Gamma", PropertyValue::kOneD, {}},
        {"JX_Color_Studio-0056", "Output Black", PropertyValue::kOneD, {}},
        {"JX_Color_Studio-0057", "Output White", PropertyValue::kOneD, {}},
        {"JX_Color_Studio-0061", "Enable Hue&Saturation", PropertyValue::kOneD, 0},
        {"JX_Color_Studio-0062", "HSL Channels", PropertyValue::kOneD, 0},
        {"JX_Color_Studio-0064", "Hue", PropertyValue::kOneD, 0},
        {"JX_Color_Studio-0065", "Saturation", PropertyValue::kOneD, 0},
        {"JX_Color_Studio-0066", "Lightness", PropertyValue::kOneD, 0},
        {"JX_Color_Studio-0069", "Hue", PropertyValue::kOneD, 0},
        {"JX_Color_Studio-0070", "Saturation", PropertyValue::kOneD, 0},
        {"JX_Color_Studio-0071", "Lightness", PropertyValue::kOneD, 0},
        {"JX_Color_Studio-0074", "Hue", PropertyValue::kOneD, 0},
        {"JX_Color_Studio-0075", "Saturation", PropertyValue::kOneD, 0},
        {"JX_Color_Studio-0076", "Lightness", PropertyValue::kOneD, 0},
        {"JX_Color_Studio-0079", "Hue", PropertyValue::kOneD, 0},
        {"JX_Color_Studio-0080", "Saturation", PropertyValue::kOneD, 0},
        {"JX_Color_Studio-0081", "Lightness", PropertyValue::kOneD, 0},
        {"JX_Color_Studio-0084", "Hue", PropertyValue::kOneD, 0},
        {"JX_Color_Studio-0085", "Saturation", PropertyValue::kOneD, 0},
        {"JX_Color_Studio-0086", "Lightness", PropertyValue::kOneD, 0},
        {"JX_Color_Studio-0089", "Hue", PropertyValue::kOneD, 0},
        {"JX_Color_Studio-0090", "Saturation", PropertyValue::kOneD, 0},
        {"JX_Color_Studio-0091", "Lightness", PropertyValue::kOneD, 0},
        {"JX_Color_Studio-0094", "Hue", PropertyValue::kOneD, 0},
        {"JX_Color_Studio-0095", "Saturation", PropertyValue::kOneD, 0},
        {"JX_Color_Studio-0096", "Lightness", PropertyValue::kOneD, 0},
        {"JX_Color_Studio-0098", "Colorize", PropertyValue::kOneD, 0},
        {"JX_Color_Studio-0099", "Colorize Hue", PropertyValue::kOneD, 0},
        {"JX_Color_Studio-0100", "Colorize Saturation", PropertyValue::kOneD, 25},
        {"JX_Color_Studio-0101", "Colorize Lightness", PropertyValue::kOneD, 0},
        {"JX_Color_Studio-0105", "Enable Color Wheel", PropertyValue::kOneD, 0},
        {"JX_Color_Studio-0106", "Color Wheels", PropertyValue::kArbitrary, ColorWheelProperty()},
        {"JX_Color_Studio-0107", "Lift Offset", PropertyValue::kOneD, 0},
        {"JX_Color_Studio-0108", "Gamma Offset", PropertyValue::kOneD, 0},
        {"JX_Color_Studio-0109", "Gain Offset", PropertyValue::kOneD, 0},
    });
}

ColorStudio::ColorStudio(const ColorStudio& other) = default;

} // namespace Core
} // namespace NQVideoEngine
