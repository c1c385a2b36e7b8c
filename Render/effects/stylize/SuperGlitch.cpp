/*
 * Draws the input through one of two animated distortion programs, picked by the glitch type. The
 * constructor registers both programs, drawSelf checks the type and stores the scaled time in
 * mTime, and the drawKey and setUniforms overrides supply the matching key and uniforms. mTime
 * therefore has to be set before the base class draws. The randomness in both programs is a hash
 * of time, so the same time and speed give the same picture.
 */
#include "effects/stylize/SuperGlitch.h"

#include "core/corelog.h"
#include "gl/GLShader.h"
#include "tree/RenderEffectManager.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

const char* const SuperGlitch::kMatchName = "JX_Super_Glitch";

namespace {

const EffectRegistrar<SuperGlitch> registrar{SuperGlitch::kMatchName};

// The glitches are laid out in output coordinates: uv, which the vertex stage flips with the input, is flipped
// back, and every sample is flipped again into the input. Samples are un-premultiplied; a transparent one reads
// as transparent black.
const char* const kStraightSample = "uniform float flip;\n"
                                    "vec2 flipped(vec2 at)\n"
                                    "{\n"
                                    "    return vec2(at.x, at.y * sign(flip) + step(flip, 0.0));\n"
                                    "}\n"
                                    "vec4 straight(vec2 at)\n"
                                    "{\n"
                                    "    vec4 c = texture2D(videoTexture, flipped(at));\n"
                                    "    return c.a > 0.0 ? vec4(c.rgb / c.a, c.a) : vec4(0.0);\n"
                                    "}\n";

} // namespace

// Both programs sample un-premultiplied colour and multiply by alpha again at the end, so edits to
// the channels in between work on straight colour. Any type other than Slices gets the wave
// source.
const std::string& SuperGlitch::fragmentSource(GlitchType type)
{
    // Time is cut into steps of 1/36, so iTime 1.0 and 1.02 both give t = 36 and the same picture.
    // The loop bound 10 * AMT is 2, hence two slices, each up to a quarter of the height and
    // shifted by at most 0.1 of the width. A slice reaching past 1 wraps its upper edge below its
    // lower one and matches no row. The channel choice and the horizontal offset share a seed: red
    // is taken from the left, blue from the right, green from near the middle.
    static const std::string slices = std::string("varying vec2 uv;\n"
                                                  "uniform sampler2D videoTexture;\n"
                                                  "uniform float iTime;\n"
                                                  "const float AMT = 0.2;\n"
                                                  "const float SPEED = 0.6;\n")
        + kStraightSample
        + "float random2d(vec2 n)\n"
          "{\n"
          "    return fract(sin(dot(n, vec2(12.9898, 4.1414))) * 43758.5453);\n"
          "}\n"
          "float randomRange(vec2 seed, float lo, float hi)\n"
          "{\n"
          "    return lo + random2d(seed) * (hi - lo);\n"
          "}\n"
          "float insideRange(float v, float bottom, float top)\n"
          "{\n"
          "    return step(bottom, v) - step(top, v);\n"
          "}\n"
          "void main()\n"
          "{\n"
          "    vec2 place = flipped(uv);\n"
          "    float t = floor(iTime * SPEED * 60.0);\n"
          "    vec4 outColour = straight(place);\n"
          "    for (float i = 0.0; i < 10.0 * AMT; i += 1.0) {\n"
          "        float sliceY = random2d(vec2(t, 2345.0 + i));\n"
          "        float sliceH = random2d(vec2(t, 9035.0 + i)) * 0.25;\n"
          "        float shift = randomRange(vec2(t, 9625.0 + i), -0.1, 0.1);\n"
          "        if (insideRange(place.y, sliceY, fract(sliceY + sliceH)) == 1.0) {\n"
          "            outColour = straight(place + vec2(shift, 0.0));\n"
          "        }\n"
          "    }\n"
          "    float m = AMT / 6.0;\n"
          "    float r = random2d(vec2(t, 9545.0));\n"
          "    vec2 offset = vec2(randomRange(vec2(t, 9545.0), -m, m), randomRange(vec2(t, 7205.0), -m, m));\n"
          "    vec4 s = straight(place + offset);\n"
          "    if (r < 0.33) {\n"
          "        outColour.r = s.r;\n"
          "    } else if (r < 0.66) {\n"
          "        outColour.g = s.g;\n"
          "    } else {\n"
          "        outColour.b = s.b;\n"
          "    }\n"
          "    gl_FragColor = vec4(outColour.rgb * outColour.a, outColour.a);\n"
          "}\n";
    // Rows repeat every r pixels, r being below 4: the first eighth of each period moves by a
    // fixed amount, the rest by a sine of up to 2r pixels. uv2 is divided by texSize, but shift is
    // already a fraction of the width: r = 2 gives d up to 4 pixels and a shift up to 0.04. At
    // iTime 0 the hash is 0, so r is 0 and the test on r avoids mod by zero. Nothing moves then,
    // yet each channel is still multiplied by itself and by 1.5: 0.5 becomes 0.375.
    static const std::string wave = std::string("varying vec2 uv;\n"
                                                "uniform sampler2D videoTexture;\n"
                                                "uniform float iTime;\n"
                                                "uniform vec2 texSize;\n")
        + kStraightSample
        + "float rand(vec2 co)\n"
          "{\n"
          "    return fract(sin(dot(co, vec2(12.9898, 78.233))) * 43758.5453);\n"
          "}\n"
          "void main()\n"
          "{\n"
          "    vec2 p = flipped(uv) * texSize;\n"
          "    float r = rand(vec2(iTime, iTime)) * 4.0;\n"
          "    vec2 uv2;\n"
          "    vec2 shift;\n"
          "    if (r != 0.0 && mod(p.y, r) > r / 8.0) {\n"
          "        float d = sin(p.y / r * iTime) * r * 2.0;\n"
          "        uv2 = vec2(p.x + d, p.y + d / 2.0) / texSize;\n"
          "        shift = d * r * vec2(0.005, 0.0);\n"
          "    } else {\n"
          "        uv2 = vec2(p.x - r * 4.0, p.y + r / 2.0) / texSize;\n"
          "        shift = r * vec2(0.05, 0.0);\n"
          "    }\n"
          "    vec4 outColour = straight(uv2);\n"
          "    outColour.r *= straight(uv2 + shift).r;\n"
          "    outColour.g *= straight(uv2).g;\n"
          "    outColour.b *= straight(uv2 - shift).b;\n"
          "    outColour.rgb *= 1.5;\n"
          "    gl_FragColor = vec4(outColour.rgb * outColour.a, outColour.a);\n"
          "}\n";
    return type == Slices ? slices : wave;
}

