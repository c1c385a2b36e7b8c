// The asset explorer: the selected asset from either table or the group tree, revealing an asset, group
// numbers after a move, and UI-key changes in step with the asset editor.
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "ExplorerFixture.h"
#include "PluginTestSupport.h"
#include "support/UiTestKit.h"
#include "View/AssetExplorer.h"
#include "View/AssetGroupTree.h"
#include "View/AssetTables.h"

using namespace NQVideoEngine::Fennick;
using PluginTest::AnswerKeyDialog;
using PluginTest::ExplorerWorld;
using PluginTest::MakeApplication;
using PluginTest::RunInChild;

namespace {

// Finds the row by the asset pointer kept in the column 0 item, so the tests don't depend on the
// order in which a table lists its assets. An empty cell or an item of another class fails the
// cast and is passed over; -1 means no row holds the asset.
int RowOf(QTableWidget* table, const AssetModel* asset)
{
    for (int row = 0; row < table->rowCount(); ++row) {
        auto* item = dynamic_cast<AssetExplorerItem*>(table->item(row, 0));
        if (item && item->asset == asset)
            return row;
    }
    return -1;
}

// Shows the panel over the world's access and logs the asset of each currentSelectedAssetChanged.
// The connection is made before reload(), so a signal sent while the rows are being filled is
// logged too. The world must outlive this object, because the panel is given the address of its
// access.
struct Explorer {
    explicit Explorer(ExplorerWorld& world)
        : panel(nullptr, &world.access)
    {
        QObject::connect(&panel, &AssetExplorer::currentSelectedAssetChanged,
            [this](AssetModel* asset) { selected.push_back(asset); });
        panel.resize(700, 500);
        panel.show();
        panel.reload();
    }
    AssetExplorer panel;
    std::vector<AssetModel*> selected;
};

} // namespace

TEST(AssetExplorer, SelectingARowInEitherTableReportsItsAsset)
{
    RunInChild([](const QString&) {
        MakeApplication();
        ExplorerWorld world;
        ASSERT_TRUE(world.setUp());
        Explorer explorer(world);
        EXPECT_EQ(explorer.panel.tabs()->tabText(0), "Editor group");
        EXPECT_EQ(explorer.panel.tabs()->tabText(1), "UI key");
        // The two getters return different table classes and a braced list needs one element type,
        // hence the casts to the common base.
        for (QTableWidget* table : {static_cast<QTableWidget*>(explorer.panel.assetTable()),
                 static_cast<QTableWidget*>(explorer.panel.uiKeyTable())}) {
            // Emptied for each table, so that a report left by the first table can't pass for one
            // from the second.
            explorer.selected.clear();
            table->selectRow(RowOf(table, world.solid));
            ASSERT_FALSE(explorer.selected.empty());
            EXPECT_EQ(explorer.selected.back(), world.solid);
            table->clearSelection();
            // Losing the selection is reported as well, with a null asset.
            EXPECT_EQ(explorer.selected.back(), nullptr);
        }
    });
}

TEST(AssetExplorer, SelectAssetEmitsOnlyForAChange)
{
    RunInChild([](const QString&) {
        MakeApplication();
        ExplorerWorld world;
        ASSERT_TRUE(world.setUp());
        Explorer explorer(world);
        explorer.panel.selectAsset(world.video);
        ASSERT_FALSE(explorer.selected.empty());
        EXPECT_EQ(explorer.selected.back(), world.video);
        EXPECT_EQ(explorer.panel.assetTable()->selectedItems().front()->row(),
            RowOf(explorer.panel.assetTable(), world.video));

        // With the log empty, a repeated selectAsset() has to leave it empty to pass.
        explorer.selected.clear();
        explorer.panel.selectAsset(world.video);
        EXPECT_TRUE(explorer.selected.empty()) << "already selected";

        explorer.panel.selectAsset(world.text);
        ASSERT_FALSE(explorer.selected.empty());
        EXPECT_EQ(explorer.selected.back(), world.text);

        explorer.panel.selectAsset(nullptr);
        EXPECT_EQ(explorer.selected.back(), nullptr);
        EXPECT_TRUE(explorer.panel.assetTable()->selectedItems().isEmpty());
    });
}

