/*
 * Opens the best audio stream of a media file and decodes it with FFmpeg into a single reused
 * packet and frame. The constructor sets mStream after the decoder is open and the stream's
 * parameters pass a check, and the seek and decode methods refuse to work while it is null.
 * readNextAudioFrame pulls frames from decodeNextFrame, which feeds the decoder through
 * readNextAudioPacket, and trimToSeekTarget then drops or cuts what precedes an exact seek.
 * mDraining and mSeekTarget carry state between seeking and decoding, so code that moves the
 * demuxer has to keep them in step.
 */
#include "media/FFAudioReader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mathematics.h>
#include <libavutil/samplefmt.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/corelog.h"
#include "media/FFFileAccess.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// The channel mask of a layout; layouts without one get the default mask of their channel count.
uint64_t channelMask(const AVChannelLayout& layout)
{
    // u.mask is a plain speaker mask in native order; in other orders it may be meaningless, so
    // the channel count decides instead.
    if (layout.order == AV_CHANNEL_ORDER_NATIVE) {
        return layout.u.mask;
    }
    AVChannelLayout fallback;
    av_channel_layout_default(&fallback, layout.nb_channels);
    // Channel counts without a standard layout get no native order even from the default, and the
    // mask is then 0.
    const uint64_t mask = fallback.order == AV_CHANNEL_ORDER_NATIVE ? fallback.u.mask : 0;
    av_channel_layout_uninit(&fallback);
    return mask;
}

} // namespace

// Each early return leaves mStream null, which hasAudio() reports as no audio. What was opened
// until then stays in the members and is released by the destructor.
FFAudioReader::FFAudioReader(const char* path)
    : mPath(path != nullptr ? path : "")
{
    if (FFFileAccess::openInput(&mFormat, mPath) < 0) {
        JXLogError("fail to open source file: %s", mPath.c_str());
        return;
    }
    if (avformat_find_stream_info(mFormat, nullptr) < 0) {
        JXLogWarn("FFMPEG ERR %s %s", "fail to find the audio stream info from :", mPath.c_str());
    }
    if (openCodecContext() < 0) {
        return;
    }
    mResult.packet = av_packet_alloc();
    mResult.frame = av_frame_alloc();

    AVStream* stream = mFormat->streams[mStreamIndex];
    mParameters = stream->codecpar;
    // A stream without a fixed frame size or a sample rate is refused here, although its decoder
    // is already open.
    if (mParameters->frame_size <= 0 || mParameters->sample_rate <= 0) {
        JXLogWarn("FFMPEG ERR %s %s", "invalid audio stream from :", mPath.c_str());
        return;
    }
    mStream = stream;
    mTimeBase = stream->time_base;
    mBitRate = static_cast<int32_t>(mParameters->bit_rate);
    mSampleRate = mParameters->sample_rate;
    mSampleFormat = mCodec->sample_fmt;
    mBytesPerSample = av_get_bytes_per_sample(mCodec->sample_fmt);
    mChannelLayout = channelMask(mParameters->ch_layout);
    mChannels = mParameters->ch_layout.nb_channels;
    mFrameSize = mParameters->frame_size;

    // Raw ADTS files carry no exact duration, so their frames are counted. AAC in another
    // container fails the first header test and yields 0, which leads to the container's duration
    // below. mSampleRate has to be set before this call.
    if (mFormat->nb_streams <= 1 && mCodec->codec_id == AV_CODEC_ID_AAC) {
        mDuration = getAACDurationMs();
    }
    if (mDuration == 0) {
        mDuration = getFixedDuration();
    }
}

FFAudioReader::~FFAudioReader()
{
    // The FFmpeg free functions accept null members, so a reader whose constructor stopped early
    // is released the same way. mStream and mParameters belong to mFormat and go with it.
    av_packet_free(&mResult.packet);
    av_frame_free(&mResult.frame);
    avcodec_free_context(&mCodec);
    avformat_close_input(&mFormat);
}

