#pragma once

#include <cstdint>
#include <string>

#include "audio/AudioReader.h"

struct AVCodecContext;
struct AVFormatContext;

namespace NQVideoEngine {
namespace Audio {

// Opens the best audio stream of a file with FFmpeg for decoding (local files only) and describes it.
class AudioFFmpegReader : public AudioReader {
public:
    explicit AudioFFmpegReader(const char* path);
    ~AudioFFmpegReader() override;
    AudioFFmpegReader(const AudioFFmpegReader&) = delete;
    AudioFFmpegReader& operator=(const AudioFFmpegReader&) = delete;

    // True when an audio stream was found and its decoder opened.
    bool valid() const override { return mCodec != nullptr; }
    int channels() const { return static_cast<int>(numChannels()); }
    const std::string& path() const { return mPath; }

private:
    std::string mPath;
    AVFormatContext* mFormat = nullptr;
    AVCodecContext* mCodec = nullptr;
};

} // namespace Audio
} // namespace NQVideoEngine
