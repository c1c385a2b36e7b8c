/*
 * Gives the GL passes access to their layer's GL state and one shared way to register a program
 * and draw a four-vertex quad. Functions that take a layer pointer answer null with an empty or
 * neutral value, while those that take a reference need a real layer. A pass registers its program
 * under a name, later fetches it by the same name, and draws with drawQuad(), which binds, draws
 * and unbinds. The class holds no state of its own.
 */
#include "gl/passes/PassDrawing.h"

#include "gl/Driver.h"
#include "gl/GLShader.h"
#include "gl/GLShaderManager.h"
#include "gl/GLTexture.h"
// Kept: the one route from the GL passes to their layer's GL state.
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

std::shared_ptr<GLGlobalSettings> PassDrawing::glSettings(const RenderLayer* layer)
{
    return layer != nullptr ? layer->glGlobalSettings() : nullptr;
}

std::shared_ptr<GLFrameBufferManager> PassDrawing::frameBuffers(const RenderLayer* layer)
{
    return layer != nullptr ? layer->frameBufferManager() : nullptr;
}

std::shared_ptr<GLShaderManager> PassDrawing::shaderManager(const RenderLayer* layer)
{
    return layer != nullptr ? layer->shaderManager() : nullptr;
}

Vec2i PassDrawing::scaledByResolution(const RenderLayer& layer, const Vec2i& size)
{
    return layer.convertByResolutionRatio(size);
}

bool PassDrawing::is3D(const RenderLayer* layer)
{
    return layer != nullptr && layer->is3D();
}

Mat4T<float> PassDrawing::mvpMatrix(RenderLayer* layer)
{
    return layer != nullptr ? layer->mvpMatrix() : Mat4T<float>();
}

std::shared_ptr<GLTexture> PassDrawing::generateTexture(RenderLayer* layer, int width, int height)
{
    return layer != nullptr ? layer->generateTexture(width, height) : nullptr;
}

Vec2i PassDrawing::compositionSize(const RenderLayer* layer)
{
    return layer != nullptr ? layer->compositionSize() : Vec2i(0, 0);
}

bool PassDrawing::hasOwnDepthTexture(const RenderLayer* layer)
{
    return layer != nullptr && layer->hasOwnDepthTexture();
}

Vec2i PassDrawing::layerSize(const RenderLayer& layer, bool scaled)
{
    return Vec2i(layer.width(scaled), layer.height(scaled));
}

// The shaders map v to v * sign(flip) + step(flip, 0.0), so -1 turns 0.25 into 0.75 and 1 leaves
// it alone.
float PassDrawing::flipValue(const GLTexture& texture)
{
    return texture.flipped ? -1.0f : 1.0f;
}

void PassDrawing::registerProgram(RenderLayer* layer, const std::string& name, const std::string& vertex,
    const std::string& fragment, GLShaderType type, GLShaderCachePriority priority)
{
    registerProgram(layer, name, vertex, fragment, type, priority, "inCoords");
}

void PassDrawing::registerProgram(RenderLayer* layer, const std::string& name, const std::string& vertex,
    const std::string& fragment, GLShaderType type, GLShaderCachePriority priority, const char* coordsAttribute)
{
    std::shared_ptr<GLShaderManager> manager = layer ? layer->shaderManager() : nullptr;
    // Nothing is registered without a manager; registeredProgram() then gives an empty pointer,
    // which callers have to test for.
    if (!manager) {
        return;
    }
    GLShaderProperty property;
    property.type = type;
    property.vertex = vertex;
    property.fragment = fragment;
    property.priority = priority;
    // These locations must agree with bindQuad(), which feeds positions through 0 and texture
    // coordinates through 1.
    property.attributes = {{"position", 0}, {coordsAttribute, 1}};
    manager->addShader(name, property);
}

std::shared_ptr<GLShader> PassDrawing::registeredProgram(RenderLayer* layer, const std::string& name)
{
    std::shared_ptr<GLShaderManager> manager = layer ? layer->shaderManager() : nullptr;
    return manager ? manager->getShader(name) : nullptr;
}

void PassDrawing::drawQuad(GLShader& shader, GLuint buffer, GLenum mode)
{
    bindQuad(shader, buffer);
    // The buffer needs four vertices of 16 bytes, in the order that mode expects.
    Driver::GL()->glDrawArrays(mode, 0, 4);
    releaseQuad(shader);
}

void PassDrawing::bindQuad(GLShader& shader, GLuint buffer)
{
    Driver::GL()->glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // With an array buffer bound, the pointer argument is a byte offset into it: vertex 2 has its
    // position at byte 32 and its coordinates at byte 40.
    shader.setAttribute2fv(0, nullptr, 16);
    shader.setAttribute2fv(1, reinterpret_cast<const float*>(8), 16);
}

void PassDrawing::releaseQuad(GLShader& shader)
{
    shader.disableVertexAttributeArray(0);
    shader.disableVertexAttributeArray(1);
    Driver::GL()->glBindBuffer(GL_ARRAY_BUFFER, 0);
}

} // namespace Core
} // namespace NQVideoEngine
