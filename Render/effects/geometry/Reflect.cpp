/*
 * Mirrors a layer about a floor line of free angle and draws the mirror image, blurred if wanted,
 * alone or together with the layer. willExtendLayerSize does the preparation: it loads mValues,
 * rebuilds mGeometry when values or layout have changed, asks for a larger layer and keeps the box
 * for the passes in mWindowMin and mWindowSize. drawSelf relies on that state, so prepareForFrame
 * has to come first; it then runs the reflection, up to two blurs and the layer in that order.
 * Boxes are kept in layer pixels, quads and uniforms in render pixels, with the resolution ratio
 * between them.
 */
#include "effects/geometry/Reflect.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/JxSeconds.h"
#include "core/TimeUnit.h"
#include "effects/LayerGrowth.h"
#include "gl/GLShader.h"
#include "gl/GLTexture.h"
#include "gl/passes/PassDrawing.h"
#include "tree/LayerSizeExtendData.h"
#include "tree/RenderEffectManager.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

const char* const Reflect::kMatchName = "VIDEOCOPILOT VCReflect";

namespace {

const EffectRegistrar<Reflect> registrar{Reflect::kMatchName};

constexpr float kRadians = 0.017453292f;

// The constructor registers the programs and drawSelf selects them through this name, so a suffix
// has to be the same in both.
std::string programName(const char* suffix)
{
    return std::string(Reflect::kMatchName) + suffix;
}

// A quad in layer render pixels (y down) placed in the output box; p is the pixel's place relative to the
// layer's origin.
const char* const kQuadVertex = R"(
attribute vec2 position;
attribute vec2 inCoords;
uniform vec4 box;
uniform mat4 projection;
uniform float flip;
varying vec2 uv;
varying vec2 p;
void main()
{
    uv = vec2(inCoords.x, inCoords.y * sign(flip) + step(flip, 0.0));
    p = position;
    vec2 v = vec2(position.x - box.x - box.z * 0.5, box.w * 0.5 - (position.y - box.y));
    gl_Position = projection * vec4(v, 0.0, 1.0);
}
)";

// The fade's divisor is kept above zero, and a reflection of no reach draws nothing.
const char* const kReflectFragment = R"(
varying vec2 uv;
varying vec2 p;
uniform sampler2D texture_j1x;
uniform vec4 tintColor;
uniform float opacity;
uniform float distance;
uniform float max_dist;
uniform float falloff;
uniform float angle;
uniform vec2 floorPosition;
void main()
{
    float a = angle * 0.017453292;
    vec2 r = vec2(cos(a + 1.5707963), sin(a + 1.5707963));
    float k = dot(p - floorPosition, r);
    float M = max_dist * distance;
    if (M <= 0.0 || k < -0.1 || k > M) {
        discard;
    }
    float c = abs(falloff - 0.5) / 0.5 * M;
    float alpha = clamp(1.0 - (k - c * step(0.5, falloff)) / max(M - c, 1e-6), 0.0, 1.0) * opacity;
    vec4 texel = texture2D(texture_j1x, uv);
    gl_FragColor = vec4(texel.rgb * tintColor.rgb * alpha, texel.a * alpha);
}
)";

// n points to the side of the floor that is kept: at angle 0 it is (0, -1), which is up while y
// runs down. Pixels more than 0.1 beyond the floor are dropped unless full is set; the small
// margin keeps the edge pixels on the line.
const char* const kOriginFragment = R"(
varying vec2 uv;
varying vec2 p;
uniform sampler2D texture_j1x;
uniform float angle;
uniform vec2 floorPosition;
uniform float full;
void main()
{
    float a = angle * 0.017453292;
    vec2 n = vec2(cos(a - 1.5707963), sin(a - 1.5707963));
    if (full < 0.5 && dot(p - floorPosition, n) < -0.1) {
        discard;
    }
    gl_FragColor = texture2D(texture_j1x, uv);
}
)";

