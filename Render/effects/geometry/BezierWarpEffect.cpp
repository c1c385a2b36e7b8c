/*
 * Warps a layer through a patch whose four sides are cubic curves, by cutting the patch into a
 * grid of small quads and drawing the layer's texture on them. willExtendLayerSize samples the
 * keyframed points, rebuilds the cached mesh when its inputs change and asks for growth to the
 * mesh's box; prepareForFrame calls it with the parent's size data. drawSelf samples nothing
 * itself: it draws the cached triangles and then a rim along the outline, so the sampling has to
 * come first. The shader program, the cell weights and the rim width come from CornerPinEffect.
 */
#include "effects/geometry/BezierWarpEffect.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/JxSeconds.h"
#include "core/TimeUnit.h"
#include "effects/LayerGrowth.h"
#include "effects/geometry/CornerPinEffect.h"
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

const char* const BezierWarpEffect::kMatchName = "ADBE BEZMESH";

namespace {

const EffectRegistrar<BezierWarpEffect> registrar{BezierWarpEffect::kMatchName, "JX_Bezier_Warp"};

Vec2T<float> bezier(
    const Vec2T<float>& p0, const Vec2T<float>& p1, const Vec2T<float>& p2, const Vec2T<float>& p3, float t)
{
    return Vec2T<float>(bezierPoint(p0.x, p1.x, p2.x, p3.x, t), bezierPoint(p0.y, p1.y, p2.y, p3.y, t));
}

Vec2T<float> lerp(const Vec2T<float>& a, const Vec2T<float>& b, float t)
{
    return Vec2T<float>(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y));
}

} // namespace

float bezierPoint(float p0, float p1, float p2, float p3, float t)
{
    // Power form of the cubic: the coefficients are derived in turn so that the sum at t = 1 comes
    // back to p3. Points 0, 0, 1, 1 give c = 0, b = 3, a = -2, and so 0.75 - 0.25 = 0.5 at t =
    // 0.5.
    const float c = 3.0f * (p1 - p0);
    const float b = 3.0f * (p2 - p1) - c;
    const float a = p3 - p0 - c - b;
    return p0 + c * t + b * t * t + a * t * t * t;
}

// Starts with four vertices because the stream table writes through vertices[i] and needs those
// slots to exist.
BezierWarpEffect::BezierWarpData::BezierWarpData()
    : vertices(4)
{
}

BezierWarpEffect::BezierWarpData::BezierWarpData(const rapidjson::Value& value)
{
    // Members are assigned only after the 24 numbers have passed the checks, so either early exit
    // leaves vertices empty. Tessellate fills in default points for the missing ones, but tl() to
    // bl() must not be called on such data.
    if (!value.IsArray() || value.Size() != 24) {
        return;
    }
    float n[24];
    for (rapidjson::SizeType i = 0; i < 24; ++i) {
        if (!value[i].IsNumber()) {
            return;
        }
        n[i] = static_cast<float>(value[i].GetDouble());
    }
    auto at = [&n](int pair) { return Vec2T<float>(n[2 * pair], n[2 * pair + 1]); };
    vertices = {at(0), at(3), at(6), at(9)};
    const int tangentPairs[8] = {1, 2, 4, 5, 7, 8, 10, 11};
    for (int i = 0; i < 8; ++i) {
        tangents[i] = at(tangentPairs[i]);
    }
}

