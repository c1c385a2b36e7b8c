/*
 * Checks the mesh that BezierWarpEffect::Tessellate builds from four corners and eight tangents,
 * and the effect's drawing, layer growth and mesh reuse. The mesh tests work on Data directly and
 * need no GL fixture. The others mostly pass it through setPoints into twelve point streams, which
 * the effect reads when it draws or is asked for its size. The helper regular supplies a patch
 * with a known answer, an undistorted grid, so results can be checked by plain arithmetic.
 */
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <cmath>
#include <string>

#include "EffectTestFixture.h"
#include "GeometryPictures.h"
#include "effects/geometry/BezierWarpEffect.h"
#include "tree/LayerSizeExtendData.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;

namespace {

constexpr int kSide = 64;
using V2 = Vec2T<float>;
using Data = BezierWarpEffect::BezierWarpData;

// Vertices at the corners of a w x h rectangle at (x, y), tangents a third of the way along each edge.
Data regular(float x, float y, float w, float h)
{
    // Both lists walk the rectangle from (x, y) along the top, down the right side, back along the
    // bottom and up the left, two tangents to an edge. With control points at the thirds a cubic
    // is a straight line run at constant speed, so equal parameter steps give equal cells.
    Data d;
    d.vertices = {V2(x, y), V2(x + w, y), V2(x + w, y + h), V2(x, y + h)};
    const V2 t[8] = {V2(x + w / 3, y), V2(x + 2 * w / 3, y), V2(x + w, y + h / 3), V2(x + w, y + 2 * h / 3),
        V2(x + 2 * w / 3, y + h), V2(x + w / 3, y + h), V2(x, y + 2 * h / 3), V2(x, y + h / 3)};
    for (int i = 0; i < 8; ++i) {
        d.tangents[i] = t[i];
    }
    return d;
}

// Sets the twelve point streams of effect from d.
void setPoints(RenderEffect& effect, const Data& d)
{
    // Stream order differs from Data: a vertex is followed by the two tangents of the edge that
    // leaves it, so streams 1 to 4 hold vertex 0, tangents 0 and 1, and vertex 1.
    const V2 points[12] = {d.vertices[0], d.tangents[0], d.tangents[1], d.vertices[1], d.tangents[2], d.tangents[3],
        d.vertices[2], d.tangents[4], d.tangents[5], d.vertices[3], d.tangents[6], d.tangents[7]};
    for (int i = 0; i < 12; ++i) {
        auto stream = effect.rootStream()->getKeyframeStreamByMatchName(numberedStreamName("ADBE BEZMESH", i + 1));
        ASSERT_TRUE(stream) << i;
        stream->setDefaultValue(PropertyValue(points[i], true));
    }
}

TEST(BezierWarpMesh, RegularPatchIsARegularGrid)
{
    const BezierWarpEffect::Mesh mesh = BezierWarpEffect::Tessellate(regular(0, 0, 60, 40), Vec2i(), Vec2i(60, 40));
    // 20 x 20 cells of two triangles: 6 vertices of 6 floats make 36 per cell. The floats tested
    // below are x, y, the two texture coordinates times q, and q.
    ASSERT_EQ(mesh.triangles.size(), 20u * 20u * 36u);
    EXPECT_EQ(mesh.boxMin, V2(0, 0));
    EXPECT_NEAR(mesh.boxExtent.x, 60, 1e-4);
    EXPECT_NEAR(mesh.boxExtent.y, 40, 1e-4);
    // Every vertex sits on the 3 x 2 pixel lattice and its coordinates, divided by q, are its place.
    for (size_t i = 0; i < mesh.triangles.size(); i += 6) {
        const float* v = &mesh.triangles[i];
        // Shifting by 1e-3 keeps a value just under a multiple from leaving a remainder near 3:
        // 2.9999 becomes 3.0009 and leaves 0.0009.
        EXPECT_NEAR(std::fmod(v[0] + 1e-3f, 3.0f), 0, 2e-3) << i;
        EXPECT_NEAR(std::fmod(v[1] + 1e-3f, 2.0f), 0, 2e-3) << i;
        EXPECT_NEAR(v[2] / v[4], v[0] / 60, 1e-4) << i;
        // The vertical coordinate runs against y: y = 10 gives 1 - 10 / 40 = 0.75.
        EXPECT_NEAR(v[3] / v[4], 1 - v[1] / 40, 1e-4) << i;
    }
    ASSERT_EQ(mesh.outline.size(), 80u);
    // Once around: top row, right column, bottom row back, left column up.
    EXPECT_EQ(mesh.outline[0], V2(0, 0));
    EXPECT_NEAR(mesh.outline[20].x, 60, 1e-4);
    EXPECT_NEAR(mesh.outline[40].y, 40, 1e-4);
    EXPECT_NEAR(mesh.outline[40].x, 60, 1e-4);
    EXPECT_NEAR(mesh.outline[60].x, 0, 1e-4);
    // The start is not repeated at the end: point 79 stops one 2 pixel cell short of (0, 0).
    EXPECT_NEAR(mesh.outline[79].y, 2, 1e-4);
}

TEST(BezierWarpMesh, FoldedCellsStayFiniteAndAffine)
{
    // The top tangents cross each other: cells near the top edge fold over.
    Data d = regular(0, 0, 64, 64);
    // The top edge's control points run 0, 80, -16, 64 in x, so at its middle the speed is 3 *
    // (0.25 * 80 - 0.5 * 96 + 0.25 * 80) = -24 and the curve runs backwards.
    d.tangents[0] = V2(80, -10);
    d.tangents[1] = V2(-16, -10);
    const BezierWarpEffect::Mesh mesh = BezierWarpEffect::Tessellate(d, Vec2i(), Vec2i(64, 64));
    int affine = 0;
    for (size_t i = 0; i < mesh.triangles.size(); ++i) {
        ASSERT_TRUE(std::isfinite(mesh.triangles[i])) << i;
    }
    for (size_t i = 0; i < mesh.triangles.size(); i += 6) {
        affine += mesh.triangles[i + 4] == 1.0f ? 1 : 0;
    }
    EXPECT_GT(affine, 0);
    for (const Vec3T<float>& c : mesh.outlineCoords) {
        ASSERT_TRUE(std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z));
    }
}

