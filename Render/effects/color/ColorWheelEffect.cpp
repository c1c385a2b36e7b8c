/*
 * Grades shadows, midtones and highlights with three colour wheels and three offsets in one shader
 * pass. The inputs live in four streams, which setParam can overwrite with fixed values.
 * prepareForFrame samples them into mSettings, drawSelf derives the shader vectors from those, and
 * setUniforms uploads the vectors. Wheel points are turned into colours by ColorWheelImage's hue
 * formula, the same one that paints the disc.
 */
#include "effects/color/ColorWheelEffect.h"

#include <algorithm>

#include "core/JxSeconds.h"
#include "core/TimeUnit.h"
#include "effects/color/ColorWheelImage.h"
#include "gl/GLPassRunner.h"
#include "gl/GLShader.h"
#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const ColorWheelEffect::kMatchName = "JX_Color_Wheel";

namespace {

const EffectRegistrar<ColorWheelEffect> registrar{ColorWheelEffect::kMatchName};

// Works on straight colour, so fully transparent texels leave early instead of dividing by zero.
// Gamma is applied first, on a base kept just above zero for pow. The result then runs linearly
// from the lift vector at c = 0 to the gain vector at c = 1, so lift 0, gain 1 and inverse gamma 1
// are neutral.
const char* const kFragment = "varying vec2 uv;\n"
                              "uniform sampler2D map;\n"
                              "uniform vec3 m_liftAdjust;\n"
                              "uniform vec3 m_gainAdjust;\n"
                              "uniform vec3 m_invGammaAdjust;\n"
                              "void main()\n"
                              "{\n"
                              "    vec4 texel = texture2D(map, uv);\n"
                              "    if (texel.a <= 0.0) {\n"
                              "        gl_FragColor = vec4(0.0);\n"
                              "        return;\n"
                              "    }\n"
                              "    vec3 c = clamp(texel.rgb / texel.a, 0.0, 1.0);\n"
                              "    c = clamp(pow(max(abs(c), vec3(1.192092896e-07)), m_invGammaAdjust), 0.0, 1.0);\n"
                              "    vec3 result = m_gainAdjust * c + m_liftAdjust * (1.0 - c);\n"
                              "    gl_FragColor = vec4(result * texel.a, texel.a);\n"
                              "}\n";

// This is single-precision pi held in a double, so a float angle of pi cancels exactly in Theta
// and gives 0, not a tiny negative hue.
constexpr double kPi = 3.1415927410125732;

float luminance(const ColorT<float>& c)
{
    return static_cast<float>(0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b);
}

} // namespace

const StreamTable<ColorWheelEffect, ColorWheelEffect::Settings>& ColorWheelEffect::streamTable()
{
    using Row = StreamTable<ColorWheelEffect, Settings>::Row;
    // setParam addresses mStreams by position, so the wheels must stay first, followed by the
    // lift, gamma and gain offsets.
    static const StreamTable<ColorWheelEffect, Settings> table(&ColorWheelEffect::mStreams,
        {
            Row("JX_Color_Wheel-0001", "Color Wheels", PropertyValue::kArbitrary,
                ColorWheelProperty(ColorWheelProperty::ColorWheelData()))
                .in(&ColorWheelEffect::mWheelStream)
                .loadsBy([](Settings& s, const std::shared_ptr<KeyframeStream>& stream, long long time) {
                    std::shared_ptr<PropertyValue> made;
                    const auto* wheels = dynamic_cast<const ColorWheelProperty*>(&stream->checkedValueAt(time, made));
                    s.wheelsRead = wheels != nullptr;
                    if (wheels) {
                        s.wheels = *wheels->value();
                    }
                    return true;
                }),
            Row("JX_Color_Wheel-0002", "Lift Offset", PropertyValue::kOneD, 0.0).loads(&Settings::liftOffset, true),
            Row("JX_Color_Wheel-0003", "Gamma Offset", PropertyValue::kOneD, 0.0).loads(&Settings::gammaOffset, true),
            Row("JX_Color_Wheel-0004", "Gain Offset", PropertyValue::kOneD, 0.0).loads(&Settings::gainOffset, true),
        });
    return table;
}

ColorWheelEffect::Settings ColorWheelEffect::settingsAt(long long time) const
{
    return streamTable().valuesAt(*this, time);
}

ColorWheelEffect::ColorWheelEffect(RenderLayer* host)
    : SinglePassEffect(host, kMatchName, GLPassRunner::kQuadVertex, kFragment, "map")
{
    streamTable().create(*this);
}

