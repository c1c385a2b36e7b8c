/*
 * Fills the two asset tables from the bin's sorted assets and lets their rows be dragged or
 * edited. Both start with headers alone, since the constructors pass no bin access, and reloadList
 * later refills them through ResetRows. The name cell of a row carries its asset pointer, so a row
 * can be matched to its asset after sorting. In the first table a drag is packed as asset keys, in
 * formats the group tree reads; in the second, buttons open the dialogs that change a UI key or
 * the extra data.
 */
#include "View/AssetTables.h"

#include <algorithm>

#include <QApplication>
#include <QDrag>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QtEndian>

#include "Fennick.h"
#include "Model/AssetModel.h"
#include "View/AssetBinAccess.h"
#include "View/HostNameText.h"
#include "View/StyleSheet.h"
#include "View/UIKeyInputDialog.h"
#include "View/WidgetFit.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("Language", text);
}

// The least width of the name column, so that names show beside their icon.
constexpr int kNameColumnWidth = 90;

// The name column takes the width the other columns do not need, so that a wide table shows long names whole;
// the last column, stretched, keeps at least what its title needs.
void FitNameColumn(QTableView* table)
{
    QHeaderView* header = table->horizontalHeader();
    if (header->count() < 2) {
        return;
    }
    // The stretched last column keeps its title and a margin more.
    int others = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int i = 1; i < header->count(); ++i) {
        // The last column counts with its size hint, since its current size is whatever the
        // stretch gave it and would tie the name column to its old width.
        others += i == header->count() - 1 ? header->sectionSizeHint(i) : header->sectionSize(i);
    }
    // With a viewport of 400, a margin of 4 and a last column that needs 100, the name column gets
    // 296. With a viewport of 150 only 46 would be left, so the least width of 90 holds.
    header->resizeSection(0, std::max(kNameColumnWidth, table->viewport()->width() - others));
}

// Fits the name column whenever the table's viewport changes size.
class NameColumnFit : public QObject {
public:
    explicit NameColumnFit(QTableView* table)
        : QObject(table)
        , mTable(table)
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize) {
            FitNameColumn(mTable);
        }
        // The event is only watched; the viewport still gets it.
        return false;
    }

private:
    QTableView* mTable;
};

// The settings both tables share; the UI-key table leaves the context menu alone, scrolls sideways and
// does not drag.
void SetUpTable(QTableWidget* table, bool dragSource)
{
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    if (dragSource)
        table->setContextMenuPolicy(Qt::CustomContextMenu);
    table->setTextElideMode(Qt::ElideRight);
    table->setWordWrap(false);
    table->setFrameShape(QFrame::NoFrame);
    table->setHorizontalScrollBarPolicy(dragSource ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table->viewport()->installEventFilter(new NameColumnFit(table));
    table->verticalHeader()->setDefaultSectionSize(26);
    table->verticalHeader()->hide();
    table->setDragEnabled(dragSource);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::SelectedClicked);
}

AssetExplorerItem* NameItem(AssetModel* asset)
{
    auto* item = new AssetExplorerItem(ShownHostName(asset->getDisplayName()), 0);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    item->setIcon(asset->assetIcon());
    item->asset = asset;
    return item;
}

// Clears the rows and sets the headers; the assets to list, one per row.
std::vector<AssetModel*> ResetRows(QTableWidget* table, const QStringList& headers, AssetBinAccess* access)
{
    table->setColumnCount(headers.size());
    table->setHorizontalHeaderLabels(headers);
    for (int column = 0; column < headers.size(); ++column)
        table->setColumnWidth(column, column == 0 ? kNameColumnWidth : 0);
    // The widths of the other columns must be settled before FitNameColumn, which hands out only
    // what they leave.
    FitHeaderSections(table, kNameColumnWidth);
    FitNameColumn(table);
    table->clearContents();
    // Without access the table keeps its headers but has no rows, and the callers' loops over the
    // result do nothing.
    auto assets = access ? access->sortedAssets() : std::vector<AssetModel*>();
    table->setRowCount(static_cast<int>(assets.size()));
    return assets;
}

QPixmap DragImage(const QString& name, int width, int height, int count)
{
    // For several assets 40 pixels are added on the right for their number: a cell 120 wide gives
    // an image 160 wide, with the number starting at 140.
    QPixmap pixmap(count > 1 ? width + 40 : width, height);
    pixmap.fill(QColor(255, 255, 255, 100));
    QPainter painter(&pixmap);
    painter.setPen(QColor(0, 0, 0, 200));
    painter.drawText(QRect(20, 0, width, height), Qt::AlignVCenter | Qt::AlignLeft, name);
    if (count > 1) {
        class StyleSheet* style = Fennick::StyleSheet();
        painter.setPen(style ? style->hightlightTextColor() : QColor(43, 136, 205));
        painter.drawText(QRect(width + 20, 0, 40, height), Qt::AlignVCenter, QString::number(count));
    }
    return pixmap;
}

} // namespace

