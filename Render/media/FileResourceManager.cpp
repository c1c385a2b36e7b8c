/*
 * Hands out one shared resource per path and caches what probing the files found, with all tables
 * behind one mutex. A create call looks the path up under the lock, builds a missing resource with
 * the lock released, then locks again to register it. If another thread registered the path first,
 * the new object is deleted and the registered one is retained in its place. Metadata lookups
 * follow the same pattern of check, probe unlocked and check again, with a file stamp deciding
 * whether an earlier probe still applies.
 */
#include "media/FileResourceManager.h"

#include <sys/stat.h>

#include "audio/AudioFFmpegReader.h"

#include "core/FileManager.h"
#include "core/ImageLoader.h"
#include "core/corelog.h"
#include "media/AudioResource.h"
#include "media/FileResource.h"
#include "media/FolderResource.h"
#include "media/GIFResource.h"
#include "media/ImageSequenceResource.h"
#include "media/MetadataProbe.h"
#include "media/VideoResource.h"
#include "media/VideoSequenceResource.h"

namespace NQVideoEngine {
namespace Core {

namespace {

void logTypeMismatch(const FileResource* cached)
{
    JXLogError("Existing resource has different file type : %i", static_cast<int>(cached->fileType));
}

// Readers open what they are given: a named pipe would block them until a writer comes.
bool refusedAsSpecial(const std::string& path)
{
    if (!FileManager::isSpecial(path)) {
        return false;
    }
    JXLogError("Media file is not a regular file: %s", path.c_str());
    return true;
}

} // namespace

FileResourceManager::FileResourceManager()
{
    // Image resources are made on any thread; the image loader must exist before two of them race to make it.
    ImageLoader::instance();
}

FileResourceManager::~FileResourceManager()
{
    // The set is swapped out under the lock and walked without it. releaseFileResource locks the
    // same non-recursive mutex and erases from mHeld, so calling it inside the lock would
    // deadlock, and looping over mHeld itself would invalidate the iterator.
    std::set<FileResource*> held;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        held.swap(mHeld);
    }
    for (FileResource* resource : held) {
        releaseFileResource(resource);
    }
}

FileResourceManager* FileResourceManager::shared()
{
    // A function-local static is built on the first call, and the language makes that first call
    // thread-safe.
    static FileResourceManager kGlobalResourceManager;
    return &kGlobalResourceManager;
}

// ---- lookup and registration ----

bool FileResourceManager::findFilePath(const std::string& path, AVFileType type, FileResource** out)
{
    std::lock_guard<std::mutex> lock(mMutex);
    auto it = mResources.find(path);
    if (it == mResources.end()) {
        return false;
    }
    // A kind mismatch still returns true but leaves out as it was. Callers have to set out to null
    // beforehand to tell a mismatch from a match.
    if (type == AVFileTypeGeneric || type == it->second->fileType) {
        if (out != nullptr) {
            *out = it->second;
        }
    } else {
        logTypeMismatch(it->second);
    }
    return true;
}

FileResource* FileResourceManager::getResourceWithPath(const std::string& path)
{
    std::lock_guard<std::mutex> lock(mMutex);
    auto it = mResources.find(path);
    return it == mResources.end() ? nullptr : it->second;
}

FileResource* FileResourceManager::insertFileResource(FileResource* resource)
{
    if (resource == nullptr) {
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(mMutex);
    // emplace leaves an existing entry alone. When the returned pointer differs from the argument,
    // the argument was not registered and is still the caller's to dispose of.
    return mResources.emplace(resource->filePath(), resource).first->second;
}

size_t FileResourceManager::resourceCount()
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mResources.size();
}

// ---- creation ----

FileResource* FileResourceManager::acceptLocked(FileResource* cached, AVFileType wanted)
{
    // The mismatch is found before the count is touched, so a null result never carries a
    // reference that somebody would have to release.
    if (wanted != AVFileTypeGeneric && cached->fileType != wanted) {
        logTypeMismatch(cached);
        return nullptr;
    }
    retainLocked(cached);
    return cached;
}

FileResource* FileResourceManager::registerMade(FileResource* made, AVFileType wanted)
{
    FileResource* result = nullptr;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // The key is the resource's own filePath(), which for content made with an empty path is
        // its id. On success nothing is retained: the count of 1 that a new resource starts with
        // is the caller's reference.
        auto placed = mResources.emplace(made->filePath(), made);
        if (placed.second) {
            return made;
        }
        // Another thread registered this path while the resource was being made.
        result = acceptLocked(placed.first->second, wanted);
    }
    // Deleted after the lock is gone, because a destructor that releases other resources through
    // this manager has to take the same mutex.
    delete made;
    return result;
}

