#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "audio/AudioSource.h"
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

// The audio output of an edit: mirrors every audio track of its composites into one engine track manager and
// hands out the mix. Tracks belong to their composites; the manager only lists them.
class NQAudioManagerImpl : public NQJXAudioManager, public NQEditAudioOutput {
public:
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
    // Rebuilds the engine copy of every changed track with its composite's placement.
    void updateTrackData();
    // The engine mixer, for tracks that feed engine tracks of their own (template source sound).
    NQVideoEngine::Audio::AudioTrackManager* engineTrackManager() const { return mTrackManager.get(); }

private:
    // Mixes the next n samples into the caller's planes, one per output channel.
    int mixInto(const std::vector<float*>& planes, size_t n);
    struct Entry {
        NQAudioTrackImpl* track = nullptr;
        bool lastEnabled = true;
    };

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
    // The length last set, in seconds (below 0: none), so that a new rate keeps it.
    double mLength = -1.0;
    // The rate takeSampleRate last gave the mixer (0: none yet); read without the lock, so that a block pulled at
    // an unchanged rate takes no lock for it.
    std::atomic<int> mTakenRate{0};
};

} // namespace NQEdit
