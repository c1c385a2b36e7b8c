#pragma once

#include <vector>

#include "audio/AudioLocks.h"
#include "audio/AudioSource.h"

namespace NQVideoEngine {
namespace Audio {

// Sums its inputs, which it owns. With one input the input writes straight into the consumer's buffer.
class MixerAudioSource : public AudioSource {
public:
    MixerAudioSource() = default;
    ~MixerAudioSource() override;

    // Prepared first (outside the lock) when the mixer already is. The mixer owns the input whatever the flag.
    void addInputSource(AudioSource* source, bool deleteWhenRemoved);
    void removeInputSource(AudioSource* source);
    void removeAllInputs();
    int getNumInputs() const;

    void prepareToPlay(int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    void getNextAudioBlock(const AudioSourceChannelInfo& info) override;

private:
    std::vector<AudioSource*> mInputs;
    CriticalSection mLock;
    AudioBuffer<float> mTempBuffer;
    double mCurrentSampleRate = 0;
    int mBufferSizeExpected = 0;
};

} // namespace Audio
} // namespace NQVideoEngine