FileResource* FileResourceManager::obtain(
    const std::string& path, AVFileType wanted, const std::function<FileResource*()>& make)
{
    {
        // The lock ends with this block, before make runs. A constructor that reads metadata
        // through the shared manager would otherwise lock the mutex a second time on the same
        // thread.
        std::lock_guard<std::mutex> lock(mMutex);
        auto it = mResources.find(path);
        if (it != mResources.end()) {
            return acceptLocked(it->second, wanted);
        }
    }
    if (refusedAsSpecial(path)) {
        return nullptr;
    }
    return registerMade(make(), wanted);
}

FileResource* FileResourceManager::createFileResource(const std::string& path)
{
    return obtain(path, AVFileTypeGeneric, [&] { return new FileResource(this, AVFileTypeGeneric, path); });
}

FileResource* FileResourceManager::createMediaResource(const std::string& path)
{
    {
        // Looking in the table first means a registered path is answered without examining the
        // file, and entries that detection could not produce, such as sequences, are found too.
        std::lock_guard<std::mutex> lock(mMutex);
        auto it = mResources.find(path);
        if (it != mResources.end()) {
            return acceptLocked(it->second, AVFileTypeGeneric);
        }
    }
    // The lock is free during detection, so another thread may register the path meanwhile. The
    // typed create call repeats the lookup and either shares that entry or returns null if its
    // kind differs.
    switch (FileResource::checkMediaType(path)) {
    case AVFileTypeVideo:
        return createVideoResource(path);
    case AVFileTypeImage:
        return createImageResource(path);
    case AVFileTypeGIF:
        return createGIFResource(path);
    case AVFileTypeFolder:
        JXLogError("path is dictionary: %s", path.c_str());
        return nullptr;
    default:
        return nullptr;
    }
}

// The cast has no runtime check. It relies on obtain returning either the object made here or an
// entry whose fileType equals the wanted kind, so fileType must always name the real class of a
// registered object. The other typed create methods depend on the same rule.
VideoResource* FileResourceManager::createVideoResource(const std::string& path)
{
    return static_cast<VideoResource*>(obtain(path, AVFileTypeVideo, [&] { return new VideoResource(this, path); }));
}

VideoResource* FileResourceManager::createVideoResource(const std::string& path, const VideoSourceMetadata& metadata)
{
    return static_cast<VideoResource*>(
        obtain(path, AVFileTypeVideo, [&] { return new VideoResource(this, path, metadata); }));
}

GIFResource* FileResourceManager::createGIFResource(const std::string& path)
{
    return static_cast<GIFResource*>(obtain(path, AVFileTypeGIF, [&] { return new GIFResource(this, path); }));
}

GIFResource* FileResourceManager::createGIFResource(const std::string& path, const VideoSourceMetadata& metadata)
{
    return static_cast<GIFResource*>(
        obtain(path, AVFileTypeGIF, [&] { return new GIFResource(this, path, metadata); }));
}

ImageResource* FileResourceManager::createImageResource(const std::string& path)
{
    return static_cast<ImageResource*>(obtain(path, AVFileTypeImage, [&] { return new ImageResource(this, path); }));
}

ImageResource* FileResourceManager::createImageResource(
    const std::string& path, const ImageResource::MetaData& metadata)
{
    return static_cast<ImageResource*>(
        obtain(path, AVFileTypeImage, [&] { return new ImageResource(this, path, metadata); }));
}

