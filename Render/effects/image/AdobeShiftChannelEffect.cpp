/*
 * Rebuilds the red, green, blue and alpha of each pixel from properties of the input pixel, chosen
 * per output channel. The constructor creates the streams from streamTable() and registers the
 * fragment shader; at draw time setUniforms passes the choices in mValues through uniformsFor and
 * hands them to that shader. The shader divides the colour by its alpha, derives luminance, hue,
 * lightness and saturation, picks four values and multiplies the new colour by the new alpha.
 */
#include "effects/image/AdobeShiftChannelEffect.h"

#include "gl/GLShader.h"
#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const AdobeShiftChannelEffect::kMatchName = "ADBE Shift Channels";

namespace {

const EffectRegistrar<AdobeShiftChannelEffect> registrar{AdobeShiftChannelEffect::kMatchName};

// Transparent texels have no colour: their straight colour is taken as black.
const char* const kFragment
    = "varying vec2 textureCoords;\n"
      "uniform sampler2D t0;\n"
      "uniform float flip;\n"
      "uniform int mAlphaChannelType;\n"
      "uniform int mRedChannelType;\n"
      "uniform int mGreenChannelType;\n"
      "uniform int mBlueChannelType;\n"
      "float pick(int i, vec4 c, vec4 hsl)\n"
      "{\n"
      "    if (i == 0) return c.a;\n"
      "    if (i == 1) return c.r;\n"
      "    if (i == 2) return c.g;\n"
      "    if (i == 3) return c.b;\n"
      "    if (i == 4) return hsl.x;\n"
      "    if (i == 5) return hsl.y;\n"
      "    if (i == 6) return hsl.z;\n"
      "    if (i == 7) return hsl.w;\n"
      "    if (i == 8) return 1.0;\n"
      "    return 0.0;\n"
      "}\n"
      "void main()\n"
      "{\n"
      "    vec4 t = texture2D(t0, vec2(textureCoords.x, textureCoords.y * sign(flip) + step(flip, 0.0)));\n"
      "    vec3 c = t.a > 0.0 ? t.rgb / t.a : vec3(0.0);\n"
      "    float hi = max(c.r, max(c.g, c.b));\n"
      "    float lo = min(c.r, min(c.g, c.b));\n"
      "    float delta = hi - lo;\n"
      "    float hue = 0.0;\n"
      "    float saturation = 0.0;\n"
      "    if (delta > 0.0) {\n"
      "        if (hi == c.r) {\n"
      "            hue = (c.g - c.b) / delta / 6.0;\n"
      "        } else if (hi == c.g) {\n"
      "            hue = (c.b - c.r) / delta / 6.0 + 1.0 / 3.0;\n"
      "        } else {\n"
      "            hue = (c.r - c.g) / delta / 6.0 + 2.0 / 3.0;\n"
      "        }\n"
      "        if (hue < 0.0) hue += 1.0;\n"
      "        saturation = hi + lo <= 1.0 ? delta / (hi + lo) : delta / (2.0 - hi - lo);\n"
      "    }\n"
      "    float luminance = dot(c, vec3(0.299, 0.587, 0.114));\n"
      "    vec4 hsl = vec4(luminance, hue, (hi + lo) / 2.0, saturation);\n"
      "    vec4 s = vec4(c, t.a);\n"
      "    float a = pick(mAlphaChannelType, s, hsl);\n"
      "    vec3 rgb = vec3(pick(mRedChannelType, s, hsl), pick(mGreenChannelType, s, hsl),\n"
      "        pick(mBlueChannelType, s, hsl));\n"
      "    gl_FragColor = vec4(rgb * a, a);\n"
      "}\n";

// Keeps a choice inside the indices that the shader's pick knows and otherwise falls back to own.
// For red (own 1), a source of 9 stays 9, while 10 or -1 becomes 1; without this, pick would
// answer 0 for them and the channel would go black.
int checked(int source, int own)
{
    return source >= 0 && source < AdobeShiftChannelEffect::kSourceCount ? source : own;
}

} // namespace

// The suffix has to equal the one given to registerShader in the constructor.
std::string AdobeShiftChannelEffect::drawKey() const
{
    return shaderKey("_mShader");
}

// A stored pixel (0.5, 0.25, 0, 0.5) is first divided to (1, 0.5, 0), which gives hue 0.5 / 1 / 6
// = 0.083, lightness 0.5, saturation 1 and luminance 0.5925.
const char* AdobeShiftChannelEffect::fragmentSource()
{
    return kFragment;
}

const StreamTable<AdobeShiftChannelEffect, AdobeShiftChannelEffect::Settings>& AdobeShiftChannelEffect::streamTable()
{
    using E = AdobeShiftChannelEffect;
    using S = Settings;
    using Row = StreamTable<E, S>::Row;
    // The stream defaults 1 to 4 are each one above the zero-based defaults in
    // ShiftChannelSettings, where alpha is 0 and blue is 3.
    static const StreamTable<E, S> table(&E::mStreams,
        {
            Row("ADBE Shift Channels-0001", "Take Alpha From", PropertyValue::kOneD, 1).loads(&S::alpha, true),
            Row("ADBE Shift Channels-0002", "Take Red From", PropertyValue::kOneD, 2).loads(&S::red, true),
            Row("ADBE Shift Channels-0003", "Take Green From", PropertyValue::kOneD, 3).loads(&S::green, true),
            Row("ADBE Shift Channels-0004", "Take Blue From", PropertyValue::kOneD, 4).loads(&S::blue, true),
        });
    return table;
}

AdobeShiftChannelEffect::AdobeShiftChannelEffect(RenderLayer* host)
    : StreamedShaderEffect(host, kMatchName, "t0", EffectCoords::InputUv)
{
    streamTable().create(*this);
    registerShader("_mShader", GLPassRunner::kPlainQuadVertex, kFragment);
}

AdobeShiftChannelEffect::AdobeShiftChannelEffect(const AdobeShiftChannelEffect& other)
    : StreamedShaderEffect(other)
{
    // Lets the copy start from the source's current choices.
    mValues = other.mValues;
    streamTable().copy(*this, other);
}

AdobeShiftChannelEffect::~AdobeShiftChannelEffect() = default;

// The initialiser is positional, so its order must follow the fields of ShiftChannelSettings:
// alpha, red, green, blue.
AdobeShiftChannelEffect::Settings AdobeShiftChannelEffect::uniformsFor(const Settings& s)
{
    return {checked(s.alpha, Alpha), checked(s.red, Red), checked(s.green, Green), checked(s.blue, Blue)};
}

// The viewport is ignored because the result depends on the one input pixel. The names must match
// the shader's int uniforms.
void AdobeShiftChannelEffect::setUniforms(GLShader& shader, const Vec2i&) const
{
    const Settings u = uniformsFor(mValues);
    shader.setUniform1i("mAlphaChannelType", u.alpha);
    shader.setUniform1i("mRedChannelType", u.red);
    shader.setUniform1i("mGreenChannelType", u.green);
    shader.setUniform1i("mBlueChannelType", u.blue);
}

} // namespace Core
} // namespace NQVideoEngine
