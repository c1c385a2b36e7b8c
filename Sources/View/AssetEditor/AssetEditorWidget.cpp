/*
 * Ties the group table, the canvas and the parameter column of the editor page together.
 * reloadForAsset and reloadForGroup choose what is shown; selecting a row or a canvas layer then
 * rebuilds the column for that asset, with the other side's signals blocked so the two do not
 * answer each other. A canvas edit opens a history step when it begins and commits it when it
 * ends. When a shown asset or its edit data goes away, the page lets go of everything at once and
 * reloads later through the event loop.
 */
#include "View/AssetEditor/AssetEditorWidget.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QInputDialog>
#include <QPointer>
#include <QScopedPointer>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "Helper/IdleQueue.h"
#include "Model/AssetEditorDataModel.h"
#include "Model/AssetEvents.h"
#include "Model/AssetModel.h"
#include "Model/AssetsBin.h"
#include "Model/CompModel.h"
#include "Model/DOM.h"
#include "Model/DocumentModel.h"
#include "Model/GlobalSettingModel.h"
#include "View/AssetEditor/AssetGroupTable.h"
#include "View/AssetEditor/AssetParamWidget.h"
#include "View/AssetEditor/AssetThumbnailWidget.h"
#include "View/CanvasEditor/CanvasBaseEditor.h"
#include "View/History/AssetHistoryManager.h"

namespace NQVideoEngine {
namespace Fennick {

using CanvasEditor::CanvasBaseEditor;
using CanvasEditor::CanvasEditorMode;
using CanvasEditor::CanvasLayer;

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("Language", text);
}

// Accepts a column that is a scroll area itself or contains one, and returns null when there is
// neither. It serves to carry the scroll position from one column to the next.
QScrollBar* ColumnScrollBar(QWidget* column)
{
    auto* area = qobject_cast<QAbstractScrollArea*>(column);
    if (area == nullptr)
        area = column->findChild<QAbstractScrollArea*>();
    return area ? area->verticalScrollBar() : nullptr;
}

// The transform (image data) or the text style and size (text data) from the asset's host layer at the host's
// current time.
void LoadStylesFromHost(AssetsBin* bin, AssetModel* asset)
{
    AssetEditorDataModel* data = asset->getEditorData();
    if (data == nullptr)
        return;
    if (auto* text = dynamic_cast<AssetEditorTextDataModel*>(data))
        text->loadTextStyle(bin->suite(), bin->pluginId(), nullptr);
    else
        data->loadTransform(bin->suite(), bin->pluginId(), nullptr, true);
}

// Separates edits that change a transform from those on the clickable area. layerBeginEdit and
// layerEndEdit both ask here, so a step is opened and finished under the same classification.
bool IsTransformMode(CanvasBaseEditor* editor)
{
    const CanvasEditorMode mode = editor->editorMode();
    return mode == CanvasEditorMode::Move || mode == CanvasEditorMode::Rotate || mode == CanvasEditorMode::Anchor;
}

} // namespace

// The built-in factory for parameter columns. create returns null for an asset without edit data
// or with data that is neither image nor text; refresh and panel check the column's type, so a
// column of another class is passed over.
AssetParamColumnFactory AssetEditorWidget::DefaultParamColumnFactory(AssetEditorWidget* page)
{
    AssetParamColumnFactory factory;
    factory.create = [page](AssetModel* asset, QWidget* parent) -> QWidget* {
        AssetEditorDataModel* model = asset ? asset->getEditorData() : nullptr;
        AssetParamWidget* column = nullptr;
        if (auto* image = dynamic_cast<AssetEditorImageDataModel*>(model))
            column = new AssetImageParamWidget(image, parent);
        else if (auto* text = dynamic_cast<AssetEditorTextDataModel*>(model))
            column = new AssetTextParamWidget(text, parent);
        if (column) {
            // Columns are replaced on each selection, so the connections are made per column. A
            // canvas request rebuilds the layers, a layer request just repaints them.
            QObject::connect(column, &AssetParamWidget::paramRequreUpdateCanvas, page, &AssetEditorWidget::reloadCanvas);
            QObject::connect(
                column, &AssetParamWidget::paramRequreUpdateLayer, page, &AssetEditorWidget::updateCurrentCanvasLayer);
            QObject::connect(column, &AssetParamWidget::notifyParamWidgetChangeUIKey, page,
                &AssetEditorWidget::notifyEditorWidgetChangeUIKey);
        }
        return column;
    };
    factory.refresh = [](QWidget* column) {
        if (auto* params = qobject_cast<AssetParamWidget*>(column))
            params->updateParamWidget();
    };
    factory.panel = [](QWidget* column, int panelType) -> AssetParamPanel* {
        auto* params = qobject_cast<AssetParamWidget*>(column);
        return params ? params->paramPanel(panelType) : nullptr;
    };
    return factory;
}

