#pragma once

#include <functional>
#include <memory>
#include <string>

namespace NQVideoEngine {
namespace Core {

class GLShader;
class GLTexture;
class RenderLayer;

// The one full-screen pass of a per-pixel colour effect, drawn by the pass runner: a program registered under the
// effect's match name (the runner's pass-through vertex stage, "position" at 0 and "inCoords" at 1, cache priority 2),
// the input on unit 0 as texture_j1x and the effect's own uniforms.
class SinglePassDrawing {
public:
    // The luma weights of the colour effects, as a GLSL constant named luminanceWeighting.
    static const char* const kLuminanceWeighting;

    // A fragment stage that samples textureCoords, writes transparent black where the texel has no alpha and
    // otherwise runs body with the texel in texel and its straight colour (the expression straight) in vec3 c;
    // declarations stand between the sampler and main.
    static std::string straightColorFragment(
        const std::string& declarations, const std::string& body, const char* straight = "texel.rgb / texel.a");

    static void registerProgram(RenderLayer* layer, const std::string& name, const std::string& fragment);
    // Fetches the program into cache when it is empty, clears the layer's current destination to transparent
    // black and draws the input through it. False, touching nothing, without input, GL settings or a program
    // that builds (the layer then keeps its input).
    static bool draw(RenderLayer* layer, const std::string& name, std::shared_ptr<GLShader>& cache,
        const std::shared_ptr<GLTexture>& input, const std::function<void(GLShader&)>& uniforms);
};

} // namespace Core
} // namespace NQVideoEngine
