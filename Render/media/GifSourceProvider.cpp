#include "media/GifSourceProvider.h"

#include "core/GifDecoder.h"
#include "core/JxSeconds.h"
#include "core/corelog.h"
#include "gl/GLTexture.h"
#include "gl/NQPixelData.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace NQVideoEngine {
namespace Core {

GifSourceProvider::GifSourceProvider(const std::string& path, bool decodeFirst)
    : mDecoder(new GifDecoder(path.c_str(), decodeFirst))
{
    if (mDecoder->gifFile() == nullptr) {
        mMetadata.hasVideo = false;
        mMetadata.hasAudio = false;
        return;
    }
    mPath = path;
    mMetadata.width = mDecoder->getWidth();
    mMetadata.height = mDecoder->getHeight();
    mMetadata.format = ColorFormatRGBA;
    mMetadata.hasVideo = true;
    mRepetitions = static_cast<unsigned>(mDecoder->getLoopCount()) + 1;

    const int frames = mDecoder->getFrameCount();
    if (frames == 1) {
        mTimeMap[0] = 0;
        mPassDuration = 100;
    } else {
        uint64_t start = 0;
        for (int i = 0; i < frames; ++i) {
            mTimeMap[start] = i;
            const int delay = mDecoder->getDelay(i);
            start += delay == 0 ? 100 : static_cast<uint64_t>(delay);
        }
        mPassDuration = static_cast<int64_t>(start);
    }
    mTotalDuration = mPassDuration * mRepetitions;
    mMetadata.frameCount = static_cast<int64_t>(frames) * mRepetitions;
    mMetadata.duration = static_cast<double>(mRepetitions) * static_cast<double>(mPassDuration) / 1000.0;
    mMetadata.fps = static_cast<double>(mMetadata.frameCount) / mMetadata.duration;
    mFrameSize = static_cast<int64_t>(mMetadata.width) * mMetadata.height * 4;
}

GifSourceProvider::~GifSourceProvider()
{
    std::free(mFrameBuffer);
}

bool GifSourceProvider::isValid()
{
    return mMetadata.hasVideo || mMetadata.hasAudio;
}

std::string GifSourceProvider::getFilePath()
{
    return mPath;
}

bool GifSourceProvider::readNextFrame(RenderManager*)
{
    return readNextFrame(static_cast<long long>(mLastFrame) + 1);
}

bool GifSourceProvider::readFrame(RenderManager*, const TimeUnit& time)
{
    return seekToMicroseconds(static_cast<long long>(time.seconds() * 1000000.0));
}

bool GifSourceProvider::readNextFrame(long long frame)
{
    if (mDecoder->gifFile() == nullptr) {
        return false;
    }
    long long total = mMetadata.frameCount;
    if (total == 0) {
        total = JxSeconds2Frames(mMetadata.duration, mMetadata.fps, true);
        mMetadata.frameCount = total;
    }
    const long long perLoop = total / mRepetitions;
    if (perLoop <= 0) {
        return false;
    }
    const int target = static_cast<int>(std::min(std::max(frame, 0LL), total - 1) % perLoop);
    if (mFrameBuffer == nullptr) {
        mFrameBuffer = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(mFrameSize), 1));
        if (mFrameBuffer == nullptr) {
            JXLogError("Gif frame buffer of %lld bytes could not be allocated", static_cast<long long>(mFrameSize));
            return false;
        }
    } else if (target == mLastFrame) {
        return false;
    }
    if (target < mLastFrame) {
        mLastFrame = -1;
    }
    const bool drawn = mDecoder->drawFrame(target, reinterpret_cast<uint32_t*>(mFrameBuffer), mLastFrame);
    mLastFrame = target;
    return drawn;
}

bool GifSourceProvider::seekToMicroseconds(long long microseconds)
{
    if (mTimeMap.empty() || mPassDuration <= 0) {
        return false;
    }
    long long ms = std::min(std::max(microseconds / 1000, 0LL), static_cast<long long>(mTotalDuration));
    // Into one repetition by the remainder, as reading by index wraps; the very end stays the last frame.
    ms = ms >= mTotalDuration ? mPassDuration : ms % mPassDuration;
    const auto next = mTimeMap.lower_bound(static_cast<uint64_t>(ms));
    int frame;
    if (next == mTimeMap.begin()) {
        frame = next->second;
    } else if (next == mTimeMap.end()) {
        frame = std::prev(mTimeMap.end())->second;
    } else {
        frame = std::prev(next)->second;
    }
    return readNextFrame(static_cast<long long>(frame));
}

bool GifSourceProvider::updateTextureWithCurrentFrameData(RenderManager*, std::shared_ptr<GLTexture>& texture)
{
    if (mFrameBuffer == nullptr) {
        return false;
    }
    auto picture = std::make_shared<NQPixelData>(mFrameBuffer, mMetadata.width, mMetadata.height, ColorFormatRGBA);
    // Rows run top to bottom, so the texture is marked flipped.
    const bool uploaded = UpdatePixelDataTexture(texture, picture, AVFileTypeGIF);
    picture->release();
    return uploaded;
}

int64_t GifSourceProvider::getCurrentFrameSize()
{
    return mFrameSize;
}

unsigned char* GifSourceProvider::getCurrentFrameData(unsigned long& lineSize)
{
    if (mFrameBuffer == nullptr) {
        return nullptr;
    }
    auto* copy = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(mFrameSize)));
    if (copy == nullptr) {
        return nullptr;
    }
    std::memcpy(copy, mFrameBuffer, static_cast<size_t>(mFrameSize));
    lineSize = static_cast<unsigned long>(mMetadata.width) * 4;
    return copy;
}

TimeUnit GifSourceProvider::getCurrentTimeStamp()
{
    if (mTimeMap.empty()) {
        return TimeUnit();
    }
    uint64_t start;
    if (mLastFrame <= 0) {
        start = mTimeMap.begin()->first;
    } else if (mLastFrame >= static_cast<int>(mTimeMap.size())) {
        start = std::prev(mTimeMap.end())->first;
    } else {
        start = std::next(mTimeMap.begin(), mLastFrame)->first;
    }
    return TimeUnit(static_cast<double>(start) / 1000.0, mMetadata.fps);
}

ColorFormat GifSourceProvider::outputColorFormat()
{
    return static_cast<ColorFormat>(mMetadata.format);
}

} // namespace Core
} // namespace NQVideoEngine