AssetEditorWidget::AssetEditorWidget(QWidget* parent)
    : GeneralSettingPanel(Tr("Editor preview"), QString(), false, false, parent)
{
    contentLayout->setContentsMargins(0, 0, 0, 0);
    mParamFactory = DefaultParamColumnFactory(this);
    mStack = new QStackedLayout();
    contentLayout->addLayout(mStack);
    mThumbnail = new AssetThumbnailWidget(this);
    mCanvasPage = new QWidget(this);
    mToolBar = new AssetCanvasToolBar(mCanvasPage);
    mTable = new AssetGroupTable(mCanvasPage);
    mTable->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    mTable->setFixedWidth(120);
    mCanvas = new AssetCanvasWidget(this, mCanvasPage);
    mSettings = new AssetCanvasSettingWidget(mCanvasPage);

    // The layout's positions matter: the table is item 0, the middle part item 1, and the
    // parameter column, when there is one, item 2. paramWidget and setupParamForAsset rely on
    // this.
    mPageLayout = new QHBoxLayout(mCanvasPage);
    mPageLayout->setContentsMargins(0, 0, 0, 0);
    mPageLayout->setSpacing(5);
    mPageLayout->addWidget(mTable);
    auto* middle = new QVBoxLayout();
    middle->addWidget(mToolBar);
    middle->addWidget(mCanvas, 1);
    middle->addWidget(mSettings);
    mPageLayout->addLayout(middle, 1);
    // Starts in Move mode without a layer, matching the tool button that is checked at the start.
    mCanvas->startEdit(nullptr, CanvasEditorMode::Move);

    connect(mTable, &QTableWidget::currentItemChanged, this, &AssetEditorWidget::groupTableSelectionChanged);
    connect(mTable, &AssetGroupTable::assetGroupIndexChanged, this, &AssetEditorWidget::groupTableAssetIndexChanged);
    connect(mCanvas, &AssetCanvasWidget::canvasLayerLoaded, this, &AssetEditorWidget::canvasLayerLoaded);
    connect(mCanvas, &AssetCanvasWidget::currentLayerChanged, this, &AssetEditorWidget::canvasLayerSelectionChanged);

    mStack->addWidget(mCanvasPage);
    mStack->addWidget(mThumbnail);
    // Both pages stay hidden until a reload decides which one to show.
    mCanvasPage->hide();
    mThumbnail->hide();

    // activated reports choices made by the user, unlike currentIndexChanged, so setCurrentZoom
    // can move the box without coming back through zoomTypeChanged.
    connect(mSettings->zoomBox, QOverload<int>::of(&QComboBox::activated), this, &AssetEditorWidget::zoomTypeChanged);
    connect(mSettings->transparentBox, &QCheckBox::toggled, this, &AssetEditorWidget::bgTransparentChanged);
    connect(mSettings->hideGroupBox, &QCheckBox::toggled, this, &AssetEditorWidget::groupHidenChanged);
    connect(mSettings->compSizeButton, &QPushButton::clicked, this, &AssetEditorWidget::setGroup2CompSize);
    connect(mSettings->groupSizeButton, &QPushButton::clicked, this, &AssetEditorWidget::editGroupSize);
    connect(mSettings->customDataButton, &QPushButton::clicked, this, &AssetEditorWidget::editGroupExtraData);
    connect(
        mSettings->loadStylesButton, &QPushButton::clicked, this, &AssetEditorWidget::loadAssetsStylesFromCurrentTime);

    connect(mToolBar, &AssetCanvasToolBar::toolChanged, this, &AssetEditorWidget::canvasToolChanged);
    connect(mToolBar, &AssetCanvasToolBar::backgroundFilterChanged, this, &AssetEditorWidget::backgroundFilterChanged);
    connect(mToolBar, &AssetCanvasToolBar::foregroundFilterChanged, this, &AssetEditorWidget::foregroundFilterChanged);
    connect(mToolBar->snappingBox(), &QCheckBox::toggled, this, &AssetEditorWidget::canvasSnappingChanged);
    // Both events clear the page, but after edit data is released the asset still exists and may
    // be shown again, while a destroyed one must not be reopened.
    connect(AssetEvents::Instance(), &AssetEvents::editDataReleasing, this,
        [this](AssetModel* asset) { releaseAsset(asset, false); });
    connect(AssetEvents::Instance(), &AssetEvents::assetDestroying, this,
        [this](AssetModel* asset) { releaseAsset(asset, true); });
    connect(this, &AssetEditorWidget::loadGroupStylesFinished, this, [this]() {
        if (QWidget* column = paramWidget()) {
            if (mParamFactory.refresh)
                mParamFactory.refresh(column);
        }
        mCanvas->redraw();
    });
}