const StreamTable<SuperGlitch, SuperGlitchValues>& SuperGlitch::streamTable()
{
    using E = SuperGlitch;
    using V = SuperGlitchValues;
    using Row = StreamTable<E, V>::Row;
    static const StreamTable<E, V> table(&E::mStreams,
        {
            Row("JX_Super_Glitch-0001", "Glitch Type", PropertyValue::kOneD, 1, true).loads(&V::glitchType),
            Row("JX_Super_Glitch-0002", "Speed", PropertyValue::kOneD, 1).loads(&V::speed),
        });
    return table;
}

// The suffixes used here must be the ones drawKey builds, and "videoTexture" must match the
// sampler in both sources.
SuperGlitch::SuperGlitch(RenderLayer* host)
    : StreamedShaderEffect(host, kMatchName, "videoTexture", EffectCoords::InputUv)
{
    streamTable().create(*this);
    registerShader(modeSuffix(Slices), fragmentSource(Slices));
    registerShader(modeSuffix(Wave), fragmentSource(Wave));
}

// mTime is not copied and starts at 0; drawSelf sets it before drawing.
SuperGlitch::SuperGlitch(const SuperGlitch& other)
    : StreamedShaderEffect(other)
{
    streamTable().copy(*this, other);
}

SuperGlitch::~SuperGlitch() = default;

// The current speed applies to all the seconds elapsed, not just to those since it changed: at 10
// seconds, going from speed 1 to 1.1 moves the result from 10 to 11. Speed 0 holds the picture of
// time 0.
float SuperGlitch::shaderTime(double seconds, float speed)
{
    return static_cast<float>(seconds * static_cast<double>(speed));
}

bool SuperGlitch::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time)
{
    if (!input) {
        return false;
    }
    // Programs exist for these two types only, so other values must be stopped before drawKey
    // turns them into a key.
    if (mValues.glitchType != Slices && mValues.glitchType != Wave) {
        JXLogError("%s: glitch type %d has no program; the input is kept", kMatchName, mValues.glitchType);
        return false;
    }
    mTime = shaderTime(time.seconds(), mValues.speed);
    return ShaderEffect::drawSelf(input, time);
}

std::string SuperGlitch::drawKey() const
{
    return shaderKey(modeSuffix(mValues.glitchType));
}

// Only the wave program declares texSize, to work in pixels; the slices program stays in 0 to 1
// coordinates.
void SuperGlitch::setUniforms(GLShader& shader, const Vec2i& viewPort) const
{
    shader.setUniform1f("iTime", mTime);
    shader.setUniform2f("texSize", static_cast<float>(viewPort.x), static_cast<float>(viewPort.y));
}

} // namespace Core
} // namespace NQVideoEngine
