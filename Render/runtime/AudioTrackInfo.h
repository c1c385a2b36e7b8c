#pragma once

#include <string>

namespace NQVideoEngine {
namespace Core {

// An audio track listed by a template.
struct AudioTrackInfo {
    std::string id; // filled by Config::addAudioTrack when empty
    std::string path;
    float start = 0; // seconds
    float inPoint = 0;
    float outPoint = 0;
    float clipStart = -1;
    float clipEnd = -1;
    float volume = 1;
    float fadeIn = 0;
    float fadeOut = 0;
    bool loop = false;
};

} // namespace Core
} // namespace NQVideoEngine