// A blur whose length grows with the distance from the floor: style 1 one-sided along the normal, style 2
// two-sided along the floor. p is in pixels from the view centre, y up.
const char* const kBlurFragment = R"(
varying vec2 uv;
uniform sampler2D texture_j1x;
uniform vec2 viewSize;
uniform float max_dist;
uniform float angle;
uniform vec2 floor_pos;
uniform float amount;
uniform float offset;
uniform float falloff;
uniform int style;
void main()
{
    vec2 p = viewSize * (uv - 0.5);
    float a = angle * 0.017453292;
    vec2 r = vec2(cos(a + 1.5707963), -sin(a + 1.5707963));
    float k = dot(p - floor_pos, r);
    if (k < -0.1) {
        discard;
    }
    float c = abs(falloff - 0.5) / 0.5 * max_dist;
    float q = (k - c * step(0.5, falloff)) / max(max_dist - c, 1e-6) + offset;
    q = amount * step(0.0, q) * (falloff > 0.5 ? 1.0 : 2.5) * q;
    float L = floor(q * max_dist);
    float N = min(L, 40.0);
    if (N <= 0.0) {
        gl_FragColor = texture2D(texture_j1x, uv);
        return;
    }
    vec2 dir = style == 2 ? vec2(cos(a), sin(a)) : r;
    vec4 sum = vec4(0.0);
    float count = 0.0;
    for (int i = 0; i < 40; ++i) {
        if (float(i) >= N) {
            break;
        }
        vec2 d = dir * float(i) * L / N / viewSize;
        sum += texture2D(texture_j1x, uv + d);
        count += 1.0;
        if (style == 2) {
            sum += texture2D(texture_j1x, uv - d);
            count += 1.0;
        }
    }
    gl_FragColor = sum / count;
}
)";

// Halves go away from zero on both sides: 2.5 gives 3 and -2.5 gives -3, where floor(v + 0.5)
// alone would give -2.
float roundHalfAway(float v)
{
    return v >= 0.0f ? std::floor(v + 0.5f) : -std::floor(-v + 0.5f);
}

Vec2T<float> scaled(const Vec2T<float>& v, float s)
{
    return Vec2T<float>(v.x * s, v.y * s);
}

} // namespace

const StreamTable<Reflect, Reflect::Values>& Reflect::streamTable()
{
    using Row = StreamTable<Reflect, Values>::Row;
    using V = Values;
    // The setters address mStreams by row number, so a row added or moved here shifts the indices
    // they pass to setDefault. Distance, opacity and the blur amount and offset are held as
    // percentages in Values and divided by 100 where they are used.
    static const StreamTable<Reflect, Values> table(&Reflect::mStreams,
        {
            Row("VIDEOCOPILOT VCReflect-0001", "Floor Position", PropertyValue::kSpatial2D,
                PropertyValue(Vec2T<float>(0, 0), true))
                .loads(&V::floor),
            Row("VIDEOCOPILOT VCReflect-0002", "Reflection Angle", PropertyValue::kOneD, 0).loads(&V::angle),
            Row("VIDEOCOPILOT VCReflect-0003", "Reflection Distance", PropertyValue::kOneD, 100).loads(&V::distance),
            Row("VIDEOCOPILOT VCReflect-0004", "Reflection Falloff", PropertyValue::kOneD, 0.5).loads(&V::falloff),
            Row("VIDEOCOPILOT VCReflect-0005", "Reflection Fallof", PropertyValue::kOneD, 0).loads(&V::skew),
            Row("VIDEOCOPILOT VCReflect-0006", "Tint", PropertyValue::kColor, PropertyValue(ColorT<float>(1, 1, 1, 1)))
                .loads(&V::tint),
            Row("VIDEOCOPILOT VCReflect-0007", "Opacity", PropertyValue::kOneD, 100).loads(&V::opacity),
            Row("VIDEOCOPILOT VCReflect-0008", "Blur Type", PropertyValue::kOneD, 1, true).loads(&V::blurType),
            Row("VIDEOCOPILOT VCReflect-0009", "Blur Amount", PropertyValue::kOneD, 0).loads(&V::blurAmount),
            Row("VIDEOCOPILOT VCReflect-0010", "Blur Offset", PropertyValue::kOneD, 0).loads(&V::blurOffset),
            Row("VIDEOCOPILOT VCReflect-0011", "Blur Falloff", PropertyValue::kOneD, 0.5).loads(&V::blurFalloff),
            Row("VIDEOCOPILOT VCReflect-0012", "Blend Style", PropertyValue::kOneD, 1, true).loads(&V::blendStyle),
        });
    return table;
}

Reflect::Reflect(RenderLayer* host)
    : RenderEffect(host, kMatchName)
{
    streamTable().create(*this);
    for (const auto& stage :
        {std::make_pair("_reflect", kReflectFragment), std::make_pair("_origin", kOriginFragment)}) {
        // The stock quad program supplies the rest, but its vertex stage is replaced: both
        // fragments need p, the place relative to the layer's origin, which kQuadVertex passes on.
        // The blur works from uv alone and needs no such change.
        GLShaderProperty property = GLPassRunner::QuadProgram(stage.second);
        property.vertex = kQuadVertex;
        GLPassRunner::RegisterProgram(host, programName(stage.first), property);
    }
    GLPassRunner::RegisterProgram(host, programName("_blur"), kBlurFragment);
}

