/*
 * Presents a list of audio files as one continuous stream of float samples. The constructor turns
 * durations into start samples on a common timeline; reads map a position to a segment, open its
 * decoder and copy decoded frames out through a carry buffer. That buffer, the decoder and the
 * current position survive between calls, so a read that continues where the last one ended needs
 * no seek. A failure fills the rest of the request with silence and returns false.
 */
#include "audio/AudioSequenceReader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "audio/AudioDecoder.h"
#include "audio/AudioFFmpegReader.h"
#include "core/corelog.h"

namespace NQVideoEngine {
namespace Audio {

namespace {
// Bounds decode calls that yield neither samples nor an end, so that such a file cannot hang a
// read.
constexpr int kMaxDecodeTries = 60;
} // namespace

// Has a side effect: when the rate or the channel count is missing, both are overwritten from the
// first file in the list, even if that entry's own duration is 0. Negative durations count as 0 in
// the sum, so 3 and -1 add up to 3.
bool AudioSequenceData::isValid()
{
    double total = 0;
    for (const AudioData& segment : segments) {
        total += std::max(0.0, segment.duration);
    }
    if (segments.empty() || total <= 0) {
        return false;
    }
    if (sampleRate > 0 && numChannels > 0) {
        return true;
    }
    AudioFFmpegReader first(segments.front().path.c_str());
    if (!first.valid()) {
        return false;
    }
    sampleRate = first.sampleRate();
    numChannels = static_cast<int>(first.numChannels());
    return true;
}

AudioSequenceReader1::AudioSequenceReader1(AudioSequenceData data)
{
    // Returning here leaves the segment list empty and the total duration 0, so valid() is false
    // and reads give silence.
    if (!data.isValid()) {
        JXLogError("audio sequence of %zu segments is not valid", data.segments.size());
        return;
    }
    mSampleRate = data.sampleRate;
    // Only two carry planes exist, so six channels, for example, become two.
    mNumChannels = static_cast<unsigned>(std::clamp(data.numChannels, 1, 2));
    mBitsPerSample = 32;
    mUsesFloatingPointData = true;
    double start = 0;
    for (const auto& entry : data.segments) {
        if (entry.duration <= 0) {
            continue;
        }
        // Starts come from the running sum in seconds, so rounding to whole samples does not add
        // up over many segments. At 48000 Hz, durations 1.5 and 2 give starts 0 and 72000 and a
        // length of 168000.
        mSegments.push_back(Segment{entry.path, static_cast<int64_t>(start * mSampleRate)});
        start += entry.duration;
    }
    mTotalDuration = start;
    mLengthInSamples = static_cast<int64_t>(mTotalDuration * mSampleRate);
}

AudioSequenceReader1::~AudioSequenceReader1() = default;

bool AudioSequenceReader1::openSegment(int index)
{
    // Cleared first so that every failure below leaves no current segment, which makes the next
    // read look up and open one again. The carry counters and mSkipUntil are left to the caller.
    mCurrentSegment = -1;
    mDecoder.reset();
    if (index < 0 || index >= static_cast<int>(mSegments.size())) {
        return false;
    }
    const std::string& path = mSegments[static_cast<size_t>(index)].path;
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        JXLogError("audio sequence segment '%s' does not exist", path.c_str());
        return false;
    }
    auto decoder = std::make_unique<AudioDecoder>();
    if (!decoder->open(path, false)
        || !decoder->setOutput(static_cast<int>(mSampleRate), static_cast<int>(mNumChannels))) {
        JXLogError("audio sequence segment '%s' cannot be decoded as %g Hz, %u channels", path.c_str(), mSampleRate,
            mNumChannels);
        return false;
    }
    mDecoder = std::move(decoder);
    mCurrentSegment = index;
    mSegmentEnded = false;
    return true;
}

// With starts 0 and 72000 and length 168000, segment 0 ends at 72000 and segment 1 at 168000.
int64_t AudioSequenceReader1::segmentEnd(int index) const
{
    return index + 1 < static_cast<int>(mSegments.size()) ? mSegments[static_cast<size_t>(index) + 1].startSample
                                                          : mLengthInSamples;
}

bool AudioSequenceReader1::readSamples(
    int** destChannels, int numDestChannels, int startOffsetInDestBuffer, int64_t startSampleInFile, int numSamples)
{
    // Null channels are skipped. Zero bytes are also 0.0f, so this suits the float samples kept in
    // the int buffers.
    const auto clearRest = [&](int offset, int count) {
        for (int ch = 0; ch < numDestChannels; ++ch) {
            if (destChannels[ch] != nullptr && count > 0) {
                std::memset(destChannels[ch] + offset, 0, sizeof(int) * static_cast<size_t>(count));
            }
        }
    };
    if (mSegments.empty()) {
        clearRest(startOffsetInDestBuffer, numSamples);
        return false;
    }
    // Runs for a jump or when no segment is open; samples carried from the old position are
    // useless then.
    if (startSampleInFile != mCurrentPosition || mCurrentSegment < 0) {
        mCarryCount = mCarryIndex = 0;
        int index = 0;
        // Picks the last segment starting at or before the position: with starts 0 and 72000,
        // position 100000 gives segment 1 and 28000 samples within it. A position past the end
        // gives the last segment.
        for (size_t i = 0; i < mSegments.size(); ++i) {
            if (mSegments[i].startSample <= startSampleInFile) {
                index = static_cast<int>(i);
            }
        }
        const int64_t segmentStart = mSegments[static_cast<size_t>(index)].startSample;
        const int64_t within = std::max<int64_t>(0, startSampleInFile - segmentStart);
        // Going back to a segment's start reopens the file instead of seeking; other jumps inside
        // the open segment reuse its decoder.
        const bool reopen = index != mCurrentSegment || (within == 0 && mCurrentPosition != startSampleInFile);
        if (reopen && !openSegment(index)) {
            clearRest(startOffsetInDestBuffer, numSamples);
            return false;
        }
        // What a segment's sound holds before its clip's start (a codec's priming) is dropped.
        mSkipUntil = 0;
        if (within > 0) {
            // A failed seek counts as the end of the file, so the rest of the segment plays as
            // silence. mSkipUntil trims what is decoded ahead of the target.
            mSegmentEnded = !mDecoder->seekToSample(within);
            mSkipUntil = within;
        }
        mCurrentPosition = startSampleInFile;
    }
    int offset = startOffsetInDestBuffer;
    int count = numSamples;
    int tries = 0;
    while (count > 0) {
        // Each segment plays its stated duration: a longer file is cut, a shorter one is followed by silence.
        const int64_t end = segmentEnd(mCurrentSegment);
        if (mCurrentPosition >= end) {
            if (mCurrentSegment + 1 >= static_cast<int>(mSegments.size())) {
                // Past the last segment: silence.
                clearRest(offset, count);
                mCurrentPosition += count;
                return true;
            }
            // Dropping the carried samples is what cuts a file longer than its duration.
            mCarryCount = mCarryIndex = 0;
            if (!openSegment(mCurrentSegment + 1)) {
                clearRest(offset, count);
                mCurrentPosition += count;
                return false;
            }
            mSkipUntil = 0;
            continue;
        }
        // Limits each pass to the current segment, so the copy below never crosses a boundary.
        const int left = static_cast<int>(std::min<int64_t>(count, end - mCurrentPosition));
        if (mCarryIndex < mCarryCount || mSegmentEnded) {
            // Decoding happens only once the carry is used up, so an ended segment has no samples
            // left to lose.
            const int k = mSegmentEnded ? left : std::min(left, mCarryCount - mCarryIndex);
            for (int ch = 0; ch < numDestChannels; ++ch) {
                if (destChannels[ch] == nullptr) {
                    continue;
                }
                auto* dest = reinterpret_cast<float*>(destChannels[ch]) + offset;
                if (ch < 2 && !mSegmentEnded) {
                    // Mono sound goes to both of the first two channels; further channels get
                    // silence.
                    const std::vector<float>& plane = (ch == 1 && mNumChannels > 1) ? mCarryRight : mCarryLeft;
                    std::copy_n(plane.data() + mCarryIndex, k, dest);
                } else {
                    std::fill_n(dest, k, 0.0f);
                }
            }
            if (!mSegmentEnded) {
                mCarryIndex += k;
            }
            offset += k;
            count -= k;
            mCurrentPosition += k;
            continue;
        }
        if (mDecoder == nullptr) {
            clearRest(offset, count);
            return false;
        }
        int got = 0;
        const AudioDecoder::Result result = mDecoder->decode(mCarryLeft, mCarryRight, got);
        if (result == AudioDecoder::Result::Error) {
            clearRest(offset, count);
            mCurrentPosition += count;
            return false;
        }
        if (result == AudioDecoder::Result::End) {
            mSegmentEnded = true;
            continue;
        }
        if (result == AudioDecoder::Result::Nothing) {
            // The count restarts with each decoded frame; the 61st empty result since then gives
            // up.
            if (++tries > kMaxDecodeTries) {
                clearRest(offset, count);
                mCurrentPosition += count;
                return false;
            }
            continue;
        }
        tries = 0;
        mCarryIndex = 0;
        mCarryCount = got;
        if (mSkipUntil != INT64_MIN) {
            const int64_t frameStart = mDecoder->lastFrameStart();
            if (frameStart != INT64_MIN && frameStart < mSkipUntil) {
                // With a target of 28000, a frame of 1024 samples starting at 27648 loses its
                // first 352. One starting at 26000 is dropped whole, and trimming goes on with the
                // next frame.
                mCarryIndex = static_cast<int>(std::min<int64_t>(got, mSkipUntil - frameStart));
            }
            if (mCarryIndex < got) {
                mSkipUntil = INT64_MIN;
            }
        }
    }
    return true;
}

} // namespace Audio
} // namespace NQVideoEngine
