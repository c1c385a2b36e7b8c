#pragma once

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/TimeUnit.h"
#include "media/AVTypes.h"
#include "media/VideoSourceMetadata.h"
#include "media/async/AsyncWorkerPool.h"
#include "media/async/ByteSize.h"
#include "media/async/CachePredictor.h"

namespace NQVideoEngine {
namespace Core {

class AVSource;
class AsyncPixelSourceLoader;
class FileResource;
class GLTextureManager;
class PixelSourceFrame;
class RenderLayer;
class AVSourceHost;
class RenderManager;
class Resource;

// The frame preloader of one loaded template. For the current frame index it works out which decoded frames
// each media file needs now and at the predicted next indices, weighs the loaders, keeps the decoded frames
// within the memory budget and posts decode requests to the worker pool, heaviest loader first. Render thread
// only, except pathWithResolution, which workers call too.
class AsyncLoaderCenter {
public:
    using FrameTable = std::map<AsyncPixelSourceLoader*, std::list<long long>>;
    using WeightTable = std::map<int, std::list<AsyncPixelSourceLoader*>, std::greater<int>>;

    static const ByteSize kMinimumCapacity;
    // How long waitForCurrentFrame waits by default.
    static constexpr int kDefaultWaitMilliseconds = 5000;

    // Starts the workers. The manager gives the source times, the frame rate, the resolution ratio and the
    // texture pool; it may be null when a subclass supplies those.
    AsyncLoaderCenter(AVSourceHost* manager, const ByteSize& budget);
    // Stops and destroys the workers (undelivered results are discarded), then the loaders.
    virtual ~AsyncLoaderCenter();
    AsyncLoaderCenter(const AsyncLoaderCenter&) = delete;
    AsyncLoaderCenter& operator=(const AsyncLoaderCenter&) = delete;

    int asyncType() const { return 0; }
    RenderManager* renderManager() const;
    // The render manager as the layer that owns rotation passes.
    RenderLayer* rootLayer() const;
    AsyncWorkerPool& pool() { return mPool; }
    AsyncPixelSourceLoader* loader(unsigned long long id) const;
    // The main composition's frame rate.
    virtual double renderFrameRate() const;

    void useMemory(const ByteSize& size) { mMemoryInUse += size; }
    void freeMemory(const ByteSize& size) { mMemoryInUse -= size; }
    const ByteSize& memoryInUse() const { return mMemoryInUse; }
    const ByteSize& capacity() const { return mCapacity; }
    const ByteSize& keepLimit() const { return mKeepLimit; }
    bool isMemoryFull() const { return mMemoryInUse >= mCapacity; }
    bool hasEnoughMemoryFor(const ByteSize& size) const { return mMemoryInUse + size <= mCapacity; }
    // True when the memory in use is at most the size.
    bool memoryExceeds(const ByteSize& size) const { return mMemoryInUse <= size; }