// Takes over values and streams but not the geometry, the window or the runner; the copy has to
// work these out itself.
Reflect::Reflect(const Reflect& other)
    : RenderEffect(other)
    , mValues(other.mValues)
{
    streamTable().copy(*this, other);
}

Reflect::~Reflect() = default;

// A row out of range or without a stream is ignored silently. Nothing is recomputed here: a new
// default reaches mValues when willExtendLayerSize next loads the streams.
void Reflect::setDefault(size_t row, const PropertyValue& value)
{
    if (row < mStreams.size() && mStreams[row]) {
        mStreams[row]->setDefaultValue(value);
    }
}

void Reflect::setFloorPosition(const Vec2T<float>& position)
{
    setDefault(0, PropertyValue(position, false));
}
// In degrees; 0 gives a level floor, and a positive angle turns it clockwise on screen, as y runs
// down.
void Reflect::setAngle(float angle)
{
    setDefault(1, PropertyValue(angle, PropertyValue::kOneD));
}
// In percent of the farthest reach: at 50 the reflection is cut off halfway.
void Reflect::setDistance(float distance)
{
    setDefault(2, PropertyValue(distance, PropertyValue::kOneD));
}
void Reflect::setFalloff(float falloff)
{
    setDefault(3, PropertyValue(falloff, PropertyValue::kOneD));
}
// In degrees; Compute uses its tangent as the sideways shift per pixel of distance from the floor.
void Reflect::setSkew(float skew)
{
    setDefault(4, PropertyValue(skew, PropertyValue::kOneD));
}
void Reflect::setTintColor(const ColorT<float>& color)
{
    setDefault(5, PropertyValue(color));
}
// In percent like the row's default, so 1 means a hundredth and not full strength.
void Reflect::setAlpha(float alpha)
{
    setDefault(6, PropertyValue(alpha, PropertyValue::kOneD));
}
void Reflect::setBlurType(BlurType type)
{
    setDefault(7, PropertyValue(static_cast<double>(type), PropertyValue::kOneD));
}
void Reflect::setBlurAmount(float amount)
{
    setDefault(8, PropertyValue(amount, PropertyValue::kOneD));
}
// In percent, added to the blur's ramp. With a blur falloff of 0.5, 20 gives some blur at the
// floor itself, while -20 holds it back until a fifth of the reach.
void Reflect::setBlurOffset(float offset)
{
    setDefault(9, PropertyValue(offset, PropertyValue::kOneD));
}
void Reflect::setBlurFalloff(float falloff)
{
    setDefault(10, PropertyValue(falloff, PropertyValue::kOneD));
}
void Reflect::setBlendStyle(BlendStyle style)
{
    setDefault(11, PropertyValue(static_cast<double>(style), PropertyValue::kOneD));
}

// For a falloff above 0.5 the blur sets in only after part of the reach, at 0.75 after half of it
// with no offset, and near 1 hardly any reach is left to blur. Compute and drawSelf both ask here,
// so that the margin in the box and the blur passes go together.
bool Reflect::BlurOn(const Values& values)
{
    return values.blurAmount > 0.01f && values.blurFalloff < 0.99f;
}

