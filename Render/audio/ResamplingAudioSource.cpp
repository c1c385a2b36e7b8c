/*
 * Pulls input into a ring buffer and reads it back in fractional steps of the ratio, interpolating
 * between neighbouring samples. The read position, the count of samples held, the sub-sample
 * offset and each channel's filter history carry over from block to block, so the output runs on
 * without a seam. getNextAudioBlock holds mCallbackLock throughout and copies the ratio once under
 * mRatioLock, so one block uses one ratio.
 */
#include "audio/ResamplingAudioSource.h"

#include <algorithm>
#include <cmath>

namespace NQVideoEngine {
namespace Audio {

ResamplingAudioSource::ResamplingAudioSource(AudioSource* input, bool ownsInput, int numChannels)
    : mOwnsInput(ownsInput)
    , mInput(input)
    , mNumChannels(std::max(1, numChannels))
{
    mFilterStates.resize(static_cast<size_t>(mNumChannels));
    mSourceChannels.assign(static_cast<size_t>(mNumChannels), nullptr);
    mDestChannels.assign(static_cast<size_t>(mNumChannels), nullptr);
    createLowPass(mRatio);
}

ResamplingAudioSource::~ResamplingAudioSource()
{
    if (mOwnsInput) {
        delete mInput;
    }
}

void ResamplingAudioSource::setResamplingRatio(double samplesInPerOutputSample)
{
    // A zero, negative, infinite or NaN ratio leaves the former one in force, as the block sizes
    // and the read step are computed from it.
    if (samplesInPerOutputSample > 0 && std::isfinite(samplesInPerOutputSample)) {
        ScopedSpinLock lock(mRatioLock);
        mRatio = samplesInPerOutputSample;
    }
}

double ResamplingAudioSource::getResamplingRatio() const
{
    ScopedSpinLock lock(mRatioLock);
    return mRatio;
}

void ResamplingAudioSource::prepareToPlay(int samplesPerBlockExpected, double sampleRate)
{
    ScopedSpinLock lock(mRatioLock);
    // The input has to deliver ratio times as much: at ratio 2, blocks of 512 at 48000 Hz prepare
    // it for 1024 at 96000 Hz.
    const int scaledBlockSize = static_cast<int>(samplesPerBlockExpected * mRatio);
    if (mInput != nullptr) {
        mInput->prepareToPlay(scaledBlockSize, sampleRate * mRatio);
    }
    mBuffer.setSize(mNumChannels, scaledBlockSize + 32);
    mFilterStates.assign(static_cast<size_t>(mNumChannels), FilterState{});
    mSourceChannels.assign(static_cast<size_t>(mNumChannels), nullptr);
    mDestChannels.assign(static_cast<size_t>(mNumChannels), nullptr);
    createLowPass(mRatio);
    mLastRatio = mRatio;
    flushBuffers();
}

void ResamplingAudioSource::flushBuffers()
{
    ScopedLock lock(mCallbackLock);
    mBuffer.clear();
    mBufferPos = 0;
    mSampsInBuffer = 0;
    mSubSampleOffset = 0;
    std::fill(mFilterStates.begin(), mFilterStates.end(), FilterState{});
}

void ResamplingAudioSource::releaseResources()
{
    if (mInput != nullptr) {
        mInput->releaseResources();
    }
    ScopedLock lock(mCallbackLock);
    mBuffer.setSize(mNumChannels, 0);
}

void ResamplingAudioSource::createLowPass(double ratio)
{
    // The cutoff is a fraction of the rate the filter runs at, and lies at half the slower of the
    // two rates. Ratio 2 gives 0.25 of the input rate, ratio 0.5 gives 0.25 of the output rate.
    // The floor of 0.001 below keeps the tangent away from 0.
    const double proportionalRate = ratio > 1.0 ? 0.5 / ratio : 0.5 * ratio;
    const double n = 1.0 / std::tan(M_PI * std::max(0.001, proportionalRate));
    const double nSquared = n * n;
    const double c1 = 1.0 / (1.0 + std::sqrt(2.0) * n + nSquared);
    setFilterCoefficients(
        c1, c1 * 2.0, c1, 1.0, c1 * 2.0 * (1.0 - nSquared), c1 * (1.0 - std::sqrt(2.0) * n + nSquared));
}

void ResamplingAudioSource::setFilterCoefficients(double c1, double c2, double c3, double c4, double c5, double c6)
{
    // c1 to c3 weigh the inputs and c4 to c6 the outputs. Dividing by c4 turns its own entry into
    // 1, which is why applyFilter leaves index 3 out.
    const double a = 1.0 / c4;
    mCoefficients[0] = c1 * a;
    mCoefficients[1] = c2 * a;
    mCoefficients[2] = c3 * a;
    mCoefficients[3] = c4 * a;
    mCoefficients[4] = c5 * a;
    mCoefficients[5] = c6 * a;
}

void ResamplingAudioSource::applyFilter(float* samples, int num, FilterState& state) const
{
    const double* c = mCoefficients;
    for (int i = 0; i < num; ++i) {
        const double in = samples[i];
        double out = c[0] * in + c[1] * state.x1 + c[2] * state.x2 - c[4] * state.y1 - c[5] * state.y2;
        // Denormals slow the filter down without changing what is heard.
        if (std::fabs(out) < 1.0e-8) {
            out = 0;
        }
        // The older value of each pair moves first; the other way round, the previous sample would
        // be lost.
        state.x2 = state.x1;
        state.x1 = in;
        state.y2 = state.y1;
        state.y1 = out;
        samples[i] = static_cast<float>(out);
    }
}

void ResamplingAudioSource::getNextAudioBlock(const AudioSourceChannelInfo& info)
{
    ScopedLock lock(mCallbackLock);
    if (mInput == nullptr || info.numSamples <= 0) {
        info.clearActiveBufferRegion();
        return;
    }
    double localRatio;
    {
        ScopedSpinLock ratioLock(mRatioLock);
        localRatio = mRatio;
    }
    if (localRatio != mLastRatio) {
        createLowPass(localRatio);
        mLastRatio = localRatio;
    }

    // 480 outputs at ratio 1.5 use about 720 inputs, and 723 are asked for. The extra ones cover
    // the truncation, an offset carried over from the last block and the right-hand neighbour of
    // the last point.
    const int sampsNeeded = static_cast<int>(info.numSamples * localRatio) + 3;
    int bufferSize = mBuffer.getNumSamples();
    if (bufferSize < sampsNeeded + 8) {
        // After releaseResources the buffer has no samples, and a modulo by 0 is undefined.
        if (bufferSize > 0) {
            mBufferPos %= bufferSize;
        }
        // Keep the ring's content in order: unwrap it while it grows.
        AudioBuffer<float> old(mBuffer);
        const int oldSize = bufferSize;
        bufferSize = sampsNeeded + 32;
        mBuffer.setSize(mNumChannels, bufferSize, false, true);
        mBuffer.clear();
        for (int ch = 0; ch < mNumChannels && oldSize > 0; ++ch) {
            for (int i = 0; i < mSampsInBuffer; ++i) {
                // With an old size of 100, position 90 and 20 samples held, old samples 90 to 99
                // become 0 to 9 and old 0 to 9 become 10 to 19.
                mBuffer.getWritePointer(ch)[i] = old.getReadPointer(ch)[(mBufferPos + i) % oldSize];
            }
        }
        mBufferPos = 0;
    }
    mBufferPos %= bufferSize;

    int endOfBufferPos = mBufferPos + mSampsInBuffer;
    const int channelsToProcess = std::min(mNumChannels, info.buffer->getNumChannels());
    while (sampsNeeded > mSampsInBuffer) {
        endOfBufferPos %= bufferSize;
        // A read stops at the end of the ring, so a fill that wraps takes two passes. In a ring of
        // 800 with the end at 700 and 300 missing, 100 go to 700 and then 200 to 0.
        const int numToDo = std::min(sampsNeeded - mSampsInBuffer, bufferSize - endOfBufferPos);
        const AudioSourceChannelInfo readInfo{&mBuffer, endOfBufferPos, numToDo};
        mInput->getNextAudioBlock(readInfo);
        // Frequencies the lower output rate cannot carry must go before samples are skipped. Only
        // the new samples are filtered, so those left over from the last block do not pass through
        // twice.
        if (localRatio > 1.0001) {
            for (int ch = 0; ch < mNumChannels; ++ch) {
                applyFilter(
                    mBuffer.getWritePointer(ch, endOfBufferPos), numToDo, mFilterStates[static_cast<size_t>(ch)]);
            }
        }
        mSampsInBuffer += numToDo;
        endOfBufferPos += numToDo;
    }

    // The ring may have been reallocated above, so its pointers are fetched for each block.
    for (int ch = 0; ch < channelsToProcess; ++ch) {
        mDestChannels[static_cast<size_t>(ch)] = info.buffer->getWritePointer(ch, info.startSample);
        mSourceChannels[static_cast<size_t>(ch)] = mBuffer.getReadPointer(ch);
    }
    int nextPos = (mBufferPos + 1) % bufferSize;
    for (int m = 0; m < info.numSamples; ++m) {
        const float alpha = static_cast<float>(mSubSampleOffset);
        for (int ch = 0; ch < channelsToProcess; ++ch) {
            const float* src = mSourceChannels[static_cast<size_t>(ch)];
            // Between samples 0.4 and 0.8, an alpha of 0.25 gives 0.5.
            mDestChannels[static_cast<size_t>(ch)][m] = src[mBufferPos] + alpha * (src[nextPos] - src[mBufferPos]);
        }
        mSubSampleOffset += localRatio;
        // One output can use up several inputs: an offset of 0.5 plus a ratio of 2.7 makes 3.2,
        // which moves on 3 samples and keeps 0.2. Below ratio 1 some outputs use up none.
        while (mSubSampleOffset >= 1.0) {
            if (++mBufferPos >= bufferSize) {
                mBufferPos = 0;
            }
            --mSampsInBuffer;
            nextPos = (mBufferPos + 1) % bufferSize;
            mSubSampleOffset -= 1.0;
        }
    }

    // When the rate goes up, the filter runs on the output instead, to remove what interpolation
    // adds above the input's band. Between 0.9999 and 1.0001 neither filter pass runs.
    if (localRatio < 0.9999) {
        for (int ch = 0; ch < channelsToProcess; ++ch) {
            applyFilter(info.buffer->getWritePointer(ch, info.startSample), info.numSamples,
                mFilterStates[static_cast<size_t>(ch)]);
        }
    } else if (localRatio <= 1.0001 && info.numSamples > 0) {
        // Keep the filter primed with the recent output so that switching it on later does not click.
        for (int ch = 0; ch < channelsToProcess; ++ch) {
            const float* out = info.buffer->getReadPointer(ch, info.startSample);
            FilterState& state = mFilterStates[static_cast<size_t>(ch)];
            const double last = out[info.numSamples - 1];
            // Without filtering, input and output are the same, so both histories take the last
            // two samples. In a block of one sample the one before it is the old x1, which has to
            // be read before it is overwritten.
            const double before = info.numSamples > 1 ? out[info.numSamples - 2] : state.x1;
            state.x1 = state.y1 = last;
            state.x2 = state.y2 = before;
        }
    }
    // Output channels beyond the resampler's own get silence instead of whatever the buffer held.
    for (int ch = channelsToProcess; ch < info.buffer->getNumChannels(); ++ch) {
        info.buffer->clear(ch, info.startSample, info.numSamples);
    }
}

} // namespace Audio
} // namespace NQVideoEngine
