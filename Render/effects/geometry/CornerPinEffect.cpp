/*
 * Pins a layer's image to four movable corners with a perspective-correct texture lookup, using
 * one quad and a rim around it. willExtendLayerSize samples the corners, has computeVertex build
 * the weighted quad and grows the layer to its box; prepareForFrame calls it on the parent's size
 * data. drawSelf turns that quad into a vertex strip, so it draws nothing until a quad exists. The
 * two caches are chained: a new quad marks the strip stale, while a change of resolution ratio or
 * rim width rebuilds only the strip. The weighting, rim width and shader program also serve the
 * Bezier warp.
 */
#include "effects/geometry/CornerPinEffect.h"

#include <algorithm>
#include <cmath>

#include "core/JxSeconds.h"
#include "core/TimeUnit.h"
#include "effects/LayerGrowth.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLShader.h"
#include "gl/GLTexture.h"
#include "gl/PolygonEdgeBuilder.h"
#include "gl/passes/PassDrawing.h"
#include "tree/LayerSizeExtendData.h"
#include "tree/RenderEffectManager.h"
#include "tree/RenderLayer.h"

namespace NQVideoEngine {
namespace Core {

const char* const CornerPinEffect::kMatchName = "ADBE Corner Pin";

namespace {

const EffectRegistrar<CornerPinEffect> registrar{CornerPinEffect::kMatchName, "CC Power Pin", "JX_Corner_Pin"};

// Layer pixels (y down) to a centred y-up frame; a flipped input turns v·q into q − v·q.
const char* const kVertex = R"(
attribute vec2 position;
attribute vec4 inCoords;
uniform vec2 viewPort;
uniform vec2 offset;
uniform mat4 projection;
uniform float flip;
varying vec4 textureCoords;
void main()
{
    vec2 p = vec2(position.x - viewPort.x * 0.5 + offset.x, viewPort.y * 0.5 - position.y + offset.y);
    gl_Position = projection * vec4(p, 0.0, 1.0);
    textureCoords = vec4(inCoords.x, inCoords.y * sign(flip) + step(flip, 0.0) * inCoords.z, inCoords.z, inCoords.w);
}
)";

// Dividing by z here, per fragment, is what gives the perspective: u·q, v·q and q may be
// interpolated linearly across a triangle, u and v on their own may not. The last component scales
// colour and alpha alike and is 1 at the inner vertices.
const char* const kFragment = R"(
varying vec4 textureCoords;
uniform sampler2D texture_j1x;
void main()
{
    gl_FragColor = texture2D(texture_j1x, textureCoords.xy / textureCoords.z) * textureCoords.w;
}
)";

// Whether every corner is a finite point; a quad with one that is not draws nothing and leaves the layer as is.
bool Finite(const CornerPinEffect::CornerPinData& quad)
{
    for (const Vec2T<float>& c : quad.corners) {
        if (!std::isfinite(c.x) || !std::isfinite(c.y)) {
            return false;
        }
    }
    return true;
}

// The box the quad's corners span.
GrowthBox boxOf(const CornerPinEffect::CornerPinData& quad)
{
    Vec2T<float> low = quad.corners[0];
    Vec2T<float> high = low;
    for (const Vec2T<float>& c : quad.corners) {
        low = Vec2T<float>(std::min(low.x, c.x), std::min(low.y, c.y));
        high = Vec2T<float>(std::max(high.x, c.x), std::max(high.y, c.y));
    }
    return GrowthBox{low.x, low.y, static_cast<double>(high.x) - low.x, static_cast<double>(high.y) - low.y};
}

bool near(const Vec2T<float>& a, const Vec2T<float>& b)
{
    return std::fabs(a.x - b.x) <= 1e-6f && std::fabs(a.y - b.y) <= 1e-6f;
}

} // namespace

// Takes the corners from bottom left round to top left, but they are stored as tl, tr, br, bl. The
// default coordinates put (0, 0) at bottom left because texture y runs up.
CornerPinEffect::CornerPinData::CornerPinData(
    const Vec2T<float>& bl, const Vec2T<float>& br, const Vec2T<float>& tr, const Vec2T<float>& tl)
    : CornerPinData(
        bl, Vec3T<float>(0, 0, 1), br, Vec3T<float>(1, 0, 1), tr, Vec3T<float>(1, 1, 1), tl, Vec3T<float>(0, 1, 1))
{
}

