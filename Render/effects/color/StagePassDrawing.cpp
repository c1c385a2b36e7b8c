#include "effects/color/StagePassDrawing.h"

#include "gl/Driver.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLShader.h"
#include "gl/GLShaderManager.h"
#include "gl/GLTexture.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

const char* const StagePassDrawing::kFlippingVertex
    = "attribute vec2 position;\n"
      "attribute vec2 input_uv;\n"
      "uniform float flip;\n"
      "varying vec2 uv;\n"
      "void main()\n"
      "{\n"
      "    gl_Position = vec4(position, 0.0, 1.0);\n"
      "    uv = vec2(input_uv.x, input_uv.y * sign(flip) + step(flip, 0.0));\n"
      "}\n";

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
    std::shared_ptr<GLShaderManager> manager = layer ? layer->shaderManager() : nullptr;
    if (!manager) {
        return;
    }
    GLShaderProperty property;
    property.type = GLShaderTypeES2;
    property.vertex = vertex;
    property.fragment = fragment;
    property.priority = GLShaderCachePriority2;
    property.attributes = {{"position", 0}, {"input_uv", 1}};
    manager->addShader(name, property);
}

bool StagePassDrawing::draw(RenderLayer* layer, const std::string& name, std::shared_ptr<GLShader>& cache,
    const std::shared_ptr<GLTexture>& input, const char* sampler, const std::function<void(GLShader&)>& uniforms)
{
    std::shared_ptr<GLGlobalSettings> settings = layer ? layer->glGlobalSettings() : nullptr;
    if (!input || !settings) {
        return false;
    }
    if (!cache) {
        cache = settings->shaderManager()->getShader(name);
    }
    return drawWith(layer, cache.get(), input, sampler, uniforms);
}

bool StagePassDrawing::drawWith(RenderLayer* layer, GLShader* program, const std::shared_ptr<GLTexture>& input,
    const char* sampler, const std::function<void(GLShader&)>& uniforms)
{
    std::shared_ptr<GLGlobalSettings> settings = layer ? layer->glGlobalSettings() : nullptr;
    if (!input || !settings || !program || !program->buildShader()) {
        return false;
    }
    settings->frameBufferManager()->useCurrentDestination(true, ColorT<float>(0, 0, 0, 0));
    OpenGLSuite* gl = Driver::GL();
    program->useProgram();
    gl->glBindBuffer(GL_ARRAY_BUFFER, settings->quadBuffer());
    program->setAttribute2fv(0, nullptr, 16);
    program->setAttribute2fv(1, reinterpret_cast<const float*>(8), 16);
    program->setUniform1f("flip", input->flipped ? -1.0f : 1.0f);
    program->setUniformTexture(sampler, GL_TEXTURE_2D, static_cast<int>(input->id), 0);
    if (uniforms) {
        uniforms(*program);
    }
    gl->glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    program->disableVertexAttributeArray(0);
    program->disableVertexAttributeArray(1);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

} // namespace Core
} // namespace NQVideoEngine
