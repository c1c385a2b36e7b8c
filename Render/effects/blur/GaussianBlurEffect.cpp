#include "effects/blur/GaussianBlurEffect.h"

#include <algorithm>
#include <cmath>

#include "core/JxSeconds.h"
#include "core/TimeUnit.h"
#include "gl/Driver.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLShader.h"
#include "gl/GLTexture.h"
#include "gl/GLTextureManager.h"
#include "gl/passes/GaussianBlurRender.h"
#include "gl/passes/PassDrawing.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "tree/RenderEffectManager.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

const char* const GaussianBlurEffect::kMatchName = "JX_Gaussian_Blur";
const char* const GaussianBlurEffect::kHostNames[4]
    = {"ADBE Fast Blur", "ADBE Box Blur2", "ADBE Gaussian Blur 2", "ADBE Gaussian Blur"};

namespace {

constexpr int kDigits = 4;

const EffectRegistrar<GaussianBlurEffect> registrar{GaussianBlurEffect::kMatchName, GaussianBlurEffect::kHostNames[0],
    GaussianBlurEffect::kHostNames[1], GaussianBlurEffect::kHostNames[2], GaussianBlurEffect::kHostNames[3]};

std::string number(double value)
{
    return GaussianBlurRender::FormatNumber(value, kDigits);
}

} // namespace

// The first parameter of each host blur served by this class loads into the blur scale.
const StreamTable<GaussianBlurEffect>& GaussianBlurEffect::streamTable()
{
    using Row = StreamTable<GaussianBlurEffect>::Row;
    static const StreamTable<GaussianBlurEffect> table(&GaussianBlurEffect::mStreams,
        {
            Row("JX_Gaussian_Blur-0001", "Blur Scale", PropertyValue::kOneD)
                .in(&GaussianBlurEffect::mBlurScaleStream)
                .loads(&GaussianBlurEffect::mLoadedScale)
                .also("ADBE Box Blur2-0001")
                .also("ADBE Gaussian Blur 2-0001")
                .also("ADBE Gaussian Blur-0001")
                .also("ADBE Fast Blur-0001"),
        });
    return table;
}

GaussianBlurEffect::GaussianBlurEffect(RenderLayer* host)
    : RenderEffect(host, kMatchName)
{
    streamTable().create(*this);
}

GaussianBlurEffect::GaussianBlurEffect(const GaussianBlurEffect& other)
    : RenderEffect(other)
    , mColor(other.mColor)
    , mSampleRadius(other.mSampleRadius)
    , mBlurScale(other.mBlurScale)
{
    streamTable().copy(*this, other);
}

GaussianBlurEffect::~GaussianBlurEffect()
{
    delete mShader;
    if (mVertexBuffer != 0) {
        Driver::GL()->glDeleteBuffers(1, &mVertexBuffer);
    }
}

void GaussianBlurEffect::setBlurScale(float scale)
{
    if (mBlurScaleStream) {
        mBlurScaleStream->clearKeyframes();
        mBlurScaleStream->setDefaultValue(PropertyValue(static_cast<double>(scale), PropertyValue::kOneD));
    }
}

bool GaussianBlurEffect::fillOn() const
{
    return mColor.r >= 0.0f && mColor.g >= 0.0f && mColor.b >= 0.0f && mColor.a >= 0.0f;
}

void GaussianBlurEffect::setColor(const ColorT<float>& color)
{
    const bool newOff = color.r < 0.0f || color.g < 0.0f || color.b < 0.0f || color.a < 0.0f;
    if (!fillOn() && newOff) {
        return;
    }
    auto near = [](float a, float b) { return std::fabs(a - b) <= 1e-6f; };
    if (near(mColor.r, color.r) && near(mColor.g, color.g) && near(mColor.b, color.b) && near(mColor.a, color.a)) {
        return;
    }
    mColor = color;
    mNeedsRebuild = true;
    markChanged();
}

void GaussianBlurEffect::setRect(const RectT<float>& rect)
{
    auto moved = [](float a, float b) { return !(std::fabs(a - b) <= 1e-6f); };
    if (moved(mRect.x, rect.x) || moved(mRect.y, rect.y) || moved(mRect.width, rect.width)
        || moved(mRect.height, rect.height)) {
        mRect = rect;
        mRectChanged = true;
    }
}

void GaussianBlurEffect::calculateSampleRadiusAndSigmaFromPixel(float scale)
{
    mBlurScale = GaussianBlurRender::RoundScale(scale);
    mSampleRadius = GaussianBlurRender::SampleRadiusForScale(mBlurScale);
}