TEST(BezierWarpMesh, DataReadsTwelvePairsOrNothing)
{
    rapidjson::Document doc;
    doc.Parse("[0,0, 1,2, 3,4, 10,0, 5,6, 7,8, 10,10, 9,10, 11,12, 0,10, 13,14, 15,16]");
    const Data d(doc);
    ASSERT_EQ(d.vertices.size(), 4u);
    EXPECT_EQ(d.vertices[1], V2(10, 0));
    EXPECT_EQ(d.vertices[3], V2(0, 10));
    EXPECT_EQ(d.tangents[0], V2(1, 2));
    EXPECT_EQ(d.tangents[7], V2(15, 16));
    // The third text has the right count of 24 entries but ends in a string; one wrong entry must
    // void the whole, with no half-filled points left.
    for (const char* bad : {"[1, 2, 3]", "{}", "[0,0,1,2,3,4,10,0,5,6,7,8,10,10,9,10,11,12,0,10,13,14,15,\"x\"]"}) {
        rapidjson::Document other;
        other.Parse(bad);
        const Data none(other);
        EXPECT_TRUE(none.vertices.empty()) << bad;
        EXPECT_EQ(none.tangents[0], V2(0, 0)) << bad;
    }
}

class BezierWarpGL : public UniquePictureGLTest {
protected:
    BezierWarpGL()
        : UniquePictureGLTest(kSide, kSide)
    {
    }
};

