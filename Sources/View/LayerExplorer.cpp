/*
 * Shows a composition's layers as a table, one row per layer, with a timeline in the last column.
 * reload builds the rows, the header draws a ruler from ChooseRulerTicks, and the delegate draws
 * bars from TimelineBarRect; both scale the composition's duration to the column width, so ruler
 * and bars agree. Clicks find their asset through the layer pointer kept in the name cell. Header,
 * delegate and table must show the same composition, which setComp sees to, and as rows hold plain
 * layer pointers, reload must follow a change of layers.
 */
#include "View/LayerExplorer.h"

#include <algorithm>
#include <cmath>

#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "Fennick.h"
#include "Model/AssetModel.h"
#include "Model/AssetsBin.h"
#include "Model/CompModel.h"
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

// The step and the bound count in the unit the suffix names: frames, seconds or minutes.
RulerTicks Ticks(double spacing, int step, double bound, char suffix)
{
    RulerTicks ticks;
    ticks.spacing = spacing;
    ticks.step = step;
    ticks.bound = bound;
    ticks.suffix = QChar(suffix);
    return ticks;
}

} // namespace

// Lists each mark's x position and label, leaving out zero and the bound itself. Spacing 50, step
// 5, bound 12 and suffix s give 5s at 50 and 10s at 100.
std::vector<std::pair<double, QString>> RulerTicks::marks() const
{
    std::vector<std::pair<double, QString>> out;
    // A step of zero would never reach the bound and the loop would not end.
    if (step <= 0 || spacing <= 0)
        return out;
    double x = 0;
    for (int n = step; n < bound; n += step) {
        x += spacing;
        out.emplace_back(x, QString::number(n) + suffix);
    }
    return out;
}

// Tries units from fine to coarse: single frames, groups of frames, seconds, parts of a minute,
// minutes. With width 1200, 240 frames, 10 seconds, 24 fps and limits 20 and 50, a frame has 5
// pixels and a second 120. An eighth of a second has 15, too few, so a quarter is taken: a mark
// every 30 pixels, labelled in steps of 6 frames.
RulerTicks ChooseRulerTicks(int width, int frames, double seconds, int fps, int minSpacing, int maxSpacing)
{
    // Also keeps the divisions below from dividing by zero.
    if (width <= 0 || frames <= 0 || seconds <= 0)
        return RulerTicks();
    const double w = width;
    const double perFrame = w / frames;
    const double perSecond = w / seconds;
    const double perMinute = w / (seconds / 60.0);
    if (perFrame >= minSpacing)
        return Ticks(perFrame, 1, frames, 'f');
    if (perSecond > maxSpacing) {
        // Frame steps that divide a second evenly, by frame rate: the finer one when it leaves room.
        int fine = 0, coarse = 0, coarseStep = 6;
        // fine and coarse are the marks per second; fine marks are 3 frames apart, coarse ones
        // coarseStep. At 30 fps that is 10 x 3 or 5 x 6 frames, at 15 fps 5 x 3 or 3 x 5.
        if (fps == 24 || fps == 25) {
            fine = 8;
            coarse = 4;
        } else if (fps == 30) {
            fine = 10;
            coarse = 5;
        } else if (fps == 15) {
            fine = 5;
            coarse = 3;
            coarseStep = 5;
        } else {
            return RulerTicks();
        }
        if (perSecond / fine >= minSpacing)
            return Ticks(perSecond / fine, 3, frames, 'f');
        // Taken without a test against minSpacing, as there is no coarser frame step to turn to.
        return Ticks(perSecond / coarse, coarseStep, frames, 'f');
    }
    if (perSecond >= minSpacing)
        return Ticks(perSecond, 1, seconds, 's');
    // A minute is cut into 12 parts of 5 seconds or 6 of 10. Width 600 for 150 seconds gives 240
    // pixels a minute, so 5-second marks stand 20 pixels apart.
    if (perMinute > maxSpacing) {
        if (perMinute / 12 >= minSpacing)
            return Ticks(perMinute / 12, 5, seconds, 's');
        return Ticks(perMinute / 6, 10, seconds, 's');
    }
    if (perMinute >= minSpacing && seconds > 1)
        return Ticks(perMinute, 1, seconds / 60.0, 'm');
    return RulerTicks();
}

// Maps the in and out points to pixels in the cell. For a cell at x 100, 300 wide, and a duration
// of 10, the points 2.5 and 5 give left 175 and right 250. A negative in point is held at the
// cell's left edge; the out point is not limited, so the bar can run past the cell, and an out
// point before the in point gives a negative width.
QRect TimelineBarRect(const QRect& cell, double inPoint, double outPoint, double duration)
{
    if (duration <= 0)
        return QRect();
    const int left = static_cast<int>(cell.x() + std::max(0.0, inPoint / duration) * cell.width());
    const int right = static_cast<int>(cell.x() + (outPoint / duration) * cell.width());
    return QRect(left, cell.top(), right - left, cell.height());
}

