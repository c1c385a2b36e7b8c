#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/TimeUnit.h"
#include "gl/ColorFormat.h"
#include "media/VideoSourceMetadata.h"

namespace NQVideoEngine {
namespace Core {

class GLTexture;
class RenderManager;

// Abstract source of video frames. The render manager argument is passed through; a provider need not use
// it. A provider is valid when its metadata has video or audio.
class BaseVideoSourceProvider {
public:
    // Metadata zeroed (pixel ratio 1, default times): not valid.
    BaseVideoSourceProvider() = default;
    BaseVideoSourceProvider(const BaseVideoSourceProvider&) = delete;
    BaseVideoSourceProvider& operator=(const BaseVideoSourceProvider&) = delete;

    virtual bool isValid() = 0;
    // The FFmpeg error at which opening the source failed (FFVideoReader::openError); base: 0, none known.
    virtual int openError() { return 0; }
    virtual std::string getFilePath() = 0;
    virtual bool readNextFrame(RenderManager* manager) = 0;
    // Base: false.
    virtual bool readFrame(RenderManager* manager, const TimeUnit& time);
    virtual bool updateTextureWithCurrentFrameData(RenderManager* manager, std::shared_ptr<GLTexture>& texture) = 0;
    // Base: false.
    virtual bool ownTexture();
    virtual int64_t getCurrentFrameSize() = 0;
    // Base: null.
    virtual unsigned char* getCurrentFrameData(unsigned long& lineSize, int& width, int& height);
    // A malloc'd copy of the current frame owned by the caller, or null.
    virtual unsigned char* getCurrentFrameData(unsigned long& lineSize) = 0;
    // Base: frame 0 at 30 fps.
    virtual TimeUnit getCurrentTimeStamp();
    virtual ColorFormat outputColorFormat() = 0;
    // Whether every pixel of the frame last put into a texture is opaque; false when not known.
    virtual bool currentFrameOpaque() { return false; }
    virtual ~BaseVideoSourceProvider();

    // The provider's own record, not a copy.
    VideoSourceMetadata& getMetadata() { return mMetadata; }

protected:
    VideoSourceMetadata mMetadata;
};

} // namespace Core
} // namespace NQVideoEngine