// Works out the quads and the box from values and layout alone. data has to be the layout before
// this effect grows it, as the texture coordinates refer to the input.
Reflect::Geometry Reflect::Compute(const Values& values, const LayerSizeExtendData& data, float ratio)
{
    Geometry g;
    const Vec2T<float> f = values.floor;
    const float a = values.angle * kRadians;
    const Vec2T<float> d(std::cos(a), std::sin(a));
    const Vec2T<float> n(std::sin(a), -std::cos(a));
    const float dd = d.dot(d);
    auto along = [&](const Vec2T<float>& v) { return dd > 0.0f ? v.dot(d) / dd : 0.0f; };
    const float w0 = static_cast<float>(data.baseSize.x);
    const float h0 = static_cast<float>(data.baseSize.y);
    const Vec2T<float> corners[4] = {{0, 0}, {0, h0}, {w0, h0}, {w0, 0}};
    // The reach is the largest distance from the floor among the corners on the kept side. For a
    // layer of 100 by 80 with a level floor through (50, 60), the upper corners lie 60 away and
    // the lower ones are on the other side, so it is 60. It stays at its initial value when no
    // corner lies on the kept side.
    for (const Vec2T<float>& p : corners) {
        const Vec2T<float> v = p - f;
        if (v.dot(n) > 0.0f) {
            g.maxDistance = std::max(g.maxDistance, (along(v) * d - v).length());
        }
    }
    const float sx = static_cast<float>(data.size.x);
    const float sy = static_cast<float>(data.size.y);
    // Starting from the layer's own rectangle keeps the layer inside the box wherever the
    // reflection falls.
    Vec2T<float> low(0, 0);
    Vec2T<float> high(w0, h0);
    const float skew = std::tan(values.skew * kRadians);
    for (const Vec2T<float>& p : corners) {
        // The input may already be larger than the layer, so a corner's coordinate counts the
        // offset: with an offset of 10 and a size of 120, the corners at 0 and 100 get 10/120 and
        // 110/120. v is turned round because textures run upward. An empty size gives 0 instead of
        // a division by zero.
        const float u = sx != 0.0f ? (p.x + data.offset.x) / sx : 0.0f;
        const float v = sy != 0.0f ? 1.0f - (p.y + data.offset.y) / sy : 0.0f;
        const Vec2T<float> own = scaled(p, ratio);
        g.own.insert(g.own.end(), {own.x, own.y, u, v});
        const Vec2T<float> rel = p - f;
        // Twice the way from the corner to its foot on the floor. With the level floor at y = 60,
        // (0, 0) goes to (0, 120) and (0, 80) to (0, 40), so a layer 80 high needs a box 120 high.
        Vec2T<float> r = p + 2.0f * (along(rel) * d - rel);
        const Vec2T<float> fromFloor = r - f;
        const float e = (fromFloor - along(fromFloor) * d).length();
        // The shift grows with the distance e and changes sign across the floor, which makes it a
        // shear that leaves the floor line in place. At a skew of 45 degrees, (0, 120) moves by 60
        // to (60, 120) and (0, 40), still above the floor, by -20 to (-20, 40).
        const float side = fromFloor.dot(n) > 0.0f ? -1.0f : 1.0f;
        r = r + (side * skew * e) * d;
        const Vec2T<float> out = scaled(r, ratio);
        g.reflected.insert(g.reflected.end(), {out.x, out.y, u, v});
        // The box takes r before scaling, as layer sizes are not in render pixels.
        low = Vec2T<float>(std::min(low.x, r.x), std::min(low.y, r.y));
        high = Vec2T<float>(std::max(high.x, r.x), std::max(high.y, r.y));
    }
    g.boxMin = Vec2T<float>(roundHalfAway(low.x), roundHalfAway(low.y));
    g.boxSize = Vec2T<float>(roundHalfAway(high.x - low.x), roundHalfAway(high.y - low.y));
    if (BlurOn(values)) {
        // Room for the blur on all four sides: an amount of 10 with a reach of 60 gives m = 12, so
        // the box starts 12 earlier and is 24 larger each way.
        const float m = 2.0f * values.blurAmount * g.maxDistance / 100.0f;
        g.boxMin = Vec2T<float>(g.boxMin.x - m, g.boxMin.y - m);
        g.boxSize = Vec2T<float>(g.boxSize.x + 2 * m, g.boxSize.y + 2 * m);
    }
    return g;
}

void Reflect::prepareForFrame(const TimeUnit& time)
{
    if (mParent != nullptr) {
        willExtendLayerSize(mParent->layerSizeExtendData(), time);
    }
    RenderEffect::prepareForFrame(time);
}

