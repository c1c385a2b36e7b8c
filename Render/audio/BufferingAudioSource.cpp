/*
 * Plays a source through a ring buffer that a time-slice thread keeps filled ahead of the play
 * position. Positions are absolute sample counts and map to the ring by modulo, so the valid range
 * tells which samples it holds. The thread reads the source without the lock and publishes the new
 * range afterwards; the playing side copies what is valid and fills the rest with silence.
 * prepareToPlay must run first, because it sizes the ring and registers the client.
 */
#include "audio/BufferingAudioSource.h"

#include <algorithm>
#include <chrono>

#include "core/corelog.h"

namespace NQVideoEngine {
namespace Audio {

namespace {
// Caps one read, so after a jump the first 2048 samples become playable before the rest of the
// ring is filled.
constexpr int kMaxChunkSize = 2048;
} // namespace

BufferingAudioSource::BufferingAudioSource(PositionableAudioSource* source, TimeSliceThread* thread, bool ownsSource,
    int numberOfSamplesToBuffer, int numberOfChannels, bool prefillBuffer)
    : mSource(source)
    , mOwnsSource(ownsSource)
    , mThread(thread)
    , mNumberOfSamplesToBuffer(std::max(1024, numberOfSamplesToBuffer))
    , mNumberOfChannels(std::max(1, numberOfChannels))
    , mPrefillBuffer(prefillBuffer)
{
}

// releaseResources takes this client off the thread before an owned source is deleted, as
// useTimeSlice reads from that source.
BufferingAudioSource::~BufferingAudioSource()
{
    releaseResources();
    if (mOwnsSource) {
        delete mSource;
    }
}

void BufferingAudioSource::prepareToPlay(int samplesPerBlockExpected, double sampleRate)
{
    // The ring holds at least two blocks: with a configured size of 1024, blocks of 2048 samples
    // give a ring of 4096.
    const int bufferSizeNeeded = std::max(samplesPerBlockExpected * 2, mNumberOfSamplesToBuffer);
    // A repeated call with the same rate and size keeps the samples already read ahead.
    if (sampleRate == mSampleRate && bufferSizeNeeded == mBuffer.getNumSamples() && mIsPrepared) {
        return;
    }
    // Read-ahead has to stop here, since readBufferSection writes into the ring without the lock
    // while the lines below re-prepare the source and resize the ring.
    if (mThread != nullptr) {
        mThread->removeTimeSliceClient(this);
    }
    mIsPrepared = true;
    mSampleRate = sampleRate;
    mSource->prepareToPlay(samplesPerBlockExpected, sampleRate);
    {
        ScopedLock lock(mBufferRangeLock);
        mBuffer.setSize(mNumberOfChannels, bufferSizeNeeded);
        mBuffer.clear();
        // An empty range makes the next slice start afresh at the play position.
        mBufferValidStart = 0;
        mBufferValidEnd = 0;
    }
    if (mThread == nullptr) {
        return;
    }
    mThread->addTimeSliceClient(this);
    if (mPrefillBuffer) {
        // Waits for half the ring or a quarter second, whichever is less: at 44100 Hz a ring of
        // 32768 needs min(16384, 11025) = 11025 samples. The 400 passes of 5 ms limit the sleeping
        // to about two seconds.
        const int64_t target = std::min(bufferSizeNeeded / 2, static_cast<int>(sampleRate) / 4);
        // Bounded: a thread that is not running never fills the buffer.
        for (int i = 0; i < 400 && mBufferValidEnd - mBufferValidStart < target; ++i) {
            if (!mThread->isThreadRunning()) {
                JXLogError("read-ahead thread \"%s\" is not running; not prefilling", mThread->getThreadName().c_str());
                break;
            }
            mThread->moveToFrontOfQueue(this);
            Thread::sleep(5);
        }
    }
}

void BufferingAudioSource::releaseResources()
{
    mIsPrepared = false;
    if (mThread != nullptr) {
        mThread->removeTimeSliceClient(this);
    }
    {
        ScopedLock lock(mBufferRangeLock);
        // With a ring of size 0, getNextAudioBlock gives silence and readNextBufferChunk returns
        // before its modulo by the ring size.
        mBuffer.setSize(mNumberOfChannels, 0);
    }
    mSource->releaseResources();
}

void BufferingAudioSource::setNextReadPosition(int64_t newPosition)
{
    {
        // Only the play position moves. A target inside the valid range plays at once from the
        // ring, while another one waits for a refill. The lock keeps the position fixed while
        // getNextAudioBlock works out its range and copies.
        ScopedLock lock(mBufferRangeLock);
        mNextPlayPos = newPosition;
    }
    if (mThread != nullptr) {
        mThread->moveToFrontOfQueue(this);
    }
}

int64_t BufferingAudioSource::getNextReadPosition() const
{
    const int64_t position = mNextPlayPos.load();
    const int64_t length = mSource->getTotalLength();
    // The play position keeps growing across loops and is wrapped only for the caller: with length
    // 1000, position 2500 is reported as 500.
    return (mSource->isLooping() && position > 0 && length > 0) ? position % length : position;
}

void BufferingAudioSource::validRangeFor(int numSamples, int& start, int& end) const
{
    // Gives offsets within the block, not stream positions. At position 1000 with 1200 to 5000
    // valid, a block of 512 gets start 200 and end 512. Without overlap both are equal. Callers
    // hold the lock so that both bounds belong to the same range.
    const int64_t position = mNextPlayPos.load();
    start = static_cast<int>(std::clamp<int64_t>(mBufferValidStart.load() - position, 0, numSamples));
    end = static_cast<int>(std::clamp<int64_t>(mBufferValidEnd.load() - position, 0, numSamples));
}

bool BufferingAudioSource::waitForNextAudioBlockReady(const AudioSourceChannelInfo& info, int timeoutMs)
{
    if (mSource == nullptr || mSource->getTotalLength() <= 0) {
        return false;
    }
    const int64_t position = mNextPlayPos.load();
    // A block wholly before 0, or starting past the end of a source that does not loop, is not
    // worth waiting for.
    if (position + info.numSamples < 0) {
        return true;
    }
    if (!isLooping() && position > getTotalLength()) {
        return true;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int start;
        int end;
        {
            // Held only for the check; the thread needs this lock to publish its next chunk.
            ScopedLock lock(mBufferRangeLock);
            validRangeFor(info.numSamples, start, end);
        }
        if (start == 0 && end == info.numSamples) {
            return true;
        }
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                  .count();
        if (left <= 0 || mThread == nullptr) {
            return false;
        }
        // One chunk may not complete the block, so each wake-up checks again and waits only for
        // the time left until the deadline.
        mBufferReadyEvent.wait(static_cast<int>(left));
    }
}

void BufferingAudioSource::getNextAudioBlock(const AudioSourceChannelInfo& info)
{
    // The result is not needed: the range is computed again under the lock, and whatever is
    // missing becomes silence.
    waitForNextAudioBlockReady(info, 100);
    ScopedLock lock(mBufferRangeLock);
    int validStart;
    int validEnd;
    validRangeFor(info.numSamples, validStart, validEnd);
    const int bufferSize = mBuffer.getNumSamples();
    if (validStart >= validEnd || bufferSize <= 0) {
        info.clearActiveBufferRegion();
        // The position advances even for a silent block, so playback keeps time when reading falls
        // behind.
        mNextPlayPos += info.numSamples;
        return;
    }
    if (validStart > 0) {
        info.buffer->clear(info.startSample, validStart);
    }
    if (validEnd < info.numSamples) {
        info.buffer->clear(info.startSample + validEnd, info.numSamples - validEnd);
    }
    const int64_t position = mNextPlayPos.load();
    const int channels = std::min(mNumberOfChannels, info.buffer->getNumChannels());
    for (int ch = 0; ch < channels; ++ch) {
        // A range may cross the ring's end. With a ring of 8192, position 8000 and 512 valid
        // samples, the indices are 8000 and 320, so 192 samples come from the end and 320 from the
        // front.
        const int startIndex = static_cast<int>((validStart + position) % bufferSize);
        const int endIndex = static_cast<int>((validEnd + position) % bufferSize);
        if (startIndex < endIndex) {
            info.buffer->copyFrom(ch, info.startSample + validStart, mBuffer, ch, startIndex, validEnd - validStart);
        } else {
            const int initialSize = bufferSize - startIndex;
            info.buffer->copyFrom(ch, info.startSample + validStart, mBuffer, ch, startIndex, initialSize);
            info.buffer->copyFrom(
                ch, info.startSample + validStart + initialSize, mBuffer, ch, 0, (validEnd - validStart) - initialSize);
        }
    }
    mNextPlayPos += info.numSamples;
}

int BufferingAudioSource::useTimeSlice()
{
    return readNextBufferChunk() ? 1 : 100;
}

bool BufferingAudioSource::readNextBufferChunk()
{
    int64_t newValidStart;
    int64_t newValidEnd;
    int64_t sectionStart = 0;
    int64_t sectionEnd = 0;
    int bufferSize;
    {
        ScopedLock lock(mBufferRangeLock);
        bufferSize = mBuffer.getNumSamples();
        if (bufferSize <= 0) {
            return false;
        }
        // Samples read ahead past the source's end depend on looping, so a change discards the
        // range.
        if (mWasSourceLooping != isLooping()) {
            mWasSourceLooping = isLooping();
            mBufferValidStart = 0;
            mBufferValidEnd = 0;
        }
        newValidStart = std::max<int64_t>(0, mNextPlayPos.load());
        // Staying 4 samples short of the ring keeps the start and end indices of a full range
        // distinct.
        newValidEnd = newValidStart + bufferSize - 4;
        if (newValidStart < mBufferValidStart || newValidStart >= mBufferValidEnd) {
            newValidEnd = std::min(newValidEnd, newValidStart + kMaxChunkSize);
            sectionStart = newValidStart;
            sectionEnd = newValidEnd;
            // The range is emptied before the ring is overwritten, so the playing side cannot copy
            // samples that are being replaced.
            mBufferValidStart = 0;
            // Tops up only once a bound is off by more than 512, which avoids tiny reads. With a
            // ring of 32768 holding 0 to 32764 and play position 600, the new end is 33364 and 600
            // samples are read.
            mBufferValidEnd = 0;
        } else if (std::abs(newValidStart - mBufferValidStart.load()) > 512
            || std::abs(newValidEnd - mBufferValidEnd.load()) > 512) {
            newValidEnd = std::min(newValidEnd, mBufferValidEnd.load() + kMaxChunkSize);
            sectionStart = mBufferValidEnd;
            sectionEnd = newValidEnd;
            // Gives up the samples already played first, because the new section lands on their
            // places in the ring.
            mBufferValidStart = newValidStart;
            mBufferValidEnd = std::min(mBufferValidEnd.load(), newValidEnd);
        }
    }
    if (sectionStart == sectionEnd) {
        return false;
    }
    const int indexStart = static_cast<int>(sectionStart % bufferSize);
    const int indexEnd = static_cast<int>(sectionEnd % bufferSize);
    if (indexStart < indexEnd) {
        readBufferSection(sectionStart, static_cast<int>(sectionEnd - sectionStart), indexStart);
    } else {
        // In the example above the section starts at index 32764, so 4 samples fill the end and
        // 596 go to the front.
        const int initialSize = bufferSize - indexStart;
        readBufferSection(sectionStart, initialSize, indexStart);
        readBufferSection(sectionStart + initialSize, static_cast<int>(sectionEnd - sectionStart) - initialSize, 0);
    }
    {
        // Published only after the samples are in the ring; the signal then wakes a waiting
        // getNextAudioBlock.
        ScopedLock lock(mBufferRangeLock);
        mBufferValidStart = newValidStart;
        mBufferValidEnd = newValidEnd;
    }
    mBufferReadyEvent.signal();
    return true;
}

void BufferingAudioSource::readBufferSection(int64_t start, int length, int bufferOffset)
{
    if (length <= 0) {
        return;
    }
    // Consecutive sections read straight on, without a seek.
    if (mSource->getNextReadPosition() != start) {
        mSource->setNextReadPosition(start);
    }
    const AudioSourceChannelInfo info{&mBuffer, bufferOffset, length};
    mSource->getNextAudioBlock(info);
}

} // namespace Audio
} // namespace NQVideoEngine
