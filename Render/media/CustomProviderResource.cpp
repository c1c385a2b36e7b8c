/*
 * Wraps a frame provider as a resource that can be copied and written as JSON.
 */
#include "media/CustomProviderResource.h"

#include "media/BaseVideoSourceProvider.h"

namespace NQVideoEngine {
namespace Core {

CustomProviderResource::CustomProviderResource(std::shared_ptr<BaseVideoSourceProvider> provider)
    : Resource(AVSourceTypeCustomProvider)
    , provider(std::move(provider))
{
    if (this->provider) {
        const VideoSourceMetadata& metadata = this->provider->getMetadata();
        // Size is judged once, at construction; without a provider this is not reached.
        valid = metadata.hasVideo && metadata.width > 0 && metadata.height > 0;
    }
}

Resource* CustomProviderResource::copy()
{
    // The copy holds the same provider through the shared pointer, so both read from one source.
    return new CustomProviderResource(*this);
}

void CustomProviderResource::toJson(ResourceJsonWriter& writer)
{
    writeCommonObject(writer);
}

} // namespace Core
} // namespace NQVideoEngine
