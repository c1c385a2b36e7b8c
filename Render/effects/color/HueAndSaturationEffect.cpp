/*
 * Turns the hue of a layer and scales its saturation in one GL pass. streamTable() ties two
 * keyframe streams to mHue and mSaturation; setUniforms converts the hue to radians through
 * HueAdjust and sends the saturation as a plain factor. mHue itself stays in degrees, which is
 * what uniforms() reports.
 */
#include "effects/color/HueAndSaturationEffect.h"

#include <cmath>
#include <string>

#include "effects/color/SinglePassDrawing.h"
#include "gl/GLShader.h"
#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const HueAndSaturationEffect::kMatchName = "JX_Hue_And_Saturation";

namespace {

const EffectRegistrar<HueAndSaturationEffect> registrar{HueAndSaturationEffect::kMatchName};

const std::string& fragment()
{
    // The premultiplied texel can be used as it is, because the steps scale with the colour:
    // halving rgb halves y, i and q, leaves the angle unchanged and so halves the result. The
    // angle is set to 0 when chroma is 0, as atan(0, 0) is undefined in GLSL. Saturation 0 gives
    // grey, 1 gives the rotated colour, and more than 1 pushes past it, away from grey.
    static const std::string source = std::string("varying vec2 textureCoords;\n"
                                                  "uniform sampler2D texture_j1x;\n"
                                                  "uniform float hueAdjust;\n"
                                                  "uniform float saturation;\n")
        + SinglePassDrawing::kLuminanceWeighting
        + "void main()\n"
          "{\n"
          "    vec4 texel = texture2D(texture_j1x, textureCoords);\n"
          "    vec3 rgb = texel.rgb;\n"
          "    float y = dot(rgb, vec3(0.299, 0.587, 0.114));\n"
          "    float i = dot(rgb, vec3(0.595716, -0.274453, -0.321263));\n"
          "    float q = dot(rgb, vec3(0.211456, -0.522591, 0.31135));\n"
          "    float chroma = sqrt(i * i + q * q);\n"
          "    float hue = (chroma > 0.0 ? atan(q, i) : 0.0) - hueAdjust;\n"
          "    i = chroma * cos(hue);\n"
          "    q = chroma * sin(hue);\n"
          "    rgb = vec3(y + 0.9563 * i + 0.6210 * q, y - 0.2721 * i - 0.6474 * q, y - 1.1070 * i + 1.7046 * q);\n"
          "    rgb = mix(vec3(dot(rgb, luminanceWeighting)), rgb, saturation);\n"
          "    gl_FragColor = vec4(rgb, texel.a);\n"
          "}\n";
    return source;
}

} // namespace

const char* HueAndSaturationEffect::fragmentSource()
{
    return fragment().c_str();
}

float HueAndSaturationEffect::HueAdjust(float hueDegrees)
{
    // fmod of an infinity is NaN, which would reach every pixel through cos and sin.
    if (!std::isfinite(hueDegrees)) {
        return 0.0f;
    }
    // 450 gives 90 degrees, about 1.5708, and -450 gives about -1.5708. Dropping whole turns first
    // keeps the angle small, where float sines and cosines are more exact.
    return std::fmod(hueDegrees, 360.0f) * 0.017453292f;
}

const StreamTable<HueAndSaturationEffect>& HueAndSaturationEffect::streamTable()
{
    using Row = StreamTable<HueAndSaturationEffect>::Row;
    static const StreamTable<HueAndSaturationEffect> table(&HueAndSaturationEffect::mStreams,
        {
            Row("JX_Hue_And_Saturation-0001", "Hue Value", PropertyValue::kOneD, 1)
                .in(&HueAndSaturationEffect::mHueStream)
                .loads(&HueAndSaturationEffect::mHue),
            Row("JX_Hue_And_Saturation-0002", "Saturation", PropertyValue::kOneD, 1)
                .in(&HueAndSaturationEffect::mSaturationStream)
                .loads(&HueAndSaturationEffect::mSaturation),
        });
    return table;
}

HueAndSaturationEffect::HueAndSaturationEffect(RenderLayer* host)
    : StreamedSinglePassEffect(host, kMatchName, fragment())
{
    streamTable().create(*this);
}

HueAndSaturationEffect::HueAndSaturationEffect(const HueAndSaturationEffect& other)
    : StreamedSinglePassEffect(other)
{
    streamTable().copy(*this, other);
}

HueAndSaturationEffect::~HueAndSaturationEffect() = default;

void HueAndSaturationEffect::setUniforms(GLShader& shader) const
{
    shader.setUniform1f("hueAdjust", HueAdjust(mHue));
    shader.setUniform1f("saturation", mSaturation);
}

} // namespace Core
} // namespace NQVideoEngine
