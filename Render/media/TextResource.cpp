/*
 * Wraps a shared text provider as a media source; copies share the provider instead of duplicating
 * it.
 */
#include "media/TextResource.h"

namespace NQVideoEngine {
namespace Core {

TextResource::TextResource(std::shared_ptr<TextSourceProvider> provider)
    : Resource(AVSourceTypeText)
    , provider(std::move(provider))
{
    // The parameter was moved from above and is null by now, so the member is tested.
    valid = this->provider != nullptr;
}

Resource* TextResource::copy()
{
    return new TextResource(*this);
}

void TextResource::toJson(ResourceJsonWriter& writer)
{
    writeCommonObject(writer);
}

} // namespace Core
} // namespace NQVideoEngine
