/*
 * Connects the sticker settings panel to the shared document settings and forwards the page's
 * reset and load steps to it.
 */
#include "View/TemplateSDK/StickerTemplateWidget.h"

#include "Model/ZudezodaExtraData.h"
#include "View/TemplateSDK/DocumentTemplateSettings.h"
#include "View/TemplateSDK/StickerSetting.h"

namespace NQVideoEngine {
namespace Fennick {

StickerTemplateWidget::StickerTemplateWidget(QWidget* parent)
    : StickerTemplateWidget(parent, new StickerSetting())
{
}

// Takes the panel as a parameter so that the base class and stickerSetting receive the same
// object.
StickerTemplateWidget::StickerTemplateWidget(QWidget* parent, StickerSetting* panel)
    : SettingsColumnTemplateWidget(parent, panel)
    , stickerSetting(panel)
{
    stickerSetting->setDocument(DocumentTemplateSettings::Shared());
}

int StickerTemplateWidget::templateType() const
{
    return kTemplateSticker;
}

void StickerTemplateWidget::resetSettings()
{
    stickerSetting->reset();
}

void StickerTemplateWidget::loadSettings()
{
    // loadComp() resets the panel itself, so no resetSettings() is needed before it.
    stickerSetting->loadComp();
}

} // namespace Fennick
} // namespace NQVideoEngine
