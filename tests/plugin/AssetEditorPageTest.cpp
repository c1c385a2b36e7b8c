// The asset editor page: which page shows for an asset, the canvas layers of a group and their filter, the
// selection kept in step between table and canvas, the undo entries of canvas drags, zoom steps and the group
// settings.
#include <memory>
#include <vector>

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include "AssetGroupTestSupport.h"
#include "CanvasTestSupport.h"
#include "Model/AssetEditorDataModel.h"
#include "Model/GlobalSettingModel.h"
#include "PluginTestSupport.h"
#include "View/AssetEditor/AssetEditorWidget.h"
#include "View/AssetEditor/AssetGroupTable.h"
#include "View/AssetEditor/AssetParamPanel.h"
#include "View/AssetEditor/AssetParamWidget.h"
#include "View/AssetEditor/AssetThumbnailWidget.h"
#include "View/AssetEditor/AssetsBinEditAccess.h"
#include "View/History/AssetHistoryManager.h"
#include "support/UiTestKit.h"

using namespace NQVideoEngine::Fennick;
using namespace AssetCanvasTest;
using CanvasEditor::CanvasEditorMode;
using CanvasEditor::CanvasLayer;
using PluginTest::MakeApplication;
using PluginTest::RunInChild;

namespace {

// Group 1: a (200 x 100, background and foreground decorations) and b (100 x 100, none); group 2: c without
// edit data; d not editable. The page is shown at 900 x 700.
struct PageFixture {
    // Fills the bin and the edit data before the page receives them, and shows the page last. No
    // asset or group is loaded here, so a test calls reloadForAsset or reloadForGroup itself once
    // it has finished changing the edit data.
    PageFixture()
    {
        a = groups.solid("a", "#ff0000", 200, 100, 1);
        b = groups.solid("b", "#00ff00", 100, 100, 1);
        c = groups.solid("c", "#0000ff", 50, 50, 2);
        // Assets in this set are the ones groups.source() treats as having no edit data, so c is
        // listed in group 2 but gets no canvas layer.
        groups.without.insert(c);
        d = groups.bin.insertAsset(new AssetModel(&groups.bin, AssetModel::kTypeSolid, 0, "d", "#ffffff", "d", ""));
        groups.bin.setGroupSize(1, QSize(600, 400));
        AssetEditorDataModel* data = a->getEditorData();
        // The background has the size of the whole group canvas and the foreground is a 20 x 20
        // patch. Both belong to a, so group 1 yields four layers: three for a and one for b.
        data->background.loadFromColor(Qt::yellow, QSize(600, 400), nullptr);
        data->foreground.loadFromColor(Qt::cyan, QSize(20, 20), nullptr);
        // The anchor is the middle of the 200 x 100 solid and the position the middle of the 600 x
        // 400 canvas, so a covers x 200 to 400 and y 150 to 250.
        data->transform.anchor = QPointF(100, 50);
        data->transform.position = QPointF(300, 200);
        AssetEditorDataModel* other = b->getEditorData();
        // With its anchor in the middle and its position at (520, 80), b covers x 470 to 570 and y
        // 30 to 130. It does not overlap a, so a press on b's centre cannot land on a. The
        // rectangles expected by the drag tests follow from these numbers.
        other->transform.anchor = QPointF(50, 50);
        other->transform.position = QPointF(520, 80);
        page.setAssetsBin(&groups.bin);
        page.setEditDataSource(groups.source());
        // A stand-alone column factory: it notes which asset a column was asked for and returns a
        // bare widget owned by the given parent. The second callback counts refreshes, and the
        // third, the panel lookup, is left null.
        page.setParamColumnFactory({[this](AssetModel* asset, QWidget* parent) {
                                        columnsFor.push_back(asset);
                                        return new QWidget(parent);
                                    },
            [this](QWidget*) { ++refreshes; }, nullptr});
        // The edit access and the history are reached through static functions, not through the
        // page. They are set per fixture, and the history is cleared so that the entry counts in
        // the tests start at zero.
        AssetHistoryManager::SetEditAccess(&groups.access);
        AssetHistoryManager::Manager()->clear();
        page.resize(900, 700);
        page.show();
        QApplication::processEvents();
    }
    // Withdraws the pointer to groups.access while groups still exists; the destructor body runs
    // before the members are destroyed.
    ~PageFixture() { AssetHistoryManager::SetEditAccess(nullptr); }

    // The canvas layers in canvas order. Tests index into this list: for group 1 as built above, 0
    // is a's background, 1 is a, 2 is a's foreground and 3 is b.
    std::vector<CanvasLayer*> layers() const { return page.canvas()->allLayers(); }
    // Precondition: the layer is a BaseAssetLayer, since the result of the cast is dereferenced
    // without a check.
    static int TypeOf(CanvasLayer* layer) { return qobject_cast<BaseAssetLayer*>(layer)->layerType(); }
    // Looks a row up by the asset its item carries, because row order differs from layer order.
    // Returns -1 when the table shows no row for the asset, for instance before its group is
    // loaded.
    int rowOf(AssetModel* asset) const
    {
        for (int row = 0; row < page.groupTable()->rowCount(); ++row) {
            auto* item = dynamic_cast<AssetGroupTableItem*>(page.groupTable()->item(row, 0));
            if (item && item->asset() == asset)
                return row;
        }
        return -1;
    }
    // The view point of a layer point.
    QPointF viewPoint(CanvasLayer* layer, const QPointF& p) const { return layer->globalTransform().map(p); }

