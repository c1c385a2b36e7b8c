#pragma once

#include <map>
#include <memory>
#include <string>

#include "gl/GLTexture.h"
#include "media/BaseVideoSourceProvider.h"
#include "media/VideoSequenceData.h"

namespace NQVideoEngine {
namespace Core {

class VideoSourceProvider;

// Video files played back to back as one source: one decoder open at a time, switched when the read time
// crosses into another item, and one GL texture (sized by the first item uploaded) for all items.
class VideoSequenceProvider : public BaseVideoSourceProvider {
public:
    // context is handed to the inner providers, never dereferenced.
    VideoSequenceProvider(VideoSequenceData data, void* context);
    ~VideoSequenceProvider() override;

    bool isValid() override;
    // The item now open; empty when none is.
    std::string getFilePath() override;
    bool readNextFrame(RenderManager* manager) override;
    bool readFrame(RenderManager* manager, const TimeUnit& time) override;
    bool updateTextureWithCurrentFrameData(RenderManager* manager, std::shared_ptr<GLTexture>& texture) override;
    bool ownTexture() override;
    int64_t getCurrentFrameSize() override;
    // The open item's frame with the item decoder's own size.
    unsigned char* getCurrentFrameData(unsigned long& lineSize, int& width, int& height) override;
    unsigned char* getCurrentFrameData(unsigned long& lineSize) override;
    TimeUnit getCurrentTimeStamp() override;
    ColorFormat outputColorFormat() override;

    // Positions on sequence time t (seconds); true when no item could be opened or the item's frame changed.
    bool read(RenderManager* manager, double t);
    // Item start on the sequence time line -> item path.
    const std::map<double, std::string>& itemStarts() const { return mStarts; }

private:
    double sequenceFps();

    void* mContext;
    VideoSequenceData mData;
    bool mValid = false;
    double mLastTime = -1.0;
    std::string mCurrentPath;
    std::unique_ptr<VideoSourceProvider> mCurrent;
    std::map<double, std::string> mStarts;
    GLTexture mTexture;
};

} // namespace Core
} // namespace NQVideoEngine
