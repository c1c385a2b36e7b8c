/*
 * Keeps raw frame pointers in a map by timestamp and moves timestamps between lists as frames are
 * asked for, arrive, fail or stop being wanted. queueFrameRequests feeds the pending list.
 * addFrame and markFailed take a timestamp out of it when its result comes in, and
 * dequeueFramesUnneeded withdraws those outside the keep list. The loader owns its frames: what
 * addFrame reports to the centre as used memory, purgeFrame gives back. Nothing here locks, so the
 * maps and lists belong to one thread.
 */
#include "media/async/AsyncSourceLoader.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/Unique.h"
#include "core/corelog.h"
#include "gl/passes/RotateRenderPass.h"
#include "media/FileResource.h"
#include "media/FileResourceManager.h"
#include "media/async/AsyncLoaderCenter.h"
#include "media/async/SourceFrame.h"

namespace NQVideoEngine {
namespace Core {

namespace {

bool contains(const std::list<long long>& list, long long value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace

AsyncSourceLoader::AsyncSourceLoader(AsyncLoaderCenter* center, FileResource* resource)
    : mId(static_cast<unsigned long long>(Unique::getUniqueID()))
    , mCenter(center)
    , mResource(resource)
{
    if (mResource != nullptr) {
        FileResourceManager::shared()->retainFileResource(mResource);
    }
}

AsyncSourceLoader::~AsyncSourceLoader()
{
    // Virtual calls made here reach this class's purgeFrame, since any derived part is already
    // destroyed.
    purgeAllFrames();
    if (mResource != nullptr) {
        FileResourceManager::shared()->releaseFileResource(mResource);
    }
}

AVFileType AsyncSourceLoader::sourceType() const
{
    return mResource != nullptr ? mResource->fileType : AVFileTypeGeneric;
}

std::shared_ptr<GLTextureManager> AsyncSourceLoader::getTextureManager() const
{
    return mCenter != nullptr ? mCenter->getTextureManager() : nullptr;
}

// A null or pixel-less entry counts as missing here, although it stays in the table until a purge
// drops it.
PixelSourceFrame* AsyncSourceLoader::frame(long long timestamp) const
{
    auto it = mFrames.find(timestamp);
    return it != mFrames.end() && it->second != nullptr && it->second->contentLoaded() ? it->second : nullptr;
}

void AsyncSourceLoader::purgeFrame(PixelSourceFrame* frame)
{
    if (frame == nullptr) {
        return;
    }
    // The size is read while the pixels are still held, so the centre gets back what the loaded
    // frame reported.
    const ByteSize size = frame->size();
    if (!frame->freeContent()) {
        return;
    }
    if (mCenter != nullptr) {
        mCenter->freeMemory(size);
    }
    delete frame;
}

bool AsyncSourceLoader::addFrame(long long timestamp, PixelSourceFrame* frame)
{
    auto it = mFrames.find(timestamp);
    if (it != mFrames.end()) {
        PixelSourceFrame* old = it->second;
        // The table points to the new frame before the old one is dropped, so it does not hold a
        // deleted pointer. Storing the same pointer again must not delete it.
        it->second = frame;
        if (old != frame) {
            dropFrame(old);
        }
    } else {
        mFrames[timestamp] = frame;
    }
    if (mCenter != nullptr && frame != nullptr) {
        mCenter->useMemory(frame->size());
    }
    mFailed.erase(timestamp);
    auto pending = std::find(mPending.begin(), mPending.end(), timestamp);
    // False marks a late result whose request was withdrawn or forgotten; the frame is stored all
    // the same.
    if (pending == mPending.end()) {
        return false;
    }
    mPending.erase(pending);
    return true;
}

void AsyncSourceLoader::markFailed(long long timestamp)
{
    forgetPending(timestamp);
    // A frame with pixels outranks a failure, so a timestamp that can already be shown is not
    // recorded as failed.
    if (!hasFrame(timestamp, false)) {
        mFailed.insert(timestamp);
    }
}

void AsyncSourceLoader::forgetPending(long long timestamp)
{
    auto pending = std::find(mPending.begin(), mPending.end(), timestamp);
    if (pending != mPending.end()) {
        mPending.erase(pending);
    }
}

void AsyncSourceLoader::dropFrame(PixelSourceFrame* frame)
{
    if (frame != nullptr && !frame->contentLoaded()) {
        delete frame;
        return;
    }
    purgeFrame(frame);
}

void AsyncSourceLoader::purgeFramesExcept(const std::list<long long>& keep)
{
    for (auto it = mFrames.begin(); it != mFrames.end();) {
        if (contains(keep, it->first)) {
            ++it;
            continue;
        }
        PixelSourceFrame* frame = it->second;
        // The entry leaves the table before its frame is deleted, and erase supplies the next
        // valid iterator.
        it = mFrames.erase(it);
        dropFrame(frame);
    }
}

void AsyncSourceLoader::purgeUnneededFrames()
{
    std::string text = "Keep Frame [";
    for (long long timestamp : mKeep) {
        text += std::to_string(timestamp) + ",";
    }
    text += "]\n";
    JXLogTrace("%s", text.c_str());
    purgeFramesExcept(mKeep);
}

void AsyncSourceLoader::purgeAllFrames()
{
    std::map<long long, PixelSourceFrame*> frames;
    // After the swap the member table is already empty while the frames are being deleted.
    frames.swap(mFrames);
    for (auto& entry : frames) {
        dropFrame(entry.second);
    }
}

void AsyncSourceLoader::unload()
{
    purgeAllFrames();
}

void AsyncSourceLoader::forgetPendingFrames()
{
    mPending.clear();
    mUnneeded.clear();
    mFailed.clear();
}

void AsyncSourceLoader::removeAVSourceReference(const std::string& key)
{
    // An unknown key returns early, so removing a reference twice does not unload the frames.
    if (mReferences.erase(key) == 0) {
        return;
    }
    if (mReferences.empty()) {
        unload();
    }
}

ByteSize AsyncSourceLoader::scanMemorySize() const
{
    ByteSize total;
    for (const auto& entry : mFrames) {
        if (entry.second != nullptr && entry.second->contentLoaded()) {
            total += entry.second->size();
        }
    }
    return total;
}

void AsyncSourceLoader::queueFrameRequests()
{
    // The requests are copied and mRequests keeps its content. With requests [0, 40] and pending
    // [40, 80] the list becomes [0, 40, 40, 80], then [0, 40, 80].
    mPending.insert(mPending.begin(), mRequests.begin(), mRequests.end());
    mPending.unique();
}

std::list<long long>& AsyncSourceLoader::dequeueFramesUnneeded()
{
    // The returned reference is to a member that the next call overwrites. With pending [0, 40,
    // 80] and keep [40], it returns [0, 80] and leaves [40] pending.
    mUnneeded.clear();
    for (auto it = mPending.begin(); it != mPending.end();) {
        if (contains(mKeep, *it)) {
            ++it;
        } else {
            mUnneeded.push_back(*it);
            it = mPending.erase(it);
        }
    }
    return mUnneeded;
}

bool AsyncSourceLoader::hasFrame(long long timestamp, bool includePending) const
{
    if (frame(timestamp) != nullptr) {
        return true;
    }
    return includePending && contains(mPending, timestamp);
}

void AsyncSourceLoader::forgetFailuresExceptKept()
{
    for (auto it = mFailed.begin(); it != mFailed.end();) {
        it = contains(mKeep, *it) ? std::next(it) : mFailed.erase(it);
    }
}

AsyncPixelSourceLoader::AsyncPixelSourceLoader(
    AsyncLoaderCenter* center, FileResource* resource, const VideoSourceMetadata& metadata, bool matting)
    : AsyncSourceLoader(center, resource)
    , mMatting(matting)
    , mMetadata(metadata)
{
}

// Defined here because deleting the rotation pass needs its full type, which the header only
// forward-declares.
AsyncPixelSourceLoader::~AsyncPixelSourceLoader() = default;

int AsyncPixelSourceLoader::RotationTypeForAngle(double degrees)
{
    // Converting NaN or infinity to an integer is undefined, so such angles count as unrotated.
    if (!std::isfinite(degrees)) {
        return 0;
    }
    // fmod comes first so that huge angles fit the integer. The second modulo catches rounding up
    // to a full turn: 359.7 becomes 360, then 0. An angle of -90 becomes 270 and gives type 3.
    long long angle = static_cast<long long>(std::round(std::fmod(degrees, 360.0))) % 360;
    if (angle < 0) {
        angle += 360;
    }
    if (angle <= 45 || angle >= 316) {
        return 0;
    }
    if (angle <= 135) {
        return 1;
    }
    return angle <= 225 ? 2 : 3;
}

void AsyncPixelSourceLoader::prepareRotatePass()
{
    // The size is refreshed on each call and is the one before rotation; the pass is made once and
    // then kept.
    mSourceWidth = mMetadata.width;
    mSourceHeight = mMetadata.height;
    if (mRotatePass) {
        return;
    }
    const int type = RotationTypeForAngle(mMetadata.rotation);
    if (type == 0) {
        return;
    }
    mRotatePass.reset(new RotateRenderPass(mCenter != nullptr ? mCenter->rootLayer() : nullptr, mMetadata.width,
        mMetadata.height, type, mMetadata.colorTrc, mMetadata.colorPrimaries));
}

ByteSize AsyncPixelSourceLoader::estimateFrameMemorySize() const
{
    // Widening the width first keeps the product out of int range limits: 1920 x 1080 gives
    // 6,220,800 bytes for formats 1 and 5, otherwise 8,294,400.
    const long long bytesPerPixel = mMetadata.format == 1 || mMetadata.format == 5 ? 3 : 4;
    return ByteSize(static_cast<long long>(mMetadata.width) * mMetadata.height * bytesPerPixel);
}

} // namespace Core
} // namespace NQVideoEngine
