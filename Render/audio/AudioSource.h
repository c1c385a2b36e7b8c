#pragma once

#include <cstdint>

#include "audio/AudioBuffer.h"

namespace NQVideoEngine {
namespace Audio {

// The region of a buffer a source must fill.
struct AudioSourceChannelInfo {
    AudioBuffer<float>* buffer = nullptr;
    int startSample = 0;
    int numSamples = 0;

    void clearActiveBufferRegion() const
    {
        if (buffer != nullptr) {
            buffer->clear(startSample, numSamples);
        }
    }
};

// A node of the audio graph; blocks are pulled from the end of the chain.
class AudioSource {
public:
    AudioSource() = default;
    virtual ~AudioSource() = default;
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    virtual void prepareToPlay(int samplesPerBlockExpected, double sampleRate) = 0;
    virtual void releaseResources() = 0;
    virtual void getNextAudioBlock(const AudioSourceChannelInfo& info) = 0;
};

// A source with a read position and a length in samples.
class PositionableAudioSource : public AudioSource {
public:
    virtual void setNextReadPosition(int64_t newPosition) = 0;
    virtual int64_t getNextReadPosition() const = 0;
    virtual int64_t getTotalLength() const = 0;
    virtual bool isLooping() const = 0;
    virtual void setLooping(bool) { }
};

} // namespace Audio
} // namespace NQVideoEngine
