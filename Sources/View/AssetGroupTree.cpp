/*
 * Shows the bin's editor groups as a tree and turns drops into moves between groups. A drag
 * carries asset keys, or a group number and index, which ReadDrop looks up in the bin. The bin
 * access then does the move, and a groupContentChanged signal makes the holder rebuild the tree
 * and emit assetGroupChanged. Rows ask the bin for their group and index when needed, so they hold
 * no copy that could go stale. While an accepted drag is over the panel, the holder shows hot
 * spots below the tree; their checked state, set as the drag moves, decides what a drop there
 * does.
 */
#include "View/AssetGroupTree.h"

#include <map>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include "Fennick.h"
#include "Model/AssetEditorDataModel.h"
#include "Model/AssetModel.h"
#include "View/AssetBinAccess.h"
#include "View/AssetTables.h"
#include "View/HostNameText.h"
#include "View/StyleSheet.h"
#include "View/WidgetFit.h"
#include "core/corelog.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

constexpr int kRowHeight = 26;
// The property of a hot spot holding its whole translated text.
const char* const kHotSpotText = "nqHotSpotText";

QString Tr(const char* text)
{
    return QCoreApplication::translate("Language", text);
}

QColor HighlightColour()
{
    // The word class is needed because the function StyleSheet in the same namespace hides the
    // type of that name.
    class StyleSheet* style = Fennick::StyleSheet();
    return style ? style->hightlightTextColor() : QColor(43, 136, 205);
}

// What a drop carries, looked up in the bin. For "jx/editasset": the source group and index, and the
// asset at that index or the whole group; nothing for a group that no longer exists or an index past it.
struct DroppedAssets {
    // Tells a drag of tree rows from a drag by key. It is set only once the payload has been read,
    // so a malformed one looks like a key drop without assets, which both drop handlers ignore.
    bool editAsset = false;
    int sourceGroup = 0;
    int sourceIndex = -1;
    std::vector<AssetModel*> assets;
};

DroppedAssets ReadDrop(const QMimeData* data, AssetBinAccess* access)
{
    DroppedAssets out;
    if (!data || !access)
        return out;
    if (data->hasFormat(kAssetMime)) {
        if (AssetModel* asset = access->asset(QString::fromUtf8(data->data(kAssetMime))))
            out.assets.push_back(asset);
    } else if (data->hasFormat(kAssetsMime)) {
        // Each key is followed by "$$", so "a$$b$$" splits into "a", "b" and an empty last piece.
        // Only pieces for which the bin returns an asset are kept, in the order sent.
        for (const QString& key : QString::fromUtf8(data->data(kAssetsMime)).split("$$")) {
            if (AssetModel* asset = access->asset(key))
                out.assets.push_back(asset);
        }
    } else if (data->hasFormat(kEditAssetMime)) {
        const QByteArray payload = data->data(kEditAssetMime);
        if (!ReadEditAssetPayload(payload, out.sourceGroup, out.sourceIndex)) {
            JXLogError("asset drop ignored: the group payload has %d bytes, not 8", payload.size());
            return out;
        }
        out.editAsset = true;
        if (out.sourceGroup <= 0)
            return out;
        const auto members = access->groupAssets(out.sourceGroup);
        // A dragged group row sends index -1. With three members, -1 takes all three, 1 takes the
        // second and 3 takes none, so an index past the end moves nothing.
        if (out.sourceIndex < 0)
            out.assets = members;
        else if (out.sourceIndex < static_cast<int>(members.size()))
            out.assets.push_back(members[out.sourceIndex]);
    }
    return out;
}

} // namespace

bool CarriesAssetPayload(const QMimeData* data)
{
    return data
        && (data->hasFormat(kAssetMime) || data->hasFormat(kAssetsMime) || data->hasFormat(kEditAssetMime));
}

namespace {

// A drag another application started has no source object in this process.
std::function<bool(const QObject*)>& DropSourceFilter()
{
    static std::function<bool(const QObject*)> filter = [](const QObject* source) { return source != nullptr; };
    return filter;
}

} // namespace

