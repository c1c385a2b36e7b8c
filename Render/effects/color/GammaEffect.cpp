/*
 * Raises a layer's straight colour to a power in one GL pass and leaves alpha alone. The single
 * row in streamTable() links the keyframe stream to mGamma, which setUniforms sends unscaled, so
 * the stream has to be loaded for the frame before drawing.
 */
#include "effects/color/GammaEffect.h"

#include <cmath>
#include <string>

#include "effects/color/SinglePassDrawing.h"
#include "gl/GLShader.h"
#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const GammaEffect::kMatchName = "JX_Gamma";

namespace {

const EffectRegistrar<GammaEffect> registrar{GammaEffect::kMatchName};

const std::string& fragment()
{
    // c has alpha divided out, which matters because a power is not linear: a straight 0.5 at
    // gamma 2 gives 0.25 whatever the alpha, and multiplying by alpha afterwards keeps
    // half-transparent pixels the same shade as opaque ones.
    static const std::string source = SinglePassDrawing::straightColorFragment(
        std::string(SinglePassDrawing::kLuminanceWeighting) + "uniform float gamma;\n",
        "    gl_FragColor = vec4(pow(c, vec3(gamma)) * texel.a, texel.a);\n");
    return source;
}

} // namespace

const char* GammaEffect::fragmentSource()
{
    return fragment().c_str();
}

const StreamTable<GammaEffect>& GammaEffect::streamTable()
{
    using Row = StreamTable<GammaEffect>::Row;
    static const StreamTable<GammaEffect> table(&GammaEffect::mStreams,
        {
            Row("JX_Gamma-0001", "Gamma Value", PropertyValue::kOneD, 1)
                .in(&GammaEffect::mGammaStream)
                .loads(&GammaEffect::mGamma),
        });
    return table;
}

GammaEffect::GammaEffect(RenderLayer* host)
    : StreamedSinglePassEffect(host, kMatchName, fragment())
{
    streamTable().create(*this);
}

GammaEffect::GammaEffect(const GammaEffect& other)
    : StreamedSinglePassEffect(other)
{
    streamTable().copy(*this, other);
}

GammaEffect::~GammaEffect() = default;

void GammaEffect::setUniforms(GLShader& shader) const
{
    shader.setUniform1f("gamma", mGamma);
}

} // namespace Core
} // namespace NQVideoEngine
