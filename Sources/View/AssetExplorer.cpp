/*
 * Shows assets in two tabbed tables and a group tree, and turns a selection in any of them into
 * currentSelectedAssetChanged. No selected asset is stored here: a row is mapped back to its asset
 * through the item in column 0, and no selection is reported as null. selectAsset works in the
 * other direction, setting the first table's selection from outside. Group changes in the holder
 * flow back into that table's second column, and key changes in the UI key table are passed on as
 * notifyExplorerChangeUIKey.
 */
#include "View/AssetExplorer.h"

#include <QCoreApplication>
#include <QLabel>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include "View/AssetBinAccess.h"
#include "View/AssetGroupTree.h"
#include "View/AssetTables.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("Language", text);
}

AssetModel* AssetOfRow(QTableWidget* table, int row)
{
    // The cast gives null for an empty cell as well as for an item of another type, so callers
    // must expect a null asset.
    auto* item = dynamic_cast<AssetExplorerItem*>(table->item(row, 0));
    return item ? item->asset : nullptr;
}

} // namespace

AssetExplorer::AssetExplorer(QWidget* parent, AssetBinAccess* access)
    : QWidget(parent)
    , mAccess(access)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->addWidget(new QLabel(Tr("All asset"), this), 0);

    mAssetTable = new AssetTableWidget(this);
    mAssetTable->setAssetAccess(access);
    connect(mAssetTable, &QTableWidget::itemSelectionChanged, this, &AssetExplorer::assetTableSelectionChanged);
    mUIKeyTable = new AssetUIKeyTableWidget(this);
    mUIKeyTable->setAssetAccess(access);
    connect(mUIKeyTable, &QTableWidget::itemSelectionChanged, this, &AssetExplorer::assetTableSelectionChanged);
    connect(mUIKeyTable, &AssetUIKeyTableWidget::notifyInputDialogChangeUIKey, this,
        [this]() { emit notifyExplorerChangeUIKey(); });
    mGroupHolder = new AssetGroupHolderWidget(this, access);
    connect(mGroupHolder, &AssetGroupHolderWidget::assetGroupSelectionChanged, this,
        &AssetExplorer::assetGroupSelectionChanged);
    connect(mGroupHolder, &AssetGroupHolderWidget::assetGroupChanged, this,
        &AssetExplorer::updateAllEditorGroupSelectors);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(mAssetTable);
    splitter->addWidget(mGroupHolder);
    mTabs = new QTabWidget(this);
    mTabs->addTab(splitter, Tr("Editor group"));
    mTabs->addTab(mUIKeyTable, Tr("UI key"));
    layout->addWidget(mTabs, 1);
}

void AssetExplorer::reload()
{
    mAssetTable->reloadList(nullptr);
    mUIKeyTable->reloadList(nullptr);
    mGroupHolder->reloadList(false);
}

void AssetExplorer::clear()
{
    for (QTableWidget* table : {static_cast<QTableWidget*>(mAssetTable), static_cast<QTableWidget*>(mUIKeyTable)}) {
        table->clearContents();
        table->setRowCount(0);
    }
    // The tree is not a table widget and is cleared separately.
    mGroupHolder->tree()->clear();
}

void AssetExplorer::selectAsset(AssetModel* asset)
{
    const auto selected = mAssetTable->selectedItems();
    // Stopping here when the asset is already selected keeps a selection reported by this widget
    // and handed back to it from being cleared and announced again.
    if (!selected.isEmpty() && AssetOfRow(mAssetTable, selected.front()->row()) == asset)
        return;
    // Clearing an existing selection fires the table's signal too, so listeners receive null
    // before the newly selected asset.
    mAssetTable->clearSelection();
    if (!asset)
        return;
    for (int row = 0; row < mAssetTable->rowCount(); ++row) {
        if (AssetOfRow(mAssetTable, row) != asset)
            continue;
        mAssetTable->selectionModel()->select(mAssetTable->model()->index(row, 0),
            QItemSelectionModel::Select | QItemSelectionModel::Rows);
        mAssetTable->scrollToItem(mAssetTable->item(row, 0));
    }
}

void AssetExplorer::currentSelectedAssetChangedClick(AssetModel* asset)
{
    emit currentSelectedAssetChanged(asset);
}

void AssetExplorer::updateAssetTableSelection()
{
    const auto selected = mAssetTable->selectedItems();
    emit currentSelectedAssetChanged(selected.isEmpty() ? nullptr : AssetOfRow(mAssetTable, selected.front()->row()));
}

void AssetExplorer::assetTableSelectionChanged()
{
    // Both tables share this slot and sender() tells them apart. A direct call has no sender and
    // does nothing; updateAssetTableSelection serves that purpose for the first table.
    auto* table = qobject_cast<QTableWidget*>(sender());
    if (!table)
        return;
    const auto selected = table->selectedItems();
    emit currentSelectedAssetChanged(selected.isEmpty() ? nullptr : AssetOfRow(table, selected.front()->row()));
}

void AssetExplorer::assetGroupSelectionChanged(int group)
{
    // A group is represented by its first member. Group 0, negative numbers, an empty group or
    // missing access lead to null.
    const auto members = mAccess && group > 0 ? mAccess->groupAssets(group) : std::vector<AssetModel*>();
    emit currentSelectedAssetChanged(members.empty() ? nullptr : members.front());
}

void AssetExplorer::updateAllEditorGroupSelectors()
{
    for (int row = 0; row < mAssetTable->rowCount(); ++row) {
        AssetModel* asset = AssetOfRow(mAssetTable, row);
        const int group = asset && mAccess ? mAccess->groupOf(asset) : 0;
        // The table owns its items and deletes the replaced one, so pointers to items of this
        // column must not be kept. Rows without an asset show group 0.
        mAssetTable->setItem(row, 1, EditorGroupItem(group));
    }
}

void AssetExplorer::updateAssetGroupAndIndices()
{
    // Both views are refreshed together, as each shows the groups on its own.
    mGroupHolder->reloadList(false);
    updateAllEditorGroupSelectors();
}

void AssetExplorer::handleUIKeyPanelChangeUIKey()
{
    mUIKeyTable->reloadUIKeyBtnColumn();
}

} // namespace Fennick
} // namespace NQVideoEngine
