#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio/AudioTrackInfo.h"

namespace NQVideoEngine {
namespace Audio {

class AudioReader;

// One track of the manager: its description and the reader it plays from (owned).
struct AudioTrack : AudioTrackInfo {
    std::unique_ptr<AudioReader> reader;
    // First sample and length of the used part of the source.
    int64_t subsectionStartSample = 0;
    int64_t subsectionLength = 0;
};

// The audio tracks of a template or an edit, each described by an AudioTrackInfo and read through its own
// reader. Track operations take the manager's recursive lock.
class AudioTrackManager {
public:
    AudioTrackManager();
    virtual ~AudioTrackManager();
    AudioTrackManager(const AudioTrackManager&) = delete;
    AudioTrackManager& operator=(const AudioTrackManager&) = delete;

    // Adds a track and returns its id, or "" when the description is invalid or the source is unreadable.
    // Without a reader the file of the description is opened; a given reader is owned from here on (and
    // deleted on failure).
    std::string addTrack(AudioTrackInfo& info, AudioReader* reader);
    // The track list; hold lock() while reading it from another thread.
    const std::vector<std::unique_ptr<AudioTrack>>& allTracks() const { return mTracks; }
    // The first track with the id, or null.
    AudioTrack* getTrackInfo(const std::string& id);
    std::recursive_mutex& lock() { return mLock; }

private:
    std::vector<std::unique_ptr<AudioTrack>> mTracks;
    std::recursive_mutex mLock;
};

} // namespace Audio
} // namespace NQVideoEngine
