#pragma once

#include <vector>

#include "audio/AudioSource.h"
#include "audio/RnNoise.h"

namespace NQVideoEngine {
namespace Audio {

// Noise suppression of 480-sample frames (at most two channels), off unless enabled (its suppressors made when
// first enabled); partial frames are carried over between blocks.
class RnNoiseAudioSource : public AudioSource {
public:
    explicit RnNoiseAudioSource(AudioSource* input);
    ~RnNoiseAudioSource() override;

    void setEnabled(bool enabled) { mEnabled = enabled; }
    bool isEnabled() const { return mEnabled; }
    // Drops the processed samples of the last frame not yet delivered.
    void flush() { mLeftover = 0; }

    void prepareToPlay(int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    void getNextAudioBlock(const AudioSourceChannelInfo& info) override;

private:
    void destroyStates();

    AudioSource* mInput;
    std::vector<DenoiseState*> mStates;
    int mFrameSize = 480;
    AudioBuffer<float> mFrame;
    int mLeftover = 0;
    // The rate prepareToPlay gave (0: none yet).
    double mSampleRate = 0;
    bool mEnabled = false;
};

} // namespace Audio
} // namespace NQVideoEngine
