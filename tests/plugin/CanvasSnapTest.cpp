// Snapping while dragging on the canvas: the rotation lock, point and line targets, the one-event delay and
// the lines a scaling handle is offered.
#include <vector>

#include <gtest/gtest.h>

#include "CanvasTestSupport.h"
#include "PluginTestSupport.h"
#include "View/CanvasEditor/CanvasSnapHandler.h"
#include "View/CanvasEditor/CanvasTransformEditor.h"
#include "support/UiTestKit.h"

using namespace NQVideoEngine::Fennick::CanvasEditor;
using namespace CanvasTest;
using PluginTest::MakeApplication;
using PluginTest::RunInChild;

// The lock takes the nearest multiple of 45 when it is less than ten degrees away. The limit
// itself is outside: 35.1 is 9.9 from 45 and locks, while 35 and 10 are exactly ten away and stay.
// Negative angles behave as mirror images, so -36 goes to -45 and -35 stays.
TEST(CanvasSnap, RotationLocksWithinTenDegreesOfAMultipleOf45)
{
    RunInChild([](const QString&) {
        MakeApplication();
        const struct {
            double start;
            double expected;
        } cases[] = {
            {41, 45},
            {35.1, 45},
            {35, 35},
            {5, 0},
            {10, 10},
            {0, 0},
            {-41, -45},
            {-36, -45},
            {-35, -35},
            {130, 135},
            {95, 90},
            {-95, -90},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.start);
            CanvasEditorWidget widget(800, 600);
            Show(widget, 800, 600);
            CanvasLayer* layer
                = AddLayer(widget, 300, 300, QPointF(150, 150), QPointF(400, 300), QPointF(1, 1), c.start);
            widget.startEdit(layer, CanvasEditorMode::Rotate);
            // The pointer sweeps no angle, so the drag rotates to the start value before the lock.
            Drag(widget, {QPointF(440, 300), QPointF(440, 300)});
            EXPECT_DOUBLE_EQ(layer->rotationData(), c.expected);
        }
    });
}

// Points are searched before lines, so a point within reach wins over a nearer line. The dragged
// point at (300, 100) is 11.4 and 15.2 from the target corner along the axes, and the root of
// 129.96 + 231.04 is 19, just within the reach of 20.
TEST(CanvasSnap, TargetPointNineteenPixelsAwayBeatsALineTwoPixelsAway)
{
    RunInChild([](const QString&) {
        MakeApplication();
        CanvasEditorWidget widget(800, 600);
        Show(widget, 800, 600);
        // This leaves the two layers added below as the targets.
        widget.setSnapToCanvas(false);
        // The line layer lies below and first in the list; its left line x = 302 passes 2 pixels from the
        // dragged point, but none of its points is within reach.
        AddLayer(widget, 100, 100, QPointF(0, 0), QPointF(302, 400));
        // The point layer's top-left corner is 19 pixels from the dragged point; its own lines are farther
        // than 2 pixels.
        AddLayer(widget, 100, 100, QPointF(0, 0), QPointF(311.4, 115.2));
        CanvasLayer* dragged = AddLayer(widget, 100, 100, QPointF(50, 50), QPointF(100, 100));
        widget.startEdit(dragged, CanvasEditorMode::Move);
        // Grabbed nearest its right middle (150, 100); the first move puts that point at (300, 100), the
        // second lets the search see it there.
        Mouse(widget, QEvent::MouseButtonPress, QPointF(140, 90));
        Mouse(widget, QEvent::MouseMove, QPointF(290, 90));
        Mouse(widget, QEvent::MouseMove, QPointF(290, 90));
        auto* editor = qobject_cast<CanvasTransformEditor*>(widget.editor());
        ASSERT_NE(editor, nullptr);
        const CanvasTranslateSnapHandler* handler = editor->translateSnapHandler();
        EXPECT_EQ(handler->snapAnchor(), CanvasAnchor::Right);
        // Type 1 is a hit on a point, 2 a hit on a line and 0 no hit.
        EXPECT_EQ(handler->snapType(), 1);
        EXPECT_EQ(handler->snapTargetAnchor(), CanvasAnchor::TopLeft);
        // The dragged point lands exactly on the target point.
        const QPointF right = dragged->layerTransform().map(dragged->localPoint(CanvasAnchor::Right));
        // Both coordinates are taken from the target. The line at x = 302 would have changed x
        // alone and left y at 100.
        EXPECT_NEAR(right.x(), 311.4, 1e-9);
        EXPECT_NEAR(right.y(), 115.2, 1e-9);
        Mouse(widget, QEvent::MouseButtonRelease, QPointF(290, 90));
        // The release drops the hit and its list of layers, so nothing of it carries over into the
        // next drag.
        EXPECT_EQ(handler->snapType(), 0);
        EXPECT_TRUE(handler->snapLayers().empty());
    });
}

