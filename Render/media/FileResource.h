#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>

#include "media/Resource.h"
#include "media/VideoSourceMetadata.h"

namespace NQVideoEngine {
namespace Core {

class FileResourceManager;

// A resource backed by a file, shared per path through its FileResourceManager and counted there.
class FileResource : public Resource {
public:
    using DownloadCallback = std::function<void(bool, const std::string&)>;

    // An empty path is replaced by the resource's id (in-memory content).
    FileResource(FileResourceManager* manager, AVFileType fileType, const std::string& path);
    ~FileResource() override;

    // valid and the file or folder exists.
    bool isValid() override;
    // This resource, with one more reference.
    Resource* copy() override;
    void toJson(ResourceJsonWriter& writer) override;
    virtual std::string filePath();

    bool fileExist() const;
    // No effect: files are local.
    void download(const DownloadCallback& callback);
    void clearAllCallback(bool notify);

    // Directory: folder; a file (or one of its reduced-resolution variants) that is a GIF, another image or
    // anything else (video); missing: generic, with "File not found: %s" logged.
    static AVFileType checkMediaType(const std::string& path);

    AVFileType fileType;
    std::string path;
    std::map<uint64_t, std::deque<DownloadCallback>> callbacks;
    // Changed only by the manager, under its lock.
    int refCount = 1;
    // The file is the engine's own scratch file: it is deleted with the resource (the last reference).
    bool removeFileWithResource = false;
    FileResourceManager* manager;

protected:
    // "path", "filType", then the common keys.
    void writeFileKeys(ResourceJsonWriter& writer);
    // The process-wide probed record of the file as found at full resolution (GIF or video); false, with
    // "File not found: %s" logged and the record left alone, when that is no regular file.
    bool readCachedMetadata(VideoSourceMetadata& out, bool gif);
    // Metadata with video of a positive size.
    static bool hasPicture(const VideoSourceMetadata& metadata);
};

} // namespace Core
} // namespace NQVideoEngine
