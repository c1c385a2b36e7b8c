// The asset editor page over a loaded normal template when the shown asset's edit data goes away behind it:
// by a drag onto "Set to non-editable", by an undone group change, by unloading the template; and the undo
// history, which never writes into edit data made anew.
#include <memory>

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "CanvasTestSupport.h"
#include "Fennick.h"
#include "Model/AssetEditorDataModel.h"
#include "Model/AssetModel.h"
#include "Model/AssetsBin.h"
#include "Model/DocumentModel.h"
#include "Model/ZudezodaExtraData.h"
#include "PluginTestSupport.h"
#include "View/AssetEditor/AssetCanvasLayers.h"
#include "View/AssetEditor/AssetCanvasWidget.h"
#include "View/AssetEditor/AssetEditorWidget.h"
#include "View/AssetEditor/AssetGroupTable.h"
#include "View/AssetEditor/AssetThumbnailWidget.h"
#include "View/AssetExplorer.h"
#include "View/AssetGroupTree.h"
#include "View/AssetTables.h"
#include "View/History/AssetHistoryManager.h"
#include "View/MainDialog.h"
#include "View/MainMenuBar.h"
#include "View/TemplateSDK/AssetTemplateWidget.h"
#include "View/TemplateSDK/NormalTemplateWidget2.h"
#include "WorkspaceTestSupport.h"

using namespace NQVideoEngine::Fennick;
using PluginTest::LoadPage;
using PluginTest::RunInChild;
using PluginTest::WorkspaceHost;

namespace {

// The loaded normal page with its solid made editable, selected in the explorer and in the group table, so
// that the canvas shows its layer and the parameter column its panels.
struct EditedSolid {
    explicit EditedSolid(const QString& temp)
        : world(temp, PluginTest::kCleanComp)
    {
        DocumentModel::Current()->init(ZudezodaExtraData::Data(kTemplateNormal));
        page = std::make_unique<NormalTemplateWidget2>();
        LoadPage(world, page.get());
        for (AssetModel* asset : DocumentModel::AssetsBin()->assets(false)) {
            if (asset->getType() == AssetModel::kTypeSolid)
                solid = asset;
        }
        page->resize(1280, 800);
        page->show();
        if (!solid)
            return;
        DocumentModel::AssetsBin()->setAssetToEditable(solid, true);
        page->assetExplorer->reload();
        emit page->assetExplorer->currentSelectedAssetChanged(solid);
        editor()->groupTable()->setCurrentCell(0, 0);
        QApplication::processEvents();
    }
    AssetEditorWidget* editor() const { return page->assetEditor; }
    // The view point at the middle of the solid's canvas layer.
    QPoint layerCentre() const
    {
        AssetLayer* layer = editor()->canvas()->getLayerFromAsset(solid);
        return layer ? layer->globalTransform().map(layer->layerRect().center()).toPoint() : QPoint();
    }