void SetAssetDropSourceFilter(std::function<bool(const QObject* source)> filter)
{
    // Calling an empty std::function would throw, so the default takes its place and
    // AcceptsAssetDrop can call the filter without a test.
    DropSourceFilter() = filter ? std::move(filter) : [](const QObject* source) { return source != nullptr; };
}

bool AcceptsAssetDrop(const QDropEvent* event)
{
    if (!event || !CarriesAssetPayload(event->mimeData()))
        return false;
    if (!DropSourceFilter()(event->source())) {
        // Enter and move events are tested here too, many for one drag, so the warning is written
        // only for the drop itself.
        if (event->type() == QEvent::Drop)
            JXLogWarn("asset drop ignored: it does not come from the plug-in's own widgets");
        return false;
    }
    return true;
}

// Builds the row widget: the text alone for a group row, with a sound switch and an icon before it
// for an asset row. The widget belongs to the item until applyContent hands it to the tree. For a
// group row audioCheckBox returns null and setContentIcon does nothing.
AssetGroupTreeWidgetItem::AssetGroupTreeWidgetItem(AssetModel* model, bool isGroup, AssetBinAccess* access)
    : QTreeWidgetItem(0)
    , mIsGroup(isGroup)
    , mAsset(model)
    , mAccess(access)
{
    setSizeHint(0, QSize(-1, kRowHeight));
    mRowWidget = new QWidget;
    auto* layout = new QHBoxLayout(mRowWidget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setAlignment(Qt::AlignVCenter);
    layout->setSpacing(5);
    mText = new QLabel(mRowWidget);
    if (!isGroup) {
        mAudio = new QCheckBox(mRowWidget);
        mAudio->setStyleSheet(
            "QCheckBox::indicator:checked {image: url(:icons/volumn_on.png); width: 20px; height: 20px;}"
            "QCheckBox::indicator:unchecked {image: url(:icons/volumn_off.png); width: 20px; height: 20px;}");
        auto* image = model ? dynamic_cast<AssetEditorImageDataModel*>(model->getEditorData()) : nullptr;
        mAudio->setChecked(image && image->audioEnabled);
        if (model && model->getType() == AssetModel::kTypeText) {
            // Hidden, but its place is kept so that the rows line up.
            QSizePolicy policy = mAudio->sizePolicy();
            policy.setRetainSizeWhenHidden(true);
            mAudio->setSizePolicy(policy);
            mAudio->hide();
        }
        layout->addWidget(mAudio);
        mIcon = new QLabel(mRowWidget);
        layout->addWidget(mIcon);
    }
    layout->addWidget(mText);
    layout->addStretch();
}

AssetGroupTreeWidgetItem::~AssetGroupTreeWidgetItem()
{
    // Only a row widget that never went into a tree is still the item's.
    delete mRowWidget;
}

int AssetGroupTreeWidgetItem::group() const
{
    return mAccess && mAsset ? mAccess->groupOf(mAsset) : 0;
}

// Gives the asset's position in the bin's order, not the row's position in the tree, which lists
// the members in reverse. The result is also -1 when the asset is not among the members.
int AssetGroupTreeWidgetItem::groupInnerIndex() const
{
    if (mIsGroup || !mAccess)
        return -1;
    const auto members = mAccess->groupAssets(group());
    for (size_t i = 0; i < members.size(); ++i) {
        if (members[i] == mAsset)
            return static_cast<int>(i);
    }
    return -1;
}

void AssetGroupTreeWidgetItem::setContentIcon(QIcon icon)
{
    if (mIcon)
        mIcon->setPixmap(icon.pixmap(20, 20, QIcon::Normal, QIcon::Off));
}

void AssetGroupTreeWidgetItem::setContentText(QString text)
{
    mText->setText(text);
}

void AssetGroupTreeWidgetItem::applyContent()
{
    // setItemWidget gives the widget to the tree, so the pointer is cleared and the destructor
    // does not delete it again. An item outside a tree keeps its widget, which is why a row has to
    // be added before this is called.
    if (treeWidget() && mRowWidget) {
        treeWidget()->setItemWidget(this, 0, mRowWidget);
        mRowWidget = nullptr;
    }
}

void AssetGroupTreeWidgetItem::updateText()
{
    if (!mIsGroup) {
        setContentText(mAsset ? ShownHostName(mAsset->getDisplayName()) : QString());
        return;
    }
    // Assets edited as images count as images, every other as text.
    int images = 0, texts = 0;
    for (AssetModel* member : mAccess ? mAccess->groupAssets(group()) : std::vector<AssetModel*>()) {
        if (member->getEditorType() == kAssetEditorTypeImage)
            ++images;
        else
            ++texts;
    }
    setContentText(QString("%1 %2:%3 %4:%5").arg(group()).arg(Tr("Image")).arg(images).arg(Tr("Text")).arg(texts));
}

AssetGroupTreeWidget::AssetGroupTreeWidget(AssetGroupHolderWidget* holder, AssetBinAccess* access)
    : QTreeWidget(holder)
    , mHolder(holder)
    , mAccess(access)
{
    // A child of the tree and not of its viewport, so it is placed in the tree's coordinates. It
    // ignores the mouse so that it does not come between the cursor and the rows.
    mIndicator = new QLabel(this);
    mIndicator->setAttribute(Qt::WA_TransparentForMouseEvents);
    mIndicator->setFrameShape(QFrame::Box);
    mIndicator->setFixedHeight(2);
    mIndicator->setStyleSheet(QString("border: 1px solid %1;").arg(HighlightColour().name()));
    mIndicator->setAcceptDrops(false);
    mIndicator->hide();

    setRootIsDecorated(true);
    setExpandsOnDoubleClick(true);
    setColumnCount(1);
    auto* header = new QTreeWidgetItem;
    header->setText(0, Tr("Manage Editor Group"));
    header->setTextAlignment(0, Qt::AlignCenter);
    header->setSizeHint(0, QSize(-1, kRowHeight));
    QFont bold = header->font(0);
    bold.setWeight(75);
    header->setFont(0, bold);
    setHeaderItem(header);
    FitHeaderTitle(this);
    this->header()->hide();

    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::InternalMove);
}

