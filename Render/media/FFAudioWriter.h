#pragma once

#include <cstdint>
#include <string>

extern "C" {
#include <libavcodec/codec_id.h>
#include <libavutil/rational.h>
#include <libavutil/samplefmt.h>
}

struct AVCodecContext;
struct AVCodecParameters;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

namespace NQVideoEngine {
namespace Core {

// Writes an audio-only file from frames already in the encoder's sample format (no resampling).
class FFAudioWriter {
public:
    explicit FFAudioWriter(const char* path);
    ~FFAudioWriter();
    FFAudioWriter(const FFAudioWriter&) = delete;
    FFAudioWriter& operator=(const FFAudioWriter&) = delete;

    bool addAudioInput(int64_t bitRate, int sampleRate, int channels, AVRational timeBase, AVSampleFormat format);
    // A stream-copy audio stream.
    bool addAudioInput(AVCodecParameters* parameters);
    bool start();
    // The frame gets pts; a null frame drains the encoder.
    int writeAudioFrame(AVFrame* frame, int64_t pts, int* gotPacket);
    int writeAudioPacket(AVPacket* packet, AVStream* input);
    int flushAudioStream();
    // True when the encoder was drained without an error.
    bool flush();
    // Finishes the file; true when it was written completely. False when the writer never started or was
    // already closed.
    bool close();
    AVCodecID getAudioCodecId() const;
    int getFrameSize() const;
    AVCodecContext* audioCodecContext() const { return mCodec; }

private:
    std::string mPath;
    int mPacketCount = 0;
    bool mHasAudioInput = false;
    bool mStarted = false;
    bool mClosed = false;
    AVStream* mStream = nullptr;
    AVCodecContext* mCodec = nullptr;
    AVFormatContext* mFormat = nullptr;
};

} // namespace Core
} // namespace NQVideoEngine
