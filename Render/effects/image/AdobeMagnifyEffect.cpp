/*
 * Draws a magnifying lens over a layer, with shape, feather, stroke and blend mode.
 * prepareForFrame first lets willExtendLayerSize enlarge the layer's size record when the lens
 * hangs over the edge, then does the base class's preparation. drawSelf calls lens(), which
 * converts mValues into texture pixels using that same record, and passes the result to the shader
 * as uniforms. willExtendLayerSize and lens() each scale centre and radius from the authored size,
 * so a change to one rule has to be made in both.
 */
#include "effects/image/AdobeMagnifyEffect.h"

#include <algorithm>
#include <cmath>

#include "core/corelog.h"
#include "gl/GLShader.h"
#include "properties/KeyframeStream.h"
#include "tree/LayerSizeExtendData.h"
#include "tree/RenderEffectManager.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

const char* const AdobeMagnifyEffect::kMatchName = "ADBE Magnify";

namespace {

const EffectRegistrar<AdobeMagnifyEffect> registrar{AdobeMagnifyEffect::kMatchName};

// The distance d is the larger axis for shape 2, the sum of both for shape 3 and the plain length
// otherwise. A pixel at dv from the centre reads the source at dv / magnification, so at 1.5 a
// pixel 30 away shows what lies 20 away. Without feather the edge is one pixel wide: at size 50
// the weight is 1 at distance 49.5, 0.5 at 50 and 0 at 50.5. Blend modes work on colour divided by
// alpha, so zero alphas are handled before that division.
const char* const kFragment
    = "varying vec2 textureCoords;\n"
      "uniform sampler2D texture_j1x;\n"
      "uniform vec2 texSize;\n"
      "uniform vec2 center;\n"
      "uniform float size;\n"
      "uniform float sizeLessFeather;\n"
      "uniform float feather;\n"
      "uniform float opacity;\n"
      "uniform float magnification;\n"
      "uniform int shapeKind;\n"
      "uniform int scalingKind;\n"
      "uniform int blendKind;\n"
      "uniform int blendMode;\n"
      "uniform float flip;\n"
      "uniform float seed;\n"
      "uniform vec2 contentUVMin;\n"
      "uniform vec2 contentUVSize;\n"
      "uniform vec2 shapeAniso;\n"
      "uniform float posForward;\n"
      "uniform float strokeWidth;\n"
      "uniform vec3 strokeColor;\n"
      "vec4 readAt(vec2 uv)\n"
      "{\n"
      "    vec2 p = contentUVMin + uv * contentUVSize;\n"
      "    return texture2D(texture_j1x, vec2(p.x, p.y * sign(flip) + step(flip, 0.0)));\n"
      "}\n"
      "float hash(vec2 p)\n"
      "{\n"
      "    vec3 h = fract(vec3(p.x, p.y, p.x) * 0.1031);\n"
      "    h += dot(h, h.yzx + 33.33);\n"
      "    return fract((h.x + h.y) * h.z);\n"
      "}\n"
      "float bmHardLight(float cb, float cs)\n"
      "{\n"
      "    if (cs <= 0.5) return cb * 2.0 * cs;\n"
      "    float s = 2.0 * cs - 1.0;\n"
      "    return cb + s - cb * s;\n"
      "}\n"
      "float bmSoftLight(float cb, float cs)\n"
      "{\n"
      "    if (cs <= 0.5) return cb - (1.0 - 2.0 * cs) * cb * (1.0 - cb);\n"
      "    float d = cb <= 0.25 ? ((16.0 * cb - 12.0) * cb + 4.0) * cb : sqrt(cb);\n"
      "    return cb + (2.0 * cs - 1.0) * (d - cb);\n"
      "}\n"
      "float bmDodge(float cb, float cs)\n"
      "{\n"
      "    if (cb <= 0.0) return 0.0;\n"
      "    if (cs >= 1.0) return 1.0;\n"
      "    return min(1.0, cb / (1.0 - cs));\n"
      "}\n"
      "float bmBurn(float cb, float cs)\n"
      "{\n"
      "    if (cb >= 1.0) return 1.0;\n"
      "    if (cs <= 0.0) return 0.0;\n"
      "    return 1.0 - min(1.0, (1.0 - cb) / cs);\n"
      "}\n"
      "float bmLum(vec3 c) { return dot(c, vec3(0.3, 0.59, 0.11)); }\n"
      "float bmSat(vec3 c) { return max(c.r, max(c.g, c.b)) - min(c.r, min(c.g, c.b)); }\n"
      "vec3 bmClipColor(vec3 c)\n"
      "{\n"
      "    float l = bmLum(c);\n"
      "    float n = min(c.r, min(c.g, c.b));\n"
      "    float x = max(c.r, max(c.g, c.b));\n"
      "    if (n < 0.0) c = vec3(l) + (c - vec3(l)) * l / max(l - n, 0.000001);\n"
      "    if (x > 1.0) c = vec3(l) + (c - vec3(l)) * (1.0 - l) / max(x - l, 0.000001);\n"
      "    return c;\n"
      "}\n"
      "vec3 bmSetLum(vec3 c, float l) { return bmClipColor(c + vec3(l - bmLum(c))); }\n"
      "vec3 bmSetSat(vec3 c, float s)\n"
      "{\n"
      "    float mn = min(c.r, min(c.g, c.b));\n"
      "    float d = max(c.r, max(c.g, c.b)) - mn;\n"
      "    if (d <= 0.000001) return vec3(0.0);\n"
      "    return (c - vec3(mn)) * s / d;\n"
      "}\n"
      "vec3 blendOf(vec3 cb, vec3 cs, int mode)\n"
      "{\n"
      "    if (mode == 3) return min(cb + cs, vec3(1.0));\n"
      "    if (mode == 4) return cb * cs;\n"
      "    if (mode == 5) return cb + cs - cb * cs;\n"
      "    if (mode == 6) return vec3(bmHardLight(cs.r, cb.r), bmHardLight(cs.g, cb.g), bmHardLight(cs.b, cb.b));\n"
      "    if (mode == 7) return vec3(bmSoftLight(cb.r, cs.r), bmSoftLight(cb.g, cs.g), bmSoftLight(cb.b, cs.b));\n"
      "    if (mode == 8) return vec3(bmHardLight(cb.r, cs.r), bmHardLight(cb.g, cs.g), bmHardLight(cb.b, cs.b));\n"
      "    if (mode == 9) return vec3(bmDodge(cb.r, cs.r), bmDodge(cb.g, cs.g), bmDodge(cb.b, cs.b));\n"
      "    if (mode == 10) return vec3(bmBurn(cb.r, cs.r), bmBurn(cb.g, cs.g), bmBurn(cb.b, cs.b));\n"
      "    if (mode == 11) return min(cb, cs);\n"
      "    if (mode == 12) return max(cb, cs);\n"
      "    if (mode == 13) return abs(cb - cs);\n"
      "    if (mode == 14) return cb + cs - 2.0 * cb * cs;\n"
      "    if (mode == 15) return bmSetLum(bmSetSat(cs, bmSat(cb)), bmLum(cb));\n"
      "    if (mode == 16) return bmSetLum(bmSetSat(cb, bmSat(cs)), bmLum(cb));\n"
      "    if (mode == 17) return bmSetLum(cs, bmLum(cb));\n"
      "    if (mode == 18) return bmSetLum(cb, bmLum(cs));\n"
      "    return cs;\n"
      "}\n"
      "vec2 lensUv(vec2 p)\n"
      "{\n"
      "    return vec2(p.x / texSize.x, posForward == 1.0 ? p.y / texSize.y : 1.0 - p.y / texSize.y);\n"
      "}\n"
      "void main()\n"
      "{\n"
      "    vec2 t = textureCoords;\n"
      "    vec4 px = readAt(t);\n"
      "    vec2 pos = vec2(t.x, posForward == 1.0 ? t.y : 1.0 - t.y) * texSize;\n"
      "    vec2 dv = pos - center;\n"
      "    vec2 q = dv * shapeAniso;\n"
      "    float d = shapeKind == 2 ? max(abs(q.x), abs(q.y)) : (shapeKind == 3 ? abs(q.x) + abs(q.y) : length(q));\n"
      "    float w = feather > 0.01 ? 1.0 - smoothstep(sizeLessFeather, size, d) : clamp(size - d + 0.5, 0.0, 1.0);\n"
      "    w = clamp(w * opacity, 0.0, 1.0);\n"
      "    float ring = 0.0;\n"
      "    if (strokeWidth > 0.01) {\n"
      "        float inner = max(size - strokeWidth, 0.0);\n"
      "        ring = smoothstep(inner - 0.5, inner + 0.5, d) * (1.0 - smoothstep(size - 0.5, size + 0.5, d));\n"
      "        ring = clamp(ring * opacity, 0.0, 1.0);\n"
      "    }\n"
      "    vec4 result;\n"
      "    if (w <= 0.0) {\n"
      "        result = blendKind == 0 ? vec4(0.0) : px;\n"
      "    } else {\n"
      "        vec2 src = center + dv / magnification;\n"
      "        vec4 M;\n"
      "        if (scalingKind == 2) {\n"
      "            M = readAt(lensUv(src));\n"
      "        } else if (scalingKind == 3) {\n"
      "            float k = max(1.0 - 1.0 / magnification, 0.0);\n"
      "            vec2 base = floor(src) + 0.5;\n"
      "            vec2 j = vec2(hash(pos) - 0.5, hash(pos.yx + seed) - 0.5) * k;\n"
      "            M = readAt(lensUv(base + j));\n"
      "        } else {\n"
      "            M = readAt(lensUv(floor(src) + 0.5));\n"
      "        }\n"
      "        if (blendKind == 0) {\n"
      "            result = M * w;\n"
      "        } else if (blendKind == 1) {\n"
      "            result = px + (M - px) * w;\n"
      "        } else {\n"
      "            float sa = M.a * w;\n"
      "            float da = px.a;\n"
      "            if (sa <= 0.0) {\n"
      "                result = px;\n"
      "            } else if (da <= 0.0) {\n"
      "                result = M * w;\n"
      "            } else {\n"
      "                vec3 cs = clamp(M.rgb / M.a, 0.0, 1.0);\n"
      "                vec3 cb = clamp(px.rgb / da, 0.0, 1.0);\n"
      "                vec3 B = blendOf(cb, cs, blendMode);\n"
      "                result = vec4((1.0 - da) * M.rgb * w + (1.0 - sa) * px.rgb + sa * da * B, sa + da - sa * da);\n"
      "            }\n"
      "        }\n"
      "    }\n"
      "    if (ring > 0.0) result = mix(result, vec4(strokeColor, 1.0), ring);\n"
      "    gl_FragColor = result;\n"
      "}\n";

} // namespace