void AssetEditorWidget::setAssetsBin(AssetsBin* bin)
{
    // The table and the canvas each keep the bin, and assetsBin reads the table's. Setting one
    // without the other would list one bin's assets and draw another's.
    mTable->setAssetsBin(bin);
    mCanvas->setAssetsBin(bin);
}

AssetsBin* AssetEditorWidget::assetsBin() const
{
    return mTable->assetsBin();
}

void AssetEditorWidget::setEditDataSource(const AssetLayerEditDataSource& source)
{
    // The page keeps its own copy because setupParamForAsset looks for edit data itself; page,
    // table and canvas have to use the same source.
    mEditData = source;
    mTable->setEditDataSource(source);
    mCanvas->setEditDataSource(source);
}

QWidget* AssetEditorWidget::paramWidget() const
{
    // Three items mean that a column is present; with two there is just the table and the middle
    // part.
    QLayoutItem* item = mPageLayout->count() == 3 ? mPageLayout->itemAt(2) : nullptr;
    return item ? item->widget() : nullptr;
}

AssetParamPanel* AssetEditorWidget::paramPanel(int panelType) const
{
    // A column on a hidden canvas page does not count, so callers get null while the thumbnail is
    // showing.
    QWidget* column = mCanvasPage->isVisible() ? paramWidget() : nullptr;
    return column && mParamFactory.panel ? mParamFactory.panel(column, panelType) : nullptr;
}

void AssetEditorWidget::handleExplorerChangeUIKey()
{
    if (auto* column = qobject_cast<AssetParamWidget*>(paramWidget()))
        column->handleUpdateUIKeyPanel();
}

// Replaces the parameter column. A null asset, or one without edit data, just removes the old
// column. The scroll offset is read before removal and given to the new column, so stepping
// through assets keeps the same part of the panel in view.
void AssetEditorWidget::setupParamForAsset(AssetModel* asset)
{
    int scrolled = 0;
    if (QWidget* column = paramWidget()) {
        if (QScrollBar* bar = ColumnScrollBar(column))
            scrolled = bar->value();
        // takeAt hands over the layout item, which has to be deleted here. The widget itself
        // survives as a child of the canvas page, so it is hidden now and deleted later.
        delete mPageLayout->takeAt(2);
        column->hide();
        // Deleted later (an event of the column may be running), but it lets go of the edit data now.
        for (AssetParamPanel* panel : column->findChildren<AssetParamPanel*>())
            panel->releaseModel();
        if (auto* params = qobject_cast<AssetParamWidget*>(column))
            params->releaseModel();
        column->deleteLater();
    }
    mColumnAsset = AssetHandle();
    if (asset == nullptr || EditDataOf(mEditData, asset) == nullptr || !mParamFactory.create)
        return;
    // Remembered before the column is created, so showsAsset already recognises the asset while
    // the factory runs.
    mColumnAsset = AssetHandle(asset);
    QWidget* column = mParamFactory.create(asset, mCanvasPage);
    if (column == nullptr)
        return;
    if (mParamFactory.refresh)
        mParamFactory.refresh(column);
    mPageLayout->insertWidget(2, column, 0);
    if (QScrollBar* bar = ColumnScrollBar(column))
        bar->setValue(scrolled);
}