// Each move searches with the point where the previous event would have put it without snapping.
// Using the snapped place instead would find the target at distance zero each time, and the layer
// could not be pulled away again.
TEST(CanvasSnap, SnapEngagesAndLetsGoOneEventAfterThePointerCrossesTheDistance)
{
    RunInChild([](const QString&) {
        MakeApplication();
        CanvasEditorWidget widget(800, 600);
        Show(widget, 800, 600);
        widget.setSnapToCanvas(false);
        // Target left middle at (350, 100).
        AddLayer(widget, 100, 100, QPointF(50, 50), QPointF(400, 100));
        CanvasLayer* dragged = AddLayer(widget, 100, 100, QPointF(50, 50), QPointF(100, 100));
        widget.startEdit(dragged, CanvasEditorMode::Move);
        // This reads the place after snapping, from the layer itself, so it shows what the user
        // sees and not what the search works with.
        auto rightX = [dragged] { return dragged->layerTransform().map(dragged->localPoint(CanvasAnchor::Right)).x(); };

        // The press is 10 to the left of the dragged right middle at (150, 100), so the unsnapped
        // point is at the pointer's x + 10. Its y of 100 equals the target's, which makes the
        // horizontal gap the whole distance.
        Mouse(widget, QEvent::MouseButtonPress, QPointF(140, 90));
        // Each step: the pointer, then where the dragged right middle is after that event.
        const struct {
            double pointerX;
            double rightX;
        } steps[] = {
            {315, 325}, // 25 pixels short: free
            {330, 340}, // now within 10, but the search saw 325: still free
            {331, 350}, // the search saw 340: snapped
            {300, 350}, // the unsnapped point went back to 310, but the search saw 341: still snapped
            {301, 311}, // the search saw 310: free again
        };
        for (const auto& step : steps) {
            SCOPED_TRACE(step.pointerX);
            Mouse(widget, QEvent::MouseMove, QPointF(step.pointerX, 90));
            EXPECT_NEAR(rightX(), step.rightX, 1e-9);
        }
        Mouse(widget, QEvent::MouseButtonRelease, QPointF(301, 90));
    });
}

// An edge handle moves its edge sideways, so a line can be met along its length only if it is
// parallel to that edge. The right edge is vertical at 0 and at 180.6 degrees, horizontal at -90,
// and parallel to nothing at 30. A difference of 0.6 degrees still counts as parallel. A corner
// moves on both axes and is offered every line at any turn.
TEST(CanvasSnap, ScaleHandleIsOfferedOnlyLinesParallelToItsEdge)
{
    RunInChild([](const QString&) {
        MakeApplication();
        // The vectors are compared element by element, so the order is checked too: the centre
        // line comes first for an edge handle and after the outer lines for a corner.
        const std::vector<CanvasEdge> horizontal = {CanvasEdge::CenterHorizontal, CanvasEdge::Top, CanvasEdge::Bottom};
        const std::vector<CanvasEdge> vertical = {CanvasEdge::CenterVertical, CanvasEdge::Left, CanvasEdge::Right};
        const std::vector<CanvasEdge> all = {CanvasEdge::Top, CanvasEdge::Bottom, CanvasEdge::Left, CanvasEdge::Right,
            CanvasEdge::CenterHorizontal, CanvasEdge::CenterVertical};
        const struct {
            double rotation;
            CanvasAnchor handle;
            CanvasTransformMode mode;
            std::vector<CanvasEdge> expected;
        } cases[] = {
            {0, CanvasAnchor::Right, CanvasTransformMode::Right, vertical},
            {30, CanvasAnchor::Right, CanvasTransformMode::Right, {}},
            {-90, CanvasAnchor::Right, CanvasTransformMode::Right, horizontal},
            {180.6, CanvasAnchor::Right, CanvasTransformMode::Right, vertical},
            {0, CanvasAnchor::Bottom, CanvasTransformMode::Bottom, horizontal},
            {270, CanvasAnchor::Bottom, CanvasTransformMode::Bottom, vertical},
            {30, CanvasAnchor::TopLeft, CanvasTransformMode::TopLeft, all},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.rotation);
            SCOPED_TRACE(static_cast<int>(c.handle));
            CanvasEditorWidget widget(800, 600);
            Show(widget, 800, 600);
            CanvasLayer* layer
                = AddLayer(widget, 200, 100, QPointF(100, 50), QPointF(400, 300), QPointF(1, 1), c.rotation);
            widget.startEdit(layer, CanvasEditorMode::Move);
            auto* editor = qobject_cast<CanvasTransformEditor*>(widget.editor());
            ASSERT_NE(editor, nullptr);
            // The handler is asked during a drag, since it is the press that sets which handle is
            // held.
            Mouse(widget, QEvent::MouseButtonPress, layer->globalTransform().map(layer->localPoint(c.handle)));
            ASSERT_EQ(editor->transformMode(), c.mode);
            // Each case passes a fresh vector, so the 30 degree row shows that nothing was added
            // to it.
            std::vector<CanvasEdge> edges;
            editor->scaleSnapHandler()->validEdges(edges);
            EXPECT_EQ(edges, c.expected);
            Mouse(widget, QEvent::MouseButtonRelease, QPointF(0, 0));
        }
    });
}

