#include "media/ImageSequenceResource.h"

namespace NQVideoEngine {
namespace Core {

ImageSequenceResource::ImageSequenceResource(FileResourceManager* manager, const std::vector<FileResource*>& list)
    : FileResource(manager, AVFileTypeImageSequence, "")
    , CollectionResource(manager, list)
{
    valid = !resources.empty() && resources.front() == list.front() && resources.front()->isValid();
}

bool ImageSequenceResource::isValid()
{
    return valid;
}

void ImageSequenceResource::toJson(ResourceJsonWriter& writer)
{
    writer.StartObject();
    CollectionResource::toJson(writer);
    writeFileKeys(writer);
    writer.EndObject();
}

} // namespace Core
} // namespace NQVideoEngine
