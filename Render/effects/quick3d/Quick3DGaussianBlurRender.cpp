/*
 * Turns a blur scale into generated shader source and runs it over a texture. A changed scale only
 * updates the stored radius and sigma and marks the program stale; the next draw asks both source
 * generators for new text. Each generator rebuilds the same kernel from that stored state, which
 * keeps the two stages in step. One program serves both passes, with the direction chosen by the
 * texelOffset uniform. The two classes at the end pass their differences to GaussianBlurRender,
 * which does their drawing.
 */
#include "effects/quick3d/Quick3DGaussianBlurRender.h"

#include <algorithm>

#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLShader.h"
#include "gl/GLTexture.h"
#include "gl/passes/PassDrawing.h"

namespace NQVideoEngine {
namespace Core {

namespace {

std::string index(long long i)
{
    return std::to_string(i);
}

// Colour is multiplied by alpha here, so running this stage twice would darken translucent texels:
// alpha 0.5 would scale colour by 0.25.
const char* const kCopyFragment = "uniform sampler2D videoTexture;\n"
                                  "in vec2 uv;\n"
                                  "out vec4 colourOut;\n"
                                  "void main()\n"
                                  "{\n"
                                  "    vec4 c = texture(videoTexture, uv);\n"
                                  "    colourOut = vec4(c.rgb * c.a, c.a);\n"
                                  "}\n";

} // namespace

// The shader is a raw owning pointer, which is why copying the class is disabled: two copies would
// delete the same shader.
Quick3DGaussianBlurRender::~Quick3DGaussianBlurRender()
{
    delete mShader;
}

void Quick3DGaussianBlurRender::setBlurScale(float scale)
{
    // The rounded scales are compared, so inputs that round alike keep the current program instead
    // of rebuilding it on small changes.
    if (GaussianBlurRender::RoundScale(scale) == mBlurScale) {
        return;
    }
    calculateSampleRadiusAndSigmaFromPixel(scale);
    mNeedsRebuild = true;
}

long long Quick3DGaussianBlurRender::calculateSampleRadiusAndSigmaFromPixel(float scale)
{
    mBlurScale = GaussianBlurRender::RoundScale(scale);
    mSigma = mBlurScale;
    mSampleRadius = GaussianBlurRender::SampleRadiusForScale(mBlurScale);
    return mSampleRadius;
}

std::string Quick3DGaussianBlurRender::getVertexFunction() const
{
    if (mSampleRadius <= 0) {
        // A copy: the shared stage, its coordinates flipped as the input asks.
        return GLPassRunner::Glsl3QuadVertex();
    }
    const GaussianBlurRender::Kernel kernel = GaussianBlurRender::BuildKernel(mSampleRadius, mSigma);
    const long long pairs = static_cast<long long>(kernel.pairWeights.size());
    const long long varying = std::min<long long>(pairs, GaussianBlurRender::kVaryingPairs);
    // The array holds the centre plus two coordinates per pair, so 3 pairs need 7 entries. A flip
    // of 1 leaves y alone, and -1 gives 1 - y; 0 would collapse every y to 1.
    std::string s = "in vec2 position;\n"
                    "in vec2 input_uv;\n"
                    "uniform vec2 texelOffset;\n"
                    "uniform vec2 viewSize;\n"
                    "uniform float flip;\n"
                    "out vec2 uv;\n"
                    "out vec2 blurCoordinates["
        + index(2 * varying + 1)
        + "];\n"
          "void main()\n"
          "{\n"
          "    gl_Position = vec4(position, 0.0, 1.0);\n"
          "    vec2 c = vec2(input_uv.x, input_uv.y * sign(flip) + step(flip, 0.0));\n"
          "    vec2 d = texelOffset / viewSize;\n"
          "    blurCoordinates[0] = c;\n";
    // Pair p takes slots 2p + 1 (plus side) and 2p + 2 (minus side), so pair 2 uses slots 5 and 6.
    // The fragment stage reads by the same numbering.
    for (long long p = 0; p < varying; ++p) {
        const std::string offset = GaussianBlurRender::FormatNumber(kernel.pairOffsets[static_cast<size_t>(p)], 6);
        s += "    blurCoordinates[" + index(2 * p + 1) + "] = c + d * " + offset + ";\n";
        s += "    blurCoordinates[" + index(2 * p + 2) + "] = c - d * " + offset + ";\n";
    }
    return s + "    uv = c;\n}\n";
}

std::string Quick3DGaussianBlurRender::getFragmentFunction() const
{
    if (mSampleRadius <= 0) {
        return kCopyFragment;
    }
    const GaussianBlurRender::Kernel kernel = GaussianBlurRender::BuildKernel(mSampleRadius, mSigma);
    const long long pairs = static_cast<long long>(kernel.pairWeights.size());
    const long long varying = std::min<long long>(pairs, GaussianBlurRender::kVaryingPairs);
    // The array size must equal the vertex stage's or the program won't link. GLSL ES also wants a
    // shared uniform to have one precision in both stages, and highp is the vertex default.
    std::string s = "uniform sampler2D videoTexture;\n"
                    "uniform highp vec2 texelOffset;\n"
                    "uniform highp vec2 viewSize;\n"
                    "in vec2 uv;\n"
                    "in vec2 blurCoordinates["
        + index(2 * varying + 1)
        + "];\n"
          "out vec4 colourOut;\n"
          "void main()\n"
          "{\n"
          "    vec4 sum = texture(videoTexture, blurCoordinates[0]) * "
        + GaussianBlurRender::FormatNumber(kernel.centre, 6) + ";\n";
    // The kernel is symmetric, so both sides of a pair are summed first and share one weight.
    for (long long p = 0; p < varying; ++p) {
        const std::string weight = GaussianBlurRender::FormatNumber(kernel.pairWeights[static_cast<size_t>(p)], 6);
        s += "    sum += (texture(videoTexture, blurCoordinates[" + index(2 * p + 1)
            + "]) + texture(videoTexture, blurCoordinates[" + index(2 * p + 2) + "])) * " + weight + ";\n";
    }
    // Pairs beyond the varying limit get their coordinates per fragment, from the same centre and
    // step, so a wide kernel isn't cut short by the number of interpolated values.
    if (pairs > GaussianBlurRender::kVaryingPairs) {
        s += "    highp vec2 singlStepOffset = texelOffset / viewSize;\n";
        for (long long p = GaussianBlurRender::kVaryingPairs; p < pairs; ++p) {
            const std::string weight = GaussianBlurRender::FormatNumber(kernel.pairWeights[static_cast<size_t>(p)], 6);
            const std::string offset = GaussianBlurRender::FormatNumber(kernel.pairOffsets[static_cast<size_t>(p)], 6);
            s += "    sum += (texture(videoTexture, blurCoordinates[0] + singlStepOffset * " + offset
                + ") + texture(videoTexture, blurCoordinates[0] - singlStepOffset * " + offset + ")) * " + weight
                + ";\n";
        }
    }
    return s + "    colourOut = sum;\n}\n";
}

bool Quick3DGaussianBlurRender::draw(RenderLayer* layer, const Vec2i& size, const std::shared_ptr<GLTexture>& input)
{
    std::shared_ptr<GLGlobalSettings> settings = PassDrawing::glSettings(layer);
    std::shared_ptr<GLFrameBufferManager> framebuffers = settings ? settings->frameBufferManager() : nullptr;
    std::shared_ptr<GLRenderDestination> destination = framebuffers ? framebuffers->currentDestination() : nullptr;
    if (!input || !destination) {
        return false;
    }
    if (mNeedsRebuild || mShader == nullptr) {
        delete mShader;
        mShader = new GLShader(getVertexFunction(), getFragmentFunction(), GLShaderTypeGLSL3);
        // Attribute locations take effect when a program is linked, so they are registered before
        // buildShader. Both coordinate names share slot 1, so the quad data fits whichever vertex
        // stage is in use.
        mShader->addAttributeBinding("position", 0);
        mShader->addAttributeBinding("input_uv", 1);
        mShader->addAttributeBinding("inCoords", 1);
        mNeedsRebuild = false;
        ++mProgramBuilds;
    }
    if (!mShader->buildShader()) {
        return false;
    }
    const Vec2i target = destination->texture() ? Vec2i(destination->texture()->width, destination->texture()->height)
                                                : Vec2i(destination->width(), destination->height());
    GLPass copy;
    copy.shader = mShader;
    copy.inputs = {GLPassInput("videoTexture", input, 0)};
    copy.size = target;
    if (mSampleRadius <= 0) {
        // One pass: a second would premultiply again.
        return mRunner.draw(settings.get(), copy);
    }
    // A texture set by the caller wins over one obtained for this draw. It may differ from size:
    // the pass covers the texture's own dimensions, while the texel step still comes from size.
    std::shared_ptr<GLTexture> temp
        = mTempTexture ? mTempTexture : GLPassRunner::Texture(settings.get(), size.x, size.y);
    if (!temp) {
        return false;
    }
    // The shader divides texelOffset by viewSize, so for a size of 200 x 100 the vertical step is
    // 0.01 in y and the horizontal step 0.005 in x.
    const GLPassValue view = GLPassValue::Float("viewSize", static_cast<float>(size.x), static_cast<float>(size.y));
    GLPass vertical = copy;
    vertical.output = temp;
    vertical.size = Vec2i(temp->width, temp->height);
    vertical.values = {view, GLPassValue::Float("texelOffset", 0.0f, 1.0f)};
    GLPass horizontal = copy;
    horizontal.inputs = {GLPassInput("videoTexture", temp, 0)};
    // The vertical pass has already dealt with the input's orientation, so no flip is taken from
    // the intermediate texture.
    horizontal.flipFromInput = false;
    horizontal.values = {view, GLPassValue::Float("texelOffset", 1.0f, 0.0f)};
    // The order matters: the horizontal pass reads what the vertical pass has just written to
    // temp.
    return mRunner.run(settings.get(), {vertical, horizontal});
}

// The first sample keeps the whole texel in origin so that the output can return its green, blue
// and alpha unblurred. Its text stops after the multiplication sign, leaving the weight to be
// appended.
Quick3DGaussianBlur2Render::Quick3DGaussianBlur2Render()
    : GaussianBlurRender(false, [] {
        Variant variant;
        variant.firstSample = "    vec4 origin = readTexture(videoTexture, blurCoordinates[0]);\n"
                              "    float sum = origin.r * ";
        variant.channel = ".r";
        variant.output = "    gl_FragColor = vec4(sum, origin.gba);\n";
        return variant;
    }())
{
}

// The variant is left at its defaults, so the threshold flag is the one thing this class chooses.
Neon3DGaussianBlurRender::Neon3DGaussianBlurRender(bool thresholdMode)
    : GaussianBlurRender(thresholdMode, Variant())
{
}

} // namespace Core
} // namespace NQVideoEngine
