#include "effects/blur/FastBlurStrengthEqualOneRender.h"

#include <algorithm>
#include <cmath>

#include "gl/Driver.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLShader.h"
#include "gl/GLShaderManager.h"
#include "gl/GLTexture.h"
#include "gl/passes/PassDrawing.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

const char* const FastBlurStrengthEqualOneRender::kProgramName = "FastBlurStrengthEqualOne";

namespace {

// The centre and the eight tap coordinates the vertex stage hands the fragment stage.
#define JX_TAP_VARYINGS                                                                                                \
    "varying vec2 centre;\n"                                                                                           \
    "varying vec4 taps0;\n"                                                                                            \
    "varying vec4 taps1;\n"                                                                                            \
    "varying vec4 taps2;\n"                                                                                            \
    "varying vec4 taps3;\n"

const char* const kVertex
    = "attribute vec2 position;\n"
      "attribute vec2 input_uv;\n"
      "uniform vec2 resolution;\n"
      "uniform vec2 direction;\n"
      "uniform float inputScale;\n"
      "uniform float amount;\n"
      "uniform float flip;\n" JX_TAP_VARYINGS "void main()\n"
      "{\n"
      "    gl_Position = vec4(position, 0.0, 1.0);\n"
      "    vec2 one = vec2(inputScale);\n"
      "    if (inputScale < 1.0) {\n"
      "        one -= 1.0 / resolution;\n"
      "    }\n"
      "    vec2 t = clamp(vec2(input_uv.x, input_uv.y * sign(flip) + step(flip, 0.0)) * inputScale, vec2(0.0), one);\n"
      "    vec2 a = direction * (inputScale * amount * 5.0 / resolution);\n"
      "    centre = t;\n"
      "    taps0 = vec4(clamp(t + a, vec2(0.0), one), clamp(t - a, vec2(0.0), one));\n"
      "    taps1 = vec4(clamp(t + a * 3.0, vec2(0.0), one), clamp(t - a * 3.0, vec2(0.0), one));\n"
      "    taps2 = vec4(clamp(t + a * 9.0, vec2(0.0), one), clamp(t - a * 9.0, vec2(0.0), one));\n"
      "    taps3 = vec4(clamp(t + a * 27.0, vec2(0.0), one), clamp(t - a * 27.0, vec2(0.0), one));\n"
      "}\n";

const char* const kFragment = "uniform sampler2D source;\n" JX_TAP_VARYINGS "void main()\n"
                              "{\n"
                              "    vec4 sum = texture2D(source, centre);\n"
                              "    sum += texture2D(source, taps0.xy) + texture2D(source, taps0.zw);\n"
                              "    sum += texture2D(source, taps1.xy) + texture2D(source, taps1.zw);\n"
                              "    sum += texture2D(source, taps2.xy) + texture2D(source, taps2.zw);\n"
                              "    sum += texture2D(source, taps3.xy) + texture2D(source, taps3.zw);\n"
                              "    gl_FragColor = sum / 9.0;\n"
                              "}\n";

#undef JX_TAP_VARYINGS

} // namespace

FastBlurStrengthEqualOneRender::FastBlurStrengthEqualOneRender(RenderLayer* layer)
    : mLayer(layer)
{
    PassDrawing::registerProgram(
        layer, kProgramName, kVertex, kFragment, GLShaderTypeES2, GLShaderCachePriority2, "input_uv");
}

FastBlurStrengthEqualOneRender::~FastBlurStrengthEqualOneRender() = default;

float FastBlurStrengthEqualOneRender::LevelScale(float levelValue, float amount)
{
    return std::min(levelValue / amount, 1.0f);
}

bool FastBlurStrengthEqualOneRender::draw(const Vec2i& size, const std::shared_ptr<GLTexture>& input, float amount)
{
    std::shared_ptr<GLGlobalSettings> settings = mLayer ? mLayer->glGlobalSettings() : nullptr;
    std::shared_ptr<GLFrameBufferManager> framebuffers = settings ? settings->frameBufferManager() : nullptr;
    std::shared_ptr<GLRenderDestination> destination = framebuffers ? framebuffers->currentDestination() : nullptr;
    if (!input || !destination || !(amount > 0.0f) || !std::isfinite(amount) || size.x < 1 || size.y < 1) {
        return false;
    }
    if (!mShader) {
        mShader = settings->shaderManager()->getShader(kProgramName);
    }
    if (!mShader || !mShader->buildShader()) {
        return false;
    }
    std::shared_ptr<GLTexture> first = mLayer->generateTexture(size.x, size.y);
    std::shared_ptr<GLTexture> second = mLayer->generateTexture(size.x, size.y);
    if (!first || !second) {
        return false;
    }
    const ColorT<float> clear(0, 0, 0, 0);
    OpenGLSuite* gl = Driver::GL();
    mShader->useProgram();
    PassDrawing::bindQuad(*mShader, settings->quadBuffer());

    std::shared_ptr<GLTexture> current = input;
    float previous = 1.0f;
    for (int level = 0; level <= mLastLevel; ++level) {
        const float scale = LevelScale(mLevels[static_cast<size_t>(level)], amount);
        const int w = std::max(1, static_cast<int>(std::floor(static_cast<float>(size.x) * scale)));
        const int h = std::max(1, static_cast<int>(std::floor(static_cast<float>(size.y) * scale)));

        destination->save();
        destination->setTexture(first);
        framebuffers->useCurrentDestination(true, clear);
        gl->glViewport(0, 0, w, h);
        mShader->setUniform2f("resolution", static_cast<float>(w), static_cast<float>(h));
        mShader->setUniform2f("direction", mFirstDirection);
        mShader->setUniform1f("inputScale", previous);
        mShader->setUniform1f("amount", amount);
        mShader->setUniformTexture("source", GL_TEXTURE_2D, static_cast<int>(current->id), 0);
        mShader->setUniform1f("flip", current->flipped ? -1.0f : 1.0f);
        gl->glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
        destination->restore();
        current = first;

        const bool last = level == mLastLevel;
        if (last) {
            framebuffers->useCurrentDestination(true, clear);
        } else {
            destination->save();
            destination->setTexture(second);
            framebuffers->useCurrentDestination(true, clear);
            gl->glViewport(0, 0, w, h);
        }
        mShader->setUniform2f("direction", mSecondDirection);
        mShader->setUniform1f("inputScale", scale);
        mShader->setUniformTexture("source", GL_TEXTURE_2D, static_cast<int>(first->id), 0);
        mShader->setUniform1f("flip", first->flipped ? -1.0f : 1.0f);
        gl->glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
        if (!last) {
            destination->restore();
        }
        current = second;
        previous = scale;
    }
    PassDrawing::releaseQuad(*mShader);
    return true;
}

} // namespace Core
} // namespace NQVideoEngine
