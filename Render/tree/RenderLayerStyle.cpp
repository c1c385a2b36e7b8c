/*
 * Gives layer styles their common drawing steps: finding a shader program for a blend mode,
 * clearing the destination and drawing a quad. programFor tries the kept program, then the
 * registered one, then the caller's build function. Registration and lookup both go through
 * programKey, so a program registered by buildProgram can be found by a later programFor.
 * unprepare drops the textures and program together, after which the textures must be set again
 * before they are read.
 */
#include "tree/RenderLayerStyle.h"

#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLShader.h"
#include "gl/GLShaderManager.h"
#include "gl/GLTexture.h"
#include "gl/passes/PassDrawing.h"
#include "tree/RenderAVLayer.h"

namespace NQVideoEngine {
namespace Core {

RenderLayerStyle::RenderLayerStyle(RenderAVLayer* layer, const std::string& enableKey, unsigned int styleType)
    : RenderPass(layer, enableKey, 0, 0)
    , mStyleType(styleType)
{
}

RenderLayerStyle::RenderLayerStyle(const RenderLayerStyle& other)
    : RenderPass(other)
    , mStyleType(other.mStyleType)
    , mLayerTexture(other.mLayerTexture)
    , mBackdropTexture(other.mBackdropTexture)
{
}

RenderLayerStyle::~RenderLayerStyle() = default;

void RenderLayerStyle::setLayerTexture(
    const std::shared_ptr<GLTexture>& layerTexture, const std::shared_ptr<GLTexture>& backdropTexture)
{
    mLayerTexture = layerTexture;
    mBackdropTexture = backdropTexture;
}

void RenderLayerStyle::unprepare()
{
    RenderPass::unprepare();
    mLayerTexture.reset();
    mBackdropTexture.reset();
    mProgram.reset();
    // Cleared with the program, so that a key is stored only while a program is held.
    mProgramKey.clear();
}

std::string RenderLayerStyle::programKey(BlendMode mode) const
{
    return rootStream()->matchName() + "_" + std::to_string(static_cast<int>(mode));
}

std::shared_ptr<GLShader> RenderLayerStyle::programFor(
    BlendMode mode, const std::function<std::shared_ptr<GLShader>()>& build)
{
    const std::string key = programKey(mode);
    // With one program kept, going from mode A to B and back to A repeats the lookup, and the
    // build too if A is not registered.
    if (mProgram && key == mProgramKey) {
        return mProgram;
    }
    std::shared_ptr<GLShader> program = PassDrawing::registeredProgram(mParent, key);
    // build may be an empty function; the result is then null when nothing is registered.
    if (!program && build) {
        program = build();
    }
    mProgram = program;
    // A failed attempt stores no key, and the next call searches again.
    mProgramKey = program ? key : std::string();
    return mProgram;
}

std::shared_ptr<GLShader> RenderLayerStyle::buildProgram(
    BlendMode mode, const std::string& vertex, const std::string& fragment, bool registerWithManager)
{
    if (registerWithManager) {
        PassDrawing::registerProgram(
            mParent, programKey(mode), vertex, fragment, GLShaderTypeES2, GLShaderCachePriority2);
        // Null here means registered rather than failed; the program is fetched by its key later.
        return nullptr;
    }
    auto program = std::make_shared<GLShader>(vertex, fragment, GLShaderTypeES2);
    // These locations must agree with the ones the quad is drawn with. OpenGL applies a binding
    // when the program is linked, so they are set before the program is handed out.
    program->addAttributeBinding("position", 0);
    program->addAttributeBinding("inCoords", 1);
    return program;
}

bool RenderLayerStyle::clearCurrentDestination()
{
    // A style without a parent layer ends up in the same false return as one without a
    // destination.
    std::shared_ptr<GLFrameBufferManager> frameBuffers = mParent ? mParent->frameBufferManager() : nullptr;
    if (!frameBuffers || !frameBuffers->currentDestination()) {
        return false;
    }
    frameBuffers->useCurrentDestination(true, ColorT<float>(0, 0, 0, 0));
    return true;
}

bool RenderLayerStyle::drawQuad(GLShader& program)
{
    std::shared_ptr<GLGlobalSettings> settings = mParent ? mParent->glGlobalSettings() : nullptr;
    if (!settings) {
        return false;
    }
    // As a triangle fan, the buffer's vertices must run in order around the quad.
    PassDrawing::drawQuad(program, settings->quadBuffer(), GL_TRIANGLE_FAN);
    return true;
}

} // namespace Core
} // namespace NQVideoEngine