const StreamTable<BezierWarpEffect, BezierWarpEffect::BezierWarpData>& BezierWarpEffect::streamTable()
{
    using D = BezierWarpData;
    using Row = StreamTable<BezierWarpEffect, D>::Row;
    auto vertex = [](int i) { return [i](D& d) -> Vec2T<float>& { return d.vertices[i]; }; };
    auto tangent = [](int i) { return [i](D& d) -> Vec2T<float>& { return d.tangents[i]; }; };
    static const StreamTable<BezierWarpEffect, D> table(&BezierWarpEffect::mStreams,
        {
            Row("ADBE BEZMESH-0001", "Top Left Vertex", PropertyValue::kSpatial2D).loadsAt(vertex(0)),
            Row("ADBE BEZMESH-0002", "Top Left Tangent", PropertyValue::kSpatial2D).loadsAt(tangent(0)),
            Row("ADBE BEZMESH-0003", "Top Right Tangent", PropertyValue::kSpatial2D).loadsAt(tangent(1)),
            Row("ADBE BEZMESH-0004", "Right Top Vertex", PropertyValue::kSpatial2D).loadsAt(vertex(1)),
            Row("ADBE BEZMESH-0005", "Right Top Tangent", PropertyValue::kSpatial2D).loadsAt(tangent(2)),
            Row("ADBE BEZMESH-0006", "Right Bottom Tangent", PropertyValue::kSpatial2D).loadsAt(tangent(3)),
            Row("ADBE BEZMESH-0007", "Bottom Right Vertex", PropertyValue::kSpatial2D).loadsAt(vertex(2)),
            Row("ADBE BEZMESH-0008", "Bottom Right Tangent", PropertyValue::kSpatial2D).loadsAt(tangent(4)),
            Row("ADBE BEZMESH-0009", "Bottom Left Tangent", PropertyValue::kSpatial2D).loadsAt(tangent(5)),
            Row("ADBE BEZMESH-0010", "Left Bottom Vertex", PropertyValue::kSpatial2D).loadsAt(vertex(3)),
            Row("ADBE BEZMESH-0011", "Left Bottom Tangent", PropertyValue::kSpatial2D).loadsAt(tangent(6)),
            Row("ADBE BEZMESH-0012", "Left Top Tangent", PropertyValue::kSpatial2D).loadsAt(tangent(7)),
            Row("ADBE BEZMESH-0014", "Quality", PropertyValue::kOneD),
        });
    return table;
}

BezierWarpEffect::BezierWarpEffect(RenderLayer* host)
    : RenderEffect(host, kMatchName)
{
    streamTable().create(*this);
    GLPassRunner::RegisterProgram(host, kMatchName, CornerPinEffect::ProjectiveProgram());
}

BezierWarpEffect::BezierWarpEffect(const BezierWarpEffect& other)
    : RenderEffect(other)
{
    // Beyond the base part only the streams are carried over. Points and mesh start at their
    // defaults with mRebuild set, so the copy builds its own mesh at its first
    // willExtendLayerSize.
    streamTable().copy(*this, other);
}

BezierWarpEffect::~BezierWarpEffect() = default;

