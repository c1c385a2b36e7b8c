#include "gl/passes/GaussianBlurRender.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "gl/Driver.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLShader.h"
#include "gl/GLTexture.h"
#include "gl/GLTextureManager.h"
#include "gl/passes/PassDrawing.h"

namespace NQVideoEngine {
namespace Core {

namespace {

constexpr float kPi = 3.14159265358979f;

std::string index(long long i)
{
    return std::to_string(i);
}

GLShader* newProgram(const std::string& vertex, const std::string& fragment)
{
    GLShader* shader = new GLShader(vertex, fragment, GLShaderTypeES2);
    shader->addAttributeBinding("position", 0);
    shader->addAttributeBinding("input_uv", 1);
    return shader;
}

} // namespace

GaussianBlurRender::GaussianBlurRender(bool thresholdMode)
    : GaussianBlurRender(thresholdMode, Variant())
{
    mPlainVariant = true;
}

GaussianBlurRender::GaussianBlurRender(bool thresholdMode, const Variant& variant)
    : mVariant(variant)
    , mThresholdMode(thresholdMode)
    , mPlainVariant(false)
{
}

GaussianBlurRender::~GaussianBlurRender()
{
    delete mShader;
    delete mReducedShader;
    delete mCopyShader;
}

float GaussianBlurRender::RoundScale(float scale)
{
    if (!std::isfinite(scale)) {
        return 0.0f;
    }
    return std::round(std::max(-kMaxScale, std::min(scale, kMaxScale)));
}

long long GaussianBlurRender::SampleRadiusForScale(float s)
{
    if (!(s >= 1.0f) || s >= kMaxScale) {
        return 0;
    }
    const float value = std::sqrt(-2.0f * s * s * std::log(std::sqrt(2.0f * kPi * s * s) / 256.0f));
    if (!std::isfinite(value)) {
        return 0;
    }
    long long radius = static_cast<long long>(std::floor(value));
    return radius + radius % 2;
}

GaussianBlurRender::Kernel GaussianBlurRender::BuildKernel(long long sampleRadius, float sigma)
{
    return BuildKernel(sampleRadius, sigma, sampleRadius);
}

GaussianBlurRender::Kernel GaussianBlurRender::BuildKernel(long long sampleRadius, float sigma, long long lastTap)
{
    Kernel kernel;
    if (sampleRadius <= 0 || !(sigma > 0.0f)) {
        return kernel;
    }
    std::vector<float> w(static_cast<size_t>(sampleRadius) + 1);
    float sum = 0.0f;
    for (long long i = 0; i <= sampleRadius; ++i) {
        const float fi = static_cast<float>(i);
        w[static_cast<size_t>(i)] = i > lastTap
            ? 0.0f
            : std::exp(-(fi * fi) / (2.0f * sigma * sigma)) / std::sqrt(2.0f * kPi * sigma * sigma);
        sum += i == 0 ? w[0] : 2.0f * w[static_cast<size_t>(i)];
    }
    for (float& weight : w) {
        weight /= sum;
    }
    kernel.centre = w[0];
    for (long long p = 0; p < sampleRadius / 2; ++p) {
        const float a = w[static_cast<size_t>(2 * p + 1)];
        const float b = w[static_cast<size_t>(2 * p + 2)];
        const float weight = a + b;
        kernel.pairWeights.push_back(weight);
        kernel.pairOffsets.push_back(weight > 0.0f
                ? (static_cast<float>(2 * p + 1) * a + static_cast<float>(2 * p + 2) * b) / weight
                : static_cast<float>(2 * p + 1));
    }
    return kernel;
}

std::string GaussianBlurRender::FormatNumber(double value, int digits)
{
    if (!std::isfinite(value)) {
        return "0.0";
    }
    char text[64];
    std::snprintf(text, sizeof(text), "%.*g", digits, value);
    std::string out(text);
    if (out.find_first_of(".e") == std::string::npos) {
        out += ".0";
    }
    return out;
}

void GaussianBlurRender::setBlurScale(float scale)
{
    const float rounded = RoundScale(scale);
    if (rounded == mBlurScale) {
        return;
    }
    calculateSampleRadiusAndSigmaFromPixel(scale);
    mNeedsRebuild = true;
}

void GaussianBlurRender::calculateSampleRadiusAndSigmaFromPixel(float scale)
{
    const float rounded = RoundScale(scale);
    mBlurScale = rounded;
    mSigma = rounded;
    mSampleRadius = SampleRadiusForScale(rounded);
}

void GaussianBlurRender::setTempTexture(const std::shared_ptr<GLTexture>& texture)
{
    mTempTexture = texture;
}

int GaussianBlurRender::reductionFactor() const
{
    // Where the radius rule falls short of a sigma the kernel is nearly a box with hard ends, which a half-size
    // blur rounds off by several levels.
    const bool large = mSigma >= kHalfSizeScale && static_cast<float>(mSampleRadius) >= mSigma;
    return mReducedSizeAllowed && mPlainVariant && !mThresholdMode && !mTempTexture && large ? 2 : 1;
}

// At half size the taps lie two texels apart. Shrinking (a 2 x 2 box) and enlarging (linear interpolation) blur
// by themselves, with variances (f^2 - 1) / 12 and f^2 / 6 for f = 2; the reduced kernel's sigma leaves room for
// them. Taps beyond the full kernel's radius stay out, so both kernels end at the same distance.
GaussianBlurRender::KernelShape GaussianBlurRender::reducedShape(int factor) const
{
    const float f = static_cast<float>(factor);
    const float extra = (f * f - 1.0f) / 12.0f + f * f / 6.0f;
    KernelShape shape;
    shape.sigma = std::sqrt(std::max(mSigma * mSigma - extra, 1.0f)) / f;
    shape.lastTap = mSampleRadius / factor;
    shape.radius = shape.lastTap + shape.lastTap % 2;
    return shape;
}

std::string GaussianBlurRender::getVertexFunction() const
{
    return vertexSource({mSampleRadius, mSigma, mSampleRadius});
}

std::string GaussianBlurRender::getFragmentFunction() const
{
    return fragmentSource({mSampleRadius, mSigma, mSampleRadius});
}

std::string GaussianBlurRender::vertexSource(const KernelShape& shape) const
{
    if (shape.radius <= 0) {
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
    const Kernel kernel = BuildKernel(shape.radius, shape.sigma, shape.lastTap);
    const long long pairs = static_cast<long long>(kernel.pairWeights.size());
    const long long varying = std::min<long long>(pairs, kVaryingPairs);
    const std::string origin = mVariant.coordinateOrigin;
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
          "    blurCoordinates[0] = "
        + origin + ";\n";
    for (long long p = 0; p < varying; ++p) {
        const std::string offset = FormatNumber(kernel.pairOffsets[static_cast<size_t>(p)], 6);
        s += "    blurCoordinates[" + index(2 * p + 1) + "] = " + origin + " + d * " + offset + ";\n";
        s += "    blurCoordinates[" + index(2 * p + 2) + "] = " + origin + " - d * " + offset + ";\n";
    }
    return s + "    uv = c;\n}\n";
}

std::string GaussianBlurRender::fragmentSource(const KernelShape& shape) const
{
    if (shape.radius <= 0) {
        return "uniform sampler2D videoTexture;\n"
               "varying vec2 uv;\n"
               "void main()\n"
               "{\n"
               "    gl_FragColor = texture2D(videoTexture, uv);\n"
               "}\n";
    }
    const Kernel kernel = BuildKernel(shape.radius, shape.sigma, shape.lastTap);
    const long long pairs = static_cast<long long>(kernel.pairWeights.size());
    const long long varying = std::min<long long>(pairs, kVaryingPairs);
    std::string s = "uniform sampler2D videoTexture;\n"
                    "uniform highp vec2 texelOffset;\n"
                    "uniform highp vec2 viewSize;\n"
                    "uniform float threshold;\n"
        + std::string(mVariant.declarations)
        + "varying vec2 uv;\n"
          "varying vec2 blurCoordinates["
        + index(2 * varying + 1)
        + "];\n"
          "const vec3 lumaWeight = vec3(0.299, 0.587, 0.114);\n"
          "vec4 readTexture(sampler2D sampler, vec2 coordinate);\n"
          "void main()\n"
          "{\n"
        + mVariant.firstSample + FormatNumber(kernel.centre, 6) + ";\n";
    const std::string channel = mVariant.channel;
    for (long long p = 0; p < varying; ++p) {
        const std::string weight = FormatNumber(kernel.pairWeights[static_cast<size_t>(p)], 6);
        s += "    sum += readTexture(videoTexture, blurCoordinates[" + index(2 * p + 1) + "])" + channel + " * "
            + weight + ";\n";
        s += "    sum += readTexture(videoTexture, blurCoordinates[" + index(2 * p + 2) + "])" + channel + " * "
            + weight + ";\n";
    }
    if (pairs > kVaryingPairs) {
        s += "    highp vec2 singlStepOffset = texelOffset / viewSize;\n";
        for (long long p = kVaryingPairs; p < pairs; ++p) {
            const std::string weight = FormatNumber(kernel.pairWeights[static_cast<size_t>(p)], 6);
            const std::string offset = FormatNumber(kernel.pairOffsets[static_cast<size_t>(p)], 6);
            s += "    sum += readTexture(videoTexture, blurCoordinates[0] + singlStepOffset * " + offset + ")" + channel
                + " * " + weight + ";\n";
            s += "    sum += readTexture(videoTexture, blurCoordinates[0] - singlStepOffset * " + offset + ")" + channel
                + " * " + weight + ";\n";
        }
    }
    s += mVariant.output;
    s += "}\n"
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

bool GaussianBlurRender::ensureProgram()
{
    if (mNeedsRebuild || mShader == nullptr) {
        delete mShader;
        mShader = newProgram(getVertexFunction(), getFragmentFunction());
        mNeedsRebuild = false;
        ++mProgramBuilds;
    }
    return mShader->buildShader();
}

bool GaussianBlurRender::ensureReducedPrograms(int factor)
{
    const KernelShape shape = reducedShape(factor);
    if (mReducedShader == nullptr || shape.radius != mReducedShape.radius || shape.sigma != mReducedShape.sigma
        || shape.lastTap != mReducedShape.lastTap) {
        delete mReducedShader;
        mReducedShader = newProgram(vertexSource(shape), fragmentSource(shape));
        mReducedShape = shape;
        ++mProgramBuilds;
    }
    if (mCopyShader == nullptr) {
        // The copy pair with the coordinates scaled, so that texel centres of the two sizes line up.
        mCopyShader = newProgram("attribute vec2 position;\n"
                                 "attribute vec2 input_uv;\n"
                                 "uniform lowp float flip;\n"
                                 "uniform vec2 uvScale;\n"
                                 "varying vec2 uv;\n"
                                 "void main()\n"
                                 "{\n"
                                 "    gl_Position = vec4(position, 0.0, 1.0);\n"
                                 "    vec2 c = input_uv * uvScale;\n"
                                 "    uv = vec2(c.x, c.y * sign(flip) + step(flip, 0.0));\n"
                                 "}\n",
            fragmentSource(KernelShape()));
    }
    return mReducedShader->buildShader() && mCopyShader->buildShader();
}

// Shrinks the input to 1/factor with linear filtering (a box average at half size), blurs it there in two passes
// and enlarges the result into the destination with linear filtering.
bool GaussianBlurRender::drawReduced(
    RenderLayer* layer, const Vec2i& scaled, const std::shared_ptr<GLTexture>& input, int factor)
{
    std::shared_ptr<GLGlobalSettings> settings = PassDrawing::glSettings(layer);
    std::shared_ptr<GLFrameBufferManager> framebuffers = settings->frameBufferManager();
    std::shared_ptr<GLRenderDestination> destination = framebuffers->currentDestination();
    if (!ensureReducedPrograms(factor)) {
        return false;
    }
    const ColorT<float> clear(0, 0, 0, 0);
    OpenGLSuite* gl = Driver::GL();
    GLTextureManager& pool = *settings->textureManager();
    const Vec2i smallSize(
        std::max((scaled.x + factor - 1) / factor, 1), std::max((scaled.y + factor - 1) / factor, 1));
    std::shared_ptr<GLTexture> small = pool.generateTexture(smallSize.x, smallSize.y, ColorFormatRGBA);
    std::shared_ptr<GLTexture> temp = pool.generateTexture(smallSize.x, smallSize.y, ColorFormatRGBA);
    if (!small || !temp) {
        return false;
    }
    // The small copy covers factor times its size of the input, its last texels clamped at odd sizes.
    const float coverX = static_cast<float>(smallSize.x * factor) / static_cast<float>(std::max(scaled.x, 1));
    const float coverY = static_cast<float>(smallSize.y * factor) / static_cast<float>(std::max(scaled.y, 1));
    auto copy = [&](const std::shared_ptr<GLTexture>& from, float sx, float sy) {
        mCopyShader->useProgram();
        mCopyShader->setUniform2f("uvScale", sx, sy);
        mCopyShader->setAttribute2fv(0, nullptr, 16);
        mCopyShader->setAttribute2fv(1, reinterpret_cast<const float*>(8), 16);
        mCopyShader->setUniformTexture("videoTexture", GL_TEXTURE_2D, static_cast<int>(from->id), 0);
        mCopyShader->setUniform1f("flip", from->flipped ? -1.0f : 1.0f);
        gl->glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    };

    destination->save();
    gl->glBindBuffer(GL_ARRAY_BUFFER, settings->quadBuffer());
    destination->setTexture(small);
    framebuffers->useCurrentDestination(true, clear);
    copy(input, coverX, coverY);
    // Vertical from the small copy into temp, then horizontal back into the small copy.
    const struct {
        const std::shared_ptr<GLTexture>& from;
        const std::shared_ptr<GLTexture>& to;
        float dx, dy;
    } passes[] = {{small, temp, 0.0f, 1.0f}, {temp, small, 1.0f, 0.0f}};
    for (const auto& pass : passes) {
        destination->setTexture(pass.to);
        framebuffers->useCurrentDestination(true, clear);
        mReducedShader->useProgram();
        mReducedShader->setAttribute2fv(0, nullptr, 16);
        mReducedShader->setAttribute2fv(1, reinterpret_cast<const float*>(8), 16);
        mReducedShader->setUniform2f("viewSize", static_cast<float>(smallSize.x), static_cast<float>(smallSize.y));
        mReducedShader->setUniform2f("texelOffset", pass.dx, pass.dy);
        mReducedShader->setUniform1f("threshold", -1.0f);
        mReducedShader->setUniformTexture("videoTexture", GL_TEXTURE_2D, static_cast<int>(pass.from->id), 0);
        mReducedShader->setUniform1f("flip", 1.0f);
        gl->glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    }
    destination->restore();
    framebuffers->useCurrentDestination(true, clear);
    copy(small, 1.0f / coverX, 1.0f / coverY);

    mCopyShader->disableVertexAttributeArray(0);
    mCopyShader->disableVertexAttributeArray(1);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

bool GaussianBlurRender::draw(
    RenderLayer* layer, const Vec2i& size, const std::shared_ptr<GLTexture>& input, float threshold)
{
    std::shared_ptr<GLGlobalSettings> settings = PassDrawing::glSettings(layer);
    std::shared_ptr<GLFrameBufferManager> framebuffers = settings ? settings->frameBufferManager() : nullptr;
    std::shared_ptr<GLRenderDestination> destination = framebuffers ? framebuffers->currentDestination() : nullptr;
    if (!input || !destination) {
        return false;
    }
    const Vec2i scaled = PassDrawing::scaledByResolution(*layer, size);
    const int factor = reductionFactor();
    if (factor > 1) {
        return drawReduced(layer, scaled, input, factor);
    }
    if (!ensureProgram()) {
        return false;
    }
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
    setPassUniforms(*mShader, 0);
    mShader->setUniformTexture("videoTexture", GL_TEXTURE_2D, static_cast<int>(input->id), 0);
    mShader->setUniform1f("flip", input->flipped ? -1.0f : 1.0f);
    gl->glDrawArrays(GL_TRIANGLE_FAN, 0, 4);

    destination->restore();
    framebuffers->useCurrentDestination(true, clear);
    mShader->setUniform2f("texelOffset", 1.0f, 0.0f);
    mShader->setUniform1f("threshold", -1.0f);
    setPassUniforms(*mShader, 1);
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
