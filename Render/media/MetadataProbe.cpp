#include "media/MetadataProbe.h"

#include "media/VideoSourceProvider.h"

namespace NQVideoEngine {
namespace Core {

VideoSourceMetadata MetadataProbe::video(const std::string& path)
{
    VideoSourceProvider provider(path, nullptr, 1);
    return provider.getMetadata();
}

VideoSourceMetadata MetadataProbe::gif(const std::string& path)
{
    return video(path);
}

} // namespace Core
} // namespace NQVideoEngine
