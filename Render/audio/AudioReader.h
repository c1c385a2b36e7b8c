#pragma once

#include <cstdint>

#include "audio/AudioBuffer.h"

namespace NQVideoEngine {
namespace Audio {

// A pair of values, used as {min, max} by level scans.
template <typename T> struct Range {
    T start{};
    T end{};
};

// The base of the audio engine's readers: random-access samples of a fixed format.
class AudioReader {
public:
    AudioReader() = default;
    virtual ~AudioReader() = default;
    AudioReader(const AudioReader&) = delete;
    AudioReader& operator=(const AudioReader&) = delete;

    virtual bool valid() const = 0;

    // The minimum and maximum of each channel over [startSample, startSample + numSamples), read in chunks of
    // 4096 samples (integer data scaled by 2^-31); {0, 0} for an empty range. A failed read ends the scan.
    virtual void readMaxLevels(int64_t startSample, int64_t numSamples, Range<float>* results, int numChannels);

    // Fills numDestChannels channels (null ones are skipped) with 32-bit samples, floats when
    // usesFloatingPointData() is set, from startOffsetInDestBuffer on. False on a read failure.
    virtual bool readSamples(
        int** destChannels, int numDestChannels, int startOffsetInDestBuffer, int64_t startSampleInFile, int numSamples)
        = 0;

    // Float samples; a negative start gives zeros before sample 0; channels beyond the reader's are cleared.
    bool read(float* const* dest, int numDestChannels, int64_t startSampleInSource, int numSamples);
    // Raw 32-bit samples; extra channels receive copies of the last channel read (with the flag) or zeros.
    bool read(int* const* dest, int numDestChannels, int64_t startSampleInSource, int numSamples,
        bool fillLeftoverChannelsWithCopies);
    // Into a buffer region. For one or two buffer channels, useLeft and useRight pick the reader's channels,
    // and a two-channel buffer with one side unfilled gets a copy of channel 0 there.
    bool read(AudioBuffer<float>* buffer, int startSampleInDest, int numSamples, int64_t readerStartSample,
        bool useLeft, bool useRight);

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

// A window [startSample, startSample + length) of another reader.
class AudioSubsectionReader : public AudioReader {
public:
    AudioSubsectionReader(AudioReader* source, int64_t startSample, int64_t length, bool ownsSource);
    ~AudioSubsectionReader() override;

    bool valid() const override { return mSource != nullptr && mSource->valid(); }
    bool readSamples(int** destChannels, int numDestChannels, int startOffsetInDestBuffer, int64_t startSampleInFile,
        int numSamples) override;
    void setStartSampleAndLength(int64_t startSample, int64_t length);
    int64_t startSample() const { return mStartSample; }
    AudioReader* source() const { return mSource; }

private:
    AudioReader* mSource;
    int64_t mStartSample = 0;
    int64_t mLength = 0;
    bool mOwnsSource;
};

} // namespace Audio
} // namespace NQVideoEngine