    // Registers the media source under key. Only file sources (sourceType 1) of the video, image, image
    // sequence, GIF and video-sequence kinds get a loader; one loader serves every source of a file.
    // frameRate is the source's own (0: the composition's). Returns the loader, or null.
    AsyncPixelSourceLoader* addLoaderFromAVSource(
        const std::string& key, AVSourceType sourceType, Resource* resource, bool matting, double frameRate);
    // The same for a media source, once its information is loaded or matting was switched on.
    AsyncPixelSourceLoader* addLoaderFromAVSource(AVSource* source);
    // Recomputes and submits the work for the index; true when every frame it needs was already there.
    bool setFrameIndex(long long index);
    long long frameIndex() const { return mFrameIndex; }
    // A source key was added, moved or forgotten, or the loaded frames were cleaned, since the last
    // setFrameIndex: the frame index's needs are stale.
    bool sourcesChanged() const { return mSourcesChanged; }
    // Per loader, the ascending timestamps (microseconds) the visible sources need at the frame index.
    void getTimeStampsForAllLoadersAtFrame(long long frame, FrameTable& out);
    bool generateLoadTaskTimestampsAndWeightsForCurrentFrameIndex();
    // Evicts to the keep limit, then requests by weight. When memory cannot be brought under the budget,
    // only the current index's missing frames are requested.
    void submitLoadTasks();
    // Evicts frames by weight until the memory in use is at most the limit; true when it is below capacity.
    bool keepMemorySize(const ByteSize& limit);
    // Every timestamp needed at the index has a frame, or its decoding failed.
    bool isFrameReady(long long frame);
    bool isCurrentFrameReady();
    // Runs the decoded results on this thread, polling every 500 microseconds, until the current frame is
    // ready; false, with a warning logged, after timeoutMilliseconds.
    bool waitForCurrentFrame(int timeoutMilliseconds = kDefaultWaitMilliseconds);
    ByteSize estimateSourceMemorySizeForCurrentFrame();
    // The decoded frame of a source at a position (media seconds; image index for sequences; 0 for images).
    PixelSourceFrame* getDataFromManager(const std::string& key, double seconds);
    AsyncPixelSourceLoader* getAVSourceRelatedLoader(const std::string& key);
    // Forgets the source key; the last key of a file unloads that file's frames.
    void unloadAVSourceRelatedLoader(const std::string& key);
    void cleanAllLoadedFrames();
    // Drops all work, delivers what was already decoded, detaches and deletes every loader.
    void removeAllLoaders();
    std::shared_ptr<GLTextureManager> getTextureManager() const;

    static bool FileExist(float& ratio, std::string& path);
    static std::string AddResolutionSuffix(const std::string& path, const std::string& suffix);
    static std::string GetPathWithResolutionScale(const std::string& path, float scale);
    // The file to read for the path at the current resolution ratio, cached; any thread. The reference stays
    // valid: entries are never removed.
    const std::string& pathWithResolution(const std::string& path);
    // The key of the path cache for a path at a ratio.
    static std::string PathCacheKey(const std::string& path, float ratio);

    const FrameTable& currentFrameTable() const { return mCurrentFrames; }
    const WeightTable& weightTable() const { return mWeights; }
    const std::map<std::string, std::string>& keyTable() const { return mKeyPaths; }
    const std::map<std::string, AsyncPixelSourceLoader*>& pathTable() const { return mPathLoaders; }
    CachePredictor& predictor() { return mPredictor; }

protected:
    // The source times the visible layers need at a time, by source key.
    virtual void generateSourceTime(const TimeUnit& time, std::map<std::string, std::vector<double>>& times);
    // The resolution ratio of the template's render settings.
    virtual float settingsResolutionRatio() const;
    virtual AsyncPixelSourceLoader* createLoader(
        FileResource* resource, const VideoSourceMetadata& metadata, bool matting);

private:
    // Re-reads the resolution ratio used by pathWithResolution.
    void refreshResolutionRatio();
    // Requests the missing frames of the current index only.
    void submitCurrentFrameRequests();

    AsyncWorkerPool mPool;
    AVSourceHost* mRenderManager;
    long long mFrameIndex = -1;
    bool mSourcesChanged = false;
    FrameTable mCurrentFrames;
    std::map<std::string, std::string> mKeyPaths;
    std::map<std::string, AsyncPixelSourceLoader*> mPathLoaders;
    std::map<unsigned long long, AsyncPixelSourceLoader*> mIdLoaders;
    WeightTable mWeights;
    CachePredictor mPredictor;
    ByteSize mMemoryInUse;
    ByteSize mCapacity;
    ByteSize mKeepLimit;
    std::mutex mPathCacheMutex; // guards the path cache and the ratio
    std::map<std::string, std::string> mPathCache;
    float mResolutionRatio = 1.0f;
};

} // namespace Core
} // namespace NQVideoEngine
