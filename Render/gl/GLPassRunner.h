#pragma once

#include <qopengl.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/ColorT.h"
#include "core/RectT.h"
#include "core/Vec2i.h"
#include "gl/GLShaderProperty.h"

namespace NQVideoEngine {
namespace Core {

class GLGlobalSettings;
class GLShader;
class GLShaderManager;
class GLTexture;
class RenderLayer;

// One uniform given as a small list of values: 1 to 4 floats, or one integer.
struct GLPassValue {
    std::string name;
    int count = 1;
    bool integer = false;
    float values[4] = {0.0f, 0.0f, 0.0f, 0.0f};

    static GLPassValue Float(const std::string& name, float x);
    static GLPassValue Float(const std::string& name, float x, float y);
    static GLPassValue Float(const std::string& name, float x, float y, float z);
    static GLPassValue Float(const std::string& name, float x, float y, float z, float w);
    static GLPassValue Color(const std::string& name, const ColorT<float>& color);
    static GLPassValue Int(const std::string& name, int x);
};

// A texture a pass samples: bound on unit (its index in the pass when negative) under the sampler name. A
// filter other than 0 sets the texture's minifying and magnifying filters before the draw.
struct GLPassInput {
    std::string sampler;
    GLuint texture = 0;
    bool flipped = false;
    int unit = -1;
    GLint filter = 0;

    GLPassInput() = default;
    GLPassInput(const std::string& sampler, const GLTexture& texture, int unit = -1, GLint filter = 0);
    GLPassInput(const std::string& sampler, const std::shared_ptr<GLTexture>& texture, int unit = -1, GLint filter = 0);
};

// Vertices of a pass that does not draw the shared quad: floatsPerVertex floats each; every attribute takes
// components floats from offset (in floats) at its location.
struct GLPassGeometry {
    struct Attribute {
        int location = 0;
        int components = 2;
        int offset = 0;
    };
    std::vector<float> vertices;
    GLenum mode = GL_TRIANGLE_FAN;
    int floatsPerVertex = 4;
    std::vector<Attribute> attributes{{0, 2, 0}, {1, 2, 2}};
};

// One pass as data. The program is the one registered under program with the settings' shader manager, or
// shader when given (a program the caller owns). The output is the current render destination, or output
// when given (attached to the current destination for the pass and detached after). size limits the drawn area
// to (0, 0, size) of the output (zero: all of it); clip, in output pixels from the bottom-left, limits drawing
// further (empty: none); the clear (when asked) covers the whole output. "flip" is set from the first input's
// flag (1 when there is none) unless flipFromInput is off, then to flip; then the inputs, the values and the
// uniforms callback are set, in that order.
struct GLPass {
    std::string program;
    GLShader* shader = nullptr;
    std::vector<GLPassInput> inputs;
    std::vector<GLPassValue> values;
    std::function<void(GLShader&)> uniforms;
    std::shared_ptr<GLTexture> output;
    Vec2i size{0, 0};
    RectT<int> clip;
    bool clear = true;
    ColorT<float> clearColor{0.0f, 0.0f, 0.0f, 0.0f};
    // Premultiplied "over" onto what the output holds.
    bool blend = false;
    // Depth-tested against the destination's depth attachment, which the clear (when asked) also resets to 1.
    bool depth = false;
    bool flipFromInput = true;
    float flip = 1.0f;
    // Null: the shared quad of the settings as a four-vertex triangle fan.
    const GLPassGeometry* geometry = nullptr;
};

// Draws passes: the only place effects reach GL through. Programs are registered once per shader manager under
// a name, with the pass-through quad stage unless a pass brings its own; the programs a runner looked up are
// kept until release. Intermediate textures come from the settings' pool and go back to it when the last
// pointer to them goes. Render thread only.
class GLPassRunner {
public:
    // The pass-through quad stage: "position" at 0 and "inCoords" at 1; the coordinates, flipped vertically when
    // the flip uniform is negative, go to both the textureCoords and the uv varyings.
    static constexpr const char* kQuadVertex = "attribute vec2 position;\n"
                                               "attribute vec2 inCoords;\n"
                                               "uniform float flip;\n"
                                               "varying vec2 textureCoords;\n"
                                               "varying vec2 uv;\n"
                                               "void main()\n"
                                               "{\n"
                                               "    gl_Position = vec4(position, 0.0, 1.0);\n"
                                               "    textureCoords = vec2(inCoords.x, inCoords.y * sign(flip) + "
                                               "step(flip, 0.0));\n"
                                               "    uv = textureCoords;\n"
                                               "}\n";
    // The same stage without the flip, for programs that place their samples themselves: the coordinates go
    // unchanged to textureCoords and uv.
    static constexpr const char* kPlainQuadVertex = "attribute vec2 position;\n"
                                                    "attribute vec2 inCoords;\n"
                                                    "varying vec2 textureCoords;\n"
                                                    "varying vec2 uv;\n"
                                                    "void main()\n"
                                                    "{\n"
                                                    "    gl_Position = vec4(position, 0.0, 1.0);\n"
                                                    "    textureCoords = inCoords;\n"
                                                    "    uv = inCoords;\n"
                                                    "}\n";

