#pragma once

#include <set>
#include <string>
#include <vector>

#include "edit/include/NQJXResource.h"
#include "media/Resource.h"

namespace NQVideoEngine {
namespace Core {
class TextureResource;
class VideoSequenceData;
} // namespace Core
} // namespace NQVideoEngine

namespace NQEdit {

class NQCompositeImpl;
class NQEditManagerInternal;

// The engine resource of an editing composite (source kind 8); the composite is not owned.
class CompositeResource : public NQVideoEngine::Core::Resource {
public:
    // Valid when the composite is not null and has a positive size.
    explicit CompositeResource(NQCompositeImpl* composite);
    ~CompositeResource() override;
    // Another resource over the same composite.
    NQVideoEngine::Core::Resource* copy() override;

    NQCompositeImpl* composite() const { return mComposite; }

private:
    CompositeResource(const CompositeResource& other) = default;
    NQCompositeImpl* mComposite;
};

// Where paths of documents and packages may lead: relative paths resolve against the base folder, and the
// canonical result must lie inside the base folder or one of the roots. Texture ids of documents must have
// been registered.
struct NQResourcePathPolicy {
    std::string baseFolder;
    std::vector<std::string> roots;
    std::set<unsigned int> textures;

    // The canonical local path, or empty (with the reason logged) when the path is a URL, a protocol form,
    // leads outside every allowed folder or names neither a regular file, a folder nor nothing (a named pipe, a
    // socket, a device).
    std::string confine(const std::string& path) const;
    // The path as a document in the base folder stores it: relative to the base folder when the path is absolute
    // and lies inside it, otherwise unchanged.
    std::string relative(const std::string& path) const;
};

// A name inside a package folder: empty (logged) when it is absolute, has a ".." component, or otherwise
// leaves the folder.
std::string NQConfinedPackageFile(const std::string& folder, const std::string& name);

// The engine resource of a kind and a path, retained for the caller, or null.
NQVideoEngine::Core::Resource* NQJXCreateResource(NQJXResourceType type, const std::string& path);
// As above from a resource's data; kind 1 wraps its texture, kind 2 the session's composite of its id.
NQVideoEngine::Core::Resource* NQJXCreateResource(const NQJXResourceData& data, NQEditManagerInternal* session);
NQVideoEngine::Core::TextureResource* NQJXCreateResource(unsigned int textureId, int width, int height, bool flip);
// A composite that is not an NQCompositeImpl is held as null.
CompositeResource* NQJXCreateResource(NQJXComposite* composite);
// The description of videos played back to back, owned by the caller, or null when the text is not a JSON
// object; url receives its "url".
NQVideoEngine::Core::VideoSequenceData* NQJXCreateVideoSequenceDataFromJson(const std::string& text, std::string& url);
// Metadata of an engine resource; the kind is derived from it.
void NQJXGetResourceDataFromResource(NQVideoEngine::Core::Resource* resource, NQJXResourceData& data);

// Size and duration of an engine resource (rotation applied to videos and sequences).
int NQResourceWidth(NQVideoEngine::Core::Resource* resource);
int NQResourceHeight(NQVideoEngine::Core::Resource* resource);
double NQResourceDuration(NQVideoEngine::Core::Resource* resource);

} // namespace NQEdit