    // Members are destroyed in reverse order, so page goes first. The bin and assets it points to,
    // and the columnsFor and refreshes its callbacks write to, must stay declared above it.
    GroupBin groups;
    AssetModel* a = nullptr;
    AssetModel* b = nullptr;
    AssetModel* c = nullptr;
    AssetModel* d = nullptr;
    std::vector<AssetModel*> columnsFor;
    int refreshes = 0;
    AssetEditorWidget page;
};

} // namespace

// Checks the zoom step table at its ends and just past them. Step 1 is its own predecessor and
// step 12 its own successor, so stepping stops there. Step 0 has scale 0.0 and leads up to step 1.
// Step 13 lies past the table: its scale falls back to 1.0 and both neighbours are 12, which
// brings a bad step back into range.
TEST(AssetCanvasZoom, StepsScalesAndNeighbours)
{
    struct Case {
        int step;
        double scale;
        int next;
        int previous;
    };
    const Case cases[] = {{0, 0.0, 1, 0}, {1, 0.015, 2, 1}, {2, 0.03125, 3, 1}, {6, 0.3333, 7, 5}, {8, 1.0, 9, 7},
        {12, 16.0, 12, 11}, {13, 1.0, 12, 12}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(GetZoomValueFromZoom(c.step), c.scale) << c.step;
        EXPECT_EQ(GetNextCanvasZoom(c.step), c.next) << c.step;
        EXPECT_EQ(GetPreviousCanvasZoom(c.step), c.previous) << c.step;
    }
}

TEST(AssetEditorPage, NullHidesBothPagesAndANonEditableAssetShowsItsThumbnail)
{
    RunInChild([](const QString&) {
        // Qt widgets need an existing QApplication, so this comes before the fixture, whose page
        // is a widget.
        MakeApplication();
        PageFixture f;
        // The editor widget itself is already shown; both inner pages stay hidden until something
        // is loaded.
        EXPECT_FALSE(f.page.canvasPage()->isVisible());
        EXPECT_FALSE(f.page.thumbnailPage()->isVisible());

        f.page.reloadForAsset(f.a, true);
        EXPECT_TRUE(f.page.canvasPage()->isVisible());
        EXPECT_EQ(f.layers().size(), 4u);

        // d has no group, so the switch to the thumbnail must also drop the four layers of group 1
        // from the canvas.
        f.page.reloadForAsset(f.d, true);
        EXPECT_FALSE(f.page.canvasPage()->isVisible());
        EXPECT_TRUE(f.page.thumbnailPage()->isVisible());
        EXPECT_EQ(f.page.thumbnailPage()->contentAsset(), f.d);
        EXPECT_TRUE(f.layers().empty());
        // The table follows the asset to group 0, while the canvas, though emptied, still reports
        // the last group it showed. The two values may therefore differ while a thumbnail is up.
        EXPECT_EQ(f.page.groupTable()->currentGroup(), 0);
        EXPECT_EQ(f.page.canvas()->currentGroup(), 1);

        f.page.reloadForAsset(nullptr, false);
        EXPECT_FALSE(f.page.canvasPage()->isVisible());
        EXPECT_FALSE(f.page.thumbnailPage()->isVisible());

        // No asset is in group 3. Loading an empty group leaves the canvas page hidden, and a
        // later load of a filled group brings it back.
        f.page.reloadForGroup(3, true);
        EXPECT_FALSE(f.page.canvasPage()->isVisible());
        f.page.reloadForGroup(1, true);
        EXPECT_TRUE(f.page.canvasPage()->isVisible());
        EXPECT_EQ(f.page.groupTable()->rowCount(), 2);
    });
}

