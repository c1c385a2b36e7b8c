#pragma once

#include <cstdint>

extern "C" {
#include <libavutil/rational.h>
}

struct AVStream;

namespace NQVideoEngine {
namespace Core {

// Time conversions for audio streams. The codec time base is 1 / sample rate; a stream without a
// sample rate gives 0.
class FFTimeUtils {
public:
    // One codec frame (frame size samples) in the stream time base.
    static int64_t getAudioFrameDuration(AVStream* stream);
    static double getAudioFrameDurationInSeconds(AVStream* stream);
    // Start of audio frame n in the stream time base.
    static int64_t getAudioPtsForAudioFrame(AVStream* stream, int64_t frame);
    static double getAudioPtsInSecondsForAudioFrame(AVStream* stream, int64_t frame);
    static double convertFFTimeToSeconds(int64_t timestamp, AVRational timeBase);
};

} // namespace Core
} // namespace NQVideoEngine
