#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "media/AVTypes.h"
#include "media/VideoSourceMetadata.h"
#include "media/async/ByteSize.h"

namespace NQVideoEngine {
namespace Core {

class AsyncLoaderCenter;
class FileResource;
class GLTextureManager;
class PixelSourceFrame;
class RotateRenderPass;
struct BaseWorkerMessage;

// The decoded frames of one media file by timestamp (microseconds), and which timestamps the loader centre
// wants kept, is asking for and is waiting for. Everything runs on the render thread except requestFrame and
// detachLoader, which workers call on their own thread.
class AsyncSourceLoader {
public:
    // Retains the resource.
    AsyncSourceLoader(AsyncLoaderCenter* center, FileResource* resource);

    // Frees the frame's pixels and memory (a frame without pixels is left alone); the caller removes the
    // table entry.
    virtual void purgeFrame(PixelSourceFrame* frame);
    // Stores the frame (replacing one at that timestamp) and counts its memory; true when the timestamp was
    // pending.
    virtual bool addFrame(long long timestamp, PixelSourceFrame* frame);
    // Purges every frame and releases the resource.
    virtual ~AsyncSourceLoader();
    // Purges every frame.
    virtual void unload();
    // Each returns the number of worker tasks the message finishes.
    virtual int handleFrameMessage(const std::shared_ptr<BaseWorkerMessage>& result) = 0;
    virtual int handleDetachMessage(const std::shared_ptr<BaseWorkerMessage>& result) = 0;
    // Worker thread: decodes the timestamp a request carries; the result always answers that timestamp.
    virtual std::shared_ptr<BaseWorkerMessage> requestFrame(const std::shared_ptr<BaseWorkerMessage>& request) = 0;
    // Worker thread: releases the decoder.
    virtual std::shared_ptr<BaseWorkerMessage> detachLoader(const std::shared_ptr<BaseWorkerMessage>& message) = 0;

    AsyncSourceLoader(const AsyncSourceLoader&) = delete;
    AsyncSourceLoader& operator=(const AsyncSourceLoader&) = delete;

    unsigned long long id() const { return mId; }
    AVFileType sourceType() const;
    bool valid() const { return mValid; }
    FileResource* resource() const { return mResource; }
    AsyncLoaderCenter* center() const { return mCenter; }
    std::shared_ptr<GLTextureManager> getTextureManager() const;

    int weight() const { return mWeight; }
    void setWeight(int weight) { mWeight = weight; }
    void addWeight(int weight) { mWeight += weight; }

    std::list<long long>& requestFrameTimeStamps() { return mRequests; }
    std::list<long long>& keepFrameTimeStamps() { return mKeep; }
    const std::list<long long>& pendingFrameTimeStamps() const { return mPending; }
    const std::list<long long>& unneededFrameTimeStamps() const { return mUnneeded; }
    const std::map<long long, PixelSourceFrame*>& frames() const { return mFrames; }
    // The frame at exactly that timestamp when it holds pixels, else null.
    PixelSourceFrame* frame(long long timestamp) const;

    void purgeFramesExcept(const std::list<long long>& keep);
    // Keeps only the frames of the keep list.
    void purgeUnneededFrames();
    void purgeAllFrames();
    // Forgets the timestamps asked for (their results may still arrive) and those that failed.
    void forgetPendingFrames();

    void addAVSourceReference(const std::string& key) { mReferences[key] = 1; }
    // Drops the reference and nothing else.
    void eraseAVSourceReference(const std::string& key) { mReferences.erase(key); }
    // The last reference gone, the frames go too; the loader stays registered.
    void removeAVSourceReference(const std::string& key);
    const std::map<std::string, int>& references() const { return mReferences; }

    // Sum of the sizes of the frames holding pixels.
    ByteSize scanMemorySize() const;
    // The request list moves to the front of the pending list (adjacent repeats dropped).
    void queueFrameRequests();
    // Moves the pending timestamps not in the keep list to the unneeded list, which it returns.
    std::list<long long>& dequeueFramesUnneeded();
    // A frame with pixels at exactly that timestamp, or (with includePending) a request still out for it.
    bool hasFrame(long long timestamp, bool includePending) const;
    // Decoding of the timestamp failed: no frame will come for it while it stays wanted.
    bool hasFailed(long long timestamp) const { return mFailed.count(timestamp) != 0; }
    // A frame is there or none will come: nothing more to wait for.
    bool isFrameFinished(long long timestamp) const { return hasFrame(timestamp, false) || hasFailed(timestamp); }
    // Forgets the failures of timestamps no longer in the keep list, so they are tried again when wanted anew.
    void forgetFailuresExceptKept();

protected:
    // A result without a frame: the timestamp is no longer pending and is recorded as failed.
    void markFailed(long long timestamp);
    // A frame asked for and not given, to be asked for again.
    void forgetPending(long long timestamp);
    // Purges a frame with pixels, deletes one without.
    void dropFrame(PixelSourceFrame* frame);

    bool mValid = true;
    unsigned long long mId;
    int mWeight = 0;
    AsyncLoaderCenter* mCenter;
    std::map<long long, PixelSourceFrame*> mFrames;
    FileResource* mResource;
    std::list<long long> mRequests;
    std::list<long long> mKeep;
    std::list<long long> mUnneeded;
    std::list<long long> mPending;
    std::map<std::string, int> mReferences;
    std::set<long long> mFailed;
};

// A loader of pictures: the media's metadata, the matting flag and the rotation pass of rotated videos.
class AsyncPixelSourceLoader : public AsyncSourceLoader {
public:
    AsyncPixelSourceLoader(
        AsyncLoaderCenter* center, FileResource* resource, const VideoSourceMetadata& metadata, bool matting);
    ~AsyncPixelSourceLoader() override;

    const VideoSourceMetadata& meta() const { return mMetadata; }
    void setMatting(bool matting) { mMatting.store(matting); }
    bool matting() const { return mMatting.load(); }
    int sourceWidth() const { return mSourceWidth; }
    int sourceHeight() const { return mSourceHeight; }
    RotateRenderPass* rotateRenderPass() const { return mRotatePass.get(); }

    // Takes the source size from the metadata and makes the rotation pass a rotated video needs (GL thread).
    void prepareRotatePass();
    // Width x height x bytes per pixel of one frame as the metadata describes it.
    ByteSize estimateFrameMemorySize() const;
    // The rotation type (0 none, 1 quarter, 2 half, 3 three quarters) of an angle in degrees.
    static int RotationTypeForAngle(double degrees);

protected:
    int mSourceWidth = 0;
    int mSourceHeight = 0;
    std::atomic<bool> mMatting;
    std::unique_ptr<RotateRenderPass> mRotatePass;
    VideoSourceMetadata mMetadata;
};

} // namespace Core
} // namespace NQVideoEngine