void AssetGroupTreeWidget::reloadList()
{
    std::map<int, bool> expanded;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        auto* row = static_cast<AssetGroupTreeWidgetItem*>(topLevelItem(i));
        expanded[i + 1] = row->isExpanded();
    }
    // A rebuild is no choice of the designer's: the current row stays on its asset (only compared here) when
    // the asset is still in a group, and losing it announces nothing.
    const auto* current = static_cast<AssetGroupTreeWidgetItem*>(currentItem());
    const AssetModel* currentAsset = current ? current->asset() : nullptr;
    const bool currentIsGroup = current && current->isGroupRow();
    const QSignalBlocker quiet(this);
    clear();
    header()->show();
    const int groups = mAccess ? mAccess->numGroups() : 0;
    // Groups are numbered from 1. An empty one gets no row, since front() below needs a member.
    for (int n = 1; n <= groups; ++n) {
        const auto members = mAccess->groupAssets(n);
        if (members.empty())
            continue;
        auto* groupRow = new AssetGroupTreeWidgetItem(members.front(), true, mAccess);
        groupRow->updateText();
        // The row must be in the tree before applyContent, which needs the tree to take its
        // widget, and before setExpanded, which has no effect on an item outside a tree.
        addTopLevelItem(groupRow);
        groupRow->applyContent();
        // Members A, B, C are listed as C, B, A, so a higher index stands higher in the tree.
        // getGroupAndIndexAtPosition relies on this order.
        for (auto it = members.rbegin(); it != members.rend(); ++it) {
            AssetModel* asset = *it;
            auto* assetRow = new AssetGroupTreeWidgetItem(asset, false, mAccess);
            assetRow->setContentIcon(asset->assetIcon());
            assetRow->updateText();
            // The switch is the asset's own: a rebuild reads it back.
            connect(assetRow->audioCheckBox(), &QCheckBox::stateChanged, this, [asset](int state) {
                // Connected after the constructor has set the box, so building a row writes
                // nothing back. The lambda keeps the asset pointer, so the rows must be gone
                // before the asset is freed.
                if (auto* image = dynamic_cast<AssetEditorImageDataModel*>(asset->getEditorData()))
                    image->audioEnabled = state == Qt::Checked;
            });
            groupRow->addChild(assetRow);
            assetRow->applyContent();
        }
        groupRow->setExpanded(true);
        auto remembered = expanded.find(n);
        if (remembered != expanded.end())
            groupRow->setExpanded(remembered->second);
    }
    for (QTreeWidgetItemIterator it(this); currentAsset && *it; ++it) {
        auto* row = static_cast<AssetGroupTreeWidgetItem*>(*it);
        // A group row carries its group's first asset, just as that asset's own row does, so the
        // kind of row has to match too.
        if (row->asset() == currentAsset && row->isGroupRow() == currentIsGroup) {
            setCurrentItem(row);
            break;
        }
    }
}

