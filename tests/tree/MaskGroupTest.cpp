/*
 * Tests how a mask group turns its list of masks into one combined outline, and how groups, masks
 * and paths track changes. The coverage tests fill a Masked fixture, call prepareForTime and then
 * ask whether single points are covered. Masks combine in list order, and coverage outside a mask
 * ends at a big rectangle about 100,000 pixels from the origin. Tests of change marks call
 * handleChanged first, so that a mark seen afterwards comes from the step being tested.
 */
#include <gtest/gtest.h>

#include "MaskTestUtil.h"
#include "properties/IndexedGroupStream.h"
#include "tree/MaskGroup.h"
#include "tree/MaskMeshConstructor.h"
#include "tree/RenderLayer.h"

using namespace NQVideoEngine::Core;
using namespace masktest;

namespace {

const TimeUnit kZero(0LL, 30.0);

// The group is built with the layer's address, so layer has to stay declared before group: members
// are constructed in that order and destroyed in reverse, which keeps the layer alive as long as
// the group.
struct Masked {
    Masked()
        : layer("host", 100, 80)
        , group(&layer)
    {
        layer.layerSizeExtendData().originSize = Vec2i(100, 80);
    }

    std::shared_ptr<MaskPath> add(const PLPathData& data, int mode, bool inverse = false)
    {
        std::shared_ptr<MaskPath> m = mask(data, mode, inverse);
        group.addMask(m);
        return m;
    }

    // Answers for the outline of the last prepareForTime, so a test has to prepare again after it
    // adds or changes masks.
    bool inside(float x, float y) { return group.meshConstructor()->isPointInPolygon(Vec2T<float>(x, y)); }

    RenderLayer layer;
    MaskGroup group;
};

} // namespace

// A mask keeps its outside when exactly one of subtract and inversion holds, and its inside
// otherwise. The mesh unites its first path whatever the mode, so for a leading subtract the group
// has to bring in the big rectangle itself. The point at x -99000 lies far off the layer but
// inside that rectangle.
TEST(MaskGroup, FirstMaskOfEachModeAndInversion)
{
    struct Case {
        int mode;
        bool inverse;
        bool insideMask;
        bool outsideMask;
    } cases[] = {
        {MaskPath::kModeAdd, false, true, false},
        {MaskPath::kModeAdd, true, false, true},
        {MaskPath::kModeSubtract, false, false, true},
        {MaskPath::kModeSubtract, true, true, false},
        {MaskPath::kModeIntersect, false, true, false},
        {MaskPath::kModeDifference, true, false, true},
    };
    for (const Case& c : cases) {
        Masked m;
        m.add(boxData(10, 10, 20, 20), c.mode, c.inverse);
        m.group.prepareForTime(kZero);
        EXPECT_EQ(m.inside(20, 20), c.insideMask) << "mode " << c.mode << " inverse " << c.inverse;
        EXPECT_EQ(m.inside(60, 60), c.outsideMask) << "mode " << c.mode << " inverse " << c.inverse;
        EXPECT_EQ(m.inside(-99000, 0), c.outsideMask) << "everything reaches the big rectangle";
    }
}

// On both axes the boxes cover 0 to 50, 25 to 75 and 40 to 70. Point 45 lies in the first two, so
// the exclusive or drops it; 55 lies in the second and third and stays; 10 lies in the first
// alone, so it is the last mask that removes it and switching that mask off brings it back.
TEST(MaskGroup, LaterMasksCombineInListOrder)
{
    Masked m;
    m.add(boxData(0, 0, 50, 50), MaskPath::kModeAdd);
    m.add(boxData(25, 25, 50, 50), MaskPath::kModeDifference);
    std::shared_ptr<MaskPath> cut = m.add(boxData(40, 40, 30, 30), MaskPath::kModeSubtract, true);
    m.group.prepareForTime(kZero);
    EXPECT_FALSE(m.inside(45, 45)) << "the exclusive or removes the overlap";
    EXPECT_TRUE(m.inside(55, 55));
    EXPECT_FALSE(m.inside(10, 10)) << "a later inverted subtract keeps only what lies inside its mask";

    m.group.handleChanged();
    cut->setMaskMode(MaskPath::kModeNone);
    m.group.prepareForTime(kZero);
    EXPECT_TRUE(m.inside(10, 10));
    EXPECT_TRUE(m.inside(55, 55));
    EXPECT_FALSE(m.inside(45, 45));
}