void GaussianBlurEffect::prepareForFrame(const TimeUnit& time)
{
    RenderEffect::prepareForFrame(time);
    streamTable().load(*this, JxSeconds2Milli(time.seconds()));
    const float converted = mParent ? mParent->convertByResolutionRatio(mLoadedScale) : mLoadedScale;
    const float rounded = GaussianBlurRender::RoundScale(converted);
    if (rounded != mBlurScale) {
        calculateSampleRadiusAndSigmaFromPixel(rounded);
        mNeedsRebuild = true;
    }
    if (mVertexBuffer == 0 && mParent && mParent->glGlobalSettings()) {
        Driver::GL()->glGenBuffers(1, &mVertexBuffer);
        mRectChanged = true;
    }
}

bool GaussianBlurEffect::hasAnimation()
{
    return streamTable().animated(*this);
}

void GaussianBlurEffect::unprepare()
{
    if (mShader) {
        delete mShader;
        mShader = nullptr;
        mNeedsRebuild = true;
    }
    if (mVertexBuffer != 0) {
        Driver::GL()->glDeleteBuffers(1, &mVertexBuffer);
        mVertexBuffer = 0;
    }
    mRectChanged = true;
    RenderEffect::unprepare();
}

std::string GaussianBlurEffect::getVertexFunction() const
{
    std::string s = "attribute vec2 position;\n"
                    "uniform float flip;\n"
                    "varying vec2 textureCoords;\n";
    GaussianBlurRender::Kernel kernel;
    long long varying = 0;
    if (mSampleRadius > 0) {
        kernel = GaussianBlurRender::BuildKernel(mSampleRadius, mBlurScale);
        varying
            = std::min<long long>(static_cast<long long>(kernel.pairWeights.size()), GaussianBlurRender::kVaryingPairs);
        s += "uniform highp vec2 texelOffset;\n"
             "uniform highp vec2 viewSize;\n"
             "varying vec2 blurCoordinates["
            + std::to_string(2 * varying + 1) + "];\n";
    }
    s += "void main()\n"
         "{\n"
         "    gl_Position = vec4(2.0 * position.x - 1.0, 1.0 - 2.0 * position.y, 0.0, 1.0);\n"
         "    vec2 c = vec2(position.x, (1.0 - position.y) * sign(flip) + step(flip, 0.0));\n"
         "    textureCoords = c;\n";
    if (mSampleRadius > 0) {
        s += "    vec2 d = texelOffset / viewSize;\n"
             "    blurCoordinates[0] = c;\n";
        for (long long p = 0; p < varying; ++p) {
            const std::string offset = number(kernel.pairOffsets[static_cast<size_t>(p)]);
            s += "    blurCoordinates[" + std::to_string(2 * p + 1) + "] = c + d * " + offset + ";\n";
            s += "    blurCoordinates[" + std::to_string(2 * p + 2) + "] = c - d * " + offset + ";\n";
        }
    }
    return s + "}\n";
}

std::string GaussianBlurEffect::getFragmentFunction() const
{
    std::string s = "uniform sampler2D texture_j1x;\n"
                    "uniform vec4 color;\n"
                    "varying vec2 textureCoords;\n";
    const std::string result = fillOn() ? "vec4(color.rgb * sum.a, sum.a)" : "sum";
    if (mSampleRadius <= 0) {
        return s
            + "void main()\n"
              "{\n"
              "    vec4 sum = texture2D(texture_j1x, textureCoords);\n"
              "    gl_FragColor = "
            + result + ";\n}\n";
    }
    const GaussianBlurRender::Kernel kernel = GaussianBlurRender::BuildKernel(mSampleRadius, mBlurScale);
    const long long pairs = static_cast<long long>(kernel.pairWeights.size());
    const long long varying = std::min<long long>(pairs, GaussianBlurRender::kVaryingPairs);
    s += "uniform highp vec2 texelOffset;\n"
         "uniform highp vec2 viewSize;\n"
         "varying vec2 blurCoordinates["
        + std::to_string(2 * varying + 1)
        + "];\n"
          "void main()\n"
          "{\n"
          "    lowp vec4 sum = texture2D(texture_j1x, blurCoordinates[0]) * "
        + number(kernel.centre) + ";\n";
    for (long long p = 0; p < varying; ++p) {
        const std::string weight = number(kernel.pairWeights[static_cast<size_t>(p)]);
        s += "    sum += texture2D(texture_j1x, blurCoordinates[" + std::to_string(2 * p + 1) + "]) * " + weight
            + ";\n";
        s += "    sum += texture2D(texture_j1x, blurCoordinates[" + std::to_string(2 * p + 2) + "]) * " + weight
            + ";\n";
    }
    if (pairs > GaussianBlurRender::kVaryingPairs) {
        s += "    highp vec2 singlStepOffset = texelOffset / viewSize;\n";
        for (long long p = GaussianBlurRender::kVaryingPairs; p < pairs; ++p) {
            const std::string weight = number(kernel.pairWeights[static_cast<size_t>(p)]);
            const std::string offset = number(kernel.pairOffsets[static_cast<size_t>(p)]);
            s += "    sum += texture2D(texture_j1x, blurCoordinates[0] + singlStepOffset * " + offset + ") * " + weight
                + ";\n";
            s += "    sum += texture2D(texture_j1x, blurCoordinates[0] - singlStepOffset * " + offset + ") * " + weight
                + ";\n";
        }
    }
    return s + "    gl_FragColor = " + result + ";\n}\n";
}