void AssetGroupTreeWidget::resizeEvent(QResizeEvent* event)
{
    QTreeWidget::resizeEvent(event);
    if (header()->isHidden())
        header()->resizeSection(0, viewport()->width());
}

// Follows the last child downwards as long as it is expanded and has children, which gives the
// lowest row shown. A closed last group is itself the answer, and an empty model gives an invalid
// index.
QModelIndex AssetGroupTreeWidget::LastVisibleItem(QTreeView* view, const QModelIndex& parent)
{
    const int rows = view->model()->rowCount(parent);
    if (rows == 0)
        return QModelIndex();
    const QModelIndex last = view->model()->index(rows - 1, 0, parent);
    if (view->model()->rowCount(last) > 0 && view->isExpanded(last))
        return LastVisibleItem(view, last);
    return last;
}

int AssetGroupTreeWidget::visibleItemsHeight() const
{
    const QModelIndex last = LastVisibleItem(const_cast<AssetGroupTreeWidget*>(this), QModelIndex());
    if (!last.isValid())
        return header()->isHidden() ? 0 : kRowHeight;
    return visualRect(last).bottom();
}

// Returns false when no row is under pos. On a group row index stays -1; on an asset row it is the
// place the drop points at, counted in the bin's order.
bool AssetGroupTreeWidget::getGroupAndIndexAtPosition(const QPoint& pos, int& group, int& index, QRect& indicator)
{
    group = -1;
    index = -1;
    const QModelIndex at = indexAt(pos);
    if (!at.isValid())
        return false;
    auto* item = static_cast<AssetGroupTreeWidgetItem*>(itemFromIndex(at));
    if (!item)
        return true;
    group = item->group();
    const QRect row = visualRect(at);
    // visualRect is relative to the viewport, which starts below a shown header, so the header's
    // height is added for the indicator.
    const int h = header()->isHidden() ? 0 : header()->height();
    const int top = row.top(), bottom = row.bottom(), left = row.left(), right = row.right();
    if (item->isGroupRow()) {
        indicator = QRect(QPoint(left, top + h), QPoint(right, bottom + h));
    } else if (pos.y() > top + (bottom - top + 1) / 2) {
        // A row from 26 to 51 has its middle at 39, so y 40 is in the lower half and y 39 in the
        // upper. With rows C, B, A for indexes 2, 1, 0, the lower half of B gives 1 and the upper
        // half gives 2, the place between C and B. If the listing order changed, the two cases
        // would have to swap.
        index = item->groupInnerIndex();
        indicator = QRect(QPoint(left, bottom + h + 1), QPoint(right, bottom + h + 2));
    } else {
        index = item->groupInnerIndex() + 1;
        indicator = QRect(QPoint(left, top + h), QPoint(right, top + h + 1));
    }
    return true;
}

