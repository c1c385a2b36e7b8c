// The canvas widget: placement of new layers, wheel zoom about the pointer, fitting, middle-button panning
// and selection by press.
#include <cmath>

#include <QImage>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "CanvasTestSupport.h"
#include "PluginTestSupport.h"
#include "View/CanvasEditor/CanvasTransformEditor.h"
#include "support/UiTestKit.h"

using namespace NQVideoEngine::Fennick::CanvasEditor;
using namespace CanvasTest;
using PluginTest::MakeApplication;
using PluginTest::RunInChild;

// Sends mouse and wheel events to a shown canvas widget and checks where layers and canvas end up.
// Two mappings are at work: a layer's transform places its anchor at its position on the canvas,
// and the canvas transform carries that to the widget by zoom and offset. Zooming and panning
// change only the second, dragging only the first. Many tests therefore remember which canvas
// point lies under the pointer and check where it is afterwards. Signal spies are created after
// the setup, so they count just what the tested action emits.
TEST(CanvasEditorWidget, NewLayerSitsAtTheWidgetCentreAndKeepsItsAnchorWhenResized)
{
    RunInChild([](const QString&) {
        MakeApplication();
        CanvasEditorWidget widget(1080, 1920);
        Show(widget, 800, 600);
        auto* layer = new CanvasLayer(&widget, 200, 100);
        EXPECT_EQ(layer->anchorData(), QPointF(100, 50));
        // The position is half the widget's 800 by 600, not half the canvas, and the anchor is
        // half the layer's 200 by 100.
        EXPECT_EQ(layer->positionData(), QPointF(400, 300));
        EXPECT_EQ(layer->scaleData(), QPointF(1, 1));
        EXPECT_EQ(layer->rotationData(), 0);
        ExpectPoint(layer->layerTransform().map(QPointF(100, 50)), QPointF(400, 300), 1e-6);
        // The corner lies one anchor away from the position: 400 - 100 and 300 - 50.
        ExpectPoint(layer->layerTransform().map(QPointF(0, 0)), QPointF(300, 250), 1e-6);
        layer->setLayerSize(400, 200);
        // Resizing does not centre the anchor again: for the new 400 by 200 it would be (200,
        // 100), but it stays where it was.
        EXPECT_EQ(layer->anchorData(), QPointF(100, 50));
        EXPECT_EQ(layer->layerRect(), QRectF(0, 0, 400, 200));

        EXPECT_TRUE(widget.addLayer(layer));
        // Adding the same layer twice is refused, so the list holds it once.
        EXPECT_FALSE(widget.addLayer(layer));
        EXPECT_EQ(widget.allLayers().size(), 1u);
    });
}

TEST(CanvasEditorWidget, WheelZoomStepsAndKeepsTheCanvasPointUnderThePointer)
{
    RunInChild([](const QString&) {
        MakeApplication();
        // A wheel delta of 120 adds 0.06 to the scale whatever the zoom, so -240 takes 2.0 to
        // 1.88. The result is held between 0.015 and 16: 15.98 + 0.06 would be 16.04, and 0.05 -
        // 0.06 would be negative.
        const struct {
            double start;
            int delta;
            double expected;
        } cases[] = {
            {1.0, 120, 1.06},
            {15.98, 120, 16.0},
            {0.05, -120, 0.015},
            {2.0, -240, 1.88},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.start);
            CanvasEditorWidget widget(1000, 1000);
            Show(widget, 800, 600);
            widget.setCanvasScale(c.start, QPointF(123, 77));
            const QPointF pointer(250, 180);
            // The canvas point must be taken before the wheel event, since the event replaces the
            // transform; mapped through the new one it has to land on the pointer again.
            const QPointF under = widget.invertedCanvasTransform().map(pointer);
            Wheel(widget, pointer, c.delta);
            EXPECT_NEAR(widget.canvasScale(), c.expected, 1e-6);
            ExpectPoint(widget.canvasTransform().map(under), pointer, 1e-6);
        }
    });
}

