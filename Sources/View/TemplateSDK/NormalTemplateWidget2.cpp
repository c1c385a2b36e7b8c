/*
 * Builds the normal and dynamic template pages by adding an extra settings widget below the asset
 * explorer of the shared asset page. The base steps for loading and resetting run first, and the
 * extra settings are then reset with them. Once a project is loaded, prepareForDOM() announces its
 * audio file before the compositions are shown.
 */
#include "View/TemplateSDK/NormalTemplateWidget2.h"

#include <QVBoxLayout>

#include "Model/AssetsBin.h"
#include "Model/DocumentModel.h"
#include "Model/ZudezodaExtraData.h"
#include "View/AssetEditor/AssetEditorWidget.h"
#include "View/AssetExplorer.h"
#include "View/TemplateSDK/DocumentTemplateSettings.h"
#include "View/TemplateSDK/ExtraSettingWidget.h"

namespace NQVideoEngine {
namespace Fennick {

NormalTemplateWidget2::NormalTemplateWidget2(QWidget* parent)
    : NormalTemplateWidget2(parent, kExportNormal)
{
}

// The export type arrives as an argument because a derived templateType() override is not yet in
// effect while this constructor runs.
NormalTemplateWidget2::NormalTemplateWidget2(QWidget* parent, TemplateExportType type)
    : AssetTemplateWidget(parent, type)
{
    // Only the normal page's explorer follows the editor's group changes.
    if (type == kExportNormal) {
        connect(assetEditor, &AssetEditorWidget::assetModelGroupIndexChanged, assetExplorer,
            &AssetExplorer::updateAssetGroupAndIndices);
    }
    extraSettingWidget = new ExtraSettingWidget();
    extraSettingWidget->setDocument(DocumentTemplateSettings::Shared());
    if (auto* content = qobject_cast<QVBoxLayout*>(assetExplorer->layout())) {
        // Adding it to the layout also makes the explorer its parent, and so its owner.
        content->addWidget(extraSettingWidget);
    }
}

int NormalTemplateWidget2::templateType() const
{
    return kTemplateNormal;
}

void NormalTemplateWidget2::prepareBeforeLoadComp()
{
    AssetTemplateWidget::prepareBeforeLoadComp();
    extraSettingWidget->reset();
}

void NormalTemplateWidget2::prepareForDOM()
{
    // Emitted on the widget's behalf, so whatever is connected to its signal gets the project's
    // file as if the widget had reported it.
    emit extraSettingWidget->audioFileChanged(DocumentModel::AssetsBin()->audioFile(), false);
    showLoadedComps();
}

void NormalTemplateWidget2::resetWidget()
{
    AssetTemplateWidget::resetWidget();
    extraSettingWidget->reset();
}

DynamicTemplateWidget::DynamicTemplateWidget(QWidget* parent)
    : NormalTemplateWidget2(parent, kExportDynamic)
{
    // Relies on the base constructor having created extraSettingWidget already.
    extraSettingWidget->showExpandTypeSelector();
}

int DynamicTemplateWidget::templateType() const
{
    return kTemplateDynamic;
}

} // namespace Fennick
} // namespace NQVideoEngine