// The forms a drag can take are one asset key, several keys each followed by "$$", or a group and
// inner index as two numbers.
const char* const kAssetMime = "jx/asset";
const char* const kAssetsMime = "jx/assets";
const char* const kEditAssetMime = "jx/editasset";

QByteArray EditAssetPayload(int group, int innerIndex)
{
    // Group 3 with index -1 becomes 03 00 00 00 ff ff ff ff. The byte order is fixed, so the
    // payload does not depend on the machine.
    QByteArray data(8, '\0');
    qToLittleEndian<qint32>(group, data.data());
    qToLittleEndian<qint32>(innerIndex, data.data() + 4);
    return data;
}

bool ReadEditAssetPayload(const QByteArray& data, int& group, int& innerIndex)
{
    // The size is checked first so that nothing is read past a shorter payload. On false, group
    // and innerIndex keep the caller's values.
    if (data.size() != 8)
        return false;
    group = qFromLittleEndian<qint32>(data.constData());
    innerIndex = qFromLittleEndian<qint32>(data.constData() + 4);
    return true;
}

QTableWidgetItem* EditorGroupItem(int group)
{
    auto* item = new QTableWidgetItem(group == 0 ? Tr("None") : QString::number(group));
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

AssetExplorerItem::AssetExplorerItem(const QString& text, int type)
    : QTableWidgetItem(text, type)
{
}

AssetTableWidget::AssetTableWidget(QWidget* parent)
    : QTableWidget(parent)
{
    SetUpTable(this, true);
    ResetRows(this, {Tr("Name"), Tr("Editor group")}, nullptr);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &AssetTableWidget::handleHeaderClicked);
}

void AssetTableWidget::reloadList(const std::function<void(float)>& progress)
{
    const auto assets = ResetRows(this, {Tr("Name"), Tr("Editor group")}, mAccess);
    const int n = static_cast<int>(assets.size());
    for (int i = 0; i < n; ++i) {
        AssetModel* asset = assets[i];
        setItem(i, 0, NameItem(asset));
        const int group = mAccess->groupOf(asset);
        setItem(i, 1, EditorGroupItem(group));
        // Reports the share done: four assets give 0.25, 0.5, 0.75 and 1. An empty list reports
        // nothing, so there is no division by zero.
        if (progress)
            progress(static_cast<float>(i + 1) / static_cast<float>(n));
    }
}

void AssetTableWidget::handleHeaderClicked(int index)
{
    static bool bSortAsc = true;
    sortItems(index, bSortAsc ? Qt::AscendingOrder : Qt::DescendingOrder);
    bSortAsc = !bSortAsc;
}

QMimeData* AssetTableWidget::createDragData(int row, int* count) const
{
    if (count)
        *count = 0;
    auto* pressed = dynamic_cast<AssetExplorerItem*>(item(row, 0));
    if (!pressed || !pressed->asset)
        return nullptr;
    std::vector<AssetModel*> collected;
    for (QTableWidgetItem* selected : selectedItems()) {
        auto* assetItem = dynamic_cast<AssetExplorerItem*>(selected);
        // Rows are selected whole, so each gives an item per column and only the name item counts.
        // Assets that cannot be changed to edited are left out.
        if (selected->column() == 0 && assetItem && assetItem->asset && assetItem->asset->canBeChangedToEdited())
            collected.push_back(assetItem->asset);
    }
    auto* data = new QMimeData;
    data->setText(Tr("Move"));
    // With three rows selected of which two qualify, "k1$$k2$$" is sent and count is 2. With fewer
    // than two, the pressed row's asset is sent alone, provided that it qualifies itself.
    if (collected.size() > 1) {
        QByteArray keys;
        for (AssetModel* asset : collected)
            keys += (asset->getKey() + "$$").toUtf8();
        data->setData(kAssetsMime, keys);
        if (count)
            *count = static_cast<int>(collected.size());
    } else if (pressed->asset->canBeChangedToEdited()) {
        data->setData(kAssetMime, pressed->asset->getKey().toUtf8());
        if (count)
            *count = 1;
    } else {
        // Nothing owns the data yet. On success it goes to the caller, which hands it to the drag.
        delete data;
        return nullptr;
    }
    return data;
}

void AssetTableWidget::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->pos();
    if (indexAt(pos).isValid())
        mPressPos = pos;
    QTableWidget::mousePressEvent(event);
}

void AssetTableWidget::mouseMoveEvent(QMouseEvent* event)
{
    // The base class is not called here, so moving with the button held neither extends the
    // selection nor starts the standard drag.
    if ((event->pos() - mPressPos).manhattanLength() <= QApplication::startDragDistance())
        return;
    const QModelIndex pressed = indexAt(mPressPos);
    if (!pressed.isValid())
        return;
    int count = 0;
    QMimeData* data = createDragData(pressed.row(), &count);
    if (!data)
        return;
    const QRect cell = visualRect(model()->index(pressed.row(), 0));
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(DragImage(item(pressed.row(), 0)->text(), cell.width(), cell.height(), count));
    drag->exec(Qt::MoveAction);
}

