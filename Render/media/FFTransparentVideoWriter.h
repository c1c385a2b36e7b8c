#pragma once

#include <string>

#include "media/FFVideoEncodeStream.h"
#include "media/MediaWriter.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

namespace NQVideoEngine {
namespace Core {

// Encodes RGBA frames with their alpha: ProRes 4444 in a QuickTime file (".mov"), VP8 with alpha otherwise.
class FFTransparentVideoWriter : public MediaWriter {
public:
    enum ContainerKind {
        ContainerWebm = 2,
        ContainerMov = 4,
    };

    explicit FFTransparentVideoWriter(const char* path);
    ~FFTransparentVideoWriter() override;
    FFTransparentVideoWriter(const FFTransparentVideoWriter&) = delete;
    FFTransparentVideoWriter& operator=(const FFTransparentVideoWriter&) = delete;

    void setBitrateControl(float) override { }
    void setEnableMux(bool) override { }
    bool addVideoInput(int width, int height, float fps, int* error) override;
    bool start() override;
    bool close() override;
    int writeVideoFrameData(unsigned char* pixels, int pts, int, int* gotPacket) override;
    int writeVideoFrameData(unsigned int texture, int, int) override { return -1; }
    int writeVideoFrame(AVFrame* frame, int* gotPacket);
    int flushVideoStream();
    bool flush();
    void rescalePacketTs(AVCodecContext* codec, AVStream* stream, AVPacket* packet);
    void rescalePacketTs(AVStream* from, AVStream* to, AVPacket* packet);

    int containerKind() const { return mKind; }
    AVCodecContext* videoCodecContext() const { return mVideo.codec; }
    int packetCount() const { return mVideo.packets; }

private:
    bool addMovVideoInput(int width, int height, float fps, int* error);
    bool addWebmVideoInput(int width, int height, float fps, int* error);
    bool addEncodedVideoInput(const char* encoderName, const char* missingMessage, int pixelFormat,
        const char* const (*options)[2], int optionCount, int width, int height, float fps, int* error);

    std::string mPath;
    int mWidth = 0;
    int mHeight = 0;
    bool mHasVideoInput = false;
    bool mStarted = false;
    bool mClosed = false;
    FFVideoEncodeStream mVideo;
    AVFormatContext* mFormat = nullptr;
    int mKind = ContainerWebm;
};

} // namespace Core
} // namespace NQVideoEngine
