#pragma once

#include <cstdint>
#include <string>

namespace NQVideoEngine {
namespace Core {

// The audio format and duration of a file, read with a temporary audio reader.
class AudioSourceMetadata {
public:
    explicit AudioSourceMetadata(const char* path);

    int64_t duration() const { return mDuration; }
    float durationInSeconds() const { return static_cast<float>(mDuration) / 1000.0f; }
    bool hasAudio() const { return mHasAudio; }

    int32_t sampleRate = 0;
    int32_t bytesPerSample = 0;
    int64_t frameSize = 0;
    int32_t channels = 0;
    int32_t bitRate = 0;
    std::string path;

private:
    int64_t mDuration = 0; // milliseconds
    bool mHasAudio = false;
};

} // namespace Core
} // namespace NQVideoEngine