ColorWheelEffect::ColorWheelEffect(const ColorWheelEffect& other)
    : SinglePassEffect(other)
{
    streamTable().copy(*this, other);
}

ColorWheelEffect::~ColorWheelEffect() = default;

bool ColorWheelEffect::hasAnimation()
{
    return streamTable().animated(*this);
}

float ColorWheelEffect::Theta(float angle)
{
    return static_cast<float>(3.0 + static_cast<double>(angle) * 3.0 / -kPi);
}

// Subtracting the luminance leaves only the tint, whose own luminance is about zero. Pure red has
// y = 0.2126 and gives (0.7874, -0.2126, -0.2126) plus the offset; white gives the offset alone in
// all three channels.
Vec3T<float> ColorWheelEffect::ColorToLift(const ColorT<float>& c, float offset)
{
    const float y = luminance(c);
    return Vec3T<float>(c.r - y + offset, c.g - y + offset, c.b - y + offset);
}

Vec3T<float> ColorWheelEffect::ColorToGain(const ColorT<float>& c, float offset)
{
    return ColorToLift(c, offset + 1.0f);
}

// Centred on 1 like the gain, then inverted for use as an exponent. The floor of 0.001 prevents
// division by zero and negative exponents, and limits each component to about 1000.
Vec3T<float> ColorWheelEffect::ColorToInverseGamma(const ColorT<float>& c, float offset)
{
    const Vec3T<float> g = ColorToLift(c, offset + 1.0f);
    return Vec3T<float>(1.0f / std::max(g.x, 0.001f), 1.0f / std::max(g.y, 0.001f), 1.0f / std::max(g.z, 0.001f));
}

ColorWheelEffect::Uniforms ColorWheelEffect::UniformsFor(const Settings& settings)
{
    // White is the neutral colour: without wheels read, the tint cancels out and only the offsets
    // act.
    ColorT<float> lift(1, 1, 1, 1);
    ColorT<float> gamma(1, 1, 1, 1);
    ColorT<float> gain(1, 1, 1, 1);
    if (settings.wheelsRead) {
        const float* v = settings.wheels.values;
        ColorWheelImage::GetHueColor(Theta(v[0]), v[1], lift);
        ColorWheelImage::GetHueColor(Theta(v[2]), v[3], gamma);
        ColorWheelImage::GetHueColor(Theta(v[4]), v[5], gain);
    }
    Uniforms uniforms;
    uniforms.lift = ColorToLift(lift, settings.liftOffset);
    uniforms.gain = ColorToGain(gain, settings.gainOffset);
    uniforms.inverseGamma = ColorToInverseGamma(gamma, settings.gammaOffset);
    return uniforms;
}

void ColorWheelEffect::rawFromUserParams()
{
    mUniforms = UniformsFor(mSettings);
}

// Needs all four streams and does nothing with fewer. Keyframes are cleared first so that the new
// defaults are what the streams hold. The offsets array follows the stream order, shifted by one
// for the wheels.
void ColorWheelEffect::setParam(const Param& p)
{
    if (mStreams.size() < 4) {
        return;
    }
    const float offsets[] = {p.liftOffset, p.gammaOffset, p.gainOffset};
    for (const std::shared_ptr<KeyframeStream>& stream : mStreams) {
        stream->clearKeyframes();
    }
    mStreams[0]->setDefaultValue(ColorWheelProperty(p.wheels));
    for (int i = 0; i < 3; ++i) {
        mStreams[i + 1]->setDefaultValue(PropertyValue(double(offsets[i]), PropertyValue::kOneD));
    }
}

void ColorWheelEffect::prepareForFrame(const TimeUnit& time)
{
    if (!mWheelStream || mStreams.size() < 4) {
        return;
    }
    // A wheel value of another kind keeps the colours and offsets of the last frame.
    Settings next = settingsAt(JxSeconds2Milli(time.seconds()));
    if (next.wheelsRead) {
        mSettings = next;
    }
}

bool ColorWheelEffect::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time)
{
    if (!input) {
        return false;
    }
    // The vectors must be refreshed before the base class draws, because setUniforms is const and
    // only uploads what mUniforms already holds.
    rawFromUserParams();
    return SinglePassEffect::drawSelf(input, time);
}

void ColorWheelEffect::setUniforms(GLShader& shader) const
{
    shader.setUniform3f("m_liftAdjust", mUniforms.lift);
    shader.setUniform3f("m_gainAdjust", mUniforms.gain);
    shader.setUniform3f("m_invGammaAdjust", mUniforms.inverseGamma);
}

} // namespace Core
} // namespace NQVideoEngine
