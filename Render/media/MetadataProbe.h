#pragma once

#include <string>

#include "media/VideoSourceMetadata.h"

namespace NQVideoEngine {
namespace Core {

// One-off metadata reads of media files through a provider opened with one decoder thread; a file that
// cannot be opened gives the provider's empty record.
class MetadataProbe {
public:
    static VideoSourceMetadata video(const std::string& path);
    // Animated GIFs are read through FFmpeg's GIF decoder.
    static VideoSourceMetadata gif(const std::string& path);
};

} // namespace Core
} // namespace NQVideoEngine
