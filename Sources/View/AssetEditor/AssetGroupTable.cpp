/*
 * Shows one asset group as a single-column table and turns a row drag into a move inside the bin.
 * The bin's group list is the source of truth: filling the rows, painting and resolving a drop
 * each read it again, and rows run opposite to inner indexes, so row 0 holds the last asset.
 * Choosing a group stores its number, requests previews through the delegate and rebuilds the
 * items; the delegate owns the scaled previews and triggers a repaint as they arrive. A drag
 * carries the group and inner index as two integers. The drop checks them, hands the move to the
 * bin and emits a signal from the bin's callback, leaving the rebuilding of rows to the listener.
 */
#include "View/AssetEditor/AssetGroupTable.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScrollBar>

#include "Fennick.h"
#include "Model/AssetEditorDataModel.h"
#include "Model/AssetModel.h"
#include "Model/AssetsBin.h"
#include "Model/DecorationImageModel.h"
#include "Model/DocumentModel.h"
#include "View/AssetEditor/AssetLayerEditData.h"
#include "View/AssetEditor/AssetThumbnailWidget.h"
#include "View/HostNameText.h"
#include "View/StyleSheet.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// Size of the drag payload, two 32-bit integers or 8 bytes; the drag writes this many and the drop
// rejects any other length.
constexpr int kDragDataSize = 2 * static_cast<int>(sizeof(qint32));

// Takes the getter as a member pointer so that it is called only when a style sheet object exists;
// otherwise the caller's fallback is used.
QColor ThemeColor(QColor (StyleSheet::*colour)() const, const QColor& fallback)
{
    const StyleSheet* style = Fennick::StyleSheet();
    return style ? (style->*colour)() : fallback;
}

} // namespace

AssetLayerEditData* EditDataOf(const AssetLayerEditDataSource& source, AssetModel* asset)
{
    // A source that is set decides alone: its null result is passed on and does not fall back to
    // the asset's own data.
    if (source)
        return source(asset);
    return asset ? asset->getEditorData() : nullptr;
}

AssetGroupTableItemDelegate::AssetGroupTableItemDelegate(AssetGroupTable* table)
    : QItemDelegate(table)
    , mTable(table)
    , mBackgroundNormal(QStringLiteral(":tools/tools/beijing_nor.png"))
    , mBackgroundSelected(QStringLiteral(":tools/tools/beijing_sel.png"))
    , mForegroundNormal(QStringLiteral(":tools/tools/qianjing_nor.png"))
    , mForegroundSelected(QStringLiteral(":tools/tools/qianjing_sel.png"))
    , mLocked(QStringLiteral(":tools/tools/locked.png"))
{
}

// The map holds raw owning pointers, so the images must be freed here.
AssetGroupTableItemDelegate::~AssetGroupTableItemDelegate()
{
    invalidatePreivews();
}

void AssetGroupTableItemDelegate::invalidatePreivews()
{
    for (auto& entry : mPreviews)
        delete entry.second;
    mPreviews.clear();
}

// The returned image stays owned by the cache and dies at the next invalidation or when a new
// preview for the same asset is stored, so callers must not keep it.
const QImage* AssetGroupTableItemDelegate::preview(AssetModel* asset) const
{
    auto it = mPreviews.find(asset);
    return it == mPreviews.end() ? nullptr : it->second;
}

void AssetGroupTableItemDelegate::cachePreview()
{
    // Old previews go first because a request may be answered at once, and clearing afterwards
    // would delete fresh results.
    invalidatePreivews();
    // A preview may arrive after the delegate is gone. The guarded pointer detects that, and the
    // callback then frees the image itself, since it owns what it receives.
    QPointer<AssetGroupTableItemDelegate> self(this);
    for (AssetModel* asset : mTable->groupAssets()) {
        AssetThumbnailWidget::CreatePreviewForAsset(asset, [self](AssetModel* made, QImage* image) {
            if (self)
                self->storePreview(made, image);
            else
                delete image;
        });
    }
}