int FFAudioReader::openCodecContext()
{
    const char* type = av_get_media_type_string(AVMEDIA_TYPE_AUDIO);
    const AVCodec* decoder = nullptr;
    int ret = av_find_best_stream(mFormat, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (ret < 0) {
        fprintf(stderr, "Could not find %s stream in file\n", type);
        return ret;
    }
    mStreamIndex = ret;
    AVStream* stream = mFormat->streams[ret];
    mCodec = avcodec_alloc_context3(decoder);
    if (mCodec == nullptr) {
        fprintf(stderr, "Failed to allocate the %s codec context\n", type);
        return AVERROR(ENOMEM);
    }
    ret = avcodec_parameters_to_context(mCodec, stream->codecpar);
    if (ret < 0) {
        fprintf(stderr, "Failed to copy %s codec parameters to decoder context\n", type);
        return ret;
    }
    // The decoder needs the packets' time base to adjust timestamps, for instance when it discards
    // priming samples.
    mCodec->pkt_timebase = stream->time_base;
    ret = avcodec_open2(mCodec, decoder, nullptr);
    if (ret < 0) {
        fprintf(stderr, "Failed to open %s codec\n", type);
        return ret;
    }
    return 0;
}

AVCodecID FFAudioReader::getCodecID() const
{
    if (mCodec == nullptr || !avcodec_is_open(mCodec)) {
        return AV_CODEC_ID_FIRST_UNKNOWN;
    }
    return mCodec->codec_id;
}

int64_t FFAudioReader::getFixedDuration()
{
    if (mFormat == nullptr) {
        return 0;
    }
    const int64_t duration = mFormat->duration;
    // A duration FFmpeg estimated from the time stamps already spans from the first to the last one.
    const bool useStart = mFormat->start_time != AV_NOPTS_VALUE && mFormat->start_time > 0
        && mFormat->duration_estimation_method != AVFMT_DURATION_FROM_PTS;
    const int64_t start = useStart ? mFormat->start_time : 0;
    // An unknown duration is AV_NOPTS_VALUE, a large negative number, so it ends here as 0 too.
    if (duration < 0 || duration < start) {
        return 0;
    }
    // Both values are in microseconds: a duration of 5000000 with a start of 200000 gives 5000 -
    // 200 = 4800 ms.
    return av_rescale(duration, 1000, AV_TIME_BASE) - av_rescale(start, 1000, AV_TIME_BASE);
}

// Moves the byte position of the context without restoring it, so a caller that goes on demuxing
// has to seek back. The returned length includes the header, which makes offset plus length the
// place of the next header.
int FFAudioReader::getAdtsFrameLength(AVFormatContext* context, int64_t offset, int* headerSize)
{
    if (context == nullptr || context->pb == nullptr) {
        return 0;
    }
    AVIOContext* pb = context->pb;
    uint8_t sync[2];
    if (avio_seek(pb, offset, SEEK_SET) < 0 || avio_read(pb, sync, 2) != 2) {
        return 0;
    }
    // The mask tests the sync bits and the two layer bits, and ignores the MPEG version and the
    // protection bit: 0xF1 and 0xF9 pass, while 0xFB, an MP3 header, does not.
    if (sync[0] != 0xFF || (sync[1] & 0xF6) != 0xF0) {
        return 0;
    }
    const bool protectionAbsent = (sync[1] & 0x01) != 0;
    uint8_t bytes[3];
    if (avio_seek(pb, offset + 3, SEEK_SET) < 0 || avio_read(pb, bytes, 3) != 3) {
        return 0;
    }
    // The 13-bit length is spread over three bytes: 0x40, 0x2E, 0x60 give 0 + (46 << 3) + 3 = 371
    // bytes.
    const int length = ((bytes[0] & 0x03) << 11) | (bytes[1] << 3) | (bytes[2] >> 5);
    // A header with a checksum is two bytes longer.
    const int header = protectionAbsent ? 7 : 9;
    if (headerSize != nullptr) {
        *headerSize = header;
    }
    // A length shorter than its own header counts as no frame. A nonzero result is therefore at
    // least 7, which keeps the scan in getAACDurationMs moving forward.
    return length < header ? 0 : length;
}

int64_t FFAudioReader::getAACDurationMs()
{
    if (mFormat == nullptr || mFormat->pb == nullptr || mSampleRate <= 0) {
        return 0;
    }
    // The scan moves the file position behind the demuxer's back, so both exits after it return to
    // the start before packets are read.
    auto rewind = [this]() {
        avio_seek(mFormat->pb, 0, SEEK_SET | AVSEEK_FORCE);
        if (av_seek_frame(mFormat, mStreamIndex, 0, AVSEEK_FLAG_ANY) < 0) {
            JXLogWarn("Failed to seek next audio frame\n");
        }
    };
    // A negative size, as for input that cannot tell it, skips the loop and gives a duration of 0.
    const int64_t size = avio_size(mFormat->pb);
    int64_t offset = 0;
    int64_t frames = 0;
    while (offset < size) {
        const int length = getAdtsFrameLength(mFormat, offset, nullptr);
        // One offset without a valid header discards the whole count, so trailing data that is not
        // ADTS also makes the result 0.
        if (length == 0) {
            rewind();
            return 0;
        }
        offset += length;
        ++frames;
    }
    // Microseconds of a 1024-sample frame, rounded up: at 44100 Hz this is 23220, so 100 frames
    // give 2322000 and a result of 2322 ms.
    const int64_t perFrame = (INT64_C(1024000000) + mSampleRate - 1) / mSampleRate;
    const int64_t total = perFrame * frames;
    rewind();
    return total / 1000;
}

bool FFAudioReader::seekAudioFrame(int64_t ms)
{
    if (mStream == nullptr || mTimeBase.num == 0) {
        return false;
    }
    // Milliseconds times ticks per second, divided by 1000 on the next line: 1500 ms at a time
    // base of 1/48000 is 72000000, then tick 72000.
    const int64_t ticks = (ms * mTimeBase.den) / mTimeBase.num;
    const int64_t target = static_cast<int64_t>(static_cast<float>(ticks) / 1000.0f);
    if (av_seek_frame(mFormat, mStreamIndex, target, AVSEEK_FLAG_ANY) < 0) {
        JXLogWarn("Failed to seek next audio frame\n");
        return false;
    }
    // Drops frames buffered from the old position and lets a drained decoder take packets again.
    avcodec_flush_buffers(mCodec);
    mDraining = false;
    // Cancels a pending exact seek, whose target would otherwise trim frames at the new position.
    mSeekTarget = INT64_MIN;
    return true;
}

// On success the packet stays in mResult for the caller to unreference. The end of the file and a
// read error both return false, and decodeNextFrame treats either as the end.
bool FFAudioReader::readNextAudioPacket()
{
    mResult.hasFrame = false;
    if (mStream == nullptr) {
        return false;
    }
    if (!FFFileAccess::readStreamPacket(mFormat, mStreamIndex, mResult.packet, false)) {
        fprintf(stderr, "Failed to read next audio frame\n");
        return false;
    }
    return true;
}

bool FFAudioReader::seekToTime(double seconds)
{
    if (mStream == nullptr || mTimeBase.num == 0 || !std::isfinite(seconds)) {
        return false;
    }
    const int64_t origin = mStream->start_time != AV_NOPTS_VALUE ? mStream->start_time : 0;
    // The target is in stream ticks, counted from the stream's own start: 2 s at 1/48000 with a
    // start time of 1024 is tick 97024.
    const int64_t target = origin + static_cast<int64_t>(std::llround(std::max(0.0, seconds) / av_q2d(mTimeBase)));
    // Lossy decoders need the frames before the target (overlap, bit reservoir) to decode it as a decode from
    // the start does; a target before the first packet lets the demuxer trim the priming samples again.
    int64_t preroll = 0;
    if (av_get_exact_bits_per_sample(mParameters->codec_id) <= 0) {
        const int frameSize = mParameters->frame_size > 0 ? mParameters->frame_size : 1152;
        // At least eight frames are decoded ahead: 8 * 1024 samples at 48000 Hz are 171 ticks of a
        // 1/1000 time base.
        preroll = av_rescale_q(std::max<int64_t>(mParameters->seek_preroll, 8 * frameSize),
            AVRational{1, std::max(1, mSampleRate)}, mTimeBase);
    }
    // The backward seek lands at or before the requested tick, so the target is still ahead; the
    // second form is a fallback for when that fails.
    if (av_seek_frame(mFormat, mStreamIndex, target - preroll, AVSEEK_FLAG_BACKWARD) < 0
        && av_seek_frame(mFormat, mStreamIndex, target - preroll, AVSEEK_FLAG_ANY) < 0) {
        JXLogWarn("Failed to seek next audio frame\n");
        return false;
    }
    avcodec_flush_buffers(mCodec);
    mDraining = false;
    // Holds the wanted tick and not the earlier landing point, so trimToSeekTarget can discard the
    // preroll.
    mSeekTarget = target;
    return true;
}

bool FFAudioReader::trimToSeekTarget(AVFrame* frame)
{
    const int64_t pts = frame->best_effort_timestamp;
    // Without a pending target or a usable timestamp the frame passes uncut, and the target is
    // given up.
    if (mSeekTarget == INT64_MIN || pts == AV_NOPTS_VALUE || frame->sample_rate <= 0) {
        mSeekTarget = INT64_MIN;
        return true;
    }
    const AVRational sampleBase{1, frame->sample_rate};
    const int64_t skip = av_rescale_q(mSeekTarget - pts, mTimeBase, sampleBase);
    // The target stays set, so the next frame is tested against it as well.
    if (skip >= frame->nb_samples) {
        return false;
    }
    mSeekTarget = INT64_MIN;
    if (skip <= 0) {
        return true;
    }
    AVFrame* rest = av_frame_alloc();
    if (rest == nullptr) {
        return true;
    }
    rest->format = frame->format;
    rest->sample_rate = frame->sample_rate;
    // With target 10000, a frame at 9216 of 1024 samples and equal time bases, skip is 784: 240
    // samples remain and start at 10000.
    rest->nb_samples = frame->nb_samples - static_cast<int>(skip);
    if (av_channel_layout_copy(&rest->ch_layout, &frame->ch_layout) < 0 || av_frame_get_buffer(rest, 0) < 0
        || av_samples_copy(rest->extended_data, frame->extended_data, 0, static_cast<int>(skip), rest->nb_samples,
               frame->ch_layout.nb_channels, static_cast<AVSampleFormat>(frame->format))
            < 0) {
        // If the copy fails the uncut frame is passed on, so playback starts slightly early
        // instead of stopping.
        JXLogWarn("Failed to cut an audio frame at the seek target\n");
        av_frame_free(&rest);
        return true;
    }
    const int64_t start = pts + av_rescale_q(skip, sampleBase, mTimeBase);
    // The frame must be emptied before the move, which overwrites it without releasing its
    // buffers. The new frame has no timestamps, so they are set afterwards.
    av_frame_unref(frame);
    av_frame_move_ref(frame, rest);
    av_frame_free(&rest);
    frame->pts = frame->best_effort_timestamp = start;
    return true;
}

bool FFAudioReader::readNextAudioFrame()
{
    while (decodeNextFrame()) {
        if (trimToSeekTarget(mResult.frame)) {
            AVFrame* frame = mResult.frame;
            frame->pts = frame->best_effort_timestamp;
            mResult.time = av_q2d(mTimeBase) * static_cast<double>(frame->pts);
            mResult.hasFrame = true;
            return true;
        }
        av_frame_unref(mResult.frame);
    }
    return false;
}

// Loops until the decoder yields a frame: EAGAIN means it wants another packet, EOF that draining
// is complete. The frame it leaves in mResult has not been trimmed yet.
bool FFAudioReader::decodeNextFrame()
{
    if (mStream == nullptr) {
        return false;
    }
    AVFrame* frame = mResult.frame;
    // The decoder is asked first, so a packet that decodes into several frames loses none of them.
    for (;;) {
        int ret = avcodec_receive_frame(mCodec, frame);
        if (ret == 0) {
            break;
        }
        av_frame_unref(frame);
        if (ret == AVERROR_EOF) {
            return false;
        }
        if (ret != AVERROR(EAGAIN)) {
            fprintf(stderr, "Error during decoding\n");
            return false;
        }
        if (mDraining) {
            return false;
        }
        if (!readNextAudioPacket()) {
            // The end of the file: the frames the decoder still holds come out.
            mDraining = true;
            if (avcodec_send_packet(mCodec, nullptr) < 0) {
                return false;
            }
            continue;
        }
        AVPacket* packet = mResult.packet;
        // A clip end of 0 means no limit. Packet times are compared in milliseconds: pts 96000 at
        // 1/48000 is 2000, which stops decoding for a clip end of 1999.
        if (mClipEnd > 0 && packet->pts != AV_NOPTS_VALUE && mTimeBase.den != 0) {
            const int64_t packetMs = packet->pts * mTimeBase.num * 1000 / mTimeBase.den;
            if (packetMs > mClipEnd) {
                av_packet_unref(packet);
                return false;
            }
        }
        ret = avcodec_send_packet(mCodec, packet);
        // The decoder keeps its own reference to what it needs, so the packet is released whether
        // or not sending worked.
        av_packet_unref(packet);
        if (ret < 0) {
            fprintf(stderr, "Error sending a packet for decoding\n");
            return false;
        }
    }
    return true;
}

void FFAudioReader::setClipStart(int64_t ms)
{
    // The clip start is zero or negative: -1500 means that the clip begins 1500 ms into the file.
    // Positive values become 0, and the start cannot lie beyond the duration.
    mClipStart = std::max(std::min<int64_t>(ms, 0), -mDuration);
    if (mStream == nullptr || mTimeBase.num == 0) {
        return;
    }
    const int64_t target = (-mClipStart * mTimeBase.den / mTimeBase.num) / 1000;
    if (av_seek_frame(mFormat, mStreamIndex, target, AVSEEK_FLAG_ANY) < 0) {
        JXLogWarn("Failed to seek next audio frame\n");
    }
    if (mDraining) {
        // A drained decoder takes packets again only after a flush.
        avcodec_flush_buffers(mCodec);
        mDraining = false;
    }
}

void FFAudioReader::setClipEnd(int64_t ms)
{
    // Converts to a position in the file, so setClipStart has to come first: with a start of
    // -1500, an end of 3000 becomes 4500, limited to the duration.
    mClipEnd = std::min(std::max<int64_t>(ms - mClipStart, 0), mDuration);
}

} // namespace Core
} // namespace NQVideoEngine
