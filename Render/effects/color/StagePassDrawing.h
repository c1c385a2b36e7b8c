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
// name with "position" at 0 and the coordinates ("inCoords" or "input_uv") at 1 (cache priority 2), the input on
// unit 0 under the sampler the effect names.
class StagePassDrawing {
public:
    // The runner's pass-through quad stage: uv = (x, y * sign(flip) + step(flip, 0)) of the coordinates.
    static const char* const kFlippingVertex;
    // The same stage (the flip uniform's precision makes no difference).
    static const char* const kLowpFlippingVertex;
    // Position (three components, fed with two) through, uv = input_uv unchanged: the fragment stage flips.
    static const char* const kPlainVertex;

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
