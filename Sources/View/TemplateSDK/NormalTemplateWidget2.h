// The normal and dynamic template pages: the asset pages with the export options (background music, and on
// the dynamic page how user media fill the slots) under the asset explorer.
#pragma once

#include "View/TemplateSDK/AssetTemplateWidget.h"

namespace NQVideoEngine {
namespace Fennick {

class ExtraSettingWidget;

class NormalTemplateWidget2 : public AssetTemplateWidget {
    Q_OBJECT
public:
    explicit NormalTemplateWidget2(QWidget* parent = nullptr);
    int templateType() const override;

    ExtraSettingWidget* extraSettingWidget = nullptr;

    void prepareBeforeLoadComp() override;
    // The loaded project's music on the music button, then the tabs.
    void prepareForDOM() override;
    void resetWidget() override;

protected:
    NormalTemplateWidget2(QWidget* parent, TemplateExportType type);
};

class DynamicTemplateWidget : public NormalTemplateWidget2 {
    Q_OBJECT
public:
    explicit DynamicTemplateWidget(QWidget* parent = nullptr);
    int templateType() const override;
};

} // namespace Fennick
} // namespace NQVideoEngine
