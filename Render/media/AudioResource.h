#pragma once

#include "media/FileResource.h"

namespace NQVideoEngine {
namespace Core {

// The audio of a file: sample rate, channels and duration read once with an audio reader.
class AudioResource : public FileResource {
public:
    struct MetaData {
        double sampleRate = 0; // Hz
        int channels = 0;
        float duration = 0; // seconds
    };

    // Valid when an audio stream of the file opens.
    AudioResource(FileResourceManager* manager, const std::string& path);
    AudioResource(FileResourceManager* manager, const std::string& path, const MetaData& metadata);

    void toJson(ResourceJsonWriter& writer) override;

    // The path is a regular file with an audio stream ("File not found: %s" when it is no file).
    static bool isMatchFileType(const std::string& path);

    MetaData metadata;
    // The video resource this audio belongs to: references are counted on it. Null for a stand-alone audio
    // resource, which counts on itself.
    FileResource* owner = nullptr;
};

} // namespace Core
} // namespace NQVideoEngine
