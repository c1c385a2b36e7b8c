#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "BilinearSample.h"
#include "EffectTestFixture.h"
#include "GeometryPictures.h"
#include "effects/geometry/CornerPinEffect.h"
#include "tree/LayerSizeExtendData.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;

namespace {

constexpr int kSide = 64;
using V2 = Vec2T<float>;
using V3 = Vec3T<float>;

void setCorner(RenderEffect& effect, const std::string& id, float x, float y)
{
    std::shared_ptr<KeyframeStream> stream = effect.rootStream()->getKeyframeStreamByMatchName(id);
    ASSERT_TRUE(stream) << id;
    stream->setDefaultValue(PropertyValue(V2(x, y), true));
}

// Upper left, upper right, lower left, lower right.
void setCorners(RenderEffect& effect, V2 ul, V2 ur, V2 ll, V2 lr)
{
    setCorner(effect, "ADBE Corner Pin-0001", ul.x, ul.y);
    setCorner(effect, "ADBE Corner Pin-0002", ur.x, ur.y);
    setCorner(effect, "ADBE Corner Pin-0003", ll.x, ll.y);
    setCorner(effect, "ADBE Corner Pin-0004", lr.x, lr.y);
}

TEST(CornerPinQuad, PerspectiveWeightsOnlyForConvexQuads)
{
    // p0..p3 around the outline; the weights expected at p0..p3 (0: the outputs are left as they were).
    const struct {
        const char* name;
        V2 p[4];
        float w[4];
    } cases[] = {
        {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {2, 2, 2, 2}},
        // Diagonals cross a third of the way from the narrow top.
        {"trapezoid", {{16, 0}, {48, 0}, {64, 64}, {0, 64}}, {1.5f, 1.5f, 3, 3}},
        {"concave", {{0, 0}, {10, 0}, {3, 3}, {0, 10}}, {0, 0, 0, 0}},
        {"collinear", {{0, 0}, {5, 0}, {10, 0}, {0, 10}}, {0, 0, 0, 0}},
        {"self-intersecting", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}, {0, 0, 0, 0}},
        {"all at one point", {{0, 0}, {0, 0}, {0, 0}, {0, 0}}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const V3 t[4] = {{0, 1, 1}, {1, 1, 1}, {1, 0, 1}, {0, 0, 1}};
        V3 o[4] = {{-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}};
        const bool wrote = CornerPinEffect::UpdateQuadPack(
            c.p[0], c.p[1], c.p[2], c.p[3], t[0], t[1], t[2], t[3], o[0], o[1], o[2], o[3]);
        EXPECT_EQ(wrote, c.w[0] != 0) << c.name;
        for (int i = 0; i < 4; ++i) {
            if (c.w[i] == 0) {
                EXPECT_EQ(o[i].z, -1.0f) << c.name << " corner " << i;
                continue;
            }
            EXPECT_NEAR(o[i].z, c.w[i], 1e-5) << c.name << " corner " << i;
            EXPECT_NEAR(o[i].x, t[i].x * c.w[i], 1e-5) << c.name << " corner " << i;
            EXPECT_NEAR(o[i].y, t[i].y * c.w[i], 1e-5) << c.name << " corner " << i;
        }
        // The quad record keeps q = 1 where no weights apply.
        const CornerPinEffect::CornerPinData quad(c.p[3], c.p[2], c.p[1], c.p[0]);
        EXPECT_NEAR(quad.textureCoords[0].z, c.w[0] != 0 ? c.w[0] : 1.0f, 1e-5) << c.name;
    }
}

TEST(CornerPinQuad, RimIsOneOutputPixelWhateverTheScale)
{
    const struct {
        float sx, sy;
        float rim;
    } cases[] = {{1, 1, 1}, {2, 2, 0.5f}, {2, 0.5f, 0.8f}, {0, 0, 1}};
    for (const auto& c : cases) {
        Mat4T<float> m;
        m.m[0] = c.sx;
        m.m[5] = c.sy;
        EXPECT_NEAR(CornerPinEffect::RimWidth(m), c.rim, 1e-6) << c.sx << " " << c.sy;
    }
}

TEST(CornerPinQuad, StripIsTheInteriorThenTheRim)
{
    const CornerPinEffect::CornerPinData quad(V2(0, 10), V2(10, 10), V2(10, 0), V2(0, 0));
    const std::vector<float> strip = CornerPinEffect::BuildStrip(quad, 2.0f, 1.0f);
    // Four interior vertices and two per corner around the rim, closed.
    ASSERT_EQ(strip.size(), (4u + 10u) * 6u);
    // The first vertex is the top-right corner, inset by half the rim, scaled by the ratio, fully covered.
    EXPECT_NEAR(strip[0], 20 - 0.505f, 1e-3);
    EXPECT_NEAR(strip[1], 0.505f, 1e-3);
    EXPECT_FLOAT_EQ(strip[5], 1.0f);
    // The rim's first vertex is the outer top-left corner, uncovered.
    EXPECT_NEAR(strip[24], -0.505f, 1e-3);
    EXPECT_NEAR(strip[25], -0.505f, 1e-3);
    EXPECT_FLOAT_EQ(strip[29], 0.0f);
}

class CornerPinGL : public UniquePictureGLTest {
protected:
    CornerPinGL()
        : UniquePictureGLTest(kSide, kSide)
    {
    }
};

TEST_F(CornerPinGL, BothMatchNamesAddressTheSameStream)
{
    CornerPinEffect effect(layer);
    const char* const pairs[4][2] = {
        {"ADBE Corner Pin-0001", "CC Power Pin-0002"},
        {"ADBE Corner Pin-0002", "CC Power Pin-0003"},
        {"ADBE Corner Pin-0003", "CC Power Pin-0004"},
        {"ADBE Corner Pin-0004", "CC Power Pin-0005"},
    };
    for (const auto& pair : pairs) {
        auto own = effect.rootStream()->getKeyframeStreamByMatchName(pair[0]);
        auto other = effect.rootStream()->getKeyframeStreamByMatchName(pair[1]);
        ASSERT_TRUE(own) << pair[0];
        EXPECT_EQ(own, other) << pair[1];
    }
    // A value stored under the other id moves the corner the effect draws.
    setCorners(effect, V2(0, 0), V2(kSide, 0), V2(0, kSide), V2(kSide, kSide));
    setCorner(effect, "CC Power Pin-0002", -10, -6);
    effect.prepareForFrame(time);
    ASSERT_TRUE(effect.quad());
    EXPECT_EQ(effect.quad()->corners[0], V2(-10, -6));
}

TEST_F(CornerPinGL, GrowthIsThePinnedQuadsBoundingBox)
{
    const struct {
        const char* name;
        V2 ul, ur, ll, lr;
        bool grows;
        Vec2i size;
        V2 offset;
    } cases[] = {
        {"identity", {0, 0}, {64, 0}, {0, 64}, {64, 64}, false, {64, 64}, {0, 0}},
        {"corner outside", {-50, -20}, {64, 0}, {0, 64}, {64, 64}, true, {114, 84}, {50, 20}},
        {"shrunk inside", {10, 10}, {30, 10}, {10, 40}, {30, 40}, true, {20, 30}, {-10, -10}},
        // Every corner at the origin: a quad of no area keeps the layer as it is (and draws nothing).
        {"unloaded", {0, 0}, {0, 0}, {0, 0}, {0, 0}, false, {64, 64}, {0, 0}},
    };
    for (const auto& c : cases) {
        CornerPinEffect effect(layer);
        setCorners(effect, c.ul, c.ur, c.ll, c.lr);
        LayerSizeExtendData data;
        data.size = data.originSize = data.baseSize = Vec2i(kSide, kSide);
        data.offset = V2(0, 0);
        EXPECT_EQ(effect.willExtendLayerSize(data, time), c.grows) << c.name;
        EXPECT_EQ(data.size, c.size) << c.name;
        EXPECT_EQ(data.offset, c.offset) << c.name;
    }
}

TEST_F(CornerPinGL, IdentityQuadReproducesTheImage)
{
    CornerPinEffect effect(layer);
    setCorners(effect, V2(0, 0), V2(kSide, 0), V2(0, kSide), V2(kSide, kSide));
    const Picture out = drawEffect(&effect, texture);
    ASSERT_EQ(out.width, kSide);
    ASSERT_EQ(out.height, kSide);
    EXPECT_TRUE(samePicture(out, input));
}

TEST_F(CornerPinGL, ACornerOutsideGrowsTheOutputWithTheMatchingOffset)
{
    // A rectangle twice the layer's size whose upper-left corner lies above and left of the layer.
    CornerPinEffect effect(layer);
    setCorners(effect, V2(-16, -8), V2(112, -8), V2(-16, 120), V2(112, 120));
    const Picture out = drawEffect(&effect, texture);
    ASSERT_EQ(out.width, 128);
    ASSERT_EQ(out.height, 128);
    EXPECT_EQ(layer->layerSizeExtendData().offset, V2(16, 8));
    // Away from the rim every output pixel reads the input at half its position.
    for (int y = 1; y < 127; ++y) {
        for (int x = 1; x < 127; ++x) {
            float want[4];
            sampleBilinear(input, (x + 0.5f) / 128, (y + 0.5f) / 128, want, false);
            for (int c = 0; c < 4; ++c) {
                ASSERT_NEAR(out.at(x, y)[c], want[c] * 255, 2.5) << x << ", " << y << " channel " << c;
            }
        }
    }
}

TEST_F(CornerPinGL, ATrapezoidMapsTheImageCentreWhereItsDiagonalsCross)
{
    // Diagonals cross at (32, 64 / 3) in layer pixels, y down: perspective puts the texture centre there, an
    // affine map of the two triangles a third of the way along the diagonal.
    CornerPinEffect effect(layer);
    setCorners(effect, V2(16, 0), V2(48, 0), V2(0, 64), V2(64, 64));
    const Picture out = drawEffect(&effect, texture);
    ASSERT_EQ(out.width, kSide);
    const int row = kSide - 1 - 21;
    const uint8_t* p = out.at(32, row);
    const float centre = (input.at(31, 31)[1] + input.at(32, 32)[1]) / 2.0f;
    EXPECT_NEAR(p[1], centre, 8) << "green (the row) at the crossing";
    EXPECT_NEAR(p[0], (input.at(31, 31)[0] + input.at(32, 32)[0]) / 2.0f, 8) << "red (the column) at the crossing";
    EXPECT_EQ(p[3], 255);
    // Outside the trapezoid nothing is drawn.
    EXPECT_EQ(out.at(2, kSide - 1 - 2)[3], 0);
}

TEST_F(CornerPinGL, TheQuadFollowsTheInputLayoutWhenTheCornersStay)
{
    CornerPinEffect effect(layer);
    setCorners(effect, V2(0, 0), V2(kSide, 0), V2(0, kSide), V2(kSide, kSide));
    LayerSizeExtendData data;
    data.size = data.originSize = data.baseSize = Vec2i(kSide, kSide);
    effect.willExtendLayerSize(data, time);
    ASSERT_TRUE(effect.quad());
    EXPECT_NEAR(effect.quad()->textureCoords[0].x, 0.0f, 1e-6);
    // An earlier effect grew the input by 16 on every side: the layer's own rectangle now sits inside it.
    LayerSizeExtendData grown;
    grown.baseSize = Vec2i(kSide, kSide);
    grown.size = grown.originSize = Vec2i(kSide + 32, kSide + 32);
    grown.offset = V2(16, 16);
    LayerSizeExtendData record = grown;
    effect.willExtendLayerSize(record, time);
    const float q = effect.quad()->textureCoords[0].z;
    EXPECT_NEAR(effect.quad()->textureCoords[0].x / q, 16.0f / 96.0f, 1e-5);
    EXPECT_NEAR(effect.quad()->textureCoords[0].y / q, 1 - 16.0f / 96.0f, 1e-5);
    EXPECT_EQ(effect.quadBuilds(), 2);
    // The same layout again reuses the quad.
    record = grown;
    effect.willExtendLayerSize(record, time);
    EXPECT_EQ(effect.quadBuilds(), 2);
}

TEST_F(CornerPinGL, TheRimFollowsTheLayersScale)
{
    CornerPinEffect effect(layer);
    setCorners(effect, V2(0, 0), V2(kSide, 0), V2(0, kSide), V2(kSide, kSide));
    drawEffect(&effect, texture);
    ASSERT_EQ(effect.stripBuilds(), 1);
    // The first rim vertex is the outer top-left corner, half the rim width outside.
    EXPECT_NEAR(effect.vertices()[24], -0.505f, 1e-3);
    drawEffect(&effect, texture);
    EXPECT_EQ(effect.stripBuilds(), 1) << "nothing changed";
    layer->setScale(Vec3T<float>(2, 2, 1));
    drawEffect(&effect, texture);
    EXPECT_EQ(effect.stripBuilds(), 2);
    EXPECT_NEAR(effect.vertices()[24], -0.2525f, 1e-3) << "one output pixel at twice the scale";
}

TEST_F(CornerPinGL, NoInputDrawsNothing)
{
    CornerPinEffect effect(layer);
    setCorners(effect, V2(0, 0), V2(kSide, 0), V2(0, kSide), V2(kSide, kSide));
    effect.prepareForFrame(time);
    EXPECT_FALSE(effect.drawSelf(nullptr, time));
}

} // namespace
