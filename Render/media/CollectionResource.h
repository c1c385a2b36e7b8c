#pragma once

#include <string>
#include <vector>

#include "media/Resource.h"

namespace NQVideoEngine {
namespace Core {

class FileResource;
class FileResourceManager;

// An ordered list of file resources, one reference of each held. Mixed into file resources; never deleted
// through this base.
class CollectionResource {
public:
    // Takes the list as setResources(list, "").
    CollectionResource(FileResourceManager* manager, const std::vector<FileResource*>& list);
    CollectionResource(const CollectionResource&) = delete;
    CollectionResource& operator=(const CollectionResource&) = delete;

    virtual void setResources(const std::vector<FileResource*>& list);
    // Releases the current members, then takes over one reference of each new one in the given order;
    // video members are given the name.
    virtual void setResources(const std::vector<FileResource*>& list, const std::string& name);
    void releaseResources();
    // "collection" and the array of the members' objects, into the open object.
    void toJson(ResourceJsonWriter& writer);

    FileResourceManager* manager;
    std::vector<FileResource*> resources;

protected:
    ~CollectionResource();
};

} // namespace Core
} // namespace NQVideoEngine
