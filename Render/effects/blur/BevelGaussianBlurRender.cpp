/*
 * Hands the base gaussian blur the shader fragments for a red-channel blur at construction, then
 * picks through one uniform whether a pass weights its result by alpha.
 */
#include "effects/blur/BevelGaussianBlurRender.h"

#include "gl/GLShader.h"

namespace NQVideoEngine {
namespace Core {

BevelGaussianBlurRender::BevelGaussianBlurRender(bool thresholdMode)
    : GaussianBlurRender(thresholdMode, [] {
        Variant variant;
        // The coordinates start unflipped; only the output uv follows the flip.
        variant.coordinateOrigin = "input_uv";
        variant.declarations = "uniform float alphaFactor;\n";
        variant.firstSample = "    vec4 origin = readTexture(videoTexture, blurCoordinates[0]);\n"
                              "    float sum = origin.r * ";
        variant.channel = ".r";
        variant.output = "    float m = mix(sum, origin.a * sum, alphaFactor);\n"
                         "    gl_FragColor = vec4(m, m, 1.0, origin.a);\n";
        return variant;
    }())
{
}

void BevelGaussianBlurRender::setPassUniforms(GLShader& shader, int pass) const
{
    // Weighting in both passes would apply alpha twice. For a sum of 0.8 at alpha 0.5, pass 0
    // writes 0.8 and a later pass writes 0.4.
    shader.setUniform1f("alphaFactor", pass == 0 ? 0.0f : 1.0f);
}

} // namespace Core
} // namespace NQVideoEngine
