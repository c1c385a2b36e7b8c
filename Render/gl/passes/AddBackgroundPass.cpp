/*
 * Fills the current destination with a plain colour, or with the input picture scaled to cover it
 * and, when the blur amount is above 0, blurred. The two parameters live in streams that
 * prepareForFrame samples into plain members, which drawSelf then reads, so the order matters.
 * Type 1 is the colour, type 0 is the picture with its blur, and any other type draws the picture
 * unblurred. The pass owns its blur effect and deletes it when the type changes, on unprepare and
 * on destruction.
 */
#include "gl/passes/AddBackgroundPass.h"

#include "core/JxSeconds.h"
#include "core/TimeUnit.h"
// Kept: the pass blurs with the fast blur effect it exposes and samples its composition.
#include "effects/blur/FastBlur.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLShader.h"
#include "gl/GLTexture.h"
#include "gl/passes/FullScreenRenderPass.h"
#include "gl/passes/PassDrawing.h"
#include "properties/KeyframeStream.h"
#include "tree/RenderComp.h"

namespace NQVideoEngine {
namespace Core {

const char* const AddBackgroundPass::kMatchName = "JX_Add_Background_Pass";

const char* const AddBackgroundPass::kFragmentShader
    = "varying vec2 textureCoords;\n"
      "uniform sampler2D texture_j1x;\n"
      "uniform vec2 offset;\n"
      "uniform vec2 scale;\n"
      "uniform float alpha;\n"
      "void main()\n"
      "{\n"
      "    gl_FragColor = texture2D(texture_j1x, textureCoords * scale + offset) * alpha;\n"
      "}\n";

const StreamTable<AddBackgroundPass>& AddBackgroundPass::streamTable()
{
    using Pass = AddBackgroundPass;
    using Row = StreamTable<Pass>::Row;
    // Built once, on first use, and shared by all instances: the rows hold member pointers, so
    // create, copy and load act on the pass they are given.
    static const StreamTable<Pass> table(&Pass::mStreams,
        {
            Row("JX_Background-0001", "Blur Amount", PropertyValue::kOneD, 2, true)
                .in(&Pass::mBlurAmountStream)
                .loads(&Pass::mBlurAmount),
            Row("JX_Background-0002", "Color", PropertyValue::kColor, PropertyValue(ColorT<float>(1, 1, 1, 1)))
                .in(&Pass::mColorStream)
                .loads(&Pass::mColor),
        });
    return table;
}

AddBackgroundPass::AddBackgroundPass(RenderLayer* layer)
    : RenderPass(layer, kMatchName, 0, 0)
{
    streamTable().create(*this);
    // The vertex stage is the output pass's textured quad with its flip uniform.
    PassDrawing::registerProgram(mParent, kMatchName, FullScreenRenderPass::kVertexShader, kFragmentShader,
        GLShaderTypeES2, GLShaderCachePriority2);
}

AddBackgroundPass::AddBackgroundPass(const AddBackgroundPass& other)
    : RenderPass(other)
    , mType(other.mType)
{
    // The base copy brings no parameters, so the streams are copied here. The blur effect is not
    // taken over, as each pass deletes its own.
    streamTable().copy(*this, other);
}

AddBackgroundPass::~AddBackgroundPass()
{
    delete mBlur;
}

void AddBackgroundPass::setBlurAmount(int amount)
{
    // Dropping the keyframes first makes the new default hold for the whole time line. mBlurAmount
    // itself changes at the next prepareForFrame.
    mBlurAmountStream->clearKeyframes();
    mBlurAmountStream->setDefaultValue(PropertyValue(amount));
}

void AddBackgroundPass::setColor(const ColorT<float>& color)
{
    mColorStream->clearKeyframes();
    mColorStream->setDefaultValue(PropertyValue(color));
}

// Finds the centred part of the texture that fills the destination without distortion; both
// aspects must be above 0. With destination aspect 2 and texture aspect 1, scale is (1, 0.5) and
// offset (0, 0.25), the middle half of the height. Equal aspects give scale 1 and offset 0.
void AddBackgroundPass::aspectFill(float destinationAspect, float textureAspect, float scale[2], float offset[2])
{
    const float r = destinationAspect;
    const float q = textureAspect;
    if (r > q) {
        scale[0] = 1;
        scale[1] = q / r;
        offset[0] = 0;
        offset[1] = (1 - q / r) * 0.5f;
    } else {
        scale[0] = r / q;
        scale[1] = 1;
        offset[0] = (1 - r / q) * 0.5f;
        offset[1] = 0;
    }
}

void AddBackgroundPass::prepareForFrame(const TimeUnit& time)
{
    RenderPass::prepareForFrame(time);
    // Must precede the blur setup below, which reads the amount loaded here for this time.
    streamTable().load(*this, JxSeconds2Milli(time.seconds()));
    if (mType != 0) {
        delete mBlur;
        mBlur = nullptr;
        return;
    }
    if (mBlur == nullptr) {
        mBlur = new FastBlur(mParent);
        // Makes the blur use the size that drawSelf gives it through setSize.
        mBlur->setUseOwnSize(true);
    }
    mBlur->setBlurRadius(static_cast<float>(mBlurAmount));
    mBlur->setBlurStrength(static_cast<unsigned int>(mBlurStrength));
}

bool AddBackgroundPass::drawSelf(const std::shared_ptr<GLTexture>& texture, const TimeUnit& time)
{
    std::shared_ptr<GLGlobalSettings> settings = mParent ? mParent->glGlobalSettings() : nullptr;
    if (!settings) {
        return false;
    }
    std::shared_ptr<GLFrameBufferManager> framebuffers = settings->frameBufferManager();
    // Comes before the texture check, as the colour needs no input picture: the clear itself does
    // the painting.
    if (mType == 1) {
        framebuffers->useCurrentDestination(true, mColor);
        return true;
    }
    std::shared_ptr<GLRenderDestination> destination = framebuffers->currentDestination();
    if (!texture || !destination) {
        return false;
    }
    // The program registered by the constructor is looked up once and held until unprepare.
    if (!mShader) {
        mShader = PassDrawing::registeredProgram(mParent, kMatchName);
        if (!mShader) {
            return false;
        }
    }
    const int width = destination->width();
    const int height = destination->height();
    float scale[2];
    float offset[2];
    aspectFill(static_cast<float>(width) / static_cast<float>(height),
        static_cast<float>(texture->width) / static_cast<float>(texture->height), scale, offset);

    const bool blurred = mBlurAmount > 0 && mBlur != nullptr;
    // The blur needs the scaled picture as its input, so that picture goes into a temporary
    // texture while the real target is saved.
    if (blurred) {
        destination->save();
        destination->setTexture(mParent->generateTexture(width, height));
    }
    framebuffers->useCurrentDestination(true, ColorT<float>(0, 0, 0, 0));
    mShader->useProgram();
    mShader->setUniformTexture("texture_j1x", GL_TEXTURE_2D, static_cast<int>(texture->id), 0);
    // This uniform belongs to the vertex stage borrowed from the full-screen pass; the others set
    // here are declared in kFragmentShader.
    mShader->setUniform1f("flip", PassDrawing::flipValue(*texture));
    mShader->setUniform2f("scale", scale[0], scale[1]);
    mShader->setUniform2f("offset", offset[0], offset[1]);
    mShader->setUniform1f("alpha", mAlpha);
    PassDrawing::drawQuad(*mShader, settings->quadBuffer(), GL_TRIANGLE_FAN);
    mShader->unuseProgram();

    if (blurred) {
        // The temporary texture has to be fetched before restore, which puts the saved target
        // back; the blur then draws into that target.
        std::shared_ptr<GLTexture> copy = destination->texture();
        destination->restore();
        RenderComp* comp = mParent->parentComp();
        // The blur is sized by the composition's unscaled size, or by the destination's when the
        // layer has no composition.
        mBlur->setSize(comp ? comp->width(false) : width, comp ? comp->height(false) : height);
        mBlur->draw(copy, time);
    }
    return true;
}

void AddBackgroundPass::unprepare()
{
    RenderPass::unprepare();
    mShader.reset();
    delete mBlur;
    // Cleared so that prepareForFrame makes a new effect and the destructor does not delete this
    // one again.
    mBlur = nullptr;
}

} // namespace Core
} // namespace NQVideoEngine
