/*
 * Builds and draws the single-pass programs of colour effects, passing the work on to GLPassRunner
 * and StagePassDrawing with the input sampler fixed as texture_j1x.
 */
#include "effects/color/SinglePassDrawing.h"

#include "effects/color/StagePassDrawing.h"
#include "gl/GLPassRunner.h"

namespace NQVideoEngine {
namespace Core {

// The weights add up to 1, so white has luma 1 and a grey keeps its own value.
const char* const SinglePassDrawing::kLuminanceWeighting
    = "const vec3 luminanceWeighting = vec3(0.2125, 0.7154, 0.0721);\n";

std::string SinglePassDrawing::straightColorFragment(
    const std::string& declarations, const std::string& body, const char* straight)
{
    // The early return keeps the default straight expression from dividing by zero. body has to
    // write gl_FragColor itself, since nothing after it does.
    return "varying vec2 textureCoords;\n"
           "uniform sampler2D texture_j1x;\n"
        + declarations
        + "void main()\n"
          "{\n"
          "    vec4 texel = texture2D(texture_j1x, textureCoords);\n"
          "    if (texel.a <= 0.0) {\n"
          "        gl_FragColor = vec4(0.0);\n"
          "        return;\n"
          "    }\n"
          "    vec3 c = "
        + straight + ";\n" + body + "}\n";
}

void SinglePassDrawing::registerProgram(RenderLayer* layer, const std::string& name, const std::string& fragment)
{
    GLPassRunner::RegisterProgram(layer, name, fragment);
}

bool SinglePassDrawing::draw(RenderLayer* layer, const std::string& name, std::shared_ptr<GLShader>& cache,
    const std::shared_ptr<GLTexture>& input, const std::function<void(GLShader&)>& uniforms)
{
    return StagePassDrawing::draw(layer, name, cache, input, "texture_j1x", uniforms);
}

} // namespace Core
} // namespace NQVideoEngine