void AssetGroupTreeWidget::mousePressEvent(QMouseEvent* event)
{
    // A press off the rows stores (-1, -1), so that a later move finds no pressed row and starts
    // no drag.
    mPressPos = indexAt(event->pos()).isValid() ? event->pos() : QPoint(-1, -1);
    QTreeWidget::mousePressEvent(event);
}

void AssetGroupTreeWidget::mouseMoveEvent(QMouseEvent* event)
{
    if ((event->pos() - mPressPos).manhattanLength() <= QApplication::startDragDistance()) {
        QTreeWidget::mouseMoveEvent(event);
        return;
    }
    const QModelIndex pressed = indexAt(mPressPos);
    if (!pressed.isValid())
        return;
    auto* item = static_cast<AssetGroupTreeWidgetItem*>(itemFromIndex(pressed));
    auto* data = new QMimeData;
    data->setData(kEditAssetMime, EditAssetPayload(item->group(), item->groupInnerIndex()));
    const QRect rect = visualRect(pressed);
    QPixmap pixmap(rect.size());
    pixmap.fill(QColor(255, 255, 255, 100));
    QPainter painter(&pixmap);
    painter.setFont(item->font(0));
    painter.setPen(item->foreground(0).color());
    painter.drawText(QRect(20, 0, rect.width(), rect.height()), Qt::AlignVCenter, item->text(0));
    painter.end();
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(pixmap);
    // exec returns only when the drag has ended. A drop on this tree may have rebuilt the rows by
    // then, so item must not be used afterwards.
    drag->exec(Qt::MoveAction);
}

void AssetGroupTreeWidget::dragEnterEvent(QDragEnterEvent* event)
{
    if (!AcceptsAssetDrop(event)) {
        QTreeWidget::dragEnterEvent(event);
        event->ignore();
        return;
    }
    mHolder->showHotSpot(true);
    mHolder->uncheckHotSpots();
    event->acceptProposedAction();
}

void AssetGroupTreeWidget::dragMoveEvent(QDragMoveEvent* event)
{
    if (!AcceptsAssetDrop(event)) {
        QTreeWidget::dragMoveEvent(event);
        event->ignore();
        return;
    }
    int group = -1, index = -1;
    QRect rect;
    if (getGroupAndIndexAtPosition(event->pos(), group, index, rect)) {
        if (group == -1) {
            mIndicator->hide();
        } else {
            int sourceGroup = 0, sourceIndex = 0;
            const bool wholeGroup = event->mimeData()->hasFormat(kEditAssetMime)
                && ReadEditAssetPayload(event->mimeData()->data(kEditAssetMime), sourceGroup, sourceIndex)
                && sourceGroup > 0 && sourceIndex < 0;
            // A whole group over a group row changes the order of the groups, so only a line at
            // the row's top is drawn. Single assets over the same row go into that group, and the
            // entire row is framed.
            if (wholeGroup && index < 0)
                rect.setHeight(2);
            mIndicator->setGeometry(rect);
            // The fixed height left from the previous position would win over the one in
            // setGeometry, so it is replaced each time.
            mIndicator->setFixedHeight(rect.height());
            mIndicator->show();
        }
        QScrollBar* bar = verticalScrollBar();
        if (bar->isVisible()) {
            // Near the upper or lower edge each move event scrolls by one step: in a tree 400
            // high, y 351 scrolls down and y 49 scrolls up.
            const int y = event->pos().y();
            if (y > height() - 50)
                bar->setValue(qMin(bar->value() + 1, bar->maximum()));
            else if (y <= 49)
                bar->setValue(qMax(bar->value() - 1, 0));
        }
    }
    event->acceptProposedAction();
}

void AssetGroupTreeWidget::dragLeaveEvent(QDragLeaveEvent* event)
{
    mIndicator->hide();
    mHolder->showHotSpot(false);
    event->ignore();
    QTreeWidget::dragLeaveEvent(event);
}

