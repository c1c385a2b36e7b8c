/*
 * Redraws the layer as rotated dots with a fragment program whose uniforms are worked out from the
 * animated stream values. The constructor creates the streams from a shared table and registers
 * the program; for a draw, setUniforms passes the loaded values through uniformsFor and hands the
 * results to the shader. Names used in setUniforms must match the declarations in the fragment
 * source. A new animated parameter therefore needs a table row, a value field, a conversion and a
 * uniform.
 */
#include "effects/stylize/HalfTone.h"

#include "gl/GLShader.h"
#include "tree/RenderEffectManager.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

const char* const HalfTone::kMatchName = "JX_Half_Tone";

namespace {

const EffectRegistrar<HalfTone> registrar{HalfTone::kMatchName};

constexpr float kDegreesToRadians = 0.017453292f;

} // namespace

// Works in pixels relative to origin: a fragment is rotated into grid space, snapped to the centre
// of its cell and rotated back, and the image is sampled at that centre. Multiplying with the
// matrix on the right applies its transpose, which for a rotation is the inverse.
const std::string& HalfTone::fragmentSource()
{
    // A dot can reach 0.6 of the cell size and so spill over its cell's edges, which is why the
    // four side neighbours are evaluated too; min keeps the strongest coverage, as 0 means inside
    // a dot. Weights below affectRange draw nothing and the others are scaled by one minus it:
    // with size 25, affectRange 0.4 and weight 0.5 the radius is 0.5 * 0.6 * 15 = 4.5 pixels.
    // Radii under half a pixel are dropped.
    static const std::string source
        = "varying vec2 uv;\n"
          "uniform vec2 viewPort;\n"
          "uniform float size;\n"
          "uniform float rotation;\n"
          "uniform vec2 origin;\n"
          "uniform float bgAlpha;\n"
          "uniform int affectType;\n"
          "uniform float affectRange;\n"
          "uniform float invertAffect;\n"
          "uniform vec4 foreground;\n"
          "uniform vec4 background;\n"
          "uniform float flip;\n"
          "uniform sampler2D videoTexture;\n"
          "const vec3 W = vec3(0.2125, 0.7154, 0.0721);\n"
          "float affect(vec4 colour)\n"
          "{\n"
          "    if (affectType == 1) return colour.r;\n"
          "    if (affectType == 2) return colour.g;\n"
          "    if (affectType == 3) return colour.b;\n"
          "    return dot(colour.rgb, W);\n"
          "}\n"
          "float map(float value, float low, float high)\n"
          "{\n"
          "    return low + value * (high - low);\n"
          "}\n"
          "float colorWeight(vec4 colour)\n"
          "{\n"
          "    float v = affect(colour);\n"
          "    float w = mix(1.0 - v, v, invertAffect);\n"
          "    w = step(affectRange, w) * sign(abs(w - 1.0)) * w;\n"
          "    return map(w, 0.0, 1.0 - affectRange);\n"
          "}\n"
          "float d2alpha(float dist, float r)\n"
          "{\n"
          "    return mix(1.0, smoothstep(r - 0.5, r + 0.5, dist), step(0.5, r));\n"
          "}\n"
          "vec2 grid(vec2 p, float s)\n"
          "{\n"
          "    return p - mod(p, s);\n"
          "}\n"
          "mat2 rotm(float r)\n"
          "{\n"
          "    return mat2(cos(r), -sin(r), sin(r), cos(r));\n"
          "}\n"
          "float HalfTone(vec2 pos, float s, float radius, vec2 o, mat2 m)\n"
          "{\n"
          "    vec2 c = grid(m * pos, s) + s * 0.5;\n"
          "    c = (c + o) * m;\n"
          "    vec2 t = (c + origin) / viewPort;\n"
          "    vec4 colour = texture2D(videoTexture, vec2(t.x, t.y * sign(flip) + step(flip, 0.0)));\n"
          "    float r = colorWeight(colour) * radius;\n"
          "    return d2alpha(length(c - pos), r);\n"
          "}\n"
          "void main()\n"
          "{\n"
          "    vec2 pos = uv * viewPort - origin;\n"
          "    float radius = size * 0.6;\n"
          "    mat2 m = rotm(rotation);\n"
          "    float alpha = HalfTone(pos, size, radius, vec2(0.0), m);\n"
          "    alpha = min(alpha, HalfTone(pos, size, radius, vec2(-size, 0.0), m));\n"
          "    alpha = min(alpha, HalfTone(pos, size, radius, vec2(size, 0.0), m));\n"
          "    alpha = min(alpha, HalfTone(pos, size, radius, vec2(0.0, -size), m));\n"
          "    alpha = min(alpha, HalfTone(pos, size, radius, vec2(0.0, size), m));\n"
          "    vec3 colour = mix(foreground.rgb, mix(foreground.rgb, background.rgb, alpha), bgAlpha);\n"
          "    gl_FragColor = vec4(colour, mix(1.0 - alpha, 1.0, bgAlpha));\n"
          "}\n";
    return source;
}