TEST(AssetEditorPage, GroupLayersGoBackgroundAssetForegroundInListOrder)
{
    RunInChild([](const QString&) {
        MakeApplication();
        PageFixture f;
        QSignalSpy loaded(f.page.canvas(), &AssetCanvasWidget::canvasLayerLoaded);
        // Loading one asset loads its whole group, so a's layers are expected although b was asked
        // for.
        f.page.reloadForAsset(f.b, true);
        const std::vector<CanvasLayer*> layers = f.layers();
        ASSERT_EQ(layers.size(), 4u);
        // a comes first in the group, wrapped by its two decorations, then b, which has none.
        // Decorations are thus stacked per asset: a's foreground lies below b.
        const int types[] = {kAssetLayerBackground, kAssetLayerAsset, kAssetLayerForeground, kAssetLayerAsset};
        for (size_t i = 0; i < layers.size(); ++i)
            EXPECT_EQ(PageFixture::TypeOf(layers[i]), types[i]) << i;
        // A decoration keeps a link to the layer of its asset, which the page needs to get from a
        // picked decoration to the asset's row.
        EXPECT_EQ(qobject_cast<DecorationLayer*>(layers[0])->assetLayer(), layers[1]);
        EXPECT_EQ(qobject_cast<AssetLayer*>(layers[1])->getAsset(), f.a);
        EXPECT_EQ(qobject_cast<AssetLayer*>(layers[3])->getAsset(), f.b);
        EXPECT_EQ(f.page.canvas()->getLayerFromAsset(f.b), layers[3]);
        // The signal comes once per load, not once per layer.
        EXPECT_EQ(loaded.count(), 1);
        EXPECT_EQ(f.page.settingsRow()->sizeLabel->text(), "600x400");
        EXPECT_EQ(f.page.canvas()->canvasRect(), QRect(0, 0, 600, 400));
        EXPECT_EQ(f.page.currentZoom(), kZoomFit);
        // No row, no layer and no parameter column until the designer picks one.
        EXPECT_EQ(f.page.groupTable()->currentItem(), nullptr);
        EXPECT_EQ(f.page.canvas()->currentLayer(), nullptr);
        EXPECT_EQ(f.page.paramWidget(), nullptr);

        // Group 2's only asset has no edit data: no layers.
        f.page.reloadForGroup(2, true);
        EXPECT_TRUE(f.layers().empty());
        // The signal is also sent for a load that produced no layers, so a listener must cope with
        // an empty canvas.
        EXPECT_EQ(loaded.count(), 2);
    });
}

TEST(AssetEditorPage, BackgroundSwitchHidesOnlyBackgroundLayersAcrossReloads)
{
    RunInChild([](const QString&) {
        MakeApplication();
        PageFixture f;
        f.page.reloadForAsset(f.a, true);
        // Asks for the layers anew on each call, because the test reloads in between and layer
        // pointers taken earlier must not be reused.
        auto visibility = [&f]() {
            std::vector<bool> shown;
            for (CanvasLayer* layer : f.layers())
                shown.push_back(layer->isVisible());
            return shown;
        };
        f.page.toolBar()->button(AssetCanvasToolBar::kBackground)->click();
        EXPECT_EQ(visibility(), (std::vector<bool>{false, true, true, true}));
        // The filter belongs to the canvas and not to the layers, so a reload has to apply it to
        // the layers it makes. Otherwise a's background would reappear here while the button still
        // says hidden.
        f.page.reloadForAsset(f.b, true);
        EXPECT_EQ(visibility(), (std::vector<bool>{false, true, true, true}));
        // Both filters now hold together: indices 0 and 2 are hidden and the two asset layers
        // remain.
        f.page.toolBar()->button(AssetCanvasToolBar::kForeground)->click();
        EXPECT_EQ(visibility(), (std::vector<bool>{false, true, false, true}));
        f.page.toolBar()->button(AssetCanvasToolBar::kBackground)->click();
        f.page.toolBar()->button(AssetCanvasToolBar::kForeground)->click();
        EXPECT_EQ(visibility(), (std::vector<bool>{true, true, true, true}));
        // With both switches back on, no filter bit may be left over.
        EXPECT_EQ(f.page.canvas()->getLayerFilter(), 0);
    });
}

TEST(AssetEditorPage, SelectionFollowsBetweenTableAndCanvas)
{
    RunInChild([](const QString&) {
        MakeApplication();
        PageFixture f;
        f.page.reloadForAsset(f.a, true);
        QSignalSpy current(&f.page, &AssetEditorWidget::notifyCurrentLayerChanged);

        // Picking the row must move the canvas selection too. The one signal and the one column
        // checked below show that the canvas answering the table does not start a second round.
        f.page.groupTable()->setCurrentCell(f.rowOf(f.b), 0);
        EXPECT_EQ(f.page.canvas()->currentLayer(), f.page.canvas()->getLayerFromAsset(f.b));
        ASSERT_EQ(current.count(), 1);
        // takeFirst also empties the spy, so the next count starts from zero.
        EXPECT_EQ(current.takeFirst().at(0).toInt(), kAssetLayerAsset);
        EXPECT_NE(f.page.paramWidget(), nullptr);
        EXPECT_EQ(f.columnsFor, (std::vector<AssetModel*>{f.b}));

        // A decoration picked on the canvas selects its asset's row and reports the decoration's kind.
        f.page.canvas()->setCurrentLayer(f.layers()[0]);
        EXPECT_EQ(f.page.groupTable()->currentRow(), f.rowOf(f.a));
        ASSERT_EQ(current.count(), 1);
        EXPECT_EQ(current.takeFirst().at(0).toInt(), kAssetLayerBackground);
        EXPECT_EQ(f.columnsFor.back(), f.a);
        // One column at a time: the replaced one is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(f.page.canvasPage()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size(), 5);

        // The panels ask for the decoration's asset layer.
        f.page.handleSelectAssetLayer();
        EXPECT_EQ(f.page.canvas()->currentLayer(), f.layers()[1]);

        f.page.canvas()->setCurrentLayer(nullptr);
        // The spy was not emptied after handleSelectAssetLayer and may still hold its signal, so
        // the test reads the last entry and does not ask for an exact count.
        ASSERT_GE(current.count(), 1);
        EXPECT_EQ(current.last().at(0).toInt(), kAssetLayerNone);

        // Reloading the same asset also clears the selection, because the old layers and rows it
        // referred to are replaced.
        f.page.reloadForAsset(f.a, true);
        EXPECT_EQ(f.page.paramWidget(), nullptr);
        EXPECT_EQ(f.page.groupTable()->currentItem(), nullptr);
    });
}

