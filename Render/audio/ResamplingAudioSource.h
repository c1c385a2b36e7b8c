#pragma once

#include <vector>

#include "audio/AudioLocks.h"
#include "audio/AudioSource.h"

namespace NQVideoEngine {
namespace Audio {

// Converts its input's rate by linear interpolation, with a second-order low-pass before decimation
// (ratio above 1) or after interpolation (ratio below 1).
class ResamplingAudioSource : public AudioSource {
public:
    ResamplingAudioSource(AudioSource* input, bool ownsInput, int numChannels = 2);
    ~ResamplingAudioSource() override;

    // Input samples per output sample; ignored unless above 0.
    void setResamplingRatio(double samplesInPerOutputSample);
    double getResamplingRatio() const;
    void flushBuffers();

    void prepareToPlay(int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    void getNextAudioBlock(const AudioSourceChannelInfo& info) override;

private:
    struct FilterState {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    };
    void createLowPass(double proportionalRate);
    void setFilterCoefficients(double c1, double c2, double c3, double c4, double c5, double c6);
    void applyFilter(float* samples, int num, FilterState& state) const;

    bool mOwnsInput;
    AudioSource* mInput;
    double mRatio = 1.0;
    double mLastRatio = 1.0;
    AudioBuffer<float> mBuffer;
    SpinLock mRatioLock;
    int mBufferPos = 0;
    int mSampsInBuffer = 0;
    double mSubSampleOffset = 0;
    double mCoefficients[6] = {0, 0, 0, 0, 0, 0};
    CriticalSection mCallbackLock;
    int mNumChannels;
    std::vector<FilterState> mFilterStates;
    std::vector<const float*> mSourceChannels;
    std::vector<float*> mDestChannels;
};

} // namespace Audio
} // namespace NQVideoEngine
