/*
 * Makes a resource for the audio of a file, either by checking the path and asking a resource
 * manager for the metadata, or by taking metadata the caller already holds, and writes that
 * metadata out as JSON.
 */
#include "media/AudioResource.h"

#include "audio/AudioFFmpegReader.h"
#include "core/FileManager.h"
#include "core/corelog.h"
#include "media/FileResourceManager.h"
#include "media/MediaPathResolver.h"

namespace NQVideoEngine {
namespace Core {

AudioResource::AudioResource(FileResourceManager* manager, const std::string& path)
    : FileResource(manager, AVFileTypeAudio, path)
{
    if (!FileManager::isFile(MediaPathResolver::FullResolutionPath(this->path))) {
        JXLogError("File not found: %s", path.c_str());
        return;
    }
    // A null manager falls back to the shared one. The result of the metadata lookup alone decides
    // validity here.
    valid = (manager != nullptr ? manager : FileResourceManager::shared())->copyAudioMetaData(this->path, metadata);
}

AudioResource::AudioResource(FileResourceManager* manager, const std::string& path, const MetaData& metadata)
    : FileResource(manager, AVFileTypeAudio, path)
    , metadata(metadata)
{
    // The body checks no file: the caller's metadata is accepted as it stands.
    valid = true;
}

void AudioResource::toJson(ResourceJsonWriter& writer)
{
    writer.StartObject();
    writer.Key("sampleRate");
    writer.Double(metadata.sampleRate);
    writer.Key("channels");
    writer.Int(metadata.channels);
    writer.Key("duration");
    writer.Double(metadata.duration);
    // The base class adds its keys to the object still open here, so this must stay before
    // EndObject().
    writeFileKeys(writer);
    writer.EndObject();
}

bool AudioResource::isMatchFileType(const std::string& path)
{
    if (!FileManager::isFile(path)) {
        JXLogError("File not found: %s", path.c_str());
        return false;
    }
    return Audio::AudioFFmpegReader(path.c_str()).valid();
}

} // namespace Core
} // namespace NQVideoEngine
