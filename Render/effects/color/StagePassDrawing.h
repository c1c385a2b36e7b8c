#pragma once

#include <functional>
#include <memory>
#include <string>

namespace NQVideoEngine {
namespace Core {

class GLShader;
class GLTexture;
class RenderLayer;

// The one full-screen pass of the colour-grading effects: a program registered under a name with "position" at 0
// and "input_uv" at 1 (cache priority 2), the input on unit 0 under the sampler the effect names.
class StagePassDrawing {
public:
    // Position through, uv = (input_uv.x, input_uv.y * sign(flip) + step(flip, 0)).
    static const char* const kFlippingVertex;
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
