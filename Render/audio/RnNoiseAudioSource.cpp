/*
 * Pulls audio from an input source in whole frames of mFrameSize samples, runs the denoiser on
 * each channel separately and serves blocks of any requested length from the result. The part of a
 * frame that a block does not use stays at the end of mFrame, counted by mLeftover, and opens the
 * next block. While disabled, blocks come straight from the input once that remainder is used up.
 */
#include "audio/RnNoiseAudioSource.h"

#include <algorithm>

namespace NQVideoEngine {
namespace Audio {

namespace {
constexpr float kScale = 32767.0f;
constexpr float kMakeUpGain = 1.2f;
} // namespace

RnNoiseAudioSource::RnNoiseAudioSource(AudioSource* input)
    : mInput(input)
{
    mFrame.setSize(2, mFrameSize);
    mFrame.clear();
}

RnNoiseAudioSource::~RnNoiseAudioSource()
{
    destroyStates();
}

void RnNoiseAudioSource::destroyStates()
{
    for (DenoiseState* state : mStates) {
        rnnoise_destroy(state);
    }
    mStates.clear();
}

void RnNoiseAudioSource::prepareToPlay(int samplesPerBlockExpected, double sampleRate)
{
    if (mInput != nullptr) {
        mInput->prepareToPlay(samplesPerBlockExpected, sampleRate);
    }
    // Kept because suppressors made later, in getNextAudioBlock, need the rate too; the loop
    // reaches only those that exist already.
    mSampleRate = sampleRate;
    for (DenoiseState* state : mStates) {
        rnnoise_set_param(state, kRnNoiseParamSampleRate, static_cast<float>(sampleRate));
    }
}

void RnNoiseAudioSource::releaseResources()
{
    destroyStates();
}

void RnNoiseAudioSource::getNextAudioBlock(const AudioSourceChannelInfo& info)
{
    if (info.numSamples <= 0) {
        return;
    }
    if (mInput == nullptr) {
        info.clearActiveBufferRegion();
        return;
    }
    const int channels = std::min(info.buffer->getNumChannels(), 2);
    int w = info.startSample;
    int n = info.numSamples;
    if (mLeftover > 0) {
        const int k = std::min(n, mLeftover);
        for (int ch = 0; ch < channels; ++ch) {
            if (mFrame.hasBeenCleared()) {
                std::fill_n(info.buffer->getWritePointer(ch, w), k, 0.0f);
            } else {
                // The unused samples are the last mLeftover of the frame: with 416 left of 480,
                // reading starts at index 64.
                info.buffer->copyFrom(ch, w, mFrame.getReadPointer(ch, mFrameSize - mLeftover), k);
            }
        }
        w += k;
        n -= k;
        mLeftover -= k;
    }
    // Tested after the remainder is delivered, since those samples have already been taken from
    // the input and would otherwise be missing.
    if (!mEnabled) {
        if (n > 0) {
            mInput->getNextAudioBlock(AudioSourceChannelInfo{info.buffer, w, n});
        }
        return;
    }
    // The suppressors are made when first used: a source that never removes noise holds none.
    while (static_cast<int>(mStates.size()) < channels) {
        DenoiseState* state = rnnoise_create(nullptr);
        if (mSampleRate > 0) {
            rnnoise_set_param(state, kRnNoiseParamSampleRate, static_cast<float>(mSampleRate));
        }
        mStates.push_back(state);
    }
    while (n > 0) {
        mInput->getNextAudioBlock(AudioSourceChannelInfo{&mFrame, 0, mFrameSize});
        const int used = std::min(mFrameSize, n);
        for (int ch = 0; ch < channels; ++ch) {
            float* frame = mFrame.getWritePointer(ch);
            for (int i = 0; i < mFrameSize; ++i) {
                frame[i] *= kScale;
            }
            if (mStates[static_cast<size_t>(ch)] != nullptr) {
                rnnoise_process_frame(mStates[static_cast<size_t>(ch)], frame, frame);
            }
            for (int i = 0; i < mFrameSize; ++i) {
                frame[i] /= kScale;
            }
            info.buffer->copyFrom(ch, w, frame, used);
        }
        // A 1024-sample block with nothing carried over takes 480, 480 and 64, leaving 416.
        // mLeftover is already 0 when this loop runs, so a fully used frame needs no update.
        if (used < mFrameSize) {
            mLeftover = mFrameSize - used;
        }
        w += used;
        n -= used;
    }
    // The gain is applied to the delivered block and not to mFrame, so samples carried over do not
    // get it twice.
    if (!info.buffer->hasBeenCleared()) {
        for (int ch = 0; ch < channels; ++ch) {
            float* out = info.buffer->getWritePointer(ch, info.startSample);
            for (int i = 0; i < info.numSamples; ++i) {
                out[i] *= kMakeUpGain;
            }
        }
    }
}

} // namespace Audio
} // namespace NQVideoEngine
