// The asset tables: drag payloads, UI keys and extra data under the uniqueness rule, and sorting.
#include <QApplication>
#include <QInputDialog>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "ExplorerFixture.h"
#include "PluginTestSupport.h"
#include "Model/GlobalSettingModel.h"
#include "support/UiTestKit.h"
#include "View/AssetTables.h"

using namespace NQVideoEngine::Fennick;
using PluginTest::AnswerKeyDialog;
using PluginTest::ExplorerWorld;
using PluginTest::MakeApplication;
using PluginTest::MessageBoxCatcher;
using PluginTest::RunInChild;

namespace {

// Looks the row up by asset pointer, because sorting moves rows and a remembered number may then
// belong to another asset. Empty cells and items of another class fail the cast and are skipped;
// -1 means the asset is not listed.
int RowOf(QTableWidget& table, const AssetModel* asset)
{
    for (int row = 0; row < table.rowCount(); ++row) {
        auto* item = dynamic_cast<AssetExplorerItem*>(table.item(row, 0));
        if (item && item->asset == asset)
            return row;
    }
    return -1;
}

// Reads the stored setting anew on every call, so a check sees what the last edit wrote. The
// newest key comes first, and the list is empty when nothing has been stored.
QStringList Recent()
{
    return GlobalSettingModel::StringListValue("user/recentUIKeys", QStringList());
}

} // namespace

TEST(AssetTables, ListsAssetsByDescendingIndexWithTheirEditorGroup)
{
    RunInChild([](const QString&) {
        MakeApplication();
        ExplorerWorld world;
        ASSERT_TRUE(world.setUp());
        // The number shown is the group's place in this list counted from 1: the video gets "1",
        // text and solid share "2", and assets in no group show "None".
        world.access.groups = {{world.video}, {world.text, world.solid}};
        AssetTableWidget table(nullptr);
        table.setAssetAccess(&world.access);
        std::vector<float> progress;
        table.reloadList([&](float done) { progress.push_back(done); });
        // Stops here on a wrong row count, since the loop below dereferences the items of six
        // rows.
        ASSERT_EQ(table.rowCount(), 6);
        const char* names[] = {"Song", "Scene", "Caption", "Red", "Clip", "Photo"};
        const char* groups[] = {"None", "None", "2", "2", "1", "None"};
        for (int row = 0; row < 6; ++row) {
            EXPECT_EQ(table.item(row, 0)->text().toStdString(), names[row]);
            EXPECT_EQ(table.item(row, 1)->text().toStdString(), groups[row]);
            EXPECT_FALSE(table.item(row, 0)->flags() & Qt::ItemIsEditable);
        }
        // The callback gets the finished share after each row, ending at exactly 1. The vectors
        // compare floats exactly, so the expected values are written as the same divisions by 6.
        EXPECT_EQ(progress, (std::vector<float> {1 / 6.f, 2 / 6.f, 3 / 6.f, 4 / 6.f, 5 / 6.f, 1.f}));
    });
}

TEST(AssetTables, EditorGroupHeaderSortsAscendingThenDescendingByText)
{
    RunInChild([](const QString&) {
        MakeApplication();
        ExplorerWorld world;
        ASSERT_TRUE(world.setUp());
        world.access.groups = {{world.video}, {world.text}};
        AssetTableWidget table(nullptr);
        table.setAssetAccess(&world.access);
        // The progress callback is optional; a null one just loads the list.
        table.reloadList(nullptr);
        auto column = [&]() {
            QStringList texts;
            for (int row = 0; row < table.rowCount(); ++row)
                texts << table.item(row, 1)->text();
            return texts;
        };
        // The first click on a header sorts upwards and the second one downwards. The comparison
        // is by text, where digits come before letters, so "None" follows "2" going up and leads
        // going down.
        table.handleHeaderClicked(1);
        EXPECT_EQ(column(), (QStringList {"1", "2", "None", "None", "None", "None"}));
        table.handleHeaderClicked(1);
        EXPECT_EQ(column(), (QStringList {"None", "None", "None", "None", "2", "1"}));
        EXPECT_EQ(table.item(5, 0)->text(), "Clip") << "names move with their rows";
    });
}