const char* AdobeMagnifyEffect::fragmentSource()
{
    return kFragment;
}

const StreamTable<AdobeMagnifyEffect, AdobeMagnifyEffect::Settings>& AdobeMagnifyEffect::streamTable()
{
    using E = AdobeMagnifyEffect;
    using S = Settings;
    using Row = StreamTable<E, S>::Row;
    // Passed for the five rows that are choices or switches, where a value between two settings
    // would mean nothing.
    constexpr bool hold = true;
    static const StreamTable<E, S> table(&E::mStreams,
        {
            Row("ADBE Magnify-0010", "Shape", PropertyValue::kOneD, 1, hold).loads(&S::shape),
            Row("ADBE Magnify-0001", "Center", PropertyValue::kSpatial2D, PropertyValue(Vec2T<float>(0, 0), true))
                .loads(&S::center),
            Row("ADBE Magnify-0003", "Magnification", PropertyValue::kOneD, 150).loads(&S::magnification),
            Row("ADBE Magnify-0011", "Link", PropertyValue::kOneD, 1, hold).loads(&S::link),
            Row("ADBE Magnify-0002", "Size", PropertyValue::kOneD, 100).loads(&S::size),
            Row("ADBE Magnify-0004", "Feather", PropertyValue::kOneD, 0).loads(&S::feather),
            Row("ADBE Magnify-0005", "Opacity", PropertyValue::kOneD, 100).loads(&S::opacity),
            Row("ADBE Magnify-0008", "Scaling", PropertyValue::kOneD, 1, hold).loads(&S::scaling),
            Row("ADBE Magnify-0012", "Blending Mode", PropertyValue::kOneD, 2, hold).loads(&S::blendMode),
            Row("ADBE Magnify-0009", "Resize Layer", PropertyValue::kOneD, 0, hold).loads(&S::resizeLayer),
            Row("ADBE Magnify-0013", "Stroke Width", PropertyValue::kOneD, 0).loads(&S::strokeWidth),
            Row("ADBE Magnify-0014", "Stroke Color", PropertyValue::kColor,
                PropertyValue(ColorT<float>(0.2f, 0.2f, 0.2f, 1.0f)))
                .loads(&S::strokeColor),
        });
    return table;
}

