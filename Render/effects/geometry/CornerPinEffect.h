#pragma once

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

// Maps a layer's image onto the quadrilateral of four corner points, perspective-correct, with a one-pixel
// anti-aliased rim, and grows the layer to the quad's bounding box.
class CornerPinEffect : public RenderEffect {
public:
    static const char* const kMatchName;

    // Four corners and their homogeneous texture coordinates (u·q, v·q, q), both in the order top-left,
    // top-right, bottom-right, bottom-left.
    struct CornerPinData {
        std::vector<Vec2T<float>> corners;
        std::vector<Vec3T<float>> textureCoords;

        // The corners counter-clockwise from the bottom-left, with the unit square's coordinates.
        CornerPinData(const Vec2T<float>& bl, const Vec2T<float>& br, const Vec2T<float>& tr, const Vec2T<float>& tl);
        CornerPinData(const Vec2T<float>& bl, const Vec3T<float>& tBl, const Vec2T<float>& br, const Vec3T<float>& tBr,
            const Vec2T<float>& tr, const Vec3T<float>& tTr, const Vec2T<float>& tl, const Vec3T<float>& tTl);

        Vec2T<float>& tl() { return corners[0]; }
        Vec2T<float>& tr() { return corners[1]; }
        Vec2T<float>& br() { return corners[2]; }
        Vec2T<float>& bl() { return corners[3]; }
        Vec3T<float>& ttl() { return textureCoords[0]; }
        Vec3T<float>& ttr() { return textureCoords[1]; }
        Vec3T<float>& tbr() { return textureCoords[2]; }
        Vec3T<float>& tbl() { return textureCoords[3]; }

    private:
        void weigh();
    };

    explicit CornerPinEffect(RenderLayer* host);
    CornerPinEffect(const CornerPinEffect& other);
    ~CornerPinEffect() override;

    // Perspective weights of the quad p0..p3 (in order around it, p0 and p2 opposite) for a convex quad:
    // o_i = (t_i.x·w, t_i.y·w, w) with w from where the diagonals cross. Writes nothing for a concave,
    // self-intersecting or degenerate quad; returns whether it wrote.
    static bool UpdateQuadPack(const Vec2T<float>& p0, const Vec2T<float>& p1, const Vec2T<float>& p2,
        const Vec2T<float>& p3, const Vec3T<float>& t0, const Vec3T<float>& t1, const Vec3T<float>& t2,
        const Vec3T<float>& t3, Vec3T<float>& o0, Vec3T<float>& o1, Vec3T<float>& o2, Vec3T<float>& o3);
    // The triangle strip of a quad (6 floats a vertex: x, y, u·q, v·q, q, coverage): the interior as four
    // vertices, then the rim of rimWidth; the corners scaled by ratio.
    static std::vector<float> BuildStrip(const CornerPinData& quad, float ratio, float rimWidth);
    // The rim width that is one output pixel under the layer transform m (column-major).
    static float RimWidth(const Mat4T<float>& m);
    // The program that draws such strips: layer pixels (y down) placed by "offset" in a "viewPort" through
    // "projection", attribute 0 the position, attribute 1 (u·q, v·q, q, coverage).
    static GLShaderProperty ProjectiveProgram();

    void prepareForFrame(const TimeUnit& time) override;
    // False, drawing nothing, without input, GL settings or a quad.
    bool drawSelf(const std::shared_ptr<GLTexture>& input, const TimeUnit& time) override;
    void unprepare() override;
    bool hasAnimation() override;
    // Builds the quad for data's layout and grows data to its bounding box; false for collapsed and adjustment
    // layers and when the box is the input rectangle.
    bool willExtendLayerSize(LayerSizeExtendData& data, const TimeUnit& time) override;

    // The quad of the last frame; null before the first.
    const CornerPinData* quad() const { return mQuad.get(); }
    // The vertex data of the last draw.
    const std::vector<float>& vertices() const { return mVertices; }
    // How often the quad and the vertex data were rebuilt.
    int quadBuilds() const { return mQuadBuilds; }
    int stripBuilds() const { return mStripBuilds; }

private:
    static const StreamTable<CornerPinEffect>& streamTable();
    void computeVertex(const LayerSizeExtendData& data);

    // Lower-left, lower-right, upper-right, upper-left.
    Vec2T<float> mUpperLeft, mUpperRight, mLowerLeft, mLowerRight;
    bool mRebuild = true;
    // The layout the quad was built for: input offset, input size and layer size.
    Vec2T<float> mBuiltOffset;
    Vec2i mBuiltInput;
    Vec2i mBuiltBase;
    // What the strip was built from.
    bool mStripStale = true;
    float mBuiltRatio = 0.0f;
    float mBuiltRim = 0.0f;
    std::vector<float> mVertices;
    Vec2i mProjectionSize;
    Mat4T<float> mProjection;
    std::unique_ptr<CornerPinData> mQuad;
    int mQuadBuilds = 0;
    int mStripBuilds = 0;
    GLPassRunner mRunner;
    LayerGrowth mGrowth;
    std::vector<std::shared_ptr<KeyframeStream>> mStreams;
};

} // namespace Core
} // namespace NQVideoEngine
