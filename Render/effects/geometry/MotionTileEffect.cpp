/*
 * Draws a layer's picture as a repeating grid in a single fragment pass, in an output whose size
 * may differ from the layer's. For a frame, prepareForFrame loads the streams into mValues and
 * hands the parent's size data to willExtendLayerSize; drawSelf reads both, so it has to follow
 * prepareForFrame for the same frame. Compose turns values and render sizes into uniforms without
 * touching the object, and the shader works out tile, shift and mirroring per pixel.
 */
#include "effects/geometry/MotionTileEffect.h"

#include <cmath>

#include "core/JxSeconds.h"
#include "core/TimeUnit.h"
#include "effects/LayerGrowth.h"
#include "gl/GLShader.h"
#include "tree/LayerSizeExtendData.h"
#include "tree/RenderEffectManager.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

const char* const MotionTileEffect::kMatchName = "ADBE Tile";

namespace {

const EffectRegistrar<MotionTileEffect> registrar{MotionTileEffect::kMatchName};

// g numbers the tile a pixel lies in, and q is its place in the source, wrapped to 0..1. With
// tiles of 100 pixels, e = 30 gives g = 0 and e = -30 gives -(0 + 1) = -1; without the step term
// both would be tile 0 and the alternation of odd and even would break there. The mirror tests
// take q modulo 2, since a mirrored pair repeats after two tiles, and the last mod brings q back
// into one picture.
const char* const kFragment = R"(
uniform sampler2D texture_j1x;
uniform float flip;
uniform vec2 origin;
uniform vec2 sourceSize;
uniform vec2 center;
uniform vec2 viewPort;
uniform vec2 tileSize;
uniform float affine[6];
uniform float offsetPhase;
uniform float direction;
uniform float isMirror;
bool odd(float n)
{
    return abs(mod(n, 2.0)) > 0.5;
}
void main()
{
    vec2 p = vec2(gl_FragCoord.x, viewPort.y - gl_FragCoord.y);
    vec2 e = p - origin - center + tileSize * 0.5;
    vec2 g = sign(e) * (floor(abs(e) / tileSize) + step(e, vec2(0.0)));
    vec2 l = p - origin;
    vec2 q = vec2(affine[0] * l.x + affine[1] * l.y + affine[2], affine[3] * l.x + affine[4] * l.y + affine[5]);
    q = mod(q, sourceSize) / sourceSize;
    q.y = 1.0 - q.y;
    if (direction > 0.5) {
        if (odd(g.y)) {
            q.x = mod(q.x - offsetPhase + 2.0, 2.0);
        }
        if (isMirror > 0.5) {
            if (odd(g.y)) {
                q.y = 1.0 - q.y;
            }
            if (!odd(g.x) && mod(q.x, 2.0) > 1.0) {
                q.x = 1.0 - mod(q.x, 1.0);
            } else if (odd(g.x) && mod(q.x, 2.0) < 1.0) {
                q.x = 1.0 - mod(q.x, 1.0);
            }
        }
    } else {
        if (odd(g.x)) {
            q.y = q.y + offsetPhase;
        }
        if (isMirror > 0.5) {
            if (odd(g.x)) {
                q.x = 1.0 - q.x;
            }
            if (!odd(g.y) && mod(q.y, 2.0) > 1.0) {
                q.y = 1.0 - mod(q.y, 1.0);
            } else if (odd(g.y) && mod(q.y, 2.0) < 1.0) {
                q.y = 1.0 - mod(q.y, 1.0);
            }
        }
    }
    q = mod(q, 1.0);
    gl_FragColor = texture2D(texture_j1x, vec2(q.x, q.y * sign(flip) + step(flip, 0.0)));
}
)";

} // namespace