CornerPinEffect::CornerPinData::CornerPinData(const Vec2T<float>& bl, const Vec3T<float>& tBl, const Vec2T<float>& br,
    const Vec3T<float>& tBr, const Vec2T<float>& tr, const Vec3T<float>& tTr, const Vec2T<float>& tl,
    const Vec3T<float>& tTl)
    : corners{tl, tr, br, bl}
    , textureCoords{tTl, tTr, tBr, tBl}
{
    weigh();
}

void CornerPinEffect::CornerPinData::weigh()
{
    // Meant to run once per set of coordinates: x and y are multiplied by the weight while z is
    // replaced by it, so a second pass would scale x and y twice. A refused quad keeps its
    // coordinates as given.
    UpdateQuadPack(corners[0], corners[1], corners[2], corners[3], textureCoords[0], textureCoords[1], textureCoords[2],
        textureCoords[3], textureCoords[0], textureCoords[1], textureCoords[2], textureCoords[3]);
}

bool CornerPinEffect::UpdateQuadPack(const Vec2T<float>& p0, const Vec2T<float>& p1, const Vec2T<float>& p2,
    const Vec2T<float>& p3, const Vec3T<float>& t0, const Vec3T<float>& t1, const Vec3T<float>& t2,
    const Vec3T<float>& t3, Vec3T<float>& o0, Vec3T<float>& o1, Vec3T<float>& o2, Vec3T<float>& o3)
{
    // The weights come from where the diagonals p0-p2 and p1-p3 cross: s is the fraction of the
    // way from p0 to p2, t the fraction from p1 to p3. A den of 0 means the diagonals are parallel
    // or one of them has no length.
    const Vec2T<float> d02 = p2 - p0;
    const Vec2T<float> d13 = p3 - p1;
    const float den = d02.x * d13.y - d13.x * d02.y;
    if (den == 0.0f) {
        return false;
    }
    const float t = (d02.x * (p0.y - p1.y) - d02.y * (p0.x - p1.x)) / den;
    const float s = (d13.x * (p0.y - p1.y) - (p0.x - p1.x) * d13.y) / den;
    // Only a crossing strictly inside both diagonals, that is a convex quad, gets weights; this
    // also keeps the divisors below away from zero. The negated form rejects NaN as well, and the
    // outputs are untouched on this exit.
    if (!(t > 0.0f && t < 1.0f && s > 0.0f && s < 1.0f)) {
        return false;
    }
    // The inputs may be the outputs: read them all first.
    const Vec3T<float> in[4] = {t0, t1, t2, t3};
    // For the trapezoid (1, 0), (3, 0), (4, 2), (0, 2) both s and t are 1/3, so the short edge
    // gets weights of 1.5 and the long edge 3, the same ratio as their lengths. A parallelogram
    // crosses at 1/2 and gets 2 at each corner, which is a plain affine mapping.
    const float w[4] = {1.0f / (1.0f - s), 1.0f / (1.0f - t), 1.0f / s, 1.0f / t};
    Vec3T<float>* out[4] = {&o0, &o1, &o2, &o3};
    for (int i = 0; i < 4; ++i) {
        *out[i] = Vec3T<float>(in[i].x * w[i], in[i].y * w[i], w[i]);
    }
    return true;
}

float CornerPinEffect::RimWidth(const Mat4T<float>& m)
{
    // Mean length of the two scaled axes. The rim width is its inverse, so a layer shown at scale
    // 0.5 gets a rim of 2, which comes out about one pixel wide.
    const double s = 0.5
        * (std::sqrt(static_cast<double>(m.m[0]) * m.m[0] + static_cast<double>(m.m[4]) * m.m[4])
            + std::sqrt(static_cast<double>(m.m[1]) * m.m[1] + static_cast<double>(m.m[5]) * m.m[5]));
    const double rounded = std::round(s * 10000.0) / 10000.0;
    // A layer scaled to nothing keeps a one-pixel rim rather than an unbounded one.
    return rounded > 0.0 && std::isfinite(rounded) ? static_cast<float>(1.0 / rounded) : 1.0f;
}