TEST(AssetEditorPage, MoveDragWithFollowRecordsTransformAndClickableAreaInOneEntry)
{
    RunInChild([](const QString&) {
        MakeApplication();
        PageFixture f;
        f.page.reloadForAsset(f.b, true);
        AssetEditorDataModel* data = f.b->getEditorData();
        CanvasLayer* layer = f.page.canvas()->getLayerFromAsset(f.b);
        // (50, 50) in layer coordinates is b's centre, mapped to the view because the mouse events
        // are sent in view coordinates.
        const QPointF start = f.viewPoint(layer, QPointF(50, 50));
        const double scale = f.page.canvas()->canvasScale();
        // The drag ends 20 canvas units to the right. Multiplying by the canvas scale turns canvas
        // units into view pixels, so the expected result does not depend on the fitted zoom. The
        // tolerance below covers rounding to whole pixels.
        CanvasTest::Drag(*f.page.canvas(), {start, start + QPointF(10, 0), start + QPointF(20 * scale, 0)});
        EXPECT_EQ(AssetHistoryManager::Manager()->count(), 1);
        EXPECT_NEAR(data->transform.position.x(), 540, 1e-2) << "a drag in whole view pixels";
        // The clickable area follows the transform: position (540, 80) less anchor (50, 50) gives
        // the corner (490, 30), with b's size of 100 x 100.
        EXPECT_EQ(data->editBox, QRect(490, 30, 100, 100));
        EXPECT_TRUE(data->editRectFollowsTransform);
        EXPECT_GE(f.refreshes, 1);

        // One undo must take back both the transform and the area. If they were two entries, one
        // of them would still be changed here.
        AssetHistoryManager::Manager()->undo();
        EXPECT_NEAR(data->transform.position.x(), 520, 1e-6);
        EXPECT_EQ(data->editBox, QRect());

        // Without follow only the transform is recorded.
        data->editRectFollowsTransform = false;
        // Undo has put b back at x 520, so the start point and scale computed above still hit its
        // centre.
        f.page.reloadForAsset(f.b, true);
        layer = f.page.canvas()->getLayerFromAsset(f.b);
        CanvasTest::Drag(*f.page.canvas(), {start, start + QPointF(10, 0), start + QPointF(20 * scale, 0)});
        // The second drag replaces the undone entry in the history, so the count is 1 again and
        // not 2.
        EXPECT_EQ(AssetHistoryManager::Manager()->count(), 1);
        EXPECT_NEAR(data->transform.position.x(), 540, 1e-2) << "a drag in whole view pixels";
        EXPECT_EQ(data->editBox, QRect());
    });
}

TEST(AssetEditorPage, ClickableAreaDragClearsFollowAndRecordsOnlyTheArea)
{
    RunInChild([](const QString&) {
        MakeApplication();
        PageFixture f;
        AssetEditorDataModel* data = f.b->getEditorData();
        // This is the rectangle b covers, (520 - 50, 80 - 50) with its 100 x 100 size, so a press
        // on b's centre also falls inside the area.
        data->editBox = QRect(470, 30, 100, 100);
        f.page.reloadForAsset(f.b, true);
        f.page.groupTable()->setCurrentCell(f.rowOf(f.b), 0);
        f.page.toolBar()->handleChangeTool(AssetCanvasToolBar::kToolClickableArea);
        ASSERT_EQ(f.page.canvas()->editorMode(), CanvasEditorMode::Rect);
        CanvasLayer* layer = f.page.canvas()->getLayerFromAsset(f.b);
        const QPointF start = f.viewPoint(layer, QPointF(50, 50));
        const double scale = f.page.canvas()->canvasScale();
        CanvasTest::Drag(*f.page.canvas(), {start, start + QPointF(0, 5), start + QPointF(0, 20 * scale)});
        EXPECT_EQ(AssetHistoryManager::Manager()->count(), 1);
        // A drag of 20 canvas units downwards takes the top edge from 30 to 50 and leaves x alone.
        EXPECT_EQ(data->editBox.topLeft(), QPoint(470, 50));
        // An area placed by hand stops following. With the switch still on, the next move of the
        // asset would overwrite it with the asset's own rectangle.
        EXPECT_FALSE(data->editRectFollowsTransform);
        EXPECT_EQ(data->transform.position, QPointF(520, 80));
        AssetHistoryManager::Manager()->undo();
        EXPECT_EQ(data->editBox, QRect(470, 30, 100, 100));
    });
}

