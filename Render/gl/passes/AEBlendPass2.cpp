/*
 * Draws a placed quad over a cleared destination and blends it in the shader with un-premultiplied
 * colours, using the first blend pass's static helpers for the projection, quad buffer, shader
 * choice and shared uniforms. What it adds is its own fragment stage and a flag that chooses the
 * output alpha. prepareForFrame must run before drawSelf, because it makes the vertex buffer.
 */
#include "gl/passes/AEBlendPass2.h"

#include "core/TimeUnit.h"
#include "gl/Driver.h"
#include "gl/GLShader.h"
#include "gl/GLTexture.h"
#include "gl/passes/AEBlendPass.h"

namespace NQVideoEngine {
namespace Core {

const char* const AEBlendPass2::kMatchName = "JX_Blend_Pass2";

namespace {

// The blend definitions are added for normal mode as well, because the formula calls the mode's
// function in each variant that reads a previous texture.
std::string fragmentSource(bool usePrevious, BlendMode mode)
{
    std::string s = "uniform float alpha;\n"
                    "uniform float asFinal;\n"
                    "uniform sampler2D texture_j1x;\n"
                    "varying vec2 textureCoords;\n";
    if (usePrevious) {
        s += "varying vec4 location;\n"
             "uniform lowp float flip_previous;\n"
             "uniform sampler2D previousTexture;\n";
    }
    s += BlendModes::GetBlendDefineStr(mode);
    s += "void main()\n"
         "{\n";
    // Without a previous texture the output is the source times opacity, and asFinal has no
    // effect.
    if (!usePrevious) {
        return s + "    gl_FragColor = texture2D(texture_j1x, textureCoords) * alpha;\n}\n";
    }
    // The combined alpha a only weighs the colours, and its zero case returns early because s.a /
    // a would divide by zero. The output alpha comes from the source alone: with source alpha 0.8
    // and opacity 0.5 it is 0.4 when asFinal is 1 and 0.8 when it is 0. So the backdrop adds
    // colour but no coverage.
    return s
        + "    vec4 sourceColor = texture2D(texture_j1x, textureCoords);\n"
          "    float sourceAlpha = sourceColor.a;\n"
          "    sourceColor *= alpha;\n"
          "    vec2 screen = location.xy / location.w / 2.0 + 0.5;\n"
          "    screen = vec2(screen.x, screen.y * sign(flip_previous) + step(flip_previous, 0.0));\n"
          "    vec4 p = JX_DivideAlpha_4(texture2D(previousTexture, screen));\n"
          "    vec4 s = JX_DivideAlpha_4(sourceColor);\n"
          "    float a = s.a + p.a * (1.0 - s.a);\n"
          "    if (a == 0.0) {\n"
          "        gl_FragColor = vec4(0.0);\n"
          "        return;\n"
          "    }\n"
          "    vec3 rgb = (1.0 - s.a / a) * p.rgb + (s.a / a) * ((1.0 - p.a) * s.rgb + p.a * "
        + BlendModes::GetBlendName(mode)
        + "(p.rgb, s.rgb));\n"
          "    float outAlpha = mix(sourceAlpha, s.a, asFinal);\n"
          "    gl_FragColor = vec4(rgb * outAlpha, outAlpha);\n"
          "}\n";
}

} // namespace

AEBlendPass2::AEBlendPass2(RenderLayer* layer)
    : RenderPass(layer, kMatchName, 0, 0)
    , mProjection(AEBlendPass::orthographic(2, 2))
{
    buildShader(true, BlendNormal, true);
    buildShader(false, BlendNormal, true);
}

// Takes over the projection as it stands, including one given through setProjection. GL objects
// stay with the original, and the copy makes its own on its first frame.
AEBlendPass2::AEBlendPass2(const AEBlendPass2& other)
    : RenderPass(other)
    , mPreviousTexture(other.mPreviousTexture)
    , mBlendMode(other.mBlendMode)
    , mAlpha(other.mAlpha)
    , mTransform(other.mTransform)
    , mProjection(other.mProjection)
    , mSourceSize(other.mSourceSize)
    , mViewSize(other.mViewSize)
    , mAsFinal(other.mAsFinal)
{
}

AEBlendPass2::~AEBlendPass2()
{
    AEBlendPass::deleteBuffer(mVertexBuffer);
}

void AEBlendPass2::setViewSize(int width, int height)
{
    // Returning here keeps a custom projection in place while the size is unchanged.
    if (Vec2i(width, height) == mViewSize) {
        return;
    }
    mViewSize = Vec2i(width, height);
    mProjection = AEBlendPass::orthographic(width, height);
}

void AEBlendPass2::setAlpha(float alpha, bool asFinal)
{
    mAlpha = alpha;
    mAsFinal = asFinal;
}

std::shared_ptr<GLShader> AEBlendPass2::buildShader(bool usePrevious, BlendMode mode, bool registerOnly)
{
    return AEBlendPass::buildVariant(
        mParent, mOwnShaders, kMatchName, usePrevious, mode, registerOnly, fragmentSource(usePrevious, mode));
}

void AEBlendPass2::prepareForFrame(const TimeUnit& time)
{
    if (mVertexBuffer == 0) {
        mVertexBuffer = AEBlendPass::createQuadBuffer();
    }
    RenderPass::prepareForFrame(time);
}

bool AEBlendPass2::drawSelf(const std::shared_ptr<GLTexture>& texture, const TimeUnit&)
{
    // The texture is checked first, so a call without one leaves the destination uncleared.
    if (!texture || !AEBlendPass::clearDestination(mParent)) {
        return false;
    }
    const bool usePrevious = mPreviousTexture != nullptr;
    AEBlendPass::selectShader(mParent, AEBlendPass::variantKey(kMatchName, usePrevious, mBlendMode), mShader,
        mShaderKey, [&] { return buildShader(usePrevious, mBlendMode, false); });
    mShader->useProgram();
    // drawBlended does not know this uniform, so it is set here, once the program is in use.
    mShader->setUniform1f("asFinal", mAsFinal ? 1.0f : 0.0f);
    // The previous pointer is null exactly when usePrevious is false, so the uniforms sent match
    // the chosen variant.
    AEBlendPass::drawBlended({mShader.get(), mVertexBuffer, &mTransform, &mProjection, mSourceSize.x, mSourceSize.y,
        mViewSize.x, mViewSize.y, mAlpha, texture.get(), mPreviousTexture.get()});
    return true;
}

void AEBlendPass2::unprepare()
{
    // Just the current choice is dropped; shaders in mOwnShaders live as long as the pass.
    mShader.reset();
    mShaderKey.clear();
    AEBlendPass::deleteBuffer(mVertexBuffer);
    mPreviousTexture.reset();
}

} // namespace Core
} // namespace NQVideoEngine
