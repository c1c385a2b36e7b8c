#pragma once

#include <rapidjson/fwd.h>

#include <memory>
#include <vector>

#include "core/Mat4T.h"
#include "core/Vec2T.h"
#include "core/Vec2i.h"
#include "core/Vec3T.h"
#include "effects/LayerGrowth.h"
#include "gl/GLPassRunner.h"
#include "properties/StreamTable.h"
#include "tree/RenderEffect.h"

namespace NQVideoEngine {
namespace Core {

// One coordinate of the cubic Bezier p0, p1, p2, p3 at t.
float bezierPoint(float p0, float p1, float p2, float p3, float t);

// Bends a layer's image into a patch bounded by four cubic Bezier edges, tessellated into a grid of
// perspective-weighted cells with an anti-aliased rim, and grows the layer to the patch's bounding box.
class BezierWarpEffect : public RenderEffect {
public:
    static const char* const kMatchName;
    static constexpr int kSteps = 20;

    // Four vertices (top-left, top-right, bottom-right, bottom-left) and eight tangent points: t0, t1 on the top
    // edge, t2, t3 on the right, t4, t5 on the bottom, t6, t7 on the left, each near the vertex it follows.
    struct BezierWarpData {
        std::vector<Vec2T<float>> vertices;
        Vec2T<float> tangents[8];

        BezierWarpData();
        // Twelve (x, y) pairs in the order V0, t0, t1, V1, t2, t3, V2, t4, t5, V3, t6, t7; anything but an array
        // of 24 numbers gives no vertices and zero tangents.
        explicit BezierWarpData(const rapidjson::Value& value);

        Vec2T<float>& tl() { return vertices[0]; }
        Vec2T<float>& tr() { return vertices[1]; }
        Vec2T<float>& br() { return vertices[2]; }
        Vec2T<float>& bl() { return vertices[3]; }
    };
    // The tessellated patch: triangles (6 floats a vertex: x, y, u·q, v·q, q, 1), the outline once around the
    // patch with its texture coordinates, and the bounding box of the grid.
    struct Mesh {
        std::vector<float> triangles;
        std::vector<Vec2T<float>> outline;
        std::vector<Vec3T<float>> outlineCoords;
        Vec2T<float> boxMin;
        Vec2T<float> boxExtent;
    };

    explicit BezierWarpEffect(RenderLayer* host);
    BezierWarpEffect(const BezierWarpEffect& other);
    ~BezierWarpEffect() override;

    // The mesh of the patch; points authored at a non-zero size other than input are rescaled to it first.
    static Mesh Tessellate(const BezierWarpData& data, const Vec2i& authored, const Vec2i& input);

    void prepareForFrame(const TimeUnit& time) override;
    // False, drawing nothing, without input or GL settings.
    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    void unprepare() override;
    bool hasAnimation() override;
    // Samples the points, rebuilds the mesh when one moved or the input size changed, grows data to the box;
    // false for collapsed and adjustment layers and when the box is the input.
    bool willExtendLayerSize(LayerSizeExtendData& data, const TimeUnit& time) override;

    const BezierWarpData& data() const { return mData; }
    const Mesh& mesh() const { return mMesh; }
    int meshBuilds() const { return mBuilds; }

private:
    static const StreamTable<BezierWarpEffect, BezierWarpData>& streamTable();

    BezierWarpData mData;
    Mesh mMesh;
    bool mRebuild = true;
    Vec2i mBuiltInput{-1, -1};
    Vec2i mBuiltAuthored;
    int mBuilds = 0;
    Vec2i mProjectionSize;
    Mat4T<float> mProjection;
    GLPassRunner mRunner;
    LayerGrowth mGrowth;
    std::vector<std::shared_ptr<KeyframeStream>> mStreams;
};

} // namespace Core
} // namespace NQVideoEngine
