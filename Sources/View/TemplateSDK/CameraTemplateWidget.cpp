/*
 * Creates a camera settings panel, hands it to the base page as its settings column, binds it to
 * the shared document, and forwards the page's reset and load to it.
 */
#include "View/TemplateSDK/CameraTemplateWidget.h"

#include "Model/ZudezodaExtraData.h"
#include "View/TemplateSDK/CameraSettingWidget.h"
#include "View/TemplateSDK/DocumentTemplateSettings.h"

namespace NQVideoEngine {
namespace Fennick {

CameraTemplateWidget::CameraTemplateWidget(QWidget* parent)
    : CameraTemplateWidget(parent, new CameraSettingWidget())
{
}

// The panel exists before the base is constructed, so the same pointer can reach both the base and
// cameraSettingWidget.
CameraTemplateWidget::CameraTemplateWidget(QWidget* parent, CameraSettingWidget* panel)
    : SettingsColumnTemplateWidget(parent, panel)
    , cameraSettingWidget(panel)
{
    cameraSettingWidget->setDocument(DocumentTemplateSettings::Shared());
}

int CameraTemplateWidget::templateType() const
{
    return kTemplateCamera;
}

void CameraTemplateWidget::resetSettings()
{
    cameraSettingWidget->reset();
}

void CameraTemplateWidget::loadSettings()
{
    cameraSettingWidget->loadComp();
}

} // namespace Fennick
} // namespace NQVideoEngine