void AssetGroupTreeWidget::dropEvent(QDropEvent* event)
{
    mIndicator->hide();
    mHolder->showHotSpot(false);
    if (!AcceptsAssetDrop(event)) {
        event->ignore();
        // A refused asset payload never reaches the standard handling.
        if (!CarriesAssetPayload(event->mimeData()))
            QTreeWidget::dropEvent(event);
        return;
    }
    // The standard handling would move the tree's own rows; the rows are rebuilt from the bin instead.
    event->ignore();
    int group = -1, index = -1;
    QRect rect;
    if (!getGroupAndIndexAtPosition(event->pos(), group, index, rect) || group == 0 || !mAccess)
        return;
    const DroppedAssets dropped = ReadDrop(event->mimeData(), mAccess);
    // The holder answers this signal with reloadList, which deletes the rows, so no row may be
    // used once the callback has run.
    auto done = [this]() { emit groupContentChanged(); };
    if (!dropped.editAsset) {
        if (!dropped.assets.empty())
            mAccess->moveAssetsToGroup(dropped.assets, group, index, true, done);
        return;
    }
    if (dropped.sourceGroup <= 0 || dropped.assets.empty())
        return;
    // One dragged asset goes to the group and index pointed at. A whole group over an asset row
    // puts its members at that index, while over a group row the group itself moves. That last
    // call takes no callback, so the signal is emitted here.
    if (dropped.sourceIndex >= 0) {
        mAccess->moveAssetsToGroup(dropped.assets, group, index, true, done);
    } else if (index >= 0) {
        mAccess->moveAssetsToGroup(dropped.assets, group, index, false, done);
    } else {
        mAccess->moveGroupToIndex(dropped.sourceGroup, group);
        emit groupContentChanged();
    }
}

AssetGroupHolderWidget::AssetGroupHolderWidget(QWidget* parent, AssetBinAccess* access)
    : QWidget(parent)
    , mAccess(access)
{
    setAcceptDrops(true);
    const QColor highlight = HighlightColour();
    const QString buttonStyle = QString("QPushButton:checked{border: 1px solid %1; background:%2}")
                                    .arg(highlight.name(), highlight.darker(200).name());
    auto makeButton = [this, &buttonStyle](const char* text) {
        auto* button = new QPushButton(Tr(text), this);
        // The full text is kept as a property because adjustHotSpots puts line breaks into the
        // button's own text, and each wrapping has to start from the unbroken one.
        button->setProperty(kHotSpotText, button->text());
        button->setStyleSheet(buttonStyle);
        button->setFixedHeight(40);
        button->setCheckable(true);
        button->setAttribute(Qt::WA_TransparentForMouseEvents);
        button->hide();
        return button;
    };
    mNewGroup = makeButton(QT_TR_NOOP("Move to new editor group"));
    mNonEditable = makeButton(QT_TR_NOOP("Set to non-editable"));
    mCancel = makeButton(QT_TR_NOOP("Cancel"));
    mTree = new AssetGroupTreeWidget(this, access);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(mTree, 1);
    auto* spots = new QVBoxLayout;
    spots->setContentsMargins(0, 0, 0, 0);
    spots->addWidget(mNewGroup);
    spots->addWidget(mNonEditable);
    spots->addWidget(mCancel);
    layout->addLayout(spots);

    connect(mTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current, QTreeWidgetItem*) {
        auto* row = static_cast<AssetGroupTreeWidgetItem*>(current);
        // Without a current row the group reported is 0.
        emit assetGroupSelectionChanged(row ? row->group() : 0);
    });
    // Both signals end here: the tree's after a drop on a row, the holder's after a drop on a hot
    // spot. The list is rebuilt before assetGroupChanged goes out, so receivers find the new rows.
    auto rebuild = [this]() {
        mTree->reloadList();
        emit assetGroupChanged();
    };
    connect(mTree, &AssetGroupTreeWidget::groupContentChanged, this, rebuild);
    connect(this, &AssetGroupHolderWidget::groupContentChanged, this, rebuild);
}

