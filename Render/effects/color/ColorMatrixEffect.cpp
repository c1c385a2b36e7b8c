/*
 * Applies a colour matrix in a single fragment pass and mixes the result with the source colour.
 * The setters only store values; setUniforms hands them to the shader, so the last values set
 * before a draw are the ones used. The matrix result is clamped to 0..1 before the mix, and the
 * output is multiplied by alpha again.
 */
#include "effects/color/ColorMatrixEffect.h"

#include <string>

#include "effects/color/SinglePassDrawing.h"
#include "gl/GLShader.h"
#include "tree/RenderEffectManager.h"

namespace NQVideoEngine {
namespace Core {

const char* const ColorMatrixEffect::kMatchName = "JX_ColorMatrix";

namespace {

const EffectRegistrar<ColorMatrixEffect> registrar{ColorMatrixEffect::kMatchName};

const std::string& fragment()
{
    static const std::string source = SinglePassDrawing::straightColorFragment("uniform mat4 matrix;\n"
                                                                               "uniform float opacity;\n",
        "    vec3 v = clamp((matrix * vec4(c, 1.0)).rgb, 0.0, 1.0);\n"
        "    vec3 m = v * opacity + c * (1.0 - opacity);\n"
        "    gl_FragColor = vec4(m * texel.a, texel.a);\n",
        "JX_DivideAlpha_3(texel.rgb, texel.a)");
    return source;
}

} // namespace

const char* ColorMatrixEffect::fragmentSource()
{
    return fragment().c_str();
}

ColorMatrixEffect::ColorMatrixEffect(RenderLayer* host)
    : SinglePassEffect(host, kMatchName, fragment())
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

// Opacity is kept as a percentage and becomes a mix weight here: 25 gives 0.25 of the matrix
// result and 0.75 of the original colour.
void ColorMatrixEffect::setUniforms(GLShader& shader) const
{
    shader.setUniformMatrix4f("matrix", mMatrix);
    shader.setUniform1f("opacity", mOpacity / 100.0f);
}

} // namespace Core
} // namespace NQVideoEngine
