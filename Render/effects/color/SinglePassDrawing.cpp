#include "effects/color/SinglePassDrawing.h"

#include "effects/color/StagePassDrawing.h"
#include "gl/passes/PassDrawing.h"

namespace NQVideoEngine {
namespace Core {

const char* const SinglePassDrawing::kVertex
    = "attribute vec2 position;\n"
      "attribute vec2 inCoords;\n"
      "uniform float flip;\n"
      "varying vec2 textureCoords;\n"
      "void main()\n"
      "{\n"
      "    gl_Position = vec4(position, 0.0, 1.0);\n"
      "    textureCoords = vec2(inCoords.x, inCoords.y * sign(flip) + step(flip, 0.0));\n"
      "}\n";

const char* const SinglePassDrawing::kLuminanceWeighting
    = "const vec3 luminanceWeighting = vec3(0.2125, 0.7154, 0.0721);\n";

std::string SinglePassDrawing::straightColorFragment(
    const std::string& declarations, const std::string& body, const char* straight)
{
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
    PassDrawing::registerProgram(layer, name, kVertex, fragment, GLShaderTypeES2, GLShaderCachePriority2);
}

bool SinglePassDrawing::draw(RenderLayer* layer, const std::string& name, std::shared_ptr<GLShader>& cache,
    const std::shared_ptr<GLTexture>& input, const std::function<void(GLShader&)>& uniforms)
{
    return StagePassDrawing::draw(layer, name, cache, input, "texture_j1x", uniforms);
}

} // namespace Core
} // namespace NQVideoEngine
