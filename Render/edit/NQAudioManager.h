#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "audio/AudioSource.h"
#include "audio/AudioTrackInfo.h"
#include "edit/NQEditAudioOutput.h"
#include "edit/include/NQJXAudioManager.h"
#include "edit/include/NQJXErrorCode.h"
#include "edit/include/NQJXResource.h"

namespace NQVideoEngine {
namespace Audio {
class AudioTrackManager;
} // namespace Audio
} // namespace NQVideoEngine

namespace NQEdit {

class NQAudioTrackImpl;
class NQCompositeImpl;
class NQEditManagerInternal;

// The audio output of an edit: mirrors the audio tracks of its composites into one engine track manager and
// hands out the mix. Tracks belong to their composites; the manager only lists them. A track has an engine track,
// which holds its open source, only while it plays near the mix position (at most kMaxOpenSounds at once, the
// earliest first): tracks that never overlap do not each hold a decoder.
class NQAudioManagerImpl : public NQJXAudioManager, public NQEditAudioOutput {
public:
    static constexpr size_t kMaxOpenSounds = 128;

    explicit NQAudioManagerImpl(NQEditManagerInternal* editManager);
    ~NQAudioManagerImpl() override;

    // A track of an audio resource, a video or a video sequence in composite: -201 for an invalid resource,
    // -202 for another kind, -1 when the track cannot use it or the engine refuses it; null then.
    NQAudioTrackImpl* addAudioTrack(
        NQCompositeImpl* composite, const NQJXResource& resource, double duration, NQJX_ERROR_CODE* error);
    NQAudioTrackImpl* addTrackByCopy(NQCompositeImpl* composite, NQAudioTrackImpl* track, NQJX_ERROR_CODE* error);
    NQAudioTrackImpl* addTrackFromJson(
        NQCompositeImpl* composite, const rapidjson::Value& json, NQJX_ERROR_CODE* error);
    // Forgets the track and stops its audio; the track object is left to its composite.
    void removeTrack(const std::string& id);
    NQAudioTrackImpl* track(const std::string& id);

    void setDuration(double seconds) override;
    double duration() override;
    double maxTrackOutPoint() override;
    void seek(double seconds) override;
    double currentTime() override;
    long long currentSamplePosition() override;
    long long remainSamples() override;
    double outputSampleRate() override;
    int outputChannelCount() override;
    void start(int blockSize) override;
    bool isStreamFinished() override;
    std::vector<float*> getNextBlock(size_t n) override;
    int getNextBlock(size_t n, std::vector<float*>& channels) override;
    void stop() override;
    std::vector<NQJXAudioTrack*> tracks() override;
    size_t trackCount() override;
    void setSpeed(float speed) override;
    void setGain(float gain) override;

    void setAudioChangedCallback(std::function<void()> callback);
    void getNextAudioBlock(const NQVideoEngine::Audio::AudioSourceChannelInfo& info);
    // Places every changed track with its composite's placement, and gives an engine track to those that play
    // from the mix position to samples later (their engine copies rebuilt), taking it from the others.
    void updateTrackData(size_t samples = 0);
    // Tracks with an engine track now.
    size_t openSoundCount();
    // The engine mixer, for tracks that feed engine tracks of their own (template source sound).
    NQVideoEngine::Audio::AudioTrackManager* engineTrackManager() const { return mTrackManager.get(); }

private:
    // Mixes the next n samples into the caller's planes, one per output channel.
    int mixInto(const std::vector<float*>& planes, size_t n);
    // The log line of a block that could not be mixed for want of memory: it is given as silence or a failure.
    void noteMixOutOfMemory(size_t n);
    struct Entry {
        NQAudioTrackImpl* track = nullptr;
        bool lastEnabled = true;
        // The description placed on the session's timeline; the engine holds a copy while open.
        NQVideoEngine::Audio::AudioTrackInfo placed;
        bool open = false;
        // Placed anew since the engine copy was made.
        bool changed = false;
        // Its source could not be opened for this placement: not tried again until it changes.
        bool failed = false;
    };
    // Gives the engine a track of entry; false (the entry marked failed) when its source cannot be read.
    bool openEntry(const std::string& id, Entry& entry);
    // Whether the track's source can be read as the engine reads it; file paths read once are not opened again.
    bool readable(NQVideoEngine::Audio::AudioTrackInfo info);

    NQAudioTrackImpl* registerTrack(NQAudioTrackImpl* track, NQJX_ERROR_CODE* error);
    // Takes the sample rate of the session's options when it differs from the one the mixer runs at: the
    // position and the length set stay where they are in seconds, and the mixer is prepared again at the new
    // rate before its next block.
    void takeSampleRate();
    bool audible(NQAudioTrackImpl* track);

    NQEditManagerInternal* mEditManager;
    std::unique_ptr<NQVideoEngine::Audio::AudioTrackManager> mTrackManager;
    std::mutex mLock;
    std::map<std::string, Entry> mTracks;
    std::set<std::string> mReadablePaths;
    // The master speed last set, for how far the next block reaches.
    std::atomic<float> mMasterSpeed{1.0f};
    // Whether the last placement left sounds out for the bound, so that it is logged once when it starts.
    bool mSoundsLeftOut = false;
    // The latest end of the tracks without an engine track at the last placement.
    double mClosedEnd = 0.0;
    // The length last set, in seconds (below 0: none), so that a new rate keeps it.
    double mLength = -1.0;
    // The rate takeSampleRate last gave the mixer (0: none yet); read without the lock, so that a block pulled at
    // an unchanged rate takes no lock for it.
    std::atomic<int> mTakenRate{0};
};

} // namespace NQEdit