// A press and release on the same point of a layer, in each tool that records canvas edits, records no step and
// leaves the edit data as it was (the clickable area that follows the transform, its follow switch, the decoration).
TEST(AssetEditorPage, APlainClickOnTheCanvasRecordsNoStepAndChangesNothing)
{
    const struct {
        const char* name;
        bool clickableAreaTool;
        bool foreground;
    } cases[] = {
        {"move tool on an asset whose area follows its transform", false, false},
        {"clickable-area tool on that asset", true, false},
        {"move tool on a foreground decoration", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunInChild([&c](const QString&) {
            MakeApplication();
            PageFixture f;
            // The decoration case needs a, as b has no foreground picture.
            AssetModel* asset = c.foreground ? f.a : f.b;
            AssetEditorDataModel* data = asset->getEditorData();
            // At (100, 300) the 20 x 20 foreground covers x 90 to 110 and y 290 to 310, below a's
            // lower edge at y 250, so the press cannot hit a's own layer instead.
            data->foreground.setTransform(QPointF(10, 10), QPointF(100, 300), QPointF(1, 1), 0);
            // The follow switch must start on, or the move tool would have no reason to touch the
            // area and the case would prove nothing.
            ASSERT_TRUE(data->editRectFollowsTransform);
            // Copies taken before the click, since data points at the live edit data.
            const AssetEditorTransform transform = data->transform;
            const QRect editBox = data->editBox;
            const QJsonObject foreground = data->foreground.toJson();
            f.page.reloadForAsset(asset, true);
            f.page.groupTable()->setCurrentCell(f.rowOf(asset), 0);
            if (c.clickableAreaTool) {
                f.page.toolBar()->handleChangeTool(AssetCanvasToolBar::kToolClickableArea);
                ASSERT_EQ(f.page.canvas()->editorMode(), CanvasEditorMode::Rect);
            }
            CanvasLayer* layer = c.foreground ? f.layers()[2] : f.page.canvas()->getLayerFromAsset(asset);
            ASSERT_EQ(PageFixture::TypeOf(layer), c.foreground ? kAssetLayerForeground : kAssetLayerAsset);
            // For the foreground this is its centre; for b it is the canvas point (480, 40), well
            // inside its edge.
            const QPointF point = f.viewPoint(layer, QPointF(10, 10));
            CanvasTest::Drag(*f.page.canvas(), {point});
            EXPECT_EQ(AssetHistoryManager::Manager()->count(), 0)
                << AssetHistoryManager::Manager()->undoText().toStdString();
            EXPECT_EQ(data->transform, transform);
            // b's area starts as a null rectangle. A click treated as a move of zero length would
            // fill it with (470, 30, 100, 100), a visible change even though the transform is the
            // same.
            EXPECT_EQ(data->editBox, editBox);
            EXPECT_TRUE(data->editRectFollowsTransform);
            EXPECT_EQ(data->foreground.toJson(), foreground);
        });
    }
}

TEST(AssetEditorPage, WheelZoomKeepsFitAndStopsAtTheEndSteps)
{
    RunInChild([](const QString&) {
        MakeApplication();
        PageFixture f;
        f.page.reloadForAsset(f.a, true);
        AssetCanvasWidget* canvas = f.page.canvas();
        const double fitted = canvas->canvasScale();
        // In fit mode a wheel notch of 120 adds 0.06 to the current scale instead of going to a
        // neighbouring step, and the page still counts as fitted.
        EXPECT_NEAR(canvas->getCanvasScaleFromWheelDelta(120), fitted + 0.06, 1e-9);
        EXPECT_EQ(f.page.currentZoom(), kZoomFit);
        struct Case {
            int from;
            int delta;
            int step;
        };
        // Each case is start step, wheel delta and expected step. The lowest and highest steps
        // hold when turned further outwards, 100 goes to 200 or 50 by the sign of the delta, and a
        // delta of 0 changes nothing.
        for (const Case& c : {Case{kZoom1_5, -120, kZoom1_5}, Case{kZoom1600, 120, kZoom1600},
                 Case{kZoom100, 120, kZoom200}, Case{kZoom100, -120, kZoom50}, Case{kZoom100, 0, kZoom100}}) {
            f.page.setCurrentZoom(c.from);
            // Despite its name, this call also changes state: it moves the page to the new step,
            // which the next check reads. Calling it twice would step twice.
            EXPECT_DOUBLE_EQ(canvas->getCanvasScaleFromWheelDelta(c.delta), GetZoomValueFromZoom(c.step)) << c.from;
            EXPECT_EQ(f.page.currentZoom(), c.step) << c.from;
        }
        // A request for no zoom is stored as 100 percent, so the page does not end up without a
        // usable scale.
        f.page.setCurrentZoom(kZoomNone);
        EXPECT_EQ(f.page.currentZoom(), kZoom100);
    });
}

TEST(AssetEditorPage, GroupSettingsActOnTheShownGroupOnly)
{
    RunInChild([](const QString&) {
        MakeApplication();
        PageFixture f;
        // No group shown: nothing changes and no dialog opens.
        int dialogs = 0;
        QTimer closer;
        // A modal dialog blocks the test in its own event loop, but the timer still fires there.
        // It rejects the active dialog as Cancel would and counts it, so the test can both go on
        // and know how many dialogs opened.
        QObject::connect(&closer, &QTimer::timeout, [&dialogs]() {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ++dialogs;
                QMetaObject::invokeMethod(modal, "reject");
            }
        });
        closer.start(20);
        f.page.updateGroupSize(QSize(10, 10));
        f.page.editGroupExtraData();
        f.page.setGroup2CompSize();
        EXPECT_EQ(dialogs, 0);
        EXPECT_EQ(f.groups.bin.getGroupSize(1), QSize(600, 400));

        f.page.reloadForAsset(f.a, true);
        // One call must reach three places: the size kept in the bin, the label in the settings
        // row and the rectangle of the canvas.
        f.page.updateGroupSize(QSize(720, 1280));
        EXPECT_EQ(f.groups.bin.getGroupSize(1), QSize(720, 1280));
        EXPECT_EQ(f.page.settingsRow()->sizeLabel->text(), "720x1280");
        EXPECT_EQ(f.page.canvas()->canvasRect(), QRect(0, 0, 720, 1280));

        // Cancelled dialogs change nothing; without a main composition "Set to comp size" does nothing.
        f.groups.bin.setGroupExtraData(1, "kept");
        f.page.editGroupSize();
        f.page.editGroupExtraData();
        f.page.setGroup2CompSize();
        // One dialog for the size and one for the extra data; setGroup2CompSize opens none.
        EXPECT_EQ(dialogs, 2);
        EXPECT_EQ(f.groups.bin.getGroupSize(1), QSize(720, 1280));
        EXPECT_EQ(f.groups.bin.getGroupExtraData(1), "kept");

        // The box acts on the shown group 1. Group 2 is checked as well, to catch a change applied
        // to the wrong group.
        f.page.settingsRow()->hideGroupBox->click();
        EXPECT_TRUE(f.groups.bin.getGroupHiden(1));
        EXPECT_FALSE(f.groups.bin.getGroupHiden(2));
    });
}