TEST(CanvasEditorWidget, FitCentresTheCanvasAndTouchesTheTighterSide)
{
    RunInChild([](const QString&) {
        MakeApplication();
        CanvasEditorWidget widget(1080, 1920);
        Show(widget, 540, 480);
        // The view is first zoomed elsewhere, so the fit has to replace the scale as well as the
        // offset.
        widget.setCanvasScale(3, QPointF(10, 10));
        widget.fitCanvas();
        // The width would allow 540 / 1080 = 0.5 but the height only 480 / 1920 = 0.25; the
        // smaller ratio keeps the whole canvas visible.
        EXPECT_DOUBLE_EQ(widget.canvasScale(), 0.25);
        ExpectPoint(widget.canvasTransform().map(QPointF(540, 960)), QPointF(270, 240), 1e-6);
        ExpectPoint(widget.invertedCanvasTransform().map(QPointF(270, 240)), QPointF(540, 960), 1e-6);
    });
}

TEST(CanvasEditorWidget, FitOfACanvasOrWidgetWithoutAreaKeepsAFiniteTransform)
{
    RunInChild([](const QString&) {
        MakeApplication();
        const struct {
            QSize canvas;
            QSize widget;
            double scale;
        } cases[] = {{{0, 0}, {540, 480}, 1}, {{0, 100}, {540, 480}, 4.8}, {{1080, 1920}, {0, 0}, 1}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.canvas.width());
            CanvasEditorWidget widget(c.canvas.width(), c.canvas.height());
            Show(widget, c.widget.width(), c.widget.height());
            // The size is set again after showing, so the fit works with exactly the case's size,
            // zero included.
            widget.resize(c.widget);
            widget.fitCanvas();
            EXPECT_NEAR(widget.canvasScale(), c.scale, 1e-6);
            const QPointF centre
                = widget.canvasTransform().map(QPointF(c.canvas.width() / 2.0, c.canvas.height() / 2.0));
            EXPECT_TRUE(std::isfinite(centre.x()) && std::isfinite(centre.y()));
            ExpectPoint(centre, QPointF(c.widget.width() / 2.0, c.widget.height() / 2.0), 1e-6);
            // A scale of zero would leave a transform that cannot be inverted, and pointer
            // positions could no longer be mapped to the canvas.
            EXPECT_TRUE(widget.invertedCanvasTransform().isInvertible());
        }
    });
}

TEST(CanvasEditorWidget, MiddleButtonPanFollowsThePointerAndLeavesTheEditorAlone)
{
    RunInChild([](const QString&) {
        MakeApplication();
        // Panning is measured in widget pixels, so the canvas must follow the pointer one to one
        // both enlarged and reduced.
        for (double scale : {2.0, 0.5}) {
            SCOPED_TRACE(scale);
            CanvasEditorWidget widget(800, 600);
            Show(widget, 800, 600);
            CountingLayer* layer = AddLayer(widget, 200, 100, QPointF(100, 50), QPointF(400, 300));
            widget.startEdit(layer, CanvasEditorMode::Move);
            widget.setCanvasScale(scale, QPointF(400, 300));
            // The spies come after startEdit, so the selection made there is not counted.
            QSignalSpy edited(&widget, &CanvasEditorWidget::layerEdited);
            QSignalSpy selection(&widget, &CanvasEditorWidget::currentLayerChanged);
            // The press lands on the layer, which a left press would start to drag.
            const QPointF start = layer->globalTransform().map(QPointF(100, 50));
            const QPointF under = widget.invertedCanvasTransform().map(start);
            Mouse(widget, QEvent::MouseButtonPress, start, Qt::MiddleButton);
            // The steps are offsets from the press, not from each other. Checking the same canvas
            // point after each move shows that no error builds up along the way.
            const QPointF steps[] = {start + QPointF(30, -10), start + QPointF(61, -55), start + QPointF(-17, 42)};
            for (const QPointF& step : steps) {
                Mouse(widget, QEvent::MouseMove, step, Qt::MiddleButton);
                ExpectPoint(widget.canvasTransform().map(under), step, 1e-6);
            }
            Mouse(widget, QEvent::MouseButtonRelease, steps[2], Qt::MiddleButton);
            EXPECT_DOUBLE_EQ(widget.canvasScale(), scale);
            // The layer moves on screen with the canvas, but its position is kept in canvas units
            // and must not change.
            EXPECT_EQ(layer->positionData(), QPointF(400, 300));
            EXPECT_EQ(layer->begun, 0);
            EXPECT_EQ(edited.count(), 0);
            EXPECT_EQ(selection.count(), 0);
            EXPECT_EQ(widget.currentLayer(), layer);
            // After the release the pointer no longer pans.
            Mouse(widget, QEvent::MouseMove, steps[2] + QPointF(5, 5), Qt::NoButton);
            // The canvas point is still at the last dragged step, not 5 pixels further.
            ExpectPoint(widget.canvasTransform().map(under), steps[2], 1e-6);
        }
    });
}