TEST(AssetExplorer, GroupTreeRowReportsTheFirstAssetOfItsGroup)
{
    RunInChild([](const QString&) {
        MakeApplication();
        ExplorerWorld world;
        ASSERT_TRUE(world.setUp());
        // Set before the Explorer is built, since its constructor does the reload that fills the
        // tree.
        world.access.groups = {{world.image}, {world.video, world.solid}};
        Explorer explorer(world);
        AssetGroupTreeWidget* tree = explorer.panel.groupHolder()->tree();
        // Tree rows count from 0 and groups from 1, so row 1 is group 2, whose first asset is the
        // video.
        QTreeWidgetItem* group2 = tree->topLevelItem(1);
        tree->setCurrentItem(group2);
        EXPECT_EQ(explorer.selected.back(), world.video);
        tree->setCurrentItem(group2->child(0)); // the solid's row
        EXPECT_EQ(explorer.selected.back(), world.video) << "an asset row stands for its group";
        // With two groups, 3 lies past the last and 0 below the first; both report a null asset.
        explorer.panel.assetGroupSelectionChanged(3);
        EXPECT_EQ(explorer.selected.back(), nullptr);
        explorer.panel.assetGroupSelectionChanged(0);
        EXPECT_EQ(explorer.selected.back(), nullptr);
    });
}

TEST(AssetExplorer, EditorGroupColumnFollowsAMoveWithoutAReload)
{
    RunInChild([](const QString&) {
        MakeApplication();
        ExplorerWorld world;
        ASSERT_TRUE(world.setUp());
        world.access.groups = {{world.image}};
        Explorer explorer(world);
        AssetTableWidget* table = explorer.panel.assetTable();
        // The index is kept across the move, since the row is expected to stay where it is.
        const int textRow = RowOf(table, world.text);
        EXPECT_EQ(table->item(textRow, 1)->text(), "None");
        table->selectRow(textRow);
        explorer.selected.clear();

        AssetGroupTreeWidget* tree = explorer.panel.groupHolder()->tree();
        // visualItemRect() gives viewport coordinates, which is why the events below go to the
        // viewport. The centre of a group row means the end of that group.
        const QPoint pos = tree->visualItemRect(tree->topLevelItem(0)).center();
        QMimeData data;
        data.setData("jx/asset", world.text->getKey().toUtf8());
        QDragEnterEvent enter(pos, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &enter);
        QDropEvent drop(pos, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &drop);
        // The drop has merely queued the move; the group lists change here.
        world.access.runPendingMoves();

        // The text asset joined group 1, while the video is still in no group.
        EXPECT_EQ(table->item(textRow, 1)->text(), "1");
        EXPECT_EQ(table->item(RowOf(table, world.video), 1)->text(), "None");
        EXPECT_EQ(table->selectedItems().front()->row(), textRow) << "the rows were not rebuilt";
    });
}

TEST(AssetExplorer, UIKeyChangesReachTheEditorAndComeBackAsButtonTexts)
{
    RunInChild([](const QString&) {
        MakeApplication();
        ExplorerWorld world;
        ASSERT_TRUE(world.setUp());
        Explorer explorer(world);
        QSignalSpy changed(&explorer.panel, &AssetExplorer::notifyExplorerChangeUIKey);
        AssetUIKeyTableWidget* table = explorer.panel.uiKeyTable();
        // Fetches the cell's button afresh on each call, so comparing two results shows whether
        // the widget was replaced in between.
        auto button = [&](AssetModel* asset) {
            return qobject_cast<QPushButton*>(table->cellWidget(RowOf(table, asset), 1));
        };
        // Prepared before the click, because click() runs the connected slots before it returns
        // and a dialog opened there needs its answer waiting.
        AnswerKeyDialog("clip");
        button(world.video)->click();
        EXPECT_EQ(changed.size(), 1);

        table->selectRow(RowOf(table, world.image));
        QPushButton* before = button(world.image);
        world.image->setUIKey("photo"); // changed in the asset editor
        explorer.panel.handleUIKeyPanelChangeUIKey();
        EXPECT_EQ(button(world.image), before) << "the buttons were not rebuilt";
        EXPECT_EQ(before->text(), "photo");
        EXPECT_EQ(table->selectedItems().front()->row(), RowOf(table, world.image));
        // Still the one notification from the click: taking over a key from the editor is not
        // announced back, which would send the change round in a circle.
        EXPECT_EQ(changed.size(), 1);
    });
}
