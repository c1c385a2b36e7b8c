/*
 * Reduces each pixel to black or white by comparing its weighted grey value with a level, and
 * passes its alpha through. The constructors set up the single stream and the shader, and
 * setUniforms sends the level held in mValues when the effect draws.
 */
#include "effects/image/AdobeThresholdEffect.h"

#include "gl/GLShader.h"
#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const AdobeThresholdEffect::kMatchName = "ADBE Threshold2";

namespace {

const EffectRegistrar<AdobeThresholdEffect> registrar{AdobeThresholdEffect::kMatchName};

// The grey value of the colour as stored (premultiplied); the output colour is 0 or 1 whatever the alpha.
const char* const kFragment
    = "varying vec2 textureCoords;\n"
      "uniform sampler2D t0;\n"
      "uniform float flip;\n"
      "uniform float Threshold;\n"
      "void main()\n"
      "{\n"
      "    vec4 t = texture2D(t0, vec2(textureCoords.x, textureCoords.y * sign(flip) + step(flip, 0.0)));\n"
      "    float grey = dot(t.rgb, vec3(0.2965, 0.5856, 0.1179));\n"
      "    float v = step(Threshold, grey);\n"
      "    gl_FragColor = vec4(v, v, v, t.a);\n"
      "}\n";

} // namespace

// Must name the same suffix that the constructor registers.
std::string AdobeThresholdEffect::drawKey() const
{
    return shaderKey("_mShader");
}

const char* AdobeThresholdEffect::fragmentSource()
{
    return kFragment;
}

const StreamTable<AdobeThresholdEffect, AdobeThresholdEffect::Settings>& AdobeThresholdEffect::streamTable()
{
    using E = AdobeThresholdEffect;
    using S = Settings;
    using Row = StreamTable<E, S>::Row;
    static const StreamTable<E, S> table(&E::mStreams,
        {
            Row("ADBE Threshold2-0001", "Level", PropertyValue::kOneD, 0.5).loads(&S::level),
        });
    return table;
}

AdobeThresholdEffect::AdobeThresholdEffect(RenderLayer* host)
    : StreamedShaderEffect(host, kMatchName, "t0", EffectCoords::InputUv)
{
    streamTable().create(*this);
    registerShader("_mShader", GLPassRunner::kPlainQuadVertex, kFragment);
}

AdobeThresholdEffect::AdobeThresholdEffect(const AdobeThresholdEffect& other)
    : StreamedShaderEffect(other)
{
    // Carries over the level in use, besides the stream copied below.
    mValues = other.mValues;
    streamTable().copy(*this, other);
}

AdobeThresholdEffect::~AdobeThresholdEffect() = default;

// A grey equal to the level counts as white, since step(Threshold, grey) is 1 on equality. The
// weights add up to 1, so opaque white has grey 1; white at alpha 0.4 is stored as 0.4 and turns
// black at the default level 0.5. A level of 0 turns every pixel white.
void AdobeThresholdEffect::setUniforms(GLShader& shader, const Vec2i&) const
{
    shader.setUniform1f("Threshold", mValues.level);
}

} // namespace Core
} // namespace NQVideoEngine
