/*
 * Corrects colour with one fragment shader whose inputs come from five keyframe streams. For each
 * frame prepareForFrame loads the streams and takes a snapshot; drawSelf tests the snapshot and
 * skips the pass for a neutral correction, otherwise the base class draws with the values that
 * setUniforms scales to shader units. A record given to setParam therefore takes effect at the
 * next prepareForFrame, not at once.
 */
#include "effects/color/ColorCorrection.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/JxSeconds.h"
#include "core/TimeUnit.h"
#include "gl/GLPassRunner.h"
#include "gl/GLShader.h"

namespace NQVideoEngine {
namespace Core {

const char* const ColorCorrection::kMatchName = "JX_Color_Correction";

// RGBToHCV orders the channels by two comparisons, so that q.x is the largest and q.z carries the
// hue offset; the 1e-10 keeps grey, whose chroma is 0, from dividing by zero. Pure green (0, 1, 0)
// gives q = (1, 0, -1/3, 0), chroma 1 and hue 1/3, then HSL (1/3, 1, 0.5), which HSLToRGB turns
// back into (0, 1, 0).
const char* const ColorCorrection::kHslFunctions
    = "vec3 RGBToHCV(vec3 c)\n"
      "{\n"
      "    vec4 p = (c.g < c.b) ? vec4(c.b, c.g, -1.0, 2.0 / 3.0) : vec4(c.g, c.b, 0.0, -1.0 / 3.0);\n"
      "    vec4 q = (c.r < p.x) ? vec4(p.x, p.y, p.w, c.r) : vec4(c.r, p.y, p.z, p.x);\n"
      "    float chroma = q.x - min(q.w, q.y);\n"
      "    float h = abs((q.w - q.y) / (6.0 * chroma + 1e-10) + q.z);\n"
      "    return vec3(h, chroma, q.x);\n"
      "}\n"
      "vec3 RGBToHSL(vec3 c)\n"
      "{\n"
      "    vec3 hcv = RGBToHCV(c);\n"
      "    float l = hcv.z - hcv.y * 0.5;\n"
      "    float s = hcv.y / (1.0 - abs(2.0 * l - 1.0) + 1e-10);\n"
      "    return clamp(vec3(hcv.x, s, l), 0.0, 1.0);\n"
      "}\n"
      "vec3 HSLToRGB(vec3 hsl)\n"
      "{\n"
      "    vec3 base = clamp(abs(6.0 * hsl.x - vec3(3.0, 2.0, 4.0)) * vec3(1.0, -1.0, -1.0) + vec3(-1.0, 2.0, 2.0),"
      " 0.0, 1.0);\n"
      "    float chroma = (1.0 - abs(2.0 * hsl.z - 1.0)) * hsl.y;\n"
      "    return clamp((base - 0.5) * chroma + hsl.z, 0.0, 1.0);\n"
      "}\n";

namespace {

const std::string& fragment()
{
    // Works on straight colour, and the early return keeps the division by alpha away from zero.
    // Temperature moves red and blue in opposite directions; the lightness taken before that shift
    // is then put back, so that only hue and saturation follow. Contrast pivots on 0.5, and its
    // result is clamped only after the white balance gain.
    static const std::string source = std::string("varying vec2 uv;\n"
                                                  "uniform sampler2D source;\n"
                                                  "uniform float rParam;\n"
                                                  "uniform float gParam;\n"
                                                  "uniform float bParam;\n"
                                                  "uniform float temperature;\n"
                                                  "uniform float exposure;\n"
                                                  "uniform float contrast;\n"
                                                  "uniform float basicStrength;\n"
                                                  "const float PI = 3.1415926;\n")
        + ColorCorrection::kHslFunctions
        + "void main()\n"
          "{\n"
          "    vec4 texel = texture2D(source, uv);\n"
          "    if (texel.a <= 0.0) {\n"
          "        gl_FragColor = vec4(0.0);\n"
          "        return;\n"
          "    }\n"
          "    vec3 c = texel.rgb / texel.a;\n"
          "    vec3 a = c;\n"
          "    float lightness = RGBToHSL(a).z;\n"
          "    a.b = clamp(a.b - temperature, 0.0, 1.0);\n"
          "    a.r = clamp(a.r + temperature, 0.0, 1.0);\n"
          "    vec3 hsl = RGBToHSL(a);\n"
          "    a = HSLToRGB(vec3(hsl.x, hsl.y, lightness));\n"
          "    a = clamp(a * pow(2.0, exposure), 0.0, 1.0);\n"
          "    float slope = tan((contrast + 1.0) * PI / 4.0);\n"
          "    a = (a - 0.5) * slope + 0.5;\n"
          "    a = clamp(a * vec3(rParam, gParam, bParam), 0.0, 1.0);\n"
          "    vec3 mixed = clamp(c + (a - c) * basicStrength, 0.0, 1.0);\n"
          "    gl_FragColor = vec4(mixed * texel.a, texel.a);\n"
          "}\n";
    return source;
}

// Turns a reference channel into the gain that would bring it to 1, at most 3: 0.5 gives 2, while
// 0.2 would give 5 and is held at 3. A channel of 0 divides to infinity in floating point and ends
// at 3 as well.
float balance(float channel)
{
    const double inverse = 1.0 / static_cast<double>(channel);
    return static_cast<float>(std::min(inverse, 3.0));
}

} // namespace

const StreamTable<ColorCorrection>& ColorCorrection::streamTable()
{
    using Row = StreamTable<ColorCorrection>::Row;
    // setParam pairs its values with the streams by index, so a row moved or inserted here needs
    // the same change there.
    static const StreamTable<ColorCorrection> table(&ColorCorrection::mStreams,
        {
            Row("JX_Color_Correction-001", "Color", PropertyValue::kColor).loads(&ColorCorrection::mColor),
            Row("JX_Color_Correction-002", "Temperature", PropertyValue::kOneD).loads(&ColorCorrection::mTemperature),
            Row("JX_Color_Correction-003", "Exposure", PropertyValue::kOneD).loads(&ColorCorrection::mExposure),
            Row("JX_Color_Correction-004", "Contrast", PropertyValue::kOneD).loads(&ColorCorrection::mContrast),
            Row("JX_Color_Correction-005", "Strength", PropertyValue::kOneD).loads(&ColorCorrection::mStrength),
        });
    return table;
}

ColorCorrection::ColorCorrection(RenderLayer* host)
    : SinglePassEffect(host, kMatchName, GLPassRunner::kQuadVertex, fragment(), "source")
{
    streamTable().create(*this);
}

ColorCorrection::ColorCorrection(const ColorCorrection& other)
    : SinglePassEffect(other)
{
    streamTable().copy(*this, other);
}

ColorCorrection::~ColorCorrection() = default;

bool ColorCorrection::isIdentity(const Param& p)
{
    // Only the colour has a tolerance; the other values must match exactly. Alpha counts too,
    // although setUniforms does not pass it on.
    const auto white = [](float v) { return std::fabs(v - 1.0f) <= 1e-6f; };
    return white(p.color.r) && white(p.color.g) && white(p.color.b) && white(p.color.a) && p.temperature == 0.0f
        && p.exposure == 0.0f && p.contrast == 0.0f && p.strength == 100.0f;
}

void ColorCorrection::setParam(const Param& p)
{
    const PropertyValue values[] = {PropertyValue(p.color), PropertyValue(double(p.temperature), PropertyValue::kOneD),
        PropertyValue(double(p.exposure), PropertyValue::kOneD),
        PropertyValue(double(p.contrast), PropertyValue::kOneD),
        PropertyValue(double(p.strength), PropertyValue::kOneD)};
    for (size_t i = 0; i < mStreams.size() && i < 5; ++i) {
        if (mStreams[i]) {
            mStreams[i]->clearKeyframes();
            mStreams[i]->setDefaultValue(values[i]);
        }
    }
}

void ColorCorrection::prepareForFrame(const TimeUnit& time)
{
    streamTable().load(*this, JxSeconds2Milli(time.seconds()));
    // drawSelf judges this copy while setUniforms reads the members, so both have to come from the
    // same load.
    mValues.color = mColor;
    mValues.temperature = mTemperature;
    mValues.exposure = mExposure;
    mValues.contrast = mContrast;
    mValues.strength = mStrength;
    RenderEffect::prepareForFrame(time);
}

bool ColorCorrection::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time)
{
    // Relies on prepareForFrame having run for this frame; before the first one mValues still
    // holds the neutral defaults, and nothing is drawn.
    if (!input || isIdentity(mValues)) {
        return false;
    }
    return SinglePassEffect::drawSelf(input, time);
}

void ColorCorrection::setUniforms(GLShader& shader) const
{
    shader.setUniform1f("rParam", balance(mColor.r));
    shader.setUniform1f("gParam", balance(mColor.g));
    shader.setUniform1f("bParam", balance(mColor.b));
    shader.setUniform1f("temperature", mTemperature * 0.005f);
    // An exposure of 50 becomes 1 stop, which doubles the colour.
    shader.setUniform1f("exposure", mExposure * 0.02f);
    // 100 becomes 0.25, which the shader turns into a slope of tan(1.25 * PI / 4), about 1.5; 0
    // gives tan(PI / 4) = 1, no change.
    shader.setUniform1f("contrast", mContrast * 0.0025f);
    shader.setUniform1f("basicStrength", mStrength / 100.0f);
}

} // namespace Core
} // namespace NQVideoEngine
