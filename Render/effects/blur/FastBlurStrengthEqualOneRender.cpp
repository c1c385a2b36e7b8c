/*
 * Blurs a texture into the current render destination with a nine-tap box filter repeated over
 * several levels of different size. For each level draw queues two passes, one per direction: the
 * first resamples the previous result to the level's size while blurring it, the second blurs that
 * again. All levels share two full-size textures and fill only a corner of them, so inputScale has
 * to tell the vertex stage how much of the source texture holds picture. The queued passes run
 * together at the end, and the last one writes to the destination.
 */
#include "effects/blur/FastBlurStrengthEqualOneRender.h"

#include <algorithm>
#include <cmath>

#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLPassRunner.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLShader.h"
#include "gl/GLTexture.h"
#include "gl/passes/PassDrawing.h"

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

// Tap distances are a, 3a, 9a and 27a to both sides, where a is amount * 5 pixels of the level:
// with amount 2 and a direction of length 1 that is 10, 30, 90 and 270 pixels. Multiplying by
// inputScale maps them into the filled corner. When the corner is smaller than the texture, the
// upper limit is pulled in by 1 / resolution, which also covers the part of a texel lost when draw
// rounds the level size down. A flip of 1 keeps y and -1 gives 1 - y; 0 would sample one row
// everywhere.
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

// Taps clamped at a border still count, so the divisor stays 9 there and edge texels are repeated
// instead of the picture darkening.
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
    GLShaderProperty property = GLPassRunner::QuadProgram(kFragment);
    // Its own vertex stage: it computes the tap coordinates.
    property.vertex = kVertex;
    // The names must match the attributes declared in kVertex.
    property.attributes = {{"position", 0}, {"input_uv", 1}};
    GLPassRunner::RegisterProgram(layer, kProgramName, property);
}

FastBlurStrengthEqualOneRender::~FastBlurStrengthEqualOneRender() = default;

// The larger the amount, the smaller the level: a level value of 0.5 with amount 2 gives 0.25,
// while with amount 0.25 the quotient 2 is capped at 1, so no level exceeds full size. The amount
// must be above 0, which draw checks first.
float FastBlurStrengthEqualOneRender::LevelScale(float levelValue, float amount)
{
    return std::min(levelValue / amount, 1.0f);
}

bool FastBlurStrengthEqualOneRender::draw(const Vec2i& size, const std::shared_ptr<GLTexture>& input, float amount)
{
    std::shared_ptr<GLGlobalSettings> settings = PassDrawing::glSettings(mLayer);
    std::shared_ptr<GLFrameBufferManager> framebuffers = settings ? settings->frameBufferManager() : nullptr;
    std::shared_ptr<GLRenderDestination> destination = framebuffers ? framebuffers->currentDestination() : nullptr;
    // Written as a negated comparison so that a NaN amount is rejected too.
    if (!input || !destination || !(amount > 0.0f) || !std::isfinite(amount) || size.x < 1 || size.y < 1) {
        return false;
    }
    if (!mShader) {
        mShader = PassDrawing::registeredProgram(mLayer, kProgramName);
    }
    if (!mShader || !mShader->buildShader()) {
        return false;
    }
    // Full size suffices for every level because LevelScale never exceeds 1.
    std::shared_ptr<GLTexture> first = GLPassRunner::Texture(settings.get(), size.x, size.y);
    std::shared_ptr<GLTexture> second = GLPassRunner::Texture(settings.get(), size.x, size.y);
    if (!first || !second) {
        return false;
    }
    std::vector<GLPass> passes;
    std::shared_ptr<GLTexture> current = input;
    // The caller's input fills its whole texture, so the first pass reads all of it.
    float previous = 1.0f;
    for (int level = 0; level <= mLastLevel; ++level) {
        const float scale = LevelScale(mLevels[static_cast<size_t>(level)], amount);
        const int w = std::max(1, static_cast<int>(std::floor(static_cast<float>(size.x) * scale)));
        const int h = std::max(1, static_cast<int>(std::floor(static_cast<float>(size.y) * scale)));
        const bool last = level == mLastLevel;
        GLPass along;
        along.shader = mShader.get();
        along.inputs = {GLPassInput("source", current, 0)};
        along.output = first;
        along.size = Vec2i(w, h);
        along.values = {GLPassValue::Float("resolution", static_cast<float>(w), static_cast<float>(h)),
            GLPassValue::Float("direction", mFirstDirection.x, mFirstDirection.y),
            GLPassValue::Float("inputScale", previous), GLPassValue::Float("amount", amount)};
        // The copy keeps shader, resolution and amount. Direction and inputScale are replaced by
        // position below, so the order of the values above must not change.
        GLPass across = along;
        across.inputs = {GLPassInput("source", first, 0)};
        // The last pass draws into the destination, all of it.
        across.output = last ? nullptr : second;
        across.size = last ? Vec2i(0, 0) : Vec2i(w, h);
        across.values[1] = GLPassValue::Float("direction", mSecondDirection.x, mSecondDirection.y);
        // This pass reads what the one before it just wrote at this level's scale, not at the
        // previous level's.
        across.values[2] = GLPassValue::Float("inputScale", scale);
        passes.push_back(along);
        passes.push_back(across);
        // The next level reads second and writes first, so no pass samples the texture it draws
        // into.
        current = second;
        previous = scale;
    }
    return mRunner.run(settings.get(), passes);
}

} // namespace Core
} // namespace NQVideoEngine