void AssetEditorWidget::clearShownGroup()
{
    // An edit still in progress is dropped without being committed, as the layer it belongs to is
    // about to go.
    mCanvasEdit.reset();
    mTable->clearTable();
    mCanvas->clearLayers();
}

// Looks for the asset in the thumbnail, the column, the canvas layers and the table rows, by
// address alone. A match in one of them is enough, since each can hold on to the asset.
bool AssetEditorWidget::showsAsset(AssetModel* asset) const
{
    if (asset == nullptr)
        return false;
    if (mThumbnail->contentAsset() == asset || mColumnAsset.refersTo(asset) || mCanvas->getLayerFromAsset(asset))
        return true;
    for (int row = 0; row < mTable->rowCount(); ++row) {
        auto* item = dynamic_cast<AssetGroupTableItem*>(mTable->item(row, 0));
        if (item && item->asset() == asset)
            return true;
    }
    return false;
}

void AssetEditorWidget::releaseAsset(AssetModel* asset, bool destroyed)
{
    // The asset is only compared: when it is being destroyed nothing of it may be read.
    if (!showsAsset(asset))
        return;
    // The column, the group and the thumbnail are released before this returns, since the caller
    // may free the data right afterwards.
    setupParamForAsset(nullptr);
    clearShownGroup();
    mThumbnail->setContentAsset(nullptr);
    // The number identifies this reload. If it is 6 here and another reload or release raises it
    // to 7 before the queued call runs, that call finds a different number and does nothing, so an
    // older request cannot replace a newer view.
    const unsigned reload = ++mReloads;
    // If the destroyed asset is the one the page was opened for, an empty handle takes its place
    // and the reload ends with both pages hidden. Otherwise the page reopens for the asset it was
    // showing.
    const AssetHandle shown = destroyed && mShownAsset.refersTo(asset) ? AssetHandle() : mShownAsset;
    QPointer<AssetEditorWidget> self(this);
    // Queued, because the release is still under way and the asset's state may not be final. The
    // guarded pointer covers a page deleted in the meantime.
    QMetaObject::invokeMethod(
        this,
        [self, reload, shown]() {
            if (self && self->mReloads == reload)
                self->reloadForAsset(shown.get(), true);
        },
        Qt::QueuedConnection);
}

// The table goes first because updateGroupSize takes the group number from it. The size is set
// before the layers are loaded, and the canvas is fitted explicitly at the end because
// setCurrentZoom moves the combo box without scaling.
void AssetEditorWidget::showGroup(int group)
{
    mTable->updateTable(group);
    updateGroupSize(assetsBin() ? assetsBin()->getGroupSize(group) : QSize());
    mCanvas->loadEditorGroup(group);
    setCurrentZoom(kZoomFit);
    mCanvas->fitCanvas();
}