// Takes ownership of the image and frees it on each path. The previous entry for the asset is
// dropped even when the new image is null, so a failed preview leaves none instead of a stale one.
void AssetGroupTableItemDelegate::storePreview(AssetModel* asset, QImage* image)
{
    auto it = mPreviews.find(asset);
    if (it != mPreviews.end()) {
        delete it->second;
        mPreviews.erase(it);
    }
    // The size test also keeps the divisions below from dividing by zero.
    if (image && asset && asset->width() > 0 && asset->height() > 0) {
        // The smaller ratio makes the whole asset fit 100 by 105. A 400 by 210 asset gives
        // min(0.25, 0.5) = 0.25 and is stored as 100 by 52. The target size comes from the asset,
        // so an image of other proportions is stretched to match it.
        const double scale = std::min(static_cast<double>(AssetGroupTableItem::kItemWidth) / asset->width(),
            static_cast<double>(AssetGroupTableItem::kItemImageHeight) / asset->height());
        QImage* scaled = new QImage(image->scaled(static_cast<int>(asset->width() * scale),
            static_cast<int>(asset->height() * scale), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        mPreviews[asset] = scaled;
        // Listeners only borrow the scaled image; the map keeps ownership.
        emit gotAssetPreview(asset, scaled);
    }
    delete image;
}

// Draws a grey square with the plain icon when the decoration is absent, else a translucent
// highlight with the selected icon. The lock is drawn last so that it lies on top, and only for a
// present decoration.
void AssetGroupTableItemDelegate::paintBadge(QPainter* painter, const QRect& square, const QRect& lockSquare,
    bool present, bool locked, const QImage& without, const QImage& with) const
{
    if (!present) {
        painter->fillRect(square, QColor(60, 60, 60, 100));
        painter->drawImage(square, without);
        return;
    }
    QColor highlight = ThemeColor(&StyleSheet::hightlightTextColor, QColor(Qt::white));
    highlight.setAlpha(100);
    painter->fillRect(square, highlight);
    painter->drawImage(square, with);
    if (locked)
        painter->drawImage(lockSquare, mLocked);
}

// Paints back to front: cell background, image area, preview, badges, name strip. The save at the
// start needs a matching restore on each way out, including the early return for a row without an
// asset.
void AssetGroupTableItemDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect r = option.rect;
    const int left = r.left();
    const int top = r.top();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->fillRect(r, ThemeColor(&StyleSheet::bgColor, QColor(Qt::black)));
    painter->setPen(Qt::NoPen);
    const bool selected = option.state & QStyle::State_Selected;
    painter->setBrush(selected ? ThemeColor(&StyleSheet::lightColor, QColor(Qt::lightGray))
                               : ThemeColor(&StyleSheet::hintColor, QColor(Qt::darkGray)));
    painter->drawRect(QRect(QPoint(left, top), QPoint(r.right(), top + AssetGroupTableItem::kItemImageHeight - 1)));

    AssetModel* asset = mTable->assetForRow(index.row());
    if (asset == nullptr) {
        painter->restore();
        return;
    }
    if (const QImage* shown = preview(asset)) {
        // A null image has zero width and height, which would break the divisions below.
        if (!shown->isNull()) {
            const double s = std::min(static_cast<double>(AssetGroupTableItem::kItemWidth) / shown->width(),
                static_cast<double>(AssetGroupTableItem::kItemImageHeight) / shown->height());
            const double w = s * shown->width();
            const double h = s * shown->height();
            const int x = static_cast<int>(left + (AssetGroupTableItem::kItemWidth - w) / 2);
            // Centres the preview in the image area, shifted down by 5. For a stored 100 by 52
            // image the scale is 1 and the offset is 5 + (105 - 52) / 2 = 31.5, cut to whole
            // pixels. A preview of full height reaches 5 pixels into the name strip, which is
            // painted over it later.
            const int y = static_cast<int>(top + 5 + (AssetGroupTableItem::kItemImageHeight - h) / 2);
            painter->drawImage(QRect(x, y, static_cast<int>(w), static_cast<int>(h)), *shown);
        }
    }

    AssetLayerEditData* data = mTable->editData(asset);
    for (const bool foreground : {false, true}) {
        const DecorationImageModel* decoration = data ? data->decoration(foreground) : nullptr;
        const bool present = decoration && !decoration->isEmpty();
        // Testing presence first also protects the data pointer, because a decoration can only be
        // present when there is edit data.
        const bool locked = present && data->isDecorationLocked(foreground);
        // The background badge covers 5 to 25 and its lock reaches 30, exactly where the
        // foreground badge starts, so the two do not overlap.
        const int x = left + (foreground ? 30 : 5);
        paintBadge(painter, QRect(x, top + 5, 20, 20), QRect(x + 10, top + 15, 15, 15), present, locked,
            foreground ? mForegroundNormal : mBackgroundNormal, foreground ? mForegroundSelected : mBackgroundSelected);
    }

    // From here on coordinates are relative to the cell. The strip takes 24 pixels below the 105
    // of the image area, which leaves 11 of the 140 pixel row as plain background.
    painter->translate(left, top);
    const QRectF strip(0, AssetGroupTableItem::kItemImageHeight, r.width(), 24);
    painter->fillRect(strip, QColor(60, 60, 60, 255));
    QFont font = option.font;
    font.setPointSize(8);
    painter->setFont(font);
    painter->setPen(ThemeColor(&StyleSheet::staticTextColor, QColor(Qt::white)));
    // Measured with the same 8 point font the painter uses; another font would cut the name at the
    // wrong width. Eliding in the middle keeps both ends readable.
    const QString name
        = QFontMetricsF(font).elidedText(ShownHostName(asset->getDisplayName()), Qt::ElideMiddle, r.width());
    painter->drawText(strip, Qt::AlignCenter, name);
    painter->restore();
}

AssetGroupTable::AssetGroupTable(QWidget* parent)
    : QTableWidget(parent)
    , mPressPosition(0, 0)
{
    // The drop line is a child of the table, not of its viewport, and lets mouse events through so
    // that it does not disturb the pointer handling beneath it.
    mIndicator = new QLabel(this);
    mIndicator->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    mIndicator->setFrameShape(QFrame::Box);
    mIndicator->setFixedHeight(2);
    mIndicator->setGeometry(1, 0, width(), 2);
    mIndicator->setStyleSheet(QStringLiteral("border: 1px solid %1;")
                                  .arg(ThemeColor(&StyleSheet::hightlightTextColor, QColor(Qt::white)).name()));
    mIndicator->setAcceptDrops(false);
    mIndicator->hide();

    setStyleSheet(QStringLiteral("QTableWidget {background-color: transparent;}"
                                 "QTableCornerButton::section {background-color: transparent;}"));
    setColumnCount(1);
    setShowGrid(false);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    mDelegate = new AssetGroupTableItemDelegate(this);
    connect(
        mDelegate, &AssetGroupTableItemDelegate::gotAssetPreview, this, &AssetGroupTable::assetTableItemPreviewUpdated);
    // The view does not take ownership of a delegate; this one is deleted as a child of the table.
    setItemDelegate(mDelegate);

    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropOverwriteMode(false);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::InternalMove);
}

