/*
 * Lays the panels of the parameter column into table rows and lets a header drag reorder them.
 * Each row has a fixed holder widget, and a panel's place is its parent holder plus its sequence
 * index. A drag starts in handlePanelStartDrag and comes back as dropEvent, which turns the point
 * into a gap between rows, swaps indices step by step, stores the names and has updateParamWidget
 * refill the rows from the stored order. The subclass constructor must add its style panel through
 * installStylePanel, since only then is the set of eight panels complete and placed.
 */
#include "View/AssetEditor/AssetParamWidget.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include <QDrag>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include "Fennick.h"
#include "Model/AssetEditorDataModel.h"
#include "Model/GlobalSettingModel.h"
#include "View/AssetEditor/AlignmentPanel.h"
#include "View/AssetEditor/AssetStylePanels.h"
#include "View/AssetEditor/AssetTransformPanel.h"
#include "View/AssetEditor/AssetUIKeyPanel.h"
#include "View/AssetEditor/DecorationFilePanel.h"
#include "View/StyleSheet.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

const QString kSequenceKey = QStringLiteral("user/paramPanelSequence");

QStringList DefaultSequence()
{
    return {QStringLiteral("AlignmentPanel"), QStringLiteral("AssetStylePanel"), QStringLiteral("AssetBackgroundPanel"),
        QStringLiteral("AssetForegroundPanel"), QStringLiteral("AssetTransformPanel"),
        QStringLiteral("AssetEditBoxPanel"), QStringLiteral("AssetUIKeyPanel"), QStringLiteral("HistoryPanel")};
}

} // namespace

const char* const AssetParamWidget::kDragMime = "jx/dragpanel";

QString AssetParamWidget::panelTypeToString(AssetParamPanelType type)
{
    switch (type) {
    case kAssetBackgroundPanel:
        return QStringLiteral("AssetBackgroundPanel");
    case kAssetForegroundPanel:
        return QStringLiteral("AssetForegroundPanel");
    case kAssetEditBoxPanel:
        return QStringLiteral("AssetEditBoxPanel");
    case kAssetUIKeyPanel:
        return QStringLiteral("AssetUIKeyPanel");
    // Both style types share one name, so the order stored by an image column also fits a text
    // column.
    case kAssetImageStylePanel:
    case kAssetTextStylePanel:
        return QStringLiteral("AssetStylePanel");
    case kAlignmentPanel:
        return QStringLiteral("AlignmentPanel");
    case kHistoryPanel:
        return QStringLiteral("HistoryPanel");
    case kAssetTransformPanel:
    default:
        return QStringLiteral("AssetTransformPanel");
    }
}

QStringList AssetParamWidget::PanelSequence()
{
    const QStringList stored = GlobalSettingModel::StringListValue(kSequenceKey, QStringList());
    // Only the number of names is tested. A panel whose name is not in the list gets row -1 in
    // updateParamWidget and stays hidden.
    return stored.size() == kPanelCount ? stored : DefaultSequence();
}

// Goes row by row because the map is ordered by type, not by place. A row that no panel holds is
// skipped, so the list comes out shorter than eight and PanelSequence then answers with the
// default order.
void AssetParamWidget::setPanelSequenceToGlobalSetting(int columnType, const PanelMap& map)
{
    QStringList names;
    for (int index = 0; index < kPanelCount; ++index) {
        for (const auto& entry : map) {
            if (entry.second.second == index) {
                names.append(panelTypeToString(entry.first));
                break;
            }
        }
    }
    if (columnType == kAssetImageParamWidget || columnType == kAssetTextParamWidget) {
        GlobalSettingModel::SetValue(kSequenceKey, names);
    }
}

// dropPanel reads the four bytes back. The caller owns the returned object until it hands it to a
// QDrag.
QMimeData* AssetParamWidget::PanelDragData(int index)
{
    const int32_t value = index;
    QByteArray bytes(sizeof(value), '\0');
    std::memcpy(bytes.data(), &value, sizeof(value));
    auto* data = new QMimeData();
    data->setData(QString::fromLatin1(kDragMime), bytes);
    return data;
}

QPixmap AssetParamWidget::PanelDragImage(const QString& title)
{
    QPixmap pixmap(140, 100);
    pixmap.fill(QColor(255, 255, 255, 100));
    QPainter painter(&pixmap);
    painter.setPen(QColor(0, 0, 0, 200));
    painter.drawText(QRect(20, 0, 100, 100), Qt::AlignVCenter, title);
    return pixmap;
}