AdobeMagnifyEffect::AdobeMagnifyEffect(RenderLayer* host)
    : StreamedShaderEffect(host, kMatchName, "texture_j1x", EffectCoords::InCoords)
{
    streamTable().create(*this);
    // Registered with an empty suffix, to go with the shaderKey() call without one in drawSelf.
    registerShader("", GLPassRunner::kPlainQuadVertex, kFragment);
}

AdobeMagnifyEffect::AdobeMagnifyEffect(const AdobeMagnifyEffect& other)
    : StreamedShaderEffect(other)
{
    streamTable().copy(*this, other);
}

AdobeMagnifyEffect::~AdobeMagnifyEffect() = default;

void AdobeMagnifyEffect::prepareForFrame(const TimeUnit& time)
{
    // Runs before the base class's preparation, so the record already has its new size by then.
    // The result is ignored, since a lens that fits needs no further step.
    if (mParent)
        willExtendLayerSize(mParent->layerSizeExtendData(), time);
    StreamedShaderEffect::prepareForFrame(time);
}

bool AdobeMagnifyEffect::willExtendLayerSize(LayerSizeExtendData& data, const TimeUnit& time)
{
    // Read for the given time and not from mValues, because prepareForFrame calls this before the
    // base class has prepared the frame.
    const Settings v = valuesAt(JxSeconds2Milli(time.seconds()));
    // With link 1 the magnification does not change the radius in lens(), so the plain size used
    // below is the true reach of the lens.
    if (!mParent || mParent->isCollapse() || mParent->isAdjustmentLayer() || v.link != 1 || v.resizeLayer < 0.5f)
        return false;
    Vec2T<float> centre = v.center;
    float r = v.size;
    const Vec2i& authored = originalDataRatio();
    if (authored.x != 0 || authored.y != 0) {
        // The base size is preferred to the current one, which may already include growth that
        // would inflate the ratio. With an authored width of 1920 and a base width of 960, centre
        // x 960 becomes 480 and size 200 becomes 100.
        const Vec2i base = data.baseSize.x == 0 && data.baseSize.y == 0 ? data.size : data.baseSize;
        const float ax = authored.x != 0 ? static_cast<float>(authored.x) : 1.0f;
        const float ay = authored.y != 0 ? static_cast<float>(authored.y) : 1.0f;
        centre = {v.center.x / ax * base.x, v.center.y / ay * base.y};
        // The radius follows the width alone, so the lens keeps its proportions when the two axes
        // scale differently.
        r = v.size / ax * base.x;
    }
    const Vec2T<float> p(centre.x + data.offset.x, centre.y + data.offset.y);
    r = std::max(r, 0.0f);
    const float w = static_cast<float>(data.size.x);
    const float h = static_cast<float>(data.size.y);
    // The largest overhang of the four sides; feather and stroke lie inside the radius and add
    // nothing. In a 200 x 100 layer with centre (20, 50) and radius 60, the left side gives 40,
    // top and bottom 10 and the right -120, so e is 40.
    float e = std::max(std::max(r - p.x, p.x + r - w), std::max(r - p.y, p.y + r - h));
    // Written as a negation so that a NaN also returns here and does not reach the integer
    // conversion below.
    if (!(e >= 0.5f))
        return false;
    // The cap is applied while the value is still a float, so the conversion to int stays in
    // range. It limits the growth per side and not the final size.
    const int grow = static_cast<int>(std::min(static_cast<float>(kMaxExtent), std::ceil(e)));
    // Growing equally on both sides keeps the old content centred: with 40, a 200 x 100 layer
    // becomes 280 x 180 and its content starts at (40, 40). offset adds up over calls, whereas
    // effectOffset holds just this growth.
    data.offset.x += grow;
    data.offset.y += grow;
    data.effectOffset = Vec2T<float>(static_cast<float>(grow), static_cast<float>(grow));
    data.size = Vec2i(data.size.x + 2 * grow, data.size.y + 2 * grow);
    const Vec2i converted = mParent->convertByResolutionRatio(data.size);
    // The test uses the size after the resolution ratio, while the message prints it before. The
    // extension stays in place either way.
    if (converted.x > kMaxExtent || converted.y > kMaxExtent) {
        JXLogWarn("(%s extended size:[%d, %d], Origin Size:[%d, %d]).It is not recommended that the material size "
                  "exceed 4096.",
                  matchName().c_str(), data.size.x, data.size.y, data.originSize.x, data.originSize.y);
    }
    return true;
}

