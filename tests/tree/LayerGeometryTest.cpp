/*
 * Checks where a layer's corners, bounding box and hit area fall in composition space, without
 * drawing. Scenes are built from solids and a nested composition, and the expected points follow
 * from position, anchor, scale and rotation. The transform and mask managers hold values for a
 * prepared time, so the tests prepare them after changing properties and before the queries that
 * depend on them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CompTestUtil.h"
#include "tree/MaskMeshConstructor.h"
#include "tree/TransformManager.h"

using namespace NQVideoEngine::Core;
using namespace comptest;
using namespace masktest;

namespace {

const TimeUnit kZero(0LL, 30.0);

void expectPoint(const Vec2T<float>& p, float x, float y, const char* what)
{
    EXPECT_NEAR(p.x, x, 1e-3f) << what;
    EXPECT_NEAR(p.y, y, 1e-3f) << what;
}

} // namespace

TEST(LayerGeometry, TightBoxOfAFlatLayer)
{
    Template t(200, 100);
    RenderAVLayer* layer = t.solid(rgb(1, 1, 1), 40, 20, 30, 10);
    // Corners come clockwise from the top left: a 40 x 20 solid at (30, 10) ends at (70, 30).
    Vec2T<float> c[4];
    layer->getLayerTightBoundingBox(kZero, c[0], c[1], c[2], c[3], false);
    expectPoint(c[0], 30, 10, "top left");
    expectPoint(c[1], 70, 10, "top right");
    expectPoint(c[2], 70, 30, "bottom right");
    expectPoint(c[3], 30, 30, "bottom left");

    t.main().setResolutionRation(0.5f);
    // The last argument asks for the conversion: (70, 30) * 0.5 = (35, 15).
    layer->getLayerTightBoundingBox(kZero, c[0], c[1], c[2], c[3], true);
    expectPoint(c[2], 35, 15, "converted by the resolution ratio");

    // The anchor, the solid's centre, lands on the position (30, 10). A quarter turn makes the box
    // 20 x 40, so it starts at (30 - 10, 10 - 20) = (20, -10).
    layer->setAnchor(Vec3T<float>(20, 10, 0));
    layer->setRotation(Vec3T<float>(0, 0, 90));
    layer->transformManager()->prepareForTime(kZero);
    const RectT<float> box = layer->getLayerBoundingBox(false);
    EXPECT_NEAR(box.x, 20, 1e-3f);
    EXPECT_NEAR(box.y, -10, 1e-3f);
    EXPECT_NEAR(box.width, 20, 1e-3f);
    EXPECT_NEAR(box.height, 40, 1e-3f);
}

TEST(LayerGeometry, HitTestUsesTheQuadThenTheMasks)
{
    Template t(100, 100);
    RenderAVLayer* layer = t.solid(rgb(1, 1, 1), 40, 40, 10, 10);
    // The quad spans 10 to 50 both ways; its top edge counts as inside, its bottom edge does not.
    struct Case {
        Vec2T<float> point;
        bool hit;
    } plain[] = {{{30, 30}, true}, {{5, 30}, false}, {{30, 10}, true}, {{30, 50}, false}};
    for (const Case& c : plain) {
        EXPECT_EQ(layer->isPointInLayerTightBoundingBox(kZero, c.point, false), c.hit)
            << c.point.x << ", " << c.point.y << " (edges by the strict crossing test)";
    }
    // The mask is in layer coordinates: (15, 15) becomes (5, 5), inside the 10 x 10 box, and (30,
    // 30) becomes (20, 20), outside it.
    layer->maskGroup()->addMask(mask(boxData(0, 0, 10, 10)));
    layer->maskGroup()->prepareForTime(kZero);
    EXPECT_TRUE(layer->isPointInLayerTightBoundingBox(kZero, Vec2T<float>(15, 15), false));
    EXPECT_FALSE(layer->isPointInLayerTightBoundingBox(kZero, Vec2T<float>(30, 30), false))
        << "inside the quad, outside every mask";
    layer->maskGroup()->setCompatible(true);
    EXPECT_TRUE(layer->isPointInLayerTightBoundingBox(kZero, Vec2T<float>(30, 30), false))
        << "in compatible mode the quad alone decides";
}

TEST(LayerGeometry, ChainsCarryCornersAndOpacityOutwards)
{
    Template t(200, 200);
    RenderAVLayer* owner = nullptr;
    RenderComp* inner = t.nested(50, 50, &owner, 20, 10);
    owner->setLayerDuration(t.main().compDuration());
    owner->setScale(Vec3T<float>(2, 2, 1));
    owner->setAlpha(0.5f);
    RenderAVLayer* layer = t.solid(*inner, rgb(1, 1, 1), 4, 6, 2, 3);
    layer->setAlpha(0.5f);
    owner->transformManager()->prepareForTime(kZero);
    layer->transformManager()->prepareForTime(kZero);

    std::vector<RenderAVLayer*> none;
    Vec2T<float> c[4];
    float alpha = 1;
    // With no owners the corners stay in the nested composition and only the layer's own opacity
    // applies.
    layer->getLayerTightBoundingBox(none, kZero, c[0], c[1], c[2], c[3], alpha, false);
    const Vec3T<float> corner = layer->localPointToCompPoint(Vec3T<float>(4, 6, 0), kZero);
    expectPoint(c[2], corner.x, corner.y, "a chain of length zero");
    EXPECT_FLOAT_EQ(alpha, 0.5f);

    std::vector<RenderAVLayer*> chain{owner};
    alpha = 1;
    layer->getLayerTightBoundingBox(chain, kZero, c[0], c[1], c[2], c[3], alpha, false);
    // The layer's corner (2, 3) is scaled by 2 and moved by the owner's (20, 10) to (24, 16).
    // Opacities multiply: 0.5 * 0.5 = 0.25.
    expectPoint(c[0], 20 + 2 * 2, 10 + 2 * 3, "through the owner");
    expectPoint(c[2], 20 + 2 * 6, 10 + 2 * 9, "through the owner");
    EXPECT_FLOAT_EQ(alpha, 0.25f);

    std::vector<Vec2T<float>> corners;
    alpha = 1;
    // Going inwards, (28, 20) becomes (4, 5) in the nested composition and (2, 2) in the 4 x 6
    // layer.
    EXPECT_TRUE(layer->isPointInLayerTightBoundingBox(chain, corners, kZero, Vec2T<float>(28, 20), alpha, false));
    EXPECT_EQ(corners.size(), 4u);
    layer->maskGroup()->addMask(mask(boxData(0, 0, 2, 2)));
    layer->maskGroup()->prepareForTime(kZero);
    // (30, 22) comes down to (3, 3), within the quad but past the 2 x 2 mask; (25, 17) comes down
    // to (0.5, 0.5), within both.
    EXPECT_FALSE(layer->isPointInLayerTightBoundingBox(chain, corners, kZero, Vec2T<float>(30, 22), alpha, false));
    EXPECT_TRUE(layer->isPointInLayerTightBoundingBox(chain, corners, kZero, Vec2T<float>(25, 17), alpha, false))
        << "the point carried down into the layer meets its mask";
    EXPECT_TRUE(chain.size() == 1 && chain[0] == owner) << "the chain is left as it was";
}
