#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioReader.h"

namespace NQVideoEngine {
namespace Audio {

class AudioDecoder;

// Decodes the best audio stream of a local media file with FFmpeg to planar float at the file's own rate
// (at most two channels delivered), timed from the clip's start (ClipOrigin: its first video frame). Reading past
// the end gives silence; an audio stream starting after the clip's start is preceded by silence, and what it holds
// before that start is dropped.
class AudioFFmpegReader : public AudioReader {
public:
    explicit AudioFFmpegReader(const char* path);
    ~AudioFFmpegReader() override;

    bool valid() const override { return mIsValid; }
    bool readSamples(int** destChannels, int numDestChannels, int startOffsetInDestBuffer, int64_t startSampleInFile,
        int numSamples) override;

    int channels() const { return static_cast<int>(numChannels()); }
    const std::string& path() const { return mPath; }
    int64_t leadingSilence() const { return mLeadingSilence; }

    // True when the file opens and has an audio stream for which a decoder exists.
    static bool isAudioValid(const std::string& path);
    // The number of ADTS frames of an AAC file, or 0 when a header is invalid or the file cannot be read.
    static int64_t countAdtsFrames(const std::string& path);

private:
    void seekTo(int64_t sample);
    void fillSilence();
    bool decodeNextBlock(bool& failed);

    std::string mPath;
    std::unique_ptr<AudioDecoder> mDecoder;
    int64_t mCurrentPosition = 0;
    int mDecodedIndex = 0;
    int mDecodedCount = 0;
    std::vector<float> mLeft;
    std::vector<float> mRight;
    int mDecodeCapacity = 0;
    bool mIsValid = false;
    int64_t mStreamStart = 0;
    int64_t mLeadingSilence = 0;
    // Samples of decoded frames before this position are dropped (after a seek).
    int64_t mSkipUntil = INT64_MIN;
};

} // namespace Audio
} // namespace NQVideoEngine
