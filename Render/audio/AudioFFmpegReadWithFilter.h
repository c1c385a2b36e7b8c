#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace NQVideoEngine {
namespace Audio {

class AudioDecoder;

// A coarse waveform of a local media file's audio through an FFmpeg filter graph that turns it into 16-bit
// mono at 8000 Hz.
class AudioFFmpegReadWithFilter {
public:
    explicit AudioFFmpegReadWithFilter(const std::string& path);
    ~AudioFFmpegReadWithFilter();
    AudioFFmpegReadWithFilter(const AudioFFmpegReadWithFilter&) = delete;
    AudioFFmpegReadWithFilter& operator=(const AudioFFmpegReadWithFilter&) = delete;

    bool valid() const { return mValid; }
    bool hasVideo() const { return mHasVideo; }
    double sampleRate() const { return mSampleRate; }
    unsigned bitsPerSample() const { return mBitsPerSample; }
    unsigned numChannels() const { return mNumChannels; }
    int frameSize() const { return mFrameSize; }
    int64_t lengthInSamples() const { return mLengthInSamples; }

    // For each frame the graph delivers over [start, start + duration) seconds (clamped to the file), appends
    // (largest absolute sample, smallest absolute sample) in the 16-bit range. False on an empty range or a
    // failure.
    bool waveDetect(std::vector<std::pair<int, int>>& out, double start, double duration);

private:
    std::string mPath;
    std::unique_ptr<AudioDecoder> mDecoder;
    bool mValid = false;
    bool mHasVideo = false;
    double mSampleRate = 0;
    unsigned mBitsPerSample = 0;
    unsigned mNumChannels = 0;
    int mFrameSize = 4096;
    int64_t mLengthInSamples = 0;
};

} // namespace Audio
} // namespace NQVideoEngine
