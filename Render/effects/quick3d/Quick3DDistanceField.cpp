/*
 * Builds a height map from a layer's picture by jump flooding on the GPU. setBounds fixes the map
 * scale, window and texture pair, and has to come before draw, which gets its list from passes and
 * runs it. A seed pass reads the source, the jump passes spread the seeds, and an output pass
 * writes distance and face channel; each pass after the seed reads the texture written before it.
 * The result, blurred when the blur scale is at least 1, is left in the read texture.
 */
#include "effects/quick3d/Quick3DDistanceField.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "effects/quick3d/Quick3DGaussianBlurRender.h"
#include "effects/quick3d/Quick3DShaderLib.h"
#include "gl/GLFrameBufferManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLRenderDestination.h"
#include "gl/GLShader.h"
#include "gl/GLTexture.h"
#include "gl/passes/PassDrawing.h"

namespace NQVideoEngine {
namespace Core {

namespace {

const char* const kSeedProgram = "Quick3DFirstShader";
const char* const kJumpProgram = "Quick3DJfaShader";

GLShaderProperty program(const std::string& fragment)
{
    GLShaderProperty property;
    property.type = GLShaderTypeGLSL3;
    property.vertex = GLPassRunner::Glsl3PlainQuadVertex();
    property.fragment = fragment;
    property.priority = GLShaderCachePriority2;
    return property;
}

// The face-channel function and the statement that closes main, by type.
std::string faceChannel(InnerDistanceType type)
{
    // The ramp rises from 0 at dist 0 to 1 at mixWidth, so the types that use it fade in from the
    // outline. Blue returns the plain channel and needs neither dist nor mixWidth.
    const std::string ramp = "smoothstep(0.0, mixWidth, dist)";
    const std::string head = "float faceChannel(float sdf, vec4 pix, float dist)\n{\n    return ";
    const std::string close = "    colourOut = vec4(sdf, faceChannel(sdf, pixel, dist), 1.0, 1.0);\n}\n";
    switch (type) {
    case InnerDistanceLuminance:
        return head + "dot(pix.rgb, vec3(0.2125, 0.7154, 0.0721)) * " + ramp + ";\n}\n";
    case InnerDistanceRed:
        return head + "pix.r * " + ramp + ";\n}\n";
    case InnerDistanceGreen:
        return head + "pix.g * " + ramp + ";\n}\n";
    case InnerDistanceBlue:
        return "float faceChannel(float sdf, vec4 pix)\n{\n    return pix.b;\n}\n";
    case InnerDistanceRamp:
    default:
        return head + ramp + ";\n}\n";
    }
}

// The call written here has to match the signature faceChannel emits for the same type: two
// arguments for blue, three for the others. A mismatch would keep the shader from compiling.
std::string closing(InnerDistanceType type)
{
    return type == InnerDistanceBlue ? "    colourOut = vec4(sdf, faceChannel(sdf, pixel), 1.0, 1.0);\n}\n"
                                     : "    colourOut = vec4(sdf, faceChannel(sdf, pixel, dist), 1.0, 1.0);\n}\n";
}

int glVersionOf(const RenderLayer* layer)
{
    std::shared_ptr<GLGlobalSettings> settings = PassDrawing::glSettings(layer);
    const int* version = settings ? settings->glVersion() : nullptr;
    return version ? *version : 0;
}

GLPassValue size2(const char* name, const Vec2T<float>& v)
{
    return GLPassValue::Float(name, v.x, v.y);
}

// Limits a layer-pixel length to what a map can hold; non-finite values count as 0.
float finite(float v)
{
    // The limit of 1.0e9 also fits an int, so the later casts of sizes and distances to int stay
    // defined.
    return std::isfinite(v) ? std::min(std::max(v, -1.0e9f), 1.0e9f) : 0.0f;
}

} // namespace

Quick3DDistanceField::Quick3DDistanceField(RenderLayer* layer)
    : mLayer(layer)
{
    // Both programs are registered by name here and fetched from the layer in passes when first
    // needed. The output program depends on the face-channel type and is built and owned by this
    // object instead.
    GLPassRunner::RegisterProgram(layer, kSeedProgram, program(Quick3DShaderLib::JFFragmentInit));
    GLPassRunner::RegisterProgram(layer, kJumpProgram, program(Quick3DShaderLib::JFFragmentJump));
}

Quick3DDistanceField::~Quick3DDistanceField()
{
    delete mOutput;
    delete mFullBlur;
    delete mDistanceBlur;
    mTextures.release();
}

GLShader* Quick3DDistanceField::buildShader(InnerDistanceType type)
{
    // The face-channel function has to stand before the part that opens main, and the closing
    // statement comes last because it ends main.
    const std::string fragment = std::string(Quick3DShaderLib::JFFragmentOutputDefine) + faceChannel(type)
        + Quick3DShaderLib::JFFragmentOutputStart + closing(type);
    return GLPassRunner::NewProgram(program(fragment)).release();
}

void Quick3DDistanceField::setBounds(const RectT<float>& rect, const Vec2T<float>& layerSize, int scale)
{
    mMapScale = scale > 0 ? std::min(scale, 4) : 1;
    const float s = static_cast<float>(mMapScale);
    // All lengths are converted from layer pixels to map pixels. With scale 2, a window at x = -3
    // with width 101 gets origin -2 and width 51.
    mSourceSize = Vec2T<float>(std::round(finite(layerSize.x) / s), std::round(finite(layerSize.y) / s));
    const float x = std::floor(finite(rect.x) / s);
    const float y = std::floor(finite(rect.y) / s);
    const float w = std::ceil(finite(rect.width) / s);
    const float h = std::ceil(finite(rect.height) / s);
    mOrigin = Vec2T<float>(x, y);
    mMapRect = RectT<float>(x, y, w, h);
    const Vec2i view(static_cast<int>(w), static_cast<int>(h));
    if (view.x < 1 || view.y < 1 || view.x > 16384 || view.y > 16384) {
        // No map for an empty or oversized window.
        mTextures.release();
        // The rejected size is still recorded, but with the textures released passes returns an
        // empty list and draw stops early.
        mViewSize = view;
        return;
    }
    mTextures.ensure(view, glVersionOf(mLayer));
    mViewSize = view;
}

std::vector<GLPass> Quick3DDistanceField::passes(
    const std::shared_ptr<GLTexture>& source, float distance, InnerDistanceType type, float mixWidth)
{
    // Restarts the ping-pong order, so that a list always begins with the same texture of the
    // pair.
    mTextures.resetIndex();
    if (!source || !mTextures.writeTexture() || !mLayer) {
        return {};
    }
    if (!mSeed) {
        mSeed = PassDrawing::registeredProgram(mLayer, kSeedProgram);
    }
    if (!mJump) {
        mJump = PassDrawing::registeredProgram(mLayer, kJumpProgram);
    }
    // Only one output program is kept. A change of type deletes it and builds the new one, while
    // repeated draws of one type reuse it.
    if (mOutput == nullptr || mOutputType != type) {
        delete mOutput;
        mOutputType = type;
        mOutput = buildShader(type);
    }
    if (!mSeed || !mJump) {
        return {};
    }
    const float s = static_cast<float>(mMapScale);
    const float limit = finite(distance);
    // At least level 3 is used, and the loop below includes level 0 and the last level. The
    // shortest list therefore has four jumps, six passes with seed and output.
    mMaxLevel = std::max(3, CalculateJFAIteration(static_cast<int>(limit), mMapScale));
    mDistanceLimit = limit / s;
    const Vec2T<float> view(static_cast<float>(mViewSize.x), static_cast<float>(mViewSize.y));
    const float flip = source->flipped ? -1.0f : 1.0f;

    std::vector<GLPass> list;
    auto add = [this, &list](GLShader* shader, const std::shared_ptr<GLTexture>& input) -> GLPass& {
        return AppendJumpFloodPass(list, mTextures, shader, input);
    };
    // The returned reference points into list, and a further add may move its elements. Each pass
    // is therefore filled in completely before the next one is added.
    GLPass& seed = add(mSeed.get(), source);
    seed.values = {size2("viewSize", view), size2("srcSize", mSourceSize), size2("origin", mOrigin),
        GLPassValue::Float("t_flip", flip)};
    for (int level = 0; level <= mMaxLevel; ++level) {
        GLPass& jump = add(mJump.get(), mTextures.readTexture());
        jump.values = {GLPassValue::Float("maxLevel", static_cast<float>(mMaxLevel)), size2("viewSize", view),
            GLPassValue::Float("level", static_cast<float>(level))};
    }
    GLPass& output = add(mOutput, mTextures.readTexture());
    output.values = {size2("mapSize", view), GLPassValue::Float("distLimit", mDistanceLimit)};
    if (type != InnerDistanceBlue) {
        output.values.push_back(GLPassValue::Float("mixWidth", finite(mixWidth) / s));
    }
    if (type != InnerDistanceRamp) {
        // Only the types that read the layer colour sample the source.
        output.inputs.push_back(GLPassInput("screenTexture", source, 1));
        output.flip = flip;
        output.values.push_back(size2("srcSize", mSourceSize));
        output.values.push_back(size2("origin", mOrigin));
    }
    return list;
}

void Quick3DDistanceField::draw(const std::shared_ptr<GLTexture>& source, float distance, float blurScale,
    bool fullBlur, InnerDistanceType type, float mixWidth)
{
    // Reset before the early returns, so a draw that does nothing reports zero passes.
    mPassCount = 0;
    std::shared_ptr<GLGlobalSettings> settings = PassDrawing::glSettings(mLayer);
    std::shared_ptr<GLFrameBufferManager> frameBuffers = settings ? settings->frameBufferManager() : nullptr;
    std::shared_ptr<GLRenderDestination> destination = frameBuffers ? frameBuffers->currentDestination() : nullptr;
    if (!destination) {
        return;
    }
    const std::vector<GLPass> list = passes(source, distance, type, mixWidth);
    if (list.empty()) {
        return;
    }
    // Seed positions are read exactly, never blended.
    mTextures.setFilter(GL_NEAREST);
    for (const GLPass& pass : list) {
        // Later passes depend on the output of this one, so a failure ends the sequence. The
        // filter is still set back to linear after the loop.
        if (!mRunner.draw(settings.get(), pass)) {
            break;
        }
        ++mPassCount;
    }
    mTextures.setFilter(GL_LINEAR);

    // Each blur object is created when its mode is first asked for and then kept until
    // destruction.
    if (fullBlur && mFullBlur == nullptr) {
        mFullBlur = new Quick3DGaussianBlurRender();
    } else if (!fullBlur && mDistanceBlur == nullptr) {
        mDistanceBlur = new Quick3DGaussianBlur2Render();
    }
    if (fullBlur) {
        mFullBlur->setBlurScale(blurScale);
    } else {
        mDistanceBlur->setBlurScale(blurScale);
    }
    // Written as a negation so that a blur scale that is not a number also skips the smoothing.
    if (!(blurScale >= 1.0f)) {
        return;
    }
    // The read texture is blurred in place, the write texture taking the first pass.
    destination->save();
    // The destination is pointed at the map only for the blur; restore below gives the caller's
    // target back.
    destination->setTexture(mTextures.readTexture());
    if (fullBlur) {
        mFullBlur->setTempTexture(mTextures.writeTexture());
        mFullBlur->draw(mLayer, mViewSize, mTextures.readTexture());
        // Taken back after use, because setBounds may replace the textures before the next blur.
        mFullBlur->setTempTexture(nullptr);
    } else {
        mDistanceBlur->setTempTexture(mTextures.writeTexture());
        mDistanceBlur->draw(mLayer, mViewSize, mTextures.readTexture());
        mDistanceBlur->setTempTexture(nullptr);
    }
    destination->restore();
}

} // namespace Core
} // namespace NQVideoEngine
