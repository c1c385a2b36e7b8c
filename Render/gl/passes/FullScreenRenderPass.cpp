/*
 * Draws one texture over an entire target as the last step of a picture's way out. prepareForFrame
 * wraps the chosen output, a framebuffer or a texture, in a destination, and drawSelf pushes that
 * destination, draws the quad and pops it again. Without an own destination, or with
 * drawToCurrentDestination set, the draw goes to whatever is current. buildShader must have
 * registered the program before the first draw, which looks it up by name and keeps it until
 * unprepare.
 */
#include "gl/passes/FullScreenRenderPass.h"

#include "core/TimeUnit.h"
#include "core/corelog.h"
#include "gl/CompositingRoad.h"
#include "gl/Driver.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLShader.h"
#include "gl/GLShaderManager.h"
#include "gl/GLTexture.h"
#include "gl/passes/PassDrawing.h"

namespace NQVideoEngine {
namespace Core {

const char* const FullScreenRenderPass::kMatchName = "JX_Full_Screen_Pass";

const char* const FullScreenRenderPass::kVertexShader
    = "attribute vec2 position;\n"
      "attribute vec2 inCoords;\n"
      "uniform float flip;\n"
      "varying vec2 textureCoords;\n"
      "void main()\n"
      "{\n"
      "    gl_Position = vec4(position, 0.0, 1.0);\n"
      "    textureCoords = vec2(inCoords.x, inCoords.y * sign(flip) + step(flip, 0.0));\n"
      "}\n";

const char* const FullScreenRenderPass::kFragmentShader = "varying vec2 textureCoords;\n"
                                                          "uniform sampler2D texture_j1x;\n"
                                                          "void main()\n"
                                                          "{\n"
                                                          "    gl_FragColor = texture2D(texture_j1x, textureCoords);\n"
                                                          "}\n";

FullScreenRenderPass::FullScreenRenderPass(
    RenderLayer* layer, bool flip, unsigned int outputTexture, int outputFramebuffer)
    : RenderPass(layer, kMatchName, 0, 0)
    , mBackgroundColor(0, 0, 0, 0)
    , mOutputFramebuffer(outputFramebuffer)
    , mFlip(flip)
    , mJustCopy(false)
{
    // The texture is wrapped under the caller's GL name; the size given here is replaced in
    // prepareForFrame when the destination is made from it.
    if (outputTexture != 0) {
        mCustomOutput = std::make_shared<GLTexture>(outputTexture, width(false), height(false), false, ColorFormatRGBA);
    }
}

FullScreenRenderPass::~FullScreenRenderPass() = default;

void FullScreenRenderPass::buildShader()
{
    PassDrawing::registerProgram(
        mParent, kMatchName, kVertexShader, kFragmentShader, GLShaderTypeES2, GLShaderCachePriority0);
}

void FullScreenRenderPass::setCustomOutput(const std::shared_ptr<GLTexture>& texture)
{
    mCustomOutput = texture;
    // With no destination yet, storing the texture is enough, because prepareForFrame builds the
    // destination from it.
    if (mDestination) {
        mDestination->setForceReattach(true);
        mDestination->setTexture(texture);
    }
}

bool FullScreenRenderPass::useCustomOutputDestination() const
{
    // Framebuffer 0 is a valid target, so the test is for zero or above and only negative numbers
    // mean none.
    return mCustomOutput != nullptr || mOutputFramebuffer >= 0;
}

std::shared_ptr<GLRenderDestination> FullScreenRenderPass::getDestination() const
{
    return useCustomOutputDestination() ? mDestination : std::shared_ptr<GLRenderDestination>();
}

std::shared_ptr<GLTexture> FullScreenRenderPass::getOutputTexture() const
{
    // The custom texture is returned even before a destination exists.
    if (mCustomOutput) {
        return mCustomOutput;
    }
    return mDestination ? mDestination->texture() : std::shared_ptr<GLTexture>();
}

void FullScreenRenderPass::prepareForFrame(const TimeUnit& time)
{
    RenderPass::prepareForFrame(time);
    // The destination is made once and then kept, so its size is the one in force at that first
    // call until unprepare drops it.
    if (!useCustomOutputDestination() || mDestination || drawToCurrentDestination) {
        return;
    }
    // A framebuffer takes precedence when a texture was given as well.
    if (mOutputFramebuffer >= 0) {
        mDestination
            = std::make_shared<GLRenderDestination>(width(true), height(true), static_cast<GLuint>(mOutputFramebuffer));
    } else {
        // This writes the size into the caller's own texture object, which is shared and not
        // copied.
        mCustomOutput->width = width(true);
        mCustomOutput->height = height(true);
        mDestination = std::make_shared<GLRenderDestination>(mCustomOutput);
    }
}

bool FullScreenRenderPass::drawSelf(const std::shared_ptr<GLTexture>& texture, const TimeUnit&)
{
    if (!texture) {
        return false;
    }
    std::shared_ptr<GLGlobalSettings> settings = PassDrawing::glSettings(mParent);
    if (!settings) {
        JXLogError("%s: the pass has no layer with GL settings", kMatchName);
        return false;
    }
    if (!mShader) {
        mShader = settings->shaderManager()->getShader(kMatchName);
        if (!mShader) {
            JXLogError("%s: program not registered", kMatchName);
            return false;
        }
    }
    // A missing or failed program is reported (the build logs why) before any target is touched.
    if (!mShader->buildShader()) {
        return false;
    }

    std::shared_ptr<GLFrameBufferManager> framebuffers = settings->frameBufferManager();
    const bool ownDestination = mDestination && !drawToCurrentDestination;
    // The push has to come before useCurrentDestination, which otherwise would bind and clear the
    // target that was current before.
    if (ownDestination) {
        framebuffers->pushDestination(mDestination);
    }
    if (mJustCopy) {
        // The opaque full-target copy writes every pixel: no clear before it on the direct road.
        const bool clear = !CompositingRoad::direct();
        if (!clear) {
            settings->disableBlend();
        }
        framebuffers->useCurrentDestination(clear, ColorT<float>(0, 0, 0, 0));
    } else {
        // The background is laid down by the clear, and blending then puts the picture over it.
        framebuffers->useCurrentDestination(true, mBackgroundColor);
        settings->enableBlend();
    }

    OpenGLSuite* gl = Driver::GL();
    mShader->useProgram();
    mShader->setUniformTexture("texture_j1x", GL_TEXTURE_2D, static_cast<int>(texture->id), 0);
    // Two flips cancel out: a flipped texture with a requested flip is sampled upright, as is an
    // unflipped one without. When just one of the two is set, -1 turns y into 1 - y.
    mShader->setUniform1f("flip", mFlip == texture->flipped ? 1.0f : -1.0f);
    gl->glBindBuffer(GL_ARRAY_BUFFER, settings->quadBuffer());
    // With a buffer bound, the pointers are byte offsets. A vertex takes 16 bytes, two floats of
    // position at 0 and two of texture coordinates at 8.
    mShader->setAttribute2fv(0, nullptr, 16);
    mShader->setAttribute2fv(1, reinterpret_cast<const float*>(8), 16);
    gl->glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    mShader->disableVertexAttributeArray(0);
    mShader->disableVertexAttributeArray(1);
    mShader->unuseProgram();
    // Buffer and texture bindings are reset so that later GL code does not pick them up by
    // accident.
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glBindTexture(GL_TEXTURE_2D, 0);

    if (!mJustCopy) {
        settings->disableBlend();
    }
    if (mDestination && framebuffers->currentDestination() == mDestination) {
        framebuffers->popDestination();
    }
    return true;
}

void FullScreenRenderPass::unprepare()
{
    // The custom texture and the framebuffer number are kept, so the next prepareForFrame can
    // build the destination again.
    RenderPass::unprepare();
    mDestination.reset();
    mShader.reset();
}

} // namespace Core
} // namespace NQVideoEngine
