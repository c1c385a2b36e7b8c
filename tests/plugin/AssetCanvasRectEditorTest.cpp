// The clickable-area editor: which part of the rectangle a point hits, and what a drag of each part stores.
#include <gtest/gtest.h>

#include "AssetCanvasTestSupport.h"
#include "CanvasTestSupport.h"
#include "PluginTestSupport.h"
#include "View/AssetEditor/AssetCanvasLayers.h"
#include "View/AssetEditor/AssetCanvasRectEditor.h"
#include "support/UiTestKit.h"

using namespace NQVideoEngine::Fennick;
using namespace AssetCanvasTest;
using CanvasEditor::CanvasBaseEditor;
using CanvasEditor::CanvasEditorMode;
using CanvasEditor::CanvasEditorWidget;
using PluginTest::MakeApplication;
using PluginTest::RunInChild;

namespace {

// A canvas whose clickable-area mode gets the rectangle editor, as the asset canvas does.
class RectCanvas : public CanvasEditorWidget {
public:
    using CanvasEditorWidget::CanvasEditorWidget;
    // Only Rect mode is taken over here; each other mode still gets the editor the base widget
    // builds for it.
    CanvasBaseEditor* createEditorFromMode(CanvasEditorMode mode) override
    {
        if (mode == CanvasEditorMode::Rect)
            return new AssetCanvasRectEditor(this, mode);
        return CanvasEditorWidget::createEditorFromMode(mode);
    }
};

// An asset layer at canvas (300, 300), its clickable area left 100, top 100, right 199, bottom 179, shown at
// zoom 2 so canvas units and view pixels differ.
struct RectFixture {
    RectFixture()
        : asset(MakeAsset(AssetModel::kTypeSolid, "#00ff00", "#00ff00", 50, 50))
    {
        CanvasTest::Show(canvas, 800, 600);
        // At scale 2 one canvas unit covers two view pixels, so a hit test or drag that mixed up
        // the two units would miss the expected numbers by a factor of two.
        canvas.setCanvasScale(2, QPointF(0, 0));
        // Snapping could pull a dragged edge away from the pointer; with it off, the stored
        // rectangle follows from the drag distance alone.
        canvas.setSnapEnabled(false);
        data.area = QRect(QPoint(100, 100), QPoint(199, 179));
        data.transform.position = QPointF(300, 300);
        layer = new AssetImageLayer(&canvas, asset.get(), &data);
        canvas.addLayer(layer);
        canvas.startEdit(layer, CanvasEditorMode::Rect);
        // The cast gives null when the canvas holds an editor of another class, which is why each
        // test asserts on the pointer before using it.
        editor = qobject_cast<AssetCanvasRectEditor*>(canvas.editor());
        // Connected after startEdit, so the counters cover only what a test does later. The
        // comparison adds 1 for this fixture's editor and 0 for another one.
        QObject::connect(layer, &BaseAssetLayer::layerBeginEdit, [this](BaseAssetLayer*, CanvasBaseEditor* e) {
            begun += e == editor;
        });
        QObject::connect(layer, &BaseAssetLayer::layerEndEdit, [this](BaseAssetLayer*, CanvasBaseEditor* e) {
            ended += e == editor;
        });
    }
    // Tables are written in canvas units, while the editor and the simulated mouse take view
    // points, so each point passes through here first.
    QPointF view(double x, double y) const { return canvas.canvasTransform().map(QPointF(x, y)); }

    RectCanvas canvas{800, 600};
    std::unique_ptr<AssetModel> asset;
    FakeEditData data;
    AssetImageLayer* layer = nullptr;
    AssetCanvasRectEditor* editor = nullptr;
    int begun = 0;
    int ended = 0;
};

} // namespace

