#pragma once

#include <atomic>

#include "audio/AudioLocks.h"
#include "audio/AudioSource.h"
#include "audio/AudioThread.h"

namespace NQVideoEngine {
namespace Audio {

// Reads its source ahead on a time-slice thread into a ring buffer.
class BufferingAudioSource : public PositionableAudioSource, private TimeSliceClient {
public:
    BufferingAudioSource(PositionableAudioSource* source, TimeSliceThread* thread, bool ownsSource,
        int numberOfSamplesToBuffer, int numberOfChannels = 2, bool prefillBuffer = true);
    ~BufferingAudioSource() override;

    void prepareToPlay(int samplesPerBlockExpected, double sampleRate) override;
    void releaseResources() override;
    // Waits up to 100 ms for the block; the part not read ahead yet is silent.
    void getNextAudioBlock(const AudioSourceChannelInfo& info) override;
    void setNextReadPosition(int64_t newPosition) override;
    int64_t getNextReadPosition() const override;
    int64_t getTotalLength() const override { return mSource->getTotalLength(); }
    bool isLooping() const override { return mSource->isLooping(); }

    // The read-ahead range [start, end) held in the ring.
    int64_t validStart() const { return mBufferValidStart.load(); }
    int64_t validEnd() const { return mBufferValidEnd.load(); }
    // Reads the next chunk (normally done on the thread); true when something was read.
    bool readNextBufferChunk();

private:
    int useTimeSlice() override;
    void readBufferSection(int64_t start, int length, int bufferOffset);
    bool waitForNextAudioBlockReady(const AudioSourceChannelInfo& info, int timeoutMs);
    void validRangeFor(int numSamples, int& start, int& end) const;

    PositionableAudioSource* mSource;
    bool mOwnsSource;
    TimeSliceThread* mThread;
    int mNumberOfSamplesToBuffer;
    int mNumberOfChannels;
    AudioBuffer<float> mBuffer;
    CriticalSection mBufferRangeLock;
    WaitableEvent mBufferReadyEvent;
    std::atomic<int64_t> mBufferValidStart{0};
    std::atomic<int64_t> mBufferValidEnd{0};
    std::atomic<int64_t> mNextPlayPos{0};
    double mSampleRate = 0;
    bool mWasSourceLooping = false;
    bool mIsPrepared = false;
    bool mPrefillBuffer;
};

} // namespace Audio
} // namespace NQVideoEngine
