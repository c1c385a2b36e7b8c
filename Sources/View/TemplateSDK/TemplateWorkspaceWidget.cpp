/*
 * Builds the shared page layout and swaps its lower pane between a hint and a set of composition
 * tabs. showComps reads the compositions of the current document and opens an explorer for each,
 * while clearComps goes back to the hint. The comps vector and the tab pages share their indexes,
 * which openTimelineForAssetComp relies on. Before the document is cleared, dropShownDocument
 * makes the explorers let go of their compositions and then removes the tabs.
 */
#include "View/TemplateSDK/TemplateWorkspaceWidget.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include "Model/AssetEvents.h"
#include "Model/AssetModel.h"
#include "Model/CompModel.h"
#include "Model/DOM.h"
#include "Model/DocumentModel.h"
#include "View/HostNameText.h"
#include "View/LayerExplorer.h"

namespace NQVideoEngine {
namespace Fennick {

namespace {

// Looks the text up in the "Language" context. The button table marks its literals with QT_TR_NOOP
// so that they can be collected although the lookup happens later, in the loop.
QString Tr(const char* text)
{
    return QCoreApplication::translate("Language", text);
}

} // namespace

TemplateWorkspaceWidget::TemplateWorkspaceWidget(QWidget* parent, TemplateExportType type, bool hintAboveButtons)
    : BaseTemplateWidget(parent, type)
    , mHintAboveButtons(hintAboveButtons)
{
    mainLayout = new QVBoxLayout(this);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    verticalSplitter = new QSplitter(Qt::Vertical, this);
    verticalSplitter->setOpaqueResize(true);
    horizontalSplitter = new QSplitter(Qt::Horizontal, this);
    horizontalSplitter->setOpaqueResize(true);
    mainLayout->addWidget(verticalSplitter);

    buttonLayout = new QHBoxLayout();
    const struct {
        // The address of the member to fill, so the loop below can create the button and store it
        // in one step.
        QPushButton** button;
        const char* text;
        void (BaseTemplateWidget::*action)();
    } buttons[] = {
        {&loadCompButton, QT_TR_NOOP("Load comp"), &BaseTemplateWidget::loadCompAction},
        {&saveEditorDataButton, QT_TR_NOOP("Save editor data"), &BaseTemplateWidget::saveEditorDataAction},
        {&previewButton, QT_TR_NOOP("Preview result"), &BaseTemplateWidget::previewTemplateAction},
        {&exportButton, QT_TR_NOOP("Export template"), &BaseTemplateWidget::exportDocumentAction},
    };
    for (const auto& entry : buttons) {
        *entry.button = new QPushButton(Tr(entry.text), this);
        (*entry.button)->setFixedHeight(30);
        connect(*entry.button, &QPushButton::clicked, this, entry.action);
        buttonLayout->addWidget(*entry.button);
        // The stretch after the first button keeps it at the left and pushes the other three to
        // the right.
        if (entry.button == &loadCompButton) {
            buttonLayout->addStretch();
        }
    }

    compTabs = new QTabWidget(this);
    FitCompositionTabs(compTabs);
    compTabs->hide();
    hintLabel = new QLabel(Tr("Click the load comp button to load selected AE comp"), this);
    QFont font = hintLabel->font();
    font.setPointSize(12);
    hintLabel->setFont(font);

    bottomLayout = new QVBoxLayout();
    if (mHintAboveButtons) {
        bottomLayout->addWidget(hintLabel, 0, Qt::AlignHCenter);
        bottomLayout->addLayout(buttonLayout);
    } else {
        bottomLayout->addLayout(buttonLayout);
        bottomLayout->addWidget(hintLabel, 0, Qt::AlignHCenter);
    }
    bottomWidget = new QWidget(this);
    bottomWidget->setLayout(bottomLayout);

    verticalSplitter->addWidget(horizontalSplitter);
    verticalSplitter->addWidget(bottomWidget);
    // The lower pane keeps room for several layer rows under the buttons and tabs.
    verticalSplitter->setStretchFactor(0, 2);
    verticalSplitter->setStretchFactor(1, 1);
    verticalSplitter->setSizes({510, 230});
    // A modal dialog (the load's validation) runs its own event loop, which repaints the tabs: they let go of
    // the compositions before the document frees them.
    connect(AssetEvents::Instance(), &AssetEvents::documentClearing, this, [this] { dropShownDocument(); });
}

// The explorers are detached first because removeTabs deletes them through deleteLater: they
// outlive this call and must not hold compositions that are about to be freed.
void TemplateWorkspaceWidget::dropShownDocument()
{
    for (int i = 0; i < compTabs->count(); ++i) {
        if (auto* explorer = qobject_cast<LayerExplorer*>(compTabs->widget(i))) {
            explorer->setComp(nullptr);
        }
    }
    clearComps();
}

void TemplateWorkspaceWidget::removeTabs()
{
    while (compTabs->count() > 0) {
        // Removing a tab shifts the rest down, so index 0 is taken until none is left.
        QWidget* tab = compTabs->widget(0);
        compTabs->removeTab(0);
        // removeTab leaves the page alive, so it is deleted here; the delay lets a page finish an
        // event it is still handling.
        tab->deleteLater();
    }
}

void TemplateWorkspaceWidget::showHint()
{
    compTabs->hide();
    hintLabel->show();
    // Taken out and added again, the hint lands at the end of the layout.
    bottomLayout->removeWidget(compTabs);
    bottomLayout->removeWidget(hintLabel);
    bottomLayout->addWidget(hintLabel, 0, Qt::AlignHCenter);
}

bool TemplateWorkspaceWidget::showComps(bool withLayerAssets)
{
    comps = DocumentModel::DOM()->comps();
    removeTabs();
    if (comps.empty()) {
        showHint();
        return false;
    }
    hintLabel->hide();
    compTabs->show();
    bottomLayout->removeWidget(hintLabel);
    bottomLayout->removeWidget(compTabs);
    // Stretch 1 gives the tabs the spare height of the lower pane.
    bottomLayout->addWidget(compTabs, 1);
    for (size_t i = 0; i < comps.size(); ++i) {
        auto* explorer = new LayerExplorer(comps[i], this);
        if (withLayerAssets) {
            connect(
                explorer, &LayerExplorer::showLayerAsset, this, &TemplateWorkspaceWidget::selectAssetInAssetExplorer);
        }
        connect(explorer, &LayerExplorer::openCompTimeline, this, &TemplateWorkspaceWidget::openTimelineForAssetComp);
        AddCompositionTab(compTabs, explorer, comps[i]->displayName(), i == 0);
    }
    return true;
}

void TemplateWorkspaceWidget::clearComps()
{
    removeTabs();
    if (mHintAboveButtons) {
        compTabs->hide();
        hintLabel->show();
        bottomLayout->removeWidget(compTabs);
        bottomLayout->removeWidget(hintLabel);
        // The button row is taken out too, so that it can follow the hint. removeItem leaves the
        // row's parent set, and addLayout refuses a layout that has one, hence setParent(nullptr).
        bottomLayout->removeItem(buttonLayout);
        buttonLayout->setParent(nullptr);
        bottomLayout->addWidget(hintLabel, 0, Qt::AlignHCenter);
        bottomLayout->addLayout(buttonLayout);
    } else {
        showHint();
    }
    // The pointers are borrowed from the document model, so they are just forgotten, not deleted.
    comps.clear();
}

void TemplateWorkspaceWidget::openTimelineForAssetComp(AssetModel* asset)
{
    if (!asset || asset->getType() != 3) {
        return;
    }
    // The asset leads to its composition by name. With no composition found, or none among the
    // tabs, the current tab stays.
    CompModel* comp = DocumentModel::DOM()->comp(asset->getName());
    for (size_t i = 0; i < comps.size(); ++i) {
        if (comp && comps[i] == comp) {
            compTabs->setCurrentIndex(static_cast<int>(i));
            return;
        }
    }
}

// Does nothing at this level; showComps connects it just when withLayerAssets is set.
void TemplateWorkspaceWidget::selectAssetInAssetExplorer(AssetModel*) { }

} // namespace Fennick
} // namespace NQVideoEngine