TEST(CanvasEditorWidget, PressKeepsTheCurrentLayerUnderALayerAboveAndDeselectsOnEmptyCanvas)
{
    RunInChild([](const QString&) {
        MakeApplication();
        CanvasEditorWidget widget(800, 600);
        Show(widget, 800, 600);
        // Snapping could pull a dragged layer to a nearby line and spoil the exact positions
        // expected below.
        widget.setSnapEnabled(false);
        // This layer covers 100 to 300 on both axes and the next one 200 to 400, so they overlap
        // between 200 and 300.
        CountingLayer* below = AddLayer(widget, 200, 200, QPointF(0, 0), QPointF(100, 100));
        CountingLayer* above = AddLayer(widget, 200, 200, QPointF(0, 0), QPointF(200, 200));
        widget.startEdit(below, CanvasEditorMode::Move);
        QSignalSpy selection(&widget, &CanvasEditorWidget::currentLayerChanged);

        // Inside both: the current layer stays and is dragged.
        Drag(widget, {QPointF(250, 250), QPointF(260, 255)});
        EXPECT_EQ(widget.currentLayer(), below);
        EXPECT_EQ(below->positionData(), QPointF(110, 105));
        EXPECT_EQ(above->positionData(), QPointF(200, 200));
        EXPECT_EQ(selection.count(), 0);

        // On the layer above outside the current one: it is selected.
        Drag(widget, {QPointF(380, 380), QPointF(380, 380)});
        EXPECT_EQ(widget.currentLayer(), above);
        EXPECT_EQ(selection.count(), 1);

        // Empty canvas deselects once; a second press changes nothing.
        Mouse(widget, QEvent::MouseButtonPress, QPointF(700, 50));
        Mouse(widget, QEvent::MouseButtonRelease, QPointF(700, 50));
        EXPECT_EQ(widget.currentLayer(), nullptr);
        EXPECT_EQ(selection.count(), 2);
        Mouse(widget, QEvent::MouseButtonPress, QPointF(700, 50));
        Mouse(widget, QEvent::MouseButtonRelease, QPointF(700, 50));
        EXPECT_EQ(selection.count(), 2);

        // Removing the current layer ends its edit first.
        widget.setCurrentLayerByIndex(0);
        EXPECT_EQ(widget.currentLayer(), below);
        // With two layers, index 2 is past the end and must leave the selection as it is.
        widget.setCurrentLayerByIndex(2);
        EXPECT_EQ(widget.currentLayer(), below);
        EXPECT_TRUE(widget.removeLayer(below));
        EXPECT_EQ(widget.currentLayer(), nullptr);
        EXPECT_EQ(widget.allLayers().size(), 1u);
        // A removed layer is no longer the widget's concern, so the test deletes it, and only
        // after the removal.
        delete below;
    });
}

