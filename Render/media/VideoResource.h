#pragma once

#include <memory>

#include "media/FileResource.h"
#include "media/VideoSourceMetadata.h"

namespace NQVideoEngine {
namespace Core {

class AudioResource;

// A video file: its metadata (probed once per process) and its audio part, owned by it.
class VideoResource : public FileResource {
public:
    // Takes the metadata cached for the file as found at full resolution; no audio part when the file is
    // missing.
    VideoResource(FileResourceManager* manager, const std::string& path);
    VideoResource(FileResourceManager* manager, const std::string& path, const VideoSourceMetadata& metadata);
    ~VideoResource() override;

    // Metadata with video of a positive size.
    bool isValid() override;
    void toJson(ResourceJsonWriter& writer) override;

    // The file as found at full resolution has video ("File not found: %s" when it is no file).
    static bool isMatchFileType(const std::string& path);

    std::unique_ptr<AudioResource> audio;
    VideoSourceMetadata metadata;
    // Name given by the collection that holds this video.
    std::string sequenceName;

private:
    void createAudio();
};

} // namespace Core
} // namespace NQVideoEngine