void AssetEditorWidget::reloadForAsset(AssetModel* asset, bool)
{
    // Makes a queued reload from releaseAsset obsolete.
    ++mReloads;
    mShownAsset = AssetHandle(asset);
    setupParamForAsset(nullptr);
    // Editor type 0 has no group to show, so such an asset appears as a thumbnail; without an
    // asset both pages are hidden.
    if (asset == nullptr || asset->getEditorType() == 0) {
        mStack->setCurrentWidget(mThumbnail);
        clearShownGroup();
        mCanvasPage->hide();
        if (asset == nullptr) {
            mThumbnail->hide();
        } else {
            mThumbnail->show();
            mThumbnail->setContentAsset(asset);
        }
        return;
    }
    mStack->setCurrentWidget(mCanvasPage);
    mCanvasPage->show();
    const int group = static_cast<int>(asset->getGroup());
    showGroup(group);
    // The box is set to the stored state. Without the blocker, toggled would run groupHidenChanged
    // and write that state back to the bin.
    const QSignalBlocker blocker(mSettings->hideGroupBox);
    mSettings->hideGroupBox->setChecked(assetsBin() && assetsBin()->getGroupHiden(group));
}

// Groups count from 1: with three groups, 1 to 3 are accepted, and 0 or 4 clears and hides the
// page. No asset is remembered for a view opened by group.
void AssetEditorWidget::reloadForGroup(int group, bool)
{
    ++mReloads;
    mShownAsset = AssetHandle();
    setupParamForAsset(nullptr);
    mStack->setCurrentWidget(mCanvasPage);
    AssetsBin* bin = assetsBin();
    if (bin == nullptr || group < 1 || group > bin->getNumOfGroups()) {
        clearShownGroup();
        mCanvasPage->hide();
        mThumbnail->hide();
        return;
    }
    mCanvasPage->show();
    showGroup(group);
}

// Serves both for showing a group and for changing its size: it resizes the canvas, stores the
// size in the bin and updates the label. Without a current group in the table nothing happens.
void AssetEditorWidget::updateGroupSize(const QSize& size)
{
    const int group = mTable->currentGroup();
    if (group < 1)
        return;
    mCanvas->setCanvasSize(size.width(), size.height());
    // A fitted canvas needs a new scale when its size changes; a fixed zoom step keeps its scale.
    if (currentZoom() == kZoomFit)
        mCanvas->fitCanvas();
    if (AssetsBin* bin = assetsBin())
        bin->setGroupSize(group, size);
    mSettings->sizeLabel->setText(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()));
}

int AssetEditorWidget::currentZoom() const
{
    // The combo box is the one place where the zoom step is kept; its index is the step.
    return mSettings->zoomBox->currentIndex();
}

void AssetEditorWidget::setCurrentZoom(int step)
{
    // Steps outside the combo box, such as kZoomNone, leave the selection alone.
    if (step >= kZoomFit && step <= kZoom1600)
        mSettings->zoomBox->setCurrentIndex(step);
}

void AssetEditorWidget::updateCurrentCanvasLayer()
{
    // Repaints with the existing layers, which is enough when values changed. When decorations
    // appear or vanish, reloadCanvas is needed, because layers are created in loadEditorGroup.
    mCanvas->redraw();
    mTable->viewport()->update();
}

void AssetEditorWidget::reloadCanvas()
{
    mCanvas->loadEditorGroup(mCanvas->currentGroup());
}

void AssetEditorWidget::groupTableAssetIndexChanged()
{
    // The order inside the group has changed, so rows and layers are both rebuilt before listeners
    // are told.
    mTable->updateTable();
    mCanvas->reloadCurrentGroup();
    emit assetModelGroupIndexChanged();
}

// Follows the table: the selected row decides the column and the canvas layer. The canvas's
// signals are blocked because its selection change would come back through
// canvasLayerSelectionChanged and build the column again.
void AssetEditorWidget::groupTableSelectionChanged(QTableWidgetItem* current, QTableWidgetItem*)
{
    const QSignalBlocker blocker(mCanvas);
    auto* item = dynamic_cast<AssetGroupTableItem*>(current);
    if (item != nullptr) {
        setupParamForAsset(item->asset());
        mCanvas->setCurrentLayer(mCanvas->getLayerFromAsset(item->asset()));
        emit notifyCurrentLayerChanged(kAssetLayerAsset);
    } else {
        setupParamForAsset(nullptr);
        mCanvas->setCurrentLayer(nullptr);
        emit notifyCurrentLayerChanged(kAssetLayerNone);
    }
}