TimelineLayerItem::TimelineLayerItem(const QString& text, int type)
    : QTableWidgetItem(text, type)
{
}

TimeLineHeaderView::TimeLineHeaderView(CompModel* comp, Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent)
    , mComp(comp)
{
    class StyleSheet* style = Fennick::StyleSheet();
    mPen = QPen(style ? style->staticTextColor() : QColor(160, 160, 160), 1);
    // A temporary label supplies the font labels currently use.
    mFont = QLabel().font();
    mFont.setPointSize(8);
    setFixedHeight(30);
}

void TimeLineHeaderView::setCompAndTimelineColumn(CompModel* comp, int column)
{
    mComp = comp;
    mTimelineColumn = column;
}

void TimeLineHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    // Other columns, and a timeline without a composition or frames, get the normal header with
    // its title.
    if (!mComp || logicalIndex != mTimelineColumn || mComp->durationInFrames() == 0) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    class StyleSheet* style = Fennick::StyleSheet();
    painter->fillRect(rect, style ? style->bgColor() : QColor(35, 35, 35));
    painter->save();
    painter->setPen(mPen);
    painter->setBrush(Qt::NoBrush);
    painter->setFont(mFont);
    // Moves the origin 20 pixels down, so that the 10-pixel ticks end at the bottom of the
    // 30-pixel header and the labels stand above them.
    painter->translate(rect.x(), rect.y() + 20);
    const RulerTicks ticks = ChooseRulerTicks(rect.width(), mComp->durationInFrames(), mComp->durationInSeconds(),
        static_cast<int>(mComp->frameRate()), mMinSpacing, mMaxSpacing);
    double at = 0;
    for (const auto& mark : ticks.marks()) {
        // Translations add up, so each step moves only by the distance from the previous mark:
        // marks at 30 and 60 move by 30 twice.
        painter->translate(mark.first - at, 0);
        at = mark.first;
        painter->drawLine(0, 0, 0, 10);
        painter->drawText(0, -3, mark.second);
    }
    painter->restore();
}

LayerTimelineItemDelegate::LayerTimelineItemDelegate(CompModel* comp, QObject* parent)
    : QItemDelegate(parent)
    , mComp(comp)
{
}

void LayerTimelineItemDelegate::setCompAndTimelineColumn(CompModel* comp, int column)
{
    mComp = comp;
    mTimelineColumn = column;
}

void LayerTimelineItemDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!mComp)
        return;
    painter->setRenderHint(QPainter::Antialiasing, true);
    if (index.column() != mTimelineColumn) {
        QItemDelegate::paint(painter, option, index);
        return;
    }
    const auto& layers = mComp->layers();
    // Layers are read live from the composition, while the rows date from the last reload, so a
    // row may have no layer any more.
    if (index.row() < 0 || index.row() >= static_cast<int>(layers.size()))
        return;
    const BaseLayerModel* layer = layers[index.row()];
    const QColor fill = layer->labelColor().darker(150);
    const QColor border = fill.darker(200);
    const QRect bar
        = TimelineBarRect(option.rect, layer->inPoint(), layer->outPoint(), mComp->durationInSeconds());
    // The bar never paints over the neighbouring cells.
    painter->save();
    painter->setClipRect(option.rect);
    painter->setPen(border);
    painter->setBrush(fill);
    // normalized() turns a rectangle of negative width round, so that it is still drawn.
    painter->drawRect(bar.normalized());
    painter->restore();
}

void SetLayerIdentityCells(QTableWidget* table, int row, BaseLayerModel* layer)
{
    auto* number = new TimelineLayerItem(QString::number(row + 1), 0);
    number->setFlags(number->flags() & ~Qt::ItemIsEditable);
    table->setItem(row, 0, number);

    auto* name = new TimelineLayerItem(ShownHostName(layer->displayName()), 0);
    name->setFlags(name->flags() & ~Qt::ItemIsEditable);
    // assetOfRow reads the layer back from here, so this item has to stay in column 1.
    name->layer = layer;
    // Tested first, so a layer that serves as a matte and also has one shows the matte_dst icon.
    if (layer->usedAsMatte())
        name->setIcon(QIcon(":icons/matte_dst.png"));
    else if (layer->hasMatte())
        name->setIcon(QIcon(":icons/matte_src.png"));
    table->setItem(row, 1, name);
}

