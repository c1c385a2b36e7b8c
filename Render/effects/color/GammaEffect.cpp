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
    static const std::string source = std::string("varying vec2 textureCoords;\n"
                                                  "uniform sampler2D texture_j1x;\n")
        + SinglePassDrawing::kLuminanceWeighting
        + "uniform float gamma;\n"
          "void main()\n"
          "{\n"
          "    vec4 texel = texture2D(texture_j1x, textureCoords);\n"
          "    if (texel.a <= 0.0) {\n"
          "        gl_FragColor = vec4(0.0);\n"
          "        return;\n"
          "    }\n"
          "    vec3 c = texel.rgb / texel.a;\n"
          "    gl_FragColor = vec4(pow(c, vec3(gamma)) * texel.a, texel.a);\n"
          "}\n";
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