void AdobeMagnifyEffect::setFollowAdjustmentHost(bool follow)
{
    RenderEffect::setFollowAdjustmentHost(follow);
    if (!follow)
        return;
    // These defaults mean a plain mix with the layer below the lens, a radius independent of
    // magnification, and no layer growth. A stream that is not found is skipped, and switching
    // following off again does not undo them.
    const struct {
        const char* id;
        double value;
    } defaults[] = {{"ADBE Magnify-0012", 2}, {"ADBE Magnify-0011", 1}, {"ADBE Magnify-0009", 0}};
    for (const auto& d : defaults) {
        if (auto stream = rootStream()->getKeyframeStreamByMatchName(d.id))
            stream->setDefaultValue(PropertyValue(d.value, PropertyValue::kOneD));
    }
}

MagnifyLens AdobeMagnifyEffect::lens() const
{
    const Settings& v = mValues;
    MagnifyLens l;
    if (!mParent)
        return l;
    const Vec2i texSize = outputSize(true);
    l.texSize = {static_cast<float>(texSize.x), static_cast<float>(texSize.y)};
    const LayerSizeExtendData& record = mParent->layerSizeExtendData();
    // Size of the content before any growth, in output pixels; without a recorded base size the
    // whole texture counts as content.
    Vec2T<float> basePx = l.texSize;
    if (record.baseSize.x != 0 || record.baseSize.y != 0) {
        const Vec2i b = mParent->convertByResolutionRatio(record.baseSize);
        basePx = {static_cast<float>(b.x), static_cast<float>(b.y)};
    }
    // 150 becomes 1.5. The lower bound also catches zero and negative values, since the shader
    // divides by this number.
    const float m = std::max(0.01f, v.magnification / 100.0f);
    l.magnification = m;
    float radius = 0.0f;
    float feather = 0.0f;
    float stroke = 0.0f;
    Vec2T<float> offset, position, size, uvOrigin, uvSize;
    float scale = 1.0f;
    if (adjustmentHostInfo(offset, scale, position, size, uvOrigin, uvSize)) {
        l.posForward = 1.0f;
        // Host units per texture pixel on each axis. The shader multiplies distances by this
        // before comparing them with the radius, so a circle stays round on a stretched texture.
        // With a texture width of 1000 and a host width of 500 it is 0.5, and an offset 100 to the
        // right of the position puts the centre at 500 + 200 = 700.
        l.shapeAniso = {size.x / l.texSize.x, size.y / l.texSize.y};
        l.center = {l.texSize.x / 2 + (offset.x - position.x) / l.shapeAniso.x,
                    l.texSize.y / 2 + (position.y - offset.y) / l.shapeAniso.y};
        radius = scale * v.size;
        feather = scale * v.feather;
        stroke = scale * v.strokeWidth;
        l.contentUVMin = uvOrigin;
        l.contentUVSize = uvSize;
    } else {
        const Vec2i& authored = originalDataRatio();
        const float ratio = mParent->convertByResolutionRatio(1.0f);
        float k = ratio;
        // Here the centre is already in layer pixels and needs just the resolution ratio;
        // otherwise it is a share of the authored size.
        if (mParent->isAdjustmentLayer() || (authored.x == 0 && authored.y == 0)) {
            l.center = {mParent->convertByResolutionRatio(v.center.x), mParent->convertByResolutionRatio(v.center.y)};
        } else {
            const float ax = authored.x != 0 ? static_cast<float>(authored.x) : 1.0f;
            const float ay = authored.y != 0 ? static_cast<float>(authored.y) : 1.0f;
            l.center = {v.center.x / ax * basePx.x, v.center.y / ay * basePx.y};
            // Lengths use the width ratio, as in willExtendLayerSize: 960 output pixels for 1920
            // authored ones make a size of 200 a radius of 100.
            k = basePx.x / ax;
        }
        // Growth has moved the content inside the texture, so the centre moves with it; an offset
        // of 40 at half resolution adds 20.
        l.center.x += mParent->convertByResolutionRatio(record.offset.x);
        l.center.y += mParent->convertByResolutionRatio(record.offset.y);
        radius = k * v.size;
        feather = k * v.feather;
        stroke = k * v.strokeWidth;
        // At 150 %, size 100 becomes 150 with link 2 or above, and feather 10 becomes 15 from link
        // 3 on. The stroke width keeps its size in either case.
        if (v.link == 2) {
            radius *= m;
        } else if (v.link >= 3) {
            radius *= m;
            feather *= m;
        }
    }
    l.size = std::max(0.0f, radius);
    // Where the fade begins: radius 100 and feather 20 give full weight up to 80 and none from
    // 100. A feather wider than the radius starts the fade at the centre.
    l.sizeLessFeather = std::max(0.0f, radius - feather);
    l.feather = std::max(0.0f, feather);
    l.opacity = std::min(std::max(v.opacity / 100.0f, 0.0f), 1.0f);
    l.shapeKind = v.shape;
    l.scalingKind = v.scaling;
    // Mode 1 shows the lens alone on a transparent ground and mode 2 mixes it over the layer.
    // Other modes go through the shader's blendOf, where a number without a formula returns the
    // lens colour unchanged.
    l.blendKind = v.blendMode == 1 ? 0 : (v.blendMode == 2 ? 1 : 2);
    l.blendMode = v.blendMode;
    l.strokeWidth = std::max(0.0f, stroke);
    l.strokeColor = v.strokeColor;
    return l;
}

