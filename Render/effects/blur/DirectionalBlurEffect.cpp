/*
 * Smears a layer along one direction, after enlarging the layer so that the smear has room outside
 * the original edges. prepareForFrame must run before drawSelf: it loads direction and length,
 * grows the parent's size record and notes in mTooLarge when the result would not fit a texture.
 * drawSelf reads that record, draws a quad somewhat larger than the input into the grown target,
 * and lets the fragment stage average weighted samples around each pixel. The program is
 * registered in the constructor and looked up at the first draw that needs it.
 */
#include "effects/blur/DirectionalBlurEffect.h"

#include <cmath>
#include <string>

#include "core/JxSeconds.h"
#include "core/TimeUnit.h"
#include "core/corelog.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLLimits.h"
#include "gl/GLShader.h"
#include "gl/GLShaderManager.h"
#include "gl/GLTexture.h"
#include "gl/passes/PassDrawing.h"
#include "tree/LayerSizeExtendData.h"
#include "tree/RenderEffectManager.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

const char* const DirectionalBlurEffect::kMatchName = "ADBE Motion Blur";

namespace {

const EffectRegistrar<DirectionalBlurEffect> registrar{DirectionalBlurEffect::kMatchName};

// position is in input pixels with y running down; the stage moves the origin to the middle of the
// target and turns y up, to match the centred projection. With a target 120 wide and offset 10, x
// = -5 lands at -55 and x = 105 at 55.
const char* const kVertex = R"(
attribute vec2 position;
attribute vec2 inCoords;
uniform mat4 projection;
uniform vec2 texSize;
uniform vec2 offset;
uniform float flip;
varying vec2 textureCoords;
void main()
{
    vec2 vertex = vec2(position.x - texSize.x * 0.5 + offset.x, texSize.y * 0.5 - position.y + offset.y);
    gl_Position = projection * vec4(vertex, 0.0, 1.0);
    textureCoords = vec2(inCoords.x, inCoords.y * sign(flip) + step(flip, 0.0));
}
)";

const std::string kFragment = R"(
varying vec2 textureCoords;
uniform sampler2D texture_j1x;
uniform vec2 direction;
uniform float blur;
float inside(vec2 p)
{
    vec2 s = step(vec2(0.0), p) * (1.0 - step(vec2(1.0), p));
    return s.x * s.y;
}
void main()
{
    vec2 t = textureCoords;
    vec4 sum = texture2D(texture_j1x, t) * inside(t);
    float total = 1.0;
    for (int i = 1; i <= )"
    + std::to_string(DirectionalBlurEffect::kMaxSamples) + R"(; ++i) {
        if (float(i) > blur) {
            break;
        }
        float p = float(i) / blur - 0.5;
        float w = 1.0 - abs(p);
        vec2 a = t + direction * p;
        vec2 b = t - direction * p;
        sum += texture2D(texture_j1x, a) * inside(a) * w;
        sum += texture2D(texture_j1x, b) * inside(b) * w;
        total += 2.0 * w;
    }
    gl_FragColor = sum / total;
}
)";

} // namespace

const StreamTable<DirectionalBlurEffect>& DirectionalBlurEffect::streamTable()
{
    using Row = StreamTable<DirectionalBlurEffect>::Row;
    static const StreamTable<DirectionalBlurEffect> table(&DirectionalBlurEffect::mStreams,
        {
            Row("ADBE Motion Blur-0001", "Direction", PropertyValue::kOneD, 0)
                .in(&DirectionalBlurEffect::mDirectionStream)
                .loads(&DirectionalBlurEffect::mDirection),
            Row("ADBE Motion Blur-0002", "Blur Length", PropertyValue::kOneD, 0)
                .in(&DirectionalBlurEffect::mLengthStream)
                .loads(&DirectionalBlurEffect::mBlurLength),
        });
    return table;
}

