#include "effects/blur/FastBlur.h"

#include <algorithm>
#include <cmath>

#include "core/JxSeconds.h"
#include "core/TimeUnit.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLShader.h"
#include "gl/GLTexture.h"
#include "gl/passes/FullScreenRenderPass.h"
#include "gl/passes/PassDrawing.h"
#include "tree/RenderEffectManager.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

const char* const FastBlur::kMatchName = "JX_Fast_Blur";

namespace {

const EffectRegistrar<FastBlur> registrar{FastBlur::kMatchName};

} // namespace

namespace {

constexpr int kTaps = 6;

// Thirteen taps at i / 6 of the amount, i = -6..6, weighted exp(-i^2 / 18) (sigma of half the amount).
std::string fragmentSource()
{
    double total = 0;
    for (int i = -kTaps; i <= kTaps; ++i) {
        total += std::exp(-i * i / 18.0);
    }
    std::string s = "varying vec2 textureCoords;\n"
                    "uniform sampler2D texture_j1x;\n"
                    "uniform vec2 tapStep;\n"
                    "void main()\n"
                    "{\n"
                    "    vec4 sum = vec4(0.0);\n";
    for (int i = -kTaps; i <= kTaps; ++i) {
        s += "    sum += texture2D(texture_j1x, textureCoords + tapStep * " + std::to_string(i) + ".0) * "
            + std::to_string(std::exp(-i * i / 18.0) / total) + ";\n";
    }
    return s + "    gl_FragColor = sum;\n}\n";
}

const std::string& fragment()
{
    static const std::string source = fragmentSource();
    return source;
}

} // namespace

const StreamTable<FastBlur>& FastBlur::streamTable()
{
    using Row = StreamTable<FastBlur>::Row;
    static const StreamTable<FastBlur> table(&FastBlur::mStreams,
        {
            Row("JX_Fast_Blur-0001", "Blur Strength", PropertyValue::kOneD, 1, true)
                .in(&FastBlur::mStrengthStream)
                .loads(&FastBlur::mStrength),
            Row("JX_Fast_Blur-0002", "Blur Amount", PropertyValue::kOneD, 8)
                .in(&FastBlur::mAmountStream)
                .loads(&FastBlur::mAmount),
        });
    return table;
}

FastBlur::FastBlur(RenderLayer* host)
    : RenderEffect(host, kMatchName)
{
    streamTable().create(*this);
    PassDrawing::registerProgram(
        host, kMatchName, FullScreenRenderPass::kVertexShader, fragment(), GLShaderTypeES2, GLShaderCachePriority2);
}

FastBlur::FastBlur(const FastBlur& other)
    : RenderEffect(other)
{
    streamTable().copy(*this, other);
}

FastBlur::~FastBlur() = default;

void FastBlur::setBlurRadius(float radius)
{
    mAmountStream->setDefaultValue(PropertyValue(static_cast<double>(radius)));
}

void FastBlur::setBlurStrength(unsigned int strength)
{
    mStrengthStream->setDefaultValue(PropertyValue(static_cast<double>(strength)));
}

void FastBlur::prepareForFrame(const TimeUnit& time)
{
    streamTable().load(*this, JxSeconds2Milli(time.seconds()));
    RenderEffect::prepareForFrame(time);
}

void FastBlur::blur(const GLTexture& source, float stepX, float stepY)
{
    std::shared_ptr<GLGlobalSettings> settings = mParent->glGlobalSettings();
    mShader->useProgram();
    mShader->setUniformTexture("texture_j1x", GL_TEXTURE_2D, static_cast<int>(source.id), 0);
    mShader->setUniform1f("flip", PassDrawing::flipValue(source));
    mShader->setUniform2f("tapStep", stepX, stepY);
    PassDrawing::drawQuad(*mShader, settings->quadBuffer(), GL_TRIANGLE_FAN);
    mShader->unuseProgram();
}

bool FastBlur::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit&)
{
    std::shared_ptr<GLGlobalSettings> settings = mParent ? mParent->glGlobalSettings() : nullptr;
    if (!input || mAmount == 0 || !settings) {
        return false;
    }
    if (!mShader) {
        mShader = PassDrawing::registeredProgram(mParent, kMatchName);
        if (!mShader) {
            return false;
        }
    }
    const Vec2i size = mParent->convertByResolutionRatio(workingSize());
    const int strength = std::max(mStrength, 1);
    const int smallWidth = std::max(size.x / strength, 1);
    const int smallHeight = std::max(size.y / strength, 1);
    const float radius = static_cast<float>(std::max(mParent->convertByResolutionRatio(mAmount), 0));
    const float tap = radius / static_cast<float>(kTaps);

    std::shared_ptr<GLTexture> reduced = mParent->generateTexture(smallWidth, smallHeight);
    if (!mDestination) {
        mDestination = std::make_shared<GLRenderDestination>(reduced);
    }
    mDestination->setTexture(reduced);
    std::shared_ptr<GLFrameBufferManager> framebuffers = settings->frameBufferManager();
    const ColorT<float> clear(0, 0, 0, 0);
    framebuffers->pushDestination(mDestination);
    framebuffers->useCurrentDestination(true, clear);
    blur(*input, tap / static_cast<float>(smallWidth), 0.0f);
    framebuffers->popDestination();
    mDestination->setTexture(nullptr);

    framebuffers->useCurrentDestination(true, clear);
    blur(*reduced, 0.0f, tap / static_cast<float>(smallHeight));
    return true;
}

void FastBlur::unprepare()
{
    mShader.reset();
    mDestination.reset();
    RenderEffect::unprepare();
}

} // namespace Core
} // namespace NQVideoEngine
