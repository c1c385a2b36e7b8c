// The asset editor page over a loaded normal template when the shown asset's edit data goes away behind it:
// by a drag onto "Set to non-editable", by an undone group change, by unloading the template.
#include <memory>

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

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
#include "View/History/AssetHistoryManager.h"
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

} // namespace

TEST(AssetEditorLifetime, DraggingTheShownAssetOntoNonEditableDropsItsLayersBeforeTheCanvasIsClicked)
{
    RunInChild([](const QString& temp) {
        EditedSolid f(temp);
        ASSERT_NE(f.solid, nullptr);
        ASSERT_NE(f.editor()->canvas()->getLayerFromAsset(f.solid), nullptr);
        ASSERT_NE(f.editor()->paramWidget(), nullptr);
        const QPoint onLayer = f.layerCentre();

        AssetGroupHolderWidget* holder = f.page->assetExplorer->findChild<AssetGroupHolderWidget*>();
        ASSERT_NE(holder, nullptr);
        SetAssetDropSourceFilter([](const QObject*) { return true; });
        QMimeData data;
        data.setData("jx/asset", f.solid->getKey().toUtf8());
        QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(holder, &enter);
        const QPoint over = holder->nonEditableButton()->geometry().center();
        QDragMoveEvent move(over, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(holder, &move);
        ASSERT_TRUE(holder->nonEditableButton()->isChecked());
        QDropEvent drop(over, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(holder, &drop);
        ASSERT_EQ(f.solid->getEditorData(), nullptr) << "the drop freed the edit data";
        EXPECT_TRUE(f.editor()->canvas()->allLayers().empty()) << "the layers went with it";
        EXPECT_EQ(f.editor()->paramWidget(), nullptr);

        QTest::mouseClick(f.editor()->canvas(), Qt::LeftButton, Qt::NoModifier, onLayer);
        QTest::mouseClick(f.editor()->canvas(), Qt::LeftButton, Qt::NoModifier, onLayer);
        QApplication::processEvents();
        EXPECT_TRUE(f.editor()->thumbnailPage()->isVisible()) << "the asset, no longer editable, shows its thumbnail";
        EXPECT_EQ(f.editor()->thumbnailPage()->contentAsset(), f.solid);
    });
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