bool GaussianBlurEffect::ensureProgram()
{
    if (mNeedsRebuild || mShader == nullptr) {
        delete mShader;
        mShader = new GLShader(getVertexFunction(), getFragmentFunction(), GLShaderTypeES2);
        mShader->addAttributeBinding("position", 0);
        mShader->addAttributeBinding("inCoords", 1);
        mNeedsRebuild = false;
        ++mProgramBuilds;
    }
    return mShader->buildShader();
}

bool GaussianBlurEffect::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit&)
{
    std::shared_ptr<GLGlobalSettings> settings = mParent ? mParent->glGlobalSettings() : nullptr;
    if (!input || !settings) {
        return false;
    }
    std::shared_ptr<GLFrameBufferManager> framebuffers = settings->frameBufferManager();
    std::shared_ptr<GLRenderDestination> destination = framebuffers->currentDestination();
    if (!destination || !ensureProgram()) {
        return false;
    }
    OpenGLSuite* gl = Driver::GL();
    if (mVertexBuffer == 0) {
        gl->glGenBuffers(1, &mVertexBuffer);
        mRectChanged = true;
    }
    const Vec2i size = workingSize();
    const float w = static_cast<float>(std::max(size.x, 1));
    const float h = static_cast<float>(std::max(size.y, 1));
    gl->glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer);
    if (mRectChanged) {
        if (!(mRect.width > 0.0f) || !(mRect.height > 0.0f)) {
            mRect = RectT<float>(0.0f, 0.0f, static_cast<float>(size.x), static_cast<float>(size.y));
        }
        const float x0 = mRect.x / w;
        const float x1 = (mRect.x + mRect.width) / w;
        const float y0 = mRect.y / h;
        const float y1 = (mRect.y + mRect.height) / h;
        const float corners[8] = {x1, y0, x1, y1, x0, y1, x0, y0};
        gl->glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_DYNAMIC_DRAW);
        mRectChanged = false;
    }
    const ColorT<float> clear(0, 0, 0, 0);
    const float flip = input->flipped ? -1.0f : 1.0f;
    if (mSampleRadius <= 0) {
        framebuffers->useCurrentDestination(true, clear);
        mShader->useProgram();
        mShader->setAttribute2fv(0, nullptr, 8);
        mShader->setUniform4f("color", mColor);
        mShader->setUniform1f("flip", flip);
        mShader->setUniformTexture("texture_j1x", GL_TEXTURE_2D, static_cast<int>(input->id), 0);
        gl->glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    } else {
        const Vec2i scaled = mParent->convertByResolutionRatio(size);
        std::shared_ptr<GLTexture> temp
            = settings->textureManager()->generateTexture(std::max(scaled.x, 1), std::max(scaled.y, 1));
        destination->save();
        destination->setTexture(temp);
        framebuffers->useCurrentDestination(true, clear);
        mShader->useProgram();
        mShader->setAttribute2fv(0, nullptr, 8);
        mShader->setUniform2f("viewSize", static_cast<float>(scaled.x), static_cast<float>(scaled.y));
        mShader->setUniform2f("texelOffset", 0.0f, 1.0f);
        if (fillOn()) {
            mShader->setUniform4f("color", mColor);
        }
        mShader->setUniform1f("flip", flip);
        mShader->setUniformTexture("texture_j1x", GL_TEXTURE_2D, static_cast<int>(input->id), 0);
        gl->glDrawArrays(GL_TRIANGLE_FAN, 0, 4);

        destination->restore();
        framebuffers->useCurrentDestination(true, clear);
        mShader->setUniform2f("texelOffset", 1.0f, 0.0f);
        if (fillOn()) {
            mShader->setUniform4f("color", mColor);
        }
        mShader->setUniform1f("flip", 1.0f);
        mShader->setUniformTexture("texture_j1x", GL_TEXTURE_2D, static_cast<int>(temp->id), 0);
        gl->glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    }
    PassDrawing::releaseQuad(*mShader);
    return true;
}

} // namespace Core
} // namespace NQVideoEngine
