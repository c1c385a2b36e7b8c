#pragma once

#include <sonic.h>

#include "audio/AudioLocks.h"
#include "audio/AudioSource.h"

namespace NQVideoEngine {
namespace Audio {

// Changes speed without changing pitch, and pitch, through sonic; always delivers full blocks, reading its
// input at speed times the output rate in pieces of 1024 samples.
class SonicAudioSource : public AudioSource {
public:
    SonicAudioSource(AudioSource* input, bool ownsInput, int numChannels = 2);
    ~SonicAudioSource() override;

    // Refused (false, unchanged) unless finite and above 0.
    bool setSpeed(float speed);
    bool setPitch(float pitch);
    float getSpeed() const;
    float getPitch() const;
    // Drops everything the stream holds, so that nothing from before a seek is played.
    void flushBuffers();

    void prepareToPlay(int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    void getNextAudioBlock(const AudioSourceChannelInfo& info) override;

private:
    // Stereo pitch changes run as two mono streams: the library's stereo rate change leaves the pitch as it is.
    bool wantsSplit() const { return mNumChannels == 2 && mPitch != 1.0f; }
    void createStreams(int sampleRate);
    void destroyStreams();

    bool mOwnsInput;
    AudioSource* mInput;
    int mNumChannels;
    float mSpeed = 1.0f;
    float mPitch = 1.0f;
    AudioBuffer<float> mWork;
    CriticalSection mParameterLock;
    bool mPrepared = false;
    sonicStream mStream = nullptr;
    // The right channel's stream while stereo runs as two mono streams.
    sonicStream mRightStream = nullptr;
    int mRate = 0;
};

} // namespace Audio
} // namespace NQVideoEngine
