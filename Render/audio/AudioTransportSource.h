#pragma once

#include <atomic>

#include "audio/AudioLocks.h"
#include "audio/AudioSource.h"

namespace NQVideoEngine {
namespace Audio {

class BufferingAudioSource;
class ResamplingAudioSource;
class RnNoiseAudioSource;
class SonicAudioSource;
class TimeSliceThread;

// Plays one positionable source through the chain [read-ahead] -> [resampler] -> noise removal -> speed and
// pitch, with a gain and a fade gain (the fade gain also clamps to [-1, 1] unless it is 1).
class AudioTransportSource : public PositionableAudioSource {
public:
    AudioTransportSource() = default;
    ~AudioTransportSource() override;

    // The source is not owned. A read-ahead size of at least 1 adds a read-ahead buffer on the thread; a
    // source rate above 0 adds a resampler to the output rate.
    void setSource(PositionableAudioSource* source, int readAheadSize = 0, TimeSliceThread* thread = nullptr,
        double sourceSampleRateToCorrectFor = 0.0, int maxNumChannels = 2);

    void start();
    // Blocks are silent from here on, without a ramp.
    void stop();
    bool isPlaying() const { return mPlaying.load(); }
    // True once the input ran out; cleared by a new position or start().
    bool hasStreamFinished() const { return mInputStreamEOF; }

    void setPosition(double seconds);
    double getCurrentPosition() const;
    double getLengthInSeconds() const;

    void setGain(float gain) { mGain = gain; }
    float getGain() const { return mGain; }
    void setFadeGain(float gain) { mFadeGain = gain; }
    // Refused (false) unless finite and above 0.
    bool setSpeed(float speed);
    bool setPitch(float pitch);
    float getSpeed() const { return mSpeed; }
    float getPitch() const { return mPitch; }
    void setDenoiseEnabled(bool enabled);

    void prepareToPlay(int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    void getNextAudioBlock(const AudioSourceChannelInfo& info) override;
    void setNextReadPosition(int64_t newPosition) override;
    int64_t getNextReadPosition() const override;
    int64_t getTotalLength() const override;
    bool isLooping() const override;

private:
    PositionableAudioSource* mSource = nullptr;
    ResamplingAudioSource* mResampler = nullptr;
    BufferingAudioSource* mBufferingSource = nullptr;
    PositionableAudioSource* mPositionableSource = nullptr;
    AudioSource* mMasterSource = nullptr;
    SonicAudioSource* mSonicSource = nullptr;
    RnNoiseAudioSource* mNoiseSource = nullptr;
    CriticalSection mCallbackLock;
    std::atomic<float> mGain{1.0f};
    float mLastGain = 1.0f;
    std::atomic<bool> mPlaying{false};
    std::atomic<bool> mStopped{true};
    double mSampleRate = 44100.0;
    double mSourceSampleRate = 0.0;
    int mBlockSize = 128;
    int mReadAheadSize = 0;
    bool mIsPrepared = false;
    bool mInputStreamEOF = false;
    float mSpeed = 1.0f;
    float mPitch = 1.0f;
    std::atomic<float> mFadeGain{0.0f};
    float mLastFadeGain = 0.0f;
};

} // namespace Audio
} // namespace NQVideoEngine
