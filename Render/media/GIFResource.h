#pragma once

#include "media/FileResource.h"
#include "media/VideoSourceMetadata.h"

namespace NQVideoEngine {
namespace Core {

// An animated GIF: its metadata, probed once per process.
class GIFResource : public FileResource {
public:
    GIFResource(FileResourceManager* manager, const std::string& path);
    GIFResource(FileResourceManager* manager, const std::string& path, const VideoSourceMetadata& metadata);

    // Metadata with video of a positive size.
    bool isValid() override;
    void toJson(ResourceJsonWriter& writer) override;

    // checkMediaType says GIF.
    static bool isMatchFileType(const std::string& path);

    VideoSourceMetadata metadata;
};

} // namespace Core
} // namespace NQVideoEngine
