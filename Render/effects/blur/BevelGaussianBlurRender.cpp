#include "effects/blur/BevelGaussianBlurRender.h"

#include <algorithm>

#include "gl/Driver.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLShader.h"
#include "gl/GLTexture.h"
#include "gl/GLTextureManager.h"
#include "gl/passes/GaussianBlurRender.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

namespace {

std::string index(long long i)
{
    return std::to_string(i);
}

std::string number(double value)
{
    return GaussianBlurRender::FormatNumber(value, 6);
}

} // namespace

BevelGaussianBlurRender::BevelGaussianBlurRender(bool thresholdMode)
    : mThresholdMode(thresholdMode)
{
}

BevelGaussianBlurRender::~BevelGaussianBlurRender()
{
    delete mShader;
}

void BevelGaussianBlurRender::setBlurScale(float scale)
{
    if (GaussianBlurRender::RoundScale(scale) == mBlurScale) {
        return;
    }
    calculateSampleRadiusAndSigmaFromPixel(scale);
    mNeedsRebuild = true;
}

void BevelGaussianBlurRender::calculateSampleRadiusAndSigmaFromPixel(float scale)
{
    const float rounded = GaussianBlurRender::RoundScale(scale);
    mBlurScale = rounded;
    mSigma = rounded;
    mSampleRadius = GaussianBlurRender::SampleRadiusForScale(rounded);
}

void BevelGaussianBlurRender::setTempTexture(const std::shared_ptr<GLTexture>& texture)
{
    mTempTexture = texture;
}

std::string BevelGaussianBlurRender::getVertexFunction() const
{
    if (mSampleRadius <= 0) {
        return "attribute vec2 position;\n"
               "attribute vec2 input_uv;\n"
               "uniform lowp float flip;\n"
               "varying vec2 uv;\n"
               "void main()\n"
               "{\n"
               "    gl_Position = vec4(position, 0.0, 1.0);\n"
               "    uv = vec2(input_uv.x, input_uv.y * sign(flip) + step(flip, 0.0));\n"
               "}\n";
    }
    const GaussianBlurRender::Kernel kernel = GaussianBlurRender::BuildKernel(mSampleRadius, mSigma);
    const long long pairs = static_cast<long long>(kernel.pairWeights.size());
    const long long varying = std::min<long long>(pairs, GaussianBlurRender::kVaryingPairs);
    std::string s = "attribute vec2 position;\n"
                    "attribute vec2 input_uv;\n"
                    "uniform vec2 texelOffset;\n"
                    "uniform vec2 viewSize;\n"
                    "uniform lowp float flip;\n"
                    "varying vec2 uv;\n"
                    "varying vec2 blurCoordinates["
        + index(2 * varying + 1)
        + "];\n"
          "void main()\n"
          "{\n"
          "    gl_Position = vec4(position, 0.0, 1.0);\n"
          "    vec2 c = vec2(input_uv.x, input_uv.y * sign(flip) + step(flip, 0.0));\n"
          "    vec2 d = texelOffset / viewSize;\n"
          "    blurCoordinates[0] = input_uv;\n";
    for (long long p = 0; p < varying; ++p) {
        const std::string offset = number(kernel.pairOffsets[static_cast<size_t>(p)]);
        s += "    blurCoordinates[" + index(2 * p + 1) + "] = input_uv + d * " + offset + ";\n";
        s += "    blurCoordinates[" + index(2 * p + 2) + "] = input_uv - d * " + offset + ";\n";
    }
    return s + "    uv = c;\n}\n";
}

