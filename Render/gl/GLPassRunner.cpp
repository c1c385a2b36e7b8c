/*
 * Turns passes described as data into GL draws. For each pass, draw finds and builds the program,
 * attaches and binds the target, sets viewport, scissor, blend and depth, feeds vertices and
 * uniforms, draws, and then undoes its temporary state. Looked-up programs are kept per shader
 * manager, and one vertex buffer is reused for custom geometry. The overloads that take a layer
 * only look up its settings and forward to the others. Passes on the shared quad need the
 * settings' quad buffer, so updateBeforeDraw or commit of the settings must have run first.
 */
#include "gl/GLPassRunner.h"

#include <algorithm>

#include "core/corelog.h"
#include "gl/Driver.h"
#include "gl/GLDrawState.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLShader.h"
#include "gl/GLShaderManager.h"
#include "gl/GLTexture.h"
#include "gl/GLTextureManager.h"
#include "gl/passes/PassDrawing.h"

namespace NQVideoEngine {
namespace Core {

namespace {

GLPassValue value(const std::string& name, int count, float x, float y, float z, float w)
{
    GLPassValue v;
    v.name = name;
    v.count = count;
    v.values[0] = x;
    v.values[1] = y;
    v.values[2] = z;
    v.values[3] = w;
    return v;
}

void setValue(GLShader& shader, const GLPassValue& v)
{
    // Tested before count, because GL rejects a float setter on an int or sampler uniform.
    if (v.integer) {
        shader.setUniform1i(v.name, static_cast<int>(v.values[0]));
        return;
    }
    switch (v.count) {
    case 1:
        shader.setUniform1f(v.name, v.values[0]);
        break;
    case 2:
        shader.setUniform2f(v.name, v.values[0], v.values[1]);
        break;
    case 3:
        shader.setUniform3f(v.name, v.values[0], v.values[1], v.values[2]);
        break;
    // Any count outside 1 to 3 is sent as four floats.
    default:
        shader.setUniform4f(v.name, v.values[0], v.values[1], v.values[2], v.values[3]);
        break;
    }
}

// What turns a GLSL ES 1.00 vertex stage into GLSL 3.
const char kGlsl3Stage[] = "#define attribute in\n"
                           "#define varying out\n";

// Fills in the locations only when the list is empty; it never merges. A property that lists just
// "position" gets no binding for "inCoords". Locations 0 and 1 match the default attributes of
// GLPassGeometry, and applying this twice changes nothing, as happens to properties from
// QuadProgram.
GLShaderProperty withAttributes(const GLShaderProperty& property)
{
    GLShaderProperty out = property;
    if (out.attributes.empty()) {
        out.attributes = {{"position", 0}, {"inCoords", 1}};
    }
    return out;
}

} // namespace

GLPassValue GLPassValue::Float(const std::string& name, float x)
{
    return value(name, 1, x, 0.0f, 0.0f, 0.0f);
}

GLPassValue GLPassValue::Float(const std::string& name, float x, float y)
{
    return value(name, 2, x, y, 0.0f, 0.0f);
}

GLPassValue GLPassValue::Float(const std::string& name, float x, float y, float z)
{
    return value(name, 3, x, y, z, 0.0f);
}

GLPassValue GLPassValue::Float(const std::string& name, float x, float y, float z, float w)
{
    return value(name, 4, x, y, z, w);
}

GLPassValue GLPassValue::Color(const std::string& name, const ColorT<float>& color)
{
    return value(name, 4, color.r, color.g, color.b, color.a);
}

GLPassValue GLPassValue::Int(const std::string& name, int x)
{
    // The integer is stored as a float, which is exact up to 16777216; 16777217 would come back as
    // 16777216.
    GLPassValue v = value(name, 1, static_cast<float>(x), 0.0f, 0.0f, 0.0f);
    v.integer = true;
    return v;
}

// Copies the id and the flag but takes no ownership, so the texture must stay alive until the pass
// is drawn.
GLPassInput::GLPassInput(const std::string& sampler_, const GLTexture& texture_, int unit_, GLint filter_)
    : sampler(sampler_)
    , texture(texture_.id)
    , flipped(texture_.flipped)
    , unit(unit_)
    , filter(filter_)
{
}

// An empty pointer gives texture 0, unflipped. The pointer isn't kept: a caller that drops a
// pooled texture before the draw lets the pool hand it out again.
GLPassInput::GLPassInput(
    const std::string& sampler_, const std::shared_ptr<GLTexture>& texture_, int unit_, GLint filter_)
    : sampler(sampler_)
    , texture(texture_ ? texture_->id : 0)
    , flipped(texture_ ? texture_->flipped : false)
    , unit(unit_)
    , filter(filter_)
{
}

GLPassRunner::GLPassRunner() = default;

GLPassRunner::~GLPassRunner()
{
    release();
}

// The buffer id has a single owner; copying it would make two destructors delete the same buffer.
// Programs are simply looked up again at the first draw.
GLPassRunner::GLPassRunner(const GLPassRunner&) { }

GLPassRunner& GLPassRunner::operator=(const GLPassRunner& other)
{
    // Assignment takes nothing from the other runner, it only empties this one. The check keeps
    // self-assignment from throwing away a live buffer and the kept programs.
    if (this != &other) {
        release();
    }
    return *this;
}

const std::string& GLPassRunner::Glsl3QuadVertex()
{
    // The macros turn "attribute vec2 position" into "in vec2 position" and the varyings into
    // outputs. The text is built once, so the returned reference stays valid for later calls.
    static const std::string text = std::string(kGlsl3Stage) + kQuadVertex;
    return text;
}

const std::string& GLPassRunner::Glsl3PlainQuadVertex()
{
    static const std::string text = std::string(kGlsl3Stage) + kPlainQuadVertex;
    return text;
}

GLShaderProperty GLPassRunner::QuadProgram(const std::string& fragment)
{
    GLShaderProperty property;
    property.type = GLShaderTypeES2;
    property.vertex = kQuadVertex;
    property.fragment = fragment;
    property.priority = GLShaderCachePriority2;
    return withAttributes(property);
}

void GLPassRunner::RegisterProgram(GLShaderManager& manager, const std::string& name, const std::string& fragment)
{
    RegisterProgram(manager, name, QuadProgram(fragment));
}

void GLPassRunner::RegisterProgram(GLShaderManager& manager, const std::string& name, const GLShaderProperty& property)
{
    manager.addShader(name, withAttributes(property));
}

void GLPassRunner::RegisterProgram(RenderLayer* layer, const std::string& name, const std::string& fragment)
{
    RegisterProgram(layer, name, QuadProgram(fragment));
}

void GLPassRunner::RegisterProgram(RenderLayer* layer, const std::string& name, const GLShaderProperty& property)
{
    std::shared_ptr<GLShaderManager> manager = PassDrawing::shaderManager(layer);
    if (manager) {
        RegisterProgram(*manager, name, property);
    }
}

std::unique_ptr<GLShader> GLPassRunner::NewProgram(const GLShaderProperty& property)
{
    const GLShaderProperty bound = withAttributes(property);
    auto shader = std::make_unique<GLShader>(bound.vertex, bound.fragment, bound.type);
    // Attribute locations take effect when a program is linked, so they are recorded here, before
    // draw calls buildShader.
    for (const auto& binding : bound.attributes) {
        shader->addAttributeBinding(binding.first, binding.second);
    }
    return shader;
}

void GLPassRunner::SetFilter(const GLTexture& texture, GLint filter)
{
    OpenGLSuite* gl = Driver::GL();
    gl->glBindTexture(GL_TEXTURE_2D, texture.id);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
}

std::shared_ptr<GLTexture> GLPassRunner::Texture(GLGlobalSettings* settings, int width, int height)
{
    if (settings == nullptr || !settings->textureManager()) {
        return nullptr;
    }
    return settings->textureManager()->generateTexture(std::max(width, 1), std::max(height, 1), ColorFormatRGBA);
}

std::shared_ptr<GLTexture> GLPassRunner::Texture(RenderLayer* layer, int width, int height)
{
    // The temporary shared pointer lives until the full expression ends, so the settings stay
    // alive during the call.
    return Texture(PassDrawing::glSettings(layer).get(), width, height);
}

GLShader* GLPassRunner::program(GLGlobalSettings* settings, const std::string& name)
{
    std::shared_ptr<GLShaderManager> manager = settings ? settings->shaderManager() : nullptr;
    if (!manager) {
        return nullptr;
    }
    // A weak pointer to a destroyed manager locks to null, which differs from the live one, so
    // programs of a former manager are dropped before the lookup.
    if (mManager.lock() != manager) {
        mPrograms.clear();
        mManager = manager;
    }
    auto it = mPrograms.find(name);
    if (it != mPrograms.end()) {
        return it->second.get();
    }
    std::shared_ptr<GLShader> shader = manager->getShader(name);
    // A miss is not stored, so a program registered later under this name is still found. The
    // returned raw pointer is kept alive by mPrograms until release or a change of manager.
    if (shader) {
        mPrograms[name] = shader;
    }
    return shader.get();
}

void GLPassRunner::release()
{
    mPrograms.clear();
    mManager.reset();
    if (mBuffer != 0) {
        Driver::GL()->glDeleteBuffers(1, &mBuffer);
        // Zero marks the buffer as gone: a second release does nothing, and the next pass with
        // custom geometry generates a new one.
        mBuffer = 0;
    }
}

bool GLPassRunner::draw(GLGlobalSettings* settings, const GLPass& pass)
{
    if (settings == nullptr || !settings->frameBufferManager()) {
        return false;
    }
    GLShader* shader = pass.shader ? pass.shader : program(settings, pass.program);
    if (shader == nullptr) {
        JXLogError("pass program %s is not registered", pass.program.c_str());
        return false;
    }
    // Program lookup and build come before any change to the destination, so a pass that fails
    // here leaves the render state as it was.
    if (!shader->buildShader()) {
        return false;
    }
    std::shared_ptr<GLFrameBufferManager> framebuffers = settings->frameBufferManager();
    std::shared_ptr<GLRenderDestination> destination = framebuffers->currentDestination();
    if (pass.output) {
        if (!destination) {
            return false;
        }
        // Paired with the restore at the end of the method. There must be no return between the
        // two, or the destination would keep the pass's output attached.
        destination->save();
        destination->setTexture(pass.output);
    }
    // Binding and clearing come before the scissor test is enabled, because glClear obeys the
    // scissor box and would otherwise clear only the clip.
    framebuffers->useCurrentDestination(pass.clear, pass.clearColor);
    OpenGLSuite* gl = Driver::GL();
    // Both sides must be positive for the size to count. A size of 320 x 180 on a 640 x 360 output
    // maps the quad to its lower-left quarter.
    if (pass.size.x > 0 && pass.size.y > 0) {
        gl->glViewport(0, 0, pass.size.x, pass.size.y);
    }
    const bool scissor = !pass.clip.isEmpty();
    if (scissor) {
        gl->glEnable(GL_SCISSOR_TEST);
        gl->glScissor(pass.clip.x, pass.clip.y, pass.clip.width, pass.clip.height);
    }
    // Remembers who turned blending on: a pass that did turns it off afterwards, while one that
    // found it on leaves it on for the caller.
    const bool blendWas = settings->blendEnabled();
    if (pass.blend) {
        settings->enableBlend();
    }
    if (pass.depth) {
        // Colour was handled above, so only depth is cleared here. Without the clear, the depth of
        // earlier passes stays and can still hide what this one draws.
        if (pass.clear) {
            GLClearBound(false, ColorT<float>(0, 0, 0, 0), true);
        }
        settings->enableDepthTest();
        // The engine's depth function: a later draw at equal depth wins.
        gl->glDepthFunc(GL_LEQUAL);
    }

    shader->useProgram();
    int vertexCount = 4;
    GLenum mode = GL_TRIANGLE_FAN;
    if (pass.geometry == nullptr) {
        PassDrawing::bindQuad(*shader, settings->quadBuffer());
    } else {
        const GLPassGeometry& geometry = *pass.geometry;
        if (mBuffer == 0) {
            gl->glGenBuffers(1, &mBuffer);
        }
        gl->glBindBuffer(GL_ARRAY_BUFFER, mBuffer);
        // The whole store is specified anew for each draw, so the geometry may change size between
        // passes.
        gl->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(geometry.vertices.size() * sizeof(float)),
            geometry.vertices.data(), GL_DYNAMIC_DRAW);
        const int stride = geometry.floatsPerVertex * static_cast<int>(sizeof(float));
        for (const GLPassGeometry::Attribute& attribute : geometry.attributes) {
            // With a buffer bound to GL_ARRAY_BUFFER, the pointer argument means a byte offset
            // into it, so the bind above must come first. With 4 floats a vertex the stride is 16
            // bytes, and an offset of 2 floats becomes byte 8.
            const float* offset = reinterpret_cast<const float*>(static_cast<size_t>(attribute.offset) * sizeof(float));
            switch (attribute.components) {
            case 1:
                shader->setAttribute1fv(attribute.location, offset, stride);
                break;
            case 3:
                shader->setAttribute3fv(attribute.location, offset, stride);
                break;
            case 4:
                shader->setAttribute4fv(attribute.location, offset, stride);
                break;
            default:
                shader->setAttribute2fv(attribute.location, offset, stride);
                break;
            }
        }
        // Floats that don't fill a vertex are ignored: 26 floats at 4 each give 6 vertices. A
        // floatsPerVertex of 0 or less gives no vertices instead of a division by zero.
        vertexCount
            = geometry.floatsPerVertex > 0 ? static_cast<int>(geometry.vertices.size()) / geometry.floatsPerVertex : 0;
        mode = geometry.mode;
    }

