#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "media/AVTypes.h"
#include "media/AudioResource.h"
#include "media/ImageResource.h"
#include "media/VideoSourceMetadata.h"

namespace NQVideoEngine {
namespace Core {

class FileResource;
class FolderResource;
class GIFResource;
class ImageSequenceResource;
class VideoResource;
class VideoSequenceData;
class VideoSequenceResource;

// One file resource per path, shared and reference-counted, and the probed video, GIF and audio metadata by
// path. A probed record stands for the file as it was probed: a file whose modification time or size has
// changed since is probed again.
// Any thread may create, retain and release. One mutex guards the tables and every count; it is never held
// while a resource is constructed or a file probed. When two threads miss on one path at once, the first
// resource registered is the one both get; the other is deleted before it is handed out.
class FileResourceManager {
public:
    FileResourceManager();
    // Frees the metadata records and releases the references the table holds itself; resources that callers
    // still hold stay.
    ~FileResourceManager();
    FileResourceManager(const FileResourceManager&) = delete;
    FileResourceManager& operator=(const FileResourceManager&) = delete;

    // The process-wide instance.
    static FileResourceManager* shared();

    // True when the path is registered; out is set (not retained) when type is generic or matches.
    bool findFilePath(const std::string& path, AVFileType type, FileResource** out);
    // Not retained.
    FileResource* getResourceWithPath(const std::string& path);
    // Registers the resource under its filePath() unless that is taken; returns the resource registered
    // there (this one or the earlier one), not retained.
    FileResource* insertFileResource(FileResource* resource);

    // Each returns a resource of which the caller owns one reference, or null. A cached entry is returned
    // for its path (whatever is passed besides) when it is of the kind asked for; another kind logs
    // "Existing resource has different file type : %i" and gives null.
    FileResource* createFileResource(const std::string& path);
    // The cached entry of any kind, else by the detected media type.
    FileResource* createMediaResource(const std::string& path);
    VideoResource* createVideoResource(const std::string& path);
    VideoResource* createVideoResource(const std::string& path, const VideoSourceMetadata& metadata);
    GIFResource* createGIFResource(const std::string& path);
    GIFResource* createGIFResource(const std::string& path, const VideoSourceMetadata& metadata);
    ImageResource* createImageResource(const std::string& path);
    // On a hit the record's buffer stays the caller's.
    ImageResource* createImageResource(const std::string& path, const ImageResource::MetaData& metadata);
    // The audio part of the video resource cached for the path; references count on the video. A video made
    // here without an audio part stays registered with a reference of the table's own.
    AudioResource* createAudioResource(const std::string& path);
    // The list hands over one reference of each member.
    VideoSequenceResource* createVideoSequenceResource(const std::string& path, const std::vector<FileResource*>& list);
    VideoSequenceResource* createVideoSequenceResource(const std::string& path, const VideoSequenceData& data);
    FolderResource* createFolderResource(const std::string& path, AVFolderType folderType);
    // In-memory images and image sequences, each registered under its own id.
    ImageResource* createImageResource(const char* bytes, size_t length);
    ImageResource* createImageResource(const ImageResource::MetaData& metadata);
    ImageSequenceResource* createImageSequenceResource(const std::vector<FileResource*>& list);
    // One image per path in the given order; those that cannot be made are logged and left out.
    ImageSequenceResource* createImageSequenceResource(const std::vector<std::string>& paths);

    // An audio part counts on the video that owns it. A retain of a resource whose count is not above 0 logs
    // "retain resource error!" and still counts.
    void retainFileResource(FileResource* resource);
    // The last release unregisters the resource (when it is the one registered under its path) and deletes it.
    void releaseFileResource(FileResource* resource);

    // The record registered for the path, else the file's probed record, kept from then on. Owned by the table:
    // addVideoSourceMetadata, removeVideoSourceMetadata and clearVideoSourceMetadata free it, so code that may
    // meet those on another thread copies the record instead.
    VideoSourceMetadata* findVideoMetaData(const std::string& path);
    VideoSourceMetadata* findGifMetaData(const std::string& path);
    // The same record copied into out while the table is locked.
    void copyVideoMetaData(const std::string& path, VideoSourceMetadata& out);
    void copyGifMetaData(const std::string& path, VideoSourceMetadata& out);
    // Stores a copy under the name, replacing (and freeing) a record there.
    void addVideoSourceMetadata(const std::string& name, const VideoSourceMetadata& metadata);
    void removeVideoSourceMetadata(const std::string& name);
    // Never probes.
    VideoSourceMetadata* findMetadataByName(const std::string& name);
    void clearVideoSourceMetadata();

    // The audio stream of the file as an audio reader opens it, probed once per version of the file; false
    // (out untouched) when no audio stream opens.
    bool copyAudioMetaData(const std::string& path, AudioResource::MetaData& out);
    // How many times a file was opened to probe it, for callers that check the cache works.
    size_t probeCount() const { return mProbes; }

    // Files are local: these do nothing.
    void postRetainMessage(FileResource* resource);
    void postReleaseMessage(FileResource* resource);
    void loadAssetByLocalPath(FileResource* resource);
    void downloadAlready(bool success, const std::string& path);

    size_t resourceCount();

private:
    // The resource cached under path, or one made (outside the lock) and registered; wanted is the kind the
    // caller accepts (generic: any).
    FileResource* obtain(const std::string& path, AVFileType wanted, const std::function<FileResource*()>& make);
    // Retains and returns a cached resource of the wanted kind; caller holds the lock.
    FileResource* acceptLocked(FileResource* cached, AVFileType wanted);
    // Caller holds the lock.
    void retainLocked(FileResource* resource);
    // Registers made unless another resource holds its key; returns the resource the caller gets.
    FileResource* registerMade(FileResource* made, AVFileType wanted);
    // copy, when not null, receives the record before the lock is released.
    VideoSourceMetadata* findMetaData(const std::string& path, bool gif, VideoSourceMetadata* copy);
    static FileResource* countedResource(FileResource* resource);

    // What tells one version of a file from another.
    struct FileStamp {
        long long modified = -1; // ns
        long long size = -1;
        bool operator==(const FileStamp& other) const { return modified == other.modified && size == other.size; }
    };
    static FileStamp stampOf(const std::string& path);
    struct AudioProbe {
        FileStamp stamp;
        bool valid = false;
        AudioResource::MetaData metadata;
    };

    std::mutex mMutex;
    std::map<std::string, FileResource*> mResources;
    // Registered resources of which the table itself holds one reference (no caller was given it).
    std::set<FileResource*> mHeld;
    std::map<std::string, std::unique_ptr<VideoSourceMetadata>> mMetadata;
    // The stamps of the records in mMetadata that came from a probe (named records have none).
    std::map<std::string, FileStamp> mProbedStamps;
    // Records replaced after their file changed; kept because pointers to them may still be in use.
    std::vector<std::unique_ptr<VideoSourceMetadata>> mStaleMetadata;
    std::map<std::string, AudioProbe> mAudioProbes;
    std::atomic<size_t> mProbes{0};
};

} // namespace Core
} // namespace NQVideoEngine
