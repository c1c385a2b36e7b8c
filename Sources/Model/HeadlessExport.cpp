#include "Model/HeadlessExport.h"

#include <cstring>

#include <QString>

#include "Fennick.h"
#include "Model/DocumentModel.h"
#include "Model/EditorDataLoader.h"
#include "Model/ZudezodaExtraData.h"
#include "core/corelog.h"

using namespace NQVideoEngine::Fennick;

namespace {

// Installs data (owned by the document model from here on), loads the active composition with the designer
// data the host project keeps, as the workspaces do, and writes both documents into folder.
int ExportWith(ZudezodaExtraData* data, const char* folder)
{
    DocumentModel* model = DocumentModel::Current();
    model->init(data);
    try {
        if (!model->reload(nullptr, nullptr)) {
            return 2;
        }
        EditorDataLoader::LoadEditData(
            DocumentModel::AssetsBin(), DocumentModel::DOM(), Fennick::Pica(), Fennick::PluginId());
        return model->exportDocumentToFolder(QString::fromUtf8(folder ? folder : ""), nullptr, 2, false) ? 0 : 3;
    } catch (int err) {
        JXLogError("the export stopped on host error %d", err);
        return 3;
    }
}

} // namespace

int ZudezodaExportTemplate(const char* kind, const char* folder)
{
    const struct {
        const char* name;
        TemplateType type;
    } kinds[] = {{"normal", kTemplateNormal}, {"dynamic", kTemplateDynamic}, {"filter", kTemplateFilter},
        {"sticker", kTemplateSticker}, {"camera", kTemplateCamera}};
    ZudezodaExtraData* data = nullptr;
    for (const auto& k : kinds) {
        if (kind && std::strcmp(kind, k.name) == 0) {
            data = ZudezodaExtraData::Data(k.type);
        }
    }
    if (!data) {
        JXLogError("unknown template kind %s", kind ? kind : "(none)");
        return 1;
    }
    return ExportWith(data, folder);
}

int ZudezodaExportModule(int moduleType, const char* folder)
{
    const bool known
        = (moduleType >= kModuleVideoTransition && moduleType <= kModuleTextAnimation) || moduleType == kModuleSticker;
    if (!known) {
        JXLogError("unknown module type %d", moduleType);
        return 1;
    }
    return ExportWith(ZudezodaExtraData::EditZudezodaData(static_cast<ModuleType>(moduleType)), folder);
}
