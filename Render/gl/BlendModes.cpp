#include "gl/BlendModes.h"

namespace NQVideoEngine {
namespace Core {

const BlendModes::BlendName BlendModes::StaticBlendNames[BlendModes::kModeCount] = {
    {BlendNormal, "BlendNormal"},
    {BlendLighten, "BlendLighten"},
    {BlendDarken, "BlendDarken"},
    {BlendMultiply, "BlendMultiply"},
    {BlendAverage, "BlendAverage"},
    {BlendAdd, "BlendAdd"},
    {BlendSubtract, "BlendSubtract"},
    {BlendDifference, "BlendDifference"},
    {BlendNegation, "BlendNegation"},
    {BlendExclusion, "BlendExclusion"},
    {BlendScreen, "BlendScreen"},
    {BlendOverlay, "BlendOverlay"},
    {BlendSoftLight, "BlendSoftLight"},
    {BlendHardLight, "BlendHardLight"},
    {BlendColorDodge, "BlendColorDodge"},
    {BlendColorBurn, "BlendColorBurn"},
    {BlendLinearDodge, "BlendLinearDodge"},
    {BlendLinearBurn, "BlendLinearBurn"},
    {BlendLinearLight, "BlendLinearLight"},
    {BlendVividLight, "BlendVividLight"},
    {BlendPinLight, "BlendPinLight"},
    {BlendHardMix, "BlendHardMix"},
    {BlendReflect, "BlendReflect"},
    {BlendGlow, "BlendGlow"},
    {BlendPhoenix, "BlendPhoenix"},
    {BlendHue, "BlendHue"},
    {BlendSaturation, "BlendSaturation"},
    {BlendColor, "BlendColor"},
    {BlendLuminosity, "BlendLuminosity"},
};

namespace {

bool inRange(BlendMode mode)
{
    return mode >= 0 && mode < BlendModes::kModeCount;
}

// float nameF(float base, float blend), the per-channel formula of a mode.
std::string floatFunction(const std::string& name, const std::string& expression)
{
    return "float " + name + "(float base, float blend) {\n    return " + expression + ";\n}\n";
}

std::string vecFunction(const std::string& name, const std::string& expression)
{
    return "vec3 " + name + "(vec3 base, vec3 blend) {\n    return " + expression + ";\n}\n";
}

// The vec3 function of a mode applying its per-channel function (name + "f") to r, g and b.
std::string channelFunction(const std::string& name)
{
    const std::string f = name + "f";
    return vecFunction(
        name, "vec3(" + f + "(base.r, blend.r), " + f + "(base.g, blend.g), " + f + "(base.b, blend.b))");
}

const char kLightenf[] = "max(blend, base)";
const char kDarkenf[] = "min(blend, base)";
const char kScreenf[] = "1.0 - ((1.0 - base) * (1.0 - blend))";
const char kOverlayf[] = "base < 0.5 ? (2.0 * base * blend) : (1.0 - 2.0 * (1.0 - base) * (1.0 - blend))";
const char kSoftLightf[] = "(blend < 0.5) ? (2.0 * base * blend + base * base * (1.0 - 2.0 * blend))"
                           " : (sqrt(base) * (2.0 * blend - 1.0) + 2.0 * base * (1.0 - blend))";
const char kColorDodgef[] = "(blend == 1.0) ? blend : min(base / (1.0 - blend), 1.0)";
const char kColorBurnf[] = "(blend == 0.0) ? blend : max(1.0 - ((1.0 - base) / blend), 0.0)";
const char kLinearDodgef[] = "min(base + blend, 1.0)";
const char kLinearBurnf[] = "max(base + blend - 1.0, 0.0)";
const char kLinearLightf[]
    = "blend < 0.5 ? BlendLinearBurnf(base, (2.0 * blend)) : BlendLinearDodgef(base, (2.0 * (blend - 0.5)))";
const char kVividLightf[]
    = "blend < 0.5 ? BlendColorBurnf(base, (2.0 * blend)) : BlendColorDodgef(base, (2.0 * (blend - 0.5)))";
const char kPinLightf[]
    = "blend < 0.5 ? BlendDarkenf(base, (2.0 * blend)) : BlendLightenf(base, (2.0 * (blend - 0.5)))";
const char kHardMixf[] = "(BlendVividLightf(base, blend) < 0.5) ? 0.0 : 1.0";
const char kReflectf[] = "(blend == 1.0) ? blend : min(base * base / (1.0 - blend), 1.0)";
const char kPhoenixf[] = "min(base, blend) - max(base, blend) + 1.0";

// RGBToHSL, HueToRGB and HSLToRGB, declared by every HSL mode's text.
const char kHSLHelpers[] = R"(vec3 RGBToHSL(vec3 color) {
    vec3 hsl;
    float fmin = min(min(color.r, color.g), color.b);
    float fmax = max(max(color.r, color.g), color.b);
    float delta = fmax - fmin;
    hsl.z = (fmax + fmin) / 2.0;
    if (delta == 0.0) {
        hsl.x = 0.0;
        hsl.y = 0.0;
    } else {
        if (hsl.z < 0.5) {
            hsl.y = delta / (fmax + fmin);
        } else {
            hsl.y = delta / (2.0 - fmax - fmin);
        }
        float deltaR = (((fmax - color.r) / 6.0) + (delta / 2.0)) / delta;
        float deltaG = (((fmax - color.g) / 6.0) + (delta / 2.0)) / delta;
        float deltaB = (((fmax - color.b) / 6.0) + (delta / 2.0)) / delta;
        if (color.r == fmax) {
            hsl.x = deltaB - deltaG;
        } else if (color.g == fmax) {
            hsl.x = (1.0 / 3.0) + deltaR - deltaB;
        } else {
            hsl.x = (2.0 / 3.0) + deltaG - deltaR;
        }
        if (hsl.x < 0.0) {
            hsl.x += 1.0;
        } else if (hsl.x > 1.0) {
            hsl.x -= 1.0;
        }
    }
    return hsl;
}
float HueToRGB(float f1, float f2, float hue) {
    if (hue < 0.0) {
        hue += 1.0;
    } else if (hue > 1.0) {
        hue -= 1.0;
    }
    float res;
    if ((6.0 * hue) < 1.0) {
        res = f1 + (f2 - f1) * 6.0 * hue;
    } else if ((2.0 * hue) < 1.0) {
        res = f2;
    } else if ((3.0 * hue) < 2.0) {
        res = f1 + (f2 - f1) * ((2.0 / 3.0) - hue) * 6.0;
    } else {
        res = f1;
    }
    return res;
}
vec3 HSLToRGB(vec3 hsl) {
    vec3 rgb;
    if (hsl.y == 0.0) {
        rgb = vec3(hsl.z);
    } else {
        float f2;
        if (hsl.z < 0.5) {
            f2 = hsl.z * (1.0 + hsl.y);
        } else {
            f2 = (hsl.z + hsl.y) - (hsl.y * hsl.z);
        }
        float f1 = 2.0 * hsl.z - f2;
        rgb.r = HueToRGB(f1, f2, hsl.x + (1.0 / 3.0));
        rgb.g = HueToRGB(f1, f2, hsl.x);
        rgb.b = HueToRGB(f1, f2, hsl.x - (1.0 / 3.0));
    }
    return rgb;
}
)";

// An HSL mode: the helpers, then name(base, blend) = HSLToRGB(the hsl expression of baseHSL and blendHSL).
std::string hslFunction(const std::string& name, const std::string& hsl)
{
    return std::string(kHSLHelpers) + "vec3 " + name
        + "(vec3 base, vec3 blend) {\n    vec3 baseHSL = RGBToHSL(base);\n    vec3 blendHSL = RGBToHSL(blend);\n"
          "    return HSLToRGB("
        + hsl + ");\n}\n";
}

std::string vividLightHelpers()
{
    return floatFunction("BlendColorDodgef", kColorDodgef) + floatFunction("BlendColorBurnf", kColorBurnf)
        + floatFunction("BlendVividLightf", kVividLightf);
}

} // namespace