AssetUIKeyTableWidget::AssetUIKeyTableWidget(QWidget* parent)
    : QTableWidget(parent)
{
    SetUpTable(this, false);
    ResetRows(this, {Tr("Name"), Tr("UI key"), Tr("Extra data")}, nullptr);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &AssetUIKeyTableWidget::handleHeaderClicked);
}

void AssetUIKeyTableWidget::reloadList(const std::function<void(float)>& progress)
{
    const auto assets = ResetRows(this, {Tr("Name"), Tr("UI key"), Tr("Extra data")}, mAccess);
    const int n = static_cast<int>(assets.size());
    for (int i = 0; i < n; ++i) {
        AssetModel* asset = assets[i];
        setItem(i, 0, NameItem(asset));
        auto* key = new QPushButton(UIKeyButtonText(asset->getUIKey()), this);
        connect(key, &QPushButton::clicked, this, [this, asset, key]() { editUIKeyForBaseModel(asset, key); });
        setCellWidget(i, 1, key);
        auto* extra = new QPushButton(ExtraDataButtonText(asset), this);
        // The row is looked up at the click, because sorting may have moved it since the table was
        // filled.
        connect(extra, &QPushButton::clicked, this, [this, asset]() { editExtraDataForBaseModel(asset, rowOf(asset)); });
        setCellWidget(i, 2, extra);
        if (progress)
            progress(static_cast<float>(i + 1) / static_cast<float>(n));
    }
}

AssetModel* AssetUIKeyTableWidget::assetOfRow(int row) const
{
    auto* nameItem = dynamic_cast<AssetExplorerItem*>(item(row, 0));
    return nameItem ? nameItem->asset : nullptr;
}

int AssetUIKeyTableWidget::rowOf(const AssetModel* asset) const
{
    for (int row = 0; row < rowCount(); ++row) {
        if (assetOfRow(row) == asset)
            return row;
    }
    // An asset that is not listed gives one past the last row, which the row overloads below
    // reject.
    return rowCount();
}

void AssetUIKeyTableWidget::reloadUIKeyBtnColumn()
{
    // Rereads the keys into the existing buttons without rebuilding the rows, so selection and
    // order stay.
    for (int row = 0; row < rowCount(); ++row) {
        auto* button = qobject_cast<QPushButton*>(cellWidget(row, 1));
        AssetModel* asset = assetOfRow(row);
        if (button && asset)
            button->setText(UIKeyButtonText(asset->getUIKey()));
    }
}

// Runs the dialog and passes its result to the model, the button and, by signal, the listeners.
// When no dialog comes back nothing changes, and a blank text clears the key.
void AssetUIKeyTableWidget::editUIKeyForBaseModel(BaseModel* model, QPushButton* button)
{
    if (!model || !button)
        return;
    const auto dialog = RunUIKeyDialog(this, model->getUIKey());
    if (!dialog)
        return;
    const QString key = dialog->getTextValue();
    if (key.trimmed().isEmpty()) {
        model->setUIKey(QString());
        button->setText(Tr("Edit"));
        emit notifyInputDialogChangeUIKey();
    } else {
        const auto holders = mAccess ? mAccess->assetsWithUIKey(key) : std::vector<AssetModel*>();
        // A key may be held by no asset or by this one alone. Confirming "hp" on the asset that
        // already has it passes; on another asset it shows the message and leaves model and button
        // as they were.
        const bool free = holders.empty() || (holders.size() == 1 && static_cast<BaseModel*>(holders[0]) == model);
        if (free) {
            dialog->updateRecentKey();
            model->setUIKey(key);
            button->setText(model->getUIKey());
            emit notifyInputDialogChangeUIKey();
        } else {
            ShowDuplicatedUIKeyBox(parentWidget());
        }
    }
}

void AssetUIKeyTableWidget::editExtraDataForBaseModel(BaseModel* model, QPushButton* button)
{
    EditExtraDataWithDialog(model, button, this);
}

void AssetUIKeyTableWidget::editUIKeyForBaseModel(BaseModel* model, int row)
{
    // A row out of range is ignored. A cell without a button gives null, at which the button
    // overload returns.
    if (row >= 0 && row < rowCount())
        editUIKeyForBaseModel(model, qobject_cast<QPushButton*>(cellWidget(row, 1)));
}

void AssetUIKeyTableWidget::editExtraDataForBaseModel(BaseModel* model, int row)
{
    if (row >= 0 && row < rowCount())
        editExtraDataForBaseModel(model, qobject_cast<QPushButton*>(cellWidget(row, 2)));
}

void AssetUIKeyTableWidget::handleHeaderClicked(int index)
{
    static bool bSortAsc = true;
    // Only the name column holds text items. The other two hold buttons, which give nothing to
    // sort by.
    if (index != 0)
        return;
    sortItems(0, bSortAsc ? Qt::AscendingOrder : Qt::DescendingOrder);
    bSortAsc = !bSortAsc;
}

} // namespace Fennick
} // namespace NQVideoEngine
