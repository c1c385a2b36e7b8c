#include "effects/color/KeyMattePasses.h"

#include <algorithm>
#include <cmath>

#include "effects/color/SinglePassDrawing.h"
#include "gl/Driver.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLShader.h"
#include "gl/GLShaderManager.h"
#include "gl/GLTexture.h"
#include "gl/GLTextureManager.h"
#include "gl/passes/GaussianBlurRender.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

namespace {

struct ChromaRows {
    float cb[4];
    float cr[4];
};

const ChromaRows& chromaRows()
{
    static const ChromaRows rows = {
        {-0.100644f, -0.338572f, 0.439216f, 0.501961f},
        {0.439216f, -0.398942f, -0.040274f, 0.501961f},
    };
    return rows;
}

const char* const kEdgeFragment
    = "varying vec2 textureCoords;\n"
      "uniform sampler2D videoTexture;\n"
      "uniform vec2 viewPort;\n"
      "uniform float edgeWidth;\n"
      "void main()\n"
      "{\n"
      "    vec4 c = texture2D(videoTexture, textureCoords);\n"
      "    float m = c.a;\n"
      "    for (int k = 0; k < 16; ++k) {\n"
      "        float theta = float(k) * 3.14159265 / 8.0;\n"
      "        vec2 p = textureCoords + edgeWidth * vec2(cos(theta), sin(theta)) / viewPort;\n"
      "        m = min(m, texture2D(videoTexture, clamp(p, 0.0, 1.0)).a);\n"
      "    }\n"
      "    gl_FragColor = vec4(c.rgb * m, c.a * m);\n"
      "}\n";

std::string number(double value)
{
    return GaussianBlurRender::FormatNumber(value, 6);
}

} // namespace

float KeyChroma::cb(float r, float g, float b)
{
    const float* row = chromaRows().cb;
    return row[0] * r + row[1] * g + row[2] * b + row[3];
}

float KeyChroma::cr(float r, float g, float b)
{
    const float* row = chromaRows().cr;
    return row[0] * r + row[1] * g + row[2] * b + row[3];
}

const char* const KeyChroma::kFunction = "const mat4 yuvMatrix = mat4(0.182586, -0.100644, 0.439216, 0.0,\n"
                                         "                            0.614231, -0.338572, -0.398942, 0.0,\n"
                                         "                            0.062007, 0.439216, -0.040274, 0.0,\n"
                                         "                            0.062745, 0.501961, 0.501961, 1.0);\n"
                                         "vec2 keyChroma(vec3 rgb)\n"
                                         "{\n"
                                         "    return (yuvMatrix * vec4(rgb, 1.0)).yz;\n"
                                         "}\n";

const char* const KeyChroma::kMain = "void main()\n"
                                     "{\n"
                                     "    vec4 c = texture2D(texture_j1x, textureCoords);\n"
                                     "    if (c.a <= 0.0) {\n"
                                     "        gl_FragColor = vec4(0.0);\n"
                                     "        return;\n"
                                     "    }\n"
                                     "    vec3 rgb = c.rgb / c.a;\n"
                                     "    float base = keyBase(rgb);\n"
                                     "    float f = pow(clamp(base / smoothness, 0.0, 1.0), 1.5);\n"
                                     "    float s = pow(clamp(base / spill, 0.0, 1.0), 1.5);\n"
                                     "    float a = c.a * f;\n"
                                     "    float grey = clamp(dot(rgb, vec3(0.2126, 0.7152, 0.0722)), 0.0, 1.0);\n"
                                     "    vec3 outRgb = vec3(grey) * (1.0 - s) + rgb * s;\n"
                                     "    gl_FragColor = vec4(outRgb * a, a);\n"
                                     "}\n";

float ClampKeyParameter(float value, float lo, float hi)
{
    if (!(value >= lo)) {
        return lo;
    }
    return std::min(value, hi);
}

