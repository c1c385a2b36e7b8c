/*
 * Checks an effect that repeats a shape-masked copy of the image, first through its static
 * functions without GL and then through drawn pixels. The transform tests push points through the
 * affine tables, which map an output point back to the image point it shows. The GL tests build
 * the effect by match name, set its streams through one helper and probe single pixels of a
 * horizontal red ramp. As red encodes the column, a pixel tells which part of the image it came
 * from.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "EffectTestFixture.h"
#include "effects/stylize/ShapeEcho.h"
#include "tree/RenderEffectManager.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;

namespace {

// The width keeps the ramp within a byte: the last column, 47, has red 235.
constexpr int kW = 48;
constexpr int kH = 32;

// Opaque, red growing 5 levels a column.
Picture ramp()
{
    Picture p(kW, kH);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            p.set(x, y, x * 5, 40, 200, 255);
        }
    }
    return p;
}

// The six numbers are two rows of three, with the translation last in each row: m[2] for x and
// m[5] for y.
Vec2T<float> apply(const ShapeEcho::Affine& m, float x, float y)
{
    return Vec2T<float>(m[0] * x + m[1] * y + m[2], m[3] * x + m[4] * y + m[5]);
}

TEST(ShapeEchoTransforms, DefaultScaleOffsetsShrinkTheInstancesAboutTheCentre)
{
    const Vec2T<float> centre(100, 60);
    const auto table = ShapeEcho::instanceTransforms(5, centre, Vec2T<float>(0, 0), Vec2T<float>(0.1f, 0.1f), 0);
    ASSERT_EQ(table.size(), 5u);
    // Instance i is scaled by 1 - 0.1 * i. For instance 4 that is 0.6, so the output point 12
    // right of and 6 above the centre reads the image 20 right of and 10 above it.
    const float scales[] = {1, 0.9f, 0.8f, 0.7f, 0.6f};
    for (size_t i = 0; i < table.size(); ++i) {
        // Instance i shows the image point centre + v / k at centre + v.
        const Vec2T<float> q = apply(table[i], centre.x + 12, centre.y - 6);
        EXPECT_NEAR(q.x, centre.x + 12 / scales[i], 1e-3f) << i;
        EXPECT_NEAR(q.y, centre.y - 6 / scales[i], 1e-3f) << i;
        // The centre is the fixed point of the scaling, so it has to map to itself in every
        // instance.
        const Vec2T<float> c = apply(table[i], centre.x, centre.y);
        EXPECT_NEAR(c.x, centre.x, 1e-3f) << i;
        EXPECT_NEAR(c.y, centre.y, 1e-3f) << i;
    }
}

TEST(ShapeEchoTransforms, OffsetsRotationAndSingularScales)
{
    const Vec2T<float> centre(10, 20);
    // Moved by -i offset and turned by i * 90 degrees: the inverse maps the moved centre back.
    const auto moved = ShapeEcho::instanceTransforms(3, centre, Vec2T<float>(4, -2), Vec2T<float>(0, 0), 90);
    ASSERT_EQ(moved.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // Instance 2 has its centre at (10 - 8, 20 + 4) = (2, 24), and that point must read the
        // image at (10, 20) whatever the rotation.
        const Vec2T<float> q = apply(moved[i], centre.x - 4 * i, centre.y + 2 * i);
        EXPECT_NEAR(q.x, centre.x, 1e-3f) << i;
        EXPECT_NEAR(q.y, centre.y, 1e-3f) << i;
    }
    // Rotation by 90 (y down): the point one to the right of the moved centre of instance 1 came from one below
    // the centre... whichever way, it stays one pixel from the centre.
    const Vec2T<float> r = apply(moved[1], centre.x - 4 + 1, centre.y + 2);
    EXPECT_NEAR(std::hypot(r.x - centre.x, r.y - centre.y), 1, 1e-4f);
    // The offset has to be almost wholly vertical, which tells a quarter turn from no turn. The
    // absolute value leaves the direction of the turn open.
    EXPECT_GT(std::fabs(r.y - centre.y), 0.99f);

    // A scale offset of 50 % makes instance 2 singular: its entry is the identity.
    const auto flat = ShapeEcho::instanceTransforms(3, centre, Vec2T<float>(0, 0), Vec2T<float>(0.5f, 0), 0);
    ASSERT_EQ(flat.size(), 3u);
    const ShapeEcho::Affine identity = {1, 0, 0, 0, 1, 0};
    EXPECT_EQ(flat[2], identity);
    EXPECT_NE(flat[1], identity);
}

TEST(ShapeEchoTransforms, InstanceCountsAndShapeTypesAreBounded)
{
    // Loaded counts are cut to whole numbers and held within 0 to 20, so 5.9 gives 5 and 21 gives
    // 20. NaN has to end as 0; it fails every ordered comparison, and converting it to int is
    // undefined.
    const struct {
        float loaded;
        int count;
    } counts[] = {{5, 5}, {5.9f, 5}, {0, 0}, {-3, 0}, {20, 20}, {21, 20}, {1e9f, 20}, {NAN, 0}};
    for (const auto& c : counts) {
        EXPECT_EQ(ShapeEcho::instanceCount(c.loaded), c.count) << c.loaded;
    }
    // The table builder applies the limit of 20 by itself, so a caller that passes a raw count
    // still gets a bounded table.
    EXPECT_EQ(ShapeEcho::instanceTransforms(50, Vec2T<float>(0, 0), Vec2T<float>(0, 0), Vec2T<float>(0, 0), 0).size(),
        20u);
    // The fraction is dropped first, so 5.7 is type 5, the rectangle. Whatever falls outside 1 to
    // 9 becomes the circle.
    const struct {
        float loaded;
        ShapeEcho::ShapeType type;
    } types[] = {{0, ShapeEcho::Circle}, {1, ShapeEcho::Circle}, {5.7f, ShapeEcho::Rectangle},
        {9, ShapeEcho::CutDiamond}, {10, ShapeEcho::Circle}, {-2, ShapeEcho::Circle}};
    for (const auto& t : types) {
        EXPECT_EQ(ShapeEcho::shapeFor(t.loaded), t.type) << t.loaded;
    }
    for (int type = 1; type <= 9; ++type) {
        EXPECT_FALSE(ShapeEcho::shapeFunc(type).empty()) << type;
    }
    // shapeFunc() has no fallback of its own and answers an unknown type with empty text, so a
    // type has to pass through shapeFor() first.
    EXPECT_TRUE(ShapeEcho::shapeFunc(0).empty());
    EXPECT_TRUE(ShapeEcho::shapeFunc(10).empty());
}

class ShapeEchoTest : public EffectGLTest {
protected:
    void SetUp() override
    {
        width = kW;
        height = kH;
        EffectGLTest::SetUp();
        picture = ramp();
        input = upload(picture);
    }

    std::unique_ptr<RenderEffect> echo(double type, double instances, bool transparent)
    {
        std::unique_ptr<RenderEffect> effect(RenderEffectManager::createEffect(ShapeEcho::kMatchName, layer));
        // EXPECT is used because ASSERT does not compile in a function that returns a value.
        EXPECT_NE(dynamic_cast<ShapeEcho*>(effect.get()), nullptr);
        setNumberStream(*effect, "JX_Shape_Echo-0001", type);
        setNumberStream(*effect, "JX_Shape_Echo-0002", 8);
        setNumberStream(*effect, "JX_Shape_Echo-0007", transparent ? 1 : 0);
        setNumberStream(*effect, "JX_Shape_Echo-0018", instances);
        // The centre is a two-dimensional value, set directly on the stream; (24, 16) is the
        // middle of the 48 x 32 picture.
        effect->rootStream()
            ->getKeyframeStreamByMatchName("JX_Shape_Echo-0004")
            ->setDefaultValue(PropertyValue(Vec2T<float>(24, 16), true));
        return effect;
    }

    Picture picture;
    Texture input;
};

TEST_F(ShapeEchoTest, NoInstancesDrawTheBackgroundOnly)
{
    for (bool transparent : {false, true}) {
        auto effect = echo(1, 0, transparent);
        const Picture out = drawEffect(effect.get(), input);
        ASSERT_EQ(out.width, kW);
        if (transparent) {
            // With a transparent background and no instance each byte is 0, yet the effect still
            // counts as drawn. Otherwise the input shows through unchanged.
            EXPECT_EQ(out.bytes, std::vector<uint8_t>(out.bytes.size(), 0));
        } else {
            EXPECT_EQ(out.bytes, picture.bytes);
        }
    }
}

// Two unscaled circles of radius 8 at (24, 16), instance 1 moved 10 px to the left: it shows the image 10 px to
// its right, and where the two overlap instance 0 lies on top.
TEST_F(ShapeEchoTest, InstanceZeroLiesOnTopAndTheCentreFollowsThePositionOffset)
{
    auto effect = echo(1, 2, true);
    // Zero scale offsets keep instance 1 at full size, since the defaults would shrink it.
    setNumberStream(*effect, "JX_Shape_Echo-0023", 0);
    setNumberStream(*effect, "JX_Shape_Echo-0024", 0);
    setNumberStream(*effect, "JX_Shape_Echo-1021", 10);
    const Picture out = drawEffect(effect.get(), input);
    ASSERT_EQ(out.width, kW);
    const int row = kH - 1 - 15;
    const struct {
        int x;
        int red;
        int alpha;
    } probes[] = {{28, 28 * 5, 255}, {20, 20 * 5, 255}, {10, 20 * 5, 255}, {3, 0, 0}, {40, 0, 0}};
    for (const auto& p : probes) {
        EXPECT_NEAR(out.at(p.x, row)[0], p.red, 1) << p.x;
        EXPECT_EQ(out.at(p.x, row)[3], p.alpha) << p.x;
    }
}

TEST_F(ShapeEchoTest, ShapeTypesWithoutAShapeDrawTheCircle)
{
    const Picture circle = drawEffect(echo(1, 3, true).get(), input);
    ASSERT_EQ(circle.width, kW);
    for (double type : {0.0, 10.0, 42.0}) {
        EXPECT_EQ(drawEffect(echo(type, 3, true).get(), input).bytes, circle.bytes) << type;
    }
    // The rectangle has to differ from the circle, or the comparisons above would also pass with a
    // type that is ignored.
    const Picture rectangle = drawEffect(echo(5, 3, true).get(), input);
    ASSERT_EQ(rectangle.width, kW);
    EXPECT_NE(rectangle.bytes, circle.bytes);
}

TEST_F(ShapeEchoTest, ExtensionOffsetMovesTheCentre)
{
    auto effect = echo(1, 1, true);
    effect->rootStream()
        ->getKeyframeStreamByMatchName("JX_Shape_Echo-0004")
        ->setDefaultValue(PropertyValue(Vec2T<float>(14, 11), true));
    // An earlier effect moved the content by (10, 5): the centre (14, 11) names the output point (24, 16).
    layer->layerSizeExtendData().offset = Vec2T<float>(10, 5);
    // The frame is prepared before drawSelf() so that the stream values are loaded.
    const Picture out = drawInto(kW, kH, [&] {
        effect->prepareForFrame(time);
        return effect->drawSelf(input, time);
    });
    ASSERT_EQ(out.width, kW);
    EXPECT_EQ(out.at(24, kH - 1 - 16)[3], 255);
    // With radius 8 around column 24, 6 px away is inside and 10 px away is outside. Column 14
    // would be covered if the extension offset were ignored.
    EXPECT_EQ(out.at(24 + 6, kH - 1 - 16)[3], 255);
    EXPECT_EQ(out.at(24 + 10, kH - 1 - 16)[3], 0);
    EXPECT_EQ(out.at(24 - 10, kH - 1 - 16)[3], 0);
}

} // namespace
