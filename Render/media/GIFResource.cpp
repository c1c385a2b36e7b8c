#include "media/GIFResource.h"

namespace NQVideoEngine {
namespace Core {

GIFResource::GIFResource(FileResourceManager* manager, const std::string& path)
    : FileResource(manager, AVFileTypeGIF, path)
{
    readCachedMetadata(metadata, true);
    valid = hasPicture(metadata);
}

GIFResource::GIFResource(FileResourceManager* manager, const std::string& path, const VideoSourceMetadata& metadata)
    : FileResource(manager, AVFileTypeGIF, path)
    , metadata(metadata)
{
    valid = hasPicture(metadata);
}

bool GIFResource::isValid()
{
    return valid;
}

void GIFResource::toJson(ResourceJsonWriter& writer)
{
    writer.StartObject();
    metadata.toJson(writer);
    writeFileKeys(writer);
    writer.EndObject();
}

bool GIFResource::isMatchFileType(const std::string& path)
{
    return checkMediaType(path) == AVFileTypeGIF;
}

} // namespace Core
} // namespace NQVideoEngine
