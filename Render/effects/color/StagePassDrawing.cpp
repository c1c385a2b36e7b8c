/*
 * Draws one input texture through one program into the layer's current destination. draw() looks
 * up a registered program and keeps it in the caller's cache, then shares drawWith() with callers
 * that bring their own program.
 */
#include "effects/color/StagePassDrawing.h"

#include "gl/GLPassRunner.h"
#include "gl/GLShader.h"
#include "gl/GLTexture.h"
#include "gl/passes/PassDrawing.h"

namespace NQVideoEngine {
namespace Core {

void StagePassDrawing::registerProgram(
    RenderLayer* layer, const std::string& name, const std::string& vertex, const std::string& fragment)
{
    // Starts from the runner's quad description so that its other settings stay, and replaces just
    // the vertex stage.
    GLShaderProperty property = GLPassRunner::QuadProgram(fragment);
    property.vertex = vertex;
    GLPassRunner::RegisterProgram(layer, name, property);
}

bool StagePassDrawing::draw(RenderLayer* layer, const std::string& name, std::shared_ptr<GLShader>& cache,
    const std::shared_ptr<GLTexture>& input, const char* sampler, const std::function<void(GLShader&)>& uniforms)
{
    if (!input || !PassDrawing::glSettings(layer)) {
        return false;
    }
    if (!cache) {
        // A failed lookup leaves cache empty; drawWith() then returns false and the next draw
        // tries again.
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
    // The pass gets a bare pointer, so the program's owner must keep it alive until the draw
    // returns.
    pass.shader = program;
    pass.inputs = {GLPassInput(sampler, input, 0)};
    pass.uniforms = uniforms;
    GLPassRunner runner;
    return runner.draw(layer, pass);
}

} // namespace Core
} // namespace NQVideoEngine