AssetsBin* AssetGroupTable::assetsBin() const
{
    return mBin ? mBin : DocumentModel::AssetsBin();
}

// Groups count from 1, so 0 means that no group is shown. The result is a copy of the list, but
// the assets in it still belong elsewhere.
std::vector<AssetModel*> AssetGroupTable::groupAssets() const
{
    AssetsBin* bin = assetsBin();
    const std::vector<AssetModel*>* list = bin && mGroup >= 1 ? bin->getGroupAssetsForIndex(mGroup) : nullptr;
    return list ? *list : std::vector<AssetModel*>();
}

AssetModel* AssetGroupTable::assetForRow(int row) const
{
    const std::vector<AssetModel*> list = groupAssets();
    // Converts a row to an inner index: with 5 assets row 1 shows index 3. The search compares the
    // asset's own index and skips null entries, so a row without a match gives null.
    const int wanted = static_cast<int>(list.size()) - 1 - row;
    for (AssetModel* asset : list) {
        if (asset && asset->getInnerGroupIndex() == wanted)
            return asset;
    }
    return nullptr;
}

void AssetGroupTable::updateTable(int group)
{
    // The group must be set before the previews are requested, because the delegate asks the table
    // for the assets of the current group. Rows need not exist yet, as an early preview only fills
    // the cache and schedules a repaint.
    mGroup = group;
    mDelegate->cachePreview();
    updateTable();
}

// Rebuilds the rows from the bin without requesting previews; after a reorder the cached images
// still match, since they are keyed by asset and not by row.
void AssetGroupTable::updateTable()
{
    clearContents();
    setColumnWidth(0, AssetGroupTableItem::kItemWidth);
    if (mGroup < 1) {
        setRowCount(0);
        return;
    }
    const std::vector<AssetModel*> list = groupAssets();
    setRowCount(static_cast<int>(list.size()));
    int row = 0;
    // Walks backwards so that the last asset of the list lands in row 0. This agrees with
    // assetForRow only while the list is ordered by inner index.
    for (auto it = list.rbegin(); it != list.rend(); ++it, ++row) {
        auto* item = new AssetGroupTableItem();
        item->setText((*it)->getName());
        item->setAsset(*it);
        setItem(row, 0, item);
        setRowHeight(row, AssetGroupTableItem::kItemHeight);
    }
}

