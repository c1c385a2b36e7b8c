/*
 * Finds the point on a media file's time line from which a clip is timed, and converts it between
 * time bases. of() sets the ticks together with the base they count in, from the video stream or
 * else the container, and in() and micros() rescale that pair.
 */
#include "audio/ClipOrigin.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mathematics.h>
}

namespace NQVideoEngine {
namespace Audio {

int64_t ClipOrigin::in(const AVRational& other) const
{
    // A zero or negative part in either base makes the rescale meaningless, so the answer is then
    // 0.
    if (baseNum <= 0 || baseDen <= 0 || other.num <= 0 || other.den <= 0) {
        return 0;
    }
    return av_rescale_q(ticks, AVRational{baseNum, baseDen}, other);
}

int64_t ClipOrigin::micros() const
{
    return in(AV_TIME_BASE_Q);
}

ClipOrigin ClipOrigin::of(AVFormatContext* format)
{
    ClipOrigin origin;
    if (format == nullptr) {
        return origin;
    }
    const AVCodec* decoder = nullptr;
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    const AVStream* video = index >= 0 ? format->streams[index] : nullptr;
    if (video != nullptr && (video->disposition & AV_DISPOSITION_ATTACHED_PIC) == 0) {
        origin.fromVideo = true;
        if (video->start_time != AV_NOPTS_VALUE && video->time_base.num > 0 && video->time_base.den > 0) {
            origin.ticks = video->start_time;
            origin.baseNum = video->time_base.num;
            origin.baseDen = video->time_base.den;
            return origin;
        }
        // A video without a first time stamp of its own keeps the container's start.
        origin.ticks = format->start_time != AV_NOPTS_VALUE ? format->start_time : 0;
        return origin;
    }
    // The default base of 1/1000000 s stays, as the container's start_time counts in that unit:
    // 500000 is half a second, and -21333 becomes 0.
    origin.ticks = format->start_time != AV_NOPTS_VALUE && format->start_time > 0 ? format->start_time : 0;
    return origin;
}

} // namespace Audio
} // namespace NQVideoEngine