bool AdobeMagnifyEffect::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit&)
{
    if (!input || !mParent)
        return false;
    const MagnifyLens l = lens();
    GLPass pass = inputPass(shaderKey(), input);
    // The seed is constant, so with scaling 3 a pixel's random shift depends on its position and
    // does not flicker between frames. That shift grows with magnification: at 2 it stays within a
    // quarter pixel either way, and at 1 or less it is zero.
    pass.values = {
        GLPassValue::Float("texSize", l.texSize.x, l.texSize.y),
        GLPassValue::Float("center", l.center.x, l.center.y),
        GLPassValue::Float("size", l.size),
        GLPassValue::Float("sizeLessFeather", l.sizeLessFeather),
        GLPassValue::Float("feather", l.feather),
        GLPassValue::Float("opacity", l.opacity),
        GLPassValue::Float("magnification", l.magnification),
        GLPassValue::Int("shapeKind", l.shapeKind),
        GLPassValue::Int("scalingKind", l.scalingKind),
        GLPassValue::Int("blendKind", l.blendKind),
        GLPassValue::Int("blendMode", l.blendMode),
        GLPassValue::Float("seed", 1.0f),
        GLPassValue::Float("contentUVMin", l.contentUVMin.x, l.contentUVMin.y),
        GLPassValue::Float("contentUVSize", l.contentUVSize.x, l.contentUVSize.y),
        GLPassValue::Float("shapeAniso", l.shapeAniso.x, l.shapeAniso.y),
        GLPassValue::Float("posForward", l.posForward),
        GLPassValue::Float("strokeWidth", l.strokeWidth),
        GLPassValue::Float("strokeColor", l.strokeColor.r, l.strokeColor.g, l.strokeColor.b),
    };
    return drawPass(pass);
}

} // namespace Core
} // namespace NQVideoEngine
