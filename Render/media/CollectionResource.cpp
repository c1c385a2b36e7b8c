/*
 * Keeps an ordered list of file resources and gives their references back when the list is
 * replaced or destroyed. Video members carry the collection's name for as long as they are in the
 * list.
 */
#include "media/CollectionResource.h"

#include "media/FileResource.h"
#include "media/FileResourceManager.h"
#include "media/VideoResource.h"

namespace NQVideoEngine {
namespace Core {

CollectionResource::CollectionResource(FileResourceManager* manager, const std::vector<FileResource*>& list)
    : manager(manager)
{
    CollectionResource::setResources(list, "");
}

CollectionResource::~CollectionResource()
{
    releaseResources();
}

void CollectionResource::setResources(const std::vector<FileResource*>& list)
{
    setResources(list, "");
}

void CollectionResource::setResources(const std::vector<FileResource*>& list, const std::string& name)
{
    // Releasing comes first so that a video in both the old and the new list ends with the new
    // name, not a cleared one. The new list must therefore bring its own references.
    releaseResources();
    for (FileResource* member : list) {
        if (member == nullptr) {
            continue;
        }
        if (member->fileType == AVFileTypeVideo) {
            static_cast<VideoResource*>(member)->sequenceName = name;
        }
        resources.push_back(member);
    }
}

void CollectionResource::releaseResources()
{
    std::vector<FileResource*> members;
    // The list is emptied before any member is released, so a second call finds nothing to release
    // twice.
    members.swap(resources);
    for (FileResource* member : members) {
        if (member->fileType == AVFileTypeVideo) {
            static_cast<VideoResource*>(member)->sequenceName.clear();
        }
        if (manager != nullptr) {
            manager->releaseFileResource(member);
        } else {
            Resource::ReleaseResource(member);
        }
    }
}

void CollectionResource::toJson(ResourceJsonWriter& writer)
{
    writer.Key("collection");
    writer.StartArray();
    for (FileResource* member : resources) {
        member->toJson(writer);
    }
    writer.EndArray();
}

} // namespace Core
} // namespace NQVideoEngine