AudioResource* FileResourceManager::createAudioResource(const std::string& path)
{
    // An audio path is cached as its video; the caller's reference counts on the video.
    auto accept = [this](FileResource* cached) -> AudioResource* {
        if (cached->fileType == AVFileTypeAudio) {
            retainLocked(cached);
            return static_cast<AudioResource*>(cached);
        }
        if (cached->fileType != AVFileTypeVideo) {
            logTypeMismatch(cached);
            return nullptr;
        }
        auto* video = static_cast<VideoResource*>(cached);
        // A cached video without sound gives null and takes no reference, as the caller would have
        // nothing to release it through.
        if (!video->audio) {
            return nullptr;
        }
        retainLocked(video);
        return video->audio.get();
    };
    {
        std::lock_guard<std::mutex> lock(mMutex);
        auto it = mResources.find(path);
        if (it != mResources.end()) {
            return accept(it->second);
        }
    }
    if (refusedAsSpecial(path)) {
        return nullptr;
    }
    // obtain is not used here because two cached kinds are acceptable, audio and video, and
    // because the pointer returned is a part of the registered object, not the object itself.
    auto* made = new VideoResource(this, path);
    AudioResource* result = nullptr;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        auto placed = mResources.emplace(made->filePath(), made);
        // The new video's initial count of 1 becomes the reference behind the returned audio part.
        // For a file without sound that reference goes to mHeld, so a second call finds the video
        // in the table and returns null without building another.
        if (placed.second) {
            if (!made->audio) {
                // Nobody is given the reference the call made: the table holds it.
                mHeld.insert(made);
            }
            return made->audio.get();
        }
        result = accept(placed.first->second);
    }
    delete made;
    return result;
}

VideoSequenceResource* FileResourceManager::createVideoSequenceResource(
    const std::string& path, const std::vector<FileResource*>& list)
{
    // Set only when the lambda runs, which is when a sequence receives the list. It stays false on
    // a cache hit, on a kind mismatch and when a special file is refused; in these cases the
    // members' references have to be released here.
    bool taken = false;
    auto* result = static_cast<VideoSequenceResource*>(obtain(path, AVFileTypeVideoSequence, [&] {
        taken = true;
        return new VideoSequenceResource(this, path, list);
    }));
    if (!taken) {
        // The cached sequence is returned: the references handed over in the list go back.
        for (FileResource* member : list) {
            releaseFileResource(member);
        }
    }
    return result;
}

VideoSequenceResource* FileResourceManager::createVideoSequenceResource(
    const std::string& path, const VideoSequenceData& data)
{
    return static_cast<VideoSequenceResource*>(
        obtain(path, AVFileTypeVideoSequence, [&] { return new VideoSequenceResource(this, path, data); }));
}

FolderResource* FileResourceManager::createFolderResource(const std::string& path, AVFolderType folderType)
{
    return static_cast<FolderResource*>(
        obtain(path, AVFileTypeFolder, [&] { return new FolderResource(this, path, folderType); }));
}

ImageResource* FileResourceManager::createImageResource(const char* bytes, size_t length)
{
    // There is no path to look up beforehand, so registration is the only step; the same holds for
    // the overload taking metadata and for image sequences.
    return static_cast<ImageResource*>(registerMade(new ImageResource(this, bytes, length), AVFileTypeImage));
}

ImageResource* FileResourceManager::createImageResource(const ImageResource::MetaData& metadata)
{
    return static_cast<ImageResource*>(registerMade(new ImageResource(this, metadata), AVFileTypeImage));
}

ImageSequenceResource* FileResourceManager::createImageSequenceResource(const std::vector<FileResource*>& list)
{
    return static_cast<ImageSequenceResource*>(
        registerMade(new ImageSequenceResource(this, list), AVFileTypeImageSequence));
}

ImageSequenceResource* FileResourceManager::createImageSequenceResource(const std::vector<std::string>& paths)
{
    // Each image made adds one reference, which passes to the sequence with the list. With three
    // paths of which the second fails, the sequence gets the first and third, in that order; if
    // all fail, it is made from an empty list.
    std::vector<FileResource*> images;
    for (const std::string& path : paths) {
        ImageResource* image = createImageResource(path);
        if (image == nullptr) {
            JXLogError("Create Image Resource Failed: %s", path.c_str());
            continue;
        }
        images.push_back(image);
    }
    return createImageSequenceResource(images);
}

