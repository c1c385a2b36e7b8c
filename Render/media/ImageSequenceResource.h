#pragma once

#include "media/CollectionResource.h"
#include "media/FileResource.h"

namespace NQVideoEngine {
namespace Core {

// Images shown one per index, in the order given; path = id.
class ImageSequenceResource : public FileResource, public CollectionResource {
public:
    // Valid when the first member is.
    ImageSequenceResource(FileResourceManager* manager, const std::vector<FileResource*>& list);

    bool isValid() override;
    void toJson(ResourceJsonWriter& writer) override;
};

} // namespace Core
} // namespace NQVideoEngine
