#include "View/EditSDK/EditSDKLayerPanel.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedLayout>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "Model/AssetEvents.h"
#include "Model/AssetModel.h"
#include "Model/AssetsBin.h"
#include "Model/CompModel.h"
#include "Model/DOM.h"
#include "Model/DocumentModel.h"
#include "View/HostNameText.h"
#include "View/LayerExplorer.h"
#include "View/UIKeyInputDialog.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("Language", text);
}

constexpr int kTimelineColumn = 4;

TimelineLayerItem* NameItem(QTableWidget* table, int row)
{
    return dynamic_cast<TimelineLayerItem*>(table->item(row, 1));
}

} // namespace

EditSDKLayerTimeline::EditSDKLayerTimeline(CompModel* comp)
    : QWidget(nullptr)
    , mComp(comp)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    mTable = new QTableWidget(this);
    mTable->setColumnCount(6);
    mHeader = new TimeLineHeaderView(comp, Qt::Horizontal, mTable);
    mHeader->setCompAndTimelineColumn(comp, kTimelineColumn);
    mTable->setHorizontalHeader(mHeader);
    // The number column is narrower than the style's default minimum.
    mHeader->setMinimumSectionSize(20);
    auto* delegate = new LayerTimelineItemDelegate(comp, this);
    delegate->setCompAndTimelineColumn(comp, kTimelineColumn);
    mTable->setItemDelegate(delegate);
    mTable->setHorizontalHeaderLabels({"#", Tr("Name"), Tr("UI key"), Tr("Extra data"), Tr("Timeline")});
    mTable->setContextMenuPolicy(Qt::CustomContextMenu);
    mTable->setShowGrid(false);
    mTable->verticalHeader()->hide();
    mTable->verticalHeader()->setDefaultSectionSize(25);
    mTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    mTable->setEditTriggers(QAbstractItemView::SelectedClicked);
    mTable->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int c = 0; c < 5; ++c)
        mTable->setColumnWidth(c, mWidths[c]);
    layout->addWidget(mTable);
    connect(mHeader, &QHeaderView::sectionResized, this, &EditSDKLayerTimeline::updateSectionSize);
    connect(mTable, &QTableWidget::cellDoubleClicked, this, &EditSDKLayerTimeline::layerDoubleClicked);
    connect(mTable, &QTableWidget::cellChanged, this, &EditSDKLayerTimeline::cellDataChanged);
    // No receiver is connected by the workspace: the button edits the extra data itself.
    connect(this, &EditSDKLayerTimeline::editExtraDataForLayer, this,
        [this](BaseModel* layer, QPushButton* button) { EditExtraDataWithDialog(layer, button, parentWidget()); });
    reload();
}

void EditSDKLayerTimeline::reload()
{
    mFilling = true;
    mTable->clearContents();
    const std::vector<BaseLayerModel*> layers = mComp ? mComp->layers() : std::vector<BaseLayerModel*>();
    mTable->setRowCount(static_cast<int>(layers.size()));
    for (int row = 0; row < static_cast<int>(layers.size()); ++row) {
        BaseLayerModel* layer = layers[row];
        SetLayerIdentityCells(mTable, row, layer);
        mTable->setItem(row, 2, new TimelineLayerItem(layer->getUIKey(), 0));
        auto* extra = new QPushButton(ExtraDataButtonText(layer), mTable);
        connect(extra, &QPushButton::clicked, this, [this, layer, extra]() { emit editExtraDataForLayer(layer, extra); });
        mTable->setCellWidget(row, 3, extra);
    }
    mFilling = false;
}

void EditSDKLayerTimeline::fitTimelineColumn()
{
    mTable->setColumnWidth(kTimelineColumn, width() - (mWidths[0] + mWidths[1] + mWidths[2] + mWidths[3]));
}

void EditSDKLayerTimeline::updateSectionSize(int index, int, int newSize)
{
    if (index < 0 || index > 3)
        return;
    mWidths[index] = newSize;
    const QSignalBlocker quiet(mHeader);
    for (int c = 0; c < 4; ++c) {
        if (c != index)
            mTable->setColumnWidth(c, mWidths[c]);
    }
    fitTimelineColumn();
    mWidths[kTimelineColumn] = mTable->columnWidth(kTimelineColumn);
}

void EditSDKLayerTimeline::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QSignalBlocker quiet(mHeader);
    for (int c = 0; c < 4; ++c)
        mWidths[c] = mTable->columnWidth(c);
    fitTimelineColumn();
    mWidths[kTimelineColumn] = mTable->columnWidth(kTimelineColumn);
}

