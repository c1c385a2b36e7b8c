#pragma once

namespace NQVideoEngine {
namespace Core {

// The audio tracks of a template.
class AudioTrackManager {
public:
    AudioTrackManager();
    virtual ~AudioTrackManager();
    AudioTrackManager(const AudioTrackManager&) = delete;
    AudioTrackManager& operator=(const AudioTrackManager&) = delete;
};

} // namespace Core
} // namespace NQVideoEngine
