#pragma once

#include <memory>
#include <string>

#include "media/BaseVideoSourceProvider.h"

namespace NQVideoEngine {
namespace Core {

class FFVideoReader;
struct VideoSourceProviderPrivate;

// Frames of one video file, decoded to RGBA by an FFVideoReader and uploaded into GL textures. One thread at
// a time; the upload needs the GL context of the calling thread.
class VideoSourceProvider : public BaseVideoSourceProvider {
public:
    // context is opaque and ignored; threads: 4 to play a file, 1 to probe its metadata.
    VideoSourceProvider(const std::string& path, void* context, int threads);
    ~VideoSourceProvider() override;

    bool isValid() override;
    int openError() override;
    std::string getFilePath() override;
    bool readNextFrame(RenderManager* manager) override;
    bool readFrame(RenderManager* manager, const TimeUnit& time) override;
    // Updates the caller's texture in place, or creates one of the frame's size when the pointer is empty.
    bool updateTextureWithCurrentFrameData(RenderManager* manager, std::shared_ptr<GLTexture>& texture) override;
    int64_t getCurrentFrameSize() override;
    unsigned char* getCurrentFrameData(unsigned long& lineSize, int& width, int& height) override;
    unsigned char* getCurrentFrameData(unsigned long& lineSize) override;
    TimeUnit getCurrentTimeStamp() override;
    ColorFormat outputColorFormat() override;
    bool currentFrameOpaque() override;

    // Recorded only.
    void setMattingEnable(bool enable);
    bool mattingEnabled() const;
    void matting(unsigned char* pixels, int length);

    FFVideoReader* reader() const;

private:
    std::unique_ptr<VideoSourceProviderPrivate> d;
};

} // namespace Core
} // namespace NQVideoEngine
