#pragma once

namespace NQVideoEngine {
namespace Core {

enum MediaWriterType {
    MediaWriterTypeFFmpeg = 0,
    MediaWriterTypeTransparentVideo = 2,
};

// Error reported through addVideoInput's out-parameter when the video input cannot be set up.
constexpr int kMediaWriterInputError = 20020;

// Interface of the engine's media file writers. The order of the virtual functions is part of the ABI.
class MediaWriter {
public:
    explicit MediaWriter(MediaWriterType type)
        : mType(type)
    {
    }
    virtual ~MediaWriter() = default;
    virtual void setBitrateControl(float factor) = 0;
    virtual void setEnableMux(bool) { }
    virtual bool addVideoInput(int width, int height, float fps, int* error) = 0;
    virtual bool start() = 0;
    // Finishes the file; true when it was written completely. False when the writer never started or was
    // already closed.
    virtual bool close() = 0;
    // Tightly packed RGBA rows, top row first; pts counts frames.
    virtual int writeVideoFrameData(unsigned char* pixels, int pts, int, int* gotPacket) = 0;
    virtual int writeVideoFrameData(unsigned int texture, int, int) = 0;

    MediaWriterType getType() const { return mType; }

protected:
    MediaWriterType mType;
};

} // namespace Core
} // namespace NQVideoEngine