std::string BlendModes::GetBlendName(BlendMode mode)
{
    return inRange(mode) ? StaticBlendNames[mode].name : "";
}

std::string BlendModes::GetBlendDefineStr(BlendMode mode)
{
    const std::string name = GetBlendName(mode);
    switch (mode) {
    case BlendNormal:
        return vecFunction(name, "blend");
    case BlendLighten:
        return floatFunction("BlendLightenf", kLightenf) + channelFunction(name);
    case BlendDarken:
        return floatFunction("BlendDarkenf", kDarkenf) + channelFunction(name);
    case BlendMultiply:
        return vecFunction(name, "base * blend");
    case BlendAverage:
        return vecFunction(name, "(base + blend) / 2.0");
    case BlendAdd:
        return vecFunction(name, "base + blend");
    case BlendSubtract:
        return vecFunction(name, "max(base - blend, vec3(0.0))");
    case BlendDifference:
        return vecFunction(name, "abs(base - blend)");
    case BlendNegation:
        return vecFunction(name, "vec3(1.0) - abs(vec3(1.0) - base - blend)");
    case BlendExclusion:
        return vecFunction(name, "base + blend - 2.0 * base * blend");
    case BlendScreen:
        return floatFunction("BlendScreenf", kScreenf) + channelFunction(name);
    case BlendOverlay:
        return floatFunction("BlendOverlayf", kOverlayf) + channelFunction(name);
    case BlendSoftLight:
        return floatFunction("BlendSoftLightf", kSoftLightf) + channelFunction(name);
    case BlendHardLight:
        return floatFunction("BlendOverlayf", kOverlayf) + channelFunction("BlendOverlay")
            + vecFunction(name, "BlendOverlay(blend, base)");
    case BlendColorDodge:
        return floatFunction("BlendColorDodgef", kColorDodgef) + channelFunction(name);
    case BlendColorBurn:
        return floatFunction("BlendColorBurnf", kColorBurnf) + channelFunction(name);
    case BlendLinearDodge:
        return vecFunction(name, "min(base + blend, vec3(1.0))");
    case BlendLinearBurn:
        return vecFunction(name, "max(base + blend - vec3(1.0), vec3(0.0))");
    case BlendLinearLight:
        return floatFunction("BlendLinearBurnf", kLinearBurnf) + floatFunction("BlendLinearDodgef", kLinearDodgef)
            + floatFunction("BlendLinearLightf", kLinearLightf) + channelFunction(name);
    case BlendVividLight:
        return vividLightHelpers() + channelFunction(name);
    case BlendPinLight:
        return floatFunction("BlendLightenf", kLightenf) + floatFunction("BlendDarkenf", kDarkenf)
            + floatFunction("BlendPinLightf", kPinLightf) + channelFunction(name);
    case BlendHardMix:
        return vividLightHelpers() + floatFunction("BlendHardMixf", kHardMixf) + channelFunction(name);
    case BlendReflect:
        return floatFunction("BlendReflectf", kReflectf) + channelFunction(name);
    case BlendGlow:
        return floatFunction("BlendReflectf", kReflectf) + channelFunction("BlendReflect")
            + vecFunction(name, "BlendReflect(blend, base)");
    case BlendPhoenix:
        return floatFunction("BlendPhoenixf", kPhoenixf) + channelFunction(name);
    case BlendHue:
        return hslFunction(name, "vec3(blendHSL.x, baseHSL.y * sign(blendHSL.y) * sign(blendHSL.z), baseHSL.z)");
    case BlendSaturation:
        return hslFunction(name, "vec3(baseHSL.x, blendHSL.y, baseHSL.z)");
    case BlendColor:
        return hslFunction(name, "vec3(blendHSL.x, blendHSL.y, baseHSL.z)");
    case BlendLuminosity:
        return hslFunction(name, "vec3(baseHSL.x, baseHSL.y, blendHSL.z)");
    }
    return "";
}

