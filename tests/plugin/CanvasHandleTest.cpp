// The canvas editors' handles: hit distances, scaling by edges and corners, rotation by the swept angle and
// moving the anchor without moving the layer.
#include <cmath>

#include <gtest/gtest.h>

#include "CanvasTestSupport.h"
#include "PluginTestSupport.h"
#include "View/CanvasEditor/CanvasAnchorEditor.h"
#include "View/CanvasEditor/CanvasTransformEditor.h"
#include "support/UiTestKit.h"

using namespace NQVideoEngine::Fennick::CanvasEditor;
using namespace CanvasTest;
using PluginTest::MakeApplication;
using PluginTest::RunInChild;

// The hit test compares distances in view coordinates, so a handle keeps its size on screen at
// every zoom. A point that misses the handles falls back to Translate inside the layer and to None
// outside it, which is why 8 pixels to either side of the right middle give different modes.
TEST(CanvasTransformEditor, HandleHitsStrictlyWithinEightViewPixels)
{
    RunInChild([](const QString&) {
        MakeApplication();
        CanvasEditorWidget widget(800, 600);
        Show(widget, 800, 600);
        // At canvas zoom 2 the distances are still view pixels.
        widget.setCanvasScale(2, QPointF(400, 300));
        CanvasLayer* layer = AddLayer(widget, 100, 60, QPointF(50, 30), QPointF(400, 300));
        CanvasLayer* small = AddLayer(widget, 4, 4, QPointF(0, 0), QPointF(100, 50));
        widget.startEdit(layer, CanvasEditorMode::Move);
        auto* editor = qobject_cast<CanvasTransformEditor*>(widget.editor());
        ASSERT_NE(editor, nullptr);
        // This matrix goes from layer to view coordinates. The offsets in the table are added
        // after mapping, so they are view pixels and are not doubled by the zoom.
        const QMatrix m = layer->globalTransform();
        const QPointF topLeft = m.map(QPointF(0, 0));
        const QPointF right = m.map(QPointF(100, 30));
        const struct {
            const char* name;
            QPointF point;
            CanvasTransformMode expected;
        } cases[] = {
            {"8 left of the top-left corner", topLeft + QPointF(-8, 0), CanvasTransformMode::None},
            {"7.9 left of the top-left corner", topLeft + QPointF(-7.9, 0), CanvasTransformMode::TopLeft},
            {"8 right of the right middle", right + QPointF(8, 0), CanvasTransformMode::None},
            {"7.9 right of the right middle", right + QPointF(7.9, 0), CanvasTransformMode::Right},
            {"inside, away from handles", m.map(QPointF(30, 20)), CanvasTransformMode::Translate},
            {"8 inside the right middle", right + QPointF(-8, 0), CanvasTransformMode::Translate},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(editor->getTransformMode(c.point), c.expected);
        }
        // Handles of a small layer overlap: the top-left corner is tested first.
        widget.setCurrentLayer(small);
        // At zoom 2 the layer is 8 view pixels wide. The point (1, 0) is 2 pixels from the
        // top-left corner and 2 from the top middle, so the order of the tests decides, not the
        // distance.
        const QPointF between = small->globalTransform().map(QPointF(1, 0));
        EXPECT_EQ(editor->getTransformMode(between), CanvasTransformMode::TopLeft);
    });
}