BezierWarpEffect::Mesh BezierWarpEffect::Tessellate(
    const BezierWarpData& data, const Vec2i& authored, const Vec2i& input)
{
    constexpr int R = kSteps;
    constexpr int C = kSteps;
    Vec2T<float> v[4];
    Vec2T<float> t[8];
    for (int i = 0; i < 4; ++i) {
        v[i] = i < static_cast<int>(data.vertices.size()) ? data.vertices[i] : Vec2T<float>();
    }
    for (int i = 0; i < 8; ++i) {
        t[i] = data.tangents[i];
    }
    // A zero authored size gives nothing to scale from and would divide by zero. Otherwise each
    // axis scales on its own: a point at (10, 10) authored on 100 x 100 lands at (20, 5) on a 200
    // x 50 input.
    if (authored.x != 0 && authored.y != 0 && authored != input) {
        const float sx = static_cast<float>(input.x) / authored.x;
        const float sy = static_cast<float>(input.y) / authored.y;
        for (Vec2T<float>& p : v) {
            p = Vec2T<float>(p.x * sx, p.y * sy);
        }
        for (Vec2T<float>& p : t) {
            p = Vec2T<float>(p.x * sx, p.y * sy);
        }
    }
    Vec2T<float> grid[R + 1][C + 1];
    Vec2T<float> low(FLT_MAX, FLT_MAX);
    Vec2T<float> high(-FLT_MAX, -FLT_MAX);
    for (int k = 0; k <= C; ++k) {
        const float u = static_cast<float>(k) / C;
        // k walks down the patch and h across it. For a given u the row's curve starts on the left
        // edge and ends on the right one, while its inner control points slide from the top
        // tangents to the bottom ones. At u = 0 this is V0, t0, t1, V1, the top edge itself; at u
        // = 1 it is V3, t5, t4, V2, the bottom edge run from left to right.
        const Vec2T<float> left = bezier(v[0], t[7], t[6], v[3], u);
        const Vec2T<float> right = bezier(v[1], t[2], t[3], v[2], u);
        const Vec2T<float> a = lerp(t[0], t[5], u);
        const Vec2T<float> b = lerp(t[1], t[4], u);
        for (int h = 0; h <= R; ++h) {
            const Vec2T<float> p = bezier(left, a, b, right, static_cast<float>(h) / R);
            grid[h][k] = p;
            low = Vec2T<float>(std::min(low.x, p.x), std::min(low.y, p.y));
            high = Vec2T<float>(std::max(high.x, p.x), std::max(high.y, p.y));
        }
    }
    Mesh mesh;
    mesh.boxMin = low;
    mesh.boxExtent = Vec2T<float>(high.x - low.x, high.y - low.y);
    mesh.triangles.reserve(R * C * 36);
    mesh.outline.resize(2 * (R + C));
    mesh.outlineCoords.resize(2 * (R + C));
    for (int h = 0; h < R; ++h) {
        for (int k = 0; k < C; ++k) {
            const Vec2T<float> p[4] = {grid[h][k], grid[h + 1][k], grid[h + 1][k + 1], grid[h][k + 1]};
            const float u0 = static_cast<float>(h) / R;
            const float u1 = static_cast<float>(h + 1) / R;
            // Texture y runs upward while k runs down, so the top row gets v = 1.
            const float v0 = 1.0f - static_cast<float>(k) / C;
            const float v1 = 1.0f - static_cast<float>(k + 1) / C;
            const Vec3T<float> plain[4] = {{u0, v0, 1}, {u1, v0, 1}, {u1, v1, 1}, {u0, v1, 1}};
            Vec3T<float> o[4] = {plain[0], plain[1], plain[2], plain[3]};
            // A concave, crossed or flat cell is refused and its outputs are not written, which is
            // why o is filled beforehand: such a cell keeps the plain coordinates with q = 1.
            CornerPinEffect::UpdateQuadPack(
                p[0], p[1], p[2], p[3], plain[0], plain[1], plain[2], plain[3], o[0], o[1], o[2], o[3]);
            for (int i : {0, 1, 2, 2, 3, 0}) {
                mesh.triangles.insert(mesh.triangles.end(), {p[i].x, p[i].y, o[i].x, o[i].y, o[i].z, 1.0f});
            }
            auto outline = [&mesh, &p, &o](int index, int corner) {
                mesh.outline[index] = p[corner];
                mesh.outlineCoords[index] = o[corner];
            };
            // The outline goes round the patch with no gap or repeat: top 0 to 19, right side 20
            // to 39, bottom-right corner 40, bottom 41 to 60 from right to left, then the left
            // side upward from 61 to 79. Border cells write by index because the loops do not
            // visit them in that order.
            if (k == 0) {
                outline(h, 0);
            }
            if (h == R - 1) {
                outline(R + k, 1);
                if (k == C - 1) {
                    outline(R + C, 2);
                }
            }
            if (k == C - 1) {
                outline(R + C + (R - h), 3);
            }
            // The point at k = 0 is already entry 0; writing it here as well would use index 80,
            // one past the end.
            if (h == 0 && k > 0) {
                outline(2 * R + C + (C - k), 0);
            }
        }
    }
    return mesh;
}

void BezierWarpEffect::prepareForFrame(const TimeUnit& time)
{
    if (mParent != nullptr) {
        willExtendLayerSize(mParent->layerSizeExtendData(), time);
    }
    RenderEffect::prepareForFrame(time);
}

bool BezierWarpEffect::willExtendLayerSize(LayerSizeExtendData& data, const TimeUnit& time)
{
    // load stands first so that the streams are sampled even when a rebuild is already pending;
    // the other way round, the short circuit would skip it and the mesh would be built from old
    // points.
    mRebuild = streamTable().load(*this, JxSeconds2Milli(time.seconds()), mData) || mRebuild;
    const Vec2i authored = originalDataRatio();
    // Points authored at another size follow the input's size, so a change of it rebuilds the mesh too.
    if (mRebuild || data.originSize != mBuiltInput || authored != mBuiltAuthored) {
        mMesh = Tessellate(mData, authored, data.originSize);
        mBuiltInput = data.originSize;
        mBuiltAuthored = authored;
        mRebuild = false;
        ++mBuilds;
    }
    // These layers do not grow, but the mesh above has still been brought up to date for drawSelf.
    if (mParent == nullptr || mParent->isCollapse() || mParent->isAdjustmentLayer()) {
        return false;
    }
    const Vec2T<float>& low = mMesh.boxMin;
    if (low.x == 0.0f && low.y == 0.0f && mMesh.boxExtent.x == static_cast<float>(data.originSize.x)
        && mMesh.boxExtent.y == static_cast<float>(data.originSize.y)) {
        return false;
    }
    const GrowthBox box{low.x, low.y, mMesh.boxExtent.x, mMesh.boxExtent.y};
    return mGrowth.grow(data, *mParent, box, matchName());
}

