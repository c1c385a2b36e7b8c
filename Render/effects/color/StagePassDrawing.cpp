#include "effects/color/StagePassDrawing.h"

#include "gl/GLPassRunner.h"
#include "gl/GLShader.h"
#include "gl/GLTexture.h"
#include "gl/passes/PassDrawing.h"

namespace NQVideoEngine {
namespace Core {

const char* const StagePassDrawing::kFlippingVertex = GLPassRunner::kQuadVertex;
const char* const StagePassDrawing::kLowpFlippingVertex = GLPassRunner::kQuadVertex;

const char* const StagePassDrawing::kPlainVertex = "attribute vec3 position;\n"
                                                   "attribute vec2 input_uv;\n"
                                                   "varying vec2 uv;\n"
                                                   "void main()\n"
                                                   "{\n"
                                                   "    gl_Position = vec4(position, 1.0);\n"
                                                   "    uv = input_uv;\n"
                                                   "}\n";

void StagePassDrawing::registerProgram(
    RenderLayer* layer, const std::string& name, const std::string& vertex, const std::string& fragment)
{
    GLShaderProperty property = GLPassRunner::QuadProgram(fragment);
    property.vertex = vertex;
    // The quad stage names its coordinates inCoords, the plain stage input_uv.
    property.attributes["input_uv"] = 1;
    GLPassRunner::RegisterProgram(layer, name, property);
}

bool StagePassDrawing::draw(RenderLayer* layer, const std::string& name, std::shared_ptr<GLShader>& cache,
    const std::shared_ptr<GLTexture>& input, const char* sampler, const std::function<void(GLShader&)>& uniforms)
{
    if (!input || !PassDrawing::glSettings(layer)) {
        return false;
    }
    if (!cache) {
        cache = PassDrawing::registeredProgram(layer, name);
    }
    return drawWith(layer, cache.get(), input, sampler, uniforms);
}

bool StagePassDrawing::drawWith(RenderLayer* layer, GLShader* program, const std::shared_ptr<GLTexture>& input,
    const char* sampler, const std::function<void(GLShader&)>& uniforms)
{
    if (!input || program == nullptr) {
        return false;
    }
    GLPass pass;
    pass.shader = program;
    pass.inputs = {GLPassInput(sampler, input, 0)};
    pass.uniforms = uniforms;
    GLPassRunner runner;
    return runner.draw(layer, pass);
}

} // namespace Core
} // namespace NQVideoEngine