TEST(AssetEditorPage, ATableMoveRebuildsRowsAndCanvas)
{
    RunInChild([](const QString&) {
        MakeApplication();
        PageFixture f;
        f.page.reloadForAsset(f.a, true);
        QSignalSpy moved(&f.page, &AssetEditorWidget::assetModelGroupIndexChanged);
        // The move is queued and takes effect when runQueue runs. Its callback then tells the
        // page, which rebuilds rows and layers and emits the signal once.
        f.groups.bin.moveAssetsToGroup({f.b}, 1, 0, true, [&f]() { f.page.groupTableAssetIndexChanged(); });
        f.groups.runQueue();
        EXPECT_EQ(moved.count(), 1);
        // After the move b is first in the group and a last. The table shows the last asset, the
        // topmost on the canvas, in row 0, so its rows run opposite to the layers, where b is now
        // at index 0.
        EXPECT_EQ(f.page.groupTable()->assetForRow(0), f.a);
        EXPECT_EQ(dynamic_cast<AssetGroupTableItem*>(f.page.groupTable()->item(0, 0))->asset(), f.a);
        const std::vector<CanvasLayer*> layers = f.layers();
        ASSERT_EQ(layers.size(), 4u);
        EXPECT_EQ(qobject_cast<AssetLayer*>(layers[0])->getAsset(), f.b);
        EXPECT_EQ(PageFixture::TypeOf(layers[1]), kAssetLayerBackground);
    });
}

TEST(AssetEditorPage, ToolButtonsPickTheCanvasModeAndSwitchesAreStored)
{
    RunInChild([](const QString&) {
        MakeApplication();
        // The settings are prepared before the fixture because a page reads its switches when it
        // is constructed; values set afterwards would not reach it.
        PluginTest::SettingsSandbox settings;
        settings.set("canvas/enableSnap", true);
        settings.set("canvas/transparentBG", true);
        PageFixture f;
        f.page.reloadForAsset(f.a, true);
        EXPECT_EQ(f.page.canvas()->editorMode(), CanvasEditorMode::Move);
        EXPECT_TRUE(f.page.toolBar()->button(AssetCanvasToolBar::kToolMove)->isChecked());
        // Indexed by tool button number: 0 moves, 1 rotates, 2 shifts the anchor and 3 edits the
        // clickable area. The order must match the button ids.
        const CanvasEditorMode modes[]
            = {CanvasEditorMode::Move, CanvasEditorMode::Rotate, CanvasEditorMode::Anchor, CanvasEditorMode::Rect};
        // Starts with 3 because tool 0 is already active, so every click in the loop is a real
        // change. The inner loop checks that the four buttons exclude each other.
        for (int tool : {3, 1, 2, 0}) {
            f.page.toolBar()->button(tool)->click();
            EXPECT_EQ(f.page.canvas()->editorMode(), modes[tool]) << tool;
            for (int other = 0; other < 4; ++other)
                EXPECT_EQ(f.page.toolBar()->button(other)->isChecked(), other == tool) << tool << " " << other;
        }

        f.page.toolBar()->snappingBox()->click();
        EXPECT_FALSE(f.page.canvas()->snapEnabled());
        // The fallback passed is true, so false can only come from a stored value. With false as
        // fallback the check would pass even if nothing had been written.
        EXPECT_FALSE(GlobalSettingModel::BoolValue("canvas/enableSnap", true));
        f.page.settingsRow()->transparentBox->click();
        EXPECT_FALSE(f.page.canvas()->transparentBackground());
        EXPECT_FALSE(GlobalSettingModel::BoolValue("canvas/transparentBG", true));
        // A new page starts from the stored switches.
        AssetEditorWidget next;
        EXPECT_FALSE(next.canvas()->snapEnabled());
        EXPECT_FALSE(next.toolBar()->snappingBox()->isChecked());
        EXPECT_FALSE(next.canvas()->transparentBackground());
        EXPECT_FALSE(next.settingsRow()->transparentBox->isChecked());
    });
}

