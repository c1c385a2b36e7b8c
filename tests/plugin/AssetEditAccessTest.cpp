// The undo history and the canvas layers over the assets' own edit data.
#include <gtest/gtest.h>

#include "Helper/IdleQueue.h"
#include "Model/AssetEditorDataModel.h"
#include "Model/AssetsBin.h"
#include "PluginTestSupport.h"
#include "View/AssetEditor/AssetCanvasLayers.h"
#include "View/AssetEditor/AssetsBinEditAccess.h"
#include "View/CanvasEditor/CanvasEditorWidget.h"
#include "View/History/AssetHistoryManager.h"
#include "support/UiTestKit.h"

using PluginTest::MakeApplication;
using PluginTest::RunInChild;
using namespace NQVideoEngine::Fennick;

namespace {

AssetEditorTransform At(double x, double y)
{
    AssetEditorTransform transform;
    transform.position = QPointF(x, y);
    return transform;
}

} // namespace

TEST(PluginAssetEditAccess, UndoHistoryChangesTheAssetsOwnEditDataAndItsGroup)
{
    RunInChild([](const QString&) {
        MakeApplication();
        IdleQueue queue;
        AssetsBin bin;
        bin.setIdleQueue(&queue);
        AssetModel* asset = bin.insertAsset(new AssetModel(&bin, AssetModel::kTypeSolid, 1, "ak1", "a1", "A", "#f00"));
        AssetsBinEditAccess access(&bin);
        AssetHistoryManager::SetEditAccess(&access);
        EXPECT_FALSE(AssetHistoryManager::StashTransform(asset)) << "not editable yet";
        bin.setAssetGroup(asset, 1);
        AssetEditorDataModel* data = asset->getEditorData();
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(access.editData(asset), data);
        EXPECT_EQ(access.group(asset), 1);

        data->transform = At(1, 1);
        ASSERT_TRUE(AssetHistoryManager::StashTransform(asset));
        ASSERT_TRUE(AssetHistoryManager::PushTransform(asset, At(10, 10)));
        EXPECT_EQ(data->transform, At(10, 10));
        ASSERT_TRUE(AssetHistoryManager::StashImageCompat(asset));
        ASSERT_TRUE(AssetHistoryManager::PushImageCompat(asset, AssetEditorImageDataModel::kVideoOnly));
        EXPECT_EQ(
            static_cast<AssetEditorImageDataModel*>(data)->compatibility(), AssetEditorImageDataModel::kVideoOnly);
        AssetHistoryManager::Manager()->undo();
        AssetHistoryManager::Manager()->undo();
        EXPECT_EQ(data->transform, At(1, 1));
        EXPECT_EQ(data->imageCompat, AssetEditorImageDataModel::kImageAndVideo);

        ASSERT_TRUE(AssetHistoryManager::StashGroupIndex(asset));
        ASSERT_TRUE(AssetHistoryManager::PushGroupIndex(asset, 0, 0));
        EXPECT_EQ(asset->getEditorData(), nullptr) << "out of the group at once";
        EXPECT_EQ(access.editData(asset), nullptr);
        AssetHistoryManager::Manager()->undo();
        EXPECT_EQ(access.group(asset), 0) << "the move back waits for the idle queue";
        while (queue.hasTask()) {
            queue.updateQueue();
        }
        EXPECT_EQ(access.group(asset), 1);
        EXPECT_NE(asset->getEditorData(), nullptr);
        AssetHistoryManager::SetEditAccess(nullptr);
        AssetHistoryManager::Manager()->clear();
    });
}

TEST(PluginAssetEditAccess, CanvasLayersMoveTheAssetsOwnEditData)
{
    RunInChild([](const QString&) {
        MakeApplication();
        CanvasEditor::CanvasEditorWidget canvas(800, 600);
        AssetModel asset(nullptr, AssetModel::kTypeSolid, 1, "ak1", "a1", "A", "#ff0000");
        asset.setSize(40, 20);
        asset.setToEditable(true, false);
        AssetEditorDataModel* data = asset.getEditorData();
        data->transform = At(5, 6);
        AssetImageLayer layer(&canvas, &asset, data);
        EXPECT_EQ(layer.positionData(), QPointF(5, 6));
        EXPECT_EQ(layer.editorImageModel(), data);
        EXPECT_EQ(layer.editorTextModel(), nullptr);
        layer.setPositionData(QPointF(70, 80));
        layer.setRotationData(30);
        EXPECT_EQ(data->transform.position, QPointF(70, 80));
        EXPECT_EQ(data->transform.rotation, 30);
        data->setClickableArea(QRect(1, 2, 3, 4));
        EXPECT_EQ(data->editBox, QRect(1, 2, 3, 4));
        EXPECT_EQ(data->decoration(true), &data->foreground);
        data->backgroundLocked = true;
        EXPECT_TRUE(data->isDecorationLocked(false));
        EXPECT_FALSE(data->isDecorationLocked(true));
    });
}

