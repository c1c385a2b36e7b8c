/*
 * Applies levels to a picture in one shader pass, with 25 numbers and two clip switches that come
 * from keyframe streams. The stream table ties each stream to a place in Param; prepareForFrame
 * loads the streams' values at the frame's time into mParam, and setUniforms sends mParam to the
 * shader. It must therefore run before the uniforms are set for a frame. setParam works on the
 * streams instead, so its values reach mParam with the next load.
 */
#include "effects/color/LevelsEffect.h"

#include <cstdio>
#include <string>

#include "core/JxSeconds.h"
#include "core/TimeUnit.h"
#include "gl/GLPassRunner.h"
#include "gl/GLShader.h"
#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const LevelsEffect::kMatchName = "JX_Levels";

namespace {

const EffectRegistrar<LevelsEffect> registrar{LevelsEffect::kMatchName};

// Five groups of five values; the two clip streams follow at indices 25 and 26.
constexpr int kLevelStreams = 25;

// level() works in 0..255 units: v = 0.4 with input 51..255 gives (102 - 51) / 204 = 0.25, and
// gamma 2 makes that 0.5. Equal input points skip the division. The clips swap bounds when the
// output range is reversed, because v = 1 is then the dark end. Unclipped values may run past the
// output points until the final clamp. Gamma skips v <= 0, where pow is undefined. A transparent
// texel counts as black, and a raised alpha output black can make it visible. flip must be
// non-zero, or all rows read the same y.
const char* const kFragment
    = "varying vec2 uv;\n"
      "uniform sampler2D source;\n"
      "uniform float flip;\n"
      "uniform float inputBlack, inputWhite, gamma, outputBlack, outputWhite;\n"
      "uniform float rInputBlack, rInputWhite, rGamma, rOutputBlack, rOutputWhite;\n"
      "uniform float gInputBlack, gInputWhite, gGamma, gOutputBlack, gOutputWhite;\n"
      "uniform float bInputBlack, bInputWhite, bGamma, bOutputBlack, bOutputWhite;\n"
      "uniform float aInputBlack, aInputWhite, aGamma, aOutputBlack, aOutputWhite;\n"
      "uniform int clipBlack;\n"
      "uniform int clipWhite;\n"
      "float level(float v, float inBlack, float inWhite, float g, float outBlack, float outWhite)\n"
      "{\n"
      "    if (inWhite != inBlack) {\n"
      "        v = (255.0 * v - inBlack) / (inWhite - inBlack);\n"
      "    } else {\n"
      "        v = 255.0 * v - inBlack;\n"
      "    }\n"
      "    if (clipBlack == 1) {\n"
      "        v = outWhite > outBlack ? max(v, 0.0) : min(v, 1.0);\n"
      "    }\n"
      "    if (clipWhite == 1) {\n"
      "        v = outWhite > outBlack ? min(v, 1.0) : max(v, 0.0);\n"
      "    }\n"
      "    if (g != 1.0 && v > 0.0) {\n"
      "        v = pow(v, 1.0 / g);\n"
      "    }\n"
      "    return clamp((v * (outWhite - outBlack) + outBlack) / 255.0, 0.0, 1.0);\n"
      "}\n"
      "void main()\n"
      "{\n"
      "    vec4 texel = texture2D(source, vec2(uv.x, uv.y * sign(flip) + step(flip, 0.0)));\n"
      "    vec3 c = texel.a > 0.0 ? texel.rgb / texel.a : vec3(0.0);\n"
      "    c.r = level(c.r, inputBlack, inputWhite, gamma, outputBlack, outputWhite);\n"
      "    c.g = level(c.g, inputBlack, inputWhite, gamma, outputBlack, outputWhite);\n"
      "    c.b = level(c.b, inputBlack, inputWhite, gamma, outputBlack, outputWhite);\n"
      "    c.r = level(c.r, rInputBlack, rInputWhite, rGamma, rOutputBlack, rOutputWhite);\n"
      "    c.g = level(c.g, gInputBlack, gInputWhite, gGamma, gOutputBlack, gOutputWhite);\n"
      "    c.b = level(c.b, bInputBlack, bInputWhite, bGamma, bOutputBlack, bOutputWhite);\n"
      "    float a = level(texel.a, aInputBlack, aInputWhite, aGamma, aOutputBlack, aOutputWhite);\n"
      "    gl_FragColor = vec4(c * a, a);\n"
      "}\n";

} // namespace