TEST(AssetCanvasRectEditor, EdgeUnderPointFollowsTheMarginTable)
{
    RunInChild([](const QString&) {
        MakeApplication();
        RectFixture f;
        ASSERT_NE(f.editor, nullptr);
        // The area spans x 100 to 199 and y 100 to 179. Outside it, a point counts for an edge
        // only while it lies within the other axis' span: (150, 95) is the top edge, but (95, 95)
        // is off both spans and hits nothing. Inside, the left edge wins over the top at (103,
        // 103).
        const struct {
            const char* name;
            QPointF canvasPoint;
            int expected;
        } cases[] = {
            {"8 left of the left edge", {92, 140}, AssetCanvasRectEditor::kEdgeLeft},
            {"12 left of the left edge", {88, 140}, AssetCanvasRectEditor::kEdgeNone},
            {"8 right of the right edge", {207, 140}, AssetCanvasRectEditor::kEdgeRight},
            {"5 above and left of the top-left corner", {95, 95}, AssetCanvasRectEditor::kEdgeNone},
            {"5 beyond the bottom-right corner", {204, 184}, AssetCanvasRectEditor::kEdgeNone},
            {"5 above the top edge", {150, 95}, AssetCanvasRectEditor::kEdgeTop},
            {"8 below the bottom edge", {150, 187}, AssetCanvasRectEditor::kEdgeBottom},
            {"inside, 3 from the left and the top", {103, 103}, AssetCanvasRectEditor::kEdgeLeft},
            {"inside, near the top only", {150, 105}, AssetCanvasRectEditor::kEdgeTop},
            {"inside, away from the edges", {150, 140}, AssetCanvasRectEditor::kEdgeInside},
            {"far outside", {400, 400}, AssetCanvasRectEditor::kEdgeNone},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(f.editor->getEdge(f.view(c.canvasPoint.x(), c.canvasPoint.y())), c.expected);
        }
        // The editor claims its rectangle, so the canvas keeps the layer under a press there.
        EXPECT_TRUE(f.editor->isMouseAffectsEditor(f.view(150, 140)));
        // This point is 12 units left of the area, where getEdge reports no edge, so the editor
        // doesn't claim the press either.
        EXPECT_FALSE(f.editor->isMouseAffectsEditor(f.view(88, 140)));
    });
}

TEST(AssetCanvasRectEditor, DragStoresTheTruncatedRectangle)
{
    RunInChild([](const QString&) {
        MakeApplication();
        const QRect start(QPoint(100, 100), QPoint(199, 179));
        // Moving and resizing truncate differently. A move truncates the distance: -3.7 becomes
        // -3, so the top goes from 100 to 97. An edge truncates the resulting coordinate: 100 -
        // 20.6 = 79.4 is stored as 79, not 80. The bottom edge case also moves 3 sideways, which
        // must change nothing. The right edge ends at 199 - 150 = 49, left of the left edge, and
        // is stored that way without swapping the sides.
        const struct {
            const char* name;
            QPointF press;
            QPointF delta;
            QRect expected;
        } cases[] = {
            {"inside by whole units", {150, 140}, {10.9, -3.7}, start.translated(10, -3)},
            {"inside backwards", {150, 140}, {-10.9, 3.7}, start.translated(-10, 3)},
            {"top edge", {150, 95}, {0, -20.6}, QRect(QPoint(100, 79), QPoint(199, 179))},
            {"bottom edge", {150, 185}, {3, 10.5}, QRect(QPoint(100, 100), QPoint(199, 189))},
            {"left edge", {95, 140}, {7.5, 0}, QRect(QPoint(107, 100), QPoint(199, 179))},
            {"right edge past the left one", {205, 140}, {-150, 0}, QRect(QPoint(100, 100), QPoint(49, 179))},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            // A new fixture for each case puts the area back to its start and both counters to 0.
            RectFixture f;
            ASSERT_NE(f.editor, nullptr);
            const QPointF from = f.view(c.press.x(), c.press.y());
            const QPointF to = f.view(c.press.x() + c.delta.x(), c.press.y() + c.delta.y());
            CanvasTest::Drag(f.canvas, {from, to});
            EXPECT_EQ(f.data.area, c.expected);
            // One drag has to give exactly one begin and one end, however the rectangle changed.
            EXPECT_EQ(f.begun, 1);
            EXPECT_EQ(f.ended, 1);
            EXPECT_FALSE(f.editor->isDragging());
            // The asset's own transform is not touched.
            CanvasTest::ExpectPoint(f.data.transform.position, QPointF(300, 300));
        }
    });
}

TEST(AssetCanvasRectEditor, PressOffTheRectangleStartsNoEdit)
{
    RunInChild([](const QString&) {
        MakeApplication();
        RectFixture f;
        ASSERT_NE(f.editor, nullptr);
        // On the layer itself but outside the clickable area.
        CanvasTest::Drag(f.canvas, {f.view(320, 320), f.view(340, 330)});
        // The press at (320, 320) is far beyond right 199 and bottom 179, so no edge is hit and
        // the drag must leave the stored area as it was.
        EXPECT_EQ(f.data.area, QRect(QPoint(100, 100), QPoint(199, 179)));
        // The counters see this editor's signals only, so 0 means that the rectangle editor opened
        // no edit.
        EXPECT_EQ(f.begun, 0);
        EXPECT_EQ(f.ended, 0);
    });
}
