/*
 * Builds the public read calls on the virtual readSamples. The int overload of read handles
 * negative starts, invalid readers and surplus channels; the float and AudioBuffer overloads go
 * through it and then convert integer data to float in place. readMaxLevels scans through the
 * float overload, and AudioSubsectionReader shifts positions into a window of another reader.
 * Destination slots are 32 bits wide throughout and hold ints or floats depending on
 * mUsesFloatingPointData.
 */
#include "audio/AudioReader.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace NQVideoEngine {
namespace Audio {

namespace {

// Integer samples span the full 32-bit range, so -2147483648 becomes -1.0 and 1073741824 becomes
// 0.5.
constexpr float kIntToFloat = 1.0f / 2147483648.0f;

void clearChannel(void* channel, int start, int numSamples)
{
    if (channel != nullptr && numSamples > 0) {
        std::memset(static_cast<int*>(channel) + start, 0, sizeof(int) * static_cast<size_t>(numSamples));
    }
}

// Converts in place, reading each slot as an int before overwriting it as a float. Running it
// twice on the same data would corrupt it.
void intsToFloats(float* channel, int numSamples)
{
    int* ints = reinterpret_cast<int*>(channel);
    for (int i = 0; i < numSamples; ++i) {
        channel[i] = static_cast<float>(ints[i]) * kIntToFloat;
    }
}

} // namespace

// The common path of all overloads. readSamples is reached only with a start of at least 0, a
// positive count and no more channels than the reader has.
bool AudioReader::read(int* const* dest, int numDestChannels, int64_t startSampleInSource, int numSamples,
    bool fillLeftoverChannelsWithCopies)
{
    if (numSamples <= 0 || numDestChannels <= 0) {
        return true;
    }
    if (!valid()) {
        for (int i = 0; i < numDestChannels; ++i) {
            clearChannel(dest[i], 0, numSamples);
        }
        return false;
    }
    int startOffset = 0;
    if (startSampleInSource < 0) {
        // The part before sample 0 becomes silence: a read of 300 from -100 clears 100 slots, then
        // reads 200 samples from position 0 to offset 100.
        const int silence = static_cast<int>(std::min<int64_t>(-startSampleInSource, numSamples));
        for (int i = 0; i < numDestChannels; ++i) {
            clearChannel(dest[i], 0, silence);
        }
        startOffset = silence;
        numSamples -= silence;
        startSampleInSource = 0;
    }
    if (numSamples <= 0) {
        return true;
    }
    const int channelsRead = std::min(numDestChannels, static_cast<int>(mNumChannels));
    std::vector<int*> channels(dest, dest + channelsRead);
    const bool ok
        = channelsRead <= 0 || readSamples(channels.data(), channelsRead, startOffset, startSampleInSource, numSamples);
    int* last = nullptr;
    // Finds the highest channel that has a destination, as null entries hold nothing to copy from.
    for (int i = channelsRead - 1; i >= 0 && last == nullptr; --i) {
        last = dest[i];
    }
    for (int i = std::max(0, channelsRead); i < numDestChannels; ++i) {
        if (dest[i] == nullptr) {
            continue;
        }
        if (fillLeftoverChannelsWithCopies && last != nullptr) {
            // Copying begins at startOffset because the silence before it was already written to
            // every channel.
            std::memcpy(dest[i] + startOffset, last + startOffset, sizeof(int) * static_cast<size_t>(numSamples));
        } else {
            clearChannel(dest[i], startOffset, numSamples);
        }
    }
    return ok;
}

bool AudioReader::read(float* const* dest, int numDestChannels, int64_t startSampleInSource, int numSamples)
{
    if (numSamples <= 0 || numDestChannels <= 0) {
        return true;
    }
    std::vector<int*> channels(static_cast<size_t>(numDestChannels));
    for (int i = 0; i < numDestChannels; ++i) {
        channels[static_cast<size_t>(i)] = reinterpret_cast<int*>(dest[i]);
    }
    // Extra channels are asked for as zeros, not copies: zero has the same bits as int and float,
    // so only the channels really read need converting below.
    const bool ok = read(channels.data(), numDestChannels, startSampleInSource, numSamples, false);
    if (!mUsesFloatingPointData) {
        const int channelsRead = std::min(numDestChannels, static_cast<int>(mNumChannels));
        for (int i = 0; i < channelsRead; ++i) {
            if (dest[i] != nullptr) {
                intsToFloats(dest[i], numSamples);
            }
        }
    }
    return ok;
}

// Maps reader channels onto the buffer. Buffers with more than two channels take them in order and
// ignore useLeft and useRight.
bool AudioReader::read(AudioBuffer<float>* buffer, int startSampleInDest, int numSamples, int64_t readerStartSample,
    bool useLeft, bool useRight)
{
    if (buffer == nullptr || numSamples <= 0) {
        return true;
    }
    const int bufferChannels = buffer->getNumChannels();
    if (bufferChannels <= 0) {
        return true;
    }
    if (bufferChannels > 2) {
        std::vector<float*> dest(static_cast<size_t>(bufferChannels));
        for (int i = 0; i < bufferChannels; ++i) {
            dest[static_cast<size_t>(i)] = buffer->getWritePointer(i, startSampleInDest);
        }
        return read(dest.data(), bufferChannels, readerStartSample, numSamples);
    }
    int* chans[3] = {nullptr, nullptr, nullptr};
    // Equal flags, both set or both clear, mean no choice of side, so the channels are read
    // straight across. A mono reader leaves chans[1] null and the right side is filled by the copy
    // at the end.
    if (useLeft == useRight) {
        chans[0] = reinterpret_cast<int*>(buffer->getWritePointer(0, startSampleInDest));
        chans[1] = (mNumChannels > 1 && bufferChannels > 1)
            ? reinterpret_cast<int*>(buffer->getWritePointer(1, startSampleInDest))
            : nullptr;
    } else if (useLeft || mNumChannels == 1) {
        chans[0] = reinterpret_cast<int*>(buffer->getWritePointer(0, startSampleInDest));
    } else {
        // Only the right channel: the reader's second channel goes to channel 0.
        chans[1] = reinterpret_cast<int*>(buffer->getWritePointer(0, startSampleInDest));
    }
    // An entry's index selects the reader's channel, so right-only reading passes two entries with
    // the first null; passing one would read the left channel.
    const int wanted = chans[1] != nullptr ? 2 : 1;
    const bool ok = read(chans, wanted, readerStartSample, numSamples, false);
    if (!mUsesFloatingPointData) {
        for (int i = 0; i < 2; ++i) {
            if (chans[i] != nullptr) {
                intsToFloats(reinterpret_cast<float*>(chans[i]), numSamples);
            }
        }
    }
    if (bufferChannels > 1) {
        // For right-only reading the data was written to buffer channel 0 through chans[1], so
        // that pointer is the source for the copy.
        const float* filled = reinterpret_cast<float*>(chans[0] != nullptr ? chans[0] : chans[1]);
        const bool rightFilled = chans[1] != nullptr && chans[0] != nullptr;
        if (!rightFilled) {
            buffer->copyFrom(1, startSampleInDest, filled, numSamples);
        }
    }
    return ok;
}

// Results are reset before reading, so a failure in the first chunk leaves {0, 0} and a later one
// leaves the levels of the chunks already scanned.
void AudioReader::readMaxLevels(int64_t startSample, int64_t numSamples, Range<float>* results, int numChannels)
{
    if (numChannels <= 0 || results == nullptr) {
        return;
    }
    for (int i = 0; i < numChannels; ++i) {
        results[i] = Range<float>{};
    }
    if (numSamples <= 0) {
        return;
    }
    const int bufferSize = static_cast<int>(std::min<int64_t>(numSamples, 4096));
    AudioBuffer<float> temp(numChannels, bufferSize);
    bool first = true;
    while (numSamples > 0) {
        const int num = static_cast<int>(std::min<int64_t>(numSamples, bufferSize));
        if (!read(temp.getArrayOfWritePointers(), numChannels, startSample, num)) {
            return;
        }
        for (int i = 0; i < numChannels; ++i) {
            const float* data = temp.getReadPointer(i);
            const auto extremes = std::minmax_element(data, data + num);
            // The first chunk sets the range instead of widening {0, 0}; otherwise a signal
            // between 0.2 and 0.5 would report a minimum of 0.
            if (first) {
                results[i] = Range<float>{*extremes.first, *extremes.second};
            } else {
                results[i].start = std::min(results[i].start, *extremes.first);
                results[i].end = std::max(results[i].end, *extremes.second);
            }
        }
        first = false;
        startSample += num;
        numSamples -= num;
    }
}

// The format is copied once, here. The source must outlive this reader unless ownsSource is set,
// in which case the destructor deletes it.
AudioSubsectionReader::AudioSubsectionReader(AudioReader* source, int64_t startSample, int64_t length, bool ownsSource)
    : mSource(source)
    , mOwnsSource(ownsSource)
{
    if (mSource != nullptr) {
        mSampleRate = mSource->sampleRate();
        mBitsPerSample = mSource->bitsPerSample();
        mNumChannels = mSource->numChannels();
        mUsesFloatingPointData = mSource->usesFloatingPointData();
    }
    setStartSampleAndLength(startSample, length);
}

AudioSubsectionReader::~AudioSubsectionReader()
{
    if (mOwnsSource) {
        delete mSource;
    }
}

void AudioSubsectionReader::setStartSampleAndLength(int64_t startSample, int64_t length)
{
    mStartSample = startSample;
    // The window is cut to what the source holds: start 800 and length 500 in a source of 1000
    // samples give 200. A start past the end gives 0.
    const int64_t available = mSource != nullptr ? mSource->lengthInSamples() - startSample : 0;
    mLength = std::max<int64_t>(0, std::min(length, available));
    mLengthInSamples = mLength;
}

// Positions count from the window's start. Reading beyond its end gives zeros and still returns
// true.
bool AudioSubsectionReader::readSamples(
    int** destChannels, int numDestChannels, int startOffsetInDestBuffer, int64_t startSampleInFile, int numSamples)
{
    const int64_t remaining = mLength - startSampleInFile;
    if (remaining < numSamples) {
        // The whole region is cleared first and the available part then read over it: in a window
        // of 200, a read of 100 from 150 gives 50 samples followed by 50 zeros.
        for (int i = 0; i < numDestChannels; ++i) {
            clearChannel(destChannels[i], startOffsetInDestBuffer, numSamples);
        }
        numSamples = static_cast<int>(std::max<int64_t>(0, remaining));
    }
    if (numSamples <= 0 || mSource == nullptr) {
        return true;
    }
    // Calls the source's readSamples directly, so the int and float handling is left to the read
    // overload called on this reader.
    return mSource->readSamples(
        destChannels, numDestChannels, startOffsetInDestBuffer, startSampleInFile + mStartSample, numSamples);
}

} // namespace Audio
} // namespace NQVideoEngine