void EditSDKLayerTimeline::layerDoubleClicked(int row, int)
{
    TimelineLayerItem* item = NameItem(mTable, row);
    if (!item || !item->layer)
        return;
    class AssetsBin* bin = item->layer->assetsBin() ? item->layer->assetsBin() : DocumentModel::AssetsBin();
    AssetModel* asset = bin ? bin->getAsset(item->layer->asset()) : nullptr;
    if (asset && asset->getType() == AssetModel::kTypeComposition)
        emit openCompTimeline(asset);
}

void EditSDKLayerTimeline::cellDataChanged(int row, int column)
{
    if (mFilling || column != 2)
        return;
    TimelineLayerItem* name = NameItem(mTable, row);
    QTableWidgetItem* cell = mTable->item(row, 2);
    if (!name || !name->layer || !cell)
        return;
    const QString key = cell->text();
    BaseLayerModel* holder = mComp ? mComp->layerWithUIKey(key) : nullptr;
    if (holder && holder != name->layer) {
        QMessageBox box(QMessageBox::Critical, Tr("Duplicated UI key"), Tr("This UI key is taken. Please set try one"),
            QMessageBox::Ok, parentWidget());
        box.exec();
        mFilling = true;
        cell->setText(name->layer->getUIKey());
        mFilling = false;
        return;
    }
    name->layer->setUIKey(key);
}

EditSDKLayerPanel::EditSDKLayerPanel()
    : GeneralSettingPanel(Tr("Layers"), QString(), false, false, nullptr)
{
    contentLayout->setContentsMargins(0, 0, 0, 0);
    mStack = new QStackedLayout;
    mStack->setContentsMargins(0, 0, 0, 0);
    mTabs = new QTabWidget;
    FitCompositionTabs(mTabs);
    auto* nothing = new QLabel(Tr("Nothing is loaded yet!"));
    nothing->setAlignment(Qt::AlignCenter);
    QFont font = nothing->font();
    font.setPointSize(font.pointSize() + 4);
    nothing->setFont(font);
    mStack->addWidget(mTabs);
    mStack->addWidget(nothing);
    mStack->setCurrentIndex(1);
    contentLayout->addLayout(mStack, 1);
    // The tabs showing the current document let go of it before it is freed.
    connect(AssetEvents::Instance(), &AssetEvents::documentClearing, this, [this] {
        if (!mDocument) {
            clear();
        }
    });
}

DOM* EditSDKLayerPanel::document() const { return mDocument ? mDocument : DocumentModel::DOM(); }

int EditSDKLayerPanel::currentPage() const { return mStack->currentIndex(); }

void EditSDKLayerPanel::clear()
{
    while (mTabs->count() > 0) {
        QWidget* page = mTabs->widget(0);
        mTabs->removeTab(0);
        delete page;
    }
    mComps.clear();
    mStack->setCurrentIndex(1);
}

void EditSDKLayerPanel::reloadTimeline()
{
    DOM* dom = document();
    std::vector<CompModel*> comps = dom ? dom->comps() : std::vector<CompModel*>();
    clear();
    if (comps.empty())
        return;
    mComps = comps;
    mStack->setCurrentIndex(0);
    for (CompModel* comp : mComps) {
        auto* timeline = new EditSDKLayerTimeline(comp);
        connect(timeline, &EditSDKLayerTimeline::openCompTimeline, this, &EditSDKLayerPanel::openTimelineForAssetComp);
        AddCompositionTab(mTabs, timeline, comp->displayName(), comp == dom->mainComp());
        bool light = false, shape = false;
        for (int kind : comp->nonsupportLayers()) {
            light = light || kind == 2;
            shape = shape || kind == 16;
        }
        if (!light && !shape)
            continue;
        QStringList kinds;
        if (light)
            kinds << Tr("Light layer");
        if (shape)
            kinds << Tr("Shape layer");
        QMessageBox box(QMessageBox::Information, Tr("Template is invalid"),
            Tr("Comp is not supported") + ": " + kinds.join(","), QMessageBox::Ok, parentWidget());
        box.exec();
    }
}

void EditSDKLayerPanel::openTimelineForAssetComp(AssetModel* asset)
{
    if (!asset || asset->getType() != AssetModel::kTypeComposition)
        return;
    DOM* dom = document();
    CompModel* comp = dom ? dom->comp(asset->getName()) : nullptr;
    for (size_t i = 0; comp && i < mComps.size(); ++i) {
        if (mComps[i] == comp)
            mTabs->setCurrentIndex(static_cast<int>(i));
    }
}

} // namespace Fennick
} // namespace NQVideoEngine