// Follows the canvas, the reverse of groupTableSelectionChanged. Selecting a decoration selects
// the row of the asset it belongs to, but the signal carries the decoration's own type, so
// listeners can tell background from foreground.
void AssetEditorWidget::canvasLayerSelectionChanged()
{
    auto* current = qobject_cast<BaseAssetLayer*>(mCanvas->currentLayer());
    if (current == nullptr || current->layerType() == kAssetLayerNone) {
        emit notifyCurrentLayerChanged(kAssetLayerNone);
        return;
    }
    AssetLayer* assetLayer = current->layerType() == kAssetLayerAsset
        ? qobject_cast<AssetLayer*>(current)
        : (qobject_cast<DecorationLayer*>(current) ? qobject_cast<DecorationLayer*>(current)->assetLayer() : nullptr);
    if (assetLayer == nullptr) {
        emit notifyCurrentLayerChanged(kAssetLayerNone);
        return;
    }
    // Setting the row would otherwise run groupTableSelectionChanged, which moves the canvas
    // selection to the asset's layer and so would deselect a decoration just picked.
    const QSignalBlocker blocker(mTable);
    for (int row = 0; row < mTable->rowCount(); ++row) {
        auto* item = dynamic_cast<AssetGroupTableItem*>(mTable->item(row, 0));
        if (item && item->asset() == assetLayer->getAsset()) {
            mTable->setCurrentItem(item);
            setupParamForAsset(assetLayer->getAsset());
            break;
        }
    }
    emit notifyCurrentLayerChanged(current->layerType());
}

// Goes from a selected decoration to its asset's layer. The canvas's signals are not blocked here,
// so the usual selection handling can follow.
void AssetEditorWidget::handleSelectAssetLayer()
{
    if (auto* decoration = qobject_cast<DecorationLayer*>(mCanvas->currentLayer()))
        mCanvas->setCurrentLayer(decoration->assetLayer());
}

// Layers are recreated with each group load, so their edit signals are connected anew.
// UniqueConnection keeps a layer that is still connected from reporting an edit twice.
void AssetEditorWidget::canvasLayerLoaded()
{
    for (CanvasLayer* layer : mCanvas->allLayers()) {
        auto* assetLayer = qobject_cast<BaseAssetLayer*>(layer);
        if (assetLayer == nullptr)
            continue;
        connect(assetLayer, &BaseAssetLayer::layerBeginEdit, this, &AssetEditorWidget::layerBeginEdit,
            Qt::UniqueConnection);
        connect(
            assetLayer, &BaseAssetLayer::layerEndEdit, this, &AssetEditorWidget::layerEndEdit, Qt::UniqueConnection);
    }
}

// Opens the history step before the edit changes values. It is kept in mCanvasEdit until
// layerEndEdit takes it; a step left over from an unfinished edit is discarded first.
void AssetEditorWidget::layerBeginEdit(BaseAssetLayer* layer, CanvasBaseEditor* editor)
{
    mCanvasEdit.reset();
    if (layer == nullptr || editor == nullptr)
        return;
    if (auto* decoration = qobject_cast<DecorationLayer*>(layer)) {
        // Decorations have a transform but no clickable area here, so other modes open no step.
        if (!IsTransformMode(editor))
            return;
        mCanvasEdit = AssetHistoryManager::Begin(
            layer->layerType() == kAssetLayerBackground ? kChangeBackgroundTransform : kChangeForegroundTransform,
            decoration->assetLayer()->getAsset());
        return;
    }
    auto* assetLayer = qobject_cast<AssetLayer*>(layer);
    if (assetLayer == nullptr || assetLayer->editorModel() == nullptr)
        return;
    AssetModel* asset = assetLayer->getAsset();
    if (IsTransformMode(editor)) {
        // When the clickable area follows the transform, moving the asset changes both, and the
        // step has to cover both for undo to restore them together.
        mCanvasEdit = AssetHistoryManager::Begin(
            assetLayer->editorModel()->followsTransform() ? kChangeTransformAndEditBox : kChangeTransform, asset);
    } else if (editor->editorMode() == CanvasEditorMode::Rect) {
        mCanvasEdit = AssetHistoryManager::Begin(kChangeEditBox, asset);
    }
}