std::vector<float> CornerPinEffect::BuildStrip(const CornerPinData& quad, float ratio, float rimWidth)
{
    std::vector<Vec2T<float>> corners;
    for (const Vec2T<float>& c : quad.corners) {
        corners.emplace_back(c.x * ratio, c.y * ratio);
    }
    std::vector<Vec3T<float>> coords = quad.textureCoords;
    PolygonEdgeBuilder builder;
    builder.setEdgeWidth(rimWidth);
    builder.setVertexBuffer(&corners);
    builder.setTextureCoordsBuffer3(&coords);
    builder.build();
    const std::vector<Vec2T<float>>& inner = builder.innerVertices();
    std::vector<float> strip;
    if (inner.size() != 4) {
        return strip;
    }
    // tr, br, tl, bl: two triangles sharing the tl-br diagonal.
    for (int i : {1, 2, 0, 3}) {
        strip.insert(strip.end(), {inner[i].x, inner[i].y, coords[i].x, coords[i].y, coords[i].z, 1.0f});
    }
    // The rim continues the same strip, so one draw covers both. The last two vertices above, tl
    // and bl, form a triangle with the first rim vertex, so the order of the four and the start of
    // the builder's result belong together.
    strip.insert(strip.end(), builder.result().begin(), builder.result().end());
    return strip;
}

const StreamTable<CornerPinEffect>& CornerPinEffect::streamTable()
{
    using Row = StreamTable<CornerPinEffect>::Row;
    using E = CornerPinEffect;
    // The CC Power Pin corners count from 0002, so each second name is numbered one higher than
    // the Corner Pin stream it stands for.
    static const StreamTable<E> table(&E::mStreams,
        {
            Row("ADBE Corner Pin-0001", "Upper Left", PropertyValue::kSpatial2D)
                .also("CC Power Pin-0002")
                .loads(&E::mUpperLeft),
            Row("ADBE Corner Pin-0002", "Upper Right", PropertyValue::kSpatial2D)
                .also("CC Power Pin-0003")
                .loads(&E::mUpperRight),
            Row("ADBE Corner Pin-0003", "Lower Left", PropertyValue::kSpatial2D)
                .also("CC Power Pin-0004")
                .loads(&E::mLowerLeft),
            Row("ADBE Corner Pin-0004", "Lower Right", PropertyValue::kSpatial2D)
                .also("CC Power Pin-0005")
                .loads(&E::mLowerRight),
        });
    return table;
}

CornerPinEffect::CornerPinEffect(RenderLayer* host)
    : RenderEffect(host, kMatchName)
{
    streamTable().create(*this);
    GLPassRunner::RegisterProgram(host, kMatchName, ProjectiveProgram());
}

GLShaderProperty CornerPinEffect::ProjectiveProgram()
{
    // The quad program is kept except for its vertex stage, swapped for one that takes explicit
    // positions and weighted coordinates.
    GLShaderProperty property = GLPassRunner::QuadProgram(kFragment);
    property.vertex = kVertex;
    return property;
}

CornerPinEffect::CornerPinEffect(const CornerPinEffect& other)
    : RenderEffect(other)
{
    streamTable().copy(*this, other);
}

CornerPinEffect::~CornerPinEffect() = default;

void CornerPinEffect::prepareForFrame(const TimeUnit& time)
{
    if (mParent != nullptr) {
        willExtendLayerSize(mParent->layerSizeExtendData(), time);
    }
    RenderEffect::prepareForFrame(time);
}

void CornerPinEffect::computeVertex(const LayerSizeExtendData& data)
{
    // The texture coordinates depend on the input's layout as much as on the corners.
    if (!mRebuild && mQuad && near(data.offset, mBuiltOffset) && data.originSize == mBuiltInput
        && data.baseSize == mBuiltBase) {
        return;
    }
    const float ox = data.offset.x;
    const float oy = data.offset.y;
    const float w = static_cast<float>(data.originSize.x);
    const float h = static_cast<float>(data.originSize.y);
    const float wo = static_cast<float>(data.baseSize.x);
    const float ho = static_cast<float>(data.baseSize.y);
    // Finds where the base layer lies in the input texture: input width 200, base width 100 and
    // offset 50 span 0.25 to 0.75. Vertically the result is turned over: input height 100, base
    // height 50 and offset 10 give top 0.9 and bottom 0.4. A zero input size would divide by zero,
    // so the coordinate falls back to 0.
    const float left = w != 0.0f ? ox / w : 0.0f;
    const float right = w != 0.0f ? (wo + ox) / w : 0.0f;
    const float top = h != 0.0f ? 1.0f - oy / h : 0.0f;
    const float bottom = h != 0.0f ? 1.0f - (ho + oy) / h : 0.0f;
    CornerPinData quad(mLowerLeft, Vec3T<float>(left, bottom, 1), mLowerRight, Vec3T<float>(right, bottom, 1),
        mUpperRight, Vec3T<float>(right, top, 1), mUpperLeft, Vec3T<float>(left, top, 1));
    if (mQuad) {
        *mQuad = quad;
    } else {
        mQuad = std::make_unique<CornerPinData>(quad);
    }
    mBuiltOffset = data.offset;
    mBuiltInput = data.originSize;
    mBuiltBase = data.baseSize;
    mRebuild = false;
    mStripStale = true;
    ++mQuadBuilds;
}