    // The same two stages for programs written whole in GLSL 3 (GLShaderTypeGLSL3).
    static const std::string& Glsl3QuadVertex();
    static const std::string& Glsl3PlainQuadVertex();

    GLPassRunner();
    // Deletes the vertex buffer of custom geometry, when one was made.
    ~GLPassRunner();
    // A copy starts without looked-up programs or a buffer.
    GLPassRunner(const GLPassRunner&);
    GLPassRunner& operator=(const GLPassRunner&);

    // A program of the quad stage and fragment (ES2 style, cache priority 2) under name; a name already
    // registered with the manager keeps its program.
    static void RegisterProgram(GLShaderManager& manager, const std::string& name, const std::string& fragment);
    // The same with the whole description: the vertex stage, kind and priority as given; when the property
    // names no attributes, "position" is bound at 0 and "inCoords" at 1.
    static void RegisterProgram(GLShaderManager& manager, const std::string& name, const GLShaderProperty& property);
    // The same through the layer's shader manager; nothing without one.
    static void RegisterProgram(RenderLayer* layer, const std::string& name, const std::string& fragment);
    static void RegisterProgram(RenderLayer* layer, const std::string& name, const GLShaderProperty& property);
    // A program the caller owns, with the attributes bound as RegisterProgram binds them.
    static std::unique_ptr<GLShader> NewProgram(const GLShaderProperty& property);
    // A property of the quad stage and fragment (ES2 style, cache priority 2).
    static GLShaderProperty QuadProgram(const std::string& fragment);

    // Sets the texture's minifying and magnifying filters, leaving no texture bound.
    static void SetFilter(const GLTexture& texture, GLint filter);

    // A pooled texture of the settings (sizes below 1 count as 1); empty without settings.
    static std::shared_ptr<GLTexture> Texture(GLGlobalSettings* settings, int width, int height);
    static std::shared_ptr<GLTexture> Texture(RenderLayer* layer, int width, int height);

    // Clears the layer's current destination to transparent, what an effect with nothing to show leaves; false
    // without settings.
    static bool Clear(RenderLayer* layer);

    // Draws one pass; false, drawing nothing, without settings, a program that builds, or a destination to
    // attach an output to.
    bool draw(GLGlobalSettings* settings, const GLPass& pass);
    // Draws the passes in order; false at the first that fails.
    bool run(GLGlobalSettings* settings, const std::vector<GLPass>& passes);
    // The same with the layer's GL settings.
    bool draw(RenderLayer* layer, const GLPass& pass);
    bool run(RenderLayer* layer, const std::vector<GLPass>& passes);

    // The program registered under name with the settings' shader manager (kept); null when there is none.
    GLShader* program(GLGlobalSettings* settings, const std::string& name);
    // Forgets the looked-up programs (they stay registered) and deletes the vertex buffer.
    void release();
    // The vertex buffer of custom geometry; 0 before the first such pass and after release.
    GLuint geometryBuffer() const { return mBuffer; }

private:
    std::map<std::string, std::shared_ptr<GLShader>> mPrograms;
    // The manager the kept programs came from; an expired one (even at a reused address) drops them.
    std::weak_ptr<GLShaderManager> mManager;
    GLuint mBuffer = 0;
};

} // namespace Core
} // namespace NQVideoEngine