TEST(MaskGroup, ModeZeroMasksTakeNoPart)
{
    Masked m;
    std::shared_ptr<MaskPath> off = m.add(ellipseData(20, 20, 10, 10), MaskPath::kModeNone);
    EXPECT_FALSE(m.group.hasMask());
    m.group.prepareForTime(kZero);
    EXPECT_TRUE(off->flattener()->pathCache()->points.empty()) << "a mode-0 mask is never prepared";
    EXPECT_TRUE(m.group.meshConstructor()->vertices().empty());
    m.add(boxData(0, 0, 10, 10), MaskPath::kModeAdd);
    EXPECT_TRUE(m.group.hasMask());
}

// The layer is 100 x 80; masks may lie anywhere in its coordinates (a shape layer's anchor brings any of them into
// view), and an intersect mask cuts what is there wherever it lies.
TEST(MaskGroup, IntersectCutsWhereverItLies)
{
    // The add mask spans x 10 to 140 and y 10 to 40. The first box, x 110 to 130, lies beyond the
    // layer's width of 100 and still cuts; the other two miss the add mask. kept is read only when
    // overlaps is set.
    struct Case {
        RectT<double> box;
        bool overlaps;
        Vec2T<float> kept;
        Vec2T<float> cut;
    } cases[] = {
        {{110, 10, 20, 20}, true, {120, 20}, {65, 35}},
        {{150, 0, 20, 20}, false, {}, {20, 20}},
        {{-20, -20, 20, 20}, false, {}, {20, 20}},
    };
    for (const Case& c : cases) {
        Masked m;
        m.add(boxData(10, 10, 130, 30), MaskPath::kModeAdd)->setFeather(Vec2T<float>(3, 1));
        m.add(boxData(c.box.x, c.box.y, c.box.width, c.box.height), MaskPath::kModeIntersect)
            ->setFeather(Vec2T<float>(2, 5));
        m.group.prepareForTime(kZero);
        if (c.overlaps) {
            EXPECT_TRUE(m.inside(c.kept.x, c.kept.y)) << c.box.x << ", " << c.box.y;
        } else {
            EXPECT_TRUE(m.group.meshConstructor()->vertices().empty()) << "masks that miss each other leave nothing";
        }
        EXPECT_FALSE(m.inside(c.cut.x, c.cut.y)) << c.box.x << ", " << c.box.y;
        // The largest value over both axes of both masks: 3, 1, 2 and 5 give 5, even where the
        // combined outline is empty.
        EXPECT_FLOAT_EQ(m.group.maxFeather(), 5) << "every mask counts";
    }
}

TEST(MaskGroup, InvertedGroupCoversTheBigRectangleExceptTheMask)
{
    Masked m;
    m.add(boxData(10, 10, 20, 20), MaskPath::kModeAdd);
    m.group.setInverse(true);
    m.group.prepareForTime(kZero);
    EXPECT_FALSE(m.inside(20, 20));
    EXPECT_TRUE(m.inside(50, 50));
    EXPECT_TRUE(m.inside(-99999, 99999));
    EXPECT_FALSE(m.inside(-100001, 0));
}

