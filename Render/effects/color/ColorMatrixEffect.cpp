#include "effects/color/ColorMatrixEffect.h"

#include "gl/GLShader.h"
#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const ColorMatrixEffect::kMatchName = "JX_ColorMatrix";

namespace {

const EffectRegistrar<ColorMatrixEffect> registrar{ColorMatrixEffect::kMatchName};

const char* const kFragment = "varying vec2 textureCoords;\n"
                              "uniform sampler2D texture_j1x;\n"
                              "uniform mat4 matrix;\n"
                              "uniform float opacity;\n"
                              "void main()\n"
                              "{\n"
                              "    vec4 texel = texture2D(texture_j1x, textureCoords);\n"
                              "    if (texel.a <= 0.0) {\n"
                              "        gl_FragColor = vec4(0.0);\n"
                              "        return;\n"
                              "    }\n"
                              "    vec3 c = JX_DivideAlpha_3(texel.rgb, texel.a);\n"
                              "    vec3 v = clamp((matrix * vec4(c, 1.0)).rgb, 0.0, 1.0);\n"
                              "    vec3 m = v * opacity + c * (1.0 - opacity);\n"
                              "    gl_FragColor = vec4(m * texel.a, texel.a);\n"
                              "}\n";

} // namespace

const char* ColorMatrixEffect::fragmentSource()
{
    return kFragment;
}

ColorMatrixEffect::ColorMatrixEffect(RenderLayer* host)
    : SinglePassEffect(host, kMatchName, kFragment)
{
}

ColorMatrixEffect::ColorMatrixEffect(const ColorMatrixEffect& other) = default;

ColorMatrixEffect::~ColorMatrixEffect() = default;

void ColorMatrixEffect::setMatrix(const Mat4T<float>& matrix)
{
    mMatrix = matrix;
}

void ColorMatrixEffect::setOpacity(float opacity)
{
    mOpacity = opacity;
}

void ColorMatrixEffect::setUniforms(GLShader& shader) const
{
    shader.setUniformMatrix4f("matrix", mMatrix);
    shader.setUniform1f("opacity", mOpacity / 100.0f);
}

} // namespace Core
} // namespace NQVideoEngine
