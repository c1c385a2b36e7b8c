/*
 * Checks the reflection of a layer in a floor line, first as pure geometry and then as drawn
 * pixels. The geometry test feeds Values to Reflect::Compute and needs no drawing; the GL tests
 * draw a 64 x 32 picture and compare it with fades worked out by hand. Positions follow the
 * layer's y down convention, while Picture rows are bottom first, so fromTop translates between
 * them. Drawing also updates the layer's size extend data, whose offset tells where the layer's
 * own corner lies in the enlarged output and is therefore read after the draw.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "EffectTestFixture.h"
#include "GeometryPictures.h"
#include "effects/geometry/Reflect.h"
#include "tree/LayerSizeExtendData.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;

namespace {

// The sides differ so that swapped axes show up, and kH is the full reach of a reflection in the
// bottom edge, on which the expected fades below are built.
constexpr int kW = 64;
constexpr int kH = 32;

LayerSizeExtendData layout(int w, int h)
{
    LayerSizeExtendData data;
    // With all three sizes equal the layer starts without any extension, so growth of the box
    // comes from the reflection alone.
    data.size = data.originSize = data.baseSize = Vec2i(w, h);
    return data;
}

TEST(ReflectGeometry, FloorSkewAndBlurShapeTheBox)
{
    // (floor, angle, skew, blur amount, blur falloff) -> reach, box minimum and size, first reflected corner.
    const struct {
        const char* name;
        Vec2T<float> floor;
        float angle, skew, blurAmount, blurFalloff;
        float reach;
        Vec2T<float> boxMin, boxSize;
        Vec2T<float> firstCorner;
    } cases[] = {
        {"floor under the layer", {0, 32}, 0, 0, 0, 0.5f, 32, {0, 0}, {64, 64}, {0, 64}},
        {"skew 45", {0, 32}, 0, 45, 0, 0.5f, 32, {0, 0}, {96, 64}, {32, 64}},
        {"blur margin", {0, 32}, 0, 0, 50, 0.5f, 32, {-32, -32}, {128, 128}, {0, 64}},
        {"blur off by falloff", {0, 32}, 0, 0, 50, 0.99f, 32, {0, 0}, {64, 64}, {0, 64}},
        {"floor above the layer", {0, -10}, 0, 0, 50, 0.5f, 0, {0, -52}, {64, 84}, {0, -20}},
        {"floor on the right edge", {64, 0}, 270, 0, 0, 0.5f, 64, {0, 0}, {128, 32}, {128, 0}},
    };
    for (const auto& c : cases) {
        Reflect::Values v;
        v.floor = c.floor;
        v.angle = c.angle;
        v.skew = c.skew;
        v.blurAmount = c.blurAmount;
        v.blurFalloff = c.blurFalloff;
        const Reflect::Geometry g = Reflect::Compute(v, layout(kW, kH), 1.0f);
        EXPECT_NEAR(g.maxDistance, c.reach, 1e-3) << c.name;
        EXPECT_NEAR(g.boxMin.x, c.boxMin.x, 1e-3) << c.name;
        EXPECT_NEAR(g.boxMin.y, c.boxMin.y, 1e-3) << c.name;
        EXPECT_NEAR(g.boxSize.x, c.boxSize.x, 1e-3) << c.name;
        EXPECT_NEAR(g.boxSize.y, c.boxSize.y, 1e-3) << c.name;
        // The first two of the sixteen floats are the x and y of the first corner. The size is
        // asserted before they are indexed.
        ASSERT_EQ(g.reflected.size(), 16u) << c.name;
        EXPECT_NEAR(g.reflected[0], c.firstCorner.x, 1e-3) << c.name;
        EXPECT_NEAR(g.reflected[1], c.firstCorner.y, 1e-3) << c.name;
    }
}

class ReflectGL : public UniquePictureGLTest {
protected:
    ReflectGL()
        : UniquePictureGLTest(kW, kH)
    {
    }
    // The output pixel at (x, row) counted from the top of the output.
    static const uint8_t* fromTop(const Picture& out, int x, int row) { return out.at(x, out.height - 1 - row); }
};

TEST_F(ReflectGL, FloorUnderTheLayerGrowsItAndMirrorsTheImageBelow)
{
    Reflect effect(layer);
    effect.setFloorPosition(Vec2T<float>(0, kH));
    const Picture out = drawEffect(&effect, texture);
    ASSERT_EQ(out.width, kW);
    ASSERT_EQ(out.height, 2 * kH);
    EXPECT_EQ(layer->layerSizeExtendData().offset, Vec2T<float>(0, 0));
    // Steps of 9 visit columns 0 to 63, both edges included, without testing every pixel.
    for (int x = 0; x < kW; x += 9) {
        for (int j = 0; j < kH; ++j) {
            // The layer itself on top, unchanged.
            const uint8_t* above = fromTop(out, x, j);
            const uint8_t* own = input.at(x, kH - 1 - j);
            for (int c = 0; c < 4; ++c) {
                ASSERT_NEAR(above[c], own[c], 2) << x << ", " << j;
            }
            // Its mirror image below the line, faded linearly to the line's distance.
            const uint8_t* below = fromTop(out, x, kH + j);
            // Row j of the bottom first input is the j-th row up from the layer's lower edge,
            // which is what the mirror shows j rows below the line.
            const uint8_t* mirrored = input.at(x, j);
            // Taken at the pixel centre: 1 - 0.5 / 32 = 0.984 in the first row and 1 - 31.5 / 32 =
            // 0.016 in the last. Colour and alpha are scaled alike, since the pixels are
            // premultiplied.
            const float alpha = 1 - (j + 0.5f) / kH;
            for (int c = 0; c < 4; ++c) {
                ASSERT_NEAR(below[c], mirrored[c] * alpha, 2) << x << ", " << kH + j << " channel " << c;
            }
        }
    }
}

TEST_F(ReflectGL, DistanceAndFalloffShapeTheFade)
{
    // Alpha down one column of the reflection, k pixels (at the pixel centre) below the line.
    const struct {
        float distance, falloff;
        float (*alpha)(float k);
    } cases[] = {
        {100, 0.5f, [](float k) { return 1 - k / 32; }},
        {50, 0.5f, [](float k) { return k > 16 ? 0.0f : 1 - k / 16; }},
        {100, 0.75f, [](float k) { return k < 16 ? 1.0f : 1 - (k - 16) / 16; }},
        {100, 0.25f, [](float k) { return k > 16 ? 0.0f : 1 - k / 16; }},
        // The fade's divisor is zero at both ends of the falloff range: all or nothing, never undefined.
        {100, 1.0f, [](float) { return 1.0f; }},
        {100, 0.0f, [](float) { return 0.0f; }},
    };
    for (const auto& c : cases) {
        Reflect effect(layer);
        effect.setFloorPosition(Vec2T<float>(0, kH));
        effect.setDistance(c.distance);
        effect.setFalloff(c.falloff);
        effect.setBlendStyle(Reflect::ReflectionOnly);
        const Picture out = drawEffect(&effect, texture);
        // The height stays 64 even at distance 50: the box covers the whole mirrored layer, not
        // just the part that remains visible.
        ASSERT_EQ(out.height, 2 * kH) << c.distance << " " << c.falloff;
        for (int j = 0; j < kH; ++j) {
            const float want = c.alpha(j + 0.5f) * 255;
            ASSERT_NEAR(fromTop(out, 20, kH + j)[3], want, 2.5)
                << "distance " << c.distance << " falloff " << c.falloff << " row " << j;
            // Reflection only: nothing above the line.
            ASSERT_EQ(fromTop(out, 20, j)[3], 0) << c.falloff;
        }
    }
}

TEST_F(ReflectGL, AFloorAboveTheLayerGivesAnEmptyReflection)
{
    for (Reflect::BlendStyle style : {Reflect::LayerAbove, Reflect::LayerBlended}) {
        Reflect effect(layer);
        effect.setFloorPosition(Vec2T<float>(0, -10));
        effect.setBlendStyle(style);
        const Picture out = drawEffect(&effect, texture);
        // The 52 rows are the mirrored bottom edge, 32 below the top edge, thrown to -10 - 42 =
        // -52. They are added above the layer, hence the offset of (0, 52).
        ASSERT_EQ(out.height, kH + 52) << style;
        ASSERT_EQ(layer->layerSizeExtendData().offset, Vec2T<float>(0, 52));
        for (int row = 0; row < out.height; ++row) {
            for (int x = 0; x < kW; ++x) {
                const uint8_t* p = fromTop(out, x, row);
                // Only LayerBlended still shows the layer here. With LayerAbove the whole output
                // is expected to be transparent, the layer's own rows included.
                const bool layerPixel = row >= 52 && style == Reflect::LayerBlended;
                if (!layerPixel) {
                    ASSERT_EQ(p[3], 0) << style << " at " << x << ", " << row;
                    continue;
                }
                ASSERT_NEAR(p[0], input.at(x, kH - 1 - (row - 52))[0], 2) << x << ", " << row;
                ASSERT_EQ(p[3], 255);
            }
        }
    }
}

TEST_F(ReflectGL, AReflectionOfNoReachDrawsNothingOnTheLine)
{
    // The line runs through, or just below, the centres of the layer's last row: there the fade would be 0 / 0
    // or -x / 0.
    for (float falloff : {0.5f, 0.0f, 1.0f}) {
        for (float line : {kH - 0.5f, kH - 0.45f}) {
            Reflect effect(layer);
            effect.setFloorPosition(Vec2T<float>(0, line));
            effect.setDistance(0);
            effect.setFalloff(falloff);
            effect.setBlendStyle(Reflect::ReflectionOnly);
            const Picture out = drawEffect(&effect, texture);
            // A distance of 0 does not shrink the output, so there are rows below the layer in
            // which a bad division would show.
            ASSERT_GT(out.height, kH) << falloff;
            for (int row = 0; row < out.height; ++row) {
                for (int x = 0; x < kW; ++x) {
                    ASSERT_EQ(fromTop(out, x, row)[3], 0)
                        << "falloff " << falloff << " line " << line << " at " << x << ", " << row;
                }
            }
        }
    }
}

TEST_F(ReflectGL, BlurTypeTwoAddsAPassAlongTheFloor)
{
    // A left half of white: the one-pass blur runs along the normal and keeps the vertical edge sharp, the
    // second pass runs along the floor and spreads it.
    Picture half(kW, kH);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW / 2; ++x) {
            half.set(x, y, 255, 255, 255, 255);
        }
    }
    const Texture halfTexture = upload(half);
    int spread[2] = {0, 0};
    for (int type : {1, 2}) {
        Reflect effect(layer);
        effect.setFloorPosition(Vec2T<float>(0, kH));
        effect.setBlurAmount(20);
        effect.setBlurFalloff(0.2f);
        effect.setBlurType(static_cast<Reflect::BlurType>(type));
        effect.setBlendStyle(Reflect::ReflectionOnly);
        const Picture out = drawEffect(&effect, halfTexture);
        EXPECT_EQ(effect.lastPassCount(), type == 2 ? 3 : 2) << type;
        ASSERT_GT(out.height, 2 * kH);
        // The margin exists only because of the blur, and it shifts the layer right and down
        // alike, so it is added to both the column and the row.
        const int margin = static_cast<int>(layer->layerSizeExtendData().offset.x);
        // Just right of the edge, a third of the way down the reflection.
        const int row = margin + kH + 10;
        // Column 34 of the layer lies just past the white half, which ends at column 31. Alpha
        // found there can only have come across the vertical edge.
        spread[type - 1] = fromTop(out, margin + kW / 2 + 2, row)[3];
    }
    EXPECT_LE(spread[0], 2);
    EXPECT_GT(spread[1], 10);
}

TEST_F(ReflectGL, StreamsAndSettersShareTheirValues)
{
    Reflect effect(layer);
    effect.setFloorPosition(Vec2T<float>(3, 4));
    effect.setTintColor(ColorT<float>(1, 0, 0, 1));
    effect.setBlurType(Reflect::TwoPasses);
    effect.setBlendStyle(Reflect::ReflectionOnly);
    // values() is read after prepareForFrame, so the comparison covers the way from the setters
    // through the frame's preparation. Comparing with 2 and 3 instead of enumerators also pins the
    // numbers behind TwoPasses and ReflectionOnly.
    effect.prepareForFrame(time);
    EXPECT_EQ(effect.values().floor, Vec2T<float>(3, 4));
    EXPECT_EQ(effect.values().tint, ColorT<float>(1, 0, 0, 1));
    EXPECT_EQ(effect.values().blurType, 2);
    EXPECT_EQ(effect.values().blendStyle, 3);
}

} // namespace
