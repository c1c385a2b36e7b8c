#pragma once

#include <cstddef>
#include <vector>

#include "NQJXNoneCopyable.h"

namespace NQEdit {

class NQJXAudioTrack;

// The audio output of an edit: the mix of its audio tracks, pulled in blocks of planar 32-bit float samples.
class NQJXAudioManager : public NQJXNoneCopyable {
public:
    ~NQJXAudioManager() override = default;

    virtual void setDuration(double seconds) = 0;
    virtual double duration() = 0;
    virtual double maxTrackOutPoint() = 0;
    virtual void seek(double seconds) = 0;
    virtual double currentTime() = 0;
    virtual long long currentSamplePosition() = 0;
    virtual long long remainSamples() = 0;
    virtual double outputSampleRate() = 0;
    virtual int outputChannelCount() = 0;
    virtual void start(int blockSize) = 0;
    virtual bool isStreamFinished() = 0;
    // One malloc'ed buffer of n floats per channel; the caller frees each with free(). None when the block cannot
    // be mixed (logged).
    virtual std::vector<float*> getNextBlock(size_t n) = 0;
    // Writes n samples into each of the caller's channels: 0, or -1 when the vector does not hold exactly one
    // pointer per output channel (nothing is written then) or the block cannot be mixed for want of memory.
    virtual int getNextBlock(size_t n, std::vector<float*>& channels) = 0;
    virtual void stop() = 0;
    // In id order.
    virtual std::vector<NQJXAudioTrack*> tracks() = 0;
    // Master speed (refused when not finite or not above 0) and master volume.
    virtual void setSpeed(float speed) = 0;
    virtual void setGain(float gain) = 0;
};

} // namespace NQEdit
