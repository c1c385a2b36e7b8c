#include "Model/HeadlessExport.h"

#include <cstring>
#include <exception>
#include <new>
#include <string>

#include <QFile>
#include <QString>

#include "Fennick.h"
#include "Helper/CacheUtils.h"
#include "Model/DOM.h"
#include "Model/DocumentModel.h"
#include "Model/EditorDataLoader.h"
#include "Model/ZudezodaExtraData.h"
#include "core/corelog.h"

using namespace NQVideoEngine::Fennick;

namespace {

// Why the last export failed; empty after a success.
std::string& LastError()
{
    static std::string reason;
    return reason;
}

// Installs data (owned by the document model from here on), loads the active composition with the designer
// data the host project keeps, as the workspaces do, and writes both documents into folder. Nothing waits on a
// dialog: a document that does not parse fails the export.
int ExportWith(ZudezodaExtraData* data, const char* folder)
{
    LastError().clear();
    // A document that does not parse fails the export with its reason; no box is shown.
    DocumentModel::SetRejectedDocumentHandler([] {});
    struct RestoreHandler {
        ~RestoreHandler() { DocumentModel::SetRejectedDocumentHandler(nullptr); }
    } restore;
    DocumentModel* model = DocumentModel::Current();
    model->init(data);
    try {
        // The designer's stored options are the main window's: a headless export writes the default ones.
        if (!model->reload(nullptr, nullptr, DocumentModel::ExportOptions())) {
            const std::string reason = DocumentModel::DOM()->loadError();
            LastError() = reason.empty() ? "the active composition could not be loaded" : reason;
            return 2;
        }
        EditorDataLoader::LoadEditData(
            DocumentModel::AssetsBin(), DocumentModel::DOM(), Fennick::Pica(), Fennick::PluginId());
        if (!model->exportDocumentToFolder(QFile::decodeName(folder ? folder : ""), nullptr, 2, false)) {
            const QString reason = model->exportError();
            LastError() = reason.isEmpty() ? "the template was not written" : reason.toStdString();
            return 3;
        }
        return 0;
    } catch (int err) {
        LastError() = "the export stopped on host error " + std::to_string(err);
    } catch (const std::bad_alloc&) {
        LastError() = "the export ran out of memory";
    } catch (const std::exception& error) {
        LastError() = std::string("the export stopped: ") + error.what();
    } catch (...) {
        LastError() = "the export stopped on an unknown exception";
    }
    JXLogError("%s", LastError().c_str());
    return 3;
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
        LastError() = std::string("unknown template kind ") + (kind ? kind : "(none)");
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
        LastError() = "unknown module type " + std::to_string(moduleType);
        return 1;
    }
    return ExportWith(ZudezodaExtraData::EditZudezodaData(static_cast<ModuleType>(moduleType)), folder);
}

const char* ZudezodaExportError()
{
    return LastError().c_str();
}

int ZudezodaStopExport()
{
    return ExportScratch::RemoveCurrent() ? 0 : 1;
}
