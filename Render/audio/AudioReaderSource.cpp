/*
 * Adapts a reader to the pull-style source interface: a block request becomes reads from the
 * stored position, which then moves on for the next request. The loop flag chooses between
 * wrapping reads and one read padded with silence. Without a reader the length is 0 and blocks are
 * silent.
 */
#include "audio/AudioReaderSource.h"

#include <algorithm>

#include "audio/AudioReader.h"

namespace NQVideoEngine {
namespace Audio {

AudioReaderSource::AudioReaderSource(AudioReader* reader, bool ownsReader)
    : mReader(reader)
    , mOwnsReader(ownsReader)
{
}

AudioReaderSource::~AudioReaderSource()
{
    if (mOwnsReader) {
        delete mReader;
    }
}

int64_t AudioReaderSource::getTotalLength() const
{
    return mReader != nullptr ? mReader->lengthInSamples() : 0;
}

int64_t AudioReaderSource::getNextReadPosition() const
{
    const int64_t length = getTotalLength();
    if (mLooping && length > 0) {
        // The second modulo corrects a negative remainder: with length 100, position -30 gives
        // -30, then 70.
        return ((mNextReadPosition % length) + length) % length;
    }
    return mNextReadPosition;
}

void AudioReaderSource::getNextAudioBlock(const AudioSourceChannelInfo& info)
{
    const int n = info.numSamples;
    if (n < 1 || info.buffer == nullptr) {
        return;
    }
    const int64_t length = getTotalLength();
    const int64_t position = mNextReadPosition;
    if (mReader == nullptr) {
        info.clearActiveBufferRegion();
        mNextReadPosition = position + n;
        return;
    }
    if (mLooping) {
        // An empty reader would make the modulo below divide by zero; the position stays put here.
        if (length < 1) {
            info.clearActiveBufferRegion();
            return;
        }
        int64_t readPosition = ((position % length) + length) % length;
        int written = 0;
        while (written < n) {
            // With length 100, position 90 and 250 samples the chunks are 10, 100, 100 and 40,
            // leaving the position at 40.
            const int chunk = static_cast<int>(std::min<int64_t>(n - written, length - readPosition));
            mReader->read(info.buffer, info.startSample + written, chunk, readPosition, true, true);
            written += chunk;
            readPosition = (readPosition + chunk) % length;
        }
        mNextReadPosition = readPosition;
        return;
    }
    // With length 100, position 80 and 50 samples, 20 are read and 30 cleared.
    const int available = static_cast<int>(std::clamp<int64_t>(length - position, 0, n));
    if (available > 0) {
        mReader->read(info.buffer, info.startSample, available, position, true, true);
    }
    if (available < n) {
        info.buffer->clear(info.startSample + available, n - available);
    }
    mNextReadPosition = position + n;
}

} // namespace Audio
} // namespace NQVideoEngine
