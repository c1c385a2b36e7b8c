#pragma once

#include <cstdint>

namespace NQVideoEngine {
namespace Audio {

// The base of the audio engine's readers: the format of what a reader delivers.
class AudioReader {
public:
    AudioReader() = default;
    virtual ~AudioReader() = default;
    AudioReader(const AudioReader&) = delete;
    AudioReader& operator=(const AudioReader&) = delete;

    virtual bool valid() const = 0;

    double sampleRate() const { return mSampleRate; }
    unsigned bitsPerSample() const { return mBitsPerSample; }
    // Length in samples per channel.
    int64_t lengthInSamples() const { return mLengthInSamples; }
    unsigned numChannels() const { return mNumChannels; }
    bool usesFloatingPointData() const { return mUsesFloatingPointData; }

protected:
    double mSampleRate = 0;
    unsigned mBitsPerSample = 0;
    int64_t mLengthInSamples = 0;
    unsigned mNumChannels = 0;
    bool mUsesFloatingPointData = false;
};

} // namespace Audio
} // namespace NQVideoEngine