TEST(AssetEditorPage, DecorationDragRecordsTheDecorationOnly)
{
    RunInChild([](const QString&) {
        MakeApplication();
        PageFixture f;
        AssetEditorDataModel* data = f.a->getEditorData();
        data->foreground.setTransform(QPointF(10, 10), QPointF(100, 300), QPointF(1, 1), 0);
        f.page.reloadForAsset(f.a, true);
        CanvasLayer* front = f.layers()[2];
        ASSERT_EQ(PageFixture::TypeOf(front), kAssetLayerForeground);
        // (10, 10) is the middle of the 20 x 20 foreground.
        const QPointF start = f.viewPoint(front, QPointF(10, 10));
        const double scale = f.page.canvas()->canvasScale();
        CanvasTest::Drag(*f.page.canvas(), {start, start + QPointF(5, 0), start + QPointF(30 * scale, 0)});
        EXPECT_EQ(AssetHistoryManager::Manager()->count(), 1);
        // 100 plus the 30 canvas units of the drag gives 130, while a itself stays at (300, 200):
        // moving a decoration does not move its asset.
        EXPECT_NEAR(data->foreground.position().x(), 130, 1e-2) << "a drag in whole view pixels";
        EXPECT_EQ(data->transform.position, QPointF(300, 200));
        AssetHistoryManager::Manager()->undo();
        EXPECT_NEAR(data->foreground.position().x(), 100, 1e-6);
    });
}

TEST(AssetEditorPage, ANewColumnTakesTheScrollPositionAndPanelsAreFoundThroughIt)
{
    RunInChild([](const QString&) {
        MakeApplication();
        PageFixture f;
        // A panel with nothing to do in its overrides; the test needs just its address, to see
        // whether paramPanel returns it.
        struct Panel : AssetParamPanel {
            Panel()
                : AssetParamPanel(nullptr, "Transform", nullptr)
            {
            }
            void blockSignalStart() override { }
            void blockSignalEnd() override { }
        } transform;
        std::vector<QScrollArea*> made;
        f.page.setParamColumnFactory({[&made](AssetModel*, QWidget* parent) {
                                          auto* column = new QScrollArea(parent);
                                          auto* content = new QWidget();
                                          // Taller than the 700 pixel page, so the scroll bar has
                                          // a range that includes the value 120 set below.
                                          content->setFixedSize(100, 3000);
                                          column->setWidget(content);
                                          made.push_back(column);
                                          return column;
                                      },
            nullptr,
            [&transform, &made](QWidget* column, int type) -> AssetParamPanel* {
                // Answers for the newest column and type 1. made.back() needs a non-empty list, so
                // the page must not ask while it has no column, as in the first paramPanel call
                // below.
                return column == made.back() && type == 1 ? &transform : nullptr;
            }});
        f.page.reloadForAsset(f.a, true);
        EXPECT_EQ(f.page.paramPanel(1), nullptr);
        f.page.groupTable()->setCurrentCell(f.rowOf(f.b), 0);
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(f.page.paramPanel(1), &transform);
        EXPECT_EQ(f.page.paramPanel(2), nullptr);
        made[0]->verticalScrollBar()->setValue(120);
        // Choosing another asset builds a second column. The page has to read the scroll value
        // from the old one before letting it go and set it on the new one, so the designer stays
        // at the same panel.
        f.page.groupTable()->setCurrentCell(f.rowOf(f.a), 0);
        ASSERT_EQ(made.size(), 2u);
        EXPECT_EQ(made[1]->verticalScrollBar()->value(), 120);
        f.page.reloadForAsset(nullptr, false);
        EXPECT_EQ(f.page.paramPanel(1), nullptr);
    });
}