void AssetEditorWidget::layerEndEdit(BaseAssetLayer* layer, CanvasBaseEditor* editor)
{
    // Taken out of the member first, so that whichever way this method returns, no step is left
    // behind for the next edit; one that is not committed ends with this variable.
    std::unique_ptr<AssetHistory> edit = std::move(mCanvasEdit);
    if (layer == nullptr || editor == nullptr)
        return;
    if (QWidget* column = paramWidget()) {
        if (mParamFactory.refresh)
            mParamFactory.refresh(column);
    }
    // A plain click changed nothing: no step, and the clickable area and its follow switch stay as they are.
    if (edit && edit->takeNewValue() && edit->changesNothing())
        return;
    if (qobject_cast<DecorationLayer*>(layer)) {
        if (IsTransformMode(editor))
            AssetHistoryManager::Commit(std::move(edit));
        return;
    }
    auto* assetLayer = qobject_cast<AssetLayer*>(layer);
    AssetLayerEditData* data = assetLayer ? assetLayer->editorModel() : nullptr;
    if (data == nullptr)
        return;
    // While the area follows the transform it is worked out again from the new one. Editing the
    // area by hand ends the following, otherwise the next move would overwrite the user's
    // rectangle.
    if (IsTransformMode(editor)) {
        if (data->followsTransform())
            data->resetClickableAreaFromTransform();
    } else if (editor->editorMode() == CanvasEditorMode::Rect) {
        data->setFollowsTransform(false);
    } else {
        return;
    }
    AssetHistoryManager::Commit(std::move(edit));
}

void AssetEditorWidget::canvasToolChanged(int toolIndex)
{
    // Editor modes are numbered one above the tool indexes: tool 3, the clickable area, starts the
    // mode with value 4. The order of the two enums must therefore agree.
    if (toolIndex >= 0 && toolIndex <= 4)
        mCanvas->startEdit(static_cast<CanvasEditorMode>(toolIndex + 1));
}

void AssetEditorWidget::backgroundFilterChanged(bool show)
{
    // The button says whether to show the layers, the filter whether to hide them, hence the
    // negation here and in foregroundFilterChanged.
    mCanvas->setLayerFilter(kAssetLayerBackground, !show);
}

void AssetEditorWidget::foregroundFilterChanged(bool show)
{
    mCanvas->setLayerFilter(kAssetLayerForeground, !show);
}

void AssetEditorWidget::canvasSnappingChanged(bool enable)
{
    // Stored as well as applied, so the next canvas and tool bar start with the same choice.
    GlobalSettingModel::SetValue(QStringLiteral("canvas/enableSnap"), enable);
    mCanvas->setSnapEnabled(enable);
}

void AssetEditorWidget::bgTransparentChanged(bool transparent)
{
    GlobalSettingModel::SetValue(QStringLiteral("canvas/transparentBG"), transparent);
    mCanvas->setTransparentBackground(transparent);
    mCanvas->redraw();
}

void AssetEditorWidget::zoomTypeChanged(int type)
{
    // "Fit" is handled apart because its table value is 0.0, which is no usable scale; step 7, by
    // contrast, sets 0.5.
    if (type == kZoomFit)
        mCanvas->fitCanvas();
    else
        mCanvas->setCanvasScaleAtCenter(GetZoomValueFromZoom(type));
}

void AssetEditorWidget::groupHidenChanged(bool hide)
{
    if (AssetsBin* bin = assetsBin())
        bin->setGroupHiden(mTable->currentGroup(), hide);
}

// The bin, its document and the main composition can each be missing; the group then keeps its
// size.
void AssetEditorWidget::setGroup2CompSize()
{
    AssetsBin* bin = assetsBin();
    DOM* dom = bin ? bin->document() : nullptr;
    CompModel* main = dom ? dom->mainComp() : nullptr;
    if (main != nullptr)
        updateGroupSize(QSize(main->width(), main->height()));
}