void AssetGroupTable::clearTable()
{
    mGroup = 0;
    // This deletes the items but keeps the row count. With group 0 the remaining rows resolve to
    // no asset and are painted as empty cells.
    clearContents();
}

void AssetGroupTable::updatePreview()
{
    mDelegate->cachePreview();
}

void AssetGroupTable::assetTableItemPreviewUpdated(AssetModel*, QImage*)
{
    viewport()->update();
}

QRect AssetGroupTable::lastVisibleItemsRect()
{
    QTableWidgetItem* last = rowCount() > 0 ? item(rowCount() - 1, 0) : nullptr;
    return last ? visualItemRect(last) : QRect();
}

// Turns a viewport position into an insertion index and the line that marks it. On failure the
// index is -1 and the indicator is left untouched.
bool AssetGroupTable::getDropIndexAtPosition(const QPoint& pos, int& index, QRect& indicator)
{
    index = -1;
    QTableWidgetItem* target = itemAt(pos);
    if (target == nullptr) {
        const QRect last = lastVisibleItemsRect();
        // Below the last row a drop still counts as one after that row, within a band slightly
        // wider than the 100 pixel column.
        if (pos.x() < 0 || pos.x() > 110 || last.isNull() || pos.y() < last.bottom())
            return false;
        target = item(rowCount() - 1, 0);
    }
    auto* tableItem = dynamic_cast<AssetGroupTableItem*>(target);
    if (tableItem == nullptr || tableItem->asset() == nullptr)
        return false;
    const QRect v = visualItemRect(tableItem);
    const int n = tableItem->asset()->getInnerGroupIndex();
    const int headerHeight = horizontalHeader()->isVisible() ? horizontalHeader()->height() : 0;
    const int height = v.bottom() - v.top() + 1;
    const int middle = v.top() + height / 2;
    int bottom = 0;
    // Inner indexes grow upwards, so the upper half of a cell means one index higher. For a cell
    // with inner index 2 spanning y 140 to 279 the middle is 210: y 200 gives index 3 and y 230
    // gives index 2.
    if (pos.y() > middle) {
        index = n;
        bottom = v.bottom() + headerHeight + 2;
    } else {
        index = n + 1;
        bottom = v.top() + headerHeight + 1;
    }
    // A line two pixels high at the cell's edge. The header height is added because the line is
    // placed in table coordinates while the cell is measured in the viewport.
    indicator = QRect(QPoint(v.left(), bottom - 1), QPoint(v.right(), bottom));
    return true;
}

void AssetGroupTable::mousePressEvent(QMouseEvent* event)
{
    // Stays at (-1, -1) when the press hits no item, a point where the later lookup finds nothing
    // to drag.
    mPressPosition = QPoint(-1, -1);
    if (itemAt(event->pos()) != nullptr)
        mPressPosition = event->pos();
    QTableWidget::mousePressEvent(event);
}

void AssetGroupTable::mouseMoveEvent(QMouseEvent* event)
{
    // The distance is the sum of both axes: with a threshold of 10, a move by (6, 5) counts 11 and
    // starts a drag. Beyond it the base handler is skipped, so the view's own drag does not start
    // as well.
    const QPoint delta = event->pos() - mPressPosition;
    // A move without the button held (mouse tracking) never starts a drag.
    if (!(event->buttons() & Qt::LeftButton)
        || std::abs(delta.x()) + std::abs(delta.y()) <= QApplication::startDragDistance()) {
        QTableWidget::mouseMoveEvent(event);
        return;
    }
    auto* pressed = dynamic_cast<AssetGroupTableItem*>(itemAt(mPressPosition));
    if (pressed == nullptr || pressed->asset() == nullptr)
        return;
    AssetModel* asset = pressed->asset();
    const qint32 values[2] = {static_cast<qint32>(asset->getGroup()), asset->getInnerGroupIndex()};
    auto* mime = new QMimeData();
    // The byte array copies the values, so the local array may go out of scope. They are in native
    // byte order, which is enough as drops are accepted from this same widget only.
    mime->setData(QString::fromLatin1(kMimeType), QByteArray(reinterpret_cast<const char*>(values), kDragDataSize));

    const QRect visual = visualItemRect(pressed);
    QPixmap pixmap(visual.size());
    pixmap.fill(QColor(255, 255, 255, 100));
    {
        // The inner scope ends the painter before the pixmap is handed to the drag.
        QPainter painter(&pixmap);
        painter.setPen(QColor(0, 0, 0, 200));
        painter.drawText(
            QRect(20, 0, pixmap.width(), pixmap.height()), Qt::AlignVCenter, ShownHostName(asset->getDisplayName()));
    }
    // Passing the table as the source is what lets the enter, move and drop handlers recognise
    // their own drag.
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->setPixmap(pixmap);
    // Blocks in a nested event loop until the drag ends, so the drop handler runs inside this
    // call.
    drag->exec(Qt::MoveAction);
}

