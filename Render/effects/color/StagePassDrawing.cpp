#include "effects/color/StagePassDrawing.h"

#include "gl/Driver.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLShader.h"
#include "gl/GLShaderManager.h"
#include "gl/GLTexture.h"
#include "gl/passes/PassDrawing.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

// The flipping vertex stage with the flip uniform declared as FLIP_TYPE.
#define JX_FLIPPING_VERTEX(FLIP_TYPE)                                                                                  \
    "attribute vec2 position;\n"                                                                                       \
    "attribute vec2 input_uv;\n"                                                                                       \
    "uniform " FLIP_TYPE " flip;\n"                                                                                    \
    "varying vec2 uv;\n"                                                                                               \
    "void main()\n"                                                                                                    \
    "{\n"                                                                                                              \
    "    gl_Position = vec4(position, 0.0, 1.0);\n"                                                                    \
    "    uv = vec2(input_uv.x, input_uv.y * sign(flip) + step(flip, 0.0));\n"                                          \
    "}\n"

const char* const StagePassDrawing::kFlippingVertex = JX_FLIPPING_VERTEX("float");
const char* const StagePassDrawing::kLowpFlippingVertex = JX_FLIPPING_VERTEX("lowp float");

#undef JX_FLIPPING_VERTEX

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
    PassDrawing::registerProgram(layer, name, vertex, fragment, GLShaderTypeES2, GLShaderCachePriority2, "input_uv");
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
    program->useProgram();
    PassDrawing::bindQuad(*program, settings->quadBuffer());
    program->setUniform1f("flip", PassDrawing::flipValue(*input));
    program->setUniformTexture(sampler, GL_TEXTURE_2D, static_cast<int>(input->id), 0);
    if (uniforms) {
        uniforms(*program);
    }
    Driver::GL()->glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    PassDrawing::releaseQuad(*program);
    return true;
}

} // namespace Core
} // namespace NQVideoEngine
