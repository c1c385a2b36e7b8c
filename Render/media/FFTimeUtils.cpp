/*
 * Converts audio sample counts into stream ticks and ticks into seconds, keeping no state. The
 * frame functions scale by the codec's frame size, and the seconds variants pass the tick result
 * on to convertFFTimeToSeconds().
 */
#include "media/FFTimeUtils.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mathematics.h>
}

namespace NQVideoEngine {
namespace Core {

namespace {

int64_t samplesToStreamTime(AVStream* stream, int64_t samples)
{
    if (stream == nullptr || stream->codecpar == nullptr || stream->codecpar->sample_rate <= 0) {
        return 0;
    }
    const AVRational codecTimeBase = {1, stream->codecpar->sample_rate};
    // Rounds to the nearest tick: 1024 samples at 44100 Hz in a 1/90000 time base are 2089.8, so
    // 2090.
    return av_rescale_q_rnd(
        samples, codecTimeBase, stream->time_base, static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
}

} // namespace

int64_t FFTimeUtils::getAudioFrameDuration(AVStream* stream)
{
    return stream == nullptr ? 0 : samplesToStreamTime(stream, stream->codecpar->frame_size);
}

double FFTimeUtils::getAudioFrameDurationInSeconds(AVStream* stream)
{
    return stream == nullptr ? 0 : convertFFTimeToSeconds(getAudioFrameDuration(stream), stream->time_base);
}

int64_t FFTimeUtils::getAudioPtsForAudioFrame(AVStream* stream, int64_t frame)
{
    // Multiplying before rescaling rounds once, so errors do not add up: frame 10 of that stream
    // starts at 20898, not at 10 * 2090.
    return stream == nullptr ? 0 : samplesToStreamTime(stream, frame * stream->codecpar->frame_size);
}

double FFTimeUtils::getAudioPtsInSecondsForAudioFrame(AVStream* stream, int64_t frame)
{
    return stream == nullptr ? 0 : convertFFTimeToSeconds(getAudioPtsForAudioFrame(stream, frame), stream->time_base);
}

double FFTimeUtils::convertFFTimeToSeconds(int64_t timestamp, AVRational timeBase)
{
    if (timeBase.den == 0) {
        return 0;
    }
    return static_cast<double>(timestamp) * timeBase.num / timeBase.den;
}

} // namespace Core
} // namespace NQVideoEngine