const StreamTable<MotionTileEffect, MotionTileEffect::Values>& MotionTileEffect::streamTable()
{
    using Row = StreamTable<MotionTileEffect, Values>::Row;
    // Built on the first call and shared by the instances. The rows loaded with true are the four
    // sizes, whose default of 100 stands for the fraction 1 in Values.
    static const StreamTable<MotionTileEffect, Values> table(&MotionTileEffect::mStreams,
        {
            Row("ADBE Tile-0001", "Tile Center", PropertyValue::kSpatial2D).loads(&Values::center),
            Row("ADBE Tile-0002", "Tile Width", PropertyValue::kOneD, 100).loads(&Values::tileWidth, true),
            Row("ADBE Tile-0003", "Tile Height", PropertyValue::kOneD, 100).loads(&Values::tileHeight, true),
            Row("ADBE Tile-0004", "Output Width", PropertyValue::kOneD, 100).loads(&Values::outputWidth, true),
            Row("ADBE Tile-0005", "Output Height", PropertyValue::kOneD, 100).loads(&Values::outputHeight, true),
            Row("ADBE Tile-0006", "Mirror Edges", PropertyValue::kOneD, PropertyValue(false), true)
                .loads(&Values::mirror),
            Row("ADBE Tile-0007", "Phase", PropertyValue::kOneD, 0).loads(&Values::phase),
            Row("ADBE Tile-0008", "Horizontal Phase Shift", PropertyValue::kOneD, PropertyValue(false), true)
                .loads(&Values::horizontalShift),
        });
    return table;
}

MotionTileEffect::MotionTileEffect(RenderLayer* host)
    : RenderEffect(host, kMatchName)
{
    streamTable().create(*this);
    // drawSelf finds the program by this same name, so the two must change together.
    GLPassRunner::RegisterProgram(host, kMatchName, kFragment);
}

// Takes over values and streams; mRunner and mGrowth are not copied, so the copy starts with its
// own.
MotionTileEffect::MotionTileEffect(const MotionTileEffect& other)
    : RenderEffect(other)
    , mValues(other.mValues)
{
    streamTable().copy(*this, other);
}

MotionTileEffect::~MotionTileEffect() = default;

float MotionTileEffect::OffsetPhase(float degrees)
{
    // trunc rounds toward zero, so f keeps the sign and yields a value between -2 and 2; adding 2
    // and reducing again makes it non-negative. For -90 degrees: -0.25, then 1.75, which stays.
    // For 810 degrees: 2.25, 0.25, 2.25, 0.25.
    auto f = [](float x) { return x - 2.0f * std::trunc(x / 2.0f); };
    return f(f(degrees / 360.0f) + 2.0f);
}

// Divides by tileWidth and tileHeight, so neither may be zero; drawSelf turns such values away
// before it calls this.
MotionTileEffect::Uniforms MotionTileEffect::Compose(const Values& v, const Vec2T<float>& origin,
    const Vec2T<float>& source, const Vec2T<float>& view, const Vec2T<float>& c)
{
    Uniforms u{};
    u.origin = origin;
    u.sourceSize = source;
    u.center = c;
    u.viewPort = view;
    u.tileSize = Vec2T<float>(source.x * v.tileWidth, source.y * v.tileHeight);
    const float sw = v.tileWidth;
    const float sh = v.tileHeight;
    // Two rows of three that map a pixel, relative to the layer's origin, to a source pixel, with
    // c landing on the middle of the source. For a source 200 wide, a tile width of 0.5 and c.x =
    // 100, x becomes 2x - 100: 50 maps to 0 and 150 to 200, so a tile of 100 pixels holds the full
    // width.
    const float affine[6] = {1.0f / sw, 0.0f, source.x / 2.0f - c.x / sw, 0.0f, 1.0f / sh, source.y / 2.0f - c.y / sh};
    for (int i = 0; i < 6; ++i) {
        u.affine[i] = affine[i];
    }
    u.offsetPhase = OffsetPhase(v.phase);
    u.direction = v.horizontalShift ? 1.0f : 0.0f;
    u.isMirror = v.mirror ? 1.0f : 0.0f;
    return u;
}

void MotionTileEffect::prepareForFrame(const TimeUnit& time)
{
    streamTable().load(*this, JxSeconds2Milli(time.seconds()), mValues);
    if (mParent != nullptr) {
        willExtendLayerSize(mParent->layerSizeExtendData(), time);
    }
    RenderEffect::prepareForFrame(time);
}