std::string BlendModes::GetBlendDisplayName(BlendMode mode)
{
    switch (mode) {
    case BlendNormal:
        return "Normal";
    case BlendLighten:
        return "Lighten";
    case BlendDarken:
        return "Darken";
    case BlendMultiply:
        return "Multiply";
    case BlendAverage:
        return "Average";
    case BlendAdd:
        return "Add";
    case BlendSubtract:
        return "Subtract";
    case BlendDifference:
        return "Difference";
    case BlendNegation:
        return "Negation";
    case BlendExclusion:
        return "Exclusion";
    case BlendScreen:
        return "Screen";
    case BlendOverlay:
        return "Overlay";
    case BlendSoftLight:
        return "Soft Light";
    case BlendHardLight:
        return "Hard Light";
    case BlendColorDodge:
        return "Color Dodge";
    case BlendColorBurn:
        return "Color Burn";
    case BlendLinearDodge:
        return "Linear Dodge";
    case BlendLinearBurn:
        return "Linear Burn";
    case BlendLinearLight:
        return "Linear Light";
    case BlendVividLight:
        return "Vivid Light";
    case BlendPinLight:
        return "Pin Light";
    case BlendHardMix:
        return "Hard Mix";
    case BlendReflect:
        return "Reflect";
    case BlendGlow:
        return "Glow";
    case BlendPhoenix:
        return "Phoenix";
    case BlendHue:
        return "Hue";
    case BlendSaturation:
        return "Saturation";
    case BlendColor:
        return "Color";
    case BlendLuminosity:
        return "Luminosity";
    }
    return "";
}

} // namespace Core
} // namespace NQVideoEngine
