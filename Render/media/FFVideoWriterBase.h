#pragma once

#include <functional>
#include <string>

#include "media/FFVideoEncodeStream.h"
#include "media/MediaWriter.h"

struct AVCodec;
struct AVCodecContext;
struct AVDictionary;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

namespace NQVideoEngine {
namespace Core {

// What the FFmpeg media writers share: one output file and one encoded video stream fed with RGBA frames.
class FFVideoWriterBase : public MediaWriter {
public:
    ~FFVideoWriterBase() override;
    FFVideoWriterBase(const FFVideoWriterBase&) = delete;
    FFVideoWriterBase& operator=(const FFVideoWriterBase&) = delete;

    // 0 or a negative FFmpeg error; -1 without a started video input or without pixels.
    int writeVideoFrameData(unsigned char* pixels, int pts, int, int* gotPacket) override;
    // Texture input is not supported: always -1.
    int writeVideoFrameData(unsigned int texture, int, int) override { return -1; }
    // A null frame drains the encoder.
    int writeVideoFrame(AVFrame* frame, int* gotPacket);
    // Drains until an error (returned) or no packet comes (0).
    int flushVideoStream();
    void rescalePacketTs(AVCodecContext* codec, AVStream* stream, AVPacket* packet);
    void rescalePacketTs(AVStream* from, AVStream* to, AVPacket* packet);

    AVCodecContext* videoCodecContext() const { return mVideo.codec; }

    // The frame rates the writers encode: their encoders count time in thousandths of a frame, in an int.
    static constexpr double kMinFrameRate = 0.001;
    static constexpr double kMaxFrameRate = 2147483.0;
    // True for a rate in [kMinFrameRate, kMaxFrameRate]; false, with an error naming the rate, otherwise. Every
    // video input of the writers is checked so before the rate is converted.
    static bool encodableFrameRate(double fps);
    int videoPacketCount() const { return mVideo.packets; }

protected:
    FFVideoWriterBase(MediaWriterType type, const char* path);
    // The output context, its format guessed from the path.
    void allocateOutput();
    // A new stream with an opened encoder; configure sets the codec context up before it is opened.
    // Failures log, set *error to kMediaWriterInputError and return false.
    bool openVideoStream(const AVCodec* encoder, const std::function<void(AVCodecContext*)>& configure,
        AVDictionary** options, int* error);
    // Opens the file and writes the header; the messages are errors or information.
    bool startOutput(AVDictionary** options, bool errorLevel);
    bool writable() const { return mHasVideoInput && mStarted && !mClosed; }

    std::string mPath;
    AVFormatContext* mFormat = nullptr;
    FFVideoEncodeStream mVideo;
    bool mHasVideoInput = false;
    bool mStarted = false;
    bool mClosed = false;
};

} // namespace Core
} // namespace NQVideoEngine