// Writes mValues, mGeometry and the window as well as data, so drawSelf draws for the time of the
// latest call, whoever made it.
bool Reflect::willExtendLayerSize(LayerSizeExtendData& data, const TimeUnit& time)
{
    // load stands first so that it runs even when mRebuild is already set; the other way round, ||
    // would skip it and leave old values.
    mRebuild = streamTable().load(*this, JxSeconds2Milli(time.seconds()), mValues) || mRebuild;
    const float ratio = mParent != nullptr ? mParent->convertByResolutionRatio(1.0f) : 1.0f;
    const Vec2T<float> size(static_cast<float>(data.size.x), static_cast<float>(data.size.y));
    // These are the inputs of Compute besides the values; anything else it comes to read from data
    // has to be compared and stored here too. A NaN fails the comparison and forces a rebuild.
    const bool sameLayout = std::fabs(data.offset.x - mBuiltOffset.x) <= 1e-6f
        && std::fabs(data.offset.y - mBuiltOffset.y) <= 1e-6f && std::fabs(size.x - mBuiltSize.x) <= 1e-6f
        && std::fabs(size.y - mBuiltSize.y) <= 1e-6f && data.baseSize == mBuiltBase && ratio == mBuiltRatio;
    if (mRebuild || !mHasGeometry || !sameLayout) {
        mGeometry = Compute(mValues, data, ratio);
        mHasGeometry = true;
        mRebuild = false;
        mBuiltOffset = data.offset;
        mBuiltSize = size;
        mBuiltBase = data.baseSize;
        mBuiltRatio = ratio;
    }
    // Stands when the layer is not grown; a successful grow replaces it below.
    mWindowMin = mGeometry.boxMin;
    mWindowSize = mGeometry.boxSize;
    if (mParent == nullptr || mParent->isCollapse() || mParent->isAdjustmentLayer()) {
        return false;
    }
    const Vec2T<float>& low = mGeometry.boxMin;
    // The box is exactly the layer, so there is nothing to enlarge.
    if (low.x == 0.0f && low.y == 0.0f && mGeometry.boxSize.x == static_cast<float>(data.originSize.x)
        && mGeometry.boxSize.y == static_cast<float>(data.originSize.y)) {
        return false;
    }
    const GrowthBox box{low.x, low.y, mGeometry.boxSize.x, mGeometry.boxSize.y};
    if (!mGrowth.grow(data, *mParent, box, matchName())) {
        return false;
    }
    // The passes place the reflection in the box the texture holds; the whole box stays for the next frame, whose
    // window may lie elsewhere.
    mWindowMin = Vec2T<float>(static_cast<float>(mGrowth.kept().x), static_cast<float>(mGrowth.kept().y));
    mWindowSize = Vec2T<float>(static_cast<float>(mGrowth.kept().width), static_cast<float>(mGrowth.kept().height));
    return true;
}

