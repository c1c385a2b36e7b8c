/*
 * Covers a layer with an opaque colour that grows with the distance from a centre point. Each
 * frame, prepareForFrame() loads the properties and settles the centre as a fraction of the
 * layer's base size; drawSelf() then turns that fraction into texture coordinates and hands it to
 * the shader with the colour and the two radii. drawSelf() relies on that fraction, so
 * prepareForFrame() has to come first.
 */
#include "effects/color/VignetteEffect.h"

#include <string>

#include "core/JxSeconds.h"
#include "core/TimeUnit.h"
#include "effects/color/SinglePassDrawing.h"
#include "gl/GLShader.h"
#include "gl/GLTexture.h"
#include "tree/RenderEffectManager.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

const char* const VignetteEffect::kMatchName = "JX_Vignette";

namespace {

const EffectRegistrar<VignetteEffect> registrar{VignetteEffect::kMatchName};

const char* const kFragment = "varying vec2 textureCoords;\n"
                              "uniform sampler2D texture_j1x;\n"
                              "uniform vec2 vignetteCenter;\n"
                              "uniform vec3 vignetteColor;\n"
                              "uniform float vignetteStart;\n"
                              "uniform float vignetteEnd;\n"
                              "void main()\n"
                              "{\n"
                              "    vec4 texel = texture2D(texture_j1x, textureCoords);\n"
                              "    float d = distance(textureCoords, vignetteCenter);\n"
                              "    float s = vignetteEnd > vignetteStart ? smoothstep(vignetteStart, vignetteEnd, d)\n"
                              "                                          : step(vignetteStart, d);\n"
                              "    gl_FragColor = mix(texel, vec4(vignetteColor, 1.0), s);\n"
                              "}\n";

} // namespace

const char* VignetteEffect::fragmentSource()
{
    return kFragment;
}

const StreamTable<VignetteEffect>& VignetteEffect::streamTable()
{
    using Row = StreamTable<VignetteEffect>::Row;
    using E = VignetteEffect;
    static const StreamTable<E> table(&E::mStreams,
        {
            Row("JX_Vignette-0001", "Center", PropertyValue::kSpatial2D).loads(&E::mCenter),
            Row("JX_Vignette-0002", "Color", PropertyValue::kColor).loads(&E::mColor),
            Row("JX_Vignette-0003", "Start", PropertyValue::kOneD, 30).loads(&E::mStart),
            Row("JX_Vignette-0004", "End", PropertyValue::kOneD, 75).loads(&E::mEnd),
            Row("JX_Vignette-0050", "CenterPercent", PropertyValue::kSpatial2D).loads(&E::mCenterPercent),
        });
    return table;
}

VignetteEffect::VignetteEffect(RenderLayer* host)
    : RenderEffect(host, kMatchName)
{
    streamTable().create(*this);
    SinglePassDrawing::registerProgram(host, kMatchName, kFragment);
}

VignetteEffect::VignetteEffect(const VignetteEffect& other)
    : RenderEffect(other)
{
    streamTable().copy(*this, other);
}

VignetteEffect::~VignetteEffect() = default;

void VignetteEffect::prepareForFrame(const TimeUnit& time)
{
    streamTable().load(*this, JxSeconds2Milli(time.seconds()));
    // Has to follow the load, which supplies both forms of the centre. A fraction of exactly (0,
    // 0) counts as not set and is worked out from the pixel centre: (480, 270) on a 1920 x 1080
    // base becomes (0.25, 0.25). An axis without size gives 0 instead of a division by zero.
    if (mCenterPercent.x == 0.0f && mCenterPercent.y == 0.0f && mParent) {
        const Vec2i& base = mParent->layerSizeExtendData().baseSize;
        mCenterPercent = Vec2T<float>(base.x > 0 ? mCenter.x / static_cast<float>(base.x) : 0.0f,
            base.y > 0 ? mCenter.y / static_cast<float>(base.y) : 0.0f);
    }
    RenderEffect::prepareForFrame(time);
}

bool VignetteEffect::hasAnimation()
{
    return streamTable().animated(*this);
}

void VignetteEffect::unprepare()
{
    // The next draw starts again from an empty shader pointer.
    mShader.reset();
    RenderEffect::unprepare();
}

bool VignetteEffect::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit&)
{
    if (!input || !mParent) {
        return false;
    }
    const LayerSizeExtendData& extend = mParent->layerSizeExtendData();
    // The texture may be larger than the layer's base, so the point is placed in the base, moved
    // by the offset and then divided by the full size. With a base width of 100, an offset of 10
    // and a full width of 120, a fraction of 0.5 gives 60 and then 0.5.
    const Vec2T<float> p(mCenterPercent.x * static_cast<float>(extend.baseSize.x) + extend.offset.x,
        mCenterPercent.y * static_cast<float>(extend.baseSize.y) + extend.offset.y);
    const float sx = extend.size.x > 0 ? static_cast<float>(extend.size.x) : 1.0f;
    const float sy = extend.size.y > 0 ? static_cast<float>(extend.size.y) : 1.0f;
    const Vec2T<float> q(p.x / sx, p.y / sy);
    // The centre is measured with y downwards, so y is mirrored unless the input is already
    // flipped.
    const Vec2T<float> centre = input->flipped ? q : Vec2T<float>(q.x, 1.0f - q.y);
    return SinglePassDrawing::draw(mParent, kMatchName, mShader, input, [&](GLShader& shader) {
        // Start and end are percentages: 30 becomes a distance of 0.3 in texture coordinates.
        shader.setUniform1f("vignetteStart", mStart / 100.0f);
        shader.setUniform1f("vignetteEnd", mEnd / 100.0f);
        shader.setUniform2f("vignetteCenter", centre);
        shader.setUniform3f("vignetteColor", mColor.r, mColor.g, mColor.b);
    });
}

} // namespace Core
} // namespace NQVideoEngine
