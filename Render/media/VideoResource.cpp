/*
 * Represents a video file by its metadata, taken from the cache or handed in by the caller, and an
 * audio part on the same path. The audio part is made only once metadata is at hand, and validity
 * is settled last from that metadata.
 */
#include "media/VideoResource.h"

#include "core/FileManager.h"
#include "core/corelog.h"
#include "media/AudioResource.h"
#include "media/FileResourceManager.h"
#include "media/MediaPathResolver.h"

namespace NQVideoEngine {
namespace Core {

VideoResource::VideoResource(FileResourceManager* manager, const std::string& path)
    : FileResource(manager, AVFileTypeVideo, path)
{
    if (readCachedMetadata(metadata, false)) {
        createAudio();
    }
    valid = hasPicture(metadata);
}

VideoResource::VideoResource(FileResourceManager* manager, const std::string& path, const VideoSourceMetadata& metadata)
    : FileResource(manager, AVFileTypeVideo, path)
    , metadata(metadata)
{
    createAudio();
    valid = hasPicture(metadata);
}

// Defined here because the header only declares AudioResource, and unique_ptr needs the full type
// to delete it.
VideoResource::~VideoResource() = default;

void VideoResource::createAudio()
{
    audio.reset(new AudioResource(manager, path));
    // A plain back pointer: this object owns the audio part and so outlives it.
    audio->owner = this;
}

bool VideoResource::isValid()
{
    return valid;
}

void VideoResource::toJson(ResourceJsonWriter& writer)
{
    writer.StartObject();
    metadata.toJson(writer);
    writer.Key("audio");
    if (audio) {
        audio->toJson(writer);
    } else {
        writer.Null();
    }
    writeFileKeys(writer);
    writer.EndObject();
}

bool VideoResource::isMatchFileType(const std::string& path)
{
    const std::string resolved = MediaPathResolver::FullResolutionPath(path);
    // The file test precedes the metadata lookup, so a missing file is not looked up; the log
    // shows the path as given, not the resolved one.
    if (!FileManager::isFile(resolved)) {
        JXLogError("File not found: %s", path.c_str());
        return false;
    }
    VideoSourceMetadata metadata;
    FileResourceManager::shared()->copyVideoMetaData(resolved, metadata);
    return metadata.hasVideo;
}

} // namespace Core
} // namespace NQVideoEngine