std::string BevelGaussianBlurRender::getFragmentFunction() const
{
    if (mSampleRadius <= 0) {
        return "uniform sampler2D videoTexture;\n"
               "varying vec2 uv;\n"
               "void main()\n"
               "{\n"
               "    gl_FragColor = texture2D(videoTexture, uv);\n"
               "}\n";
    }
    const GaussianBlurRender::Kernel kernel = GaussianBlurRender::BuildKernel(mSampleRadius, mSigma);
    const long long pairs = static_cast<long long>(kernel.pairWeights.size());
    const long long varying = std::min<long long>(pairs, GaussianBlurRender::kVaryingPairs);
    std::string s = "uniform sampler2D videoTexture;\n"
                    "uniform highp vec2 texelOffset;\n"
                    "uniform highp vec2 viewSize;\n"
                    "uniform float threshold;\n"
                    "uniform float alphaFactor;\n"
                    "varying vec2 uv;\n"
                    "varying vec2 blurCoordinates["
        + index(2 * varying + 1)
        + "];\n"
          "const vec3 lumaWeight = vec3(0.299, 0.587, 0.114);\n"
          "vec4 readTexture(sampler2D sampler, vec2 coordinate);\n"
          "void main()\n"
          "{\n"
          "    vec4 origin = readTexture(videoTexture, blurCoordinates[0]);\n"
          "    float sum = origin.r * "
        + number(kernel.centre) + ";\n";
    for (long long p = 0; p < varying; ++p) {
        const std::string weight = number(kernel.pairWeights[static_cast<size_t>(p)]);
        s += "    sum += readTexture(videoTexture, blurCoordinates[" + index(2 * p + 1) + "]).r * " + weight + ";\n";
        s += "    sum += readTexture(videoTexture, blurCoordinates[" + index(2 * p + 2) + "]).r * " + weight + ";\n";
    }
    if (pairs > GaussianBlurRender::kVaryingPairs) {
        s += "    highp vec2 singlStepOffset = texelOffset / viewSize;\n";
        for (long long p = GaussianBlurRender::kVaryingPairs; p < pairs; ++p) {
            const std::string weight = number(kernel.pairWeights[static_cast<size_t>(p)]);
            const std::string offset = number(kernel.pairOffsets[static_cast<size_t>(p)]);
            s += "    sum += readTexture(videoTexture, blurCoordinates[0] + singlStepOffset * " + offset + ").r * "
                + weight + ";\n";
            s += "    sum += readTexture(videoTexture, blurCoordinates[0] - singlStepOffset * " + offset + ").r * "
                + weight + ";\n";
        }
    }
    s += "    float m = mix(sum, origin.a * sum, alphaFactor);\n"
         "    gl_FragColor = vec4(m, m, 1.0, origin.a);\n"
         "}\n"
         "vec4 readTexture(sampler2D sampler, vec2 coordinate)\n"
         "{\n"
         "    vec4 texel = texture2D(sampler, coordinate);\n";
    if (mThresholdMode) {
        s += "    return texel * smoothstep(threshold, threshold + 0.01, dot(texel.rgb, lumaWeight));\n";
    } else {
        s += "    return texel;\n";
    }
    return s + "}\n";
}

bool BevelGaussianBlurRender::ensureProgram()
{
    if (mNeedsRebuild || mShader == nullptr) {
        delete mShader;
        mShader = new GLShader(getVertexFunction(), getFragmentFunction(), GLShaderTypeES2);
        mShader->addAttributeBinding("position", 0);
        mShader->addAttributeBinding("input_uv", 1);
        mNeedsRebuild = false;
    }
    return mShader->buildShader();
}

bool BevelGaussianBlurRender::draw(
    RenderLayer* layer, const Vec2i& size, const std::shared_ptr<GLTexture>& input, float threshold)
{
    std::shared_ptr<GLGlobalSettings> settings = layer ? layer->glGlobalSettings() : nullptr;
    std::shared_ptr<GLFrameBufferManager> framebuffers = settings ? settings->frameBufferManager() : nullptr;
    std::shared_ptr<GLRenderDestination> destination = framebuffers ? framebuffers->currentDestination() : nullptr;
    if (!input || !destination || !ensureProgram()) {
        return false;
    }
    const Vec2i scaled = layer->convertByResolutionRatio(size);
    std::shared_ptr<GLTexture> temp = mTempTexture;
    if (!temp) {
        temp = settings->textureManager()->generateTexture(
            std::max(scaled.x, 1), std::max(scaled.y, 1), ColorFormatRGBA);
    }
    if (!temp) {
        return false;
    }
    const ColorT<float> clear(0, 0, 0, 0);
    OpenGLSuite* gl = Driver::GL();
    destination->save();
    destination->setTexture(temp);
    framebuffers->useCurrentDestination(true, clear);
    mShader->useProgram();
    gl->glBindBuffer(GL_ARRAY_BUFFER, settings->quadBuffer());
    mShader->setAttribute2fv(0, nullptr, 16);
    mShader->setAttribute2fv(1, reinterpret_cast<const float*>(8), 16);
    mShader->setUniform2f("viewSize", static_cast<float>(scaled.x), static_cast<float>(scaled.y));
    mShader->setUniform2f("texelOffset", 0.0f, 1.0f);
    mShader->setUniform1f("threshold", 1.0f - threshold);
    mShader->setUniform1f("alphaFactor", 0.0f);
    mShader->setUniformTexture("videoTexture", GL_TEXTURE_2D, static_cast<int>(input->id), 0);
    mShader->setUniform1f("flip", input->flipped ? -1.0f : 1.0f);
    gl->glDrawArrays(GL_TRIANGLE_FAN, 0, 4);

    destination->restore();
    framebuffers->useCurrentDestination(true, clear);
    mShader->setUniform2f("texelOffset", 1.0f, 0.0f);
    mShader->setUniform1f("threshold", -1.0f);
    mShader->setUniform1f("alphaFactor", 1.0f);
    mShader->setUniformTexture("videoTexture", GL_TEXTURE_2D, static_cast<int>(temp->id), 0);
    mShader->setUniform1f("flip", 1.0f);
    gl->glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    mShader->disableVertexAttributeArray(0);
    mShader->disableVertexAttributeArray(1);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

} // namespace Core
} // namespace NQVideoEngine
