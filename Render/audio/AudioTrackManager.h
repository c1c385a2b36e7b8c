#pragma once

#include <sonic.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio/AudioBuffer.h"
#include "audio/AudioSource.h"
#include "audio/AudioThread.h"
#include "audio/AudioTrackInfo.h"
#include "audio/MixerAudioSource.h"

namespace NQVideoEngine {
namespace Audio {

class AudioReader;
class AudioReaderSource;
class AudioSubsectionReader;
class AudioTransportSource;

// A gain applied while the timeline lies in [from, to) seconds.
struct AudioVolumeRange {
    float from = 0;
    float to = 0;
    float gain = 1;
};

// One track of the manager: its description and its chain reader -> subsection -> reader source -> transport.
struct AudioTrack : AudioTrackInfo {
    AudioTrack() = default;
    ~AudioTrack();
    AudioTrack(const AudioTrack&) = delete;
    AudioTrack& operator=(const AudioTrack&) = delete;

    // Owned by the manager's mixer.
    AudioTransportSource* transport = nullptr;
    // Owns the subsection, which owns the reader.
    std::unique_ptr<AudioReaderSource> readerSource;
    AudioSubsectionReader* subsection = nullptr;
    // The source reader (owned through the chain).
    AudioReader* reader = nullptr;
    // First sample and length of the used part of the source.
    int64_t subsectionStartSample = 0;
    int64_t subsectionLength = 0;
    std::vector<AudioVolumeRange> volumeRanges;
    // The transport must be repositioned before the next block it plays.
    bool needsSeek = true;
};

// The mixer of the audio engine: places its tracks on one timeline in output samples, applies per-track gain,
// fades and volume ranges, sums the tracks in internal blocks of 1024 samples and passes the mix through one
// master speed/pitch stream. A consumer calls prepareToPlay, then getNextAudioBlock on its own thread. Track
// operations take the manager's recursive lock.
class AudioTrackManager : public AudioSource {
public:
    static constexpr int kInternalBlock = 1024;

    AudioTrackManager();
    ~AudioTrackManager() override;
    AudioTrackManager(const AudioTrackManager&) = delete;
    AudioTrackManager& operator=(const AudioTrackManager&) = delete;

    // The mixer is prepared at the manager's own rate; the rate argument is ignored.
    void prepareToPlay(int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    // Fills up to two channels of the block (extra channels are cleared).
    void getNextAudioBlock(const AudioSourceChannelInfo& info) override;

    // Adds a track and returns its id, or "" when the description is invalid or the source is unreadable.
    // Without a reader the sequence or file of the description is opened; a given reader is owned from here on
    // (and deleted on failure).
    std::string addTrack(AudioTrackInfo& info, AudioReader* reader);
    // A track of a whole file from startTime; "" when the file cannot be read.
    std::string addTrack(const std::string& path, float startTime);
    void removeTrack(const std::string& id);
    void removeAllTracks();
    // The track list; hold lock() while reading it from another thread.
    const std::vector<std::unique_ptr<AudioTrack>>& allTracks() const { return mTracks; }
    // The first track with the id, or null.
    AudioTrack* getTrackInfo(const std::string& id);
    bool updateTrackInfo(const std::string& id, AudioTrackInfo& info);

    void setTrackStartTime(const std::string& id, float t);
    void setTrackInPoint(const std::string& id, float t);
    void setTrackOutPoint(const std::string& id, float t);
    // Keeps the in point. Refused (false) unless finite and above 0.
    bool setTrackSpeed(const std::string& id, float speed);
    bool setTrackPitch(const std::string& id, float pitch);
    void setTrackGain(const std::string& id, float gain);
    void setTrackFadeInTime(const std::string& id, float t);
    void setTrackFadeOutTime(const std::string& id, float t);
    void setTrackLoop(const std::string& id, bool loop);
    // Ranges are searched from the last added; there is no removal.
    void setTrackVolumeRange(const std::string& id, float from, float to, float gain);
    // Stores t as the out point and moves the origin by the same rule, keeping the in point.
    void moveTrackTo(const std::string& id, float t);
    // For 0 < t < out - in: the track ends at in + t and a copy (with a fresh id) plays the rest; its id or "".
    std::string splitTrack(const std::string& id, float t);
    // A copy of the track with a fresh id, or "".
    std::string copyTrack(const std::string& id);
    float getTrackSpeed(const std::string& id);
    float getTrackPitch(const std::string& id);
    float getTrackGain(const std::string& id);
    float getTrackFadeInTime(const std::string& id);
    float getTrackFadeOutTime(const std::string& id);
    bool getTrackLoop(const std::string& id);
    void updateSubsectionReaderRange(AudioTrack*) { }

    void setSampleRate(double rate) { mSampleRate = rate; }
    double getSampleRate() const { return mSampleRate; }
    void setChannelCount(int count) { mChannelCount = count; }
    int getChannelCount() const { return mChannelCount; }
    // 0 or less: the length is derived from the tracks.
    void setTotalLength(double seconds);
    double getDuration();
    double getMaxOutPoint();
    void setPosition(double seconds);
    double getCurrentPosition();
    bool isStreamFinished() const { return mStreamFinished; }
    void start();
    // Waits (at most about a second) until the mixing thread has faded the sound out; called from the thread
    // that pulls the blocks, it returns at once and the next block pulled fades out.
    void stop();
    bool isStarted() const { return mStarted.load(); }
    // Master speed and volume; a speed that is not finite and above 0 is refused.
    bool setSpeed(float speed);
    void setGain(float gain);
    static bool isAudioValid(const std::string& path, double* durationOut = nullptr);

    void setAudioChangedCallback(std::function<void()> callback) { mAudioChanged = std::move(callback); }
    void callAudioChangedCallback();
    std::recursive_mutex& lock() { return mLock; }

private:
    AudioReader* openReader(AudioTrackInfo& info);
    // Builds the chain of a reader into the track (the transport must exist).
    void buildChain(AudioTrack& track, AudioReader* reader);
    void mixInternalBlock();
    double maxTrackEnd();
    int64_t effectiveTotal();
    AudioTrack* find(const std::string& id);

    MixerAudioSource mMixer;
    double mSampleRate = 44100;
    int mChannelCount = 2;
    std::atomic<bool> mStarted{false};
    std::atomic<bool> mSilent{true};
    // The thread that pulled the last block: a stop() from it cannot wait for a block to fade out.
    std::atomic<std::thread::id> mConsumer{};
    bool mStreamFinished = false;
    int64_t mTotalLength = -1;
    int64_t mPosition = 0;
    std::atomic<int64_t> mLastPosition{0};
    std::vector<std::unique_ptr<AudioTrack>> mTracks;
    std::recursive_mutex mLock;
    TimeSliceThread mThread{"audio buffer"};
    sonicStream mMaster = nullptr;
    AudioBuffer<float> mMixBuffer;
    std::function<void()> mAudioChanged;
    bool mPrepared = false;
    float mMasterSpeed = 1.0f;
};

} // namespace Audio
} // namespace NQVideoEngine