const StreamTable<LevelsEffect, LevelsEffect::Param>& LevelsEffect::streamTable()
{
    using Row = StreamTable<LevelsEffect, Param>::Row;
    // The row order is a contract: setParam finds a stream's group and field from its index alone.
    static const StreamTable<LevelsEffect, Param> table = [] {
        static const char* const prefixes[] = {"", "R ", "G ", "B ", "A "};
        static const char* const names[]
            = {"Input Black", "Input White", "Input Gamma", "Output Black", "Output White"};
        static const double defaults[] = {0, 255, 1, 0, 255};
        static float Group::*const fields[]
            = {&Group::inputBlack, &Group::inputWhite, &Group::gamma, &Group::outputBlack, &Group::outputWhite};
        std::vector<Row> rows;
        for (int group = 0; group < 5; ++group) {
            for (int k = 0; k < 5; ++k) {
                char id[32];
                // Ids advance by 7 per group though only 5 are used, leaving gaps: master has 0003
                // to 0007, red 0010 to 0014. Blue gamma (group 3, k 2) is 3 + 21 + 2, so
                // JX_Levels-0026.
                std::snprintf(id, sizeof id, "JX_Levels-%04d", 3 + group * 7 + k);
                float Group::*field = fields[k];
                rows.emplace_back(id, std::string(prefixes[group]) + names[k], PropertyValue::kOneD, defaults[k]);
                // Captured by value, because the loader is called long after the loop variables
                // are gone.
                rows.back().loadsAt([group, field](Param& p) -> float& { return p.groups[group].*field; });
            }
        }
        rows.emplace_back("JX_Levels-0037", "Clip Black", PropertyValue::kOneD, 1);
        rows.back().loads(&Param::clipBlack);
        rows.emplace_back("JX_Levels-0038", "Clip White", PropertyValue::kOneD, 1);
        rows.back().loads(&Param::clipWhite);
        return StreamTable<LevelsEffect, Param>(&LevelsEffect::mStreams, rows);
    }();
    return table;
}

// Reads the streams into a fresh record and leaves mParam, the values used for drawing, alone.
LevelsEffect::Param LevelsEffect::paramAt(long long time) const
{
    return streamTable().valuesAt(*this, time);
}

// The last argument names the sampler that kFragment declares, so the two have to change together.
LevelsEffect::LevelsEffect(RenderLayer* host)
    : SinglePassEffect(host, kMatchName, GLPassRunner::kPlainQuadVertex, kFragment, "source")
{
    streamTable().create(*this);
}

LevelsEffect::LevelsEffect(const LevelsEffect& other)
    : SinglePassEffect(other)
{
    streamTable().copy(*this, other);
}

LevelsEffect::~LevelsEffect() = default;

bool LevelsEffect::hasAnimation()
{
    return streamTable().animated(*this);
}

// Keyframes go first, so that the default values set below are what the streams hold at any time.
void LevelsEffect::setParam(const Param& p)
{
    for (const std::shared_ptr<KeyframeStream>& stream : mStreams) {
        if (stream) {
            stream->clearKeyframes();
        }
    }
    for (size_t i = 0; i < mStreams.size(); ++i) {
        if (!mStreams[i]) {
            continue;
        }
        // Index 17, for example, is group 17 / 5 = 3 (blue) and value 17 % 5 = 2 (gamma). The
        // order in values must stay that of the table's fields.
        if (i < kLevelStreams) {
            const Group& g = p.groups[i / 5];
            const float values[] = {g.inputBlack, g.inputWhite, g.gamma, g.outputBlack, g.outputWhite};
            mStreams[i]->setDefaultValue(PropertyValue(double(values[i % 5]), PropertyValue::kOneD));
        } else {
            mStreams[i]->setDefaultValue(PropertyValue(i == kLevelStreams ? p.clipBlack : p.clipWhite));
        }
    }
}

void LevelsEffect::prepareForFrame(const TimeUnit& time)
{
    // The streams are keyed in milliseconds, the frame time is in seconds.
    streamTable().load(*this, JxSeconds2Milli(time.seconds()), mParam);
    RenderEffect::prepareForFrame(time);
}

void LevelsEffect::setUniforms(GLShader& shader) const
{
    static const char* const prefixes[] = {"", "r", "g", "b", "a"};
    static const char* const lower[] = {"inputBlack", "inputWhite", "gamma", "outputBlack", "outputWhite"};
    static const char* const upper[] = {"InputBlack", "InputWhite", "Gamma", "OutputBlack", "OutputWhite"};
    for (int group = 0; group < 5; ++group) {
        const Group& g = mParam.groups[group];
        const float values[] = {g.inputBlack, g.inputWhite, g.gamma, g.outputBlack, g.outputWhite};
        for (int k = 0; k < 5; ++k) {
            // Master uniforms have no prefix and start in lower case (gamma); the others put a
            // letter before a capital (gGamma for green). kFragment must declare the same names.
            const std::string name = group == 0 ? lower[k] : std::string(prefixes[group]) + upper[k];
            shader.setUniform1f(name, values[k]);
        }
    }
    // Sent as integers since the shader compares them with 1.
    shader.setUniform1i("clipBlack", mParam.clipBlack ? 1 : 0);
    shader.setUniform1i("clipWhite", mParam.clipWhite ? 1 : 0);
}

} // namespace Core
} // namespace NQVideoEngine
