#include "Model/HeadlessExport.h"

#include <cstring>

#include <QString>

#include "Model/DocumentModel.h"
#include "Model/ZudezodaExtraData.h"
#include "core/corelog.h"

using namespace NQVideoEngine::Fennick;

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
    DocumentModel* model = DocumentModel::Current();
    model->init(data);
    try {
        if (!model->reload(nullptr, nullptr)) {
            return 2;
        }
        return model->exportDocumentToFolder(QString::fromUtf8(folder ? folder : ""), nullptr, 2, false) ? 0 : 3;
    } catch (int err) {
        JXLogError("the export stopped on host error %d", err);
        return 3;
    }
}
