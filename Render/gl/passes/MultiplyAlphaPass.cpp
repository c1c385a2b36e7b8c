/*
 * Converts a texture from straight to premultiplied alpha with one full-screen draw into the
 * current destination. The constructor registers the program on the parent layer, prepareForFrame
 * looks it up, and drawSelf uses it without fetching it, so preparation has to come first.
 */
#include "gl/passes/MultiplyAlphaPass.h"

#include "core/TimeUnit.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLShader.h"
#include "gl/GLTexture.h"
#include "gl/passes/FullScreenRenderPass.h"
#include "gl/passes/PassDrawing.h"

namespace NQVideoEngine {
namespace Core {

// Serves as both the pass name and the program key; registration and lookup must use the same
// string.
const char* const MultiplyAlphaPass::kMatchName = "JX_DivideAlphaPass";

// A texel (1.0, 0.5, 0.0, 0.5) becomes (0.5, 0.25, 0.0, 0.5); alpha itself is unchanged.
const char* const MultiplyAlphaPass::kFragmentShader = "varying vec2 textureCoords;\n"
                                                       "uniform sampler2D texture_j1x;\n"
                                                       "void main()\n"
                                                       "{\n"
                                                       "    vec4 color = texture2D(texture_j1x, textureCoords);\n"
                                                       "    gl_FragColor = vec4(color.rgb * color.a, color.a);\n"
                                                       "}\n";

MultiplyAlphaPass::MultiplyAlphaPass(RenderLayer* layer)
    : RenderPass(layer, kMatchName, 0, 0)
{
    PassDrawing::registerProgram(mParent, kMatchName, FullScreenRenderPass::kVertexShader, kFragmentShader,
        GLShaderTypeES2, GLShaderCachePriority2);
}

// Registers nothing and leaves the program unset; the copy looks it up by name on the same parent.
MultiplyAlphaPass::MultiplyAlphaPass(const MultiplyAlphaPass& other)
    : RenderPass(other.mParent, kMatchName, 0, 0)
{
}

MultiplyAlphaPass::~MultiplyAlphaPass() = default;

void MultiplyAlphaPass::prepareForFrame(const TimeUnit&)
{
    if (!mShader) {
        mShader = PassDrawing::registeredProgram(mParent, kMatchName);
    }
}

bool MultiplyAlphaPass::drawSelf(const std::shared_ptr<GLTexture>& texture, const TimeUnit&)
{
    std::shared_ptr<GLGlobalSettings> settings = PassDrawing::glSettings(mParent);
    // Failing here leaves the destination untouched.
    if (!texture || !settings) {
        return false;
    }
    // Selected before the program check, so a draw without a program still reaches the destination
    // and reports true.
    settings->frameBufferManager()->useCurrentDestination(true, ColorT<float>(0, 0, 0, 0));
    if (!mShader) {
        return true;
    }
    mShader->useProgram();
    mShader->setUniform1f("flip", PassDrawing::flipValue(*texture));
    mShader->setUniformTexture("texture_j1x", GL_TEXTURE_2D, static_cast<int>(texture->id), 0);
    PassDrawing::drawQuad(*mShader, settings->quadBuffer(), GL_TRIANGLE_FAN);
    mShader->unuseProgram();
    return true;
}

void MultiplyAlphaPass::unprepare()
{
    // Only this pass's reference is dropped; the next prepareForFrame looks the program up again.
    mShader.reset();
}

} // namespace Core
} // namespace NQVideoEngine
