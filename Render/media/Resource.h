#pragma once

#include <rapidjson/fwd.h>

#include <string>

#include "core/JsonText.h"
#include "media/AVTypes.h"

namespace NQVideoEngine {
namespace Core {

using ResourceJsonWriter = NQVideoEngine::Core::JsonTextWriter;

// What a media source draws. Constructors never fail: validity is computed once and holders test isValid().
// File resources are shared and counted through FileResourceManager; every other kind is a plain object
// that copy() duplicates. Holders give every resource they got back through ReleaseResource.
class Resource {
public:
    explicit Resource(AVSourceType type);
    virtual ~Resource();
    Resource& operator=(const Resource&) = delete;

    virtual bool isValid();
    // A new object of the same kind and id (non-file kinds), or this with one more reference (file kinds).
    virtual Resource* copy();
    // Writes the resource as one JSON object; the base writes only "id", "type" and "valid" into the object
    // that is open.
    virtual void toJson(ResourceJsonWriter& writer);

    // Null is ignored; a file resource loses one reference, any other resource is deleted.
    static void ReleaseResource(Resource* resource);
    // Nothing is read back from JSON: always null.
    static Resource* CreateResourceFromJson(const rapidjson::Value& json);

    std::string id;
    AVSourceType type;
    bool valid = false;
    // Face-data sequence JSON attached by the editing API.
    std::string faceData;

protected:
    Resource(const Resource& other) = default;
    // An object holding only the common keys.
    void writeCommonObject(ResourceJsonWriter& writer);
};

} // namespace Core
} // namespace NQVideoEngine