// The scale follows from the distance between the handle and the fixed point, and the position
// moves so that the fixed point stays. Dragging the right edge of a 100 wide layer by 50 gives 150
// / 100 = 1.5 and moves the centred anchor by 25. With Alt the anchor is the fixed point, so the
// half width goes from 50 to 100: the scale is 2 and the position stays.
TEST(CanvasTransformEditor, HandleDragScalesAboutTheFixedPoint)
{
    RunInChild([](const QString&) {
        MakeApplication();
        // The corner rows start at scale (1, 2), so the layer is drawn 100 by 200. A drag of (50,
        // -100) gives the ratios 1.5 and 0.5. Free, that is (1.5, 1); with kept aspect 1.5 applies
        // to both axes and gives (1.5, 3). Crossing the opposite corner leaves a width of 100 -
        // 150 = -50, so the layer is mirrored at -0.5 instead of being stopped at zero. With no
        // width there is no ratio, and the whole step is dropped, the y axis included.
        const struct {
            const char* name;
            QSize size;
            QPointF startScale;
            CanvasAnchor handle;
            QPointF drag;
            Qt::KeyboardModifiers modifiers;
            bool keepAspectRatio;
            QPointF scale;
            QPointF moved;
        } cases[] = {
            {"right edge, left edge stays", {100, 100}, {1, 1}, CanvasAnchor::Right, {50, 0}, Qt::NoModifier, false,
                {1.5, 1}, {25, 0}},
            {"right edge, kept aspect", {100, 100}, {1, 1}, CanvasAnchor::Right, {50, 0}, Qt::NoModifier, true,
                {1.5, 1.5}, {25, 0}},
            {"right edge with Alt, from the centre", {100, 100}, {1, 1}, CanvasAnchor::Right, {50, 0}, Qt::AltModifier,
                false, {2, 1}, {0, 0}},
            {"bottom edge", {100, 100}, {1, 1}, CanvasAnchor::Bottom, {0, -20}, Qt::NoModifier, false, {1, 0.8},
                {0, -10}},
            {"corner, kept aspect", {100, 100}, {1, 2}, CanvasAnchor::BottomRight, {50, -100}, Qt::NoModifier, true,
                {1.5, 3}, {25, 50}},
            {"corner, Shift keeps aspect", {100, 100}, {1, 2}, CanvasAnchor::BottomRight, {50, -100}, Qt::ShiftModifier,
                false, {1.5, 3}, {25, 50}},
            {"corner, free", {100, 100}, {1, 2}, CanvasAnchor::BottomRight, {50, -100}, Qt::NoModifier, false, {1.5, 1},
                {25, -50}},
            {"corner with Alt, about the anchor", {100, 100}, {1, 1}, CanvasAnchor::BottomRight, {50, 25},
                Qt::AltModifier, false, {2, 1.5}, {0, 0}},
            {"corner across the opposite one", {100, 100}, {1, 1}, CanvasAnchor::BottomRight, {-150, -200},
                Qt::NoModifier, false, {-0.5, -1}, {-75, -100}},
            {"corner of a layer of no width keeps its values", {0, 100}, {1, 1}, CanvasAnchor::TopLeft, {-30, -40},
                Qt::NoModifier, false, {1, 1}, {0, 0}},
            {"edge of a layer of no width keeps its values", {0, 100}, {1, 1}, CanvasAnchor::Right, {30, 0},
                Qt::NoModifier, true, {1, 1}, {0, 0}},
        };
        // With a single layer and the canvas switched off there is nothing to snap to, so the path
        // through the snap handler must give the same numbers as the direct one.
        for (bool snap : {false, true}) {
            for (const auto& c : cases) {
                SCOPED_TRACE(snap ? "through the snap handler" : "unsnapped");
                SCOPED_TRACE(c.name);
                CanvasEditorWidget widget(800, 600);
                Show(widget, 800, 600);
                widget.setSnapEnabled(snap);
                widget.setSnapToCanvas(false);
                widget.setKeepAspectRatio(c.keepAspectRatio);
                const QPointF position(400, 300);
                CountingLayer* layer = AddLayer(widget, c.size.width(), c.size.height(),
                    QPointF(c.size.width() / 2.0, c.size.height() / 2.0), position, c.startScale);
                widget.startEdit(layer, CanvasEditorMode::Move);
                // The handle's place is taken from the layer's own transform, so the press hits it
                // whatever the size and start scale.
                const QPointF handle = layer->globalTransform().map(layer->localPoint(c.handle));
                Drag(widget, {handle, handle + c.drag}, Qt::LeftButton, c.modifiers);
                EXPECT_NEAR(layer->scaleData().x(), c.scale.x(), 1e-9);
                EXPECT_NEAR(layer->scaleData().y(), c.scale.y(), 1e-9);
                // The anchor is the layer's centre, so the position moves by half of the change in
                // size, and by nothing when the anchor is the fixed point.
                ExpectPoint(layer->positionData() - position, c.moved);
                // One drag is one edit, begun and ended once, even in the rows where no step
                // changes the layer.
                EXPECT_EQ(layer->begun, 1);
                EXPECT_EQ(layer->ended, 1);
            }
        }
    });
}