TEST(AssetEditorPage, LoadGroupStylesRunsFromTheIdleQueueForTheShownGroup)
{
    RunInChild([](const QString&) {
        MakeApplication();
        // Declared outside the fixture's block because the loader kept by the page writes to it
        // through a reference.
        std::vector<AssetModel*> loaded;
        {
            PageFixture f;
            f.page.setGroupStylesLoader([&loaded](AssetModel* asset) { loaded.push_back(asset); });
            QSignalSpy finished(&f.page, &AssetEditorWidget::loadGroupStylesFinished);
            f.page.reloadForAsset(f.a, true);
            f.page.groupTable()->setCurrentCell(f.rowOf(f.a), 0);
            // Picking the row may already have refreshed the column, so the check below compares
            // with this number and not with zero.
            const int refreshes = f.refreshes;
            f.page.settingsRow()->loadStylesButton->click();
            // The click just queues the work; neither the loader nor the finished signal has run
            // yet.
            EXPECT_TRUE(loaded.empty());
            EXPECT_EQ(finished.count(), 0);
            f.groups.runQueue();
            // The loader gets each asset of the shown group, in group order, and not just the
            // selected one. The signal and the column refresh then come once for the whole group.
            EXPECT_EQ(loaded, (std::vector<AssetModel*>{f.a, f.b}));
            EXPECT_EQ(finished.count(), 1);
            EXPECT_EQ(f.refreshes, refreshes + 1);

            // The assets' own reading: without host layers the transforms stay.
            f.page.setGroupStylesLoader(nullptr);
            f.page.loadAssetsStylesFromCurrentTime();
            f.groups.runQueue();
            EXPECT_EQ(finished.count(), 2);
            EXPECT_EQ(f.a->getEditorData()->transform.position, QPointF(300, 200));

            // A page gone before the host's idle call leaves the task with nothing to do.
            loaded.clear();
            auto page = std::make_unique<AssetEditorWidget>();
            page->setAssetsBin(&f.groups.bin);
            page->setGroupStylesLoader([&loaded](AssetModel* asset) { loaded.push_back(asset); });
            page->reloadForAsset(f.a, true);
            page->loadAssetsStylesFromCurrentTime();
            // The page goes while its task is still queued. The task must notice this when
            // runQueue calls it; using the page or its loader then would be a use after free.
            page.reset();
            f.groups.runQueue();
            EXPECT_TRUE(loaded.empty());
        }
    });
}

TEST(AssetEditorPage, WithoutASourceTheAssetsOwnEditDataIsShownAndEdited)
{
    RunInChild([](const QString&) {
        MakeApplication();
        GroupBin groups;
        AssetModel* a = groups.solid("a", "#ff0000", 200, 100, 1);
        AssetModel* b = groups.solid("b", "#00ff00", 100, 100, 1);
        groups.bin.setGroupSize(1, QSize(600, 400));
        AssetEditorDataModel* data = b->getEditorData();
        // No edit data source is installed in this test, so the page depends on the assets' own
        // data being there.
        ASSERT_NE(data, nullptr);
        ASSERT_NE(a->getEditorData(), nullptr);
        data->transform.anchor = QPointF(50, 50);
        data->transform.position = QPointF(520, 80);
        data->editRectFollowsTransform = true;
        // The history keeps a pointer to this local object, so the access is set back to null at
        // the end of the test, before the object goes out of scope.
        AssetsBinEditAccess access(&groups.bin);
        AssetHistoryManager::SetEditAccess(&access);
        AssetHistoryManager::Manager()->clear();
        AssetEditorWidget page;
        page.setAssetsBin(&groups.bin);
        page.resize(900, 700);
        page.show();
        page.reloadForAsset(b, true);
        // One layer per asset, as neither has a decoration.
        ASSERT_EQ(page.canvas()->allLayers().size(), 2u);
        CanvasLayer* layer = page.canvas()->getLayerFromAsset(b);
        ASSERT_NE(layer, nullptr);
        const QPointF start = layer->globalTransform().map(QPointF(50, 50));
        const double scale = page.canvas()->canvasScale();
        CanvasTest::Drag(*page.canvas(), {start, start + QPointF(10, 0), start + QPointF(20 * scale, 0)});
        EXPECT_EQ(AssetHistoryManager::Manager()->count(), 1);
        EXPECT_NEAR(data->transform.position.x(), 540, 1e-2) << "a drag in whole view pixels";
        // Kept from the drag, then compared with a fresh computation from the moved transform.
        // Both must agree, and this has to happen before the undo, which moves the transform back.
        const QRect followed = data->editBox;
        data->resetEditRectWithTransformGenerally();
        EXPECT_EQ(data->editBox, followed);
        EXPECT_FALSE(followed.isNull());
        AssetHistoryManager::Manager()->undo();
        EXPECT_NEAR(data->transform.position.x(), 520, 1e-4);
        AssetHistoryManager::SetEditAccess(nullptr);
    });
}

TEST(AssetEditorPage, WithoutAnInstalledFactoryTheAssetsOwnParameterColumnIsShown)
{
    RunInChild([](const QString&) {
        MakeApplication();
        PageFixture f;
        // Replaces the recording factory of the fixture with the one a page uses by default.
        f.page.setParamColumnFactory(AssetEditorWidget::DefaultParamColumnFactory(&f.page));
        f.page.reloadForAsset(f.a, true);
        f.page.groupTable()->setCurrentCell(f.rowOf(f.a), 0);
        auto* column = qobject_cast<AssetImageParamWidget*>(f.page.paramWidget());
        ASSERT_NE(column, nullptr) << "a solid is edited as an image";
        // The column edits the same object the asset holds, not a copy, so its changes reach the
        // asset directly.
        EXPECT_EQ(column->editModel(), f.a->getEditorData());
        ASSERT_NE(f.page.paramPanel(kAssetTransformPanel), nullptr);
        // The page passes the lookup on to the current column, so both calls must return the same
        // panel.
        EXPECT_EQ(f.page.paramPanel(kAssetTransformPanel), column->paramPanel(kAssetTransformPanel));
        EXPECT_NE(f.page.paramPanel(kAssetImageStylePanel), nullptr);
        // An image column has no text style panel, so callers of paramPanel must expect null.
        EXPECT_EQ(f.page.paramPanel(kAssetTextStylePanel), nullptr);
    });
}
