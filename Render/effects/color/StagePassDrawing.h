#pragma once

#include <functional>
#include <memory>
#include <string>

namespace NQVideoEngine {
namespace Core {

class GLShader;
class GLTexture;
class RenderLayer;

// The one full-screen pass of the colour-grading effects, drawn by the pass runner: a program registered under a
// name with one of the runner's quad stages (GLPassRunner::kQuadVertex or kPlainQuadVertex, "position" at 0 and
// "inCoords" at 1, cache priority 2), the input on unit 0 under the sampler the effect names.
class StagePassDrawing {
public:
    static void registerProgram(
        RenderLayer* layer, const std::string& name, const std::string& vertex, const std::string& fragment);
    // Fetches the program into cache when it is empty, clears the layer's current destination to transparent black
    // and draws the input through it (flip and the sampler set, then the effect's uniforms). False, touching
    // nothing, without input, GL settings or a program that builds.
    static bool draw(RenderLayer* layer, const std::string& name, std::shared_ptr<GLShader>& cache,
        const std::shared_ptr<GLTexture>& input, const char* sampler, const std::function<void(GLShader&)>& uniforms);
    // The same with a program the caller owns.
    static bool drawWith(RenderLayer* layer, GLShader* program, const std::shared_ptr<GLTexture>& input,
        const char* sampler, const std::function<void(GLShader&)>& uniforms);
};

} // namespace Core
} // namespace NQVideoEngine