TEST(AssetTables, DragCarriesOneKeyOrTheEditableKeysOfTheSelection)
{
    RunInChild([](const QString&) {
        MakeApplication();
        ExplorerWorld world;
        ASSERT_TRUE(world.setUp());
        AssetTableWidget table(nullptr);
        table.setAssetAccess(&world.access);
        table.reloadList(nullptr);
        // Clears the old selection first, because the Select flag only adds to it. The Rows flag
        // takes in the whole row, so selectedItems() later also returns cells of other columns.
        auto select = [&](std::vector<AssetModel*> assets) {
            table.clearSelection();
            for (AssetModel* asset : assets)
                table.selectionModel()->select(table.model()->index(RowOf(table, asset), 0),
                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
        };

        select({world.image});
        int count = 0;
        // The caller owns the returned mime data, hence the unique_ptr. The second argument
        // receives the number of assets carried.
        std::unique_ptr<QMimeData> one(table.createDragData(RowOf(table, world.image), &count));
        ASSERT_TRUE(one);
        EXPECT_EQ(one->data("jx/asset"), world.image->getKey().toUtf8());
        EXPECT_FALSE(one->hasFormat("jx/assets"));
        EXPECT_EQ(one->text(), "Move");
        EXPECT_EQ(count, 1);

        // Pressed on the precomposition's row: the three editable assets go, in selection order.
        select({world.solid, world.video, world.image, world.precomp});
        std::unique_ptr<QMimeData> three(table.createDragData(RowOf(table, world.precomp), &count));
        ASSERT_TRUE(three);
        // The expected payload is built from the table's own selection order instead of the order
        // passed to select. Every key is followed by "$$", the last one too, so three keys give
        // three separators.
        QByteArray keys;
        for (QTableWidgetItem* item : table.selectedItems()) {
            auto* assetItem = dynamic_cast<AssetExplorerItem*>(item);
            if (assetItem && assetItem->asset != world.precomp)
                keys += assetItem->asset->getKey().toUtf8() + "$$";
        }
        EXPECT_EQ(keys.count("$$"), 3);
        EXPECT_EQ(three->data("jx/assets"), keys);
        EXPECT_FALSE(three->hasFormat("jx/asset"));
        EXPECT_EQ(count, 3);

        for (AssetModel* fixed : {world.precomp, world.audio}) {
            SCOPED_TRACE(fixed->getDisplayName().toStdString());
            select({fixed});
            EXPECT_EQ(table.createDragData(RowOf(table, fixed), &count), nullptr);
            // The count still holds 3 from the drag before, so the first pass shows that a refused
            // drag resets it to 0 as well as returning null.
            EXPECT_EQ(count, 0);
        }
    });
}

TEST(AssetTables, UIKeyIsUniqueAmongAssetsAndABlankKeyClearsWithoutRecording)
{
    RunInChild([](const QString&) {
        MakeApplication();
        ExplorerWorld world;
        ASSERT_TRUE(world.setUp());
        world.image->setUIKey("logo");
        world.video->setUIKey("clip");
        AssetUIKeyTableWidget table(nullptr);
        table.setAssetAccess(&world.access);
        table.reloadList(nullptr);
        QSignalSpy changed(&table, &AssetUIKeyTableWidget::notifyInputDialogChangeUIKey);
        MessageBoxCatcher boxes;
        // Finds the button through the asset on each call, so the checks always read the widget
        // now in that asset's row.
        auto button = [&](AssetModel* asset) {
            return qobject_cast<QPushButton*>(table.cellWidget(RowOf(table, asset), 1));
        };
        EXPECT_EQ(button(world.image)->text(), "logo");
        EXPECT_EQ(button(world.solid)->text(), "Edit");

        // The answer has to be arranged before the click, because the click opens a modal dialog
        // and does not return until it is closed.
        AnswerKeyDialog("logo");
        button(world.video)->click();
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].title, "Duplicated UI key");
        EXPECT_EQ(boxes.boxes()[0].text, "This UI key is taken. Please set try one");
        EXPECT_EQ(boxes.boxes()[0].icon, QMessageBox::Critical);
        EXPECT_EQ(world.video->getUIKey(), "clip");
        EXPECT_EQ(button(world.video)->text(), "clip");
        // A refused key leaves the model, the button text and the recent list alone, and no change
        // signal is sent.
        EXPECT_EQ(changed.size(), 0);
        EXPECT_TRUE(Recent().isEmpty()) << "a refused key is not recorded";

        // The cases run in order on the same assets and build on each other. After the first, the
        // recent list is [" logo "]; after the second, ["logo", " logo "]; the two blank entries
        // leave it like that, so "logo" stays on top.
        const struct {
            AssetModel* asset;
            const char* entered;
            const char* key;
            const char* buttonText;
            const char* recentTop;
        } cases[] = {
            {world.solid, " logo ", " logo ", " logo ", " logo "}, // spaces count
            {world.image, "logo", "logo", "logo", "logo"}, // its own key, moved to the top
            {world.video, "   ", "", "Edit", "logo"}, // blank: cleared, not recorded
            {world.text, "", "", "Edit", "logo"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.entered);
            // Emptied for each case so that the size of 1 below counts this edit alone. The signal
            // also comes when the image is given the key it already had.
            changed.clear();
            AnswerKeyDialog(c.entered);
            button(c.asset)->click();
            EXPECT_EQ(c.asset->getUIKey(), c.key);
            EXPECT_EQ(button(c.asset)->text(), c.buttonText);
            EXPECT_EQ(changed.size(), 1);
            EXPECT_EQ(Recent().value(0), c.recentTop);
        }
        EXPECT_EQ(Recent(), (QStringList {"logo", " logo "}));
        // Still only the box from the refused key: none of the four cases counts as a duplicate,
        // not even an asset's own key.
        EXPECT_EQ(boxes.boxes().size(), 1u);
    });
}

