// The sticker template page: the asset page with the sticker settings panel in its settings column.
#pragma once

#include "View/TemplateSDK/AssetTemplateWidget.h"

namespace NQVideoEngine {
namespace Fennick {

class StickerSetting;

class StickerTemplateWidget : public SettingsColumnTemplateWidget {
    Q_OBJECT
public:
    explicit StickerTemplateWidget(QWidget* parent = nullptr);
    int templateType() const override;

    StickerSetting* stickerSetting = nullptr;

protected:
    void resetSettings() override;
    void loadSettings() override;

private:
    StickerTemplateWidget(QWidget* parent, StickerSetting* panel);
};

} // namespace Fennick
} // namespace NQVideoEngine
