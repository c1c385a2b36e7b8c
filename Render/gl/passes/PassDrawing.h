#pragma once

#include <qopengl.h>

#include <memory>
#include <string>

#include "core/Mat4T.h"
#include "core/Vec2i.h"
#include "gl/GLShaderProperty.h"

namespace NQVideoEngine {
namespace Core {

class GLFrameBufferManager;
class GLGlobalSettings;
class GLShader;
class GLShaderManager;
class GLTexture;
class RenderLayer;

// Steps the small passes share: the flip value of a texture, program registration with the layer's shader
// manager and drawing a four-vertex quad of (x, y, u, v) floats. It is also the one way the passes reach their
// layer's GL state, so that they need not include the layer classes.
class PassDrawing {
public:
    // The layer's GL settings and frame buffer manager; empty without a layer.
    static std::shared_ptr<GLGlobalSettings> glSettings(const RenderLayer* layer);
    static std::shared_ptr<GLFrameBufferManager> frameBuffers(const RenderLayer* layer);
    static std::shared_ptr<GLShaderManager> shaderManager(const RenderLayer* layer);
    // size scaled by the layer's resolution ratio.
    static Vec2i scaledByResolution(const RenderLayer& layer, const Vec2i& size);
    // Whether the layer is drawn in 3-D; false without a layer.
    static bool is3D(const RenderLayer* layer);
    // The layer's model-view-projection matrix; the identity without a layer.
    static Mat4T<float> mvpMatrix(RenderLayer* layer);
    // A pooled texture of the layer's GL settings; empty without a layer.
    static std::shared_ptr<GLTexture> generateTexture(RenderLayer* layer, int width, int height);
    // The scaled size of the layer's composition, or of the layer itself when it has none; 0 without a layer.
    static Vec2i compositionSize(const RenderLayer* layer);
    // Whether the layer is a shape layer that draws into its own depth texture.
    static bool hasOwnDepthTexture(const RenderLayer* layer);
    // The layer's width and height (scaled by its resolution ratio when asked).
    static Vec2i layerSize(const RenderLayer& layer, bool scaled);
    // -1 for a texture whose flip flag is set, else 1.
    static float flipValue(const GLTexture& texture);
    // Registers the program under name with "position" at 0 and "inCoords" at 1 (a no-op when the name exists or
    // the layer has no shader manager).
    static void registerProgram(RenderLayer* layer, const std::string& name, const std::string& vertex,
        const std::string& fragment, GLShaderType type, GLShaderCachePriority priority);
    // The same with the second attribute (location 1) named coordsAttribute.
    static void registerProgram(RenderLayer* layer, const std::string& name, const std::string& vertex,
        const std::string& fragment, GLShaderType type, GLShaderCachePriority priority, const char* coordsAttribute);
    // The program registered under name; empty without a layer, a manager or such a program.
    static std::shared_ptr<GLShader> registeredProgram(RenderLayer* layer, const std::string& name);
    // Binds buffer, points attributes 0 and 1 at two floats each (byte offsets 0 and 8, stride 16), draws four
    // vertices with mode, disables both attributes and unbinds the array buffer.
    static void drawQuad(GLShader& shader, GLuint buffer, GLenum mode);
};

} // namespace Core
} // namespace NQVideoEngine
