#include "media/FFEncodeUtils.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mathematics.h>
}

#include "core/corelog.h"
#include "media/FFFileAccess.h"

namespace NQVideoEngine {
namespace Core {

void FFEncodeUtils::rescalePacketTs(AVRational from, AVStream* to, AVPacket* packet)
{
    const AVRounding rounding = static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX);
    packet->stream_index = to->index;
    packet->pts = av_rescale_q_rnd(packet->pts, from, to->time_base, rounding);
    packet->dts = av_rescale_q_rnd(packet->dts, from, to->time_base, rounding);
    packet->duration = av_rescale_q(packet->duration, from, to->time_base);
}

int FFEncodeUtils::encodeAndWrite(AVCodecContext* codec, AVStream* stream, AVFormatContext* format, AVFrame* frame,
    int* gotPacket, int* packetCount, const char* encodeError, const char* writeError)
{
    if (gotPacket != nullptr) {
        *gotPacket = 0;
    }
    int ret = avcodec_send_frame(codec, frame);
    if (ret == AVERROR_EOF && frame == nullptr) {
        ret = 0; // already draining: only the packets left are read
    }
    if (ret < 0) {
        JXLogInfo(encodeError, ret);
        return ret;
    }
    AVPacket* packet = av_packet_alloc();
    if (packet == nullptr) {
        return AVERROR(ENOMEM);
    }
    int written = 0;
    int result = 0;
    for (;;) {
        ret = avcodec_receive_packet(codec, packet);
        if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF) {
            break;
        }
        if (ret < 0) {
            JXLogInfo(encodeError, ret);
            result = ret;
            break;
        }
        ++written;
        if (packetCount != nullptr) {
            ++*packetCount;
        }
        if (packet->duration <= 0 && codec->codec_type == AVMEDIA_TYPE_VIDEO) {
            // One pts step is one frame. Without it the muxer gives the last frame no time and drops it.
            packet->duration = 1;
        }
        rescalePacketTs(codec->time_base, stream, packet);
        ret = av_interleaved_write_frame(format, packet);
        if (ret < 0) {
            JXLogInfo(writeError, ret);
            result = ret;
            break;
        }
    }
    av_packet_free(&packet);
    if (gotPacket != nullptr) {
        *gotPacket = written > 0 ? 1 : 0;
    }
    return result;
}

int FFEncodeUtils::openAndWriteHeader(AVFormatContext* format, const char* path, AVDictionary** options)
{
    if (format == nullptr) {
        av_dict_free(options);
        return 1;
    }
    if ((format->oformat->flags & AVFMT_NOFILE) == 0 && FFFileAccess::openOutput(format, path) < 0) {
        av_dict_free(options);
        return 1;
    }
    const int ret = avformat_write_header(format, options);
    av_dict_free(options);
    return ret < 0 ? 2 : 0;
}

void FFEncodeUtils::closeOutput(AVFormatContext** format)
{
    if (*format == nullptr) {
        return;
    }
    if (((*format)->oformat->flags & AVFMT_NOFILE) == 0) {
        avio_closep(&(*format)->pb);
    }
    avformat_free_context(*format);
    *format = nullptr;
}

} // namespace Core
} // namespace NQVideoEngine
