/*
 * Gives media sources their common part: a fresh id and a type at construction, a validity flag
 * that subclasses set, JSON output of those three, and release by kind.
 */
#include "media/Resource.h"

#include "core/Unique.h"
#include "media/FileResource.h"
#include "media/FileResourceManager.h"

namespace NQVideoEngine {
namespace Core {

Resource::Resource(AVSourceType type)
    : id(Unique::GenerateID())
    , type(type)
{
}

Resource::~Resource() = default;

bool Resource::isValid()
{
    return valid;
}

Resource* Resource::copy()
{
    return new Resource(*this);
}

void Resource::toJson(ResourceJsonWriter& writer)
{
    writer.Key("id");
    writer.String(id.c_str());
    writer.Key("type");
    writer.Int(type);
    writer.Key("valid");
    writer.Bool(valid);
}

void Resource::writeCommonObject(ResourceJsonWriter& writer)
{
    writer.StartObject();
    // The qualified call keeps to the base keys; a virtual call would re-enter an override that
    // itself uses this helper, as TextResource's does, and never end.
    Resource::toJson(writer);
    writer.EndObject();
}

void Resource::ReleaseResource(Resource* resource)
{
    if (resource == nullptr) {
        return;
    }
    if (resource->type == AVSourceTypeFile) {
        auto* file = static_cast<FileResource*>(resource);
        // A file resource without a manager falls through to plain deletion.
        if (file->manager != nullptr) {
            file->manager->releaseFileResource(file);
            return;
        }
    }
    delete resource;
}

Resource* Resource::CreateResourceFromJson(const rapidjson::Value&)
{
    return nullptr;
}

} // namespace Core
} // namespace NQVideoEngine