    WorkspaceHost world;
    std::unique_ptr<NormalTemplateWidget2> page;
    AssetModel* solid = nullptr;
};

// Drags the asset from the explorer onto one of the group panel's hot spots and lets the move run.
void DropOnHotSpot(WorkspaceHost& world, AssetGroupHolderWidget* holder, QPushButton* spot, AssetModel* asset)
{
    SetAssetDropSourceFilter([](const QObject*) { return true; });
    QMimeData data;
    data.setData("jx/asset", asset->getKey().toUtf8());
    QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(holder, &enter);
    const QPoint over = spot->geometry().center();
    QDragMoveEvent move(over, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(holder, &move);
    EXPECT_TRUE(spot->isChecked()) << spot->text().toStdString();
    QDropEvent drop(over, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(holder, &drop);
    PluginTest::PumpAll(world.host);
    QApplication::processEvents();
    SetAssetDropSourceFilter(nullptr);
}

} // namespace

// The asset shown on the canvas (chosen in the asset table or in the editor-group tree) is dragged onto "Set to
// non-editable": its layers go at once, and the editor preview then paints the asset's picture.
TEST(AssetEditorLifetime, DraggingTheShownAssetOntoNonEditableDropsItsLayersAndPaintsItsPreview)
{
    for (bool fromTree : {false, true}) {
        SCOPED_TRACE(fromTree ? "chosen in the group tree" : "chosen in the asset table");
        RunInChild([fromTree](const QString& temp) {
            EditedSolid f(temp);
            ASSERT_NE(f.solid, nullptr);
            AssetGroupHolderWidget* holder = f.page->assetExplorer->groupHolder();
            // The designer's click on the asset's row.
            QAbstractItemView* view = nullptr;
            QRect row;
            if (fromTree) {
                AssetGroupTreeWidget* tree = holder->tree();
                QTreeWidgetItem* assetRow = tree->topLevelItemCount() > 0 ? tree->topLevelItem(0)->child(0) : nullptr;
                ASSERT_NE(assetRow, nullptr);
                view = tree;
                row = tree->visualItemRect(assetRow);
            } else {
                QTableWidget* table = f.page->assetExplorer->assetTable();
                for (int r = 0; r < table->rowCount(); ++r) {
                    if (table->item(r, 0) && table->item(r, 0)->text() == f.solid->getDisplayName())
                        row = table->visualItemRect(table->item(r, 0));
                }
                view = table;
            }
            ASSERT_TRUE(row.isValid());
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
            QApplication::processEvents();
            f.editor()->groupTable()->setCurrentCell(0, 0);
            ASSERT_NE(f.editor()->canvas()->getLayerFromAsset(f.solid), nullptr);
            ASSERT_NE(f.editor()->paramWidget(), nullptr);
            const QPoint onLayer = f.layerCentre();

            DropOnHotSpot(f.world, holder, holder->nonEditableButton(), f.solid);
            ASSERT_EQ(f.solid->getEditorData(), nullptr) << "the drop freed the edit data";
            EXPECT_TRUE(f.editor()->canvas()->allLayers().empty()) << "the layers went with it";
            EXPECT_EQ(f.editor()->paramWidget(), nullptr);
            QTest::mouseClick(f.editor()->canvas(), Qt::LeftButton, Qt::NoModifier, onLayer);
            QTest::mouseClick(f.editor()->canvas(), Qt::LeftButton, Qt::NoModifier, onLayer);
            QApplication::processEvents();

            // What the screen shows: the preview's middle in the solid's colour, beside its name.
            AssetThumbnailWidget* thumbnail = f.editor()->thumbnailPage();
            ASSERT_TRUE(thumbnail->isVisible()) << "the asset, no longer editable, shows its thumbnail";
            EXPECT_EQ(thumbnail->nameText(), f.solid->getDisplayName());
            const QImage shown = thumbnail->grab().toImage();
            EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(f.solid->getName()))
                << "the preview is painted";
        });
    }
}

TEST(AssetEditorLifetime, UndoingTheShownAssetsGroupChangeAndUnloadingTheTemplateLeaveNothingDangling)
{
    RunInChild([](const QString& temp) {
        EditedSolid f(temp);
        ASSERT_NE(f.solid, nullptr);
        const int group = static_cast<int>(f.solid->getGroup());
        ASSERT_TRUE(AssetHistoryManager::Record(
            kChangeTransform, f.solid, [&f] { f.solid->getEditorData()->transform.position = QPointF(9, 9); }));
        ASSERT_TRUE(AssetHistoryManager::RecordGroupChange(f.solid, 0, 0));
        EXPECT_TRUE(f.editor()->canvas()->allLayers().empty());
        QApplication::processEvents();
        AssetHistoryManager* stack = AssetHistoryManager::Manager();
        stack->undo();
        PluginTest::PumpAll(f.world.host);
        EXPECT_EQ(static_cast<int>(f.solid->getGroup()), group) << "back in its group after the idle move";
        stack->undo();
        emit f.page->assetExplorer->currentSelectedAssetChanged(f.solid);
        f.editor()->groupTable()->setCurrentCell(0, 0);
        const QPoint onLayer = f.layerCentre();
        QTest::mouseClick(f.editor()->canvas(), Qt::LeftButton, Qt::NoModifier, onLayer);

        // Unloading frees every asset; the history and the page let go of them first.
        DocumentModel::Current()->clear();
        EXPECT_EQ(stack->count(), 0);
        EXPECT_TRUE(f.editor()->canvas()->allLayers().empty());
        EXPECT_EQ(f.editor()->paramWidget(), nullptr);
        stack->undo();
        QTest::mouseClick(f.editor()->canvas(), Qt::LeftButton, Qt::NoModifier, onLayer);
        QApplication::processEvents();
        EXPECT_FALSE(f.editor()->canvasPage()->isVisible());
        EXPECT_FALSE(f.editor()->thumbnailPage()->isVisible());
    });
}

// Moved twice on the canvas, made non-editable and editable again by drops onto the hot spots: the moves went
// with the freed edit data, so the Edit menu offers no undo of them and Ctrl+Z leaves the asset as it is.
TEST(AssetEditorLifetime, UndoAfterTheAssetWasMadeNonEditableAndEditableAgainLeavesItAsItIs)
{
    RunInChild([](const QString& temp) {
        WorkspaceHost world(temp, PluginTest::kCleanComp);
        A_Boolean handled = false;
        ASSERT_EQ(world.host.runCommand(world.host.menuCommands().at(0).id, false, &handled), A_Err_NONE);
        MainDialog* window = Fennick::MainDialog();
        ASSERT_NE(window, nullptr);
        window->designerLoginFinished();
        window->resize(1280, 800);
        window->show();
        window->addNormalTemplateWidget2();
        auto* page = qobject_cast<AssetTemplateWidget*>(window->currentTemplateWidget());
        ASSERT_NE(page, nullptr);
        LoadPage(world, page);
        AssetModel* solid = nullptr;
        for (AssetModel* asset : DocumentModel::AssetsBin()->assets(false)) {
            if (asset->getType() == AssetModel::kTypeSolid)
                solid = asset;
        }
        ASSERT_NE(solid, nullptr);
        AssetGroupHolderWidget* holder = page->assetExplorer->groupHolder();
        QAction* undo = window->mainMenu()->undoAction;
        ASSERT_NE(undo, nullptr);
        auto showOnCanvas = [&] {
            emit page->assetExplorer->currentSelectedAssetChanged(solid);
            page->assetEditor->groupTable()->setCurrentCell(0, 0);
            QApplication::processEvents();
        };
        auto dragOnCanvas = [&](double dx) {
            AssetLayer* layer = page->assetEditor->canvas()->getLayerFromAsset(solid);
            ASSERT_NE(layer, nullptr);
            const QPointF start = layer->globalTransform().map(layer->layerRect().center());
            CanvasTest::Drag(*page->assetEditor->canvas(), {start, start + QPointF(dx / 2, 0), start + QPointF(dx, 0)});
        };

        DropOnHotSpot(world, holder, holder->newGroupButton(), solid);
        ASSERT_NE(solid->getEditorData(), nullptr) << "made editable in a new group";
        showOnCanvas();
        const QPointF placed = solid->getEditorData()->transform.position;
        dragOnCanvas(100);
        const QPointF moved = solid->getEditorData()->transform.position;
        dragOnCanvas(100);
        ASSERT_EQ(AssetHistoryManager::Manager()->count(), 2);
        ASSERT_GT(moved.x(), placed.x());
        ASSERT_GT(solid->getEditorData()->transform.position.x(), moved.x());
        EXPECT_TRUE(undo->isEnabled());
        EXPECT_TRUE(undo->text().startsWith("Undo Transform")) << undo->text().toStdString();
        EXPECT_TRUE(undo->text().endsWith(" - " + solid->getDisplayName())) << undo->text().toStdString();

        DropOnHotSpot(world, holder, holder->nonEditableButton(), solid);
        ASSERT_EQ(solid->getEditorData(), nullptr);
        EXPECT_FALSE(undo->isEnabled()) << "offered: " << undo->text().toStdString();
        EXPECT_EQ(AssetHistoryManager::Manager()->count(), 0);

        DropOnHotSpot(world, holder, holder->newGroupButton(), solid);
        ASSERT_NE(solid->getEditorData(), nullptr);
        showOnCanvas();
        const AssetEditorTransform fresh = solid->getEditorData()->transform;
        EXPECT_FALSE(undo->isEnabled());
        undo->trigger();
        QApplication::processEvents();
        EXPECT_EQ(solid->getEditorData()->transform, fresh)
            << "now at x " << solid->getEditorData()->transform.position.x() << ", made anew at x "
            << fresh.position.x();

        // A move of the new edit data is undone as usual, by Ctrl+Z.
        dragOnCanvas(100);
        ASSERT_TRUE(undo->isEnabled());
        QApplication::setActiveWindow(window);
        QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_EQ(solid->getEditorData()->transform, fresh);
    });
}
