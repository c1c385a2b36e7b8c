/*
 * Checks the record that holds a model's source layer: its settings, its content bounds and the
 * distance field drawn from its picture. The work goes in a fixed order: read() takes a Parm,
 * updateBounds() or getLayerBounds() derives the rectangle, box and offset, and draw() renders the
 * height map. The plain tests cover the rounding rules and the empty record, while the fixture
 * tests place layers in a composition and check bounds and pixels.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>

#include "EffectTestFixture.h"
#include "FloatReadback.h"
#include "core/Mat4T.h"
#include "effects/quick3d/Quick3DModelLayerData.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderComp.h"

using namespace NQVideoEngine::Core;
using namespace effecttest;

namespace {

// A text or shape layer with a given content rectangle and world matrix.
class ContentLayer : public RenderAVLayer {
public:
    // The kind is passed on to the base layer, since the bounds of text and shape layers follow
    // their content. The two overrides return the stored values, so a test picks the exact numbers
    // that go into the bounds.
    ContentLayer(RenderComp* comp, int kind, const RectT<float>& rect, const Mat4T<float>& matrix)
        : RenderAVLayer(comp, kind)
        , mRect(rect)
        , mMatrix(matrix)
    {
    }
    RectT<float> layerRect() override { return mRect; }
    Mat4T<float> getCurrentWorldAETransformWithLocal() override { return mMatrix; }

private:
    RectT<float> mRect;
    Mat4T<float> mMatrix;
};

// Fields not named here keep the initial values of Parm.
Quick3DModelLayerData::Parm parm(RenderLayer* layer, int quality, float smooth = 0.0f)
{
    Quick3DModelLayerData::Parm p;
    p.layer = layer;
    p.quality = quality;
    p.smooth = smooth;
    return p;
}

// Compares exactly: the expected bounds are whole numbers. Checking field by field lets a failure
// name the side that is off.
void expectRect(const RectT<float>& got, const RectT<float>& want)
{
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.height, want.height);
}

class Quick3DModelLayerDataTest : public EffectGLTest {
protected:
    // A layer of the composition, sized, that the test keeps.
    template <class L, class... A> L* add(int w, int h, A&&... args)
    {
        auto* made = new L(comp.get(), std::forward<A>(args)...);
        comp->addLayer(made, false, LayerGroupContent);
        made->setSize(w, h);
        return made;
    }
};

} // namespace

TEST(Quick3DModelLayerDataRules, SampleRadiusOfASigmaInPixels)
{
    // Below half a pixel, and for a negative sigma, the radius is 0. From 0.5 it starts at 4,
    // which sigma 1 shares.
    const struct {
        float pixels;
        long long radius;
    } cases[] = {{0.4f, 0}, {0.5f, 4}, {1, 4}, {3, 8}, {9, 20}, {-2, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(calculateSampleRadiusAndSigmaFromPixel(c.pixels), c.radius) << c.pixels;
    }
}

TEST(Quick3DModelLayerDataRules, AFreshSlotIsEmptyAndHasNoDistanceField)
{
    Quick3DModelLayerData data(nullptr);
    EXPECT_TRUE(data.empty());
    // Without a layer the box keeps its starting values, with min at FLT_MAX, and asking for
    // bounds creates no distance field.
    const Quick3DModelLayerData::Box box = data.getLayerBounds(10);
    EXPECT_EQ(box.min.x, FLT_MAX);
    EXPECT_EQ(box.min.z, FLT_MAX);
    EXPECT_EQ(box.max.y, FLT_MIN);
    EXPECT_EQ(data.distanceField(), nullptr);
}

TEST(Quick3DModelLayerDataRules, ReadRoundsSmoothAndLimitsTheFaceChannel)
{
    RenderAVLayer layer("model", 30, 20);
    Quick3DModelLayerData data(nullptr);
    // Smooth is rounded to whole pixels: 0.5 becomes 1 and 0.4 below becomes 0. The face channel
    // is held to its range, so -1 gives the ramp and 4 gives blue.
    Quick3DModelLayerData::Parm p = parm(&layer, 2, 0.5f);
    p.faceChannel = -1;
    p.faceSmooth = 0.5f;
    data.read(p);
    EXPECT_EQ(data.layerSize().x, 30.0f);
    EXPECT_EQ(data.layerSize().y, 20.0f);
    EXPECT_EQ(data.smooth(), 1.0f);
    EXPECT_EQ(data.faceChannel(), InnerDistanceRamp);
    EXPECT_TRUE(data.faceSmooth());
    p.smooth = 0.4f;
    p.faceChannel = 4;
    data.read(p);
    EXPECT_EQ(data.smooth(), 0.0f);
    EXPECT_EQ(data.faceChannel(), InnerDistanceBlue);
    // Reading a null layer empties a record that was filled before.
    data.read(parm(nullptr, 0));
    EXPECT_TRUE(data.empty());
    EXPECT_EQ(data.modelLayer(), nullptr);
}

TEST_F(Quick3DModelLayerDataTest, FootageBoundsCoverTheWholeLayer)
{
    RenderAVLayer* footage = add<RenderAVLayer>(1920, 1080);
    Quick3DModelLayerData data(layer);
    data.read(parm(footage, 3));
    // The margin of 25 has no effect on footage, whose rectangle is the whole layer.
    data.updateBounds(25);
    expectRect(data.bounds(), RectT<float>(0, 0, 1920, 1080));
    ASSERT_TRUE(data.distanceField());
    // Quality 3 divides each side by 4: 1920 x 1080 gives a map of 480 x 270.
    EXPECT_EQ(data.distanceField()->getViewSize(), Vec2i(480, 270));
    EXPECT_EQ(data.offset().x, 0.0f);
    EXPECT_EQ(data.offset().y, 0.0f);
    EXPECT_EQ(data.box().min.x, -960.0f);
    // The box is centred with y pointing up, so min holds the top edge at +540 and max the bottom
    // edge at -540.
    EXPECT_EQ(data.box().min.y, 540.0f);
    EXPECT_EQ(data.box().max.x, 960.0f);
    EXPECT_EQ(data.box().max.y, -540.0f);
    EXPECT_FALSE(data.empty());
}

TEST_F(Quick3DModelLayerDataTest, ContentBoundsWithMarginSnapToTheMapGrid)
{
    const struct {
        const char* name;
        int kind;
        RectT<float> content;
        Mat4T<float> matrix;
        float margin;
        int quality;
        // Content plus margin, cut to the layer and with its origin moved down to the map grid.
        // For margin 11 at scale 2, 100 - 11 = 89 becomes 88 and 50 - 11 = 39 becomes 38, while
        // the size stays 222 x 122.
        RectT<float> bounds;
        // How far the centre of the bounds moved from the centre of the content with its margin, y
        // up. At scale 2 the centre goes from (200, 100) to (199, 99), giving -1 and 1. In the cut
        // case, -40 to 1970 has its centre at 965 and 0 to 1920 at 960, giving -5.
        float offsetX;
        float offsetY;
    } cases[] = {
        {"text, margin 10, scale 1", RenderLayer::kKindText, RectT<float>(100, 50, 200, 100), Mat4T<float>(), 10, 0,
            RectT<float>(90, 40, 220, 120), 0, 0},
        {"text, margin 11, scale 2", RenderLayer::kKindText, RectT<float>(100, 50, 200, 100), Mat4T<float>(), 11, 1,
            RectT<float>(88, 38, 222, 122), -1, 1},
        {"shape moved by the matrix", RenderLayer::kKindShape, RectT<float>(0, 0, 50, 40),
            Mat4T<float>::translation(300, 200, 0), 5, 0, RectT<float>(295, 195, 60, 50), 0, 0},
        {"cut at the right edge and at 0", RenderLayer::kKindText, RectT<float>(-30, 10, 1990, 20), Mat4T<float>(), 10,
            0, RectT<float>(0, 0, 1920, 40), 960 - 965, 20 - 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ContentLayer* content = add<ContentLayer>(1920, 1080, c.kind, c.content, c.matrix);
        Quick3DModelLayerData data(layer);
        data.read(parm(content, c.quality));
        // This call also updates bounds() and offset(), so it has to come before they are read.
        const Quick3DModelLayerData::Box box = data.getLayerBounds(c.margin);
        expectRect(data.bounds(), c.bounds);
        EXPECT_EQ(data.offset().x, c.offsetX);
        EXPECT_EQ(data.offset().y, c.offsetY);
        // The box is centred on its own bounds; the shift is reported by offset() and is not part
        // of the box.
        EXPECT_EQ(box.min.x, -c.bounds.width / 2);
        EXPECT_EQ(box.min.y, c.bounds.height / 2);
        EXPECT_EQ(box.max.x, c.bounds.width / 2);
        EXPECT_EQ(box.max.y, -c.bounds.height / 2);
    }
}

TEST_F(Quick3DModelLayerDataTest, SmoothAddsItsSampleRadiusToTheMargin)
{
    ContentLayer* content
        = add<ContentLayer>(1920, 1080, RenderLayer::kKindText, RectT<float>(100, 50, 200, 100), Mat4T<float>());
    // read() rounds 0.4 to 0, which adds nothing, and 0.5 to 1, whose sample radius is 4. With a
    // margin of 0 the second rectangle is (96, 46, 208, 108).
    for (const auto& c : {std::make_pair(0.4f, 0.0f), std::make_pair(0.5f, 4.0f)}) {
        SCOPED_TRACE(c.first);
        Quick3DModelLayerData data(layer);
        data.read(parm(content, 0, c.first));
        data.updateBounds(0);
        expectRect(data.bounds(), RectT<float>(100 - c.second, 50 - c.second, 200 + 2 * c.second, 100 + 2 * c.second));
    }
}

TEST_F(Quick3DModelLayerDataTest, DrawRendersTheHeightMapOfThePicture)
{
    resize(64, 64);
    RenderAVLayer* model = add<RenderAVLayer>(64, 64);
    Quick3DModelLayerData data(layer);
    data.read(parm(model, 0));
    // The bounds come before draw(), because they give the map its size; at quality 0 a map pixel
    // is a layer pixel.
    data.updateBounds(0);
    ASSERT_FALSE(data.empty());
    Texture picture = upload(whiteDisc(64, 20));
    EXPECT_TRUE(data.draw(picture));
    const std::vector<float> map = readFloats(*data.distanceField()->readTexture());
    // Four floats per pixel, so this is the red value of row 32, column 32. Red is negative inside
    // the disc and positive outside.
    const size_t centre = (32 * 64 + 32) * 4;
    EXPECT_LT(map[centre], 0.0f);
    EXPECT_GT(map[0], 0.0f);
    // The corner pixel lies about its distance to the centre less the radius from the disc.
    EXPECT_NEAR(map[0] * Quick3DModelLayerData::kShapeRange, std::hypot(31.5f, 31.5f) - 20.0f, 1.5f)
        << "red is layer pixels over 1024";
}