TEST(CanvasEditorWidget, LayerContentIsClippedToTheCanvasAndOutlinedOutsideIt)
{
    RunInChild([](const QString&) {
        MakeApplication();
        CanvasEditorWidget widget(200, 100);
        Show(widget, 400, 300);
        // Zoom 2: the canvas covers view rows 50 to 250.
        widget.fitCanvas();
        // A layer with a NaN in its transform is neither outlined nor allowed to stop the others' outlines.
        AddLayer(widget, 50, 50, QPointF(0, 0), QPointF(10, 10), QPointF(1, 1), std::nan(""));
        // Canvas rows 50 to 150, so view rows 150 to 350: its lower part lies below the canvas.
        AddLayer(widget, 100, 100, QPointF(0, 0), QPointF(50, 50));
        const QImage image = widget.grab().toImage();
        // The pixel positions below are worked out for this size; an image with another pixel
        // ratio would make them point elsewhere.
        ASSERT_EQ(image.size(), QSize(400, 300));

        const QColor inside = image.pixelColor(200, 200);
        // Equal red and blue mean a grey pixel: the layer's content with no blue outline over it.
        EXPECT_EQ(inside.red(), inside.blue());
        EXPECT_GT(inside.red(), 140);
        EXPECT_LT(inside.red(), 200);
        // Below the canvas the layer's content is cut off: the pixel shows what the view shows elsewhere there.
        EXPECT_EQ(image.pixelColor(200, 275), image.pixelColor(350, 275));
        // ... and its outline is drawn there, in blue, but not over the canvas.
        const QColor outline = image.pixelColor(100, 275);
        const QColor beside = image.pixelColor(99, 275);
        // The layer's left edge falls at column 100, between two pixels, so the line may be drawn
        // on either side; one clearly blue pixel is enough.
        EXPECT_TRUE(outline.blue() > outline.red() + 30 || beside.blue() > beside.red() + 30);
        const QColor onCanvas = image.pixelColor(100, 200);
        const QColor onCanvasBeside = image.pixelColor(99, 200);
        // The same edge at row 200 lies over the canvas, where both candidate columns must stay
        // grey.
        EXPECT_EQ(onCanvas.red(), onCanvas.blue());
        EXPECT_EQ(onCanvasBeside.red(), onCanvasBeside.blue());

        // Without the checkerboard the canvas is black.
        widget.setTransparentBackground(false);
        const QImage black = widget.grab().toImage();
        // This point is inside the canvas but right of the layer and above it, so only the
        // background shows.
        EXPECT_EQ(black.pixelColor(380, 60), QColor(Qt::black));
    });
}

namespace {

// A layer that refuses the anchor editor, or that is locked against the pointer.
class RestrictedLayer : public CountingLayer {
public:
    RestrictedLayer(CanvasEditorWidget* widget, bool locked)
        : CountingLayer(widget, 100, 100)
        , mLocked(locked)
    {
    }
    // Every mode but Anchor is accepted, so switching modes can turn a selectable layer into one
    // that must be let go.
    bool useWithEditor(CanvasEditorMode mode) override { return mode != CanvasEditorMode::Anchor; }
    bool isLocked() const override { return mLocked; }

private:
    bool mLocked;
};

} // namespace

TEST(CanvasEditorWidget, LayersThatRefuseTheModeOrAreLockedAreNeverSelected)
{
    RunInChild([](const QString&) {
        MakeApplication();
        CanvasEditorWidget widget(800, 600);
        Show(widget, 800, 600);
        auto* open = new RestrictedLayer(&widget, false);
        auto* locked = new RestrictedLayer(&widget, true);
        widget.addLayer(open);
        widget.addLayer(locked);
        // Both lie at the widget centre, the locked one on top.
        widget.startEdit(CanvasEditorMode::Move);
        // A locked layer does not block the pointer: the search passes through it and finds the
        // open layer underneath.
        EXPECT_EQ(widget.getLayerAt(QPointF(400, 300), false), open);
        Mouse(widget, QEvent::MouseButtonPress, QPointF(400, 300));
        Mouse(widget, QEvent::MouseButtonRelease, QPointF(400, 300));
        EXPECT_EQ(widget.currentLayer(), open);

        QSignalSpy selection(&widget, &CanvasEditorWidget::currentLayerChanged);
        widget.startEdit(CanvasEditorMode::Anchor);
        // The current layer refuses the new mode, so it is deselected, with a single signal.
        EXPECT_EQ(widget.currentLayer(), nullptr);
        EXPECT_EQ(selection.count(), 1);
        // Now neither layer qualifies, one because of the mode and the other because of its lock.
        EXPECT_EQ(widget.getLayerAt(QPointF(400, 300), false), nullptr);
        EXPECT_TRUE(widget.allEditLayers().empty());
    });
}