DirectionalBlurEffect::DirectionalBlurEffect(RenderLayer* host)
    : RenderEffect(host, kMatchName)
{
    streamTable().create(*this);
    GLShaderProperty property = GLPassRunner::QuadProgram(kFragment);
    // Its own vertex stage: the quad grown by the blur length, in layer pixels.
    property.vertex = kVertex;
    GLPassRunner::RegisterProgram(host, kMatchName, property);
}

// The copy registers no program and starts without a shader; its first draw looks one up by the
// match name.
DirectionalBlurEffect::DirectionalBlurEffect(const DirectionalBlurEffect& other)
    : RenderEffect(other)
{
    streamTable().copy(*this, other);
}

DirectionalBlurEffect::~DirectionalBlurEffect()
{
    release();
}

void DirectionalBlurEffect::release()
{
    mRunner.release();
    mShader.reset();
}

void DirectionalBlurEffect::unprepare()
{
    release();
    RenderEffect::unprepare();
}

bool DirectionalBlurEffect::hasAnimation()
{
    return streamTable().animated(*this);
}

// Adds the largest float below one half instead of 0.5. With 0.5, the input 0.49999997 would sum
// to exactly 1 in float and round up; this way it gives 0, while 0.5 still gives 1 and -2.5 gives
// -3.
float DirectionalBlurEffect::RoundHalfAway(float value)
{
    return value >= 0.0f ? std::trunc(value + 0.49999997f) : -std::trunc(-value + 0.49999997f);
}

void DirectionalBlurEffect::prepareForFrame(const TimeUnit& time)
{
    // The values must be loaded first, because the growth below depends on this frame's length.
    // mTooLarge is cleared so that a refusal lasts for one frame.
    streamTable().load(*this, JxSeconds2Milli(time.seconds()));
    mTooLarge = false;
    if (mParent != nullptr) {
        willExtendLayerSize(mParent->layerSizeExtendData(), time);
    }
    RenderEffect::prepareForFrame(time);
}

bool DirectionalBlurEffect::willExtendLayerSize(LayerSizeExtendData& data, const TimeUnit&)
{
    if (mParent == nullptr || mParent->isCollapse() || mParent->isAdjustmentLayer()) {
        return false;
    }
    const float rounded = RoundHalfAway(mBlurLength);
    // Written as a negated comparison so that NaN is refused too.
    if (!(rounded >= 1.0f) || !std::isfinite(rounded)) {
        return false;
    }
    const Vec2i from = data.originSize;
    // Computed in double and checked before the conversion to int further down, which could
    // overflow for huge lengths. A side of 1000 with length 20 becomes 1040.
    const double grownX = std::fabs(std::trunc(from.x + static_cast<double>(rounded)) + rounded);
    const double grownY = std::fabs(std::trunc(from.y + static_cast<double>(rounded)) + rounded);
    const int limit = GLMaxTextureSide();
    // The texture limit applies to rendered pixels, so the sizes are scaled by the resolution
    // ratio before comparing.
    const double ratio = mParent->convertByResolutionRatio(1.0f);
    if (limit > 0 && (grownX * ratio > limit || grownY * ratio > limit)) {
        // Makes drawSelf refuse this frame, since the size record was left as it was.
        mTooLarge = true;
        JXLogError("%s: length %g grows the layer of [%d, %d] beyond the texture limit %d", matchName().c_str(),
            static_cast<double>(mBlurLength), from.x, from.y, limit);
        return false;
    }
    data.offset.x += rounded;
    data.offset.y += rounded;
    data.effectOffset = Vec2T<float>(rounded, rounded);
    data.size = Vec2i(static_cast<int>(grownX), static_cast<int>(grownY));
    const Vec2i converted = mParent->convertByResolutionRatio(data.size);
    if (converted.x > kWarnSize || converted.y > kWarnSize) {
        JXLogWarn("(%s extended size:[%d, %d], Origin Size:[%d, %d]).It is not recommended that the material size "
                  "exceed 4096.",
            matchName().c_str(), data.size.x, data.size.y, from.x, from.y);
    }
    return true;
}