void AssetGroupHolderWidget::reloadList(bool notify)
{
    if (notify) {
        mTree->reloadList();
        emit assetGroupChanged();
        return;
    }
    const bool blocked = mTree->blockSignals(true);
    mTree->reloadList();
    mTree->blockSignals(blocked);
}

void AssetGroupHolderWidget::showHotSpot(bool show)
{
    // Sizes are worked out only when the spots go from hidden to shown, not on every enter event.
    // Until then the tree still has the whole panel, so its scroll bar tells whether the rows fill
    // it.
    if (show && !mNewGroup->isVisible())
        adjustHotSpots();
    for (QPushButton* button : {mNewGroup, mNonEditable, mCancel})
        button->setVisible(show);
    if (!show)
        uncheckHotSpots();
}

void AssetGroupHolderWidget::uncheckHotSpots()
{
    for (QPushButton* button : {mNewGroup, mNonEditable, mCancel})
        button->setChecked(false);
}

void AssetGroupHolderWidget::adjustHotSpots()
{
    int buttonHeight = 40;
    // The room below the last row, less 50 pixels, is shared by the three buttons: a panel 500
    // high with rows down to 150 gives (500 - 150 - 50) / 3 = 100 each. With rows down to 400 the
    // result is 16, so the least height of 40 applies, as it does when the tree scrolls.
    if (!mTree->verticalScrollBar()->isVisible())
        buttonHeight = qMax(40, (height() - mTree->visibleItemsHeight() - 50) / 3);
    for (QPushButton* button : {mNewGroup, mNonEditable, mCancel}) {
        button->setFixedHeight(buttonHeight);
        // A text wider than the panel goes on more lines, so that it shows whole without widening the panel.
        const QString text = button->property(kHotSpotText).toString();
        button->setText(text);
        const int padding = button->sizeHint().width() - button->fontMetrics().horizontalAdvance(text);
        button->setText(WrappedToWidth(text, button->fontMetrics(), width() - padding));
    }
}

bool AssetGroupHolderWidget::isInHotSpot(QPushButton* button, const QPoint& pos) const
{
    return button->geometry().contains(pos);
}

void AssetGroupHolderWidget::dragEnterEvent(QDragEnterEvent* event)
{
    if (!AcceptsAssetDrop(event)) {
        event->ignore();
        QWidget::dragEnterEvent(event);
        return;
    }
    showHotSpot(true);
    event->acceptProposedAction();
}

void AssetGroupHolderWidget::dragMoveEvent(QDragMoveEvent* event)
{
    if (!AcceptsAssetDrop(event)) {
        event->ignore();
        QWidget::dragMoveEvent(event);
        return;
    }
    // The buttons do not overlap in the layout, so at most one is checked. dropEvent acts on these
    // checks and not on the position of the drop.
    for (QPushButton* button : {mNewGroup, mNonEditable, mCancel})
        button->setChecked(isInHotSpot(button, event->pos()));
    event->acceptProposedAction();
}

void AssetGroupHolderWidget::dragLeaveEvent(QDragLeaveEvent*)
{
    showHotSpot(false);
}

void AssetGroupHolderWidget::dropEvent(QDropEvent* event)
{
    if (AcceptsAssetDrop(event) && !mCancel->isChecked() && (mNewGroup->isChecked() || mNonEditable->isChecked()) && mAccess) {
        // -1 asks for a new group, and 0 takes the assets out of the editor groups.
        const int target = mNewGroup->isChecked() ? -1 : 0;
        const DroppedAssets dropped = ReadDrop(event->mimeData(), mAccess);
        if (!dropped.assets.empty() && (!dropped.editAsset || dropped.sourceGroup > 0))
            mAccess->moveAssetsToGroup(dropped.assets, target, -1, true, [this]() { emit groupContentChanged(); });
    }
    // Has to come last, because hiding the spots also clears the checks read above.
    showHotSpot(false);
    event->ignore();
}

} // namespace Fennick
} // namespace NQVideoEngine