// Kept aspect multiplies the other axis by the new scale over the start scale. A start scale of
// zero or NaN on the dragged axis has no such ratio, so the dragged axis takes its new value and
// the other keeps its own: the right edge from (0, 1) gives (1.5, 1). A zero on the other axis
// stays zero, since 1.5 * 0 is 0. A corner drags both axes and gives (1.5, 1.5).
TEST(CanvasTransformEditor, KeptAspectFromAStartScaleOfZeroOrNoFiniteValueKeepsTheFreeAxis)
{
    RunInChild([](const QString&) {
        MakeApplication();
        const double nan = std::nan("");
        const double inf = INFINITY;
        const struct {
            const char* name;
            QPointF startScale;
            CanvasTransformMode mode;
            QPointF scale;
        } cases[] = {
            {"right edge from x 0", {0, 1}, CanvasTransformMode::Right, {1.5, 1}},
            {"right edge from y 0", {1, 0}, CanvasTransformMode::Right, {1.5, 0}},
            {"bottom edge from x 0", {0, 1}, CanvasTransformMode::Bottom, {0, 1.5}},
            {"bottom edge from y 0", {1, 0}, CanvasTransformMode::Bottom, {1, 1.5}},
            {"right edge from nothing", {0, 0}, CanvasTransformMode::Right, {1.5, 0}},
            {"corner from x 0", {0, 1}, CanvasTransformMode::BottomRight, {1.5, 1.5}},
            {"corner from y 0", {1, 0}, CanvasTransformMode::BottomRight, {1.5, 1.5}},
            {"right edge from x not a number", {nan, 1}, CanvasTransformMode::Right, {1.5, 1}},
            {"bottom edge from an infinite x", {inf, 1}, CanvasTransformMode::Bottom, {inf, 1.5}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            CanvasEditorWidget widget(800, 600);
            Show(widget, 800, 600);
            // The layer as it is drawn at scale 1; the start scale is what the drag is proportioned by.
            CountingLayer* layer = AddLayer(widget, 100, 100, QPointF(0, 0), QPointF(0, 0), QPointF(1, 1));
            // These values cannot come out of the drags below, so finding them afterwards shows
            // that a refused step left both outputs alone.
            QPointF scale(-1, -1);
            QPointF position(-1, -1);
            // The layer is 100 by 100 with its anchor at the origin, so a pointer at (150, 150)
            // asks for 1.5 on each dragged axis.
            const bool stepped = CanvasTransformEditor::ScaleByHandle(
                layer, c.mode, QPointF(150, 150), layer->layerTransform(), c.startScale, false, true, scale, position);
            // The infinite x start is on the axis that the bottom edge does not drag, so it would
            // be carried into the result; that is the row that takes this branch. The NaN row does
            // not, because the right edge replaces x by 1.5.
            if (!std::isfinite(c.scale.x()) || !std::isfinite(c.scale.y())) {
                EXPECT_FALSE(stepped) << "a step without a finite scale is skipped";
                EXPECT_EQ(scale, QPointF(-1, -1));
                continue;
            }
            ASSERT_TRUE(stepped);
            EXPECT_NEAR(scale.x(), c.scale.x(), 1e-9);
            EXPECT_NEAR(scale.y(), c.scale.y(), 1e-9);
            EXPECT_TRUE(std::isfinite(position.x()) && std::isfinite(position.y()));
        }
    });
}

// The layer starts at 12 degrees and the drag adds the signed angle around the anchor: 12 + 90 =
// 102 clockwise and 12 - 90 = -78 back. A full circle ends at 12 again, not at 372.
TEST(CanvasTransformEditor, RotationAddsTheAngleSweptAroundTheAnchor)
{
    RunInChild([](const QString&) {
        MakeApplication();
        const QPointF c(400, 300);
        const struct {
            const char* name;
            std::vector<QPointF> path;
            double expected;
        } cases[] = {
            {"quarter turn clockwise", {c + QPointF(100, 0), c + QPointF(71, 71), c + QPointF(0, 100)}, 102},
            {"quarter turn back", {c + QPointF(100, 0), c + QPointF(71, -71), c + QPointF(0, -100)}, -78},
            {"full turn",
                {c + QPointF(100, 0), c + QPointF(0, 100), c + QPointF(-100, 0), c + QPointF(0, -100),
                    c + QPointF(100, 0)},
                12},
        };
        for (const auto& cs : cases) {
            SCOPED_TRACE(cs.name);
            CanvasEditorWidget widget(800, 600);
            Show(widget, 800, 600);
            widget.setSnapEnabled(false);
            // The anchor is the layer's centre at the point c, around which each path runs. A
            // radius of 100 keeps the press inside the 300 wide layer and away from its handles.
            CountingLayer* layer = AddLayer(widget, 300, 300, QPointF(150, 150), c, QPointF(1, 1), 12);
            widget.startEdit(layer, CanvasEditorMode::Rotate);
            Drag(widget, cs.path);
            EXPECT_NEAR(layer->rotationData(), cs.expected, 1e-9);
            // The layer turns about its anchor, so the position needs no correction and the scale
            // is not touched.
            EXPECT_EQ(layer->positionData(), c);
            EXPECT_EQ(layer->scaleData(), QPointF(1, 1));
            EXPECT_EQ(layer->begun, 1);
            EXPECT_EQ(layer->ended, 1);
        }
    });
}

// Moving the anchor alone would shift the drawn layer, because the matrix puts the anchor on the
// position. The drag therefore has to change the position along with it, which the unequal scale
// and the 30 degree turn put to the test.
TEST(CanvasAnchorEditor, AnchorDragMovesThePivotAndKeepsEveryCorner)
{
    RunInChild([](const QString&) {
        MakeApplication();
        // The reach of about 17.4 layer units covers (8, 45), which is 9.4 from the left middle,
        // and (110, 40), which is 14.1 from the centre. The point (40, 30) is about 45 from the
        // nearest of the layer's points and stays free.
        const struct {
            const char* name;
            bool snap;
            QPointF target;
            QPointF anchor;
        } cases[] = {
            {"free", false, {40, 30}, {40, 30}},
            {"snapping, nothing near", true, {40, 30}, {40, 30}},
            // 20 canvas pixels are 17 layer units at an average scale of 1.15.
            {"snapping to the left middle", true, {8, 45}, {0, 50}},
            {"snapping to the rectangle centre", true, {110, 40}, {100, 50}},
            {"free near the left middle", false, {8, 45}, {8, 45}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            CanvasEditorWidget widget(800, 600);
            Show(widget, 800, 600);
            widget.setCanvasScale(1.25, QPointF(300, 200));
            widget.setSnapEnabled(c.snap);
            CountingLayer* layer
                = AddLayer(widget, 200, 100, QPointF(60, 20), QPointF(400, 300), QPointF(1.5, 0.8), 30);
            widget.startEdit(layer, CanvasEditorMode::Anchor);
            const CanvasAnchor corners[]
                = {CanvasAnchor::TopLeft, CanvasAnchor::TopRight, CanvasAnchor::BottomLeft, CanvasAnchor::BottomRight};
            std::vector<QPointF> before;
            // The corners are recorded in canvas coordinates before the drag, to be compared with
            // the same corners afterwards.
            for (CanvasAnchor corner : corners)
                before.push_back(layer->layerTransform().map(layer->localPoint(corner)));
            // One matrix serves for the whole path, because the drawn layer must not move while
            // its anchor does.
            const QMatrix m = layer->globalTransform();
            // A press within 10 view pixels grabs the anchor; the anchor then follows the pointer itself.
            const QPointF grab = m.map(layer->anchorData()) + QPointF(6, -6);
            // The press is 8.5 pixels off the anchor. That offset is not kept: the anchor ends at
            // the target itself, not 6 pixels to its side.
            Drag(widget, {grab, m.map(QPointF(30, 10)), m.map(c.target)});
            ExpectPoint(layer->anchorData(), c.anchor, 1e-6);
            for (size_t i = 0; i < before.size(); ++i)
                ExpectPoint(layer->layerTransform().map(layer->localPoint(corners[i])), before[i], 1e-6);
            EXPECT_EQ(layer->begun, 1);
            EXPECT_EQ(layer->ended, 1);
        }
    });
}

// The limit is inclusive here, 10.0 grabs and 10.01 does not, while the scale handles leave their
// limit of 8 out.
TEST(CanvasAnchorEditor, PressGrabsTheAnchorWithinTenViewPixels)
{
    RunInChild([](const QString&) {
        MakeApplication();
        const struct {
            double offset;
            bool grabs;
        } cases[] = {{10.0, true}, {10.01, false}, {3, true}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.offset);
            CanvasEditorWidget widget(800, 600);
            Show(widget, 800, 600);
            widget.setCanvasScale(2, QPointF(400, 300));
            CountingLayer* layer = AddLayer(widget, 200, 100, QPointF(100, 50), QPointF(400, 300));
            widget.startEdit(layer, CanvasEditorMode::Anchor);
            auto* editor = qobject_cast<CanvasAnchorEditor*>(widget.editor());
            ASSERT_NE(editor, nullptr);
            const QPointF anchor = layer->globalTransform().map(layer->anchorData());
            Mouse(widget, QEvent::MouseButtonPress, anchor + QPointF(c.offset, 0));
            EXPECT_EQ(editor->dragging(), c.grabs);
            // A press that misses must not open an edit, or it would be left without a change to
            // close it.
            EXPECT_EQ(layer->begun, c.grabs ? 1 : 0);
            // The same move is sent after a miss, where it must change nothing. At zoom 2 it is 15
            // layer units on each axis, 21.2 in all, which is beyond the snap reach of 20 around
            // the centre, so a grabbed anchor does not fall back to its start.
            Mouse(widget, QEvent::MouseMove, anchor + QPointF(30, 30));
            Mouse(widget, QEvent::MouseButtonRelease, anchor + QPointF(30, 30));
            EXPECT_EQ(layer->ended, c.grabs ? 1 : 0);
            EXPECT_EQ(layer->anchorData() != QPointF(100, 50), c.grabs);
        }
    });
}

// Both modes share one editor class, and a flag decides what a drag does. Changing the flag
// between press and release would finish a drag under other rules than it began with, so the
// setter is ignored until the release.
TEST(CanvasTransformEditor, RotationModeTurnsFromAHandleAndIsNotSwitchedDuringADrag)
{
    RunInChild([](const QString&) {
        MakeApplication();
        CanvasEditorWidget widget(800, 600);
        Show(widget, 800, 600);
        widget.setSnapEnabled(false);
        CountingLayer* layer = AddLayer(widget, 200, 200, QPointF(100, 100), QPointF(400, 300));
        widget.startEdit(layer, CanvasEditorMode::Rotate);
        auto* editor = qobject_cast<CanvasTransformEditor*>(widget.editor());
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(editor->isRotationMode());
        // A press on the right handle (500, 300) turns the layer instead of scaling it.
        Mouse(widget, QEvent::MouseButtonPress, QPointF(500, 300));
        editor->setRotationMode(false);
        EXPECT_TRUE(editor->isRotationMode());
        // From (100, 0) to (0, 100) around the anchor is a quarter turn. Had the switch taken
        // effect, this move would have scaled the layer instead.
        Mouse(widget, QEvent::MouseMove, QPointF(400, 400));
        Mouse(widget, QEvent::MouseButtonRelease, QPointF(400, 400));
        EXPECT_NEAR(layer->rotationData(), 90, 1e-9);
        EXPECT_EQ(layer->scaleData(), QPointF(1, 1));
        // The same call works once the button is up, so it was the drag that blocked it before.
        editor->setRotationMode(false);
        EXPECT_FALSE(editor->isRotationMode());
    });
}