TEST(MaskGroup, RebuildsOnlyWhenSomethingChanged)
{
    Masked m;
    std::shared_ptr<MaskPath> box = m.add(boxData(10, 10, 20, 20), MaskPath::kModeAdd);
    m.group.prepareForTime(kZero);
    m.group.handleChanged();
    // The mesh has a mark of its own, so it is cleared separately; if it is set again after the
    // next prepareForTime, the mesh was rebuilt.
    m.group.meshConstructor()->handleChanged();
    m.group.prepareForTime(kZero);
    EXPECT_FALSE(m.group.meshConstructor()->stateChanged()) << "nothing changed: the mesh stays";

    m.group.setEnable(false);
    EXPECT_FALSE(m.group.stateChanged()) << "disabling does not mark the group";
    EXPECT_FALSE(m.group.enabled());

    box->offsetStream()->addKeyframe(0, PropertyValue(0.0), kInterpolatorLinear);
    box->offsetStream()->addKeyframe(1000, PropertyValue(10.0), kInterpolatorLinear);
    m.group.handleChanged();
    // Half way between the keys the expansion is 5, so the box that began at 10 now begins at 5.
    // Point (7, 7) is about 4.2 pixels from the old corner, within the rounded join. The group is
    // still disabled here and is prepared all the same.
    m.group.prepareForTime(TimeUnit(0.5, 30.0));
    EXPECT_TRUE(m.group.meshConstructor()->stateChanged()) << "an animated expansion rebuilds";
    EXPECT_FLOAT_EQ(box->expansion(), 5);
    EXPECT_TRUE(m.inside(7, 7));
}

TEST(MaskGroup, ContentSizeSetsTheProjection)
{
    Masked m;
    EXPECT_EQ(m.group.contentSize(false), Vec2i(100, 80)) << "taken from the layer";
    // An orthographic projection with near -1 and far 100: entry 10 is -2 / (far - near) and entry
    // 14 is -(far + near) / (far - near). Entry 12 is 0, so x runs from 0 to 2 across the content
    // and still needs a shift by -1.
    const float* p = m.group.projection().m;
    EXPECT_FLOAT_EQ(p[0], 2.0f / 100);
    EXPECT_FLOAT_EQ(p[5], 2.0f / 80);
    EXPECT_FLOAT_EQ(p[10], -2.0f / 101);
    EXPECT_FLOAT_EQ(p[12], 0);
    EXPECT_FLOAT_EQ(p[14], -99.0f / 101);
    m.group.handleChanged();
    m.group.setContentSize(100, 80);
    EXPECT_FALSE(m.group.stateChanged());
    m.group.setContentSize(200, 50);
    EXPECT_TRUE(m.group.stateChanged());
    EXPECT_FLOAT_EQ(m.group.projection().m[0], 2.0f / 200);

    // A layer point lands at clip (2x/W - 1, 1 - 2y/H) once the painter shifts it.
    m.group.prepareForTime(kZero);
    const Vec4T<float> c = m.group.modelViewProjection().mult(Vec4T<float>(50, 10, 0, 1));
    EXPECT_FLOAT_EQ(c.x - 1, 2 * 50.0f / 200 - 1);
    EXPECT_FLOAT_EQ(1 - c.y, 1 - 2 * 10.0f / 50);
}

TEST(MaskGroup, CopyKeepsMasksModesFlagsAndIds)
{
    Masked m;
    std::shared_ptr<MaskPath> first = m.add(boxData(10, 10, 20, 20), MaskPath::kModeSubtract, true);
    first->setMaskId(7);
    m.add(ellipseData(50, 40, 10, 10), MaskPath::kModeIntersect);
    m.group.setInverse(true);

    // The copy holds masks, streams and a mesh of its own, which is why removing and clearing
    // masks in it further down leaves both masks of the original in place.
    MaskGroup copy(m.group);
    ASSERT_EQ(copy.masks().size(), 2u);
    EXPECT_NE(copy.masks()[0], first);
    EXPECT_EQ(copy.masks()[0]->maskMode(), MaskPath::kModeSubtract);
    EXPECT_TRUE(copy.masks()[0]->inverse());
    EXPECT_EQ(copy.masks()[0]->maskId(), 7) << "text on a path finds its mask in copies too";
    EXPECT_EQ(copy.masks()[1]->maskMode(), MaskPath::kModeIntersect);
    EXPECT_TRUE(copy.inverse());
    EXPECT_EQ(copy.rootStream()->streamSize(), 2u);
    EXPECT_EQ(copy.rootStream()->stream(0), copy.masks()[0]->rootStream());
    EXPECT_NE(copy.meshConstructor(), m.group.meshConstructor());

    copy.removeMask(copy.masks()[0]);
    EXPECT_EQ(copy.rootStream()->streamSize(), 1u);
    copy.clearMask();
    EXPECT_TRUE(copy.masks().empty());
    EXPECT_EQ(copy.rootStream()->streamSize(), 0u);
    EXPECT_EQ(m.group.masks().size(), 2u);
}