// ---- counting ----

FileResource* FileResourceManager::countedResource(FileResource* resource)
{
    // An audio part with an owner has no count of its own in use: retain and release both come
    // through here, so they change the same number on the video. An audio resource without an
    // owner counts on itself.
    if (resource->fileType == AVFileTypeAudio) {
        FileResource* owner = static_cast<AudioResource*>(resource)->owner;
        if (owner != nullptr) {
            return owner;
        }
    }
    return resource;
}

void FileResourceManager::retainLocked(FileResource* resource)
{
    if (resource->refCount <= 0) {
        JXLogError("retain resource error!");
    }
    ++resource->refCount;
}

void FileResourceManager::retainFileResource(FileResource* resource)
{
    if (resource == nullptr) {
        return;
    }
    std::lock_guard<std::mutex> lock(mMutex);
    retainLocked(countedResource(resource));
}

void FileResourceManager::releaseFileResource(FileResource* resource)
{
    if (resource == nullptr) {
        return;
    }
    FileResource* target = countedResource(resource);
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // The comparison uses the count before the decrement. With 2 references, 2 > 1 holds, the
        // count becomes 1 and the call returns; with 1, the test fails, the count becomes 0 and
        // the resource is unregistered and deleted.
        if (target->refCount-- > 1) {
            return;
        }
        // Without this the manager's destructor would release a pointer to an object already
        // deleted.
        mHeld.erase(target);
        // Only this resource's own entry goes: a resource that lost a registration race has none.
        auto it = mResources.find(target->filePath());
        if (it != mResources.end() && it->second == target) {
            mResources.erase(it);
        } else {
            JXLogError("manager didn't include resource!");
        }
    }
    // The table entry is gone by now, so no lookup can hand the object out again, and its
    // destructor runs with the mutex free.
    delete target;
}

// ---- metadata ----

FileResourceManager::FileStamp FileResourceManager::stampOf(const std::string& path)
{
    FileStamp stamp;
    struct stat info;
    // When stat fails the stamp keeps -1 for both values. Probes of a missing file therefore match
    // each other and are reused, until the file appears with a real size and is probed again.
    if (::stat(path.c_str(), &info) == 0) {
        // Seconds and nanoseconds are joined into one number: 5 s and 20 ns give 5000000020.
        stamp.modified = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
        stamp.size = static_cast<long long>(info.st_size);
    }
    return stamp;
}

VideoSourceMetadata* FileResourceManager::findMetaData(const std::string& path, bool gif, VideoSourceMetadata* copy)
{
    // Taken before the probe on purpose of order: if the file changes while it is being read, the
    // record is stored with the older stamp, and the next lookup sees a difference and probes
    // again.
    const FileStamp stamp = stampOf(path);
    {
        std::lock_guard<std::mutex> lock(mMutex);
        auto it = mMetadata.find(path);
        // A record without a stamp was added by name and is returned however the file changes. The
        // gif flag plays no part in this lookup; it only selects the probe used on a miss.
        auto probed = mProbedStamps.find(path);
        // A named record, or a probe of this version of the file.
        if (it != mMetadata.end() && it->second && (probed == mProbedStamps.end() || probed->second == stamp)) {
            if (copy != nullptr) {
                *copy = *it->second;
            }
            return it->second.get();
        }
    }
    ++mProbes;
    VideoSourceMetadata probed = gif ? MetadataProbe::gif(path) : MetadataProbe::video(path);
    std::lock_guard<std::mutex> lock(mMutex);
    std::unique_ptr<VideoSourceMetadata>& slot = mMetadata[path];
    auto known = mProbedStamps.find(path);
    // Example: a record was probed at size 100 and the file now has size 120. The old record moves
    // to mStaleMetadata, the move leaves slot null, and the block below fills it with the new
    // probe and stamp.
    if (slot && known != mProbedStamps.end() && !(known->second == stamp)) {
        mStaleMetadata.push_back(std::move(slot));
    }
    // A record stored meanwhile by another thread stays: pointers to it may be in use.
    if (!slot) {
        slot.reset(new VideoSourceMetadata(probed));
        mProbedStamps[path] = stamp;
    }
    // Copied from the slot and not from the local probe, so the caller sees the record that was
    // kept, even when another thread stored it first.
    if (copy != nullptr) {
        *copy = *slot;
    }
    return slot.get();
}

