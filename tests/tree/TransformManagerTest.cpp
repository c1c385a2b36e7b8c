/*
 * Checks the matrices a TransformManager builds from its property streams, along with the values
 * it caches. A test sets properties or adds keyframes on a layer's manager, asks aeTransform for
 * the matrix at a time, and compares mapped points or single columns with fixed results. The bool
 * passed to aeTransform picks the flattened form. Getters without a time read cached values, which
 * follow the streams only after prepareForTime. Layers are local to their test, so no state passes
 * from one test to the next.
 */
#include "tree/TransformManager.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/TimeUnit.h"
#include "properties/KeyframeStream.h"
#include "tree/RenderLayer.h"

using namespace NQVideoEngine::Core;

namespace {

// TimeUnit takes seconds first, while keyframe times are in milliseconds: TimeUnit(0.5, 30.0)
// falls half way between keys at 0 and 1000.
const TimeUnit kZero(0.0, 30.0);

void expectPoint(const Mat4T<float>& m, const Vec3T<float>& in, const Vec3T<float>& out, const char* what)
{
    const Vec3T<float> p = m.transformPoint(in);
    EXPECT_NEAR(p.x, out.x, 1e-3) << what;
    EXPECT_NEAR(p.y, out.y, 1e-3) << what;
    EXPECT_NEAR(p.z, out.z, 1e-3) << what;
}

// Rows 0 to 2 of a column. Columns 0 to 2 show where the x, y and z axes end up, scale included;
// column 3 is the translation.
Vec3T<float> column(const Mat4T<float>& m, int c)
{
    return Vec3T<float>(m.at(0, c), m.at(1, c), m.at(2, c));
}

void expectVec(const Vec3T<float>& a, const Vec3T<float>& b, const char* what, float tolerance = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

} // namespace

TEST(TransformManagerTest, LocalMatrixOfTwoAndThreeDimensionalLayers)
{
    RenderLayer layer(nullptr, RenderLayer::kKindAV);
    TransformManager& tm = *layer.transformManager();
    EXPECT_EQ(tm.rootStream()->matchName(), "ADBE Transform Group");
    EXPECT_EQ(tm.rootStream()->streams().size(), 11u);
    EXPECT_TRUE(tm.aeTransform(kZero, false).isIdentity());
    EXPECT_FLOAT_EQ(tm.alphaAtTime(kZero), 100);

    tm.setScale(Vec3T<float>(200, 50, 100));
    tm.setAnchor(Vec3T<float>(10, 10, 0));
    const Mat4T<float> scaled = tm.aeTransform(kZero, false);
    expectPoint(scaled, Vec3T<float>(10, 10, 0), Vec3T<float>(0, 0, 0), "anchor to origin");
    // Scale is a percentage: x is (11 - 10) * 200 / 100 = 2. The position is still zero, so
    // nothing is added.
    expectPoint(scaled, Vec3T<float>(11, 10, 0), Vec3T<float>(2, 0, 0), "scaled x");

    // The flattened form ignores x/y rotation, orientation and every z component.
    tm.setAnchor(Vec3T<float>(0, 0, 5));
    tm.setPosition(Vec3T<float>(100, 50, 30));
    tm.setScale(Vec3T<float>(100, 100, 300));
    tm.setRotation(Vec3T<float>(45, 30, 90));
    tm.setOrientation(Vec3T<float>(10, 20, 0));
    const Mat4T<float> flat = tm.aeTransform(kZero, true);
    // The z rotation takes (1, 0) to (0, 1) and the position adds (100, 50). The 7 stays 7
    // although anchor, scale and position all have a z part set.
    expectPoint(flat, Vec3T<float>(1, 0, 7), Vec3T<float>(100, 51, 7), "z rotation only, z kept as is");
    EXPECT_FLOAT_EQ(flat.at(2, 3), 0);

    tm.setRotation(Vec3T<float>(0, 90, 0));
    tm.setOrientation(Vec3T<float>());
    tm.setAnchor(Vec3T<float>());
    tm.setScale(Vec3T<float>(100, 100, 100));
    // A quarter turn about y takes (1, 0, 0) to (0, 0, -1). The position's z of 30 counts again in
    // this form, so z is 30 - 1 = 29.
    expectPoint(tm.aeTransform(kZero, false), Vec3T<float>(1, 0, 0), Vec3T<float>(100, 50, 29), "y rotation");

    // The anchor offset enters only the "with anchor" forms.
    tm.setAnchorOffset(Vec3T<float>(5, 0, 0));
    // The offset is subtracted as an anchor is: 5 - 5 = 0 lands on the position. Without it the
    // same point lands at 100 + 5 = 105.
    expectPoint(tm.aeTransformWithAnchorOffset(kZero, true), Vec3T<float>(5, 0, 0), Vec3T<float>(100, 50, 0), "offset");
    expectPoint(tm.aeTransform(kZero, true), Vec3T<float>(5, 0, 0), Vec3T<float>(105, 50, 0), "no offset");

    // Cached forms follow prepareForTime.
    tm.positionStream()->addKeyframe(0, PropertyValue(Vec3T<float>(0, 0, 0), true), kInterpolatorLinear);
    tm.positionStream()->addKeyframe(1000, PropertyValue(Vec3T<float>(10, 0, 0), true), kInterpolatorLinear);
    // The checks below read the cache, so this call has to come first.
    tm.prepareForTime(TimeUnit(0.5, 30.0));
    expectVec(tm.position(), Vec3T<float>(5, 0, 0), "cached position");
    EXPECT_EQ(tm.aeTransform(true), tm.aeTransform(TimeUnit(0.5, 30.0), true));
}

TEST(TransformManagerTest, CameraLooksAtItsPointOfInterest)
{
    RenderLayer camera(nullptr, RenderLayer::kKindCamera);
    camera.addLayerFlags(RenderLayer::kFlagOrientToPointOfInterest);
    TransformManager& tm = *camera.transformManager();
    tm.setPosition(Vec3T<float>(0, 0, -1000));
    tm.setScale(Vec3T<float>(300, 300, 300));
    const Mat4T<float> m = tm.aeTransform(kZero, false);
    expectVec(column(m, 3), Vec3T<float>(0, 0, -1000), "translation");
    // The point of interest is still at its default, the origin, so the look direction is (0, 0,
    // 1000) normalised to (0, 0, 1).
    expectVec(column(m, 2), Vec3T<float>(0, 0, -1), "third column is the negated look direction");
    expectVec(column(m, 0), Vec3T<float>(1, 0, 0), "scale does not enter");

    // A camera on its point of interest looks along (1, 0, 0).
    tm.setPosition(Vec3T<float>(0, 0, 0));
    // Position and point of interest coincide, so their difference has no direction. The fallback
    // to (1, 0, 0) keeps the matrix finite; a NaN would fail expectVec.
    const Mat4T<float> degenerate = tm.aeTransform(kZero, false);
    expectVec(column(degenerate, 2), Vec3T<float>(-1, 0, 0), "zero difference normalises to x");
}

TEST(TransformManagerTest, AutoOrientationAlongTheMotionPath)
{
    RenderLayer layer(nullptr, RenderLayer::kKindAV);
    TransformManager& tm = *layer.transformManager();
    float angle = 7;
    EXPECT_FALSE(tm.getAutoOrientationData(&angle, nullptr, kZero, nullptr)) << "flag 0x100 clear";
    layer.addLayerFlags(RenderLayer::kFlagAutoOrient);
    tm.positionStream()->addKeyframe(0, PropertyValue(Vec3T<float>(0, 0, 0), true), kInterpolatorLinear);
    EXPECT_FALSE(tm.getAutoOrientationData(&angle, nullptr, kZero, nullptr)) << "one keyframe";
    tm.positionStream()->addKeyframe(1000, PropertyValue(Vec3T<float>(0, 100, 0), true), kInterpolatorLinear);

    // Seconds before the first key, between the keys, on the last key and after it: the path's
    // direction holds beyond both ends.
    const struct {
        double t;
    } times[] = {{-1.0}, {0.5}, {1.0}, {3.0}};
    for (const auto& c : times) {
        // Cleared so that the previous round's result cannot satisfy the check.
        angle = 0;
        ASSERT_TRUE(tm.getAutoOrientationData(&angle, nullptr, TimeUnit(c.t, 30.0), nullptr)) << c.t;
        EXPECT_NEAR(angle, M_PI / 2, 1e-5) << c.t;
    }
    // A 2-D layer moving along +y turns by a quarter turn (sampled at the layer's current time, here 0).
    const Mat4T<float> m = tm.aeTransform(kZero, false);
    expectVec(column(m, 0), Vec3T<float>(0, 1, 0), "x axis turned onto y");
}

TEST(TransformManagerTest, OrientationInterpolatesAlongTheShortestArc)
{
    RenderLayer layer(nullptr, RenderLayer::kKindAV);
    const std::shared_ptr<KeyframeStream>& stream = layer.transformManager()->orientationStream();
    stream->addKeyframe(0, PropertyValue(Vec3T<float>(0, 0, 0), true), kInterpolatorLinear);
    stream->addKeyframe(1000, PropertyValue(Vec3T<float>(0, 0, 90), true), kInterpolatorLinear);
    expectVec(stream->progress(500)->vec3(), Vec3T<float>(0, 0, 45), "half way");
    EXPECT_EQ(stream->progress(500)->type(), PropertyValue::kSpatial3D);

    stream->addKeyframe(1000, PropertyValue(Vec3T<float>(0, 0, 360), true), kInterpolatorLinear);
    // Interpolating the plain numbers would give 90 degrees at 250 ms. As orientations 0 and 360
    // are the same, so the arc between them has no length.
    for (long long ms : {1LL, 250LL, 999LL}) {
        expectVec(stream->progress(ms)->vec3(), Vec3T<float>(0, 0, 0), "a full turn is no turn", 1e-3f);
    }
    // On the key the stored value comes back unreduced: the number jumps from 0 to 360 while the
    // orientation stays the same.
    expectVec(stream->progress(1000)->vec3(), Vec3T<float>(0, 0, 360), "the end value itself");
}

TEST(TransformManagerTest, AnimationSeparateDimensionsAndCopies)
{
    RenderLayer layer(nullptr, RenderLayer::kKindAV);
    TransformManager& tm = *layer.transformManager();
    tm.opacityStream()->addKeyframe(0, PropertyValue(0.0), kInterpolatorLinear);
    tm.opacityStream()->addKeyframe(1000, PropertyValue(100.0), kInterpolatorLinear);
    // The argument decides whether opacity keys count as animation.
    EXPECT_FALSE(tm.hasAnimation(false));
    EXPECT_TRUE(tm.hasAnimation(true));

    tm.setSeparateDimensions(true);
    tm.positionXStream()->setDefaultValue(PropertyValue(7.0));
    tm.setPosition(Vec3T<float>(1, 2, 3));
    expectVec(tm.position(), Vec3T<float>(1, 2, 3), "set");
    // Reads the 1-D streams again: x has its default 7, y and z are 0. setPosition changed the
    // cached value without reaching these streams, so (1, 2, 3) is gone.
    tm.prepareForTime(kZero);
    expectVec(tm.position(), Vec3T<float>(7, 0, 0), "the 1-D streams win at the next frame");

    RenderLayer other(nullptr, RenderLayer::kKindAV);
    TransformManager copy(&other, tm);
    EXPECT_TRUE(copy.separateDimensions());
    // The copied keys give 0 at time 0, so 100 shows that copying evaluates nothing. alphaAtTime
    // reads the stream itself and finds 50 at half a second.
    EXPECT_FLOAT_EQ(copy.opacity(), 100) << "cached values start at the defaults";
    EXPECT_FLOAT_EQ(copy.alphaAtTime(TimeUnit(0.5, 30.0)), 50);
    // The copy has streams of its own: clearing its keys leaves the two in tm.
    copy.opacityStream()->clearKeyframes();
    EXPECT_EQ(tm.opacityStream()->keyframeSize(), 2u);
    tm.clear();
    EXPECT_FALSE(tm.hasAnimation(true));
}

TEST(TransformManagerTest, FrameConversionsAreInverse)
{
    const Mat4T<float> m = Mat4T<float>::translation(10, 20, 0);
    const Mat4T<float> centred = TransformManager::ConvertCoordinateFrom2DTo3D(m, 100, 50);
    // Pixels count from the top left with y down, the 3-D frame from the centre with y up. In a
    // 100 x 50 frame (-50, 25) is pixel (0, 0); it moves to pixel (10, 20), which is (10 - 50, 25
    // - 20) = (-40, 5).
    expectPoint(centred, Vec3T<float>(-50, 25, 0), Vec3T<float>(-40, 5, 0), "pixel origin moves by (10, -20)");
    EXPECT_EQ(TransformManager::ConvertCoordinateFrom3DTo2D(centred, 100, 50), m);
}

TEST(TransformManagerTest, LegacyModeComposesAnchorPositionScaleAndRotationsOnly)
{
    // Orientation, auto-orientation and look-at are all asked for; the legacy mode uses none of them.
    RenderLayer layer(nullptr, RenderLayer::kKindAV);
    layer.addLayerFlags(
        RenderLayer::kFlag3D | RenderLayer::kFlagAutoOrient | RenderLayer::kFlagOrientToPointOfInterest);
    TransformManager& tm = *layer.transformManager();
    tm.setAnchor(Vec3T<float>(10, 0, 5));
    tm.setScale(Vec3T<float>(200, 100, 100));
    tm.setRotation(Vec3T<float>(0, 90, 0));
    tm.setOrientation(Vec3T<float>(0, 0, 90));
    tm.positionStream()->addKeyframe(0, PropertyValue(Vec3T<float>(100, 50, 30), true), kInterpolatorLinear);
    tm.positionStream()->addKeyframe(1000, PropertyValue(Vec3T<float>(100, 150, 30), true), kInterpolatorLinear);
    // Taken before the switch, for the comparison of the two modes below.
    const Mat4T<float> current = tm.aeTransform(kZero, false);

    tm.setLegacyTransform(true);
    const Mat4T<float> legacy = tm.aeTransform(kZero, false);
    expectPoint(legacy, Vec3T<float>(10, 0, 5), Vec3T<float>(100, 50, 30), "anchor onto the position");
    // The scale makes the step from the anchor 2 along x; the quarter turn about y makes it -2
    // along z, and 30 - 2 = 28.
    expectPoint(legacy, Vec3T<float>(11, 0, 5), Vec3T<float>(100, 50, 28), "scaled x turned by the y rotation");
    expectPoint(legacy, Vec3T<float>(10, 1, 5), Vec3T<float>(100, 51, 30), "y untouched");
    EXPECT_GT(std::fabs(current.transformPoint(Vec3T<float>(11, 0, 5)).y - 50), 0.5f)
        << "the current mode turns the same layer otherwise";

    // Flattened: the z rotation alone, and no z in anchor, position or scale.
    tm.setRotation(Vec3T<float>(40, 90, 90));
    tm.setScale(Vec3T<float>(200, 100, 300));
    const Mat4T<float> flat = tm.aeTransform(kZero, true);
    expectPoint(flat, Vec3T<float>(10, 0, 0), Vec3T<float>(100, 50, 0), "anchor onto the flat position");
    // The scaled step of 2 along x turns by 90 degrees about z into 2 along y: 50 + 2 = 52.
    expectPoint(flat, Vec3T<float>(11, 0, 0), Vec3T<float>(100, 52, 0), "z rotation only");
    expectPoint(flat, Vec3T<float>(10, 0, 1), Vec3T<float>(100, 50, 1), "z scale 1");

    // A legacy camera keeps its anchor and scales z by -1 instead of its scale.
    RenderLayer camera(nullptr, RenderLayer::kKindCamera);
    TransformManager& ctm = *camera.transformManager();
    ctm.setLegacyTransform(true);
    ctm.setAnchor(Vec3T<float>(10, 0, 0));
    ctm.setPosition(Vec3T<float>(0, 0, -100));
    ctm.setScale(Vec3T<float>(300, 300, 300));
    const Mat4T<float> c = ctm.aeTransform(kZero, false);
    expectPoint(c, Vec3T<float>(10, 0, 0), Vec3T<float>(0, 0, -100), "camera anchor onto its position");
    // The step from the anchor is (1, 0, 1). Mirrored in z it is (1, 0, -1), and the position
    // brings z to -101. A scale of 300 would have made x 3.
    expectPoint(c, Vec3T<float>(11, 0, 1), Vec3T<float>(1, 0, -101), "unit x and mirrored z");
}

TEST(TransformManagerTest, AutoOrientationOfThreeAndTwoDimensionalLayers)
{
    const float s = std::sqrt(0.5f);
    const struct {
        const char* what;
        bool threeD;
        Vec3T<float> end;
        // Expected matrix columns 0 and 2. In the 3-D cases x is the normalised cross product of
        // +y and the motion: (100, 0, 100) gives (s, 0, -s).
        Vec3T<float> x, z;
    } cases[] = {
        // 3-D: the layer's z axis turns along the motion, its x axis stays level.
        {"3-D along x and z", true, {100, 0, 100}, {s, 0, -s}, {s, 0, s}},
        {"3-D along x and y", true, {100, 100, 0}, {0, 0, -1}, {s, s, 0}},
        // 2-D: a turn about z by the angle of the motion in the xy plane.
        {"2-D along x and y", false, {100, 100, 0}, {s, s, 0}, {0, 0, 1}},
        {"2-D along x and z", false, {100, 0, 100}, {1, 0, 0}, {0, 0, 1}},
    };
    for (const auto& c : cases) {
        RenderLayer layer(nullptr, RenderLayer::kKindAV);
        layer.addLayerFlags(RenderLayer::kFlagAutoOrient | (c.threeD ? RenderLayer::kFlag3D : 0));
        TransformManager& tm = *layer.transformManager();
        tm.positionStream()->addKeyframe(0, PropertyValue(Vec3T<float>(0, 0, 0), true), kInterpolatorLinear);
        tm.positionStream()->addKeyframe(1000, PropertyValue(c.end, true), kInterpolatorLinear);
        const Mat4T<float> m = tm.aeTransform(kZero, false);
        expectVec(column(m, 0), c.x, c.what);
        expectVec(column(m, 2), c.z, c.what);
    }

    // In 3-D the turn comes after the layer's own rotation: rotated 90 degrees about z, x points along y.
    RenderLayer layer(nullptr, RenderLayer::kKindAV);
    layer.addLayerFlags(RenderLayer::kFlagAutoOrient | RenderLayer::kFlag3D);
    TransformManager& tm = *layer.transformManager();
    tm.positionStream()->addKeyframe(0, PropertyValue(Vec3T<float>(0, 0, 0), true), kInterpolatorLinear);
    tm.positionStream()->addKeyframe(1000, PropertyValue(Vec3T<float>(100, 0, 100), true), kInterpolatorLinear);
    tm.setRotation(Vec3T<float>(0, 0, 90));
    const Mat4T<float> m = tm.aeTransform(kZero, false);
    expectVec(column(m, 0), Vec3T<float>(0, 1, 0), "rotated, then turned");
    // The layer's rotation takes y to -x, and the turn takes x to (s, 0, -s), hence (-s, 0, s). In
    // the other order the x axis would end at (0, s, -s) instead of (0, 1, 0).
    expectVec(column(m, 1), Vec3T<float>(-s, 0, s), "rotated, then turned");
    // Its flattened form takes the angle in the xy plane (0 here) instead.
    expectVec(column(tm.aeTransform(kZero, true), 0), Vec3T<float>(0, 1, 0), "flattened");
}