void AssetEditorWidget::editGroupSize()
{
    QScopedPointer<QDialog> dialog(new QDialog(this));
    dialog->setWindowFlags(dialog->windowFlags() & ~Qt::WindowContextHelpButtonHint);
    dialog->setWindowTitle(Tr("Modify group size"));
    dialog->setWindowIcon(QIcon(QStringLiteral(":/icons/icon.ico")));
    auto* form = new QFormLayout(dialog.data());
    auto* width = new QSpinBox(dialog.data());
    auto* height = new QSpinBox(dialog.data());
    width->setObjectName(QStringLiteral("width"));
    height->setObjectName(QStringLiteral("height"));
    // The range is set before the values, as a spin box limits a value to its current range: a
    // width of 3000 would be cut to the default maximum of 99. Sizes above 4096 are shown as 4096.
    for (QSpinBox* box : {width, height})
        box->setRange(0, 4096);
    width->setValue(mCanvas->canvasRect().width());
    height->setValue(mCanvas->canvasRect().height());
    form->addRow(Tr("Width") + ": ", width);
    form->addRow(Tr("Height") + ": ", height);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog.data());
    buttons->button(QDialogButtonBox::Ok)->setText(Tr("Confirm"));
    buttons->button(QDialogButtonBox::Cancel)->setText(Tr("Canel"));
    connect(buttons, &QDialogButtonBox::accepted, dialog.data(), &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, dialog.data(), &QDialog::reject);
    form->addRow(buttons);
    if (dialog->exec() == QDialog::Accepted)
        updateGroupSize(QSize(width->value(), height->value()));
}

void AssetEditorWidget::editGroupExtraData()
{
    // The group is fixed before the dialog opens, so the text is written back to the group it was
    // read from.
    const int group = mTable->currentGroup();
    AssetsBin* bin = assetsBin();
    if (group < 1 || bin == nullptr)
        return;
    QScopedPointer<QInputDialog> dialog(new QInputDialog(this));
    dialog->setWindowTitle(Tr("Set up custom data"));
    dialog->setOption(QInputDialog::UsePlainTextEditForTextInput);
    dialog->setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    dialog->setLabelText(Tr("Please enter custom data"));
    dialog->setOkButtonText(Tr("Confirm"));
    dialog->setCancelButtonText(Tr("Cancel"));
    dialog->setTextValue(bin->getGroupExtraData(group));
    if (dialog->exec() == QDialog::Accepted)
        bin->setGroupExtraData(group, dialog->textValue());
}

// Host access is left to the bin's idle queue, so this returns before anything is loaded.
// loadGroupStylesFinished reports the end, and the page then refreshes its column and canvas.
void AssetEditorWidget::loadAssetsStylesFromCurrentTime()
{
    AssetsBin* bin = assetsBin();
    IdleQueue* queue = bin ? bin->idleQueue() : nullptr;
    if (queue == nullptr)
        return;
    QPointer<AssetEditorWidget> self(this);
    queue->async([self]() {
        if (!self)
            return;
        // Bin and group are looked up when the task runs, so it works on the group shown at that
        // moment, not the one shown at the click.
        AssetsBin* bin = self->assetsBin();
        const std::vector<AssetModel*>* list
            = bin ? bin->getGroupAssetsForIndex(self->mTable->currentGroup()) : nullptr;
        if (list) {
            // Iterates over a copy, so the loop stays valid if loading changes the group's own
            // list.
            const std::vector<AssetModel*> assets = *list;
            for (AssetModel* asset : assets) {
                if (asset->getEditorType() == 0)
                    continue;
                // A loader set on the page replaces reading from the host.
                if (self->mStylesLoader)
                    self->mStylesLoader(asset);
                else
                    LoadStylesFromHost(bin, asset);
            }
        }
        // Emitted even if there was no group to load, so a listener waiting for the end is not
        // left hanging.
        emit self->loadGroupStylesFinished();
    });
}

} // namespace Fennick
} // namespace NQVideoEngine
