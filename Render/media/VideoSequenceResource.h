#pragma once

#include <memory>

#include "media/CollectionResource.h"
#include "media/FileResource.h"
#include "media/VideoSequenceData.h"

namespace NQVideoEngine {
namespace Core {

// Video files played back to back: the member video resources and the sequence description built from them.
class VideoSequenceResource : public FileResource, public CollectionResource {
public:
    // Holds the list; no sequence data (invalid) until setResources builds it.
    VideoSequenceResource(
        FileResourceManager* manager, const std::string& path, const std::vector<FileResource*>& list);
    // Members are made through the manager from the data without opening the videos.
    VideoSequenceResource(FileResourceManager* manager, const std::string& path, const VideoSequenceData& data);
    ~VideoSequenceResource() override;

    bool isValid() override;
    void toJson(ResourceJsonWriter& writer) override;
    using CollectionResource::setResources;
    // Also rebuilds the sequence data from the video members.
    void setResources(const std::vector<FileResource*>& list, const std::string& name) override;

    std::unique_ptr<VideoSequenceData> sequenceData;
};

} // namespace Core
} // namespace NQVideoEngine
