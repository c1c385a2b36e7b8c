/*
 * Plays one positionable source through a chain of optional read-ahead buffer, optional resampler,
 * noise stage and speed/pitch stage, then applies gain and fade gain to the result. setSource
 * builds and swaps the chain, prepareToPlay gives it the output rate, and getNextAudioBlock pulls
 * from its last stage. Positions and lengths are read at the front of the chain and converted
 * between source samples, output samples and seconds. The callback lock keeps the chain pointers
 * consistent between the pulling thread and callers, while the playing and stopped flags are also
 * read outside it.
 */
#include "audio/AudioTransportSource.h"

#include <algorithm>
#include <cmath>

#include "audio/BufferingAudioSource.h"
#include "audio/ResamplingAudioSource.h"
#include "audio/RnNoiseAudioSource.h"
#include "audio/SonicAudioSource.h"
#include "core/corelog.h"

namespace NQVideoEngine {
namespace Audio {

namespace {
constexpr int kRampLength = 256;
} // namespace

AudioTransportSource::~AudioTransportSource()
{
    setSource(nullptr, 0, nullptr, 0, 2);
    if (mMasterSource != nullptr) {
        mMasterSource->releaseResources();
    }
}

// The new chain is built and prepared before the lock is taken, so a block being pulled waits only
// for the pointer swap. The source itself is never deleted here, so it must outlive its use by the
// chain. Playback is off afterwards and start() must be called again.
void AudioTransportSource::setSource(PositionableAudioSource* source, int readAheadSize, TimeSliceThread* thread,
    double sourceSampleRateToCorrectFor, int maxNumChannels)
{
    if (mSource == source) {
        if (source == nullptr) {
            return;
        }
        // Setting the same source again tears the old chain down first, so two chains never read
        // from one source.
        setSource(nullptr, 0, nullptr, 0, 2);
    }
    mReadAheadSize = readAheadSize;
    mSourceSampleRate = sourceSampleRateToCorrectFor;

    ResamplingAudioSource* newResampler = nullptr;
    BufferingAudioSource* newBufferingSource = nullptr;
    PositionableAudioSource* newPositionableSource = nullptr;
    AudioSource* newMasterSource = nullptr;
    SonicAudioSource* newSonicSource = nullptr;
    RnNoiseAudioSource* newNoiseSource = nullptr;

    if (source != nullptr) {
        newPositionableSource = source;
        // With a read-ahead below 1 the source is read directly and the thread is not used.
        if (readAheadSize >= 1) {
            newBufferingSource = new BufferingAudioSource(source, thread, false, readAheadSize, maxNumChannels, true);
            newPositionableSource = newBufferingSource;
        }
        newPositionableSource->setNextReadPosition(0);
        AudioSource* chain = newPositionableSource;
        // A source rate of 0 means no correction: no resampler is built and positions pass through
        // unscaled.
        if (sourceSampleRateToCorrectFor > 0) {
            newResampler = new ResamplingAudioSource(chain, false, maxNumChannels);
            chain = newResampler;
        }
        newNoiseSource = new RnNoiseAudioSource(chain);
        newSonicSource = new SonicAudioSource(newNoiseSource, false, maxNumChannels);
        // Speed and pitch live in this class as well, so they carry over to each new chain.
        newSonicSource->setSpeed(mSpeed);
        newSonicSource->setPitch(mPitch);
        newMasterSource = newSonicSource;
        if (mIsPrepared) {
            if (newResampler != nullptr && mSourceSampleRate > 0 && mSampleRate > 0) {
                // The ratio is source samples per output sample: 22050 Hz into 44100 Hz gives 0.5.
                // Before preparation the output rate is not settled, so prepareToPlay sets it
                // instead.
                newResampler->setResamplingRatio(mSourceSampleRate / mSampleRate);
            }
            newMasterSource->prepareToPlay(mBlockSize, mSampleRate);
        }
    }

    ResamplingAudioSource* oldResampler;
    BufferingAudioSource* oldBufferingSource;
    AudioSource* oldMasterSource;
    SonicAudioSource* oldSonicSource;
    RnNoiseAudioSource* oldNoiseSource;
    {
        ScopedLock lock(mCallbackLock);
        oldResampler = mResampler;
        oldBufferingSource = mBufferingSource;
        oldMasterSource = mMasterSource;
        oldSonicSource = mSonicSource;
        oldNoiseSource = mNoiseSource;
        mSource = source;
        mResampler = newResampler;
        mBufferingSource = newBufferingSource;
        mPositionableSource = newPositionableSource;
        mMasterSource = newMasterSource;
        mSonicSource = newSonicSource;
        mNoiseSource = newNoiseSource;
        mInputStreamEOF = false;
        mPlaying = false;
    }
    if (oldMasterSource != nullptr) {
        oldMasterSource->releaseResources();
    }
    // Deleted from the outermost stage inwards, since each stage reads from the next one. By now
    // the pulling thread can only see the new chain.
    delete oldSonicSource;
    delete oldNoiseSource;
    delete oldResampler;
    delete oldBufferingSource;
}

void AudioTransportSource::start()
{
    if (!mPlaying.load() && mMasterSource != nullptr) {
        ScopedLock lock(mCallbackLock);
        mPlaying = true;
        mStopped = false;
        mInputStreamEOF = false;
    }
}

// Takes no lock, so it does not wait for a block in progress. That block fades out if it sees the
// playing flag drop; later blocks are cleared.
void AudioTransportSource::stop()
{
    mStopped = true;
    if (mPlaying.load()) {
        mPlaying = false;
    }
}

// Seconds are played time, so speed scales them: 3 s at speed 2 and 44100 Hz is output sample
// 264600.
void AudioTransportSource::setPosition(double seconds)
{
    if (mSampleRate > 0) {
        setNextReadPosition(static_cast<int64_t>(mSampleRate * (mSpeed * seconds)));
    }
}

double AudioTransportSource::getCurrentPosition() const
{
    if (mSampleRate <= 0) {
        return 0;
    }
    return static_cast<double>(getNextReadPosition()) / mSampleRate / mSpeed;
}

double AudioTransportSource::getLengthInSeconds() const
{
    if (mSampleRate <= 0) {
        return 0;
    }
    return static_cast<double>(getTotalLength()) / mSampleRate / mSpeed;
}

// Takes a position in output samples and scales it to the source rate: 264600 at 44100 Hz becomes
// 132300 for a 22050 Hz source.
void AudioTransportSource::setNextReadPosition(int64_t newPosition)
{
    ScopedLock lock(mCallbackLock);
    if (mPositionableSource == nullptr) {
        return;
    }
    if (mSampleRate > 0 && mSourceSampleRate > 0) {
        newPosition = static_cast<int64_t>(mSourceSampleRate * static_cast<double>(newPosition) / mSampleRate);
    }
    mPositionableSource->setNextReadPosition(newPosition);
    // The later stages may still hold audio from the old position, which would be heard after the
    // jump unless flushed.
    if (mResampler != nullptr) {
        mResampler->flushBuffers();
    }
    if (mSonicSource != nullptr) {
        mSonicSource->flushBuffers();
    }
    if (mNoiseSource != nullptr) {
        mNoiseSource->flush();
    }
    // Clears only the end mark; a transport that stopped at its end still needs start().
    mInputStreamEOF = false;
}

int64_t AudioTransportSource::getNextReadPosition() const
{
    ScopedLock lock(mCallbackLock);
    if (mPositionableSource == nullptr) {
        return 0;
    }
    const double ratio = (mSampleRate > 0 && mSourceSampleRate > 0) ? mSampleRate / mSourceSampleRate : 1.0;
    return static_cast<int64_t>(static_cast<double>(mPositionableSource->getNextReadPosition()) * ratio);
}

int64_t AudioTransportSource::getTotalLength() const
{
    ScopedLock lock(mCallbackLock);
    if (mPositionableSource == nullptr) {
        return 0;
    }
    const double ratio = (mSampleRate > 0 && mSourceSampleRate > 0) ? mSampleRate / mSourceSampleRate : 1.0;
    return static_cast<int64_t>(static_cast<double>(mPositionableSource->getTotalLength()) * ratio);
}

bool AudioTransportSource::isLooping() const
{
    ScopedLock lock(mCallbackLock);
    return mPositionableSource != nullptr && mPositionableSource->isLooping();
}

// True means the value is acceptable, not that a chain took it: it is stored and applied only
// while a source is set.
bool AudioTransportSource::setSpeed(float speed)
{
    if (!std::isfinite(speed) || speed <= 0) {
        JXLogError("audio speed %g refused: it must be finite and above 0", static_cast<double>(speed));
        return false;
    }
    ScopedLock lock(mCallbackLock);
    if (mSonicSource != nullptr) {
        mSpeed = speed;
        mSonicSource->setSpeed(speed);
    }
    return true;
}

bool AudioTransportSource::setPitch(float pitch)
{
    if (!std::isfinite(pitch) || pitch <= 0) {
        JXLogError("audio pitch %g refused: it must be finite and above 0", static_cast<double>(pitch));
        return false;
    }
    ScopedLock lock(mCallbackLock);
    if (mSonicSource != nullptr) {
        mPitch = pitch;
        mSonicSource->setPitch(pitch);
    }
    return true;
}

void AudioTransportSource::setDenoiseEnabled(bool enabled)
{
    ScopedLock lock(mCallbackLock);
    if (mNoiseSource != nullptr) {
        mNoiseSource->setEnabled(enabled);
    }
}

void AudioTransportSource::prepareToPlay(int samplesPerBlockExpected, double sampleRate)
{
    ScopedLock lock(mCallbackLock);
    mSampleRate = sampleRate;
    mBlockSize = samplesPerBlockExpected;
    if (mResampler != nullptr && mSourceSampleRate > 0 && mSampleRate > 0) {
        mResampler->setResamplingRatio(mSourceSampleRate / mSampleRate);
    }
    if (mMasterSource != nullptr) {
        mMasterSource->prepareToPlay(samplesPerBlockExpected, sampleRate);
    }
    // From here on setSource prepares new chains itself, using the block size and rate stored
    // above.
    mIsPrepared = true;
}

void AudioTransportSource::releaseResources()
{
    ScopedLock lock(mCallbackLock);
    if (mMasterSource != nullptr) {
        mMasterSource->releaseResources();
    }
    mIsPrepared = false;
}

void AudioTransportSource::getNextAudioBlock(const AudioSourceChannelInfo& info)
{
    ScopedLock lock(mCallbackLock);
    const float gain = mGain.load();
    const float fadeGain = mFadeGain.load();
    if (mMasterSource == nullptr || mStopped.load()) {
        info.clearActiveBufferRegion();
        mStopped = true;
        mLastGain = gain;
        mLastFadeGain = fadeGain;
        return;
    }
    mMasterSource->getNextAudioBlock(info);
    const int n = info.numSamples;
    const int channels = info.buffer->getNumChannels();
    if (!mPlaying.load()) {
        // Stopped during this block: ramp down over its first samples, silence after them.
        const int ramp = std::min(n, kRampLength);
        for (int ch = 0; ch < channels; ++ch) {
            float* samples = info.buffer->getWritePointer(ch, info.startSample);
            // For a 1024-sample block the factor is 1 at sample 0, 0.5 at sample 128 and 1/256 at
            // sample 255; samples 256 to 1023 become zero. A block shorter than the ramp fades
            // over its own length.
            for (int i = 0; i < ramp; ++i) {
                samples[i] *= 1.0f - static_cast<float>(i) / static_cast<float>(ramp);
            }
            if (n > ramp) {
                std::fill_n(samples + ramp, n - ramp, 0.0f);
            }
        }
    }
    // The end counts only once the read position is more than one sample past the length: for
    // length 1000, 1001 plays on and 1002 ends. A looping source never ends here.
    if (mPositionableSource->getNextReadPosition() > mPositionableSource->getTotalLength() + 1
        && !mPositionableSource->isLooping()) {
        mPlaying = false;
        mInputStreamEOF = true;
    }
    mStopped = !mPlaying.load();
    if (!info.buffer->hasBeenCleared()) {
        info.buffer->applyGain(info.startSample, n, gain);
        if (fadeGain != 1.0f) {
            for (int ch = 0; ch < channels; ++ch) {
                float* samples = info.buffer->getWritePointer(ch, info.startSample);
                for (int i = 0; i < n; ++i) {
                    // Limiting before the fade makes the fade start from full scale: 0.8 with gain
                    // 2 is cut to 1.0, and a fade gain of 0.5 gives 0.5, not 0.8. With a fade gain
                    // of exactly 1 nothing is limited.
                    samples[i] = std::clamp(samples[i], -1.0f, 1.0f);
                }
            }
            info.buffer->applyGain(info.startSample, n, fadeGain);
        }
    }
    mLastGain = gain;
    mLastFadeGain = fadeGain;
}

} // namespace Audio
} // namespace NQVideoEngine
