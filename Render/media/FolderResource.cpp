#include "media/FolderResource.h"

#include "template/Config.h"

namespace NQVideoEngine {
namespace Core {

FolderResource::FolderResource(FileResourceManager* manager, const std::string& path, AVFolderType folderType)
    : FileResource(manager, AVFileTypeFolder, path)
    , folderType(folderType)
{
    Config config(this->path, true);
    if (!config.isValid() || (config.configType() != ConfigTypeJX1 && config.configType() != ConfigTypeJX2)) {
        return;
    }
    metadata.width = config.mainCompWidth();
    metadata.height = config.mainCompHeight();
    const double fps = config.frameRate();
    metadata.duration = fps > 0 ? static_cast<double>(config.duration()) / fps : 0;
    metadata.description = config.description();
    metadata.uuid = config.uuid();
    moduleType = config.moduleType();
    templateType = config.templateType();
    switch (folderType) {
    case AVFolderTypeStickerPackage:
        valid = (templateType & TemplateTypeSticker) != 0 || moduleType == AVFolderTypeStickerPackage;
        break;
    case AVFolderTypeNormalTemplate:
        valid = (templateType & TemplateTypeNormal) != 0;
        break;
    default:
        valid = folderType == moduleType;
        break;
    }
}

void FolderResource::toJson(ResourceJsonWriter& writer)
{
    writer.StartObject();
    writer.Key("width");
    writer.Int(metadata.width);
    writer.Key("height");
    writer.Int(metadata.height);
    writer.Key("duration");
    writer.Double(metadata.duration);
    writer.Key("description");
    writer.String(metadata.description.c_str());
    writer.Key("packageUUid");
    writer.String(metadata.uuid.c_str());
    writer.Key("mModuleType");
    writer.Int(moduleType);
    writer.Key("mTemplateType");
    writer.Int(templateType);
    writeFileKeys(writer);
    writer.EndObject();
}

} // namespace Core
} // namespace NQVideoEngine
