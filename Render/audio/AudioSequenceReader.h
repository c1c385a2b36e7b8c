#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioReader.h"

namespace NQVideoEngine {
namespace Audio {

class AudioDecoder;

// A list of audio files played back to back.
struct AudioSequenceData {
    struct AudioData {
        double duration = 0; // seconds
        std::string path;
    };
    double sampleRate = 0;
    int numChannels = 0;
    std::vector<AudioData> segments;

    // False for an empty list or durations adding up to 0. Without a rate and channel count they are taken
    // from the first segment, which must then open.
    bool isValid();
};

// Plays the segments of a sequence as one reader at the sequence's rate and channel count; a segment of
// another codec, rate or sample format is converted through swresample. Each segment plays for its stated
// duration (a longer file is cut, a shorter one ends in silence); segments of duration 0 or less are skipped.
class AudioSequenceReader1 : public AudioReader {
public:
    explicit AudioSequenceReader1(AudioSequenceData data);
    ~AudioSequenceReader1() override;

    bool valid() const override { return mTotalDuration > 0; }
    bool readSamples(int** destChannels, int numDestChannels, int startOffsetInDestBuffer, int64_t startSampleInFile,
        int numSamples) override;
    int numSegments() const { return static_cast<int>(mSegments.size()); }

private:
    struct Segment {
        std::string path;
        int64_t startSample = 0;
    };
    bool openSegment(int index);
    // The sample at which the segment's stated duration ends.
    int64_t segmentEnd(int index) const;

    std::vector<Segment> mSegments;
    int mCurrentSegment = -1;
    double mTotalDuration = 0;
    std::vector<float> mCarryLeft;
    std::vector<float> mCarryRight;
    int mCarryCount = 0;
    int mCarryIndex = 0;
    int64_t mCurrentPosition = 0;
    int64_t mSkipUntil = INT64_MIN;
    // The open segment's file has no more samples; silence fills the rest of its duration.
    bool mSegmentEnded = false;
    std::unique_ptr<AudioDecoder> mDecoder;
};

} // namespace Audio
} // namespace NQVideoEngine
