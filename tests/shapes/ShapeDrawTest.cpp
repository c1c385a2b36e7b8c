/*
 * Draws shapes and groups onto small canvases, reads the pixels back and checks when meshes are
 * rebuilt and uploaded. A frame runs as prepareForTime, which evaluates the brush and paths and
 * builds the mesh if needed, then draw, which uploads and paints it, then handleChanged, which
 * settles the change state before the next frame. Tests that stop after preparation need no GL and
 * use a bare PixelLayer in place of a ShapeCanvas. A group hands each brush and effector the paths
 * added before it, and the group tests build on that order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "ShapeTestSupport.h"
#include "gl/GLShaderManager.h"
#include "shapes/PLBrush.h"
#include "shapes/PLEffector.h"
#include "shapes/PLGroup.h"
#include "shapes/PLPainter.h"
#include "shapes/PLRepeatEffector.h"
#include "shapes/PLShape.h"
#include "shapes/PLTrimEffector.h"
#include "support/LogCapture.h"

using namespace NQVideoEngine::Core;
using namespace shapetest;

namespace {

// No stream in these tests has keyframes, so frame 1 evaluates to the same values as frame 0
// unless a test changes something in between.
const TimeUnit kFrame0(0LL, 30.0);
const TimeUnit kFrame1(1LL, 30.0);

// Opacity is in percent. The fill is pure red, so in premultiplied output the red and alpha
// channels should match.
std::shared_ptr<PLShape> solidSquare(RenderLayer* layer, double x, double y, double s, float opacity)
{
    auto shape = std::make_shared<PLShape>(layer);
    auto brush = std::make_shared<PLSolidFillBrush>(1, 0, 0);
    brush->setOpacity(opacity);
    shape->setBrush(brush);
    shape->addPath(path(box(x, y, s, s)));
    return shape;
}

} // namespace

using ShapeDrawTest = nqtest::GLTest;

TEST_F(ShapeDrawTest, HalfTransparentSquareIsPremultipliedInsideEmptyOutsideWithALinearEdge)
{
    // The pixel column 10 (centre 10.5) sees the left edge at e: coverage 0.5 + (10.5 - e).
    struct Case {
        double edge;
        double coverage;
    } cases[] = {{10.0, 1.0}, {10.25, 0.75}, {10.5, 0.5}, {10.75, 0.25}, {11.0, 0.0}};
    for (const Case& c : cases) {
        ShapeCanvas canvas(40, 40);
        canvas.clear();
        auto shape = solidSquare(&canvas.layer, c.edge, 10, 20, 50);
        shape->prepareForTime(kFrame0);
        ASSERT_TRUE(shape->draw());
        const std::vector<uint8_t> rgba = canvas.read();
        const uint8_t* inside = pixel(rgba, 40, 20, 20);
        // Half opacity gives 255 * 0.5 = 127.5 in alpha, and in red too because the output is
        // premultiplied.
        EXPECT_NEAR(inside[0], 128, 2) << c.edge;
        EXPECT_EQ(inside[1], 0);
        EXPECT_EQ(inside[2], 0);
        EXPECT_NEAR(inside[3], 128, 2) << c.edge;
        const uint8_t* outside = pixel(rgba, 40, 2, 20);
        EXPECT_EQ(outside[0] + outside[1] + outside[2] + outside[3], 0) << c.edge;
        const uint8_t* edge = pixel(rgba, 40, 10, 20);
        // With the edge at 10.25 coverage is 0.5 + 0.25 = 0.75, so alpha should be about 95.6. Red
        // has to fall with it, or the edge would show a coloured rim.
        EXPECT_NEAR(edge[3], 127.5 * c.coverage, 3) << "edge at " << c.edge;
        EXPECT_NEAR(edge[0], edge[3], 1) << "premultiplied edge at " << c.edge;
        // The neighbouring pixel has its centre at 9.5. Even for the leftmost edge, at 10, the
        // formula gives 0.5 - 0.5 = 0, so the soft edge is one pixel wide and does not spill
        // further.
        EXPECT_EQ(pixel(rgba, 40, 9, 20)[3], 0) << c.edge;
    }
}

TEST_F(ShapeDrawTest, UnchangedSecondFrameUploadsNoGeometryAndDrawsTheSameImage)
{
    ShapeCanvas canvas(40, 40);
    auto shape = solidSquare(&canvas.layer, 10, 10, 20, 100);
    canvas.clear();
    shape->prepareForTime(kFrame0);
    shape->draw();
    shape->handleChanged();
    const std::vector<uint8_t> first = canvas.read();
    // The upload count is cumulative: 3 after the first frame, still 3 after an unchanged one and
    // 6 once the outline has moved.
    const int uploads = shape->painter()->uploadCount();
    EXPECT_EQ(uploads, 3) << "vertices, indices and fringe";

    canvas.clear();
    shape->prepareForTime(kFrame1);
    shape->draw();
    shape->handleChanged();
    EXPECT_EQ(shape->painter()->uploadCount(), uploads);
    EXPECT_EQ(shape->meshBuilds(), 1);
    EXPECT_EQ(canvas.read(), first);

    shape->paths()[0]->shapeStream()->setDefaultValue(PropertyValue(box(12, 10, 20, 20)));
    canvas.clear();
    // The time is the same as in the previous frame, so the rebuild must come from the new outline
    // value and not from the clock.
    shape->prepareForTime(kFrame1);
    shape->draw();
    EXPECT_EQ(shape->meshBuilds(), 2);
    EXPECT_EQ(shape->painter()->uploadCount(), uploads + 3) << "a moved outline is uploaded again";
}

TEST_F(ShapeDrawTest, UnknownGradientTypeLogsAnErrorAndDrawsNothing)
{
    ShapeCanvas canvas(16, 16);
    canvas.clear();
    auto shape = std::make_shared<PLShape>(&canvas.layer);
    auto brush = std::make_shared<PLGradientFillBrush>();
    // The cast produces a gradient kind for which the shader factory returns no shader.
    brush->setGradientType(static_cast<PLGradientType>(7));
    shape->setBrush(brush);
    shape->addPath(path(box(0, 0, 16, 16)));
    shape->prepareForTime(kFrame0);
    // The call still returns true, so the return value does not tell whether pixels were painted.
    // The upload count of 0 below shows that the program is looked up before any geometry is sent.
    const std::string log = nqtest::captureLog([&] { EXPECT_TRUE(shape->draw()); });
    EXPECT_NE(log.find("no program for pattern 2 gradient 7"), std::string::npos) << log;
    EXPECT_EQ(shape->painter()->uploadCount(), 0);
    EXPECT_EQ(pixel(canvas.read(), 16, 8, 8)[3], 0);
}

TEST_F(ShapeDrawTest, GradientProgramsAreNamedByKindAndDepthAndRegistered)
{
    ShapeCanvas canvas(16, 16);
    auto shape = std::make_shared<PLShape>(&canvas.layer);
    auto brush = std::make_shared<PLGradientFillBrush>();
    shape->setBrush(brush);
    shape->addPath(path(box(0, 0, 16, 16)));
    shape->prepareForTime(kFrame0);
    shape->draw();
    // The name is built from the pattern kind, the gradient kind and an optional depth suffix: 2
    // for a gradient pattern, 1 for linear. Programs are registered under it, so two variants must
    // not share a name.
    EXPECT_EQ(shape->painter()->programName(), "PLPainter_2_1");
    brush->setGradientType(PLGradientRadial);
    shape->prepareForTime(kFrame0);
    shape->setDrawDepth(true);
    shape->draw();
    EXPECT_EQ(shape->painter()->programName(), "PLPainter_2_2_d");
    EXPECT_NE(canvas.settings->shaderManager()->getShader("PLPainter_2_2_d"), nullptr);
    // A solid pattern has no use for a gradient kind, so the 3 is replaced by 1 and solid brushes
    // share one program whatever kind is passed.
    EXPECT_EQ(PLPainter::ProgramName(0, 3, false), "PLPainter_0_1");
}

// Small changes are tolerated so that an animated width or zoom does not rebuild the mesh in each
// frame. The pairs bracket the limits: a width change of 0.15 is kept and 0.25 is not, and a zoom
// of 1.2 is kept and 1.3 is not. Zooming out counts by the same ratio, 1 / 0.75 being about 1.33.
// The mitre limit matters only with join style 1.
TEST(ShapeNode, MeshRebuildThresholds)
{
    struct Case {
        const char* name;
        std::function<void(PLSolidStrokeBrush&, PixelLayer&)> change;
        int join;
        bool rebuilds;
    } cases[] = {
        {"width 2 to 2.15", [](PLSolidStrokeBrush& b, PixelLayer&) { b.setWidth(2.15f); }, 1, false},
        {"width 2 to 2.25", [](PLSolidStrokeBrush& b, PixelLayer&) { b.setWidth(2.25f); }, 1, true},
        {"miter +0.05 under miter", [](PLSolidStrokeBrush& b, PixelLayer&) { b.setMiterLimit(4.05f); }, 1, false},
        {"miter +0.5 under miter", [](PLSolidStrokeBrush& b, PixelLayer&) { b.setMiterLimit(4.5f); }, 1, true},
        {"miter +0.5 under round", [](PLSolidStrokeBrush& b, PixelLayer&) { b.setMiterLimit(4.5f); }, 2, false},
        {"cap", [](PLSolidStrokeBrush& b, PixelLayer&) { b.setLineCapStyle(2); }, 1, true},
        {"join", [](PLSolidStrokeBrush& b, PixelLayer&) { b.setLineJoinStyle(3); }, 1, true},
        {"colour only", [](PLSolidStrokeBrush& b, PixelLayer&) { b.setColor(0, 1, 0); }, 1, false},
        {"zoom 1.2", [](PLSolidStrokeBrush&, PixelLayer& l) { l.mMvp = l.mMvp * Mat4T<float>::scaling(1.2f, 1.2f, 1); },
            1, false},
        {"zoom 1.3", [](PLSolidStrokeBrush&, PixelLayer& l) { l.mMvp = l.mMvp * Mat4T<float>::scaling(1.3f, 1.3f, 1); },
            1, true},
        {"zoom 0.75",
            [](PLSolidStrokeBrush&, PixelLayer& l) { l.mMvp = l.mMvp * Mat4T<float>::scaling(0.75f, 0.75f, 1); }, 1,
            true},
    };
    for (const Case& c : cases) {
        PixelLayer layer(100, 100);
        PLShape shape(&layer);
        auto brush = std::make_shared<PLSolidStrokeBrush>(1, 0, 0);
        // The join is set before the first preparation, so the first mesh already uses it and the
        // count after the change reflects that change alone.
        brush->setLineJoinStyle(c.join);
        shape.setBrush(brush);
        shape.addPath(path(box(10, 10, 50, 50)));
        shape.prepareForTime(kFrame0);
        // Settles the first build, so that the second preparation reacts only to what c.change
        // does.
        shape.handleChanged();
        ASSERT_EQ(shape.meshBuilds(), 1) << c.name;
        c.change(*brush, layer);
        shape.prepareForTime(kFrame1);
        EXPECT_EQ(shape.meshBuilds(), c.rebuilds ? 2 : 1) << c.name;
    }
}

TEST(ShapeNode, FillRuleRebuildsAndOpacityWithTheSameValueMarksNothing)
{
    PixelLayer layer(100, 100);
    PLShape shape(&layer);
    auto brush = std::make_shared<PLSolidFillBrush>(1, 0, 0);
    shape.setBrush(brush);
    shape.addPath(path(box(10, 10, 50, 50)));
    shape.prepareForTime(kFrame0);
    shape.handleChanged();
    // Colour does not enter the mesh, while the fill rule decides which areas are covered, so only
    // the second of these changes triggers a build.
    brush->setColor(0, 0, 1);
    shape.prepareForTime(kFrame1);
    EXPECT_EQ(shape.meshBuilds(), 1);
    brush->setFillRule(1);
    shape.prepareForTime(kFrame1);
    EXPECT_EQ(shape.meshBuilds(), 2);
    shape.handleChanged();
    // The opacity is 100 already. Setting an equal value must not mark the shape as changed, or a
    // static tree would look changed in each frame.
    shape.setOpacity(100);
    EXPECT_FALSE(shape.stateChanged());
    shape.setOpacity(50);
    EXPECT_TRUE(shape.stateChanged());
}

// The screen scale feeds the mesh thresholds, so zero, infinity or NaN must not get through. Where
// no scale can be measured the shape uses exactly 1.
TEST(ShapeNode, DegenerateScalesKeepAFinitePositiveScale)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        PLPathData data;
        float zoom;
    } cases[] = {
        {"all vertices on one point", polygon({{5, 5}, {5, 5}, {5, 5}}), 1},
        {"layer scaled to nothing", box(0, 0, 10, 10), 0},
        {"non-finite vertex", polygon({{0, 0}, {nan, 3}, {10, 10}}), 1},
    };
    for (const Case& c : cases) {
        PixelLayer layer(64, 64);
        layer.mMvp = layer.mMvp * Mat4T<float>::scaling(c.zoom, c.zoom, 1);
        PLShape shape(&layer);
        shape.setBrush(std::make_shared<PLSolidStrokeBrush>(1, 1, 1));
        shape.addPath(path(c.data));
        shape.prepareForTime(kFrame0);
        EXPECT_TRUE(std::isfinite(shape.screenScale()) && shape.screenScale() > 0) << c.name;
        EXPECT_EQ(shape.screenScale(), 1.0) << c.name;
    }
    // These zooms can be measured but are extreme, so they are clamped to the range from kMinScale
    // to kMaxScale instead of being replaced by 1.
    for (float zoom : {1e-9f, 1e9f}) {
        PixelLayer layer(64, 64);
        layer.mMvp = layer.mMvp * Mat4T<float>::scaling(zoom, zoom, 1);
        PLShape shape(&layer);
        shape.setBrush(std::make_shared<PLSolidStrokeBrush>(1, 1, 1));
        shape.addPath(path(box(0, 0, 10, 10)));
        shape.prepareForTime(kFrame0);
        EXPECT_GE(shape.screenScale(), PLShape::kMinScale) << zoom;
        EXPECT_LE(shape.screenScale(), PLShape::kMaxScale) << zoom;
    }
    PixelLayer layer(64, 64);
    PLShape empty(&layer);
    empty.setBrush(std::make_shared<PLSolidFillBrush>(1, 1, 1));
    empty.prepareForTime(kFrame0);
    EXPECT_EQ(empty.screenScale(), 1.0);
    // A shape without paths reports false, in contrast to one whose brush merely has no program.
    EXPECT_FALSE(empty.draw());
}

TEST(ShapeNode, AssignmentAppendsTheOtherShapesPaths)
{
    PixelLayer layer(10, 10);
    PLShape a(&layer);
    a.addPath(path(box(0, 0, 1, 1)));
    PLShape b(&layer);
    b.addPath(path(box(0, 0, 2, 2)));
    b.addPath(path(box(0, 0, 3, 3)));
    // Assignment keeps the target's own path and adds the two from b, giving 3. Copy construction
    // starts from nothing and ends with 2.
    a = b;
    EXPECT_EQ(a.pathCount(), 3u);
    PLShape c(b);
    EXPECT_EQ(c.pathCount(), 2u);
    EXPECT_FLOAT_EQ(c.opacity(), 100);
}

TEST_F(ShapeDrawTest, PathFillPathStrokeCoversTheRightAreasInBothCompositeOrders)
{
    // The stroke is 4 wide and reaches 2 to either side of an outline, so on A's left edge at 8 it
    // covers 6 to 10. Pixel 6 lies outside the fill and is blue in both orders; pixel 9 lies under
    // both brushes and shows which one is on top: blue for order 2, red for order 1.
    struct Case {
        int order;
        bool innerEdgeBlue;
    } cases[] = {{2, true}, {1, false}};
    for (const Case& c : cases) {
        ShapeCanvas canvas(64, 32);
        PLGroup group(&canvas.layer);
        group.addPath(path(box(8, 8, 16, 16)));
        auto fill = std::make_shared<PLSolidFillBrush>(1, 0, 0);
        group.addBrush(fill);
        // This path comes after the fill but before the stroke, so the stroke draws both boxes and
        // the fill only the first.
        group.addPath(path(box(40, 8, 16, 16)));
        auto stroke = std::make_shared<PLSolidStrokeBrush>(0, 0, 1);
        stroke->setWidth(4);
        stroke->setCompositeOrder(static_cast<PLCompositeOrder>(c.order));
        group.addBrush(stroke);

        group.prepareForTime(kFrame0);
        PLGroup::ShapeCollectData collect;
        ASSERT_TRUE(group.draw(kFrame0, collect));
        EXPECT_EQ(group.shapeCount(), 2u);
        EXPECT_EQ(collect.paths.size(), 2u);
        const std::vector<uint8_t> rgba = canvas.read();
        auto rgbaAt = [&](int x, int y) {
            const uint8_t* p = pixel(rgba, 64, x, y);
            return std::vector<int>{p[0], p[1], p[2], p[3]};
        };
        EXPECT_EQ(rgbaAt(16, 16), (std::vector<int>{255, 0, 0, 255})) << "inside A, order " << c.order;
        EXPECT_EQ(rgbaAt(6, 16), (std::vector<int>{0, 0, 255, 255})) << "outside A's edge, order " << c.order;
        EXPECT_EQ(
            rgbaAt(9, 16), c.innerEdgeBlue ? (std::vector<int>{0, 0, 255, 255}) : (std::vector<int>{255, 0, 0, 255}))
            << "inside A's edge, order " << c.order;
        // Pixel 48 is the middle of B, well clear of its stroke, which ends at 42 on the left. Any
        // colour here would mean that the fill had picked up a path added after it.
        EXPECT_EQ(rgbaAt(48, 16), (std::vector<int>{0, 0, 0, 0})) << "the fill draws A only";
        EXPECT_EQ(rgbaAt(41, 16), (std::vector<int>{0, 0, 255, 255})) << "B's edge, order " << c.order;
        EXPECT_EQ(rgbaAt(32, 2), (std::vector<int>{0, 0, 0, 0}));
    }
}

TEST_F(ShapeDrawTest, UnchangedGroupKeepsItsShapesAndMeshes)
{
    ShapeCanvas canvas(32, 32);
    PLGroup group(&canvas.layer);
    group.addPath(path(box(4, 4, 16, 16)));
    group.addBrush(std::make_shared<PLSolidFillBrush>(0, 1, 0));
    std::vector<std::shared_ptr<PLShape>> first;
    for (const TimeUnit& t : {kFrame0, kFrame1}) {
        group.prepareForTime(t);
        PLGroup::ShapeCollectData collect;
        ASSERT_TRUE(group.draw(t, collect));
        group.handleChanged();
        if (first.empty()) {
            // Holding the shared pointers keeps the first frame's shapes alive, so a newly made
            // shape cannot reuse the address and pass the comparison below by accident.
            first = group.shapes();
        }
    }
    ASSERT_EQ(group.shapes().size(), 1u);
    EXPECT_EQ(group.shapes()[0], first[0]);
    EXPECT_EQ(first[0]->meshBuilds(), 1);
}

TEST(ShapeGroup, TransformOfAnchorScaleRotationAndSkew)
{
    PixelLayer layer(10, 10);
    PLGroup group(&layer);
    group.setAnchor(Vec2T<float>(10, 0));
    group.setScale(Vec2T<float>(200, 100));
    group.setRotation(90);
    group.setPosition(Vec2T<float>(5, 7));
    group.prepareTransformForTime(kFrame0);
    // The steps run anchor, scale, rotation, position: (11, 0) less the anchor is (1, 0), doubled
    // in x is (2, 0), turned by 90 degrees is (0, 2), and moved is (5, 9). Rotating before scaling
    // would give (5, 8).
    const Vec2T<double> p = group.groupTransform().apply(Vec2T<double>(11, 0));
    EXPECT_NEAR(p.x, 5, 1e-5);
    EXPECT_NEAR(p.y, 9, 1e-5);

    PLGroup skewed(&layer);
    skewed.setSkew(20, 0);
    skewed.prepareTransformForTime(kFrame0);
    // The entry is minus the tangent of 20 degrees, and the opposite entry stays zero because the
    // skew axis is 0.
    EXPECT_NEAR(skewed.groupTransform().b, -0.36397, 1e-5);
    EXPECT_NEAR(skewed.groupTransform().c, 0, 1e-12);
}

TEST(ShapeGroup, EffectorsWorkOnThePathsBeforeThemIncludingSubGroups)
{
    PixelLayer layer(64, 64);
    PLGroup group(&layer);
    auto first = PLEffector::Create("ADBE Vector Filter - Trim");
    group.addEffector(first);
    auto a = path(box(0, 0, 10, 10));
    group.addPath(a);
    auto sub = std::make_shared<PLGroup>(&layer);
    auto b = path(box(20, 0, 10, 10));
    sub->addPath(b);
    group.addGroup(sub);
    auto disabled = path(box(40, 0, 10, 10));
    disabled->rootStream()->setEnable(false);
    group.addPath(disabled);
    auto last = PLEffector::Create("ADBE Vector Filter - Repeater");
    group.addEffector(last);
    group.prepareForTime(kFrame0);
    // The trim was added ahead of the paths, so it gets none. The repeater comes last and gets a,
    // then b from the sub-group, in tree order and without the disabled path.
    EXPECT_TRUE(first->paths().empty());
    EXPECT_EQ(last->paths(), (std::vector<std::shared_ptr<PLPath>>{a, b}));
    EXPECT_TRUE(disabled->pathCaches().empty() || disabled->version() == 0) << "a disabled path is not prepared";
}

// What a tree paints lies within its paths' boxes grown by the reach of the strokes that draw them (a mitre up to
// its limit), both through the transforms of the groups they are in; disabled paths add nothing; an effector
// makes the paths' boxes no bound at all.
TEST(ShapeGroup, PaintedBoundsGrowByStrokeReachThroughGroupTransformsAndAreRefusedUnderAnEffector)
{
    PixelLayer layer(200, 200);
    PLGroup root(&layer);
    auto sub = std::make_shared<PLGroup>(&layer);
    sub->setPosition(Vec2T<float>(50, 50));
    sub->setScale(Vec2T<float>(200, 200));
    sub->addPath(path(box(0, 0, 10, 10)));
    auto thin = std::make_shared<PLSolidStrokeBrush>(1, 0, 0);
    thin->setWidth(2);
    thin->setLineJoinStyle(2);
    sub->addBrush(thin);
    root.addGroup(sub);
    // If this disabled box counted, the bounds would stretch to 160, so the widths checked below
    // also prove that it is skipped.
    auto far = path(box(150, 150, 10, 10));
    far->rootStream()->setEnable(false);
    root.addPath(far);

    RectT<double> bounds;
    root.prepareForTime(kFrame0);
    // The sub-group doubles its box of 0 to 10 and moves it to 50 to 70. Growing that by 4 on both
    // sides gives 46 as the start and 20 + 8 = 28 as the size.
    ASSERT_TRUE(root.paintedBounds(kFrame0, bounds));
    // The sub-group's round-joined stroke reaches 2 x 1 of its units, 4 of the root's, beyond 50..70.
    EXPECT_NEAR(bounds.x, 46, 1e-9);
    EXPECT_NEAR(bounds.y, 46, 1e-9);
    EXPECT_NEAR(bounds.width, 28, 1e-9);
    EXPECT_NEAR(bounds.height, 28, 1e-9);

    auto mitred = std::make_shared<PLSolidStrokeBrush>(1, 0, 0);
    mitred->setWidth(4);
    mitred->setLineJoinStyle(1);
    mitred->setMiterLimit(3);
    // This brush belongs to the root, so its width is in root units and is not doubled by the
    // sub-group's scale. The reach is half the width times the mitre limit, 2 * 3 = 6, which beats
    // the 4 of the inner stroke: the start is 44 and the width 20 + 12 = 32.
    root.addBrush(mitred);
    root.prepareForTime(kFrame0);
    ASSERT_TRUE(root.paintedBounds(kFrame0, bounds));
    // The root's stroke of the sub-group's path: a mitre of 3 x 2 beyond 50..70.
    EXPECT_NEAR(bounds.x, 44, 1e-9);
    EXPECT_NEAR(bounds.width, 32, 1e-9);

    PLGroup unpainted(&layer);
    unpainted.addPath(path(box(0, 0, 10, 10)));
    unpainted.prepareForTime(kFrame0);
    // A path without a brush paints nothing. That is a successful answer with an empty rectangle,
    // distinct from the refusal below, and it must overwrite the bounds left by the previous
    // query.
    ASSERT_TRUE(unpainted.paintedBounds(kFrame0, bounds));
    EXPECT_TRUE(bounds.isEmpty());

    for (const char* name : {"ADBE Vector Filter - Trim", "ADBE Vector Filter - Repeater"}) {
        auto effector = PLEffector::Create(name);
        // The effector sits in the sub-group while the question is put to the root, so a refusal
        // has to travel up the tree. The returned key is needed to remove it again, so that the
        // next name is tested on its own.
        const std::string key = sub->addEffector(effector);
        root.prepareForTime(kFrame0);
        EXPECT_FALSE(root.paintedBounds(kFrame0, bounds)) << name;
        sub->removeEffector(key);
    }
}

TEST_F(ShapeDrawTest, StaticTreeWithEffectorsIsMeshedOnceAndEmptyGradientsDrawNothing)
{
    ShapeCanvas canvas(32, 32);
    PLGroup group(&canvas.layer);
    group.addPath(path(box(4, 4, 16, 16)));
    std::shared_ptr<PLEffector> trim = PLEffector::Create("ADBE Vector Filter - Trim");
    // The end value of 60 makes the trim really cut the outline. Its result is the same in each
    // frame, so running the effector must not by itself cause another mesh build.
    trim->rootStream()->getKeyframeStreamByMatchName("ADBE Vector Trim End")->setDefaultValue(PropertyValue(60.0));
    group.addEffector(trim);
    auto gradient = std::make_shared<PLGradientFillBrush>();
    group.addBrush(gradient);
    for (const TimeUnit& t : {kFrame0, kFrame1, TimeUnit(2LL, 30.0)}) {
        group.prepareForTime(t);
        PLGroup::ShapeCollectData collect;
        ASSERT_TRUE(group.draw(t, collect));
        group.handleChanged();
    }
    ASSERT_EQ(group.shapes().size(), 1u);
    EXPECT_EQ(group.shapes()[0]->meshBuilds(), 1);

    // Replacing the gradient value with a number leaves the brush without colours. The canvas is
    // cleared next, because the earlier frames have already painted the pixel that is checked.
    gradient->colorStream()->setDefaultValue(PropertyValue(1.0));
    canvas.clear();
    group.prepareForTime(kFrame0);
    PLGroup::ShapeCollectData collect;
    group.draw(kFrame0, collect);
    EXPECT_EQ(pixel(canvas.read(), 32, 10, 10)[3], 0) << "no colours, nothing drawn";
}

TEST_F(ShapeDrawTest, RepeaterCopiesThatOverlapAreFilledByTheirFillRule)
{
    // Copies of one square moved along the diagonal, filled at half opacity: thousands of crossings between the
    // copies, none within one. Every pixel that no copy's edge passes through is either covered once (128, red)
    // or empty, as the rule says of the copies that contain it: non-zero where any does, even-odd (the rule of
    // a fill without one) where an odd number do.
    struct Case {
        const char* name;
        int rule; // 0: none set
        int copies;
        double step;
        double side;
        double origin;
        // The canvas has room for the last copy: with 160 copies 1 px apart it ends at 2 + 159 +
        // 20 = 181, within 184.
        int canvas;
        bool threeD;
    } cases[] = {
        {"non-zero, 1,000 copies 0.05 px apart", PLFillRuleNonZero, 1000, 0.05, 2, 4, 64, false},
        {"non-zero, 160 copies 1 px apart", PLFillRuleNonZero, 160, 1, 20, 2, 184, false},
        {"no rule, 160 copies 1 px apart", 0, 160, 1, 20, 2, 184, false},
        {"even-odd, 161 copies 1 px apart", PLFillRuleEvenOdd, 161, 1, 20, 2, 184, false},
        {"no rule, 160 copies 1 px apart on a 3D layer", 0, 160, 1, 20, 2, 184, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShapeCanvas canvas(c.canvas, c.canvas);
        canvas.clear();
        if (c.threeD) {
            // The flag must not change the picture: this case expects the same pixels as its flat
            // counterpart.
            canvas.layer.addLayerFlags(RenderLayer::kFlag3D);
        }
        PLGroup group(&canvas.layer);
        group.addPath(path(box(c.origin, c.origin, c.side, c.side)));
        auto repeater = std::make_shared<PLRepeatEffector>();
        repeater->copiesStream()->setDefaultValue(PropertyValue(static_cast<double>(c.copies)));
        repeater->positionStream()->setDefaultValue(
            PropertyValue(Vec2T<float>(static_cast<float>(c.step), static_cast<float>(c.step)), true));
        group.addEffector(repeater);
        auto fill = std::make_shared<PLSolidFillBrush>(1, 0, 0);
        fill->setOpacity(50);
        // With rule 0 the setter is not called at all, so the brush goes through the state of a
        // fill rule that was never set.
        if (c.rule != 0) {
            fill->setFillRule(c.rule);
        }
        group.addBrush(fill);
        group.prepareForTime(kFrame0);
        PLGroup::ShapeCollectData collect;
        // An ASSERT inside the lambda leaves only the lambda, so the checks after it still run
        // when drawing fails.
        std::string log = nqtest::captureLog([&] { ASSERT_TRUE(group.draw(kFrame0, collect)); });
        // An empty log shows that the copies stayed within the limits and that nothing was refused
        // or dropped on the way.
        EXPECT_TRUE(log.empty()) << log;
        const std::vector<uint8_t> rgba = canvas.read();
        const bool evenOdd = c.rule != PLFillRuleNonZero;
        // Copies containing (x, y); edges are at origin + k * step and origin + side + k * step.
        const auto inside = [&](double x, double y) {
            int count = 0;
            for (int i = 0; i < c.copies; ++i) {
                const double low = c.origin + i * c.step;
                count += x > low && x < low + c.side && y > low && y < low + c.side ? 1 : 0;
            }
            // With steps of 1 and sides of 20, a pixel well inside the band lies in 20 - |x - y|
            // copies. Pixel (50, 50) is in 20, an even number, so even-odd leaves it empty; pixel
            // (51, 50) is in 19 and is filled. Non-zero fills both.
            return evenOdd ? count % 2 == 1 : count > 0;
        };
        int filled = 0;
        int holes = 0;
        int wrong = 0;
        for (int y = 0; y < c.canvas; ++y) {
            for (int x = 0; x < c.canvas; ++x) {
                const bool centre = inside(x + 0.5, y + 0.5);
                bool clean = true;
                // Samples near the four corners are compared with the centre. Where they disagree
                // the border of the filled area crosses the pixel, its alpha is a blend, and the
                // test passes over it.
                for (double dx : {0.02, 0.98}) {
                    for (double dy : {0.02, 0.98}) {
                        clean = clean && inside(x + dx, y + dy) == centre;
                    }
                }
                if (!clean) {
                    continue;
                }
                const uint8_t* p = pixel(rgba, c.canvas, x, y);
                // A covered pixel must read 128 however many copies lie over it. Blending two
                // copies one after the other at half opacity would give about 192.
                const bool ok = centre ? std::abs(p[3] - 128) <= 2 && std::abs(p[0] - 128) <= 2 : p[3] == 0;
                // The counter rises for each bad pixel, but only the first five are reported, so a
                // broken fill does not flood the output.
                if (!ok && ++wrong <= 5) {
                    ADD_FAILURE() << "pixel " << x << ", " << y << ": alpha " << int(p[3]) << ", expected "
                                  << (centre ? "covered" : "empty");
                }
                filled += centre ? 1 : 0;
                const double d = x - y;
                // Counts empty pixels in the part of the band that lies away from both ends and
                // from its slanted sides. Non-zero covers that region completely, so any hole
                // there comes from the even-odd rule.
                holes += !centre && std::fabs(d) < c.side - 1 && x > c.origin + c.side && y > c.origin + c.side
                        && x < c.origin + c.copies * c.step && y < c.origin + c.copies * c.step
                    ? 1
                    : 0;
            }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(filled, 100) << "the band is drawn";
        EXPECT_EQ(holes > 0, evenOdd) << "even-odd leaves every other diagonal of the band empty";
    }
}

TEST(ShapeNode, ZoomRemeshesAtAFactorOf1_25AndReflattensAtAFactorOf4)
{
    // The ratio works in both directions, so 0.2 is a factor of 5 and behaves like a zoom of 5. A
    // zoom of 3 lies between the limits: the mesh is rebuilt from the outline as already
    // flattened.
    struct Case {
        float zoom;
        bool remeshed;
        bool reflattened;
    } cases[] = {{1.2f, false, false}, {3, true, false}, {5, true, true}, {0.2f, true, true}};
    for (const Case& c : cases) {
        PixelLayer layer(100, 100);
        PLShape shape(&layer);
        shape.setBrush(std::make_shared<PLSolidFillBrush>(1, 0, 0));
        auto p = path(box(10, 10, 50, 50));
        shape.addPath(p);
        shape.prepareForTime(kFrame0);
        shape.handleChanged();
        // The path's version rises when its outline is made anew, which separates a new flattening
        // from a mere mesh rebuild.
        const int version = p->version();
        layer.mMvp = layer.mMvp * Mat4T<float>::scaling(c.zoom, c.zoom, 1);
        shape.prepareForTime(kFrame1);
        EXPECT_EQ(shape.meshBuilds(), c.remeshed ? 2 : 1) << c.zoom;
        EXPECT_EQ(p->version() != version, c.reflattened) << c.zoom;
        // The scale follows the layer even where the mesh is kept, as for 1.2.
        EXPECT_NEAR(shape.screenScale(), c.zoom, 1e-4) << c.zoom;
    }
}

TEST_F(ShapeDrawTest, ImageEdgeTypesAndGradientEndsColourTheRightPixels)
{
    // A 2 x 1 image, red then blue, one texel per shape unit, over an 8 x 2 box.
    std::vector<uint8_t> texels = {255, 0, 0, 255, 0, 0, 255, 255};
    auto texture = std::make_shared<GLTexture>(CreateTexture(2, 1, true, texels.data()));
    const std::vector<int> red = {255, 0, 0, 255};
    const std::vector<int> blue = {0, 0, 255, 255};
    const std::vector<int> none = {0, 0, 0, 0};
    // Each brush is made by a function called inside the loop, so each case gets a fresh one.
    // Pixel 7 tells the edge types apart: repeating a width of 2 gives 7 mod 2 = 1, the blue
    // texel, while mirroring has a period of 4 and gives position 3, the red one.
    struct Case {
        const char* name;
        std::function<std::shared_ptr<PLBrush>()> brush;
        std::vector<std::vector<int>> row; // pixels 0, 1, 2, 3, 7
    } cases[] = {
        {"image, transparent outside",
            [&] {
                auto b = std::make_shared<PLImageFillBrush>(texture);
                b->edgeType = 0;
                return b;
            },
            {red, blue, none, none, none}},
        {"image, repeated",
            [&] {
                // The edge type is left at its default, which repeats the image. The expected row
                // stays at full strength although the opacity is 50.
                auto b = std::make_shared<PLImageFillBrush>(texture);
                b->setOpacity(50);
                return b;
            },
            {red, blue, red, blue, blue}},
        {"image, mirrored",
            [&] {
                auto b = std::make_shared<PLImageFillBrush>(texture);
                b->edgeType = 3;
                return b;
            },
            {red, blue, blue, red, red}},
        {"linear gradient from x 2 to x 6",
            [&] {
                auto b = std::make_shared<PLGradientFillBrush>();
                // The built-in stops are cleared first, or they would mix with the ones added
                // here.
                b->clearStops();
                b->addColorStop(0, 1, 0, 0);
                b->addColorStop(10000, 0, 0, 1);
                b->addOpacityStop(0, 100);
                // Colour is taken at the pixel centre: pixel 2 is at (2.5 - 2) / 4 = 0.125, which
                // gives red 223 and blue 32, and pixel 3 is at 0.375, which gives 159 and 96.
                // Before the start and past the end the nearest stop's colour continues.
                b->setStartPoint(Vec2T<double>(2, 0));
                b->setEndPoint(Vec2T<double>(6, 0));
                return b;
            },
            {red, red, {223, 0, 32, 255}, {159, 0, 96, 255}, blue}},
    };
    for (const Case& c : cases) {
        ShapeCanvas canvas(8, 2);
        canvas.clear();
        PLShape shape(&canvas.layer);
        // Without the soft edge the outermost pixels, 0 and 7, keep their full colour and can be
        // compared like the inner ones.
        shape.setAntiAlias(false);
        shape.setBrush(c.brush());
        shape.addPath(path(box(0, 0, 8, 2)));
        shape.prepareForTime(kFrame0);
        shape.draw();
        const std::vector<uint8_t> rgba = canvas.read();
        const int xs[] = {0, 1, 2, 3, 7};
        for (size_t i = 0; i < 5; ++i) {
            const uint8_t* p = pixel(rgba, 8, xs[i], 0);
            for (int k = 0; k < 4; ++k) {
                EXPECT_NEAR(p[k], c.row[i][static_cast<size_t>(k)], 2) << c.name << " x " << xs[i] << " channel " << k;
            }
        }
    }
}

// The first frame builds a mesh but paints nothing, so the geometry is still waiting when
// handleChanged settles the frame. The upload must stay pending past that call, because the second
// frame builds no new mesh that would trigger it.
TEST_F(ShapeDrawTest, MeshSkippedByAnUndrawableBrushIsUploadedWhenTheBrushCanDraw)
{
    struct Case {
        const char* name;
        std::function<void(PLGradientFillBrush&)> undrawable;
        std::function<void(PLGradientFillBrush&)> drawable;
    } cases[] = {
        {"gradient without colours",
            [](PLGradientFillBrush& b) { b.colorStream()->setDefaultValue(PropertyValue(1.0)); },
            [](PLGradientFillBrush& b) {
                // Takes the regular colour value from a temporary brush, which lives until the end
                // of this statement and so outlasts the call that uses its value.
                b.colorStream()->setDefaultValue(*PLGradientFillBrush().colorStream()->defaultValue());
            }},
        {"unknown gradient kind", [](PLGradientFillBrush& b) { b.setGradientType(static_cast<PLGradientType>(7)); },
            [](PLGradientFillBrush& b) { b.setGradientType(PLGradientLinear); }},
    };
    for (const Case& c : cases) {
        ShapeCanvas canvas(16, 16);
        canvas.clear();
        PLShape shape(&canvas.layer);
        auto brush = std::make_shared<PLGradientFillBrush>();
        c.undrawable(*brush);
        shape.setBrush(brush);
        shape.addPath(path(box(0, 0, 16, 16)));
        shape.prepareForTime(kFrame0);
        // The log is captured only to keep an expected error message out of the test output.
        nqtest::captureLog([&] { shape.draw(); });
        shape.handleChanged();
        EXPECT_EQ(pixel(canvas.read(), 16, 8, 8)[3], 0) << c.name;

        c.drawable(*brush);
        canvas.clear();
        shape.prepareForTime(kFrame1);
        shape.draw();
        shape.handleChanged();
        EXPECT_EQ(shape.meshBuilds(), 1) << c.name;
        EXPECT_EQ(pixel(canvas.read(), 16, 8, 8)[3], 255) << c.name << ": the mesh built before is drawn";
    }
}

// Trims and repeaters ran outside the frame's budget (a shape layer of many trimmed groups took minutes a frame, a
// trim of many outlines quadratic time to hand its results back). Each now takes the points it reads and writes
// from the budget; one that finds too little left is not run and its paths draw nothing that frame, and the next
// frame with room runs it again.
TEST(ShapeGroup, EffectorsTakeTheirWorkFromTheBudgetAndLeaveTheirPathsEmptyPastIt)
{
    PixelLayer layer(64, 64);
    struct Case {
        const char* name;
        const char* matchName;
        // The repeater's figure is the 400 points it reads plus 3 * 400 = 1200 that it writes.
        size_t work; // of 100 squares of 4 points
    } cases[] = {
        {"trim to one range", "ADBE Vector Filter - Trim", 400},
        {"repeater of 3 copies", "ADBE Vector Filter - Repeater", 1600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PLGroup group(&layer);
        std::vector<std::shared_ptr<PLPath>> paths;
        for (int i = 0; i < 100; ++i) {
            // Lays the squares out in ten rows of ten, 6 apart and 4 wide, so they do not touch.
            paths.push_back(path(box(i % 10 * 6, i / 10 * 6, 4, 4)));
            group.addPath(paths.back());
        }
        std::shared_ptr<PLEffector> effector = PLEffector::Create(c.matchName);
        // The factory returns the base type, so the cast finds out which effector this is and sets
        // the parameter that gives it real work.
        if (auto* trim = dynamic_cast<PLTrimEffector*>(effector.get())) {
            trim->endStream()->setDefaultValue(PropertyValue(50.0));
        } else if (auto* repeater = dynamic_cast<PLRepeatEffector*>(effector.get())) {
            repeater->copiesStream()->setDefaultValue(PropertyValue(3.0));
        }
        group.addEffector(effector);
        const auto points = [&] {
            size_t n = 0;
            for (const auto& p : paths) {
                // Goes through a const reference, so that counting uses read access to the
                // outlines.
                for (const auto& cache : static_cast<const PLPath&>(*p).pathCaches()) {
                    n += cache->points.size();
                }
            }
            return n;
        };

        PLWorkBudget scarce;
        // One point short of the need tests the exact limit. The effector runs completely or not
        // at all, so the budget must come back untouched.
        scarce.effectorPoints = c.work - 1;
        group.prepareForTime(kFrame0, &scarce);
        EXPECT_EQ(scarce.refusedEffectors, 1u);
        EXPECT_EQ(scarce.effectorPoints, c.work - 1) << "nothing taken";
        EXPECT_EQ(points(), 0u) << "the paths draw nothing";

        PLWorkBudget ample;
        // Nothing about the group has changed since the refused frame, so the refusal itself must
        // not be remembered as a finished result. A fresh budget starts at kMaxEffectorPoints, and
        // what is missing afterwards is the work taken.
        group.prepareForTime(kFrame1, &ample);
        EXPECT_EQ(ample.refusedEffectors, 0u);
        EXPECT_EQ(PLWorkBudget::kMaxEffectorPoints - ample.effectorPoints, c.work);
        const size_t made = points();
        EXPECT_GT(made, 0u);
        // This is the time at which the effector was refused before. Without a budget it must run
        // in full and not bring back the empty outlines.
        group.prepareForTime(kFrame0);
        EXPECT_EQ(points(), made) << "without a budget the effector runs as with room";
    }
}