bool AssetGroupTable::acceptsDrag(QDropEvent* event) const
{
    return event->source() == this && event->mimeData()->hasFormat(QString::fromLatin1(kMimeType));
}

void AssetGroupTable::dragEnterEvent(QDragEnterEvent* event)
{
    if (!acceptsDrag(event)) {
        event->ignore();
        QTableWidget::dragEnterEvent(event);
        return;
    }
    event->acceptProposedAction();
}

void AssetGroupTable::dragMoveEvent(QDragMoveEvent* event)
{
    if (!acceptsDrag(event)) {
        event->ignore();
        QTableWidget::dragMoveEvent(event);
        return;
    }
    event->acceptProposedAction();
    const QPoint pos = event->posF().toPoint();
    int index = -1;
    QRect indicator;
    if (getDropIndexAtPosition(pos, index, indicator)) {
        if (index == -1) {
            mIndicator->hide();
        } else {
            mIndicator->setFixedHeight(indicator.height());
            mIndicator->setGeometry(indicator);
            mIndicator->show();
        }
    }
    QScrollBar* bar = verticalScrollBar();
    if (bar->isVisible()) {
        const int h = height() - 1;
        // Scrolls while the pointer is near an edge. At a height of 300, y above 250 moves the bar
        // forward and y up to 49 moves it back, by 20 per move event and clamped to the range.
        if (pos.y() > h - 49)
            bar->setValue(std::min(bar->value() + 20, bar->maximum()));
        else if (pos.y() <= 49)
            bar->setValue(std::max(bar->value() - 20, 0));
    }
}

void AssetGroupTable::dragLeaveEvent(QDragLeaveEvent* event)
{
    mIndicator->hide();
    event->ignore();
    QTableWidget::dragLeaveEvent(event);
}

void AssetGroupTable::dropEvent(QDropEvent* event)
{
    mIndicator->hide();
    dropAssetData(event->mimeData(), event->posF().toPoint(), event->source() == this);
    // The rows change when the move has run and the page rebuilds them; the base table's own internal move
    // would shuffle (and delete) items in the meantime.
    event->accept();
    viewport()->update();
}

bool AssetGroupTable::dropAssetData(const QMimeData* mime, const QPoint& pos, bool fromThisTable)
{
    int index = -1;
    QRect indicator;
    if (!fromThisTable || mime == nullptr || !getDropIndexAtPosition(pos, index, indicator) || index == -1)
        return false;
    // Exactly the two integers the table writes, naming an asset of an existing group.
    const QByteArray data = mime->data(QString::fromLatin1(kMimeType));
    if (data.size() != kDragDataSize)
        return false;
    qint32 values[2] = {0, 0};
    // Copying avoids reading integers through a byte pointer that may not be aligned for them.
    std::memcpy(values, data.constData(), kDragDataSize);
    AssetsBin* bin = assetsBin();
    const std::vector<AssetModel*>* list = bin && values[0] > 0 ? bin->getGroupAssetsForIndex(values[0]) : nullptr;
    // The inner index is used as a position in the list, so a group of 3 accepts 0 to 2. This too
    // relies on the list being ordered by inner index.
    if (list == nullptr || values[1] < 0 || values[1] >= static_cast<qint32>(list->size()))
        return false;
    // The callback may run after the table has been destroyed, so it holds a guarded pointer and
    // emits only while the table lives.
    QPointer<AssetGroupTable> self(this);
    bin->moveAssetsToGroup({(*list)[values[1]]}, mGroup, index, true, [self]() {
        if (self)
            emit self->assetGroupIndexChanged();
    });
    return true;
}

} // namespace Fennick
} // namespace NQVideoEngine
