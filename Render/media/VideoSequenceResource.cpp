/*
 * Holds a video sequence in two forms: member resources, and a record with size, frame rate and
 * items. Built from a record, it asks the manager for a member per item; given new members, it
 * rebuilds the record's items from them. Validity is read from the record after either step, and
 * JSON output joins the record's fields with those of the collection and the file.
 */
#include "media/VideoSequenceResource.h"

#include "core/corelog.h"
#include "media/FileResourceManager.h"
#include "media/VideoResource.h"

namespace NQVideoEngine {
namespace Core {

VideoSequenceResource::VideoSequenceResource(
    FileResourceManager* manager, const std::string& path, const std::vector<FileResource*>& list)
    : FileResource(manager, AVFileTypeVideoSequence, path)
    , CollectionResource(manager, list)
{
}

VideoSequenceResource::VideoSequenceResource(
    FileResourceManager* manager, const std::string& path, const VideoSequenceData& data)
    : FileResource(manager, AVFileTypeVideoSequence, path)
    , CollectionResource(manager, {})
    , sequenceData(new VideoSequenceData(data))
{
    std::vector<FileResource*> members;
    for (const VideoSequenceData::VideoData& item : data.items) {
        VideoSourceMetadata metadata;
        // Size, frame rate and rotation are the sequence's own and the same for each member; only
        // duration and start time come from the item.
        metadata.hasVideo = true;
        metadata.hasAudio = true;
        metadata.width = data.width;
        metadata.height = data.height;
        metadata.fps = data.fps;
        metadata.rotation = data.rotation;
        metadata.duration = item.duration;
        metadata.startTime = item.startTime;
        VideoResource* member = manager != nullptr ? manager->createVideoResource(item.path, metadata) : nullptr;
        if (member == nullptr) {
            JXLogError("Create Video Resource Failed: %s", item.path.c_str());
            // A failed item is skipped as a member but stays in sequenceData.
            continue;
        }
        members.push_back(member);
    }
    // The base version is named because this class's override would clear the items and rebuild
    // them from the members, losing failed items and the reserve times.
    CollectionResource::setResources(members, this->path);
    valid = sequenceData->isVideoValid();
}

VideoSequenceResource::~VideoSequenceResource() = default;

bool VideoSequenceResource::isValid()
{
    return valid;
}

void VideoSequenceResource::setResources(const std::vector<FileResource*>& list, const std::string& name)
{
    CollectionResource::setResources(list, name);
    if (!sequenceData) {
        sequenceData.reset(new VideoSequenceData);
    }
    // Without videos in the new list the items stay empty, and the resource turns invalid though
    // the old size remains.
    sequenceData->items.clear();
    // Walks the base's resources, so the base call above must come first. Size, rotation and frame
    // rate are overwritten at each video, so the last one decides: 1280 by 720 then 1920 by 1080
    // leaves 1920 by 1080.
    for (FileResource* member : resources) {
        if (member->fileType != AVFileTypeVideo) {
            continue;
        }
        auto* video = static_cast<VideoResource*>(member);
        sequenceData->width = video->metadata.width;
        sequenceData->height = video->metadata.height;
        sequenceData->rotation = static_cast<int>(video->metadata.rotation);
        sequenceData->fps = video->metadata.fps;
        VideoSequenceData::VideoData item;
        item.path = video->filePath();
        item.startTime = video->metadata.startTime;
        item.duration = video->metadata.duration;
        sequenceData->items.push_back(item);
    }
    valid = sequenceData->isVideoValid();
}

void VideoSequenceResource::toJson(ResourceJsonWriter& writer)
{
    const VideoSequenceData empty;
    // Built from a plain list, the resource has no record until setResources runs, and the
    // defaults are written.
    const VideoSequenceData& data = sequenceData ? *sequenceData : empty;
    writer.StartObject();
    writer.Key("width");
    writer.Int(data.width);
    writer.Key("height");
    writer.Int(data.height);
    writer.Key("fps");
    writer.Double(data.fps);
    writer.Key("rotation");
    writer.Double(data.rotation);
    writer.Key("channels");
    writer.Int(data.channels);
    writer.Key("sampleRate");
    writer.Double(static_cast<double>(data.sampleRate));
    CollectionResource::toJson(writer);
    writeFileKeys(writer);
    writer.EndObject();
}

} // namespace Core
} // namespace NQVideoEngine