bool DirectionalBlurEffect::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit&)
{
    if (!input || !(mBlurLength > 1.0f) || !std::isfinite(mBlurLength) || !PassDrawing::frameBuffers(mParent)
        || mTooLarge) {
        return false;
    }
    if (!mShader) {
        mShader = PassDrawing::registeredProgram(mParent, kMatchName);
    }
    if (!mShader) {
        return false;
    }
    const LayerSizeExtendData& extend = mParent->layerSizeExtendData();
    const Vec2i a = mParent->convertByResolutionRatio(extend.originSize);
    const Vec2i b = mParent->convertByResolutionRatio(extend.size);
    if (a.x <= 0 || a.y <= 0 || b.x <= 0 || b.y <= 0) {
        return false;
    }
    // The projection depends on nothing but the target size, so it is rebuilt when that changes.
    // Its origin is the middle of the target, as the vertex stage expects.
    if (b != mTargetSize) {
        mProjection = Mat4T<float>::ortho(-b.x / 2.0f, b.x / 2.0f, -b.y / 2.0f, b.y / 2.0f, -1.0f, 100.0f);
        mTargetSize = b;
    }
    // Half the length, because the samples lie at most half the direction away from a texel on
    // either side.
    const float r = RoundHalfAway(mParent->convertByResolutionRatio(mBlurLength * 0.5f));
    const float ax = static_cast<float>(a.x);
    const float ay = static_cast<float>(a.y);
    GLPassGeometry quad;
    quad.mode = GL_TRIANGLE_STRIP;
    // Rows of x, y, u, v. With an input 100 wide and r = 10, x runs from -10 to 110 and u from
    // -0.1 to 1.1; the border has coordinates outside 0 to 1, where the fragment stage reads
    // transparent black. v falls as y grows.
    quad.vertices = {
        ax + r, -r, 1 + r / ax, 1 + r / ay, //
        ax + r, ay + r, 1 + r / ax, -r / ay, //
        -r, -r, -r / ax, 1 + r / ay, //
        -r, ay + r, -r / ax, -r / ay, //
    };
    const Vec2T<float> o = mParent->convertByResolutionRatio(extend.effectOffset);
    // Direction 0 gives -270 degrees, which is vertical, and 90 gives a horizontal blur. The
    // samples are symmetric about the texel, so 0 and 180 look alike.
    const float angle = (mDirection - 270.0f) * 0.0174532924f;
    // The direction is taken in texture space, whose rows run the other way in a flipped input.
    const float rows = input->flipped ? -1.0f : 1.0f;
    const float blur = mParent->convertByResolutionRatio(mBlurLength);
    GLPass pass;
    pass.shader = mShader.get();
    pass.geometry = &quad;
    pass.inputs = {GLPassInput("texture_j1x", input, 0)};
    // offset.y is negated because y runs up after the vertex stage. Limiting blur to the loop's
    // bound keeps p reaching 0.5: with 2000 steps and 1024 iterations it would stop near 0.01 and
    // the blur would be lopsided.
    pass.values = {
        GLPassValue::Float("offset", o.x, -o.y),
        GLPassValue::Float("texSize", static_cast<float>(b.x), static_cast<float>(b.y)),
        GLPassValue::Float("direction", std::cos(angle) * mBlurLength / ax, rows * std::sin(angle) * mBlurLength / ay),
        GLPassValue::Float("blur", std::min(blur, static_cast<float>(kMaxSamples))),
    };
    // The lambda and the pointer to quad refer to this object and a local, so the pass has to be
    // drawn before this method returns.
    pass.uniforms = [this](GLShader& shader) { shader.setUniformMatrix4f("projection", mProjection); };
    return mRunner.draw(mParent, pass);
}

} // namespace Core
} // namespace NQVideoEngine