bool FileResourceManager::copyAudioMetaData(const std::string& path, AudioResource::MetaData& out)
{
    const FileStamp stamp = stampOf(path);
    {
        std::lock_guard<std::mutex> lock(mMutex);
        auto it = mAudioProbes.find(path);
        // Failed probes are remembered as well: a file without an audio stream is not opened again
        // until its stamp changes.
        if (it != mAudioProbes.end() && it->second.stamp == stamp) {
            if (it->second.valid) {
                out = it->second.metadata;
            }
            return it->second.valid;
        }
    }
    ++mProbes;
    AudioProbe probe;
    probe.stamp = stamp;
    Audio::AudioFFmpegReader reader(path.c_str());
    if (reader.valid()) {
        probe.valid = true;
        probe.metadata.sampleRate = reader.sampleRate();
        // The division is done in double and narrowed afterwards, since a float holds whole
        // numbers exactly only up to 16777216, about 380 s of samples at 44100 Hz. For example,
        // 441000 samples at 44100 Hz give 10 s.
        probe.metadata.channels = reader.channels();
        probe.metadata.duration
            = static_cast<float>(static_cast<double>(reader.lengthInSamples()) / reader.sampleRate());
    }
    std::lock_guard<std::mutex> lock(mMutex);
    // Overwriting is enough here, with no list of replaced records, because audio metadata leaves
    // this class only as a copy.
    mAudioProbes[path] = probe;
    if (probe.valid) {
        out = probe.metadata;
    }
    return probe.valid;
}

VideoSourceMetadata* FileResourceManager::findVideoMetaData(const std::string& path)
{
    return findMetaData(path, false, nullptr);
}

VideoSourceMetadata* FileResourceManager::findGifMetaData(const std::string& path)
{
    return findMetaData(path, true, nullptr);
}

void FileResourceManager::copyVideoMetaData(const std::string& path, VideoSourceMetadata& out)
{
    findMetaData(path, false, &out);
}

void FileResourceManager::copyGifMetaData(const std::string& path, VideoSourceMetadata& out)
{
    findMetaData(path, true, &out);
}

void FileResourceManager::addVideoSourceMetadata(const std::string& name, const VideoSourceMetadata& metadata)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mMetadata[name].reset(new VideoSourceMetadata(metadata));
    // The missing stamp is what marks the record as named. If an earlier probe's stamp stayed,
    // findMetaData would compare it with the file and could replace the record given here.
    mProbedStamps.erase(name);
}

void FileResourceManager::removeVideoSourceMetadata(const std::string& name)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mMetadata.erase(name);
    mProbedStamps.erase(name);
}

VideoSourceMetadata* FileResourceManager::findMetadataByName(const std::string& name)
{
    // Looks only at the table, so it also returns probed records and does not check whether their
    // file has changed since.
    std::lock_guard<std::mutex> lock(mMutex);
    auto it = mMetadata.find(name);
    return it == mMetadata.end() ? nullptr : it->second.get();
}

void FileResourceManager::clearVideoSourceMetadata()
{
    // Dropping the replaced records too ends the life of every pointer the find methods have
    // returned so far. Registered resources and the probe counter are not affected.
    std::lock_guard<std::mutex> lock(mMutex);
    mMetadata.clear();
    mProbedStamps.clear();
    mStaleMetadata.clear();
    mAudioProbes.clear();
}

// ---- messages ----

void FileResourceManager::postRetainMessage(FileResource*) { }

void FileResourceManager::postReleaseMessage(FileResource*) { }

void FileResourceManager::loadAssetByLocalPath(FileResource*) { }

void FileResourceManager::downloadAlready(bool, const std::string& path)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mResources.find(path);
}

} // namespace Core
} // namespace NQVideoEngine
