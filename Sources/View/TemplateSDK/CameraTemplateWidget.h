// The camera template page: the asset page with the camera settings panel in its settings column.
#pragma once

#include "View/TemplateSDK/AssetTemplateWidget.h"

namespace NQVideoEngine {
namespace Fennick {

class CameraSettingWidget;

class CameraTemplateWidget : public SettingsColumnTemplateWidget {
    Q_OBJECT
public:
    explicit CameraTemplateWidget(QWidget* parent = nullptr);
    int templateType() const override;

    CameraSettingWidget* cameraSettingWidget = nullptr;

protected:
    void resetSettings() override;
    void loadSettings() override;

private:
    CameraTemplateWidget(QWidget* parent, CameraSettingWidget* panel);
};

} // namespace Fennick
} // namespace NQVideoEngine