bool MotionTileEffect::willExtendLayerSize(LayerSizeExtendData& data, const TimeUnit& time)
{
    if (mParent == nullptr || mParent->isCollapse() || mParent->isAdjustmentLayer()) {
        return false;
    }
    // The output size of the frame asked, which need not be the frame drawn last.
    Values v = mValues;
    // Loaded into a copy, so that asking about another frame leaves the values drawSelf uses
    // alone.
    streamTable().load(*this, JxSeconds2Milli(time.seconds()), v);
    const Vec2i from = data.originSize;
    const double w = std::trunc(from.x * static_cast<double>(v.outputWidth));
    const double h = std::trunc(from.y * static_cast<double>(v.outputHeight));
    // A size that is not finite keeps the layer as it is; one of no pixel keeps it too, and draws nothing.
    if (!(w >= 1.0 && h >= 1.0 && std::isfinite(w) && std::isfinite(h))) {
        // The test is negated so that NaN, which fails w >= 1.0, ends here too.
        return false;
    }
    if (w == from.x && h == from.y) {
        return false;
    }
    // Half of the growth goes to the left and top, and trunc leaves an odd pixel to the right and
    // bottom. From 100 to 200 wide, dx is 50 and, with no offset, the box runs from -50 to 150;
    // down to 50 wide, dx is -25 and the box runs from 25 to 75.
    const double dx = std::trunc((w - from.x) / 2.0);
    const double dy = std::trunc((h - from.y) / 2.0);
    const GrowthBox box{-(data.offset.x + dx), -(data.offset.y + dy), w, h};
    return mGrowth.grow(data, *mParent, box, matchName());
}

bool MotionTileEffect::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit&)
{
    if (!input || mParent == nullptr) {
        return false;
    }
    const LayerSizeExtendData& extend = mParent->layerSizeExtendData();
    const double outputWidth = std::trunc(extend.originSize.x * static_cast<double>(mValues.outputWidth));
    const double outputHeight = std::trunc(extend.originSize.y * static_cast<double>(mValues.outputHeight));
    // The tile tests are negated so that NaN counts as no size. A negative output size does not
    // match here and goes on to draw.
    if (!(std::fabs(mValues.tileWidth) > 1e-6f) || !(std::fabs(mValues.tileHeight) > 1e-6f)
        || (outputWidth >= 0.0 && outputWidth < 1.0) || (outputHeight >= 0.0 && outputHeight < 1.0)) {
        // A tile, or an output, of no width or height shows nothing.
        return GLPassRunner::Clear(mParent);
    }
    const Vec2T<float> origin = mParent->convertByResolutionRatio(extend.offset);
    const Vec2i source = mParent->convertByResolutionRatio(extend.originSize);
    const Vec2i view = mParent->convertByResolutionRatio(extend.size);
    const Vec2T<float> s(static_cast<float>(source.x), static_cast<float>(source.y));
    Vec2T<float> c = mParent->convertByResolutionRatio(mValues.center);
    const Vec2i authored = originalDataRatio();
    // With an authored size the centre is scaled from it: 480 of 960 becomes 240 in a source 480
    // wide. Otherwise the resolution ratio alone applies.
    if (authored.x != 0 && authored.y != 0) {
        c = Vec2T<float>(mValues.center.x / authored.x * s.x, mValues.center.y / authored.y * s.y);
    }
    const Uniforms u
        = Compose(mValues, origin, s, Vec2T<float>(static_cast<float>(view.x), static_cast<float>(view.y)), c);
    GLPass pass;
    pass.program = kMatchName;
    pass.inputs = {GLPassInput("texture_j1x", input, 0)};
    pass.values = {
        GLPassValue::Float("origin", u.origin.x, u.origin.y),
        GLPassValue::Float("sourceSize", u.sourceSize.x, u.sourceSize.y),
        GLPassValue::Float("center", u.center.x, u.center.y),
        GLPassValue::Float("viewPort", u.viewPort.x, u.viewPort.y),
        GLPassValue::Float("tileSize", u.tileSize.x, u.tileSize.y),
        GLPassValue::Float("offsetPhase", u.offsetPhase),
        GLPassValue::Float("direction", u.direction),
        GLPassValue::Float("isMirror", u.isMirror),
    };
    pass.uniforms = [u](GLShader& shader) { shader.setUniform1fv("affine", u.affine, 6); };
    return mRunner.draw(mParent, pass);
}

void MotionTileEffect::unprepare()
{
    mRunner.release();
    RenderEffect::unprepare();
}

bool MotionTileEffect::hasAnimation()
{
    return streamTable().animated(*this);
}

} // namespace Core
} // namespace NQVideoEngine
