/*
 * Moves packets from an encoder, or straight from an input stream, into an FFmpeg container. The
 * steps build on each other: a context is allocated from the path, streams are added, the file is
 * opened and the header written, then packets follow until the output is closed. Time stamps are
 * converted just before each write, because the muxer may change a stream's time base while it
 * writes the header. No state is kept here between calls; the codec, stream and format contexts
 * are the caller's.
 */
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

// Changes the packet in place, so it must run once per packet. With from = 1/25 and a stream time
// base of 1/12800, pts 3 becomes 1536 and a duration of 1 becomes 512.
void FFEncodeUtils::rescalePacketTs(AVRational from, AVStream* to, AVPacket* packet)
{
    // AV_NOPTS_VALUE is the smallest 64-bit integer; passing min and max through keeps an unset
    // time stamp unset instead of scaling it into a false one.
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
    // An encoder that has already been sent null answers a second null with AVERROR_EOF. Taking
    // that as success lets drain() call again until no packet comes.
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
        // EAGAIN means the encoder wants more input, EOF that it is fully drained. Both end the
        // loop normally with result 0.
        if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF) {
            break;
        }
        if (ret < 0) {
            JXLogInfo(encodeError, ret);
            result = ret;
            break;
        }
        // Counted before the write, so a packet whose write fails is included in packetCount and
        // gotPacket.
        ++written;
        if (packetCount != nullptr) {
            ++*packetCount;
        }
        if (packet->duration <= 0 && codec->codec_type == AVMEDIA_TYPE_VIDEO) {
            // One pts step is one frame. Without it the muxer gives the last frame no time and drops it.
            packet->duration = 1;
        }
        rescalePacketTs(codec->time_base, stream, packet);
        // The muxer takes over the packet's reference and leaves the packet blank, so the same
        // AVPacket can receive the next one.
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

AVFormatContext* FFEncodeUtils::allocateOutput(const std::string& path)
{
    AVFormatContext* format = nullptr;
    const int ret = avformat_alloc_output_context2(&format, nullptr, nullptr, FFFileAccess::localURL(path).c_str());
    if (ret < 0 || format == nullptr) {
        JXLogError("Could not create output context:%d", ret);
        avformat_free_context(format);
        return nullptr;
    }
    return format;
}

bool FFEncodeUtils::openAndWriteHeader(
    AVFormatContext* format, const std::string& path, AVDictionary** options, bool errorLevel)
{
    auto fail = [&](const char* message) {
        if (errorLevel) {
            JXLogError("%s", message);
        } else {
            JXLogInfo("%s", message);
        }
        // Each way out of openAndWriteHeader frees the dictionary, so the caller must not use its
        // options afterwards.
        av_dict_free(options);
        return false;
    };
    if (format == nullptr
        || ((format->oformat->flags & AVFMT_NOFILE) == 0 && FFFileAccess::openOutput(format, path) < 0)) {
        return fail("Could not open output file");
    }
    // FFmpeg replaces the dictionary with the entries no one consumed; these are what remains to
    // be freed after a successful header.
    if (avformat_write_header(format, options) < 0) {
        return fail("Error occurred when write media header to output file");
    }
    av_dict_free(options);
    return true;
}

AVStream* FFEncodeUtils::addCopyStream(AVFormatContext* format, AVCodecParameters* parameters)
{
    AVStream* stream = format != nullptr && parameters != nullptr ? avformat_new_stream(format, nullptr) : nullptr;
    if (stream == nullptr) {
        JXLogInfo("Failed allocating output stream\n");
        return nullptr;
    }
    if (avcodec_parameters_copy(stream->codecpar, parameters) < 0) {
        JXLogInfo("Failed to copy codec parameters\n");
        return nullptr;
    }
    // The tag belongs to the input's container and may be invalid in this one; zero lets the muxer
    // choose its own.
    stream->codecpar->codec_tag = 0;
    return stream;
}

int FFEncodeUtils::writeCopiedPacket(
    AVFormatContext* format, AVPacket* packet, AVStream* input, AVStream* output, const char* writeError)
{
    if (packet == nullptr || input == nullptr || output == nullptr) {
        return -1;
    }
    rescalePacketTs(input->time_base, output, packet);
    // The byte position refers to the input file; -1 marks it as unknown in the output.
    packet->pos = -1;
    const int ret = av_interleaved_write_frame(format, packet);
    if (ret < 0) {
        JXLogInfo(writeError, ret);
    }
    return ret;
}

// Writes no trailer, so that has to be done before. A null context is accepted, and the pointer is
// cleared so that a second call does nothing.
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
