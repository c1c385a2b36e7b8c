/*
 * Builds a signed distance map of a layer picture by jump flooding: one pass seeds pixel
 * positions, the next ones spread the nearest seeds in halving steps, and the last turns positions
 * into distance and colour. draw has passes build this list, runs it through mRunner and smooths
 * the result when the blur is large enough. The passes hand their data on through the texture pair
 * in mTextures, so their order in the list must not change.
 */
#include "effects/quick3d/Neon3DDistanceField.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "effects/quick3d/Quick3DGaussianBlurRender.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLPassRunner.h"
#include "gl/GLShader.h"
#include "gl/GLTexture.h"
#include "gl/passes/PassDrawing.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

namespace {

const char* const kSeedProgram = "Neon3DInitShader";
const char* const kJumpProgram = "Neon3DJfaShader";
const char* const kOutputProgram = "Neon3DOutputShader";

// xy: the pixel itself when fully transparent, zw: when fully opaque; (-1, -1) marks no seed.
const char* const kSeedFragment = R"(
varying vec2 uv;
uniform sampler2D t0;
void main()
{
    float alpha = texture2D(t0, uv).a;
    vec2 p = gl_FragCoord.xy;
    gl_FragColor = vec4(alpha < 0.001 ? p : vec2(-1.0), alpha >= 1.0 ? p : vec2(-1.0));
}
)";

// The nearest of the nine seeds a step apart, for both seed sets; (999999, 999999) where none was found.
const char* const kJumpFragment = R"(
varying vec2 uv;
uniform sampler2D t0;
uniform vec2 viewSize;
uniform float level;
uniform float maxLevel;
void main()
{
    vec2 p = gl_FragCoord.xy;
    float s = exp2(maxLevel - level);
    float bestOuter = 1.0e30;
    float bestInner = 1.0e30;
    vec2 outer = vec2(999999.0);
    vec2 inner = vec2(999999.0);
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            vec4 t = texture2D(t0, (p + vec2(float(x), float(y)) * s) / viewSize);
            if (t.x != -1.0 && t.y != -1.0) {
                vec2 d = t.xy - p;
                float key = dot(d, d);
                if (key < bestOuter) {
                    bestOuter = key;
                    outer = t.xy;
                }
            }
            if (t.z != -1.0 && t.w != -1.0) {
                vec2 d = t.zw - p;
                float key = dot(d, d);
                if (key < bestInner) {
                    bestInner = key;
                    inner = t.zw;
                }
            }
        }
    }
    gl_FragColor = vec4(outer, inner);
}
)";

// The two distances are weighed by alpha: an opaque pixel keeps only the negative one, a
// transparent pixel only the positive one. At alpha 0.5 with both seeds one pixel away they cancel
// to 0, which places the edge there. Only reads of the source go through flipped, which for a flip
// of -1 turns y 0.25 into 0.75; the map is read at uv unchanged.
const char* const kOutputFragment = R"(
varying vec2 uv;
uniform sampler2D t0;
uniform sampler2D screenTexture;
uniform float flip;
uniform vec2 mapSize;
uniform float distLimit;
vec2 flipped(vec2 c)
{
    return vec2(c.x, c.y * sign(flip) + step(flip, 0.0));
}
void main()
{
    vec2 p = gl_FragCoord.xy;
    vec4 pixel = texture2D(screenTexture, flipped(uv));
    vec4 current = texture2D(t0, uv);
    float dist = length(current.xy - p) / distLimit;
    float dist1 = length(current.zw - p) / distLimit;
    float sdf = -dist * pixel.a + dist1 * (1.0 - pixel.a);
    vec3 colour = texture2D(screenTexture, flipped(current.zw / mapSize)).rgb;
    gl_FragColor = vec4(sdf, colour);
}
)";

void registerProgram(RenderLayer* layer, const char* name, const char* vertex, const char* fragment)
{
    PassDrawing::registerProgram(layer, name, vertex, fragment, GLShaderTypeES2, GLShaderCachePriority2);
}

GLPassValue size2(const char* name, const Vec2T<float>& v)
{
    return GLPassValue::Float(name, v.x, v.y);
}

} // namespace

Neon3DDistanceField::Neon3DDistanceField(RenderLayer* layer)
    : JumpFloodRenderer(layer)
    , mBlur(new Neon3DGaussianBlurRender(false))
{
    registerProgram(layer, kSeedProgram, GLPassRunner::kQuadVertex, kSeedFragment);
    registerProgram(layer, kJumpProgram, GLPassRunner::kPlainQuadVertex, kJumpFragment);
    registerProgram(layer, kOutputProgram, GLPassRunner::kPlainQuadVertex, kOutputFragment);
}