bool BezierWarpEffect::drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit&)
{
    if (!input || mParent == nullptr || !PassDrawing::glSettings(mParent)) {
        return false;
    }
    // A mesh with a point that is not finite draws nothing; the layer stays as it is.
    if (!std::isfinite(mMesh.boxMin.x) || !std::isfinite(mMesh.boxMin.y) || !std::isfinite(mMesh.boxExtent.x)
        || !std::isfinite(mMesh.boxExtent.y)) {
        return false;
    }
    if (LayerGrowth::Empty(GrowthBox{mMesh.boxMin.x, mMesh.boxMin.y, mMesh.boxExtent.x, mMesh.boxExtent.y}, *mParent)) {
        // A mesh folded flat (or to a point) shows nothing.
        return GLPassRunner::Clear(mParent);
    }
    const LayerSizeExtendData& extend = mParent->layerSizeExtendData();
    // The mesh is in layer pixels, so the projection uses the unconverted layer size. It is
    // centred on zero because the vertex shader first subtracts half the viewport.
    if (extend.size != mProjectionSize) {
        const float w = static_cast<float>(extend.size.x);
        const float h = static_cast<float>(extend.size.y);
        mProjection = Mat4T<float>::ortho(-w / 2.0f, w / 2.0f, -h / 2.0f, h / 2.0f, -1.0f, 100.0f);
        mProjectionSize = extend.size;
    }
    const Mat4T<float> projection = mProjection;
    std::shared_ptr<GLGlobalSettings> settings = PassDrawing::glSettings(mParent);
    if (settings->mipmapEnabled()) {
        input->enableMipmap(true, settings->anisotropicEnabled(), false);
    }
    GLPassGeometry triangles;
    triangles.vertices = mMesh.triangles;
    triangles.mode = GL_TRIANGLES;
    triangles.floatsPerVertex = 6;
    triangles.attributes = {{0, 2, 0}, {1, 4, 2}};
    GLPass pass;
    pass.program = kMatchName;
    pass.geometry = &triangles;
    pass.inputs = {GLPassInput("texture_j1x", input, 0)};
    // The y offset is negated for the shader's y-up frame. With size 200 x 100 and offset (10, 5),
    // the point (0, 0) goes to x = -100 + 10 = -90 and y = 50 - 5 = 45.
    pass.values = {
        GLPassValue::Float("offset", extend.offset.x, -extend.offset.y),
        GLPassValue::Float("viewPort", static_cast<float>(extend.size.x), static_cast<float>(extend.size.y)),
    };
    pass.uniforms = [projection](GLShader& shader) { shader.setUniformMatrix4f("projection", projection); };
    if (!mRunner.draw(mParent, pass)) {
        return false;
    }
    std::vector<Vec2T<float>> outline = mMesh.outline;
    std::vector<Vec3T<float>> coords = mMesh.outlineCoords;
    PolygonEdgeBuilder builder;
    builder.setEdgeWidth(CornerPinEffect::RimWidth(mParent->getCurrentWorldAETransform(true)));
    builder.setVertexBuffer(&outline);
    builder.setTextureCoordsBuffer3(&coords);
    builder.build();
    // The patch itself is already drawn at this point, so an empty rim still counts as success.
    if (builder.result().empty()) {
        return true;
    }
    GLPassGeometry rim = triangles;
    rim.vertices = builder.result();
    rim.mode = GL_TRIANGLE_STRIP;
    pass.geometry = &rim;
    // The rim goes over the patch just drawn; clearing again would wipe it.
    pass.clear = false;
    return mRunner.draw(mParent, pass);
}

void BezierWarpEffect::unprepare()
{
    mRunner.release();
    RenderEffect::unprepare();
}

bool BezierWarpEffect::hasAnimation()
{
    return streamTable().animated(*this);
}

} // namespace Core
} // namespace NQVideoEngine
