#pragma once

#include <cstdint>
#include <string>

struct AVCodecContext;
struct AVFormatContext;

namespace NQVideoEngine {
namespace Audio {

// Opens the best audio stream of a file with FFmpeg for decoding (local files only) and describes it.
class AudioFFmpegReader {
public:
    explicit AudioFFmpegReader(const char* path);
    virtual ~AudioFFmpegReader();
    AudioFFmpegReader(const AudioFFmpegReader&) = delete;
    AudioFFmpegReader& operator=(const AudioFFmpegReader&) = delete;

    // True when an audio stream was found and its decoder opened.
    bool valid() const { return mCodec != nullptr; }
    double sampleRate() const { return mSampleRate; }
    // Length of the stream in samples per channel.
    int64_t lengthInSamples() const { return mLength; }
    int channels() const { return mChannels; }
    const std::string& path() const { return mPath; }

private:
    std::string mPath;
    AVFormatContext* mFormat = nullptr;
    AVCodecContext* mCodec = nullptr;
    double mSampleRate = 0;
    int64_t mLength = 0;
    int mChannels = 0;
};

} // namespace Audio
} // namespace NQVideoEngine
