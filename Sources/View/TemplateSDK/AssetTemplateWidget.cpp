#include "View/TemplateSDK/AssetTemplateWidget.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QSplitter>

#include "Model/DocumentModel.h"
#include "View/AssetExplorer.h"
#include "View/History/AssetHistoryManager.h"

namespace NQVideoEngine {
namespace Fennick {

AssetTemplateWidget::AssetTemplateWidget(QWidget* parent, TemplateExportType type)
    : TemplateWorkspaceWidget(parent, type, false)
    , mAccess(DocumentModel::AssetsBin())
{
    assetExplorer = new AssetExplorer(this, &mAccess);
    assetEditor = new QWidget();
    assetExplorer->setMinimumWidth(340);
    horizontalSplitter->addWidget(assetExplorer);
    horizontalSplitter->addWidget(assetEditor);
    horizontalSplitter->setSizes({5, 5});
}

void AssetTemplateWidget::selectAssetInAssetExplorer(AssetModel* asset)
{
    assetExplorer->selectAsset(asset);
}

void AssetTemplateWidget::prepareBeforeLoadComp()
{
    AssetHistoryManager::Init(assetExplorer, nullptr);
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
    assetExplorer->reload();
    clearComps();
}

SettingsColumnTemplateWidget::SettingsColumnTemplateWidget(QWidget* parent, QWidget* panel)
    : AssetTemplateWidget(parent, kExportNormal)
{
    panel->setMinimumWidth(250);
    panel->setMaximumWidth(350);
    settingsColumn = new QWidget(this);
    auto* layout = new QHBoxLayout(settingsColumn);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    settingScrollArea = new QScrollArea(settingsColumn);
    settingScrollArea->setWidgetResizable(true);
    settingScrollArea->setWidget(panel);
    layout->addWidget(settingScrollArea);
    settingsColumn->setMinimumWidth(250);
    settingsColumn->setMaximumWidth(350);
    horizontalSplitter->addWidget(settingsColumn);
}

void SettingsColumnTemplateWidget::prepareBeforeLoadComp()
{
    AssetTemplateWidget::prepareBeforeLoadComp();
    resetSettings();
}

void SettingsColumnTemplateWidget::prepareForDOM()
{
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