KeyEdgeRender::KeyEdgeRender(RenderLayer* layer, std::string programName)
    : mLayer(layer)
    , mName(std::move(programName))
{
    SinglePassDrawing::registerProgram(layer, mName, kEdgeFragment);
}

const char* KeyEdgeRender::fragmentSource()
{
    return kEdgeFragment;
}

bool KeyEdgeRender::draw(const Vec2i& size, float edgeWidth, const std::shared_ptr<GLTexture>& input)
{
    std::shared_ptr<GLGlobalSettings> settings = mLayer ? mLayer->glGlobalSettings() : nullptr;
    if (!input || !settings) {
        return false;
    }
    if (!mShader) {
        mShader = settings->shaderManager()->getShader(mName);
    }
    if (!mShader || !mShader->buildShader()) {
        return false;
    }
    settings->frameBufferManager()->useCurrentDestination(true, ColorT<float>(0, 0, 0, 0));
    OpenGLSuite* gl = Driver::GL();
    mShader->useProgram();
    gl->glBindBuffer(GL_ARRAY_BUFFER, settings->quadBuffer());
    mShader->setAttribute2fv(0, nullptr, 16);
    mShader->setAttribute2fv(1, reinterpret_cast<const float*>(8), 16);
    mShader->setUniform1f("flip", 1.0f);
    mShader->setUniform2f("viewPort", static_cast<float>(std::max(size.x, 1)), static_cast<float>(std::max(size.y, 1)));
    mShader->setUniform1f("edgeWidth", std::isfinite(edgeWidth) ? edgeWidth : 0.0f);
    mShader->setUniformTexture("videoTexture", GL_TEXTURE_2D, static_cast<int>(input->id), 0);
    gl->glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    mShader->disableVertexAttributeArray(0);
    mShader->disableVertexAttributeArray(1);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

KeyAlphaBlurRender::KeyAlphaBlurRender(RenderLayer* layer)
    : mLayer(layer)
{
}

KeyAlphaBlurRender::~KeyAlphaBlurRender()
{
    delete mShader;
}

void KeyAlphaBlurRender::setBlurScale(float scale)
{
    if (GaussianBlurRender::RoundScale(scale) == mBlurScale) {
        return;
    }
    calculateSampleRadiusAndSigmaFromPixel(scale);
    mNeedsRebuild = true;
}

void KeyAlphaBlurRender::calculateSampleRadiusAndSigmaFromPixel(float scale)
{
    const float rounded = GaussianBlurRender::RoundScale(scale);
    mBlurScale = rounded;
    mSigma = rounded;
    mSampleRadius = GaussianBlurRender::SampleRadiusForScale(rounded);
}

void KeyAlphaBlurRender::unprepare()
{
    delete mShader;
    mShader = nullptr;
    mNeedsRebuild = true;
}

std::string KeyAlphaBlurRender::getVertexFunction() const
{
    const GaussianBlurRender::Kernel kernel = GaussianBlurRender::BuildKernel(mSampleRadius, mSigma);
    const long long pairs = static_cast<long long>(kernel.pairWeights.size());
    const long long varying = std::min<long long>(pairs, GaussianBlurRender::kVaryingPairs);
    std::string s = "attribute vec2 position;\n"
                    "attribute vec2 inCoords;\n"
                    "uniform vec2 texelOffset;\n"
                    "uniform vec2 viewSize;\n"
                    "varying vec2 textureCoords;\n";
    if (mSampleRadius < 1) {
        return s
            + "void main()\n"
              "{\n"
              "    gl_Position = vec4(position, 0.0, 1.0);\n"
              "    textureCoords = inCoords;\n"
              "}\n";
    }
    s += "varying vec2 blurCoordinates[" + std::to_string(2 * varying + 1)
        + "];\n"
          "void main()\n"
          "{\n"
          "    gl_Position = vec4(position, 0.0, 1.0);\n"
          "    textureCoords = inCoords;\n"
          "    vec2 d = texelOffset / viewSize;\n"
          "    blurCoordinates[0] = inCoords;\n";
    for (long long p = 0; p < varying; ++p) {
        const std::string offset = number(kernel.pairOffsets[static_cast<size_t>(p)]);
        s += "    blurCoordinates[" + std::to_string(2 * p + 1) + "] = inCoords + d * " + offset + ";\n";
        s += "    blurCoordinates[" + std::to_string(2 * p + 2) + "] = inCoords - d * " + offset + ";\n";
    }
    return s + "}\n";
}

std::string KeyAlphaBlurRender::getFragmentFunction() const
{
    if (mSampleRadius < 1) {
        return "uniform sampler2D texture_j1x;\n"
               "varying vec2 textureCoords;\n"
               "void main()\n"
               "{\n"
               "    gl_FragColor = texture2D(texture_j1x, textureCoords);\n"
               "}\n";
    }
    const GaussianBlurRender::Kernel kernel = GaussianBlurRender::BuildKernel(mSampleRadius, mSigma);
    const long long pairs = static_cast<long long>(kernel.pairWeights.size());
    const long long varying = std::min<long long>(pairs, GaussianBlurRender::kVaryingPairs);
    std::string s = "uniform sampler2D texture_j1x;\n"
                    "uniform sampler2D srcTexture;\n"
                    "uniform highp vec2 texelOffset;\n"
                    "uniform highp vec2 viewSize;\n"
                    "uniform float finalPass;\n"
                    "varying vec2 textureCoords;\n"
                    "varying vec2 blurCoordinates["
        + std::to_string(2 * varying + 1)
        + "];\n"
          "void main()\n"
          "{\n"
          "    float sum = texture2D(texture_j1x, blurCoordinates[0]).a * "
        + number(kernel.centre) + ";\n";
    for (long long p = 0; p < varying; ++p) {
        const std::string weight = number(kernel.pairWeights[static_cast<size_t>(p)]);
        s += "    sum += texture2D(texture_j1x, blurCoordinates[" + std::to_string(2 * p + 1) + "]).a * " + weight
            + ";\n";
        s += "    sum += texture2D(texture_j1x, blurCoordinates[" + std::to_string(2 * p + 2) + "]).a * " + weight
            + ";\n";
    }
    if (pairs > GaussianBlurRender::kVaryingPairs) {
        s += "    highp vec2 singlStepOffset = texelOffset / viewSize;\n";
        for (long long p = GaussianBlurRender::kVaryingPairs; p < pairs; ++p) {
            const std::string weight = number(kernel.pairWeights[static_cast<size_t>(p)]);
            const std::string offset = number(kernel.pairOffsets[static_cast<size_t>(p)]);
            s += "    sum += texture2D(texture_j1x, blurCoordinates[0] + singlStepOffset * " + offset + ").a * "
                + weight + ";\n";
            s += "    sum += texture2D(texture_j1x, blurCoordinates[0] - singlStepOffset * " + offset + ").a * "
                + weight + ";\n";
        }
    }
    return s
        + "    vec4 src = texture2D(srcTexture, textureCoords);\n"
          "    vec4 rescaled = src.a > 0.0 ? vec4(src.rgb * (sum / src.a), sum) : vec4(0.0);\n"
          "    gl_FragColor = mix(vec4(sum), rescaled, finalPass);\n"
          "}\n";
}

bool KeyAlphaBlurRender::draw(const Vec2i& size, const std::shared_ptr<GLTexture>& input)
{
    std::shared_ptr<GLGlobalSettings> settings = mLayer ? mLayer->glGlobalSettings() : nullptr;
    std::shared_ptr<GLFrameBufferManager> framebuffers = settings ? settings->frameBufferManager() : nullptr;
    std::shared_ptr<GLRenderDestination> destination = framebuffers ? framebuffers->currentDestination() : nullptr;
    if (!input || !destination) {
        return false;
    }
    if (mNeedsRebuild || mShader == nullptr) {
        delete mShader;
        mShader = new GLShader(getVertexFunction(), getFragmentFunction(), GLShaderTypeES2);
        mShader->addAttributeBinding("position", 0);
        mShader->addAttributeBinding("inCoords", 1);
        mNeedsRebuild = false;
        ++mProgramBuilds;
    }
    const Vec2i scaled = mLayer->convertByResolutionRatio(size);
    if (mSampleRadius < 1) {
        return true;
    }
    if (!mShader->buildShader()) {
        return false;
    }
    std::shared_ptr<GLTexture> temp
        = settings->textureManager()->generateTexture(std::max(scaled.x, 1), std::max(scaled.y, 1), ColorFormatRGBA);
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
    mShader->setUniform2f(
        "viewSize", static_cast<float>(std::max(scaled.x, 1)), static_cast<float>(std::max(scaled.y, 1)));
    mShader->setUniform2f("texelOffset", 0.0f, 1.0f);
    mShader->setUniform1f("finalPass", 0.0f);
    mShader->setUniformTexture("texture_j1x", GL_TEXTURE_2D, static_cast<int>(input->id), 0);
    mShader->setUniformTexture("srcTexture", GL_TEXTURE_2D, static_cast<int>(input->id), 1);
    gl->glDrawArrays(GL_TRIANGLE_FAN, 0, 4);

    destination->restore();
    framebuffers->useCurrentDestination(true, clear);
    mShader->setUniform2f("texelOffset", 1.0f, 0.0f);
    mShader->setUniform1f("finalPass", 1.0f);
    mShader->setUniformTexture("texture_j1x", GL_TEXTURE_2D, static_cast<int>(temp->id), 0);
    mShader->setUniformTexture("srcTexture", GL_TEXTURE_2D, static_cast<int>(input->id), 1);
    gl->glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    mShader->disableVertexAttributeArray(0);
    mShader->disableVertexAttributeArray(1);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl->glActiveTexture(GL_TEXTURE0);
    return true;
}

bool KeyPassChain::run(RenderLayer* layer, const Vec2i& size, KeyEdgeRender* edge, float edgeThin,
    KeyAlphaBlurRender* feather, float edgeFeather, const std::function<bool()>& keying)
{
    std::shared_ptr<GLGlobalSettings> settings = layer ? layer->glGlobalSettings() : nullptr;
    std::shared_ptr<GLRenderDestination> destination
        = settings ? settings->frameBufferManager()->currentDestination() : nullptr;
    if (!destination) {
        return false;
    }
    if (edge == nullptr && feather == nullptr) {
        return keying();
    }
    const Vec2i scaled = layer->convertByResolutionRatio(size);
    const int w = std::max(scaled.x, 1);
    const int h = std::max(scaled.y, 1);
    std::shared_ptr<GLTexture> keyed = settings->textureManager()->generateTexture(w, h, ColorFormatRGBA);
    if (!keyed) {
        return false;
    }
    destination->save();
    destination->setTexture(keyed);
    if (!keying()) {
        destination->restore();
        return false;
    }
    bool drew = true;
    if (edge != nullptr && feather != nullptr) {
        std::shared_ptr<GLTexture> thinned = settings->textureManager()->generateTexture(w, h, ColorFormatRGBA);
        if (!thinned) {
            destination->restore();
            return false;
        }
        destination->setTexture(thinned);
        drew = edge->draw(scaled, edgeThin, keyed);
        keyed.reset();
        destination->restore();
        feather->setBlurScale(std::max(edgeFeather, 1.0f));
        drew = feather->draw(size, thinned) && drew;
    } else if (edge != nullptr) {
        destination->restore();
        drew = edge->draw(scaled, edgeThin, keyed);
    } else {
        destination->restore();
        feather->setBlurScale(std::max(edgeFeather, 1.0f));
        drew = feather->draw(size, keyed);
    }
    return drew;
}

} // namespace Core
} // namespace NQVideoEngine
