#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "media/BaseVideoSourceProvider.h"

class GifDecoder;

namespace NQVideoEngine {
namespace Core {

// Plays an animated GIF as a video source: a timeline of frames over all repetitions of the file, each
// composited into a full-screen RGBA canvas and uploaded into a texture.
class GifSourceProvider : public BaseVideoSourceProvider {
public:
    // With decodeFirst the first image is decoded at once (footage layers); without it only the timing is
    // read (metadata queries).
    GifSourceProvider(const std::string& path, bool decodeFirst);
    ~GifSourceProvider() override;

    bool isValid() override;
    std::string getFilePath() override;
    bool readNextFrame(RenderManager* manager) override;
    bool readFrame(RenderManager* manager, const TimeUnit& time) override;
    // Uploads the canvas into the texture, creating it when there is none; false before the first read.
    bool updateTextureWithCurrentFrameData(RenderManager* manager, std::shared_ptr<GLTexture>& texture) override;
    int64_t getCurrentFrameSize() override;
    using BaseVideoSourceProvider::getCurrentFrameData;
    // Null before the first read; else lineSize = width x 4 and a malloc'd copy of the canvas.
    unsigned char* getCurrentFrameData(unsigned long& lineSize) override;
    TimeUnit getCurrentTimeStamp() override;
    ColorFormat outputColorFormat() override;

    // Draws frame n of the whole timeline (clamped, then wrapped into one repetition); false when that
    // frame is already on the canvas or nothing could be drawn.
    bool readNextFrame(long long frame);
    // Shows the frame at that time: a time exactly at a frame's start shows the frame before it.
    bool seekToMicroseconds(long long microseconds);
    // Start time in milliseconds -> frame index, one repetition.
    std::map<uint64_t, int> getTimeMap() const { return mTimeMap; }
    bool initParams() { return true; }

    // Frame now on the canvas, -1 before the first read.
    int lastFrame() const { return mLastFrame; }
    unsigned repetitions() const { return mRepetitions; }
    // Milliseconds over all repetitions.
    int64_t totalDuration() const { return mTotalDuration; }

private:
    int mLastFrame = -1;
    int64_t mTotalDuration = 0;
    unsigned mRepetitions = 1;
    std::string mPath;
    std::map<uint64_t, int> mTimeMap;
    std::unique_ptr<GifDecoder> mDecoder;
    uint8_t* mFrameBuffer = nullptr;
    int64_t mFrameSize = 0;
    int64_t mPassDuration = 0; // milliseconds of one repetition
};

} // namespace Core
} // namespace NQVideoEngine
