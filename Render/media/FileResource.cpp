/*
 * Provides the common base behaviour of file-backed resources: existence checks, JSON keys, access
 * to probed metadata and detection of the media type behind a path. Metadata goes through the
 * process-wide manager, keyed by the resolved full-resolution path, so resources of the same file
 * share one record whichever manager holds them. Counting is left to the resource's own manager
 * when it has one.
 */
#include "media/FileResource.h"

#include <cstdio>

#include "core/FileManager.h"
#include "core/ImageLoader.h"
#include "core/corelog.h"
#include "media/FileResourceManager.h"
#include "media/MediaPathResolver.h"

namespace NQVideoEngine {
namespace Core {

FileResource::FileResource(FileResourceManager* manager, AVFileType fileType, const std::string& path)
    : Resource(AVSourceTypeFile)
    , fileType(fileType)
    , path(path.empty() ? id : path)
    , manager(manager)
{
}

FileResource::~FileResource()
{
    // Runs when the object is deleted, not when a reference is dropped, so the file stays on disk
    // while the manager still counts a holder.
    if (removeFileWithResource && !path.empty()) {
        std::remove(path.c_str());
    }
}

bool FileResource::isValid()
{
    return valid && fileExist();
}

Resource* FileResource::copy()
{
    // The manager changes the count under its lock; a resource without a manager has no table
    // entry and counts directly.
    if (manager != nullptr) {
        manager->retainFileResource(this);
    } else {
        ++refCount;
    }
    return this;
}

void FileResource::writeFileKeys(ResourceJsonWriter& writer)
{
    writer.Key("path");
    writer.String(path.c_str());
    writer.Key("filType");
    writer.Int(fileType);
    Resource::toJson(writer);
}

void FileResource::toJson(ResourceJsonWriter& writer)
{
    writer.StartObject();
    // The braces are written here and not in writeFileKeys, so a derived class can add its own
    // keys to the same object.
    writeFileKeys(writer);
    writer.EndObject();
}

bool FileResource::readCachedMetadata(VideoSourceMetadata& out, bool gif)
{
    const std::string resolved = MediaPathResolver::FullResolutionPath(path);
    if (!FileManager::isFile(resolved)) {
        JXLogError("File not found: %s", path.c_str());
        return false;
    }
    FileResourceManager* cache = FileResourceManager::shared();
    // Copied under the table's lock: another thread may replace the record meanwhile.
    if (gif) {
        cache->copyGifMetaData(resolved, out);
    } else {
        cache->copyVideoMetaData(resolved, out);
    }
    return true;
}

bool FileResource::hasPicture(const VideoSourceMetadata& metadata)
{
    return metadata.hasVideo && metadata.width > 0 && metadata.height > 0;
}

std::string FileResource::filePath()
{
    return path;
}

bool FileResource::fileExist() const
{
    return FileManager::exist(path);
}

void FileResource::download(const DownloadCallback&) { }

void FileResource::clearAllCallback(bool) { }

AVFileType FileResource::checkMediaType(const std::string& path)
{
    // Folders are tested first, because the regular-file check below would turn them into generic.
    if (FileManager::isDirectory(path)) {
        return AVFileTypeFolder;
    }
    std::string existing = path;
    float ratio = 1.0f;
    if (!MediaPathResolver::FileExist(ratio, existing)) {
        JXLogError("File not found: %s", path.c_str());
        return AVFileTypeGeneric;
    }
    if (!FileManager::isFile(existing)) {
        JXLogError("Media file is not a regular file: %s", existing.c_str());
        return AVFileTypeGeneric;
    }
    switch (ImageLoader::instance()->getImageType(existing)) {
    // Video is the fallback and nothing is probed here: a text file that the loader does not
    // recognise is also reported as video.
    case ImageLoader::ImageTypeUnknown:
        if (const char* kind = ImageLoader::unreadPictureKind(existing)) {
            JXLogError("%s is a %s picture, which is not read (pictures are read as %s)", existing.c_str(), kind,
                ImageLoader::kReadKinds);
            return AVFileTypeGeneric;
        }
        return AVFileTypeVideo;
    case ImageLoader::ImageTypeGIF:
        return AVFileTypeGIF;
    default:
        return AVFileTypeImage;
    }
}

} // namespace Core
} // namespace NQVideoEngine
