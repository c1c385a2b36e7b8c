#include "effects/color/SinglePassDrawing.h"

#include "gl/Driver.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLShader.h"
#include "gl/GLShaderManager.h"
#include "gl/GLTexture.h"
#include "tree/RenderLayer.h"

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

void SinglePassDrawing::registerProgram(RenderLayer* layer, const std::string& name, const std::string& fragment)
{
    std::shared_ptr<GLShaderManager> manager = layer ? layer->shaderManager() : nullptr;
    if (!manager) {
        return;
    }
    GLShaderProperty property;
    property.type = GLShaderTypeES2;
    property.vertex = kVertex;
    property.fragment = fragment;
    property.priority = GLShaderCachePriority2;
    property.attributes = {{"position", 0}, {"inCoords", 1}};
    manager->addShader(name, property);
}

bool SinglePassDrawing::draw(RenderLayer* layer, const std::string& name, std::shared_ptr<GLShader>& cache,
    const std::shared_ptr<GLTexture>& input, const std::function<void(GLShader&)>& uniforms)
{
    std::shared_ptr<GLGlobalSettings> settings = layer ? layer->glGlobalSettings() : nullptr;
    if (!input || !settings) {
        return false;
    }
    if (!cache) {
        cache = settings->shaderManager()->getShader(name);
    }
    if (!cache || !cache->buildShader()) {
        return false;
    }
    settings->frameBufferManager()->useCurrentDestination(true, ColorT<float>(0, 0, 0, 0));
    OpenGLSuite* gl = Driver::GL();
    cache->useProgram();
    gl->glBindBuffer(GL_ARRAY_BUFFER, settings->quadBuffer());
    cache->setAttribute2fv(0, nullptr, 16);
    cache->setAttribute2fv(1, reinterpret_cast<const float*>(8), 16);
    cache->setUniform1f("flip", input->flipped ? -1.0f : 1.0f);
    cache->setUniformTexture("texture_j1x", GL_TEXTURE_2D, static_cast<int>(input->id), 0);
    if (uniforms) {
        uniforms(*cache);
    }
    gl->glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    cache->disableVertexAttributeArray(0);
    cache->disableVertexAttributeArray(1);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

} // namespace Core
} // namespace NQVideoEngine