    // Only the first input decides the flip. In kQuadVertex, -1 turns v into 1 - v, so 0.25
    // becomes 0.75, and 1 leaves it alone. An explicit flip of 0 would set every v to 1, so pass a
    // non-zero value.
    const float flip = pass.flipFromInput ? (!pass.inputs.empty() && pass.inputs[0].flipped ? -1.0f : 1.0f) : pass.flip;
    shader->setUniform1f("flip", flip);
    for (size_t i = 0; i < pass.inputs.size(); ++i) {
        const GLPassInput& input = pass.inputs[i];
        // Inputs without a unit take their index. Mixing both styles can collide: if input 0 asks
        // for unit 1 and input 1 has none, both land on unit 1.
        const int unit = input.unit >= 0 ? input.unit : static_cast<int>(i);
        shader->setUniformTexture(input.sampler, GL_TEXTURE_2D, static_cast<int>(input.texture), unit);
        // Relies on setUniformTexture leaving this texture bound on the active unit. The filter
        // belongs to the texture, so it stays set for later users of it.
        if (input.filter != 0) {
            gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, input.filter);
            gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, input.filter);
        }
    }
    for (const GLPassValue& v : pass.values) {
        setValue(*shader, v);
    }
    // Runs last, so the callback can override a value of the same name set above.
    if (pass.uniforms) {
        pass.uniforms(*shader);
    }
    gl->glDrawArrays(mode, 0, vertexCount);

    if (pass.geometry == nullptr) {
        PassDrawing::releaseQuad(*shader);
    } else {
        // Enabled arrays outlive the draw, and a later program with other attributes would still
        // fetch from them.
        for (const GLPassGeometry::Attribute& attribute : pass.geometry->attributes) {
            shader->disableVertexAttributeArray(attribute.location);
        }
        gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    // Units other than 0 may have been selected by the inputs or the uniforms callback.
    gl->glActiveTexture(GL_TEXTURE0);
    if (pass.blend && !blendWas) {
        settings->disableBlend();
    }
    if (pass.depth) {
        settings->disableDepthTest();
    }
    if (scissor) {
        gl->glDisable(GL_SCISSOR_TEST);
    }
    if (pass.output) {
        destination->restore();
    }
    return true;
}

// Passes drawn before a failure stay in their outputs. An empty list succeeds.
bool GLPassRunner::run(GLGlobalSettings* settings, const std::vector<GLPass>& passes)
{
    for (const GLPass& pass : passes) {
        if (!draw(settings, pass)) {
            return false;
        }
    }
    return true;
}

bool GLPassRunner::Clear(RenderLayer* layer)
{
    std::shared_ptr<GLGlobalSettings> settings = PassDrawing::glSettings(layer);
    if (!settings || !settings->frameBufferManager()) {
        return false;
    }
    settings->frameBufferManager()->useCurrentDestination(true, ColorT<float>(0.0f, 0.0f, 0.0f, 0.0f));
    return true;
}

bool GLPassRunner::draw(RenderLayer* layer, const GLPass& pass)
{
    return draw(PassDrawing::glSettings(layer).get(), pass);
}

bool GLPassRunner::run(RenderLayer* layer, const std::vector<GLPass>& passes)
{
    // The settings are looked up once for the whole list, so all its passes use the same ones.
    return run(PassDrawing::glSettings(layer).get(), passes);
}

} // namespace Core
} // namespace NQVideoEngine
