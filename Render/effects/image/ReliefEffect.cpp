/*
 * Embosses the input in a single pass that compares each pixel with one neighbour. The vertex
 * shader works out the neighbour's coordinate from an angle and a step, and the fragment shader
 * turns the luminance difference into grey. The table loads both settings into mValues,
 * uniformsFor converts them, and setUniforms hands them to the shader.
 */
#include "effects/image/ReliefEffect.h"

#include "gl/GLShader.h"
#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const ReliefEffect::kMatchName = "JX_Relief";

namespace {

const EffectRegistrar<ReliefEffect> registrar{ReliefEffect::kMatchName};

// The neighbour is found in the upright image; both coordinates are mirrored by flip afterwards.
const char* const kVertex = "attribute vec2 position;\n"
                            "attribute vec2 input_uv;\n"
                            "uniform float angle;\n"
                            "uniform vec2 texelSize;\n"
                            "uniform float flip;\n"
                            "varying vec2 uv;\n"
                            "varying vec2 neighbourUv;\n"
                            "vec2 flipped(vec2 p)\n"
                            "{\n"
                            "    return vec2(p.x, p.y * sign(flip) + step(flip, 0.0));\n"
                            "}\n"
                            "void main()\n"
                            "{\n"
                            "    gl_Position = vec4(position, 0.0, 1.0);\n"
                            "    float r = angle * 0.017453;\n"
                            "    vec2 d = vec2(cos(r), sin(r));\n"
                            "    uv = flipped(input_uv);\n"
                            "    neighbourUv = flipped(input_uv + d * texelSize);\n"
                            "}\n";

// The weights add up to 1, so the difference lies between -1 and 1 before 0.5 is added. A grey of
// 0.6 beside one of 0.4 gives 0.7, the reverse gives 0.3, and equal colours give 0.5.
const char* const kFragment = "varying vec2 uv;\n"
                              "varying vec2 neighbourUv;\n"
                              "uniform sampler2D _MainTex;\n"
                              "void main()\n"
                              "{\n"
                              "    vec4 c = texture2D(_MainTex, uv);\n"
                              "    vec4 n = texture2D(_MainTex, neighbourUv);\n"
                              "    float l = dot(c.rgb - n.rgb, vec3(0.2125, 0.7154, 0.0721));\n"
                              "    gl_FragColor = vec4(vec3(0.5 + l), 1.0);\n"
                              "}\n";

} // namespace

const char* ReliefEffect::vertexSource()
{
    return kVertex;
}

const char* ReliefEffect::fragmentSource()
{
    return kFragment;
}

const StreamTable<ReliefEffect, ReliefEffect::Settings>& ReliefEffect::streamTable()
{
    using E = ReliefEffect;
    using S = Settings;
    using Row = StreamTable<E, S>::Row;
    static const StreamTable<E, S> table(&E::mStreams,
        {
            Row("JX_Relief-0001", "Angle", PropertyValue::kOneD, 0).loads(&S::angle),
            Row("JX_Relief-0002", "Distance", PropertyValue::kOneD, 1).loads(&S::distance),
        });
    return table;
}

// The sampler name given to the base must be the one kFragment declares.
ReliefEffect::ReliefEffect(RenderLayer* host)
    : StreamedShaderEffect(host, kMatchName, "_MainTex", EffectCoords::InputUv)
{
    registerShader("", kVertex, kFragment);
    streamTable().create(*this);
}

ReliefEffect::ReliefEffect(const ReliefEffect& other)
    : StreamedShaderEffect(other)
{
    streamTable().copy(*this, other);
}

ReliefEffect::~ReliefEffect() = default;

ReliefEffect::Uniforms ReliefEffect::uniformsFor(const Settings& settings, const Vec2i& size)
{
    Uniforms u;
    // With v pointing up, a setting of 90 becomes -90 and the direction (0, -1), so the neighbour
    // lies below the pixel as the setting promises.
    u.angle = -settings.angle;
    // Has to be in texture coordinates, because the vertex shader multiplies it by the unit
    // direction and adds it straight to input_uv.
    u.texelSize = texelStep(static_cast<float>(settings.distance), size);
    return u;
}

// The distance is in rendered pixels: only the size is converted.
void ReliefEffect::setUniforms(GLShader& shader, const Vec2i& viewPort) const
{
    // viewPort is the size that turns the distance into a coordinate step, so the same distance is
    // a smaller step on a larger target.
    const Uniforms u = uniformsFor(mValues, viewPort);
    shader.setUniform1f("angle", u.angle);
    shader.setUniform2f("texelSize", u.texelSize);
}

} // namespace Core
} // namespace NQVideoEngine