LayerExplorer::LayerExplorer(CompModel* comp, QWidget* parent)
    : QWidget(parent)
    , mComp(comp)
{
    mLayout = new QVBoxLayout(this);
    mTable = new QTableWidget(this);
    mHeader = new TimeLineHeaderView(comp, Qt::Horizontal, mTable);
    mTable->setHorizontalHeader(mHeader);
    connect(mTable, &QTableWidget::cellDoubleClicked, this, &LayerExplorer::layerDoubleClicked);
    connect(mTable, &QWidget::customContextMenuRequested, this, &LayerExplorer::customContextMenuRequested);
    mDelegate = new LayerTimelineItemDelegate(comp, this);
    mTable->setItemDelegate(mDelegate);

    mTable->setColumnCount(5);
    mTable->setHorizontalHeaderLabels({"#", Tr("Name"), Tr("UI key"), Tr("Extra data"), Tr("Timeline")});
    mHeader->setStretchLastSection(true);
    mTable->setContextMenuPolicy(Qt::CustomContextMenu);
    mTable->setShowGrid(false);
    mTable->verticalHeader()->setDefaultSectionSize(25);
    mTable->verticalHeader()->hide();
    mTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    mTable->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The last width is only a start, since the last section stretches to fill the table.
    const int widths[5] = {30, 180, 80, 80, 300};
    for (int c = 0; c < 5; ++c)
        mTable->setColumnWidth(c, widths[c]);
    // A title longer than its column (a translation) widens it.
    FitHeaderSections(mTable);

    mLayout->addWidget(mTable);
    mLayout->setContentsMargins(0, 4, 0, 4);
    reload();
}

// The header and delegate get the new composition before the rows are rebuilt, so no repaint mixes
// old and new. 4 is the Timeline column.
void LayerExplorer::setComp(CompModel* comp)
{
    mComp = comp;
    mHeader->setCompAndTimelineColumn(comp, 4);
    mDelegate->setCompAndTimelineColumn(comp, 4);
    reload();
    mHeader->viewport()->update();
}

void LayerExplorer::reload()
{
    mTable->clearContents();
    // The conditional yields a temporary vector, kept alive by the const reference. Without a
    // composition it is empty and the table ends up with no rows.
    const auto& layers = mComp ? mComp->layers() : std::vector<BaseLayerModel*>();
    mTable->setRowCount(static_cast<int>(layers.size()));
    for (int row = 0; row < static_cast<int>(layers.size()); ++row) {
        BaseLayerModel* layer = layers[row];
        SetLayerIdentityCells(mTable, row, layer);

        auto* key = new QPushButton(UIKeyButtonText(layer->getUIKey()), mTable);
        // The button is passed along so that its text can be updated after the edit.
        connect(key, &QPushButton::clicked, this, [this, layer, key]() { editUIKeyForBaseModel(layer, key); });
        mTable->setCellWidget(row, 2, key);
        auto* extra = new QPushButton(ExtraDataButtonText(layer), mTable);
        connect(extra, &QPushButton::clicked, this, [this, layer, extra]() { editExtraDataForBaseModel(layer, extra); });
        mTable->setCellWidget(row, 3, extra);
    }
}

// Gives null for a row without a name item, a layer or an assets bin.
AssetModel* LayerExplorer::assetOfRow(int row) const
{
    auto* item = dynamic_cast<TimelineLayerItem*>(mTable->item(row, 1));
    if (!item || !item->layer || !item->layer->assetsBin())
        return nullptr;
    return item->layer->assetsBin()->getAsset(item->layer->asset());
}

void LayerExplorer::layerDoubleClicked(int iRow, int)
{
    AssetModel* asset = assetOfRow(iRow);
    if (!asset)
        return;
    // A composition opens as a timeline of its own; any other asset is only revealed.
    if (asset->getType() == AssetModel::kTypeComposition)
        emit openCompTimeline(asset);
    else
        emit showLayerAsset(asset);
}

void LayerExplorer::customContextMenuRequested(QPoint pos)
{
    const QModelIndex index = mTable->indexAt(pos);
    if (!index.isValid())
        return;
    AssetModel* asset = assetOfRow(index.row());
    auto* menu = new QMenu(mTable);
    // show() returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* reveal = menu->addAction(Tr("Reveal this layer's asset"));
    connect(reveal, &QAction::triggered, this, [this, asset]() { emit showLayerAsset(asset); });
    // The position of the request is relative to the viewport, not to the table with its header.
    menu->move(mTable->viewport()->mapToGlobal(pos));
    menu->show();
}

void LayerExplorer::editUIKeyForBaseModel(BaseModel* model, QPushButton* button)
{
    if (!model || !button)
        return;
    const auto dialog = RunUIKeyDialog(this, model->getUIKey());
    if (!dialog)
        return;
    const QString key = dialog->getTextValue();
    // A key may belong to one layer only. If another layer holds it, the edit is refused;
    // confirming a layer's own key finds the layer itself and goes through.
    BaseLayerModel* holder = mComp ? mComp->layerWithUIKey(key) : nullptr;
    if (holder && static_cast<BaseModel*>(holder) != model) {
        ShowDuplicatedUIKeyBox(parentWidget());
    } else {
        // Done only once the key is accepted, so a refused one does not become the recent key.
        dialog->updateRecentKey();
        model->setUIKey(key);
        button->setText(UIKeyButtonText(key));
    }
}

void LayerExplorer::editExtraDataForBaseModel(BaseModel* model, QPushButton* button)
{
    EditExtraDataWithDialog(model, button, this);
}

} // namespace Fennick
} // namespace NQVideoEngine