bool CornerPinEffect::willExtendLayerSize(LayerSizeExtendData& data, const TimeUnit& time)
{
    // The load must be evaluated even with a rebuild pending, so it stands left of the short
    // circuit. computeVertex then reads the layout before grow() is given the same data.
    mRebuild = streamTable().load(*this, JxSeconds2Milli(time.seconds())) || mRebuild;
    computeVertex(data);
    if (!mQuad || mParent == nullptr || mParent->isCollapse() || mParent->isAdjustmentLayer()) {
        return false;
    }
    const GrowthBox box = boxOf(*mQuad);
    if (box.x == 0.0 && box.y == 0.0 && box.width == data.originSize.x && box.height == data.originSize.y) {
        return false;
    }
    return mGrowth.grow(data, *mParent, box, matchName());
}

bool CornerPinEffect::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit&)
{
    if (!input || mParent == nullptr || !mQuad || !Finite(*mQuad)) {
        return false;
    }
    if (LayerGrowth::Empty(boxOf(*mQuad), *mParent)) {
        // A quad of no area (corners at one point or on one line) shows nothing.
        return GLPassRunner::Clear(mParent);
    }
    // Corner positions are baked into the strip in render pixels, so a new ratio puts the strip
    // out of date just as a new rim width does.
    const float ratio = mParent->convertByResolutionRatio(1.0f);
    const float rim = RimWidth(mParent->getCurrentWorldAETransform(true));
    if (mStripStale || ratio != mBuiltRatio || rim != mBuiltRim) {
        mVertices = BuildStrip(*mQuad, ratio, rim);
        mBuiltRatio = ratio;
        mBuiltRim = rim;
        mStripStale = false;
        ++mStripBuilds;
    }
    const LayerSizeExtendData& extend = mParent->layerSizeExtendData();
    const Vec2i view = mParent->convertByResolutionRatio(extend.size);
    if (view != mProjectionSize) {
        mProjection = Mat4T<float>::ortho(-view.x / 2.0f, view.x / 2.0f, -view.y / 2.0f, view.y / 2.0f, -1.0f, 100.0f);
        mProjectionSize = view;
    }
    const Vec2T<float> offset = mParent->convertByResolutionRatio(extend.offset);
    std::shared_ptr<GLGlobalSettings> settings = PassDrawing::glSettings(mParent);
    if (settings && settings->mipmapEnabled()) {
        input->enableMipmap(true, settings->anisotropicEnabled(), false);
    }
    GLPassGeometry geometry;
    geometry.vertices = mVertices;
    geometry.mode = GL_TRIANGLE_STRIP;
    geometry.floatsPerVertex = 6;
    geometry.attributes = {{0, 2, 0}, {1, 4, 2}};
    GLPass pass;
    pass.program = kMatchName;
    pass.geometry = &geometry;
    pass.inputs = {GLPassInput("texture_j1x", input, 0)};
    pass.values = {
        GLPassValue::Float("offset", offset.x, -offset.y),
        GLPassValue::Float("viewPort", static_cast<float>(view.x), static_cast<float>(view.y)),
    };
    pass.uniforms = [this](GLShader& shader) { shader.setUniformMatrix4f("projection", mProjection); };
    return mRunner.draw(mParent, pass);
}

void CornerPinEffect::unprepare()
{
    // With no quad, drawSelf returns false, so willExtendLayerSize has to run again before the
    // next draw.
    mQuad.reset();
    mRebuild = true;
    mStripStale = true;
    mRunner.release();
    RenderEffect::unprepare();
}

bool CornerPinEffect::hasAnimation()
{
    return streamTable().animated(*this);
}

} // namespace Core
} // namespace NQVideoEngine
