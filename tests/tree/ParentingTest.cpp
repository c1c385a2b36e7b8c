/*
 * Checks how a layer's world transform is built from its linked parents and, for a nested
 * composition, from the layer that shows it collapsed. Most tests build layers with add(), link
 * them by id and compare where a local point lands, either in the current-frame chain or in the
 * chain at a given time. Others cover reparenting that keeps a layer in place, loops in the parent
 * links and very long chains. The last test runs its checks from an effect while a composition is
 * being drawn, because world transforms are kept only during a frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "CompTestUtil.h"
#include "TreeTestUtil.h"
#include "properties/KeyframeStream.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"
#include "tree/RenderCameraLayer.h"
#include "tree/RenderComp.h"
#include "tree/RenderEffect.h"
#include "tree/TransformManager.h"
#include "tree/WorldTransformFrame.h"

using namespace NQVideoEngine::Core;

namespace {

const TimeUnit kNow(0.0, 30.0);

void expectVec(const Vec3T<float>& a, const Vec3T<float>& b, const std::string& what, float tolerance = 1e-2f)
{
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

void expectMatrix(const Mat4T<float>& a, const Mat4T<float>& b, const std::string& what, float tolerance = 1e-2f)
{
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(a.m[i], b.m[i], tolerance) << what << " element " << i;
    }
}

class ParentingTest : public testing::Test {
protected:
    // The composition is handed the raw pointer and nothing here deletes the layer. Each call adds
    // one more layer to the same comp, so layers from earlier loop passes are still there in later
    // ones.
    RenderLayer* add(bool threeD)
    {
        auto* layer = new RenderLayer(&comp, RenderLayer::kKindAV);
        if (threeD) {
            layer->addLayerFlags(RenderLayer::kFlag3D);
        }
        layer->setLayerDuration(TimeUnit(10.0, 30.0));
        comp.addLayer(layer, false, LayerGroupContent);
        return layer;
    }

    RenderComp comp{nullptr, 1920, 1080, 300, "comp"};
};

using ParentingGLTest = nqtest::GLTest;

// An effect that runs a check each time its layer draws it, and draws nothing.
class ProbeEffect : public RenderEffect {
public:
    ProbeEffect(RenderLayer* host, std::function<void()> check)
        : RenderEffect(host, "Test_Probe")
        , mCheck(std::move(check))
    {
    }
    // Runs in the middle of the host layer's drawing, so the check sees the state that holds
    // during a frame. Returning false reports that nothing was drawn.
    bool drawSelf(const std::shared_ptr<GLTexture>&, const TimeUnit&) override
    {
        mCheck();
        return false;
    }

private:
    std::function<void()> mCheck;
};

} // namespace

TEST_F(ParentingTest, WorldTransformsOfParentedLayers)
{
    const struct {
        bool parent3D, child3D;
        // Where the child's local point (1, 0, 0) lands in the current-frame and at-time chains.
        Vec3T<float> current, atTime;
    } cases[] = {
        // Parent at (100, 50, 200) rotated 90 degrees about y, child at (10, 0, 0) of it.
        {false, false, {100, 50, 189}, {100, 50, 189}},
        {true, true, {100, 50, 189}, {100, 50, 189}},
        // A 2-D child flattens the 3-D parent chain in the current frame, not in the chain at a time.
        {true, false, {111, 50, 0}, {100, 50, 189}},
        {false, true, {100, 50, 189}, {100, 50, 189}},
    };
    // The point (1, 0, 0) sits at x = 11 in the parent. Turning 90 degrees about y sends that to z
    // = -11, hence (100, 50, 200 - 11) = (100, 50, 189). Flattened, the turn and the depth are
    // lost and x is simply 100 + 11 = 111.
    for (const auto& c : cases) {
        RenderLayer* parent = add(c.parent3D);
        parent->setPosition(Vec3T<float>(100, 50, 200));
        parent->setRotation(Vec3T<float>(0, 90, 0));
        RenderLayer* child = add(c.child3D);
        child->setPosition(Vec3T<float>(10, 0, 0));
        ASSERT_TRUE(child->setLinkedLayerID(parent->layerID()));
        EXPECT_EQ(child->linkedLayer(), parent);
        const std::string what = std::to_string(c.parent3D) + std::to_string(c.child3D);
        expectVec(child->getCurrentWorldAETransform(false).transformPoint(Vec3T<float>(1, 0, 0)), c.current,
            "current " + what);
        expectVec(child->getWorldAETransformNoCollapse(kNow, false).transformPoint(Vec3T<float>(1, 0, 0)), c.atTime,
            "at time " + what);
    }

    // A dangling id means no parent.
    RenderLayer* orphan = add(false);
    orphan->setPosition(Vec3T<float>(5, 6, 0));
    // Linking to an unknown id succeeds, since the id is stored and looked up later; only the
    // lookup comes back null.
    ASSERT_TRUE(orphan->setLinkedLayerID("jx_no_such_layer"));
    EXPECT_EQ(orphan->linkedLayer(), nullptr);
    expectMatrix(orphan->getCurrentWorldAETransform(true), orphan->getAETransform(true), "own transform");
}

TEST_F(ParentingTest, CollapseOwnerIsTheParentOfANestedComposition)
{
    RenderComp nested(&comp, 200, 100, 300, "nested");
    auto* inner = new RenderLayer(&nested, RenderLayer::kKindAV);
    nested.addLayer(inner, false, LayerGroupContent);
    inner->setPosition(Vec3T<float>(1, 2, 0));
    inner->setAlpha(0.5f);

    RenderLayer* owner = add(false);
    owner->setPosition(Vec3T<float>(300, 400, 0));
    owner->setAlpha(0.5f);
    // Being the owner is not enough: until the collapse flag is set, the nested layer keeps its
    // own position and alpha.
    nested.setCurrentOwner(owner);
    expectVec(inner->getCurrentWorldAETransform(false).transformPoint(Vec3T<float>()), Vec3T<float>(1, 2, 0),
        "an owner that does not collapse is no parent");
    EXPECT_FLOAT_EQ(inner->getCurrentAlpha(), 0.5f);

    owner->addLayerFlags(RenderLayer::kFlagCollapse);
    EXPECT_EQ(inner->collapseCompLayer(), owner);
    // The owner's transform now sits above the inner layer, 300 + 1 and 400 + 2, and the alphas
    // multiply to 0.5 * 0.5 = 0.25.
    expectVec(inner->getCurrentWorldAETransform(false).transformPoint(Vec3T<float>()), Vec3T<float>(301, 402, 0),
        "collapsed");
    expectVec(inner->getWorldAETransformNoCollapse(kNow, false).transformPoint(Vec3T<float>()), Vec3T<float>(1, 2, 0),
        "the chain at a time ignores the owner");
    EXPECT_FLOAT_EQ(inner->getCurrentAlpha(), 0.25f);
    EXPECT_EQ(nested.realRenderComp(), &comp);
    EXPECT_EQ(nested.width(false), 1920) << "a collapsed composition takes its owner's frame";
    EXPECT_EQ(nested.compWidth(false), 200);
    // This switch overrides the collapse flag, which is still set, and the nested composition is
    // its own root again.
    owner->setNoCollapse(true);
    EXPECT_EQ(inner->collapseCompLayer(), nullptr);
    EXPECT_EQ(nested.realRenderComp(), &nested);
}

TEST_F(ParentingTest, LayerQuadInTheCentredSpaceAndPointConversions)
{
    RenderLayer* layer = add(false);
    const Mat4T<float> m = layer->getWorldTransform3d(kNow);
    // The centred space has its origin in the middle of the 1920 x 1080 frame with y pointing up,
    // so the top left corner is at (-960, 540). The matrix takes local points with y up as well,
    // so y = 10 lands at 550, not 530.
    expectVec(m.transformPoint(Vec3T<float>(0, 0, 0)), Vec3T<float>(-960, 540, 0), "origin");
    expectVec(m.transformPoint(Vec3T<float>(0, 10, 0)), Vec3T<float>(-960, 550, 0), "y up");

    expectVec(layer->localPointToCompPoint(Vec3T<float>(960, 540, 0), 1, kNow), Vec3T<float>(), "centre");
    expectVec(layer->localPointToCompPoint(Vec3T<float>(960, 540, 0), 5, kNow), Vec3T<float>(960, 540, 0),
        "other modes leave the point");

    layer->setPosition(Vec3T<float>(100, 200, 0));
    // Scale is a factor here, while the transform manager used further down takes percent. The
    // point (10, 20) becomes 100 + 2 * 10 = 120 and 200 + 2 * 20 = 240.
    layer->setScale(Vec3T<float>(2, 2, 1));
    const Vec3T<float> local(10, 20, 0);
    expectVec(layer->compPointToLocalPoint(layer->localPointToCompPoint(local, 0, kNow), 0, kNow), local,
        "round trip in composition pixels");
    // In the centred mode the local point comes back in the centred convention too.
    expectVec(layer->compPointToLocalPoint(layer->localPointToCompPoint(local, 1, kNow), 1, kNow),
        Vec3T<float>(10 - 960, 540 - 20, 0), "round trip in centred coordinates");
    expectVec(layer->localPointToCompPoint(local, 0, kNow), Vec3T<float>(120, 240, 0), "composition pixels");
    // Through the orthographic projection the composition pixel comes back.
    const Vec3T<float> projected = layer->localPointToCompPoint(local, kNow);
    EXPECT_NEAR(projected.x, 120, 1e-2);
    EXPECT_NEAR(projected.y, 240, 1e-2);
    expectVec(layer->compPointToLocalPoint(projected, kNow), local, "projected round trip");

    // A 3-D layer goes through the composition's camera; the centre of the frame stays the centre.
    RenderLayer* deep = add(true);
    const Vec3T<float> centre = deep->localPointToCompPoint(Vec3T<float>(960, 540, 0), kNow);
    // The tolerances are wider than elsewhere because the point passes through the camera's
    // projection and back.
    EXPECT_NEAR(centre.x, 960, 1e-1);
    EXPECT_NEAR(centre.y, 540, 1e-1);
    expectVec(deep->compPointToLocalPoint(centre, kNow), Vec3T<float>(960, 540, 0), "camera round trip", 0.5f);
}

TEST_F(ParentingTest, KeepInPlaceReparenting)
{
    const struct {
        Vec3T<float> parentPosition, parentRotation, parentScale;
        bool threeD;
    } parents[] = {
        // Exact wherever the parent's scale is uniform (a non-uniform scale does not commute with rotations).
        {{0, 0, 0}, {0, 0, 0}, {200, 200, 200}, false},
        {{300, 100, 0}, {0, 0, 90}, {100, 100, 100}, false},
        {{300, 100, 50}, {0, 30, 45}, {150, 150, 150}, true},
    };
    for (const auto& p : parents) {
        RenderLayer* parent = add(p.threeD);
        parent->transformManager()->setPosition(p.parentPosition);
        parent->transformManager()->setRotation(p.parentRotation);
        parent->transformManager()->setScale(p.parentScale);
        RenderLayer* child = add(p.threeD);
        TransformManager& tm = *child->transformManager();
        // An orientation and animated scale on the child mean that reparenting has to rewrite more
        // than its position.
        tm.setOrientation(Vec3T<float>(10, 0, 0));
        tm.scaleStream()->addKeyframe(0, PropertyValue(Vec3T<float>(200, 200, 100), false), kInterpolatorLinear);
        tm.scaleStream()->addKeyframe(1000, PropertyValue(Vec3T<float>(400, 200, 100), false), kInterpolatorLinear);
        tm.setPosition(Vec3T<float>(500, 250, 0));
        // Time 0 falls on the first scale keyframe, so the matrix taken next is the one for 200 %.
        tm.prepareForTime(kNow);
        const Mat4T<float> before = child->getCurrentWorldAETransform(true);

        ASSERT_TRUE(child->setLinkedLayerID(parent->layerID(), true));
        const Mat4T<float> after = child->getCurrentWorldAETransform(true);
        // The origin shows the position, and the points 10 along x and along y show rotation and
        // scale, so a matrix that agrees on the three agrees on the whole layer plane.
        for (const Vec3T<float>& point : {Vec3T<float>(0, 0, 0), Vec3T<float>(10, 0, 0), Vec3T<float>(0, 10, 0)}) {
            expectVec(after.transformPoint(point), before.transformPoint(point), "the layer stays in place", 0.05f);
        }
        EXPECT_EQ(tm.scaleStream()->keyframeSize(), 2u) << "keyframes are rewritten, not replaced";
    }

    // A parent scaled 200 % halves the scale keyframes and the static scale.
    RenderLayer* big = add(false);
    big->transformManager()->setScale(Vec3T<float>(200, 200, 100));
    RenderLayer* child = add(false);
    TransformManager& tm = *child->transformManager();
    tm.scaleStream()->addKeyframe(0, PropertyValue(Vec3T<float>(200, 200, 100), false), kInterpolatorLinear);
    tm.scaleStream()->addKeyframe(1000, PropertyValue(Vec3T<float>(100, 100, 100), false), kInterpolatorLinear);
    tm.setPosition(Vec3T<float>(40, 60, 0));
    ASSERT_TRUE(child->setLinkedLayerID(big->layerID(), true));
    // Values are divided by the parent's scale axis by axis. z stays at 100 because the parent's z
    // scale is 100 %, and the position goes from (40, 60) to (20, 30) as the parent sits at the
    // origin.
    expectVec(tm.scaleStream()->progress(0)->vec3(), Vec3T<float>(100, 100, 100), "first scale keyframe");
    expectVec(tm.scaleStream()->progress(1000)->vec3(), Vec3T<float>(50, 50, 100), "second scale keyframe");
    expectVec(tm.position(), Vec3T<float>(20, 30, 0), "static position");
}

TEST_F(ParentingTest, KeepInPlaceCameraRewritesItsPointOfInterestOnly)
{
    RenderLayer* parent = add(true);
    parent->transformManager()->setPosition(Vec3T<float>(100, 0, 0));
    parent->transformManager()->setScale(Vec3T<float>(200, 200, 200));
    RenderCameraLayer* camera = comp.addCamera(Vec2T<float>(960, 540));
    TransformManager& tm = *camera->transformManager();
    tm.setOrientation(Vec3T<float>(0, 10, 0));
    const Vec3T<float> scaleBefore = tm.scale();
    ASSERT_TRUE(camera->setLinkedLayerID(parent->layerID(), true));
    // In the parent's space the point (960, 540) is ((960 - 100) / 2, 540 / 2) = (430, 270). The
    // distance along z is halved in the same way, while orientation and scale keep their values.
    expectVec(tm.anchor(), Vec3T<float>(430, 270, 0), "point of interest");
    expectVec(tm.position(), Vec3T<float>(430, 270, -camera->getZoomLength() / 2), "position");
    expectVec(tm.orientation(), Vec3T<float>(0, 10, 0), "orientation");
    expectVec(tm.scale(), scaleBefore, "scale");
}

TEST_F(ParentingTest, CyclicParentingIsRefusedOrCut)
{
    RenderLayer* a = add(false);
    RenderLayer* b = add(false);
    a->setPosition(Vec3T<float>(1, 0, 0));
    b->setPosition(Vec3T<float>(0, 1, 0));
    ASSERT_TRUE(a->setLinkedLayerID(b->layerID()));
    std::string log = nqtest::captureLog([&] {
        // Both links would make a layer its own ancestor, so they return false, leave the stored
        // ids alone and write to the log.
        EXPECT_FALSE(b->setLinkedLayerID(a->layerID()));
        EXPECT_FALSE(a->setLinkedLayerID(a->layerID()));
    });
    EXPECT_NE(log.find("its own parent"), std::string::npos) << log;
    EXPECT_EQ(b->linkedLayerID(), "");
    EXPECT_EQ(a->linkedLayerID(), b->layerID());

    // A loop that forms afterwards (ids renamed, as template data may do) is cut when a chain is walked.
    RenderLayer* c = add(false);
    ASSERT_TRUE(c->setLinkedLayerID(a->layerID()));
    // The id belongs to no layer yet, so there is no loop to refuse. Renaming b afterwards closes
    // the loop a, b, a without another call that could check it.
    ASSERT_TRUE(a->setLinkedLayerID("later"));
    ASSERT_TRUE(b->setLinkedLayerID(a->layerID()));
    b->setLayerId("later");
    ASSERT_EQ(a->linkedLayer(), b);
    ASSERT_EQ(b->linkedLayer(), a);
    log = nqtest::captureLog([&] {
        // The walk starts on the loop, so a drops its parent and only its own offset (1, 0, 0)
        // remains. The calls after it ignore their results: what counts is that each kind of walk
        // comes to an end.
        expectVec(a->getCurrentWorldAETransform(true).transformPoint(Vec3T<float>()), Vec3T<float>(1, 0, 0), "a");
        b->getWorldAETransformNoCollapse(kNow, true);
        b->getCurrentWorldAETransform2d(true);
        a->getWorldTransform3d(kNow);
        c->getCurrentWorldAETransform(true);
    });
    EXPECT_NE(log.find("its own parent"), std::string::npos) << log;
}

TEST_F(ParentingTest, CompositionShownCollapsedInsideItselfEndsItsWalks)
{
    RenderLayer* owner = add(false);
    owner->addLayerFlags(RenderLayer::kFlagCollapse);
    owner->setAlpha(0.5f);
    RenderLayer* layer = add(false);
    // The owner is a layer of the very composition it shows, so a walk from composition to owner
    // comes straight back to where it started.
    comp.setCurrentOwner(owner);
    const std::string log = nqtest::captureLog([&] {
        EXPECT_EQ(comp.realRenderComp(), &comp);
        EXPECT_EQ(comp.width(false), 1920);
        EXPECT_NE(comp.cameraLayer(), nullptr);
        comp.compOrthoProjectionMatrix();
        // The owner's alpha counts once; going round the loop a second time would give 0.25.
        EXPECT_FLOAT_EQ(layer->getCurrentAlpha(), 0.5f);
        EXPECT_FLOAT_EQ(comp.resolutionRatio(true), 1.0f);
        layer->getCurrentWorldAETransform(true);
        owner->getCurrentWorldAETransform(true);
    });
    EXPECT_NE(log.find("inside itself"), std::string::npos) << log;
}

TEST_F(ParentingTest, KeepInPlaceRewritesSeparatedPositionsWithOneKeyframe)
{
    RenderLayer* parent = add(false);
    parent->transformManager()->setPosition(Vec3T<float>(100, 50, 0));
    parent->transformManager()->setScale(Vec3T<float>(200, 200, 100));
    const struct {
        int keyframesX, keyframesY;
    } cases[] = {{1, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 0}};
    for (const auto& c : cases) {
        RenderLayer* child = add(false);
        TransformManager& tm = *child->transformManager();
        tm.setSeparateDimensions(true);
        const std::shared_ptr<KeyframeStream> axes[] = {tm.positionXStream(), tm.positionYStream()};
        const int counts[] = {c.keyframesX, c.keyframesY};
        for (int axis = 0; axis < 2; ++axis) {
            // The default and the keyframes hold the same value, so the layer starts at (300, 250)
            // whichever of them drives an axis, and one expected position serves each case.
            axes[axis]->setDefaultValue(PropertyValue(axis == 0 ? 300.0 : 250.0));
            for (int k = 0; k < counts[axis]; ++k) {
                axes[axis]->addKeyframe(1000 * k, PropertyValue(axis == 0 ? 300.0 : 250.0), kInterpolatorLinear);
            }
        }
        tm.prepareForTime(kNow);
        const Vec3T<float> before = child->getCurrentWorldAETransform(true).transformPoint(Vec3T<float>());
        ASSERT_TRUE(child->setLinkedLayerID(parent->layerID(), true));
        const std::string what = "keyframes x " + std::to_string(c.keyframesX) + ", y " + std::to_string(c.keyframesY);
        expectVec(before, Vec3T<float>(300, 250, 0), what + ": before");
        // Read without another prepareForTime, so linking itself must bring the current values up
        // to date. Under a parent at (100, 50) with 200 % scale, the child's own position has to
        // become (100, 100).
        expectVec(child->getCurrentWorldAETransform(true).transformPoint(Vec3T<float>()), before, what);
        // An axis without keyframes must not gain one, and an axis with some must keep its count.
        EXPECT_EQ(axes[0]->keyframeSize(), static_cast<size_t>(c.keyframesX)) << what;
        EXPECT_EQ(axes[1]->keyframeSize(), static_cast<size_t>(c.keyframesY)) << what;
    }
}

TEST_F(ParentingTest, DeepChainsMultiplyEveryParent)
{
    // Each layer of the chain moves its children by (1, 2, 0); the bottom one is 2-D under 3-D parents.
    const int depth = 300;
    std::vector<RenderLayer*> chain;
    for (int i = 0; i < depth; ++i) {
        // The last layer is the only 2-D one and adds no depth, so 300 layers sum to (300, 600,
        // 299). The current-frame chain flattens that to z = 0, while the chain at a time keeps
        // it.
        RenderLayer* layer = add(i + 1 < depth);
        layer->setPosition(Vec3T<float>(1, 2, i + 1 < depth ? 1.0f : 0.0f));
        if (!chain.empty()) {
            ASSERT_TRUE(layer->setLinkedLayerID(chain.back()->layerID()));
        }
        chain.push_back(layer);
    }
    RenderLayer* bottom = chain.back();
    const Vec3T<float> expected(depth, 2.0f * depth, depth - 1.0f);
    expectVec(bottom->getCurrentWorldAETransform(true).transformPoint(Vec3T<float>()),
        Vec3T<float>(depth, 2.0f * depth, 0), "flattened above a 2-D layer");
    expectVec(bottom->getCurrentWorldAETransform2d(true).transformPoint(Vec3T<float>()),
        Vec3T<float>(depth, 2.0f * depth, 0), "flattened chain");
    expectVec(bottom->getWorldAETransformNoCollapse(kNow, true).transformPoint(Vec3T<float>()), expected, "at a time");
    expectVec(bottom->getWorldAETransformNoCollapse2d(kNow, true).transformPoint(Vec3T<float>()), expected,
        "at a time, 2-D variant");
    expectVec(chain[depth - 2]->getCurrentWorldAETransform(true).transformPoint(Vec3T<float>()),
        Vec3T<float>(depth - 1.0f, 2.0f * (depth - 1), depth - 1.0f), "3-D chain");

    // A loop closed high up the long chain: the first layer on it loses its parent, the ones below keep theirs.
    RenderLayer* top = chain.front();
    // Linking to an id that no layer has yet is accepted. The rename on the next line closes a
    // loop from layer 0 through layer 200 and back down to layer 0.
    ASSERT_TRUE(top->setLinkedLayerID("looped"));
    chain[200]->setLayerId("looped");
    // Layer 201 still held the old id of layer 200, so it has to be linked again or the lower part
    // of the chain would come loose.
    ASSERT_TRUE(chain[201]->setLinkedLayerID("looped"));
    const std::string log = nqtest::captureLog([&] {
        // Layer 200 is the first one on the loop that this walk reaches, so it loses its parent.
        // Layers 200 to 299 remain, which makes 100 offsets: (100, 200, 99), the 2-D bottom layer
        // adding no depth.
        expectVec(bottom->getWorldAETransformNoCollapse(kNow, true).transformPoint(Vec3T<float>()),
            Vec3T<float>(depth - 200.0f, 2.0f * (depth - 200), depth - 201.0f), "below the loop");
        // Layer 100 is on the loop itself, so the cut falls right above it and only its own offset
        // is left.
        expectVec(chain[100]->getWorldAETransformNoCollapse(kNow, true).transformPoint(Vec3T<float>()),
            Vec3T<float>(1, 2, 1), "on the loop");
        expectVec(chain[100]->getCurrentWorldAETransform(true).transformPoint(Vec3T<float>()), Vec3T<float>(1, 2, 1),
            "on the loop, current");
    });
    EXPECT_NE(log.find("its own parent"), std::string::npos) << log;
}

TEST_F(ParentingGLTest, WorldTransformsKeptForAFrameMatchTheWalkOfEachChain)
{
    // Two chains of mixed 2-D and 3-D layers, rotated and scaled, one under a collapsing owner of a nested
    // composition; while the main composition draws a frame, every layer's world transform is kept, and equals
    // the walk of its chain. The checks run inside the drawing (an effect of a drawn solid), under whatever frame
    // scope the drawing itself opens.
    comptest::Template t(64, 64);
    RenderComp& comp = t.main();
    RenderComp nested(&comp, 400, 300, 300, "nested");
    auto* owner = new RenderLayer(&comp, RenderLayer::kKindAV);
    owner->addLayerFlags(RenderLayer::kFlag3D | RenderLayer::kFlagCollapse);
    owner->setLayerDuration(TimeUnit(10.0, 30.0));
    comp.addLayer(owner, false, LayerGroupContent);
    owner->setPosition(Vec3T<float>(30, 40, 5));
    nested.setCurrentOwner(owner);
    std::vector<RenderLayer*> layers;
    for (int i = 0; i < 60; ++i) {
        // Layers 0 to 29 form a chain in the main composition and 30 to 59 one in the nested
        // composition, each linked to the layer before it. Every third layer, starting with 1, is
        // 2-D, so flattening happens at many depths.
        RenderComp& target = i < 30 ? comp : nested;
        auto* layer = new RenderLayer(&target, RenderLayer::kKindAV);
        if (i % 3 != 1) {
            layer->addLayerFlags(RenderLayer::kFlag3D);
        }
        layer->setLayerDuration(TimeUnit(10.0, 30.0));
        target.addLayer(layer, false, LayerGroupContent);
        layer->setPosition(Vec3T<float>(3.0f + i, 2.0f, 0.5f * (i % 4)));
        layer->setRotation(Vec3T<float>(5.0f * (i % 3), 7.0f * (i % 5), 11.0f));
        layer->setScale(Vec3T<float>(1.01f, 0.99f, 1));
        layer->transformManager()->setAnchor(Vec3T<float>(1, 1, 0));
        // Layers 0 and 30 head their chains and have no parent; linking 30 to 29 would join the
        // two compositions.
        if (i % 30 != 0) {
            ASSERT_TRUE(layer->setLinkedLayerID(layers.back()->layerID()));
        }
        layers.push_back(layer);
    }
    // The three variants are the two argument values of the current transform and its 2-D form.
    // The same call serves inside and outside a frame, which makes the results comparable.
    const auto walked = [&](RenderLayer* layer, int variant) {
        return variant == 0 ? layer->getCurrentWorldAETransform(true)
            : variant == 1  ? layer->getCurrentWorldAETransform(false)
                            : layer->getCurrentWorldAETransform2d(true);
    };
    // Filled before any drawing, while no frame is open, so these matrices come from walking the
    // chains and serve as the reference for the kept ones.
    std::vector<std::vector<Mat4T<float>>> expected(layers.size());
    for (size_t i = 0; i < layers.size(); ++i) {
        for (int variant = 0; variant < 3; ++variant) {
            expected[i].push_back(walked(layers[i], variant));
        }
    }
    ASSERT_EQ(WorldTransformFrame::frame(), 0u) << "no frame outside drawing";
    // Counts the runs of the check: if the effect were never drawn, the checks inside it would be
    // skipped without a failure. A failed ASSERT in the lambda ends only the lambda.
    int probes = 0;
    auto* probe = new ProbeEffect(t.solid(comptest::rgb(1, 1, 1), 8, 8, 0, 0), [&] {
        ++probes;
        ASSERT_NE(WorldTransformFrame::frame(), 0u) << "drawing opens a frame";
        Mat4T<float> kept;
        ASSERT_TRUE(WorldTransformFrame::world(*layers[45], true, false, kept)) << "world transforms are kept";
        expectMatrix(kept, expected[45][0], "kept 45");
        // From the middle of a chain first, then every layer, bottom up and top down.
        for (size_t i : {45u, 15u}) {
            expectMatrix(walked(layers[i], 0), expected[i][0], "first " + std::to_string(i));
        }
        // The first pass asks for the deepest layers first and the second for the parents first,
        // so a kept matrix must not depend on which layer was asked for before it.
        for (int pass = 0; pass < 2; ++pass) {
            for (size_t k = 0; k < layers.size(); ++k) {
                const size_t i = pass == 0 ? layers.size() - 1 - k : k;
                for (int variant = 0; variant < 3; ++variant) {
                    expectMatrix(walked(layers[i], variant), expected[i][static_cast<size_t>(variant)],
                        "layer " + std::to_string(i) + " variant " + std::to_string(variant));
                }
            }
        }
        // A change inside the frame reaches every layer below it.
        const Vec3T<float> before = layers[59]->getCurrentWorldAETransform(true).transformPoint(Vec3T<float>());
        owner->setPosition(Vec3T<float>(130, 40, 5));
        layers[40]->transformManager()->prepareForTime(kNow);
        const Vec3T<float> after = layers[59]->getCurrentWorldAETransform(true).transformPoint(Vec3T<float>());
        // The owner has no parent and moves 100 along x, so a layer at the far end of the nested
        // chain moves by the same 100 whatever the rotations in between. A kept matrix that was
        // not refreshed would give 0.
        EXPECT_NEAR(after.x - before.x, 100, 1e-2) << "the owner moved";
        // Removing the owner in the middle of the frame must also reach the kept transforms of the
        // nested layers.
        nested.setCurrentOwner(nullptr);
        // The top of the nested chain is 3-D, the layer under it 2-D: it sees its parent flattened.
        expectMatrix(layers[31]->getCurrentWorldAETransform(true),
            layers[30]->getAETransform2d(false) * layers[31]->getAETransform(true), "no owner");
        // Back as it was for the rest of the frame.
        owner->setPosition(Vec3T<float>(30, 40, 5));
        nested.setCurrentOwner(owner);
    });
    probe->parent()->addEffect(probe);
    t.draw();
    EXPECT_EQ(probes, 1) << "the probe ran in the drawing";
    EXPECT_EQ(WorldTransformFrame::frame(), 0u) << "the frame ends with the drawing";
    // With the frame closed, the walk has to give the first result again, which also shows that
    // the changes made in the probe were undone.
    expectMatrix(walked(layers[10], 0), expected[10][0], "after the frame");
}
