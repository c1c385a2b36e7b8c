/*
 * Remaps each colour channel from an input range through a gamma to an output range in one shader
 * pass. The public setters all end in setChannel, which writes one component of five vectors, and
 * setUniforms hands those vectors to the program whose source the constructor gave to
 * SinglePassEffect. Settings are in the shader's 0..1 colour units, not 0..255.
 */
#include "effects/color/LevelAdjustment.h"

#include <string>

#include "effects/color/SinglePassDrawing.h"
#include "gl/GLShader.h"
#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const LevelAdjustment::kMatchName = "JX_Level_Adjustment";

namespace {

// Built during static initialisation; kMatchName is a constant pointer to a literal, so it is
// already set by then, whatever order the source files are initialised in.
const EffectRegistrar<LevelAdjustment> registrar{LevelAdjustment::kMatchName};

// A channel whose input range is empty or reversed becomes a step at its input minimum.
const std::string& fragment()
{
    // Built on the first call and then kept, which lets fragmentSource hand out a bare pointer.
    // Example: minimum 0.2, maximum 0.6 and gamma 2 take 0.3 to 0.1 / 0.4 = 0.25, then to 0.25^0.5
    // = 0.5, so a gamma above 1 lifts the midtones. x is held to 0..1 before pow, so its base is
    // not negative. Alpha passes through and only multiplies the colour again.
    static const std::string source = SinglePassDrawing::straightColorFragment("uniform vec3 levelMinimum;\n"
                                                                               "uniform vec3 levelMiddle;\n"
                                                                               "uniform vec3 levelMaximum;\n"
                                                                               "uniform vec3 minOutput;\n"
                                                                               "uniform vec3 maxOutput;\n",
        "    vec3 range = levelMaximum - levelMinimum;\n"
        "    vec3 x = min(max(c - levelMinimum, 0.0) / max(range, vec3(0.000001)), 1.0);\n"
        "    x = mix(x, step(levelMinimum, c), step(range, vec3(0.0)));\n"
        "    x = pow(x, 1.0 / levelMiddle);\n"
        "    gl_FragColor = vec4(mix(minOutput, maxOutput, x) * texel.a, texel.a);\n");
    return source;
}

// Returns a reference so that setChannel can assign through it. A channel other than 0 or 1 lands
// on z.
float& component(Vec3T<float>& v, int channel)
{
    return channel == 0 ? v.x : channel == 1 ? v.y : v.z;
}

} // namespace

const char* LevelAdjustment::fragmentSource()
{
    return fragment().c_str();
}

LevelAdjustment::LevelAdjustment(RenderLayer* host)
    : SinglePassEffect(host, kMatchName, fragment())
{
}

LevelAdjustment::LevelAdjustment(const LevelAdjustment& other) = default;

LevelAdjustment::~LevelAdjustment() = default;

void LevelAdjustment::setChannel(
    int channel, float inputMinimum, float gamma, float inputMaximum, float outputMinimum, float outputMaximum)
{
    component(mInputMinimum, channel) = inputMinimum;
    component(mGamma, channel) = gamma;
    component(mInputMaximum, channel) = inputMaximum;
    component(mOutputMinimum, channel) = outputMinimum;
    component(mOutputMaximum, channel) = outputMaximum;
}

void LevelAdjustment::set(float inputMinimum, float gamma, float inputMaximum)
{
    set(inputMinimum, gamma, inputMaximum, 0.0f, 1.0f);
}

void LevelAdjustment::set(float inputMinimum, float gamma, float inputMaximum, float outputMinimum, float outputMaximum)
{
    for (int channel = 0; channel < 3; ++channel) {
        setChannel(channel, inputMinimum, gamma, inputMaximum, outputMinimum, outputMaximum);
    }
}

// Also puts red's output range back to 0..1, replacing one set earlier through the five-argument
// form; green and blue behave alike.
void LevelAdjustment::setRed(float inputMinimum, float gamma, float inputMaximum)
{
    setChannel(0, inputMinimum, gamma, inputMaximum, 0.0f, 1.0f);
}

void LevelAdjustment::setRed(
    float inputMinimum, float gamma, float inputMaximum, float outputMinimum, float outputMaximum)
{
    setChannel(0, inputMinimum, gamma, inputMaximum, outputMinimum, outputMaximum);
}

void LevelAdjustment::setGreen(float inputMinimum, float gamma, float inputMaximum)
{
    setChannel(1, inputMinimum, gamma, inputMaximum, 0.0f, 1.0f);
}

void LevelAdjustment::setGreen(
    float inputMinimum, float gamma, float inputMaximum, float outputMinimum, float outputMaximum)
{
    setChannel(1, inputMinimum, gamma, inputMaximum, outputMinimum, outputMaximum);
}

void LevelAdjustment::setBlue(float inputMinimum, float gamma, float inputMaximum)
{
    setChannel(2, inputMinimum, gamma, inputMaximum, 0.0f, 1.0f);
}

void LevelAdjustment::setBlue(
    float inputMinimum, float gamma, float inputMaximum, float outputMinimum, float outputMaximum)
{
    setChannel(2, inputMinimum, gamma, inputMaximum, outputMinimum, outputMaximum);
}

// The names must match the uniforms declared in fragment(). The gamma travels as levelMiddle, and
// the shader raises to its reciprocal.
void LevelAdjustment::setUniforms(GLShader& shader) const
{
    shader.setUniform3f("levelMinimum", mInputMinimum);
    shader.setUniform3f("levelMiddle", mGamma);
    shader.setUniform3f("levelMaximum", mInputMaximum);
    shader.setUniform3f("minOutput", mOutputMinimum);
    shader.setUniform3f("maxOutput", mOutputMaximum);
}

} // namespace Core
} // namespace NQVideoEngine
