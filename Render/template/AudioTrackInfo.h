#pragma once

#include <string>

namespace NQVideoEngine {
namespace Core {

// An audio track listed by a template; times in seconds.
struct AudioTrackInfo {
    std::string id; // filled by Config::addAudioTrack when empty
    std::string path;
    float start = 0;
    // 0 plays until the file ends.
    float duration = 0;
    float clipStart = -1;
    float clipEnd = -1;
    bool loop = false;
    float volume = 1;
    float fadeIn = 0;
    float fadeOut = 0;
};

} // namespace Core
} // namespace NQVideoEngine
