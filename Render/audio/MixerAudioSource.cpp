/*
 * Mixes a list of owned inputs into the consumer's block. mLock guards the list and is held for
 * the whole of a pull, so an input cannot be removed and deleted while it is being read.
 * prepareToPlay keeps the rate and block size for inputs added later, and a rate of 0 marks the
 * mixer as not prepared.
 */
#include "audio/MixerAudioSource.h"

#include <algorithm>

namespace NQVideoEngine {
namespace Audio {

MixerAudioSource::~MixerAudioSource()
{
    removeAllInputs();
}

void MixerAudioSource::addInputSource(AudioSource* source, bool)
{
    if (source == nullptr) {
        return;
    }
    double rate;
    int block;
    {
        ScopedLock lock(mLock);
        // A source already in the list is ignored; listed twice, it would be pulled twice per
        // block and deleted twice.
        if (std::find(mInputs.begin(), mInputs.end(), source) != mInputs.end()) {
            return;
        }
        rate = mCurrentSampleRate;
        block = mBufferSizeExpected;
    }
    if (rate > 0) {
        source->prepareToPlay(block, rate);
    }
    ScopedLock lock(mLock);
    mInputs.push_back(source);
}

void MixerAudioSource::removeInputSource(AudioSource* source)
{
    {
        ScopedLock lock(mLock);
        const auto it = std::find(mInputs.begin(), mInputs.end(), source);
        if (it == mInputs.end()) {
            return;
        }
        // Once it is out of the list no pull can reach the source, so releasing and deleting it
        // can wait until the lock is free. A pointer that is not listed is left untouched.
        mInputs.erase(it);
    }
    source->releaseResources();
    delete source;
}

void MixerAudioSource::removeAllInputs()
{
    std::vector<AudioSource*> removed;
    {
        ScopedLock lock(mLock);
        // The swap empties the list in one short step, which keeps the slower clean-up outside the
        // lock.
        removed.swap(mInputs);
    }
    for (AudioSource* source : removed) {
        source->releaseResources();
        delete source;
    }
}

int MixerAudioSource::getNumInputs() const
{
    ScopedLock lock(mLock);
    return static_cast<int>(mInputs.size());
}

void MixerAudioSource::prepareToPlay(int samplesPerBlockExpected, double sampleRate)
{
    mTempBuffer.setSize(2, samplesPerBlockExpected);
    ScopedLock lock(mLock);
    mCurrentSampleRate = sampleRate;
    mBufferSizeExpected = samplesPerBlockExpected;
    for (AudioSource* source : mInputs) {
        source->prepareToPlay(samplesPerBlockExpected, sampleRate);
    }
}

void MixerAudioSource::releaseResources()
{
    ScopedLock lock(mLock);
    for (AudioSource* source : mInputs) {
        source->releaseResources();
    }
    mTempBuffer.setSize(2, 0);
    mCurrentSampleRate = 0;
    mBufferSizeExpected = 0;
}

void MixerAudioSource::getNextAudioBlock(const AudioSourceChannelInfo& info)
{
    ScopedLock lock(mLock);
    if (mInputs.empty()) {
        info.clearActiveBufferRegion();
        return;
    }
    // The first input fills the region itself, so it has to run before the others are added on
    // top.
    mInputs[0]->getNextAudioBlock(info);
    if (mInputs.size() < 2) {
        return;
    }
    const int channels = info.buffer->getNumChannels();
    mTempBuffer.setSize(std::max(1, channels), info.buffer->getNumSamples(), false, false, true);
    // The other inputs write from sample 0 of the scratch buffer, and addFrom moves their samples
    // to startSample.
    const AudioSourceChannelInfo temp{&mTempBuffer, 0, info.numSamples};
    for (size_t i = 1; i < mInputs.size(); ++i) {
        mInputs[i]->getNextAudioBlock(temp);
        if (mTempBuffer.hasBeenCleared()) {
            continue;
        }
        for (int ch = 0; ch < channels; ++ch) {
            info.buffer->addFrom(ch, info.startSample, mTempBuffer.getReadPointer(ch), info.numSamples);
        }
    }
}

} // namespace Audio
} // namespace NQVideoEngine