TEST_F(BezierWarpGL, RegularPatchReproducesTheImage)
{
    BezierWarpEffect effect(layer);
    setPoints(effect, regular(0, 0, kSide, kSide));
    const Picture out = drawEffect(&effect, texture);
    ASSERT_EQ(out.width, kSide);
    ASSERT_EQ(out.height, kSide);
    EXPECT_TRUE(samePicture(out, input));
}

TEST_F(BezierWarpGL, GrowthIsThePatchsBoundingBox)
{
    const struct {
        const char* name;
        Data data;
        bool grows;
        Vec2i size;
        V2 offset;
    } cases[] = {
        {"regular", regular(0, 0, kSide, kSide), false, {kSide, kSide}, {0, 0}},
        // Every point at the origin: a patch of no area keeps the layer as it is (and draws nothing).
        {"unloaded", Data(), false, {kSide, kSide}, {0, 0}},
        {"wholly at negative x", regular(-100, 0, 40, 64), true, {40, 64}, {100, 0}},
    };
    for (const auto& c : cases) {
        BezierWarpEffect effect(layer);
        setPoints(effect, c.data);
        LayerSizeExtendData data;
        data.size = data.originSize = data.baseSize = Vec2i(kSide, kSide);
        // The call edits data in place. In the last case the box starts at x = -100, so the offset
        // is +100, and the result counts as growth although 40 is narrower than 64.
        EXPECT_EQ(effect.willExtendLayerSize(data, time), c.grows) << c.name;
        EXPECT_EQ(data.size, c.size) << c.name;
        EXPECT_EQ(data.offset, c.offset) << c.name;
    }
}

TEST_F(BezierWarpGL, AuthoredPointsFollowTheInputSize)
{
    // Points authored on a 32 x 32 layer: the patch covers whatever the input is.
    BezierWarpEffect effect(layer);
    effect.setOriginalDataRatio(Vec2i(32, 32));
    setPoints(effect, regular(0, 0, 32, 32));
    LayerSizeExtendData data;
    data.size = data.originSize = data.baseSize = Vec2i(kSide, kSide);
    EXPECT_FALSE(effect.willExtendLayerSize(data, time));
    EXPECT_NEAR(effect.mesh().boxExtent.x, kSide, 1e-3);
    // An earlier effect doubled the input; the corners did not move.
    LayerSizeExtendData grown;
    grown.baseSize = Vec2i(kSide, kSide);
    grown.size = grown.originSize = Vec2i(2 * kSide, 2 * kSide);
    EXPECT_FALSE(effect.willExtendLayerSize(grown, time));
    // The points scale with size and not with baseSize: 32 * 128 / 32 = 128.
    EXPECT_NEAR(effect.mesh().boxExtent.x, 2 * kSide, 1e-3);
    EXPECT_NEAR(effect.mesh().boxExtent.y, 2 * kSide, 1e-3);
    // One build for each of the two input sizes; asking again with the same size and points reuses
    // the mesh.
    EXPECT_EQ(effect.meshBuilds(), 2);
    LayerSizeExtendData again = grown;
    effect.willExtendLayerSize(again, time);
    EXPECT_EQ(effect.meshBuilds(), 2);
}

TEST_F(BezierWarpGL, QualityKeyframesCountAsAnimation)
{
    BezierWarpEffect effect(layer);
    EXPECT_FALSE(effect.hasAnimation());
    // Stream 14 lies beyond the twelve points, so an animation check that covered just those would
    // miss it.
    auto quality = effect.rootStream()->getKeyframeStreamByMatchName("ADBE BEZMESH-0014");
    ASSERT_TRUE(quality);
    quality->addKeyframe(0, PropertyValue(1.0, PropertyValue::kOneD), kInterpolatorLinear);
    quality->addKeyframe(1000, PropertyValue(5.0, PropertyValue::kOneD), kInterpolatorLinear);
    EXPECT_TRUE(effect.hasAnimation());
}

} // namespace