bool Reflect::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit&)
{
    // Counts the passes of this call that succeeded, and keeps that count when a later one fails.
    mLastPasses = 0;
    if (!input || mParent == nullptr || !PassDrawing::glSettings(mParent) || !mHasGeometry || mGeometry.own.empty()) {
        return false;
    }
    // Values that are not finite give no reflection to draw; the layer stays as it is.
    const float checked[] = {mWindowMin.x, mWindowMin.y, mWindowSize.x, mWindowSize.y, mGeometry.maxDistance};
    for (float c : checked) {
        if (!std::isfinite(c)) {
            return false;
        }
    }
    const LayerSizeExtendData& extend = mParent->layerSizeExtendData();
    Vec2T<float> boxMin = mWindowMin;
    Vec2T<float> boxSize = mWindowSize;
    // Such a layer was not grown for the reflection, so the passes fill its present size and what
    // lies outside is cut off.
    if (mParent->isCollapse() || mParent->isAdjustmentLayer()) {
        boxMin = Vec2T<float>(0, 0);
        boxSize = Vec2T<float>(static_cast<float>(extend.size.x), static_cast<float>(extend.size.y));
    }
    const Vec2i view = mParent->convertByResolutionRatio(extend.size);
    // Rebuilt only when the view changes. The origin is in the middle with y up, which is what
    // kQuadVertex converts to: a view of 200 by 100 spans -100 to 100 and -50 to 50.
    if (view != mProjectionSize) {
        mProjection = Mat4T<float>::ortho(-view.x / 2.0f, view.x / 2.0f, -view.y / 2.0f, view.y / 2.0f, -1.0f, 100.0f);
        mProjectionSize = view;
    }
    const float ratio = mParent->convertByResolutionRatio(1.0f);
    const Vec2T<float> b = scaled(boxMin, ratio);
    const Vec2T<float> bs = scaled(boxSize, ratio);
    const Vec2T<float> floor = scaled(mValues.floor, ratio);
    const float reach = mGeometry.maxDistance * ratio;
    const Values& v = mValues;
    const bool blur = BlurOn(v);
    const Mat4T<float> projection = mProjection;
    auto quadUniforms = [projection](GLShader& shader) { shader.setUniformMatrix4f("projection", projection); };

    // The pass holds a pointer to this, so it has to live until the draw below is done.
    GLPassGeometry reflected;
    reflected.vertices = mGeometry.reflected;
    GLPass reflection;
    reflection.program = programName("_reflect");
    reflection.geometry = &reflected;
    reflection.inputs = {GLPassInput("texture_j1x", input, 0)};
    reflection.values = {
        GLPassValue::Float("box", b.x, b.y, bs.x, bs.y),
        GLPassValue::Color("tintColor", v.tint),
        GLPassValue::Float("opacity", v.opacity / 100.0f),
        GLPassValue::Float("distance", v.distance / 100.0f),
        GLPassValue::Float("max_dist", reach),
        GLPassValue::Float("falloff", v.falloff),
        GLPassValue::Float("angle", v.angle),
        GLPassValue::Float("floorPosition", floor.x, floor.y),
    };
    reflection.uniforms = quadUniforms;
    std::shared_ptr<GLTexture> first;
    // The blur reads the reflection as a texture, so it goes into one of its own first; without
    // blur output stays unset, as it does for the last blur pass.
    if (blur) {
        first = GLPassRunner::Texture(mParent, view.x, view.y);
        reflection.output = first;
    }
    if (!mRunner.draw(mParent, reflection)) {
        return false;
    }
    ++mLastPasses;

    if (blur) {
        GLPass pass;
        pass.program = programName("_blur");
        // floor_pos is moved to the centre of the box with y up: a box of 100 by 120 at 0 with the
        // floor at (50, 80) gives (0, -20). An amount of 10 becomes 0.3; at the full reach of 60,
        // with falloff 0.5 and no offset, the length is 0.3 * 2.5 * 60 = 45 pixels, taken in 40
        // samples, the shader's limit.
        pass.values = {
            GLPassValue::Float("viewSize", bs.x, bs.y),
            GLPassValue::Float("max_dist", reach),
            GLPassValue::Float("angle", v.angle),
            GLPassValue::Float("floor_pos", floor.x - b.x - bs.x / 2.0f, bs.y / 2.0f - (floor.y - b.y)),
            GLPassValue::Float("amount", v.blurAmount / 100.0f * 3.0f),
            GLPassValue::Float("offset", v.blurOffset / 100.0f),
            GLPassValue::Float("falloff", v.blurFalloff),
            GLPassValue::Int("style", 1),
        };
        pass.inputs = {GLPassInput("texture_j1x", first, 0)};
        std::shared_ptr<GLTexture> second;
        // The first blur then needs a texture of its own too, since the second one reads it.
        if (v.blurType == TwoPasses) {
            second = GLPassRunner::Texture(mParent, view.x, view.y);
            pass.output = second;
        }
        if (!mRunner.draw(mParent, pass)) {
            return false;
        }
        ++mLastPasses;
        if (second) {
            // pass is used again with the other texture as input, and clearing output sends it
            // where a single blur would have gone.
            pass.output.reset();
            pass.inputs = {GLPassInput("texture_j1x", second, 0)};
            // Replaces the last value, so style has to remain at the end of the list above.
            pass.values.back() = GLPassValue::Int("style", 2);
            if (!mRunner.draw(mParent, pass)) {
                return false;
            }
            ++mLastPasses;
        }
    }

    if (v.blendStyle == ReflectionOnly) {
        return true;
    }
    GLPassGeometry own;
    own.vertices = mGeometry.own;
    GLPass layerPass;
    layerPass.program = programName("_origin");
    layerPass.geometry = &own;
    // Clearing would wipe the reflection just drawn. LayerBlended lays the full layer over it; any
    // other style reaching this point writes the layer unblended and only on the kept side, so the
    // reflection stays visible beyond the floor.
    layerPass.clear = false;
    layerPass.blend = v.blendStyle == LayerBlended;
    layerPass.inputs = {GLPassInput("texture_j1x", input, 0)};
    layerPass.values = {
        GLPassValue::Float("box", b.x, b.y, bs.x, bs.y),
        GLPassValue::Float("angle", v.angle),
        GLPassValue::Float("floorPosition", floor.x, floor.y),
        GLPassValue::Float("full", v.blendStyle == LayerBlended ? 1.0f : 0.0f),
    };
    layerPass.uniforms = quadUniforms;
    if (!mRunner.draw(mParent, layerPass)) {
        return false;
    }
    ++mLastPasses;
    return true;
}

void Reflect::unprepare()
{
    mRunner.release();
    RenderEffect::unprepare();
}

bool Reflect::hasAnimation()
{
    return streamTable().animated(*this);
}

} // namespace Core
} // namespace NQVideoEngine
