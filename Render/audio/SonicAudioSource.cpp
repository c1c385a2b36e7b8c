/*
 * Feeds input audio through sonic streams so that playback speed and pitch can be set
 * independently, and fills each block completely. A call pulls 1024-sample pieces from the input
 * into mWork and writes them to the stream until enough output is waiting, then reads it and pads
 * any shortfall with silence. Stereo runs either as one two-channel stream or as two mono streams
 * that must be written and read in step. mParameterLock guards the streams and both factors
 * between the setters and the audio call, and streams exist only after prepareToPlay and until
 * releaseResources.
 */
#include "audio/SonicAudioSource.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "audio/SonicChannels.h"
#include "core/corelog.h"

namespace NQVideoEngine {
namespace Audio {

namespace {
constexpr int kWorkSize = 1024;
// Bounds the input pulled for one block; sonic yields output long before this at any accepted speed.
constexpr int kMaxWritesPerBlock = 4096;

bool validFactor(float value)
{
    return std::isfinite(value) && value > 0;
}
} // namespace

SonicAudioSource::SonicAudioSource(AudioSource* input, bool ownsInput, int numChannels)
    : mOwnsInput(ownsInput)
    , mInput(input)
    , mNumChannels(std::clamp(numChannels, 1, 2))
{
}

SonicAudioSource::~SonicAudioSource()
{
    destroyStreams();
    if (mOwnsInput) {
        delete mInput;
    }
}

bool SonicAudioSource::setSpeed(float speed)
{
    if (!validFactor(speed)) {
        JXLogError("audio speed %g refused: it must be finite and above 0", static_cast<double>(speed));
        return false;
    }
    ScopedLock lock(mParameterLock);
    // Before prepareToPlay the value is only stored; createStreams hands it to the streams later.
    if (mPrepared && mStream != nullptr && speed != mSpeed) {
        sonicSetSpeed(mStream, speed);
        if (mRightStream != nullptr) {
            sonicSetSpeed(mRightStream, speed);
        }
    }
    mSpeed = speed;
    return true;
}

bool SonicAudioSource::setPitch(float pitch)
{
    if (!validFactor(pitch)) {
        JXLogError("audio pitch %g refused: it must be finite and above 0", static_cast<double>(pitch));
        return false;
    }
    ScopedLock lock(mParameterLock);
    // Read before mPitch changes, because wantsSplit depends on it. For stereo, going from 1.0 to
    // 1.5 changes the layout, while 1.5 to 1.2 does not.
    const bool wasSplit = wantsSplit();
    const float old = mPitch;
    mPitch = pitch;
    if (mPrepared && mStream != nullptr && pitch != old) {
        if (wasSplit != wantsSplit()) {
            // A layout change replaces the streams, so audio still held in the old ones is lost.
            // If creation fails, blocks stay silent until prepareToPlay is called again.
            destroyStreams();
            createStreams(mRate);
        } else {
            sonicSetPitch(mStream, pitch);
            if (mRightStream != nullptr) {
                sonicSetPitch(mRightStream, pitch);
            }
        }
    }
    return true;
}

float SonicAudioSource::getSpeed() const
{
    ScopedLock lock(mParameterLock);
    return mSpeed;
}

float SonicAudioSource::getPitch() const
{
    ScopedLock lock(mParameterLock);
    return mPitch;
}

void SonicAudioSource::flushBuffers()
{
    ScopedLock lock(mParameterLock);
    if (mStream == nullptr) {
        return;
    }
    std::vector<short> drop(static_cast<size_t>(kWorkSize) * static_cast<size_t>(mNumChannels));
    for (sonicStream stream : {mStream, mRightStream}) {
        if (stream == nullptr) {
            continue;
        }
        // Flushing turns input that is still waiting into output, so the reads below can remove it
        // as well.
        sonicFlushStream(stream);
        while (sonicSamplesAvailable(stream) > 0) {
            // A read that returns nothing ends the loop, which could otherwise spin.
            if (sonicReadShortFromStream(stream, drop.data(), kWorkSize) <= 0) {
                break;
            }
        }
    }
}

// Overwrites both stream pointers without freeing them, so it may run only when no streams exist;
// its callers hold mParameterLock.
void SonicAudioSource::createStreams(int sampleRate)
{
    mRate = sampleRate;
    const bool split = wantsSplit();
    mStream = sonicCreateStream(sampleRate, split ? 1 : mNumChannels);
    mRightStream = split ? sonicCreateStream(sampleRate, 1) : nullptr;
    // Both streams or none: the rest of the class tests mStream alone to tell whether it can play.
    if (mStream == nullptr || (split && mRightStream == nullptr)) {
        JXLogError("could not create a speed stream for %d Hz", sampleRate);
        destroyStreams();
        return;
    }
    for (sonicStream stream : {mStream, mRightStream}) {
        if (stream != nullptr) {
            sonicSetSpeed(stream, mSpeed);
            sonicSetPitch(stream, mPitch);
        }
    }
}

void SonicAudioSource::destroyStreams()
{
    if (mStream != nullptr) {
        sonicDestroyStream(mStream);
        mStream = nullptr;
    }
    if (mRightStream != nullptr) {
        sonicDestroyStream(mRightStream);
        mRightStream = nullptr;
    }
}

void SonicAudioSource::prepareToPlay(int samplesPerBlockExpected, double sampleRate)
{
    if (mInput != nullptr) {
        mInput->prepareToPlay(samplesPerBlockExpected, sampleRate);
    }
    ScopedLock lock(mParameterLock);
    // Sized before any stream is made, so a non-null mStream means mWork is ready for
    // getNextAudioBlock.
    mWork.setSize(mNumChannels, kWorkSize);
    const int rate = static_cast<int>(sampleRate);
    if (mStream != nullptr) {
        for (sonicStream stream : {mStream, mRightStream}) {
            if (stream != nullptr && rate != sonicGetSampleRate(stream)) {
                sonicSetSampleRate(stream, rate);
            }
        }
        mRate = rate;
    } else {
        createStreams(rate);
        if (mStream == nullptr) {
            return;
        }
    }
    for (sonicStream stream : {mStream, mRightStream}) {
        if (stream != nullptr) {
            sonicSetSpeed(stream, mSpeed);
            sonicSetPitch(stream, mPitch);
        }
    }
    mPrepared = true;
}

void SonicAudioSource::releaseResources()
{
    if (mInput != nullptr) {
        mInput->releaseResources();
    }
    ScopedLock lock(mParameterLock);
    destroyStreams();
    mPrepared = false;
}

void SonicAudioSource::getNextAudioBlock(const AudioSourceChannelInfo& info)
{
    // Held for the whole block, including the pulls from the input, so a setter called meanwhile
    // waits until the block is done.
    ScopedLock lock(mParameterLock);
    const int n = info.numSamples;
    if (n <= 0) {
        return;
    }
    if (mStream == nullptr || mInput == nullptr || info.buffer->getNumChannels() < 1) {
        info.clearActiveBufferRegion();
        return;
    }
    const int outChannels = info.buffer->getNumChannels();
    const bool mono = std::min(outChannels, mNumChannels) == 1;
    // With two mono streams a sample counts only once both sides have produced it.
    const auto available = [this] {
        const int left = sonicSamplesAvailable(mStream);
        return mRightStream != nullptr ? std::min(left, sonicSamplesAvailable(mRightStream)) : left;
    };
    // At speed 2 a block of 2048 consumes about 4096 input samples, so about four pulls; output
    // left from earlier blocks reduces that, possibly to none.
    for (int writes = 0; available() < n; ++writes) {
        if (writes >= kMaxWritesPerBlock) {
            JXLogError("speed stream gave no output for %d input blocks", writes);
            break;
        }
        const AudioSourceChannelInfo in{&mWork, 0, kWorkSize};
        mInput->getNextAudioBlock(in);
        int ok;
        if (mRightStream != nullptr) {
            ok = sonicWriteFloatToStream(mStream, mWork.getWritePointer(0), kWorkSize)
                && sonicWriteFloatToStream(mRightStream, mWork.getWritePointer(1), kWorkSize);
        } else if (mNumChannels == 1) {
            ok = sonicWriteFloatToStream(mStream, mWork.getWritePointer(0), kWorkSize);
        } else {
            ok = sonicWriteChannelsToStream(mStream, mWork.getReadPointer(0), mWork.getReadPointer(1), kWorkSize);
        }
        // Zero means the stream did not take the samples; leaving the loop gives a short block
        // that is padded below.
        if (ok == 0) {
            JXLogError("speed stream could not take more input");
            break;
        }
    }
    float* left = info.buffer->getWritePointer(0, info.startSample);
    float* right = outChannels > 1 ? info.buffer->getWritePointer(1, info.startSample) : nullptr;
    int got;
    if (mRightStream != nullptr) {
        got = sonicReadFloatFromStream(mStream, left, n);
        if (right != nullptr) {
            const int gotRight = std::max(0, sonicReadFloatFromStream(mRightStream, right, n));
            std::fill_n(right + gotRight, n - gotRight, 0.0f);
        } else {
            // The right stream must give up the same number of samples even for a one-channel
            // output, or the two sides would drift apart.
            std::vector<float> drop(static_cast<size_t>(n));
            sonicReadFloatFromStream(mRightStream, drop.data(), n);
        }
        got = std::max(0, got);
        std::fill_n(left + got, n - got, 0.0f);
        // Each side was padded by its own count, so the shared padding further down has nothing
        // left to do.
        got = n;
    } else if (mNumChannels == 1) {
        got = sonicReadFloatFromStream(mStream, left, n);
    } else if (mono) {
        // Only the left channel is kept for a one-channel output; the right is dropped, not mixed
        // in.
        got = sonicReadChannelsFromStream(mStream, left, nullptr, n);
    } else {
        got = sonicReadChannelsFromStream(mStream, left, right, n);
    }
    got = std::max(0, got);
    if (got < n) {
        for (int ch = 0; ch < std::min(outChannels, 2); ++ch) {
            std::fill_n(info.buffer->getWritePointer(ch, info.startSample + got), n - got, 0.0f);
        }
    }
    if (mNumChannels == 1 && outChannels > 1) {
        // A mono stream plays on both sides.
        info.buffer->copyFrom(1, info.startSample, info.buffer->getReadPointer(0, info.startSample), n);
    }
    for (int ch = 2; ch < outChannels; ++ch) {
        info.buffer->clear(ch, info.startSample, n);
    }
}

} // namespace Audio
} // namespace NQVideoEngine