Neon3DDistanceField::~Neon3DDistanceField()
{
    unprepare();
}

// The destructor calls this too, so it has to bear a second call. Nulling mBlur allows that and
// tells draw to make a new one.
void Neon3DDistanceField::unprepare()
{
    releaseResources();
    delete mBlur;
    mBlur = nullptr;
}

std::vector<GLPass> Neon3DDistanceField::passes(
    const std::shared_ptr<GLTexture>& source, const Vec2T<float>& size, int scale, float distance)
{
    if (!beginDraw(source, scale)) {
        return {};
    }
    // The bounds keep the cast to int below within range; a NaN or infinite distance counts as 0.
    const float limit = std::isfinite(distance) ? std::min(std::max(distance, -1.0e9f), 1.0e9f) : 0.0f;
    // At least 3 gives four jump passes or more, the last four with steps 8, 4, 2 and 1.
    mMaxLevel = std::max(3, CalculateJFAIteration(static_cast<int>(limit), mFactor));
    // The limit in map pixels, the unit the shader measures in. With 2049 and a factor of 4 it is
    // 512.25, so a seed 10 map pixels away gives about 0.0195, which times 2049 is 40 layer pixels
    // again.
    mDistanceLimit = limit / static_cast<float>(mFactor);
    mViewSize = JumpFloodMapSize(mLayer, size, scale);
    const Vec2T<float> view = prepareMap(mViewSize, kSeedProgram, kJumpProgram, kOutputProgram);
    if (!mSeed || !mJump || !mOutput) {
        return {};
    }
    const float flip = PassDrawing::flipValue(*source);

    std::vector<GLPass> list;
    // Use the returned reference at once: the next add may grow the vector and leave it dangling.
    auto add = [this, &list](GLShader* shader, const std::shared_ptr<GLTexture>& input) -> GLPass& {
        return AppendJumpFloodPass(list, mTextures, shader, input);
    };
    add(mSeed.get(), source).flip = flip;
    // Large steps come first to carry seeds far, and the step of 1 comes last, at level ==
    // mMaxLevel, to settle neighbours. readTexture is asked anew in each turn because a pass reads
    // what the one before it wrote.
    for (int level = 0; level <= mMaxLevel; ++level) {
        GLPass& jump = add(mJump.get(), mTextures.readTexture());
        jump.values = {GLPassValue::Float("level", static_cast<float>(level)),
            GLPassValue::Float("maxLevel", static_cast<float>(mMaxLevel)), size2("viewSize", view)};
    }
    GLPass& output = add(mOutput.get(), mTextures.readTexture());
    // The flooded map holds only positions, so alpha and colour still have to come from the
    // source.
    output.inputs.push_back(GLPassInput("screenTexture", source, 1));
    output.flip = flip;
    output.values = {size2("mapSize", view), GLPassValue::Float("distLimit", mDistanceLimit)};
    return list;
}

void Neon3DDistanceField::draw(
    const std::shared_ptr<GLTexture>& source, const Vec2T<float>& size, int scale, float distance, float blur)
{
    // Cleared before the early returns, so a draw that stops there does not report an earlier
    // blur.
    mSmoothed = false;
    std::shared_ptr<GLGlobalSettings> settings = PassDrawing::glSettings(mLayer);
    if (!settings || !settings->frameBufferManager()->currentDestination()) {
        return;
    }
    const std::vector<GLPass> list = passes(source, size, scale, distance);
    if (list.empty()) {
        return;
    }
    // Seed positions are read exactly, never blended.
    mTextures.setFilter(GL_NEAREST);
    mPasses = mRunner.run(settings.get(), list) ? static_cast<int>(list.size()) : 0;
    // The finished map holds distances and colours, which may be interpolated, unlike positions.
    mTextures.setFilter(GL_LINEAR);
    const float sigma = mLayer->convertByResolutionRatio(blur);
    if (sigma >= 1.0f) {
        if (mBlur == nullptr) {
            mBlur = new Neon3DGaussianBlurRender(false);
        }
        SmoothJumpFloodMap(*mBlur, mLayer, mTextures, size, scale, sigma);
        mSmoothed = true;
    }
}

} // namespace Core
} // namespace NQVideoEngine
