/*
 * Builds the pages that put an asset list and an asset editor side by side in the workspace's
 * horizontal splitter, with an optional settings column as third pane. A selection in the explorer
 * reloads the editor, and a UI key changed on either side is passed to the other. A load first
 * empties the editor and later fills the explorer, once the compositions are shown. The settings
 * variant hooks its two pure virtual calls into the same sequence: defaults before a load and on
 * reset, values of the composition after a successful load.
 */
#include "View/TemplateSDK/AssetTemplateWidget.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QScrollArea>
#include <QSplitter>

#include "Model/AssetModel.h"
#include "Model/DocumentModel.h"
#include "View/AssetEditor/AssetEditorWidget.h"
#include "View/AssetExplorer.h"
#include "View/History/AssetHistoryManager.h"
#include "View/WidgetFit.h"

namespace NQVideoEngine {
namespace Fennick {

AssetTemplateWidget::AssetTemplateWidget(QWidget* parent, TemplateExportType type)
    : TemplateWorkspaceWidget(parent, type, false)
    , mAccess(DocumentModel::AssetsBin())
{
    assetExplorer = new AssetExplorer(this, &mAccess);
    assetEditor = new AssetEditorWidget();
    connect(assetExplorer, &AssetExplorer::currentSelectedAssetChanged, this,
        [this](AssetModel* asset) { assetEditor->reloadForAsset(asset, true); });
    connect(assetEditor, &AssetEditorWidget::notifyEditorWidgetChangeUIKey, assetExplorer,
        &AssetExplorer::handleUIKeyPanelChangeUIKey);
    connect(assetExplorer, &AssetExplorer::notifyExplorerChangeUIKey, assetEditor,
        &AssetEditorWidget::handleExplorerChangeUIKey);
    // At least as wide as its tables' headers.
    assetExplorer->setMinimumWidth(std::max(340, assetExplorer->minimumSizeHint().width()));
    horizontalSplitter->addWidget(assetExplorer);
    horizontalSplitter->addWidget(assetEditor);
    // The explorer starts at its least width: the editor's canvas, tools and parameter column need the rest. A
    // wider window gives it a third of the room it adds, so that long asset names show whole.
    horizontalSplitter->setStretchFactor(0, 1);
    horizontalSplitter->setStretchFactor(1, 2);
    // With a least width of 340 this asks for 340 and 1360. QSplitter scales the request to the
    // width it really has, and the explorer's minimum keeps it from going lower.
    horizontalSplitter->setSizes({assetExplorer->minimumWidth(), 4 * assetExplorer->minimumWidth()});
}

void AssetTemplateWidget::selectAssetInAssetExplorer(AssetModel* asset)
{
    assetExplorer->selectAsset(asset);
}

void AssetTemplateWidget::prepareBeforeLoadComp()
{
    AssetHistoryManager::Init(assetExplorer, assetEditor);
    // A null asset empties the editor before the load replaces the document that its asset belongs
    // to.
    assetEditor->reloadForAsset(nullptr, false);
}

bool AssetTemplateWidget::showLoadedComps()
{
    const bool shown = showComps(true);
    if (shown) {
        assetExplorer->reload();
    }
    return shown;
}

void AssetTemplateWidget::resetWidget()
{
    TemplateWorkspaceWidget::resetWidget();
    // When a load fails or is cancelled, BaseTemplateWidget clears the document before it calls
    // resetWidget, so this reload works on the emptied document.
    assetExplorer->reload();
    clearComps();
    assetEditor->reloadForAsset(nullptr, false);
}

void AssetTemplateWidget::dropShownDocument()
{
    TemplateWorkspaceWidget::dropShownDocument();
    assetExplorer->clear();
    assetEditor->reloadForAsset(nullptr, false);
}

SettingsColumnTemplateWidget::SettingsColumnTemplateWidget(QWidget* parent, QWidget* panel)
    : AssetTemplateWidget(parent, kExportNormal)
{
    panel->setMinimumWidth(250);
    settingsColumn = new QWidget(this);
    auto* layout = new QHBoxLayout(settingsColumn);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    settingScrollArea = new QScrollArea(settingsColumn);
    settingScrollArea->setWidgetResizable(true);
    // Without a horizontal bar, content wider than the column would be cut off, which is why the
    // least width below is taken from the content.
    settingScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area takes ownership of panel and deletes it with itself.
    settingScrollArea->setWidget(panel);
    layout->addWidget(settingScrollArea);
    // Never narrower than the panel's content (with a vertical scroll bar), whatever the splitter asks.
    const int least = std::max(250, ScrollColumnWidth(settingScrollArea));
    settingsColumn->setMinimumWidth(least);
    // least is 250 or more, so the column can always be dragged 100 pixels wider: a least of 250
    // gives 250 to 350, a least of 300 gives 300 to 400.
    settingsColumn->setMaximumWidth(std::max(350, least + 100));
    horizontalSplitter->addWidget(settingsColumn);
}

void SettingsColumnTemplateWidget::prepareBeforeLoadComp()
{
    AssetTemplateWidget::prepareBeforeLoadComp();
    // resetSettings is pure virtual in this class, so the constructor cannot call it; the panel
    // gets its defaults here and in resetWidget.
    resetSettings();
}

void SettingsColumnTemplateWidget::prepareForDOM()
{
    // Without compositions the panel keeps the defaults that prepareBeforeLoadComp gave it.
    if (showLoadedComps()) {
        loadSettings();
    }
}

void SettingsColumnTemplateWidget::resetWidget()
{
    AssetTemplateWidget::resetWidget();
    resetSettings();
}

} // namespace Fennick
} // namespace NQVideoEngine
