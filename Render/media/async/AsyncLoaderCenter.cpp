/*
 * Turns a frame index into decode work. A source key leads to a file path and the path to a
 * loader, so several sources of one file share its frames. setFrameIndex asks the host for source
 * times, fills the keep and request lists of the loaders and groups them by weight;
 * submitLoadTasks then frees memory and posts the work to the pool. Decoded results arrive when
 * the pool's message callbacks are flushed on the render thread, after which getDataFromManager
 * finds frames by key and time.
 */
#include "media/async/AsyncLoaderCenter.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <set>

#include "core/ImageLoader.h"
#include "core/JxSeconds.h"
#include "core/corelog.h"
#include "gl/GLGlobalSettings.h"
#include "media/AVSource.h"
#include "media/AVSourceHost.h"
#include "media/FileResource.h"
#include "media/GIFResource.h"
#include "media/ImageResource.h"
#include "media/ImageSequenceResource.h"
#include "media/MediaPathResolver.h"
#include "media/VideoResource.h"
#include "media/VideoSequenceData.h"
#include "media/VideoSequenceResource.h"
#include "media/async/ShareSourceLoader.h"
#include "media/async/SourceFrame.h"

namespace NQVideoEngine {
namespace Core {

const ByteSize AsyncLoaderCenter::kMinimumCapacity = ByteSize::FromMegaBytes(500);

namespace {

// The metadata of a still image shown as a one-second picture.
VideoSourceMetadata imageMetadata(const ImageResource& image, double frameRate)
{
    VideoSourceMetadata metadata;
    metadata.width = image.metadata.width;
    metadata.height = image.metadata.height;
    metadata.format = 2;
    metadata.fps = frameRate;
    metadata.hasVideo = true;
    metadata.duration = 1.0;
    metadata.flip = true;
    return metadata;
}

} // namespace

AsyncLoaderCenter::AsyncLoaderCenter(AVSourceHost* manager, const ByteSize& budget)
    : mRenderManager(manager)
    , mCapacity(budget)
    , mKeepLimit(budget)
{
    // The image loader is made here, on the render thread, before any worker can ask for it.
    ImageLoader::instance();
    // Started in the constructor body, when all members are built, because the pool is handed this
    // object.
    mPool.startWorkerPool(this);
}

AsyncLoaderCenter::~AsyncLoaderCenter()
{
    mPool.stopWorkerPool();
    // Nothing may run on a worker thread once the loaders go.
    mPool.destroyWorkers();
    // Each loader is registered in both the id and the path table, so it is deleted through the id
    // table alone. The other tables hold plain pointers to the same objects.
    for (auto& entry : mIdLoaders) {
        delete entry.second;
    }
    mIdLoaders.clear();
    mPathLoaders.clear();
    mCurrentFrames.clear();
    mWeights.clear();
}

RenderManager* AsyncLoaderCenter::renderManager() const
{
    return mRenderManager != nullptr ? mRenderManager->sourceHostManager() : nullptr;
}

RenderLayer* AsyncLoaderCenter::rootLayer() const
{
    return mRenderManager != nullptr ? mRenderManager->sourceHostLayer() : nullptr;
}

AsyncPixelSourceLoader* AsyncLoaderCenter::loader(unsigned long long id) const
{
    auto it = mIdLoaders.find(id);
    return it != mIdLoaders.end() ? it->second : nullptr;
}

double AsyncLoaderCenter::renderFrameRate() const
{
    return mRenderManager != nullptr ? mRenderManager->sourceHostFrameRate() : 0.0;
}

// Without a host the map is left as it came, so at an index no loader needs a frame and the index
// counts as ready.
void AsyncLoaderCenter::generateSourceTime(const TimeUnit& time, std::map<std::string, std::vector<double>>& times)
{
    if (mRenderManager != nullptr) {
        mRenderManager->sourceHostSourceTimes(time, times);
    }
}

float AsyncLoaderCenter::settingsResolutionRatio() const
{
    if (mRenderManager == nullptr) {
        return 1.0f;
    }
    std::shared_ptr<GLGlobalSettings> settings = mRenderManager->sourceHostGLSettings();
    return settings ? settings->resolutionRatio() : 1.0f;
}

AsyncPixelSourceLoader* AsyncLoaderCenter::createLoader(
    FileResource* resource, const VideoSourceMetadata& metadata, bool matting)
{
    return new ShareSourceLoader(this, resource, metadata, matting);
}

void AsyncLoaderCenter::refreshResolutionRatio()
{
    // The host is asked before the mutex is taken, so the lock covers only the assignment that
    // workers must not see halfway in pathWithResolution.
    const float ratio = settingsResolutionRatio();
    std::lock_guard<std::mutex> lock(mPathCacheMutex);
    mResolutionRatio = ratio;
}

std::shared_ptr<GLTextureManager> AsyncLoaderCenter::getTextureManager() const
{
    return mRenderManager != nullptr ? mRenderManager->sourceHostTextures() : nullptr;
}

AsyncPixelSourceLoader* AsyncLoaderCenter::addLoaderFromAVSource(
    const std::string& key, AVSourceType sourceType, Resource* resource, bool matting, double frameRate)
{
    auto* file = dynamic_cast<FileResource*>(resource);
    // dynamic_cast of a null resource gives null, so this test also covers a missing resource.
    if (sourceType != AVSourceTypeFile || file == nullptr) {
        return nullptr;
    }
    refreshResolutionRatio();
    const std::string path = file->filePath();
    // The result is not needed here; the call puts the resolved path into the cache for the
    // current ratio. The tables below use the original path, so a change of ratio does not split
    // one file into two loaders.
    pathWithResolution(path);

    AsyncPixelSourceLoader* target = nullptr;
    auto existing = mPathLoaders.find(path);
    if (existing != mPathLoaders.end()) {
        target = existing->second;
        // An existing loader is given only the new matting value; the metadata passed when it was
        // created is not rebuilt.
        target->setMatting(matting);
    } else {
        // This rate enters only the metadata of images and image sequences. Videos, GIFs and video
        // sequences bring their own.
        const double fps = frameRate != 0 ? frameRate : renderFrameRate();
        VideoSourceMetadata metadata;
        unsigned char* imageData = nullptr;
        unsigned long long imageDataSize = 0;
        VideoSequenceData* sequence = nullptr;
        switch (file->fileType) {
        case AVFileTypeVideo:
            if (auto* video = dynamic_cast<VideoResource*>(file)) {
                metadata = video->metadata;
            }
            break;
        case AVFileTypeImage:
            if (auto* image = dynamic_cast<ImageResource*>(file)) {
                metadata = imageMetadata(*image, fps);
                imageData = image->metadata.buffer;
                imageDataSize = image->metadata.bufferSize;
            }
            break;
        case AVFileTypeImageSequence: {
            auto* images = dynamic_cast<ImageSequenceResource*>(file);
            // The first picture describes the whole sequence. An invalid or empty sequence leaves
            // the metadata at its defaults, and a loader is still created for it.
            ImageResource* first = images != nullptr && file->isValid() && !images->resources.empty()
                ? dynamic_cast<ImageResource*>(images->resources.front())
                : nullptr;
            if (first != nullptr) {
                metadata = imageMetadata(*first, fps);
                imageData = first->metadata.buffer;
                imageDataSize = first->metadata.bufferSize;
            }
            break;
        }
        case AVFileTypeGIF:
            if (auto* gif = dynamic_cast<GIFResource*>(file)) {
                metadata = gif->metadata;
            }
            break;
        case AVFileTypeVideoSequence:
            if (auto* videos = dynamic_cast<VideoSequenceResource*>(file)) {
                if (videos->sequenceData) {
                    sequence = videos->sequenceData.get();
                    metadata.hasVideo = true;
                    metadata.hasAudio = true;
                    metadata.width = sequence->width;
                    metadata.height = sequence->height;
                    metadata.rotation = sequence->rotation;
                    metadata.fps = sequence->fps;
                    metadata.duration = sequence->duration();
                }
            }
            break;
        default:
            // Leaves before any table is touched, so a key registered earlier keeps its file.
            return nullptr;
        }
        target = createLoader(file, metadata, matting);
        // createLoader is virtual and may return another kind of loader, which gets neither extra.
        // The image data is null with size 0 for kinds without a buffer, and the sequence is null
        // for all but video sequences.
        if (auto* shared = dynamic_cast<ShareSourceLoader*>(target)) {
            shared->setImageData(imageData, imageDataSize);
            shared->setVideoSequence(sequence);
        }
        mPathLoaders[path] = target;
        mIdLoaders[target->id()] = target;
        mPool.assignLoaderToWorker(target, this);
    }

    auto keyed = mKeyPaths.find(key);
    // Applies when a key moves to another file, for example from a.mp4 to b.mp4: the loader of
    // a.mp4 loses the reference before the one of b.mp4 gains it. Registering the same file again
    // skips this step.
    if (keyed != mKeyPaths.end() && keyed->second != path) {
        auto previous = mPathLoaders.find(keyed->second);
        if (previous != mPathLoaders.end()) {
            // Only the reference goes: the other file's frames stay even when it has none left.
            previous->second->eraseAVSourceReference(key);
        }
    }
    mKeyPaths[key] = path;
    target->addAVSourceReference(key);
    mSourcesChanged = true;
    return target;
}

AsyncPixelSourceLoader* AsyncLoaderCenter::addLoaderFromAVSource(AVSource* source)
{
    if (source == nullptr) {
        return nullptr;
    }
    return addLoaderFromAVSource(source->key(), source->sourceType(), source->resource(),
        source->sourceExtraAttribute().matting, source->frameRate());
}

void AsyncLoaderCenter::getTimeStampsForAllLoadersAtFrame(long long frame, FrameTable& out)
{
    const TimeUnit time(frame, renderFrameRate());
    std::map<std::string, std::vector<double>> times;
    generateSourceTime(time, times);
    // A set per loader merges the needs of all sources of one file: two sources both at 0.5
    // seconds leave the single stamp 500000. It also gives the ascending order callers rely on.
    std::map<AsyncPixelSourceLoader*, std::set<long long>> sets;
    for (const auto& entry : times) {
        auto keyed = mKeyPaths.find(entry.first);
        if (keyed == mKeyPaths.end()) {
            continue;
        }
        auto loaded = mPathLoaders.find(keyed->second);
        if (loaded == mPathLoaders.end()) {
            continue;
        }
        std::set<long long>& stamps = sets[loaded->second];
        for (double seconds : entry.second) {
            stamps.insert(JxSeconds2Micro(seconds));
        }
    }
    out.clear();
    for (auto& entry : sets) {
        // Loaders without stamps get no entry, so a loader listed in the table needs at least one
        // frame.
        if (!entry.second.empty()) {
            out[entry.first] = std::list<long long>(entry.second.begin(), entry.second.end());
        }
    }
}

bool AsyncLoaderCenter::setFrameIndex(long long index)
{
    refreshResolutionRatio();
    mFrameIndex = index;
    mSourcesChanged = false;
    getTimeStampsForAllLoadersAtFrame(index, mCurrentFrames);
    // The generating step only appends to this table, so entries of the previous index would
    // otherwise be submitted again.
    mWeights.clear();
    const bool ready = generateLoadTaskTimestampsAndWeightsForCurrentFrameIndex();
    submitLoadTasks();
    // Tells whether the frames were there before this call submitted work; frames decoded for it
    // show up through isCurrentFrameReady.
    return ready;
}

bool AsyncLoaderCenter::generateLoadTaskTimestampsAndWeightsForCurrentFrameIndex()
{
    // Resets every loader, not just the visible ones, so a file that went out of view ends with
    // weight 0 and an empty keep list.
    for (auto& entry : mPathLoaders) {
        entry.second->setWeight(0);
        entry.second->requestFrameTimeStamps().clear();
        entry.second->keepFrameTimeStamps().clear();
    }
    std::list<long long> predicted;
    mPredictor.predict(mFrameIndex, predicted);

    bool ready = true;
    for (auto& entry : mCurrentFrames) {
        for (long long timestamp : entry.second) {
            // One missing frame settles the answer, but the loop goes on because each stamp still
            // has to reach the keep list.
            if (!entry.first->hasFrame(timestamp, false)) {
                ready = false;
            }
            entry.first->keepFrameTimeStamps().push_back(timestamp);
        }
        entry.first->addWeight(128);
    }
    for (long long index : predicted) {
        const long long distance = std::llabs(mFrameIndex - index);
        // The weight halves with each step away from the current index: distance 1 gives 64, 3
        // gives 16, 7 gives 1, and 8 or more gives 0. Weights add up, so a loader needed now and
        // at the next index reaches 128 + 64 = 192. Even at weight 0 the stamps are still kept and
        // requested.
        const int weight = distance <= 7 ? 1 << (7 - distance) : 0;
        FrameTable table;
        getTimeStampsForAllLoadersAtFrame(index, table);
        for (auto& entry : table) {
            entry.first->addWeight(weight);
            std::list<long long>& keep = entry.first->keepFrameTimeStamps();
            keep.insert(keep.end(), entry.second.begin(), entry.second.end());
        }
    }
    for (auto& entry : mPathLoaders) {
        AsyncPixelSourceLoader* target = entry.second;
        // Has to run after the keep list is complete, since that list decides which failures stay
        // known. A failure still known is not requested again below.
        target->forgetFailuresExceptKept();
        std::list<long long>& requests = target->requestFrameTimeStamps();
        for (long long timestamp : target->keepFrameTimeStamps()) {
            if (!target->hasFrame(timestamp, true) && !target->hasFailed(timestamp)) {
                requests.push_back(timestamp);
            }
        }
        if (!requests.empty()) {
            // unique removes only neighbouring duplicates, so the list is sorted first: 40000, 0,
            // 40000 becomes 0, 40000.
            requests.sort();
            requests.unique();
            // Only loaders with something to request enter the table, so the weight loop in
            // keepMemorySize does not meet the others.
            mWeights[target->weight()].push_back(target);
        }
    }
    return ready;
}

void AsyncLoaderCenter::submitLoadTasks()
{
    // Memory is freed before new work is posted. A false result means the use is still at or above
    // capacity, and then the predicted frames are not requested.
    if (!keepMemorySize(mKeepLimit)) {
        submitCurrentFrameRequests();
        return;
    }
    for (auto& entry : mPathLoaders) {
        std::list<long long>& unneeded = entry.second->dequeueFramesUnneeded();
        if (!unneeded.empty()) {
            mPool.addCancelTask(entry.second, unneeded);
        }
    }
    // The table is ordered by std::greater, so a loader of weight 192 is posted before one of
    // weight 64.
    for (auto& entry : mWeights) {
        for (AsyncPixelSourceLoader* target : entry.second) {
            target->queueFrameRequests();
            mPool.addLoaderTask(target, target->requestFrameTimeStamps());
        }
    }
}

void AsyncLoaderCenter::submitCurrentFrameRequests()
{
    // The frame on screen is decoded even over budget; the predicted ones wait for room.
    for (auto& entry : mCurrentFrames) {
        AsyncPixelSourceLoader* target = entry.first;
        std::list<long long>& requests = target->requestFrameTimeStamps();
        // Replaces the merged list of current and predicted stamps. No sorting is needed
        // afterwards, because the stamps in mCurrentFrames are already ascending and unique.
        requests.clear();
        for (long long timestamp : entry.second) {
            if (!target->hasFrame(timestamp, true) && !target->hasFailed(timestamp)) {
                requests.push_back(timestamp);
            }
        }
        if (!requests.empty()) {
            target->queueFrameRequests();
            mPool.addLoaderTask(target, requests);
        }
    }
}

bool AsyncLoaderCenter::keepMemorySize(const ByteSize& limit)
{
    if (mMemoryInUse <= limit) {
        return true;
    }
    JXLogDebug("Memory not enough\n");
    bool done = false;
    // Walks the descending table backwards, so the lightest loaders give up their frames first.
    for (auto weight = mWeights.rbegin(); weight != mWeights.rend() && !done; ++weight) {
        for (AsyncPixelSourceLoader* target : weight->second) {
            // A loader needed now (128) or one index away (64) reaches this bound and loses only
            // frames it does not need; a lighter one is unloaded whole. The limit is checked only
            // after such an unload.
            if (weight->first >= 64) {
                target->purgeUnneededFrames();
            } else {
                target->unload();
                if (mMemoryInUse <= limit) {
                    done = true;
                    break;
                }
            }
        }
    }
    // The weight table lacks loaders with nothing to request, so this second pass goes through all
    // of them and trims the idle videos, GIFs and video sequences. Images and image sequences are
    // left alone.
    if (mMemoryInUse >= mCapacity) {
        for (auto& entry : mIdLoaders) {
            const AVFileType type = entry.second->sourceType();
            if ((type == AVFileTypeVideo || type == AVFileTypeGIF || type == AVFileTypeVideoSequence)
                && entry.second->requestFrameTimeStamps().empty()) {
                entry.second->purgeUnneededFrames();
            }
        }
    }
    // The result is measured against the capacity, not the limit: with a limit of 400 MB and a
    // capacity of 500 MB, ending at 450 MB is a success.
    return mMemoryInUse < mCapacity;
}

bool AsyncLoaderCenter::isFrameReady(long long frame)
{
    FrameTable computed;
    // Another index gets a table of its own, so asking about it does not disturb mCurrentFrames.
    // An index that needs no frames is ready.
    if (frame != mFrameIndex) {
        getTimeStampsForAllLoadersAtFrame(frame, computed);
    }
    const FrameTable& table = frame == mFrameIndex ? mCurrentFrames : computed;
    for (const auto& entry : table) {
        for (long long timestamp : entry.second) {
            if (!entry.first->isFrameFinished(timestamp)) {
                return false;
            }
        }
    }
    return true;
}

bool AsyncLoaderCenter::isCurrentFrameReady()
{
    return isFrameReady(mFrameIndex);
}

bool AsyncLoaderCenter::waitForCurrentFrame(int timeoutMilliseconds)
{
    // steady_clock never runs backwards, so a change of the system time cannot stretch or cut the
    // wait.
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        // Decoded results are delivered only by this flush, so without it the loop would wait on
        // frames that are already decoded. It comes before both checks, so even a timeout of 0
        // delivers and tests once.
        mPool.flushMessageCallback();
        if (isCurrentFrameReady()) {
            return true;
        }
        const auto waited
            = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        if (waited >= timeoutMilliseconds) {
            JXLogWarn("Gave up waiting for the frames of index %lld after %lld ms (%d decode tasks left)", mFrameIndex,
                static_cast<long long>(waited), mPool.remainTasks());
            return false;
        }
        usleep(500);
    }
}

ByteSize AsyncLoaderCenter::estimateSourceMemorySizeForCurrentFrame()
{
    ByteSize total;
    for (const auto& entry : mCurrentFrames) {
        // One frame's estimate times the stamps needed: 8 MB with 3 stamps adds 24 MB. Predicted
        // frames are not counted.
        total += entry.first->estimateFrameMemorySize() * static_cast<double>(entry.second.size());
    }
    return total;
}

PixelSourceFrame* AsyncLoaderCenter::getDataFromManager(const std::string& key, double seconds)
{
    auto keyed = mKeyPaths.find(key);
    if (keyed == mKeyPaths.end()) {
        JXLogError("Not Find Key From Source");
        return nullptr;
    }
    auto loaded = mPathLoaders.find(keyed->second);
    if (loaded == mPathLoaders.end()) {
        JXLogError("Not Find Path From Source");
        return nullptr;
    }
    AsyncPixelSourceLoader* target = loaded->second;
    if (!target->valid()) {
        JXLogError("loader invaild : %s", target->resource() != nullptr ? target->resource()->filePath().c_str() : "");
        return nullptr;
    }
    // Uses the same conversion to microseconds as getTimeStampsForAllLoadersAtFrame, so the
    // position matches the stamp that was requested.
    return target->frame(JxSeconds2Micro(seconds));
}

AsyncPixelSourceLoader* AsyncLoaderCenter::getAVSourceRelatedLoader(const std::string& key)
{
    auto keyed = mKeyPaths.find(key);
    if (keyed == mKeyPaths.end()) {
        return nullptr;
    }
    auto loaded = mPathLoaders.find(keyed->second);
    return loaded != mPathLoaders.end() ? loaded->second : nullptr;
}

void AsyncLoaderCenter::unloadAVSourceRelatedLoader(const std::string& key)
{
    auto keyed = mKeyPaths.find(key);
    if (keyed == mKeyPaths.end()) {
        return;
    }
    auto loaded = mPathLoaders.find(keyed->second);
    if (loaded != mPathLoaders.end()) {
        // Unlike the erase used when a key moves to another file, this removal lets the last key
        // unload the frames. The loader stays in both tables, so registering the file again finds
        // it.
        loaded->second->removeAVSourceReference(key);
    }
    mKeyPaths.erase(keyed);
    mSourcesChanged = true;
}

void AsyncLoaderCenter::cleanAllLoadedFrames()
{
    mPool.removeAllWorkerTasks();
    // The loaders, their keys and the table of the current index all stay; only the frames go.
    for (auto& entry : mIdLoaders) {
        // Dropped requests never answer: nothing stays pending.
        entry.second->forgetPendingFrames();
        entry.second->purgeAllFrames();
    }
    // The frames of the index are gone: the next draw asks for them again, even at the same index.
    mSourcesChanged = true;
}

void AsyncLoaderCenter::removeAllLoaders()
{
    // Once the queues are empty and no task runs, no result can appear for a loader; the results already
    // decoded are delivered while their loaders still exist.
    mPool.removeAllWorkerTasks();
    mPool.flushMessageCallback();
    mPool.stopWorkerPool();
    for (auto& entry : mIdLoaders) {
        delete entry.second;
    }
    mIdLoaders.clear();
    mPathLoaders.clear();
    mKeyPaths.clear();
    mWeights.clear();
    mCurrentFrames.clear();
    // With the loaders gone nothing holds frames any more, so the index and the memory count start
    // again from zero.
    mFrameIndex = 0;
    mMemoryInUse = ByteSize();
}

bool AsyncLoaderCenter::FileExist(float& ratio, std::string& path)
{
    return MediaPathResolver::FileExist(ratio, path);
}

std::string AsyncLoaderCenter::AddResolutionSuffix(const std::string& path, const std::string& suffix)
{
    return MediaPathResolver::AddResolutionSuffix(path, suffix);
}

std::string AsyncLoaderCenter::GetPathWithResolutionScale(const std::string& path, float scale)
{
    return MediaPathResolver::GetPathWithResolutionScale(path, static_cast<double>(scale));
}

std::string AsyncLoaderCenter::PathCacheKey(const std::string& path, float ratio)
{
    // A separator no path can hold keeps "/a/b.mp4" at 75 % apart from "/a/b.mp47" at 5 %.
    std::string key = path;
    key.push_back('\0');
    // The ratio enters as a whole percentage with the fraction cut off: 0.75 gives 75, and 0.751
    // shares that entry.
    key += std::to_string(static_cast<int>(ratio * 100.0f));
    return key;
}

const std::string& AsyncLoaderCenter::pathWithResolution(const std::string& path)
{
    // Held across the key, the lookup and the insertion, so the ratio cannot change between
    // choosing the key and resolving the path.
    std::lock_guard<std::mutex> lock(mPathCacheMutex);
    const std::string key = PathCacheKey(path, mResolutionRatio);
    auto it = mPathCache.find(key);
    if (it == mPathCache.end()) {
        // std::map does not move its elements on insertion, so the returned reference outlives the
        // lock while other threads add entries.
        it = mPathCache.emplace(key, GetPathWithResolutionScale(path, mResolutionRatio)).first;
    }
    return it->second;
}

} // namespace Core
} // namespace NQVideoEngine
