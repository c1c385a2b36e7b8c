#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "audio/AudioSequenceReader.h"

namespace NQVideoEngine {
namespace Audio {

// The description of one track of the audio engine; times in seconds.
struct AudioTrackInfo {
    // An empty id is replaced by a generated one when the track is added.
    std::string id;
    std::string filePath;
    // Timeline time at which source position subsectionStart would play (may lie before inPoint).
    float startTime = 0;
    // Audible from inPoint; outPoint 0 or less plays until the source or the total length ends.
    float inPoint = 0;
    float outPoint = 0;
    // Used part of the source in source seconds; a negative start means 0, an end of 0 or less the source's end.
    float subsectionStart = -1;
    float subsectionEnd = -1;
    float gain = 1.0f;
    float fadeInTime = 0;
    float fadeInStartGain = 0;
    float fadeOutTime = 0;
    float fadeOutEndGain = 0;
    float speed = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    // Length of the source, filled when the track is added.
    float sourceDuration = 0;
    bool enabled = true;
    bool denoise = false;
    // Segments played back to back instead of filePath when valid.
    AudioSequenceData sequence;

    // False when the used part of the source ends before it starts, the origin lies after the in point, or the
    // speed or pitch is not a finite value above 0.
    bool isValid() const;
};

// Track ids of the audio engine: 15 random characters, "-", Unix time in seconds, "-", a process-wide counter.
class Unique {
public:
    static std::atomic<uint64_t> kUniqueCounter;
    static std::string generateId();
};

} // namespace Audio
} // namespace NQVideoEngine