// Both handlers run through the same steps: a press, a move that brings the dragged point near the
// target, and one more move so that the search sees it there. In the first row the press at (140,
// 90) and the move to (330, 90) put the right middle at (340, 100), 10 from the line x = 350.
TEST(CanvasSnap, DraggedPointLandsOnTargetLinesPointsAndTheCanvas)
{
    RunInChild([](const QString&) {
        MakeApplication();
        const struct {
            const char* name;
            bool moveByHandle;
            bool snapToCanvas;
            QPointF targetPosition;
            CanvasAnchor dragged;
            QPointF press;
            QPointF firstMove;
            int snapType;
            QPointF landed;
            QPointF scale;
        } cases[] = {
            // The target's left line x = 350 runs 10 pixels from the dragged point, far beyond the edge's ends.
            {"move onto a line beyond the edge", false, false, {350, 400}, CanvasAnchor::Right, {140, 90}, {330, 90}, 2,
                {350, 100}, {1, 1}},
            {"move onto the canvas corner", false, true, {600, 400}, CanvasAnchor::TopLeft, {60, 60}, {15, 15}, 1,
                {0, 0}, {1, 1}},
            {"move with the canvas switched off", false, false, {600, 400}, CanvasAnchor::TopLeft, {60, 60}, {15, 15},
                0, {5, 5}, {1, 1}},
            {"right handle onto a point", true, false, {300, 50}, CanvasAnchor::Right, {150, 100}, {290, 100}, 1,
                {300, 100}, {2.5, 1}},
            {"right handle onto a line", true, false, {300, 400}, CanvasAnchor::Right, {150, 100}, {290, 100}, 2,
                {300, 100}, {2.5, 1}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            CanvasEditorWidget widget(800, 600);
            Show(widget, 800, 600);
            widget.setSnapToCanvas(c.snapToCanvas);
            // With kept aspect the right handle would also change the y scale, and the expected
            // (2.5, 1) would not hold.
            widget.setKeepAspectRatio(false);
            AddLayer(widget, 100, 100, QPointF(0, 0), c.targetPosition);
            CanvasLayer* layer = AddLayer(widget, 100, 100, QPointF(50, 50), QPointF(100, 100));
            widget.startEdit(layer, CanvasEditorMode::Move);
            auto* editor = qobject_cast<CanvasTransformEditor*>(widget.editor());
            ASSERT_NE(editor, nullptr);
            Mouse(widget, QEvent::MouseButtonPress, c.press);
            // A press at (140, 90) or (60, 60) is 14.1 pixels from the nearest handle and moves
            // the layer, while (150, 100) is on the right handle. Stopping here keeps a wrong grab
            // from showing up as a snapping failure.
            ASSERT_EQ(
                editor->transformMode(), c.moveByHandle ? CanvasTransformMode::Right : CanvasTransformMode::Translate);
            Mouse(widget, QEvent::MouseMove, c.firstMove);
            Mouse(widget, QEvent::MouseMove, c.firstMove + QPointF(1, 0));
            // The conditional needs one common type for both branches, so the first is cast to the
            // base class and the second converts to it.
            const CanvasBaseSnapHandler* handler = c.moveByHandle
                ? static_cast<const CanvasBaseSnapHandler*>(editor->scaleSnapHandler())
                : editor->translateSnapHandler();
            EXPECT_EQ(handler->snapAnchor(), c.dragged);
            EXPECT_EQ(handler->snapType(), c.snapType);
            // A snapped point ignores the extra pixel of the second move. The row without a hit
            // follows it and ends at (6, 5).
            ExpectPoint(
                layer->layerTransform().map(layer->localPoint(c.dragged)), c.landed + QPointF(c.snapType ? 0 : 1, 0));
            // The left edge stays at x = 50, so snapping the right handle to 300 makes the layer
            // 250 wide, a scale of 2.5. The pointer alone, at 291, would give 2.41.
            ExpectPoint(layer->scaleData(), c.scale);
            Mouse(widget, QEvent::MouseButtonRelease, c.firstMove);
        }
    });
}
