#pragma once

#include <cstddef>

#include "media/FileResource.h"

namespace NQVideoEngine {
namespace Core {

// A still image: its header is read once at construction; encoded bytes in memory are kept as a copy.
class ImageResource : public FileResource {
public:
    struct MetaData {
        int width = 0;
        int height = 0;
        float rotation = 0; // degrees
        int format = 0; // ColorFormat
        // Encoded image bytes from malloc; a resource made from the record owns them and frees them.
        unsigned char* buffer = nullptr;
        size_t bufferSize = 0;
    };

    // Reads the header of the file as found at full resolution.
    ImageResource(FileResourceManager* manager, const std::string& path);
    ImageResource(FileResourceManager* manager, const std::string& path, const MetaData& metadata);
    // An in-memory image: path = id; the bytes are copied.
    ImageResource(FileResourceManager* manager, const char* bytes, size_t length);
    // An in-memory image over the record's buffer.
    ImageResource(FileResourceManager* manager, const MetaData& metadata);
    ~ImageResource() override;

    bool isValid() override;
    void toJson(ResourceJsonWriter& writer) override;

    // checkMediaType says image.
    static bool isMatchFileType(const std::string& path);

    MetaData metadata;
};

} // namespace Core
} // namespace NQVideoEngine