TEST(MaskGroup, CompatibleModeDrawsNothingItself)
{
    Masked m;
    m.add(boxData(10, 10, 20, 20), MaskPath::kModeAdd);
    m.group.setCompatible(true);
    EXPECT_FALSE(m.group.hasMask());
    // The first argument is null, so a compatible group has to return before using it, although it
    // holds an add mask.
    EXPECT_FALSE(m.group.draw(nullptr, kZero));
    EXPECT_FALSE(m.group.stateChanged());
}

TEST(MaskPath, StreamsAndSetters)
{
    MaskPath path;
    EXPECT_EQ(path.rootStream()->matchName(), "ADBE Mask Atom");
    EXPECT_TRUE(path.rootStream()->stream("ADBE Mask Shape"));
    EXPECT_TRUE(path.rootStream()->stream("ADBE Vector Shape Direction"));
    EXPECT_EQ(path.featherStream()->valueType(), PropertyValue::k2D);
    EXPECT_DOUBLE_EQ(path.opacityStream()->defaultValue()->number(), 100);
    EXPECT_EQ(path.maskMode(), MaskPath::kModeAdd);

    path.opacityStream()->addKeyframe(0, PropertyValue(10.0), kInterpolatorLinear);
    path.opacityStream()->addKeyframe(1000, PropertyValue(20.0), kInterpolatorLinear);
    path.handleChanged();
    path.setOpacity(50);
    EXPECT_TRUE(path.stateChanged());
    EXPECT_EQ(path.opacityStream()->keyframeSize(), 0u) << "a set value replaces the animation";
    EXPECT_DOUBLE_EQ(path.opacityStream()->defaultValue()->number(), 50);

    path.handleChanged();
    path.setFeather(Vec2T<float>(0, 0.0000005f));
    EXPECT_FALSE(path.stateChanged(ChangeMarker::kChanged)) << "within 1e-6 of the current feather";
    path.setFeather(Vec2T<float>(0, 2));
    EXPECT_TRUE(path.stateChanged(ChangeMarker::kChanged));
    path.handleChanged();
    path.setContentSize(10, 10);
    EXPECT_FALSE(path.stateChanged()) << "only inverted masks depend on the content size";
    path.setInverse(true);
    path.handleChanged();
    path.setContentSize(20, 10);
    EXPECT_TRUE(path.stateChanged());

    auto source = std::make_shared<PLPath>();
    source->shapeStream()->addKeyframe(0, PropertyValue(boxData(1, 2, 3, 4)), kInterpolatorLinear);
    source->shapeStream()->addKeyframe(1000, PropertyValue(boxData(5, 5, 5, 5)), kInterpolatorLinear);
    // An animated source hands over a single shape: the value of its first keyframe becomes the
    // default.
    path.setPathData(source);
    EXPECT_EQ(*path.shapeStream()->defaultValue()->path(), boxData(1, 2, 3, 4));
}

TEST(MaskPath, FlattensAgainWhenTheScaleMovesFourfold)
{
    std::shared_ptr<PLPath> circle = path(ellipseData(0, 0, 100, 100), 1);
    const size_t coarse = circle->flattener()->pathCache()->points.size();
    const RectT<double> box = circle->boundingBox();
    EXPECT_NEAR(box.x, -100, 1e-9);
    EXPECT_NEAR(box.width, 200, 1e-9);
    circle->handleChanged();
    circle->prepareForTime(TimeUnit(0LL, 30.0), 3.9f);
    EXPECT_EQ(circle->flattener()->pathCache()->points.size(), coarse);
    EXPECT_FALSE(circle->stateChanged());
    // The ratio is still measured from scale 1, where the points were made. Had the call at 3.9
    // moved that reference, 4.1 would be a ratio of only about 1.05 and the circle would keep its
    // coarse points.
    circle->prepareForTime(TimeUnit(0LL, 30.0), 4.1f);
    EXPECT_GT(circle->flattener()->pathCache()->points.size(), coarse);
    EXPECT_TRUE(circle->stateChanged());
}
