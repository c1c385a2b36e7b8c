// The settings blocks' view of the document model's export in progress.
#pragma once

#include "View/TemplateSDK/TemplateSettingsDocument.h"

namespace NQVideoEngine {
namespace Fennick {

class DocumentTemplateSettings : public TemplateSettingsDocument {
public:
    // The process-wide instance.
    static DocumentTemplateSettings* Shared();

    ZudezodaExtraData* exportSettings() const override;
    DOM* dom() const override;
    std::vector<AssetModel*> assets() const override;
    void setAudioFile(const QString& path) override;
};

} // namespace Fennick
} // namespace NQVideoEngine
