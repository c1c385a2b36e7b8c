#pragma once

#include "media/FFVideoWriterBase.h"

namespace NQVideoEngine {
namespace Core {

// Encodes RGBA frames with their alpha: ProRes 4444 in a QuickTime file (".mov"), VP8 with alpha otherwise.
class FFTransparentVideoWriter : public FFVideoWriterBase {
public:
    enum ContainerKind {
        ContainerWebm = 2,
        ContainerMov = 4,
    };

    explicit FFTransparentVideoWriter(const char* path);
    ~FFTransparentVideoWriter() override;

    void setBitrateControl(float) override { }
    void setEnableMux(bool) override { }
    bool addVideoInput(int width, int height, float fps, int* error) override;
    bool start() override;
    bool close() override;
    // True when the encoder was drained without an error.
    bool flush();

    int containerKind() const { return mKind; }
    int packetCount() const { return mVideo.packets; }

private:
    bool addMovVideoInput(int width, int height, float fps, int* error);
    bool addWebmVideoInput(int width, int height, float fps, int* error);
    bool addEncodedVideoInput(const char* encoderName, const char* missingMessage, int pixelFormat,
        const char* const (*options)[2], int optionCount, int width, int height, float fps, int* error);

    int mWidth = 0;
    int mHeight = 0;
    int mKind = ContainerWebm;
};

} // namespace Core
} // namespace NQVideoEngine
