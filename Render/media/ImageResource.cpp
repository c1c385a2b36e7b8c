#include "media/ImageResource.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/Base64.h"
#include "core/ImageLoader.h"
#include "core/corelog.h"
#include "media/MediaPathResolver.h"

namespace NQVideoEngine {
namespace Core {

ImageResource::ImageResource(FileResourceManager* manager, const std::string& path)
    : FileResource(manager, AVFileTypeImage, path)
{
    const std::string resolved = MediaPathResolver::FullResolutionPath(this->path);
    if (!ImageLoader::instance()->getImageInfo(resolved, metadata.width, metadata.height)) {
        JXLogError("Could not get image file info: %s", path.c_str());
        return;
    }
    metadata.format = ColorFormatRGBA;
    valid = metadata.width > 0 && metadata.height > 0;
}

ImageResource::ImageResource(FileResourceManager* manager, const std::string& path, const MetaData& metadata)
    : FileResource(manager, AVFileTypeImage, path)
    , metadata(metadata)
{
    valid = metadata.width > 0 && metadata.height > 0;
}

ImageResource::ImageResource(FileResourceManager* manager, const char* bytes, size_t length)
    : FileResource(manager, AVFileTypeImage, "")
{
    if (bytes == nullptr || length == 0
        || !ImageLoader::instance()->getImageInfo(bytes, length, metadata.width, metadata.height)) {
        JXLogError("Could not get image buffer info");
        metadata.width = 0;
        metadata.height = 0;
        return;
    }
    metadata.buffer = static_cast<unsigned char*>(malloc(length));
    if (metadata.buffer == nullptr) {
        return;
    }
    memcpy(metadata.buffer, bytes, length);
    metadata.bufferSize = length;
    metadata.format = ColorFormatRGBA;
    valid = metadata.width > 0 && metadata.height > 0;
}

ImageResource::ImageResource(FileResourceManager* manager, const MetaData& metadata)
    : FileResource(manager, AVFileTypeImage, "")
    , metadata(metadata)
{
    valid = metadata.buffer != nullptr && metadata.width > 0 && metadata.height > 0;
}

ImageResource::~ImageResource()
{
    free(metadata.buffer);
}

bool ImageResource::isValid()
{
    return valid;
}

void ImageResource::toJson(ResourceJsonWriter& writer)
{
    writer.StartObject();
    writer.Key("width");
    writer.Int(metadata.width);
    writer.Key("height");
    writer.Int(metadata.height);
    writer.Key("rotation");
    writer.Double(metadata.rotation);
    writer.Key("format");
    writer.Int(metadata.format);
    if (metadata.buffer != nullptr && metadata.bufferSize > 0 && metadata.bufferSize <= 0xBFFFFFFFu) {
        std::vector<char> text((metadata.bufferSize + 2) / 3 * 4 + 1);
        const int length = base64_encode(metadata.buffer, static_cast<uint32_t>(metadata.bufferSize), text.data());
        writer.Key("buffer");
        writer.String(text.data(), static_cast<rapidjson::SizeType>(length));
        writer.Key("bufferSize");
        writer.Int64(length);
    }
    writeFileKeys(writer);
    writer.EndObject();
}

bool ImageResource::isMatchFileType(const std::string& path)
{
    return checkMediaType(path) == AVFileTypeImage;
}

} // namespace Core
} // namespace NQVideoEngine