TEST(AssetTables, ButtonsFollowTheirAssetAfterSortingByName)
{
    RunInChild([](const QString&) {
        MakeApplication();
        ExplorerWorld world;
        ASSERT_TRUE(world.setUp());
        AssetUIKeyTableWidget table(nullptr);
        table.setAssetAccess(&world.access);
        table.reloadList(nullptr);
        // Column 1 holds buttons, so a click on its header must leave the descending index order,
        // with "Song" on top.
        table.handleHeaderClicked(1);
        EXPECT_EQ(table.item(0, 0)->text(), "Song") << "button columns do not sort";
        table.handleHeaderClicked(0);
        const char* sorted[] = {"Caption", "Clip", "Photo", "Red", "Scene", "Song"};
        for (int row = 0; row < 6; ++row)
            EXPECT_EQ(table.item(row, 0)->text().toStdString(), sorted[row]);

        // Taken after the sort: "Clip" has moved from row 4 to row 1. The number stays valid below
        // because nothing sorts the table again.
        const int clipRow = RowOf(table, world.video);
        AnswerKeyDialog("clip");
        // The button was created when its asset was in another row, so the key reaches the video
        // only if the click goes by the asset's present place.
        qobject_cast<QPushButton*>(table.cellWidget(clipRow, 1))->click();
        EXPECT_EQ(world.video->getUIKey(), "clip");
        // This key is set on the model without going through the table, so the button column is
        // reloaded before its text is checked.
        world.solid->setUIKey("red");
        table.reloadUIKeyBtnColumn();
        EXPECT_EQ(qobject_cast<QPushButton*>(table.cellWidget(RowOf(table, world.solid), 1))->text(), "red");
        EXPECT_EQ(qobject_cast<QPushButton*>(table.cellWidget(clipRow, 1))->text(), "clip");

        // Extra data of the row's asset.
        PluginTest::AnswerNextDialog([](QWidget* modal) {
            auto* dialog = qobject_cast<QInputDialog*>(modal);
            if (!dialog)
                return false;
            EXPECT_EQ(dialog->windowTitle(), "Edit extra data");
            EXPECT_EQ(dialog->labelText(), "Extra data");
            dialog->setTextValue("note");
            dialog->accept();
            return true;
        });
        qobject_cast<QPushButton*>(table.cellWidget(clipRow, 2))->click();
        EXPECT_EQ(world.video->getExtraData(), "note");
        // The button does not show the extra data itself; a star before "Edit" tells that the
        // asset has some.
        EXPECT_EQ(qobject_cast<QPushButton*>(table.cellWidget(clipRow, 2))->text(), "*Edit");
        table.editUIKeyForBaseModel(world.video, 6); // past the rows: nothing happens
        // The cast picks the overload that takes a button rather than a row number. No dialog
        // answer is waiting for either of these calls, so both have to return without asking for a
        // key.
        table.editUIKeyForBaseModel(world.video, static_cast<QPushButton*>(nullptr));
    });
}
