#pragma once

#include <cstdint>
#include <string>

namespace NQVideoEngine {
namespace Core {

// One user file assigned to a replaceable place of a template, with its playback attributes.
struct JxReplaceableAssetInfo {
    std::string path;
    int32_t loop = 0;
    float volume = 1.0f;
    double clipStart = -1; // seconds of media time, -1 unset
    double clipEnd = -1;
    bool matting = false;
    double startOffset = 0; // seconds; kept by the media layer
};

} // namespace Core
} // namespace NQVideoEngine