AssetParamWidget::AssetParamWidget(AssetParamWidgetType type, AssetEditorDataModel* model, QWidget* parent)
    : HidableScrollBarTableWidget(parent)
    , mColumnType(type)
    , mDropIndicator(new QLabel(this))
    , mModel(model)
{
    // The panels whole, with room for the scroll bar that shows under the mouse.
    setMinimumWidth(kPanelWidth + 2 * frameWidth() + verticalScrollBar()->sizeHint().width());
    setColumnCount(1);
    setRowCount(kPanelCount);
    setShowGrid(false);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setSelectionMode(QAbstractItemView::NoSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setStyleSheet(QStringLiteral("QTableWidget {background-color: #262626;}"));

    mDropIndicator->setAttribute(Qt::WA_TransparentForMouseEvents);
    mDropIndicator->setFrameShape(QFrame::Box);
    mDropIndicator->setFixedHeight(2);
    mDropIndicator->setAcceptDrops(false);
    // The accessor function hides the class of the same name, so the type needs the class keyword.
    // Without a style object a fixed blue is used.
    class StyleSheet* style = Fennick::StyleSheet();
    const QColor highlight = style ? style->hightlightTextColor() : QColor(43, 136, 205);
    mDropIndicator->setStyleSheet(QStringLiteral("border: 1px solid %1;").arg(highlight.name()));
    mDropIndicator->hide();

    // The cell items carry no data but are needed: itemAt and visualItemRect in
    // getDropIndexAtPosition work on items, not on cell widgets.
    for (int row = 0; row < kPanelCount; ++row) {
        auto* holder = new QWidget();
        auto* layout = new QVBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        setItem(row, 0, new QTableWidgetItem());
        setCellWidget(row, 0, holder);
        mHolders.push_back(holder);
    }
    initPanels();
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
}

// Creates the seven panels common to both columns; they stay hidden, with the column as parent,
// until installStylePanel triggers the first updateParamWidget.
void AssetParamWidget::initPanels()
{
    transformPanel = new AssetTransformPanel(mModel, this);
    editBoxPanel = new AssetEditBoxPanel(mModel, this);
    foregroundPanel = new AssetForegroundPanel(mModel, this);
    backgroundPanel = new AssetBackgroundPanel(mModel, this);
    uiKeyPanel = new AssetUIKeyPanel(mModel, this);
    alignmentPanel = new AlignmentPanel(mModel, this);
    historyPanel = new HistoryPanel(mModel, this);

    for (AssetParamPanel* panel : std::initializer_list<AssetParamPanel*>{transformPanel, editBoxPanel, uiKeyPanel}) {
        connect(panel, &AssetParamPanel::paramDataUpdated, this, &AssetParamWidget::paramRequreUpdateLayer);
    }
    // The two decoration panels report in two ways: a general change asks for the canvas to be
    // updated, a change of the decoration's transform only for the layer.
    for (DecorationFilePanel* panel : std::initializer_list<DecorationFilePanel*>{foregroundPanel, backgroundPanel}) {
        connect(panel, &AssetParamPanel::paramDataUpdated, this, &AssetParamWidget::paramRequreUpdateCanvas);
        connect(
            panel, &DecorationFilePanel::decorationTransformUpdated, this, &AssetParamWidget::paramRequreUpdateLayer);
    }
    connect(uiKeyPanel, &AssetUIKeyPanel::notifyUIKeyPanelChangeUIKey, this,
        &AssetParamWidget::notifyParamWidgetChangeUIKey);
    for (AssetParamPanel* panel : std::initializer_list<AssetParamPanel*>{transformPanel, editBoxPanel, foregroundPanel,
             backgroundPanel, uiKeyPanel, alignmentPanel, historyPanel}) {
        connectPanel(panel);
    }
}

void AssetParamWidget::connectPanel(AssetParamPanel* panel)
{
    panel->setParent(this);
    panel->hide();
    connect(panel, &AssetParamPanel::notifyAssetParamWidgetRefresh, this, &AssetParamWidget::resizeTable);
    connect(panel, &AssetParamPanel::dragMoveButton, this, &AssetParamWidget::handlePanelStartDrag);
}

// mStylePanel has to be set before updateParamWidget, which takes its panels from getPanelsVector
// and would otherwise leave the style row empty.
void AssetParamWidget::installStylePanel(AssetParamPanel* panel)
{
    mStylePanel = panel;
    connect(panel, &AssetParamPanel::paramDataUpdated, this, &AssetParamWidget::paramRequreUpdateLayer);
    connectPanel(panel);
    updateParamWidget();
}

AssetParamPanel* AssetParamWidget::paramPanel(int type) const
{
    for (AssetParamPanel* panel : getPanelsVector()) {
        if (panel->panelType() == type) {
            return panel;
        }
    }
    return nullptr;
}

// The parent link is the record of placement: adding a panel to a holder's layout makes that
// holder its parent. A row out of range or an empty holder gives null.
AssetParamPanel* AssetParamWidget::panelAtRow(int row) const
{
    if (row < 0 || row >= static_cast<int>(mHolders.size())) {
        return nullptr;
    }
    for (AssetParamPanel* panel : getPanelsVector()) {
        if (panel->parentWidget() == mHolders[row]) {
            return panel;
        }
    }
    return nullptr;
}

std::vector<AssetParamPanel*> AssetParamWidget::getPanelsVector() const
{
    std::vector<AssetParamPanel*> panels;
    for (AssetParamPanel* panel : std::initializer_list<AssetParamPanel*>{backgroundPanel, foregroundPanel,
             transformPanel, editBoxPanel, uiKeyPanel, alignmentPanel, historyPanel, mStylePanel}) {
        // The style panel comes with the subclass.
        if (panel) {
            panels.push_back(panel);
        }
    }
    return panels;
}

// Call it only after installStylePanel, because the lookup of the style type must find a panel.
// The indices are a snapshot and do not follow later moves.
AssetParamWidget::PanelMap AssetParamWidget::initPanelSequenceMap() const
{
    const AssetParamPanelType style
        = mColumnType == kAssetImageParamWidget ? kAssetImageStylePanel : kAssetTextStylePanel;
    PanelMap map;
    for (AssetParamPanelType type : {kAssetBackgroundPanel, kAssetForegroundPanel, kAssetTransformPanel,
             kAssetEditBoxPanel, kAssetUIKeyPanel, kAlignmentPanel, kHistoryPanel, style}) {
        AssetParamPanel* panel = paramPanel(type);
        map[type] = {panel, panel->sequenceIndex()};
    }
    return map;
}

void AssetParamWidget::allPanelsSetIndex(const PanelMap& map)
{
    for (const auto& entry : map) {
        if (entry.second.first) {
            entry.second.first->setSequenceIndex(entry.second.second);
        }
    }
}

void AssetParamWidget::updateFromModel()
{
    for (int row = 0; row < rowCount(); ++row) {
        if (AssetParamPanel* panel = panelAtRow(row)) {
            panel->updateFromModel();
        }
    }
}

void AssetParamWidget::updateParamWidget()
{
    const QStringList sequence = PanelSequence();
    const std::vector<AssetParamPanel*> panels = getPanelsVector();
    // First every panel is taken out of its holder. Otherwise panelAtRow could still find the old
    // occupant of a row in the next loop, and the new one would be left out.
    for (AssetParamPanel* panel : panels) {
        panel->hide();
        panel->setParent(this);
    }
    for (AssetParamPanel* panel : panels) {
        // indexOf gives the first match or -1. With the default order the transform panel lands in
        // row 4; a panel without a free row stays hidden.
        const int row = sequence.indexOf(panelTypeToString(panel->panelType()));
        panel->setSequenceIndex(row);
        if (row >= 0 && row < kPanelCount && !panelAtRow(row)) {
            mHolders[row]->layout()->addWidget(panel);
            panel->show();
        }
    }
    resizeTable();
    updateFromModel();
}

void AssetParamWidget::handleUpdateUIKeyPanel()
{
    uiKeyPanel->updateRecentUIKeyStrings();
    uiKeyPanel->updateFromModel();
}

void AssetParamWidget::resizeTable()
{
    // A fold hides the panel's content just now: its layouts have not yet taken the new size.
    for (AssetParamPanel* panel : getPanelsVector()) {
        panel->layout()->activate();
    }
    // From the inside out: the holders' sizes rest on the panels', and the table measures the
    // holders last.
    for (QWidget* holder : mHolders) {
        holder->layout()->activate();
    }
    resizeColumnsToContents();
    resizeRowsToContents();
}

void AssetParamWidget::handlePanelStartDrag(int index, QString title)
{
    auto* drag = new QDrag(this);
    drag->setMimeData(PanelDragData(index));
    drag->setPixmap(PanelDragImage(title));
    // exec returns only when the drag has ended, so a drop on this column runs dropEvent, and
    // moves the panels, inside this call. Qt deletes the drag object itself.
    drag->exec(Qt::MoveAction);
}

// Swaps the panel with the one step rows away and stores the order; a step past either end, or a
// panel without a row, changes nothing. Only indices change here: the widgets stay in their
// holders until updateParamWidget runs. With the default order, moving the alignment panel by 1
// gives it row 1 and the style panel row 0.
void AssetParamWidget::movePanel(AssetParamPanelType type, int step)
{
    PanelMap map = initPanelSequenceMap();
    auto it = map.find(type);
    if (it == map.end() || it->second.second < 0) {
        return;
    }
    const int from = it->second.second;
    const int to = from + step;
    if (to < 0 || to >= kPanelCount) {
        return;
    }
    for (auto& entry : map) {
        if (entry.second.second == to) {
            entry.second.second = from;
        }
    }
    // Set after the loop, which would otherwise match this entry too and send it back to its old
    // row.
    it->second.second = to;
    allPanelsSetIndex(map);
    setPanelSequenceToGlobalSetting(mColumnType, map);
}

void AssetParamWidget::handleMoveUpPanel(AssetParamPanelType type)
{
    movePanel(type, -1);
}

void AssetParamWidget::handleMoveDownPanel(AssetParamPanelType type)
{
    movePanel(type, 1);
}

// The target is a gap, not a row: gap n lies above row n. Upwards, from row 5 to gap 2 takes three
// steps and ends in row 2. Downwards the rows close up behind the panel, so from row 1 to gap 4
// takes 4 - 1 - 1 = 2 steps and ends in row 3.
void AssetParamWidget::handleMovePanel(int from, int to)
{
    const PanelMap map = initPanelSequenceMap();
    for (const auto& entry : map) {
        if (entry.second.second != from) {
            continue;
        }
        if (to < from) {
            for (int i = 0; i < from - to; ++i) {
                handleMoveUpPanel(entry.first);
            }
        } else {
            for (int i = 0; i < to - from - 1; ++i) {
                handleMoveDownPanel(entry.first);
            }
        }
        break;
    }
    updateParamWidget();
}

bool AssetParamWidget::getDropIndexAtPosition(const QPoint& point, int* index, QRect* indicator) const
{
    *index = -1;
    QTableWidgetItem* cell = itemAt(point);
    int row = cell ? cell->row() : -1;
    // A point on no item counts as a drop on the last row if it lies at or below that row's bottom
    // and x is from 0 to 110; elsewhere there is no target.
    if (!cell) {
        QTableWidgetItem* last = item(rowCount() - 1, 0);
        const QRect lastRect = last ? visualItemRect(last) : QRect();
        // A negative x counts as past the limit.
        if (static_cast<unsigned>(point.x()) > 110u || point.y() < lastRect.bottom()) {
            return false;
        }
        row = rowCount() - 1;
    }
    AssetParamPanel* panel = panelAtRow(row);
    if (!panel) {
        return false;
    }
    const QRect rect = visualItemRect(item(row, 0));
    const int h = rect.bottom() - rect.top() + 1;
    // The upper half of a row means the gap above it, the lower half the gap below. For a row from
    // y 100 to 199 the height is 100 and the middle 150: y 150 gives the panel's own index, y 151
    // the next one.
    const int middle = rect.top() + h / 2;
    const int header = horizontalHeader()->height();
    if (point.y() <= middle) {
        *index = panel->sequenceIndex();
        *indicator = QRect(QPoint(rect.left(), rect.top() + header), QPoint(rect.right(), rect.top() + header + 1));
    } else {
        *index = panel->sequenceIndex() + 1;
        *indicator
            = QRect(QPoint(rect.left(), rect.bottom() + header + 1), QPoint(rect.right(), rect.bottom() + header + 2));
    }
    return true;
}

bool AssetParamWidget::dropPanel(const QPoint& point, const QMimeData* data)
{
    int target = -1;
    QRect indicator;
    const QByteArray bytes = data ? data->data(QString::fromLatin1(kDragMime)) : QByteArray();
    if (!getDropIndexAtPosition(point, &target, &indicator) || target == -1 || bytes.size() != sizeof(int32_t)) {
        return false;
    }
    int32_t dragged = 0;
    std::memcpy(&dragged, bytes.constData(), sizeof(dragged));
    // The gaps on both sides of the dragged panel leave it where it is: for row 3 these are gaps 3
    // and 4. The range test also stops the -1 of a panel that has no row.
    if (dragged < 0 || dragged >= kPanelCount || target == dragged || target == dragged + 1) {
        return false;
    }
    handleMovePanel(dragged, target);
    return true;
}

// handlePanelStartDrag gives the QDrag this column as its source, so a drag from another column or
// another program is refused even if the format matches. Drag enter and move events derive from
// QDropEvent, hence one test for all.
bool AssetParamWidget::isOwnPanelDrag(const QDropEvent* event) const
{
    return event->source() == this && event->mimeData()->hasFormat(QString::fromLatin1(kDragMime));
}

void AssetParamWidget::dragEnterEvent(QDragEnterEvent* event)
{
    if (isOwnPanelDrag(event)) {
        event->acceptProposedAction();
        return;
    }
    event->ignore();
    HidableScrollBarTableWidget::dragEnterEvent(event);
}

void AssetParamWidget::dragMoveEvent(QDragMoveEvent* event)
{
    if (!isOwnPanelDrag(event)) {
        event->ignore();
        HidableScrollBarTableWidget::dragMoveEvent(event);
        return;
    }
    const QPoint point = event->posF().toPoint();
    int target = -1;
    QRect indicator;
    if (getDropIndexAtPosition(point, &target, &indicator)) {
        if (target == -1) {
            mDropIndicator->hide();
        } else {
            mDropIndicator->setGeometry(indicator);
            mDropIndicator->show();
            mDropIndicator->raise();
        }
    }
    // The bar has to be allowed first, as the scrolling below runs only while it is visible.
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QScrollBar* bar = verticalScrollBar();
    if (bar->isVisible()) {
        // Scrolls 10 pixels per move event near the upper or lower edge. In a viewport 400 high
        // that is y up to 49 and y from 351.
        if (point.y() <= 49) {
            bar->setValue(qMax(0, bar->value() - 10));
        } else if (point.y() > viewport()->height() - 50) {
            bar->setValue(qMin(bar->maximum(), bar->value() + 10));
        }
    }
    event->acceptProposedAction();
}

void AssetParamWidget::dragLeaveEvent(QDragLeaveEvent* event)
{
    mDropIndicator->hide();
    event->ignore();
    HidableScrollBarTableWidget::dragLeaveEvent(event);
}

void AssetParamWidget::dropEvent(QDropEvent* event)
{
    // A drop refills the rows through updateParamWidget, which can shift the scroll position; it
    // is saved here and put back afterwards.
    const int scroll = verticalScrollBar()->value();
    mDropIndicator->hide();
    if (isOwnPanelDrag(event)) {
        dropPanel(event->posF().toPoint(), event->mimeData());
    }
    verticalScrollBar()->setValue(scroll);
    event->acceptProposedAction();
    HidableScrollBarTableWidget::dropEvent(event);
}

AssetImageParamWidget::AssetImageParamWidget(AssetEditorImageDataModel* model, QWidget* parent)
    : AssetParamWidget(kAssetImageParamWidget, model, parent)
    , stylePanel(new AssetImageStylePanel(model, this))
{
    // The base constructor has made the holders and the seven common panels by now, so the column
    // can be filled in one go.
    installStylePanel(stylePanel);
}

AssetTextParamWidget::AssetTextParamWidget(AssetEditorTextDataModel* model, QWidget* parent)
    : AssetParamWidget(kAssetTextParamWidget, model, parent)
    , stylePanel(new AssetTextStylePanel(model, this))
{
    // Completes the column as in the image variant, here with the text style panel in the shared
    // style row.
    installStylePanel(stylePanel);
}

} // namespace Fennick
} // namespace NQVideoEngine
