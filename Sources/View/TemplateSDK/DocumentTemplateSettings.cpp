/*
 * Forwards requests to DocumentModel at the time of the call and stores nothing itself, so one
 * shared instance follows whichever document is current.
 */
#include "View/TemplateSDK/DocumentTemplateSettings.h"

#include "Model/AssetsBin.h"
#include "Model/DOM.h"
#include "Model/DocumentModel.h"

namespace NQVideoEngine {
namespace Fennick {

DocumentTemplateSettings* DocumentTemplateSettings::Shared()
{
    static DocumentTemplateSettings settings;
    return &settings;
}

ZudezodaExtraData* DocumentTemplateSettings::exportSettings() const
{
    return DocumentModel::Current()->zudezodaData();
}

DOM* DocumentTemplateSettings::dom() const
{
    class DOM* dom = DocumentModel::DOM();
    // A DOM without a main composition comes back as null, so a caller holding a non-null result
    // need not check mainComp() again.
    return dom && dom->mainComp() ? dom : nullptr;
}

std::vector<AssetModel*> DocumentTemplateSettings::assets() const
{
    return DocumentModel::AssetsBin()->assets(true);
}

void DocumentTemplateSettings::setAudioFile(const QString& path)
{
    DocumentModel::AssetsBin()->setAudioFile(path);
}

} // namespace Fennick
} // namespace NQVideoEngine