const StreamTable<HalfTone, HalfToneValues>& HalfTone::streamTable()
{
    using E = HalfTone;
    using V = HalfToneValues;
    using Row = StreamTable<E, V>::Row;
    const int n = PropertyValue::kOneD;
    // Built once and shared by the instances, as the rows hold member pointers, not values. The
    // true given to loads converts the stored number to the field's form: Affect Type 1 becomes 0,
    // Affect Range 100 becomes 1.
    static const StreamTable<E, V> table(&E::mStreams,
        {
            Row("JX_Half_Tone-0001", "Shape Size", n, 25).loads(&V::size),
            Row("JX_Half_Tone-0002", "Rotation", n, 0).loads(&V::rotation),
            Row("JX_Half_Tone-0003", "Shape Center", PropertyValue::kSpatial2D).loads(&V::center),
            Row("JX_Half_Tone-0004", "Foreground", PropertyValue::kColor, PropertyValue(ColorT<float>(0, 0, 0, 1)))
                .loads(&V::foreground),
            Row("JX_Half_Tone-0005", "Background", PropertyValue::kColor).loads(&V::background),
            Row("JX_Half_Tone-0006", "Transparent Background", n, PropertyValue(false), true)
                .loads(&V::transparentBackground),
            Row("JX_Half_Tone-0007", "Affect Type", n, 1, true).loads(&V::affectType, true),
            Row("JX_Half_Tone-0008", "Affect Range", n, 100).loads(&V::affectRange, true),
            Row("JX_Half_Tone-0009", "Invert Affect", n, PropertyValue(false), true).loads(&V::invertAffect),
        });
    return table;
}

HalfTone::HalfTone(RenderLayer* host)
    : StreamedShaderEffect(host, kMatchName, "videoTexture")
{
    streamTable().create(*this);
    registerShader("", GLPassRunner::kPlainQuadVertex, fragmentSource());
}

HalfTone::HalfTone(const HalfTone& other)
    : StreamedShaderEffect(other)
{
    streamTable().copy(*this, other);
}

HalfTone::~HalfTone() = default;

HalfTone::Uniforms HalfTone::uniformsFor(const HalfToneValues& values, float resolutionRatio)
{
    Uniforms u;
    u.size = values.size * resolutionRatio;
    // 30 degrees become about -0.524 radians.
    u.rotation = values.rotation * -kDegreesToRadians;
    u.origin = Vec2T<float>(values.center.x * resolutionRatio, values.center.y * resolutionRatio);
    // At 0 the shader outputs the foreground colour with the dot coverage as alpha; at 1 it mixes
    // both colours opaquely, so the background's own alpha has no effect.
    u.bgAlpha = values.transparentBackground ? 0.0f : 1.0f;
    u.affectType = values.affectType >= 0 && values.affectType <= 3 ? values.affectType : 0;
    // The range becomes a threshold: 1 admits weights from 0 up, while 0.25 cuts off those below
    // 0.75.
    u.affectRange = 1.0f - values.affectRange;
    u.invertAffect = values.invertAffect ? 1.0f : 0.0f;
    u.foreground = values.foreground;
    u.background = values.background;
    return u;
}

void HalfTone::setUniforms(GLShader& shader, const Vec2i& viewPort) const
{
    // Size and origin must be in the same pixels as viewPort, because the shader combines them
    // with positions derived from it.
    const Uniforms u = uniformsFor(mValues, mParent->resolutionRatio(true));
    shader.setUniform2f("viewPort", static_cast<float>(viewPort.x), static_cast<float>(viewPort.y));
    shader.setUniform1f("size", u.size);
    shader.setUniform1f("rotation", u.rotation);
    shader.setUniform2f("origin", u.origin);
    shader.setUniform1f("bgAlpha", u.bgAlpha);
    shader.setUniform1i("affectType", u.affectType);
    shader.setUniform1f("affectRange", u.affectRange);
    shader.setUniform1f("invertAffect", u.invertAffect);
    shader.setUniform4f("foreground", u.foreground);
    shader.setUniform4f("background", u.background);
}

} // namespace Core
} // namespace NQVideoEngine
