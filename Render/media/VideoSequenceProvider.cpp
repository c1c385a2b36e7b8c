/*
 * Plays a list of video files as one source. The constructor settles the metadata and lays the
 * items on a time line by adding up their durations; read() finds the item for a sequence time,
 * swaps the decoder when the path changes and reads the frame at the item's local time. Both
 * frame-reading methods go through read(), which records the time that stepping continues from.
 * Texture updates and frame-data calls then work on the decoder left open, so they give nothing
 * while none is.
 */
#include "media/VideoSequenceProvider.h"

#include <iterator>

#include "core/FileManager.h"
#include "media/FFVideoReader.h"
#include "media/VideoSourceProvider.h"

namespace NQVideoEngine {
namespace Core {

VideoSequenceProvider::VideoSequenceProvider(VideoSequenceData data, void* context)
    : mContext(context)
    , mData(std::move(data))
{
    if (mData.items.empty()) {
        return;
    }
    if (mData.width > 0 && mData.height > 0 && mData.fps > 0) {
        mMetadata.width = mData.width;
        mMetadata.height = mData.height;
        mMetadata.fps = mData.fps;
        mMetadata.rotation = mData.rotation;
        mMetadata.hasVideo = true;
    } else if (FileManager::exist(mData.items.front().path)) {
        VideoSourceProvider probe(mData.items.front().path, mContext, 1);
        mMetadata = probe.getMetadata();
    }
    if (!mMetadata.hasVideo) {
        return;
    }
    // Starts come from the summed durations, not from each item's startTime: durations 2, 3 and 4
    // give starts 0, 2 and 5 and a total of 9.
    double start = 0;
    for (const VideoSequenceData::VideoData& item : mData.items) {
        // A later item at the same start replaces a zero-length one before it.
        mStarts[start] = item.path;
        start += item.duration;
    }
    mMetadata.duration = start;
    mValid = true;
}

VideoSequenceProvider::~VideoSequenceProvider()
{
    DeleteTexture(mTexture);
    mCurrent.reset();
}

bool VideoSequenceProvider::isValid()
{
    return mValid;
}

std::string VideoSequenceProvider::getFilePath()
{
    return mCurrentPath;
}

double VideoSequenceProvider::sequenceFps()
{
    if (mMetadata.fps == 0 && mMetadata.duration > 0) {
        mMetadata.fps = static_cast<double>(mMetadata.frameCount) / mMetadata.duration;
    }
    return mMetadata.fps;
}

bool VideoSequenceProvider::read(RenderManager* manager, double t)
{
    if (mStarts.empty()) {
        return false;
    }
    // upper_bound gives the first item starting after t, so the one before it is wanted. With
    // starts 0, 2 and 5, t = 3 picks the item at 2 with local time 1; a time past the end stays on
    // the last item.
    auto item = mStarts.upper_bound(t);
    double local = 0;
    if (item == mStarts.begin()) {
        // Before the first item: its first frame.
    } else {
        item = std::prev(item);
        local = t - item->first;
    }
    const std::string& path = item->second;
    // Neighbouring items with the same path keep the decoder. Otherwise the old one is closed
    // before the next opens, and the path is recorded only on success, so a failed item is tried
    // again at the next read.
    if (path != mCurrentPath || !mCurrent) {
        mCurrent.reset();
        mCurrentPath.clear();
        if (FileManager::exist(path)) {
            std::unique_ptr<VideoSourceProvider> next(new VideoSourceProvider(path, mContext, 4));
            if (next->getMetadata().hasVideo) {
                mCurrent = std::move(next);
                mCurrentPath = path;
            } else if (FFVideoReader::isOutOfMemory(next->openError())) {
                // Tried again at a later frame.
                FFVideoReader::logOutOfMemory(path, next->openError());
                // Returning before mLastTime is set makes readNextFrame ask for the same time
                // again.
                return false;
            }
        }
    }
    mLastTime = t;
    if (!mCurrent) {
        // An item that cannot be opened still counts as read: the time has moved on, so stepping
        // can pass beyond it.
        return true;
    }
    return mCurrent->readFrame(manager, TimeUnit(local, sequenceFps()));
}

bool VideoSequenceProvider::readFrame(RenderManager* manager, const TimeUnit& time)
{
    return read(manager, time.seconds());
}

bool VideoSequenceProvider::readNextFrame(RenderManager* manager)
{
    const double fps = sequenceFps();
    if (!(fps > 0)) {
        return false;
    }
    // Before the first read the next frame is the first one.
    return read(manager, mLastTime < 0 ? 0.0 : mLastTime + 1.0 / fps);
}

bool VideoSequenceProvider::updateTextureWithCurrentFrameData(
    RenderManager* manager, std::shared_ptr<GLTexture>& texture)
{
    if (!mCurrent) {
        return false;
    }
    if (!mCurrent->ownTexture() && !texture && mTexture.id == 0) {
        const VideoSourceMetadata& inner = mCurrent->getMetadata();
        mTexture = CreateTexture(inner.width, inner.height, true, nullptr);
    }
    // Once made, the shared texture replaces whatever the caller passed in.
    if (mTexture.id != 0) {
        texture = std::make_shared<GLTexture>(mTexture);
    }
    return mCurrent->updateTextureWithCurrentFrameData(manager, texture);
}

bool VideoSequenceProvider::ownTexture()
{
    return true;
}

int64_t VideoSequenceProvider::getCurrentFrameSize()
{
    return mCurrent ? mCurrent->getCurrentFrameSize() : 0;
}

unsigned char* VideoSequenceProvider::getCurrentFrameData(unsigned long& lineSize, int& width, int& height)
{
    if (!mCurrent) {
        lineSize = 0;
        width = 0;
        height = 0;
        return nullptr;
    }
    return mCurrent->getCurrentFrameData(lineSize, width, height);
}

unsigned char* VideoSequenceProvider::getCurrentFrameData(unsigned long& lineSize)
{
    if (!mCurrent) {
        lineSize = 0;
        return nullptr;
    }
    return mCurrent->getCurrentFrameData(lineSize);
}

// Sequence time, not the open item's local time; -1 before the first read.
TimeUnit VideoSequenceProvider::getCurrentTimeStamp()
{
    return TimeUnit(mLastTime, mMetadata.fps);
}

ColorFormat VideoSequenceProvider::outputColorFormat()
{
    return ColorFormatRGBA;
}

} // namespace Core
} // namespace NQVideoEngine
