/*
 * Demuxes and decodes the video stream of a file and moves through it by time or frame number. The
 * constructor opens input and decoder and fills the metadata; failures are left in mOpenError. A
 * seek moves the demuxer, flushes the decoder and then decodes with readNextFrame() until the
 * current frame, kept in mContext with its pts and duration, reaches the target. Streams without
 * time stamps (mSequential) are numbered from their first frame, so going back means rewinding and
 * decoding again. Colour conversion waits until a converted frame is requested and is kept until
 * the next decoded one.
 */
#include "media/FFVideoReader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "audio/ClipOrigin.h"
#include "core/JxSeconds.h"
#include "core/corelog.h"
#include "media/FFFileAccess.h"
#include "media/FFSlicedScale.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// A whole number of a double held inside int64_t's range (NaN gives 0): converting past the range is undefined.
int64_t WholeInt64(double v)
{
    if (!(v == v)) {
        return 0;
    }
    // As a double this literal is 2^63, one more than INT64_MAX, so equality has to be caught as
    // well.
    if (v >= 9223372036854775807.0) {
        return INT64_MAX;
    }
    // The lower bound is -INT64_MAX, which keeps the result apart from INT64_MIN, the value of
    // AV_NOPTS_VALUE.
    if (v <= -9223372036854775807.0) {
        return -INT64_MAX;
    }
    return static_cast<int64_t>(v);
}

// A decoded frame time in whole microseconds; false for one no stream has (not finite, or beyond 10^9 s), so
// that the seek arithmetic stays far inside the 64-bit range.
bool DecodedMicros(double seconds, int64_t* out)
{
    // Comparisons with NaN are false, so the negated form rejects NaN along with the values out of
    // range.
    if (!(std::fabs(seconds) <= 1e9)) {
        return false;
    }
    *out = static_cast<int64_t>(std::trunc(seconds * 1000000.0));
    return true;
}

// Limits the extra attempts of seekToCover() and the retries of seekToMicroseconds(), so that a
// stream whose seeks keep landing badly still ends the loop.
constexpr int kMaxSeekRetries = 10;

bool isRealVideo(const AVCodecContext* codec)
{
    return codec->codec_id == AV_CODEC_ID_RV30 || codec->codec_id == AV_CODEC_ID_RV40;
}

// The integer an FFmpeg enum field holds: a damaged file can leave a value no enumerator has, which must not be
// loaded as the enum.
template <typename Enum> int RawEnumValue(const Enum& field)
{
    static_assert(sizeof(Enum) == sizeof(int), "an FFmpeg enum field is an int");
    int value = 0;
    std::memcpy(&value, &field, sizeof value);
    return value;
}

} // namespace

// Each failure leaves through an early return with its code in mOpenError. mDecoderOpened becomes
// true only after the decoder is open and the packet and frame exist, and the reading methods test
// it first.
FFVideoReader::FFVideoReader(std::string path, ColorFormat format, int threads)
    : mPath(std::move(path))
    , mColorFormat(format)
    , mThreads(threads)
{
    mScratch = av_frame_alloc();
    // This level is global to the process: it also applies to FFmpeg work outside this reader.
    av_log_set_level(AV_LOG_ERROR);
    mContext.pts = AV_NOPTS_VALUE;

    // Preset for the scratch frame check just below; later failures replace it with their own
    // code.
    mOpenError = AVERROR(ENOMEM);
    if (mScratch == nullptr) {
        JXLogError("Could not open source file %s: out of memory", mPath.c_str());
        return;
    }
    int ret = FFFileAccess::openInput(&mFormat, mPath);
    if (ret < 0) {
        mOpenError = ret;
        JXLogError("Could not open source file %s error: %d", mPath.c_str(), ret);
        return;
    }
    ret = avformat_find_stream_info(mFormat, nullptr);
    if (ret < 0) {
        mOpenError = ret;
        JXLogError("Could not find stream file %s error: %d", mPath.c_str(), ret);
        return;
    }
    ret = openCodecContext();
    if (ret >= 0) {
        mContext.packet = av_packet_alloc();
        mContext.frame = av_frame_alloc();
        if (mContext.packet == nullptr || mContext.frame == nullptr) {
            ret = AVERROR(ENOMEM);
        }
    }
    if (ret < 0) {
        mOpenError = ret;
        mMetadata.hasVideo = false;
        return;
    }
    mOpenError = 0;
    mDecoderOpened = true;

    mSourcePixelFormat = mCodec->pix_fmt;
    // A format without a counterpart here becomes AV_PIX_FMT_NONE, which getColorConvertedFrame()
    // takes as a request to leave frames as decoded.
    mTargetPixelFormat
        = mColorFormat == ColorFormatNative ? mSourcePixelFormat : AVPixelFormatFromAVSourceColorFormat(mColorFormat);
    // Used as a distance estimate: how far readFrame() decodes ahead instead of seeking, and how
    // far seekToCover() first steps back.
    mContext.gopSize = mCodec->gop_size != 0 ? mCodec->gop_size : 15;
    mContext.pts = AV_NOPTS_VALUE;

    // The origin is kept in microseconds and in stream ticks. Both it and mSequential must be set
    // before readMetadata(), whose helpers getFixedDuration() and probeDuration() read them.
    const Audio::ClipOrigin origin = Audio::ClipOrigin::of(mFormat);
    mStartOffset = origin.micros();
    mOriginTicks = origin.in(mStream->time_base);
    // Probing found no timestamp at all: a raw elementary stream, numbered frame by frame as it decodes.
    mSequential = mStream->start_time == AV_NOPTS_VALUE && mFormat->duration == AV_NOPTS_VALUE
        && (mFormat->iformat->flags & AVFMT_GENERIC_INDEX) != 0;
    readMetadata();
}

bool FFVideoReader::isOutOfMemory(int error)
{
    // A thread that cannot be started (its stack finds no room) gives EAGAIN.
    return error == AVERROR(ENOMEM) || error == AVERROR(EAGAIN);
}

void FFVideoReader::logOutOfMemory(const std::string& path, int error)
{
    JXLogError(
        "Video %s could not be opened for want of memory (%s)", path.c_str(), FFFileAccess::errorText(error).c_str());
}

// The FFmpeg free functions accept null, so a reader whose opening stopped halfway is released the
// same way. The scratch frame goes with the colour conversion.
FFVideoReader::~FFVideoReader()
{
    destroyColorConversion();
    avcodec_free_context(&mCodec);
    av_packet_free(&mContext.packet);
    av_frame_free(&mContext.frame);
    avformat_close_input(&mFormat);
}

int FFVideoReader::openCodecContext()
{
    const AVCodec* decoder = nullptr;
    const char* type = av_get_media_type_string(AVMEDIA_TYPE_VIDEO);
    // No particular stream is requested (-1, -1). The result is the stream index or a negative
    // error, and the matching decoder comes back through the pointer.
    int ret = av_find_best_stream(mFormat, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (ret < 0) {
        return ret;
    }
    mStreamIndex = ret;
    mStream = mFormat->streams[ret];
    mCodec = avcodec_alloc_context3(decoder);
    if (mCodec == nullptr) {
        JXLogError("Failed to allocate the %s codec context\n", type);
        return AVERROR(ENOMEM);
    }
    ret = avcodec_parameters_to_context(mCodec, mStream->codecpar);
    if (ret < 0) {
        JXLogError("Failed to copy %s codec parameters to decoder context\n", type);
        return ret;
    }
    // The thread count only takes effect when set before avcodec_open2(). The packet time base
    // tells the decoder the unit of the time stamps it is sent.
    mCodec->thread_count = mThreads;
    mCodec->pkt_timebase = mStream->time_base;
    ret = avcodec_open2(mCodec, decoder, nullptr);
    if (ret < 0) {
        JXLogWarn("Failed to open %s codec", type);
        return ret;
    }
    return 0;
}

// Takes what the container states first and then fills the gaps in order: duration, frame rate,
// frame count. Each later estimate uses the earlier ones, and probeDuration(), which has to read
// packets, comes last.
void FFVideoReader::readMetadata()
{
    VideoSourceMetadata& m = mMetadata;
    const AVCodecParameters* par = mStream->codecpar;
    // Zero means that the container does not know the count; it is then estimated further down.
    if (mStream->nb_frames != 0) {
        m.frameCount = mStream->nb_frames;
    }
    const int transfer = RawEnumValue(par->color_trc);
    // 1 stands for HLG (ARIB STD-B67) and 2 for PQ (SMPTE 2084); other transfer curves leave the
    // field untouched.
    if (transfer == AVCOL_TRC_ARIB_STD_B67) {
        m.colorTrc = 1;
    } else if (transfer == AVCOL_TRC_SMPTE2084) {
        m.colorTrc = 2;
    }
    m.colorPrimaries = RawEnumValue(par->color_primaries) == AVCOL_PRI_BT2020 ? 1 : 0;
    // An attached picture is cover art, stored as a video stream of one image, and does not count
    // as video.
    m.hasVideo = (mStream->disposition & AV_DISPOSITION_ATTACHED_PIC) == 0;
    m.fps = getFPSFromAVStream(mStream);
    m.duration = static_cast<double>(getFixedDuration()) / 1000000.0;
    const bool programStream = strcmp(mFormat->iformat->name, "mpeg") == 0;
    const double tailSpan = programStream ? scanTailSpan() : 0;
    if (programStream) {
        // FFmpeg's estimate for program streams ends before the last frames (B-frame packets carry no pts).
        m.duration = std::max(m.duration, tailSpan);
    }
    if (mFormat->start_time != AV_NOPTS_VALUE && mStartOffset > mFormat->start_time) {
        // The sound starts before the first picture and may end after the last: the clip lasts as its video does.
        double span = tailSpan;
        if (!programStream) {
            // The stream's own duration costs nothing to read; scanning the tail for it is the
            // fallback.
            span = mStream->duration != AV_NOPTS_VALUE && mStream->duration > 0
                ? static_cast<double>(mStream->duration) * av_q2d(mStream->time_base)
                : scanTailSpan();
        }
        // This step can only shorten the clip; a span of 0 means that it could not be measured.
        if (span > 0 && span < m.duration) {
            m.duration = span;
        }
    }
    m.rotation = getRotation(mStream);
    m.width = mCodec->width;
    m.height = mCodec->height;
    m.format = AVSourceColorFormatFromAVPixelFormat(static_cast<AVPixelFormat>(mTargetPixelFormat));
    m.bitRate = mCodec->bit_rate;
    m.timeBase = TimeUnit(static_cast<long long>(mCodec->time_base.num), static_cast<double>(mCodec->time_base.den));
    const AVRational sar = mStream->sample_aspect_ratio;
    m.pixelRaio = sar.den != 0 ? static_cast<float>(sar.num) / static_cast<float>(sar.den) : 0.0f;

    if (!m.hasVideo) {
        JXLogWarn("Media file %s has no h264 video stream", mPath.c_str());
        return;
    }

    // Duration and rate each follow from the other and the frame count: 250 frames at 25 fps last
    // 10 s, and 250 frames in 10 s give 25 fps.
    if (std::fabs(static_cast<float>(m.duration)) <= 1e-6f) {
        if (m.fps > 0) {
            m.duration = static_cast<double>(m.frameCount) / m.fps;
        }
    } else if (m.fps == 0) {
        m.fps = static_cast<double>(m.frameCount) / m.duration;
    }
    if (std::fabs(static_cast<float>(m.frameCount)) <= 1e-6f) {
        // Whole frames only: 10.5 s at 30 fps are 315 frames.
        m.frameCount = WholeInt64(std::trunc(m.duration * m.fps));
    }
    if (JxSecondsLEqualThan(m.duration, 0, true)) {
        probeDuration();
    }
}

// Measures the seconds from the stream's start time to the end of its last packet by reading
// packets near the end of the file. Gives 0 when there is no start time or no usable packet. It
// moves the demuxer and afterwards seeks back to the beginning, so it belongs to opening and not
// to the middle of decoding.
double FFVideoReader::scanTailSpan()
{
    // Reading the last 1 MiB avoids going through a whole program stream.
    constexpr int64_t kTailBytes = 1 << 20;
    const int64_t start = mStream->start_time;
    const int64_t size = mFormat->pb != nullptr ? avio_size(mFormat->pb) : -1;
    if (start == AV_NOPTS_VALUE) {
        return 0;
    }
    const AVRational rate = mStream->avg_frame_rate.num > 0 ? mStream->avg_frame_rate : mStream->r_frame_rate;
    // Stands in for the length of packets that state none: 25 fps in a 1/90000 time base is 3600
    // ticks.
    const int64_t frameTicks = rate.num > 0 ? av_rescale_q(1, av_inv_q(rate), mStream->time_base) : 0;
    // The end of the last packet of the stream from where the demuxer stands.
    const auto lastEnd = [&] {
        int64_t end = AV_NOPTS_VALUE;
        AVPacket* packet = av_packet_alloc();
        while (packet != nullptr && av_read_frame(mFormat, packet) >= 0) {
            const int64_t ts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
            if (packet->stream_index == mStreamIndex && ts != AV_NOPTS_VALUE) {
                const int64_t last = ts + (packet->duration > 0 ? packet->duration : frameTicks);
                // Packets come in decode order, so with B-frames the last one read need not end
                // last; the maximum is kept.
                end = end == AV_NOPTS_VALUE ? last : std::max(end, last);
            }
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
        return end;
    };
    int64_t end = AV_NOPTS_VALUE;
    // A program stream's time stamps do not seek reliably: it is read from a byte before its end and rewound to
    // its first byte. Other containers (Matroska misreads after a seek to a byte) seek by time stamp, from the
    // last key frame before their end.
    const bool byBytes = strcmp(mFormat->iformat->name, "mpeg") == 0;
    if (byBytes) {
        if (size > 0 && av_seek_frame(mFormat, -1, std::max<int64_t>(0, size - kTailBytes), AVSEEK_FLAG_BYTE) >= 0) {
            end = lastEnd();
        }
    } else if (mFormat->duration > 0) {
        // The container's duration is in microseconds and is brought to stream ticks before the
        // start is added.
        const int64_t last = start + av_rescale_q(mFormat->duration, AV_TIME_BASE_Q, mStream->time_base);
        if (av_seek_frame(mFormat, mStreamIndex, last, AVSEEK_FLAG_BACKWARD) >= 0) {
            end = lastEnd();
        }
    }
    // The demuxer now stands at the end of the file, so it is put back for the decoding that
    // follows. Time stamps also serve when the rewind by bytes fails.
    if (!byBytes || av_seek_frame(mFormat, -1, 0, AVSEEK_FLAG_BYTE) < 0) {
        av_seek_frame(mFormat, mStreamIndex, start, AVSEEK_FLAG_BACKWARD);
    }
    if (end == AV_NOPTS_VALUE || end <= start) {
        return 0;
    }
    // For example, start 3600 and end 903600 in a 1/90000 time base make 10 s.
    return static_cast<double>(end - start) * av_q2d(mStream->time_base);
}

// Last resort for a clip whose duration is still unknown: finds its first time stamp and its
// number of frames and divides by the frame rate. The start comes first, because getStreamFrames()
// measures from it.
void FFVideoReader::probeDuration()
{
    Stream s;
    s.index = mStreamIndex;
    s.stream = mStream;
    s.codec = mCodec;
    if (mStream->r_frame_rate.num != 0 && mStream->r_frame_rate.den != 0) {
        s.rateNum = mStream->r_frame_rate.num;
        s.rateDen = mStream->r_frame_rate.den;
    }
    if (mStream->sample_aspect_ratio.num != 0) {
        s.pixelAspect = av_q2d(mStream->sample_aspect_ratio);
    } else if (mCodec->sample_aspect_ratio.num != 0) {
        s.pixelAspect = av_q2d(mCodec->sample_aspect_ratio);
    }
    s.delayed = mCodec->codec != nullptr && (mCodec->codec->capabilities & AV_CODEC_CAP_DELAY) != 0;
    s.startPts = getStreamStartTime(s);
    s.frames = getStreamFrames(s);
    // With time stamps, a result of 1 only says that nothing was found past the start, so at least
    // two frames are needed to give a duration.
    if (mDecoderOpened && s.frames >= 2 && mMetadata.fps > 0) {
        mMetadata.duration = static_cast<double>(s.frames) / mMetadata.fps;
        // In a stream without time stamps the frames were really counted, so the count replaces
        // the estimate in the metadata.
        if (mSequential) {
            mMetadata.frameCount = s.frames;
        }
    }
}

// When the container gives no start time, reads from the beginning up to the first packet of the
// stream that has a pts. The demuxer is left behind that packet, and getStreamFrames() seeks again
// before it reads.
int64_t FFVideoReader::getStreamStartTime(Stream& s)
{
    if (s.stream->start_time != AV_NOPTS_VALUE) {
        return s.stream->start_time;
    }
    if (mSequential) {
        return 0; // no packet carries a timestamp
    }
    avcodec_flush_buffers(s.codec);
    if (av_seek_frame(mFormat, s.index, 0, 0) < 0) {
        return 0;
    }
    AVPacket* packet = av_packet_alloc();
    int64_t start = 0;
    while (packet != nullptr && av_read_frame(mFormat, packet) >= 0) {
        const bool found = packet->stream_index == s.index && packet->pts != AV_NOPTS_VALUE;
        if (found) {
            start = packet->pts;
        }
        av_packet_unref(packet);
        if (found) {
            break;
        }
    }
    av_packet_free(&packet);
    return start;
}

// Counts packets when there are no time stamps; otherwise derives the number from the distance
// between the start and the largest pts. Both ways read to the end of the file and then return the
// demuxer to the start.
int64_t FFVideoReader::getStreamFrames(Stream& s)
{
    const AVRational tb = s.stream->time_base;
    // One tick is rateTicks / frameTicks of a frame: 25 fps with a 1/90000 time base gives 25 /
    // 90000. The check below keeps both divisors positive.
    const int64_t rateTicks = static_cast<int64_t>(s.rateNum) * tb.num;
    const int64_t frameTicks = static_cast<int64_t>(tb.den) * s.rateDen;
    if (rateTicks <= 0 || frameTicks <= 0) {
        return 0;
    }
    avcodec_flush_buffers(s.codec);
    if (mSequential) {
        // Without timestamps the frames are counted: one packet of the stream per frame.
        AVPacket* packet = av_packet_alloc();
        int64_t count = 0;
        while (packet != nullptr && av_read_frame(mFormat, packet) >= 0) {
            // Empty packets carry no picture and are not counted.
            if (packet->stream_index == s.index && packet->size > 0) {
                ++count;
            }
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
        s.frames = count;
        rewindToStart();
        return count;
    }
    // 2^29 frame periods past the start: a backward seek lands on the last key frame.
    const int64_t farAhead = av_rescale(int64_t(1) << 29, static_cast<int64_t>(s.rateDen) * tb.den, rateTicks);
    av_seek_frame(mFormat, s.index, s.startPts + farAhead, AVSEEK_FLAG_BACKWARD);

    AVPacket* packet = av_packet_alloc();
    int64_t maxPts = s.startPts;
    while (packet != nullptr && av_read_frame(mFormat, packet) >= 0) {
        if (packet->stream_index == s.index && packet->pts != AV_NOPTS_VALUE) {
            // The largest pts, not the last one read, marks the last frame shown, because packets
            // arrive in decode order.
            maxPts = std::max(maxPts, packet->pts);
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    // This is the index of the last frame, and the return adds one: 896400 ticks at 25 fps in
    // 1/90000 give 25 * 896400 / 90000 = 249, so 250 frames.
    s.frames = static_cast<int32_t>((tb.num * static_cast<int64_t>(s.rateNum) * (maxPts - s.startPts)) / frameTicks);
    if (av_seek_frame(mFormat, s.index, 0, AVSEEK_FLAG_BACKWARD) < 0) {
        // A stream that cannot seek (a raw elementary stream) was read to its end: start it afresh.
        reopenInput();
    }
    // What the decoder buffered belongs to the position before the seek.
    if (mCodec != nullptr) {
        avcodec_flush_buffers(mCodec);
    }
    return s.frames + 1;
}

// Opens the same file again for inputs that cannot seek back. The codec context stays, so the
// caller has to flush it, and pointers to the old stream are dead afterwards. On failure mFormat
// and mStream are null and mDecoderOpened is cleared, which makes readNextFrame() refuse from then
// on.
bool FFVideoReader::reopenInput()
{
    avformat_close_input(&mFormat);
    mStream = nullptr;
    if (FFFileAccess::openInput(&mFormat, mPath) < 0 || avformat_find_stream_info(mFormat, nullptr) < 0
        || mStreamIndex >= static_cast<int>(mFormat->nb_streams)) {
        avformat_close_input(&mFormat);
        mDecoderOpened = false;
        mMetadata.hasVideo = false;
        return false;
    }
    mStream = mFormat->streams[mStreamIndex];
    mDraining = false;
    mEndOfStream = false;
    return true;
}

// Decodes the next picture in output order and makes it the current one, with pts, time and
// duration set. On false the previous picture remains current. mDraining and mEndOfStream last
// between calls, so a method that moves the demuxer has to clear them and flush the decoder.
bool FFVideoReader::readNextFrame()
{
    if (!mDecoderOpened) {
        return false;
    }
    // Takes what the decoder has before feeding it; a packet that fails to decode in a RealVideo stream
    // is skipped and the loop goes on with the next one.
    for (;;) {
        if (mEndOfStream) {
            return false;
        }
        int ret = avcodec_receive_frame(mCodec, mScratch);
        if (ret == 0) {
            break;
        }
        if (ret == AVERROR_EOF) {
            mEndOfStream = true;
            av_frame_unref(mScratch);
            return false;
        }
        if (ret != AVERROR(EAGAIN)) {
            av_frame_unref(mScratch);
            JXLogWarn("Error during decoding video, %d", ret);
            return false;
        }
        // After the drain has begun there is no more input to give, so a decoder asking for some
        // has nothing left.
        if (mDraining) {
            mEndOfStream = true;
            return false;
        }
        AVPacket* packet = mContext.packet;
        // With no packet left, the send that follows starts the drain, and the decoder then hands
        // out the frames it still holds.
        if (!FFFileAccess::readStreamPacket(mFormat, mStreamIndex, packet, true)) {
            mDraining = true;
        }
        ret = avcodec_send_packet(mCodec, packet);
        av_packet_unref(packet);
        if (ret < 0) {
            JXLogWarn("Error sending a packet for decoding:%s", FFFileAccess::errorText(ret).c_str());
            if (!mDraining && isRealVideo(mCodec)) {
                continue;
            }
            return false;
        }
    }

    int64_t pts = mScratch->best_effort_timestamp;
    if (mSequential) {
        pts = mNextPts;
        // With a previous frame at 7200 that lasts 3600 ticks, such a frame gets 10800.
        mNextPts += frameTicks();
    } else if (mScratch->pts == AV_NOPTS_VALUE && mPtsChained && mContext.pts != AV_NOPTS_VALUE) {
        // A frame whose packet carried no pts (several frames in one program-stream packet) follows the
        // previous one; the guess from its decode time would be frames early.
        pts = mContext.pts + mContext.duration;
    } else {
        // Records whether the numbering rests on a real pts. Seeks clear it, so the first frame
        // after one is not chained to a frame from before it, and seekToCover() rejects a landing
        // without it.
        mPtsChained = mScratch->pts != AV_NOPTS_VALUE;
    }
    mScratch->pts = pts;
    mContext.time = av_q2d(mStream->time_base) * static_cast<double>(pts);
    // av_frame_move_ref() does not release what its destination holds, so the old picture is
    // dropped first. The scratch frame is empty again afterwards.
    av_frame_unref(mContext.frame);
    av_frame_move_ref(mContext.frame, mScratch);
    mContext.hasFrame = true;
    mContext.needsConversion = true;
    mContext.pts = pts;
    const double tb = av_q2d(mStream->time_base);
    if (mSequential) {
        mContext.duration = frameTicks();
    } else if (mContext.frame->pkt_duration > 1) {
        // A packet duration of 0 or 1 tick is treated as missing. The frame rate then supplies it:
        // 30 fps in a 1/1000 time base gives 33 ticks.
        mContext.duration = mContext.frame->pkt_duration;
    } else if (mMetadata.fps > 0 && tb > 0) {
        mContext.duration = WholeInt64(std::trunc((1.0 / mMetadata.fps) / tb));
    } else {
        // An unknown duration of 0 makes the frame cover no tick at all, so readFrame() does not
        // take it as a match.
        mContext.duration = 0;
    }
    return true;
}

// Makes the frame shown at clip time t current. True means that decoding has moved on; false is
// also the answer when the current frame already covers the time, so it is not only an error. The
// cheapest way is tried first: stay, decode ahead, then seek.
bool FFVideoReader::readFrame(const TimeUnit& t)
{
    if (!mDecoderOpened) {
        return false;
    }
    const double tb = av_q2d(mStream->time_base);
    if (!(tb > 0)) {
        return false;
    }
    const double s = JxSecondsClamp(t.seconds(), 0, mMetadata.duration);
    // The tick that holds the time (a thousandth of a tick absorbs rounding): with a time base as coarse as
    // the frame rate, rounding to the nearest tick would move a time late in a frame onto the next one.
    const int64_t target = static_cast<int64_t>(std::floor(s / tb + 1e-3)) + mOriginTicks;

    const int64_t streamStart = mStream->start_time;
    // The first frame is already current and the target is not after it, so there is nothing
    // earlier to find.
    if (streamStart != AV_NOPTS_VALUE && streamStart >= target && mContext.pts == streamStart) {
        return false;
    }
    if (mContext.pts != AV_NOPTS_VALUE) {
        // A frame covers its start but not its end: pts 3600 with duration 3600 holds ticks 3600
        // to 7199.
        if (mContext.pts <= target && target < mContext.pts + mContext.duration) {
            return false;
        }
        const double fps = mMetadata.fps;
        // A target at most about one key frame interval ahead is reached by decoding on, since a
        // seek would probably return to the same key frame. An interval of 15 frames at 30 fps in
        // 1/90000 allows 45000 ticks.
        if (target > mContext.pts && fps > 0 && llround(mContext.gopSize / fps / tb) >= target - mContext.pts) {
            bool decoded = false;
            while (mContext.pts + mContext.duration <= target) {
                if (!readNextFrame()) {
                    break;
                }
                decoded = true;
            }
            return decoded;
        }
    }
    if (mSequential) {
        return decodeSequentiallyTo(target);
    }
    // In formats with such time stamps a seek may land after the target, so the landing is checked
    // there; the others rely on the demuxer's backward seek.
    if (mFormat->iformat->flags & (AVFMT_TS_DISCONT | AVFMT_TS_NONSTRICT | AVFMT_TS_NEGATIVE)) {
        return seekToCover(target);
    }
    return seek(target);
}

// Length of one frame in stream ticks, used to number sequential streams: 25 fps in a 1/1200000
// time base gives 48000. It is at least 1, so that the numbering moves on with every frame.
int64_t FFVideoReader::frameTicks() const
{
    const double tb = av_q2d(mStream->time_base);
    const double fps = mMetadata.fps;
    if (!(tb > 0) || !(fps > 0)) {
        return 1;
    }
    return std::max<int64_t>(1, llround(1.0 / (fps * tb)));
}

// Goes back to the first byte, or opens the file again where that seek is refused. The frame
// counter has to restart together with the position, as sequential time stamps are counted from
// the first frame. Clearing the current pts keeps later calls from measuring from the old frame.
bool FFVideoReader::rewindToStart()
{
    mDraining = false;
    mEndOfStream = false;
    if (av_seek_frame(mFormat, -1, 0, AVSEEK_FLAG_BYTE) < 0 && !reopenInput()) {
        return false;
    }
    avcodec_flush_buffers(mCodec);
    mNextPts = 0;
    mPtsChained = false;
    mContext.pts = AV_NOPTS_VALUE;
    return true;
}

bool FFVideoReader::decodeSequentiallyTo(int64_t target)
{
    bool fresh = false;
    // Going back, or having no position yet, needs a restart; any other target is reached by
    // decoding on.
    if (!mContext.hasFrame || mContext.pts == AV_NOPTS_VALUE || target < mContext.pts) {
        if (!rewindToStart()) {
            return false;
        }
        fresh = true;
    }
    bool decoded = false;
    // After a restart no pts is valid yet, so one frame is read without a test. With frames of
    // 48000 ticks and target 100000, the loop stops on frame 96000, which lasts until 144000.
    while (fresh || mContext.pts + mContext.duration <= target) {
        if (!readNextFrame()) {
            break;
        }
        fresh = false;
        decoded = true;
    }
    return decoded;
}

// Seeks to a key frame, checks the first frame decoded there, and tries further back until it lies
// at or before the target with a pts of its own. It then decodes up to the frame that covers the
// target.
bool FFVideoReader::seekToCover(int64_t target)
{
    const double tb = av_q2d(mStream->time_base);
    const int64_t targetUs = llround(static_cast<double>(target) * tb * 1000000.0);
    const double fps = mMetadata.fps > 0 ? mMetadata.fps : 25.0;
    int64_t back = 0;
    for (int attempt = 0; attempt <= kMaxSeekRetries; ++attempt) {
        const int64_t at = targetUs - back;
        // The distance doubles from one key frame interval: with 15 frames at 30 fps the attempts
        // start 0, 0.5, 1, 2 and 4 s before the target.
        back = back == 0 ? WholeInt64(mContext.gopSize * 1000000.0 / fps) : back * 2;
        if (at <= mStartOffset || !keyFrameSeek(at / 1000)) {
            // Nothing earlier to seek to, or no seek at all: from the first frame.
            if (!rewindToStart() || !readNextFrame()) {
                return false;
            }
            break;
        }
        if (readNextFrame() && mContext.pts <= target && mPtsChained) {
            break;
        }
        // Landed after the target, at the end, or on a frame without a pts of its own: a key frame further
        // back.
    }
    if (!mContext.hasFrame || mContext.pts == AV_NOPTS_VALUE) {
        return false;
    }
    // If the stream ends on the way, the last decoded frame stays current and the call still
    // succeeds.
    while (mContext.pts + mContext.duration <= target) {
        if (!readNextFrame()) {
            break;
        }
    }
    return true;
}

// Takes stream ticks, the unit of mContext.pts. Unlike readFrame(), it reports success for a
// sequential stream whenever some frame is current, even if none had to be decoded.
bool FFVideoReader::seek(int64_t ts)
{
    if (!mDecoderOpened) {
        return false;
    }
    if (mSequential) {
        decodeSequentiallyTo(ts);
        return mContext.pts != AV_NOPTS_VALUE;
    }
    mDraining = false;
    mEndOfStream = false;
    if (av_seek_frame(mFormat, mStreamIndex, ts, AVSEEK_FLAG_BACKWARD) < 0) {
        JXLogError("av_seek_frame failed.\n");
        return false;
    }
    // Without the flush the decoder would still hand out frames from before the seek.
    avcodec_flush_buffers(mCodec);
    mPtsChained = false;
    if (!readNextFrame()) {
        JXLogWarn("Seek error, maybe come to the end of video");
        return false;
    }
    // The backward seek lands on a key frame at or before ts, so the frames between are decoded
    // until one covers it.
    while (mContext.pts + mContext.duration <= ts) {
        if (!readNextFrame()) {
            break;
        }
    }
    return true;
}

// Moves the demuxer without decoding, so the old frame stays current until readNextFrame()
// succeeds. Negative times become 0, and 1500 ms in a 1/90000 time base is tick 135000. The
// reading state is reset only after the seek has worked.
bool FFVideoReader::keyFrameSeek(int64_t ms)
{
    const int64_t ts = av_rescale_q(std::max<int64_t>(ms, 0), AVRational{1, 1000}, mStream->time_base);
    if (av_seek_frame(mFormat, mStreamIndex, ts, AVSEEK_FLAG_BACKWARD) < 0) {
        JXLogWarn("av_seek_frame failed.\n");
        return false;
    }
    mDraining = false;
    mEndOfStream = false;
    avcodec_flush_buffers(mCodec);
    mPtsChained = false;
    return true;
}

// Derives a missing rate from frame count and duration and stores it in the metadata. It can still
// be 0, which is why callers test the result before dividing by it.
double FFVideoReader::safeFps()
{
    if (mMetadata.fps == 0 && mMetadata.duration > 0) {
        mMetadata.fps = static_cast<double>(mMetadata.frameCount) / mMetadata.duration;
    }
    return mMetadata.fps;
}

// T is a time on the stream's own time line, start offset included, since it is compared with
// mContext.time. The outer loop looks for a key frame that is not after T, and the inner one
// decodes forward from there. A frame within half a frame period of T counts as a hit.
bool FFVideoReader::seekToMicroseconds(int64_t T)
{
    if (!mDecoderOpened) {
        return false;
    }
    if (mSequential) {
        const double tb = av_q2d(mStream->time_base);
        if (!(tb > 0)) {
            return false;
        }
        decodeSequentiallyTo(llround(static_cast<double>(T) / 1000000.0 / tb));
        return mContext.pts != AV_NOPTS_VALUE;
    }
    mDraining = false;
    mEndOfStream = false;
    if (mMetadata.duration == 0 && mMetadata.fps > 0) {
        mMetadata.duration = static_cast<double>(mMetadata.frameCount) / mMetadata.fps;
    }
    const double fps = safeFps();
    if (!(fps > 0)) {
        return false;
    }
    // Start of the clip's last second: for 10 s it is 9,000,000.
    const int64_t tailStart = WholeInt64(std::trunc(mMetadata.duration * 1000000.0 - 1000000.0));
    // Half a frame period in microseconds: 20000 at 25 fps.
    const double tolerance = 500000.0 / fps;

    int64_t seekPos = T;
    int64_t step = 2;
    int64_t previous = T;
    int retries = 0;
    for (;;) {
        if (!keyFrameSeek(seekPos / 1000)) {
            // Reading on from where the reader stands would show an unrelated frame: from the start instead.
            rewindToStart();
        }
        if (!readNextFrame()) {
            // A failed read is only retried within the last second of the clip, where the seek may
            // have landed behind the last frame. There the position moves back by half a second
            // each time.
            if (tailStart >= T) {
                return false;
            }
            seekPos -= 500000;
            if (++retries >= kMaxSeekRetries) {
                return false;
            }
            continue;
        }
        int64_t p = 0;
        if (!DecodedMicros(mContext.time, &p)) {
            return false;
        }
        int64_t diff = p - T;
        // Landing on the same frame again counts as a retry, so a seek that makes no progress
        // ends.
        if (p == previous) {
            ++retries;
        }
        if (p > T) {
            if (std::llabs(diff) <= tolerance) {
                return true;
            }
            // A seek to the start (positions at or before 0) that still lands past T: nothing earlier to show.
            if (seekPos <= 0) {
                return true;
            }
            int64_t back = 0;
            // Steps back by a growing multiple of the miss: T at 2.0 s and a landing at 2.5 s give
            // 2 * 0.5 s, so the next seek goes to 1.0 s. An overflow or a step past the start
            // becomes 0.
            seekPos = __builtin_mul_overflow(diff, step, &back) || back >= seekPos ? 0 : seekPos - back;
            ++step;
            previous = p;
            if (retries >= kMaxSeekRetries) {
                return true;
            }
            continue;
        }
        if (std::llabs(diff) <= tolerance) {
            return true;
        }
        // The landing is before T: decode on to the first frame that is near it or past it.
        // Repeated times use up the same retries, so frozen time stamps cannot hold the loop.
        for (;;) {
            if (!readNextFrame()) {
                return false;
            }
            if (!DecodedMicros(mContext.time, &p)) {
                return false;
            }
            if (p == previous) {
                ++retries;
            }
            previous = p;
            if (p >= T || std::llabs(p - T) <= tolerance || retries >= kMaxSeekRetries) {
                return true;
            }
        }
    }
}

// Frame 50 at 25 fps is 2,000,000 microseconds into the clip; the start offset then moves it onto
// the stream's time line.
bool FFVideoReader::seekToFrame(int64_t frame)
{
    const double fps = safeFps();
    if (!(fps > 0)) {
        return false;
    }
    return seekToMicroseconds(static_cast<int64_t>(std::trunc(frame / fps * 1000000.0)) + mStartOffset);
}

bool FFVideoReader::roughSeekToMilliseconds(int64_t ms)
{
    if (!mDecoderOpened) {
        return false;
    }
    if (mSequential) {
        // The first frame is the only key frame whose place is known.
        return rewindToStart();
    }
    return keyFrameSeek(ms);
}

// The reader keeps ownership, and the next successful readNextFrame() replaces the picture inside
// this same frame.
AVFrame* FFVideoReader::getFrame()
{
    return mContext.frame;
}

// Builds the destination frame and the scaler for the source's current size and format. When
// allocation or the scaler fails, mSws is null, which is what getColorConvertedFrame() tests.
void FFVideoReader::setupColorConversion(const AVFrame* source)
{
    if (mTargetPixelFormat < 0 || source->format < 0) {
        return;
    }
    // The width is cut to a multiple of 8, so 1366 becomes 1360 and the picture is scaled to fit.
    const int width = mMetadata.width / 8 * 8;
    const int height = mMetadata.height;
    if (mConverted != nullptr && (mConverted->width != width || mConverted->height != height)) {
        av_frame_free(&mConverted);
    }
    if (mConverted == nullptr) {
        // Tightly packed rows, as the frame's users expect; the conversion is sliced over the cores when those
        // rows are whole blocks (FFScaleThreadCount).
        mConverted = av_frame_alloc();
        if (mConverted != nullptr) {
            mConverted->width = width;
            mConverted->height = height;
            mConverted->format = mTargetPixelFormat;
        }
        if (mConverted == nullptr || av_frame_get_buffer(mConverted, 1) < 0) {
            av_frame_free(&mConverted);
            sws_freeContext(mSws);
            mSws = nullptr;
            return;
        }
    }
    // A new geometry or format gets a new context.
    sws_freeContext(mSws);
    mSws = FFMakeSlicedScaler(source->width, source->height, static_cast<AVPixelFormat>(source->format), width, height,
        static_cast<AVPixelFormat>(mTargetPixelFormat), SWS_FAST_BILINEAR, FFScaleThreadCount(mConverted));
    if (mSws == nullptr) {
        return;
    }
    // Remembered so that getColorConvertedFrame() notices when a later frame no longer matches the
    // context.
    mSwsWidth = source->width;
    mSwsHeight = source->height;
    mSwsFormat = source->format;
    int colorSpace = RawEnumValue(source->colorspace);
    // Streams that name no matrix are read as BT.709. The range flag is passed for both sides, so
    // the conversion does not change the range.
    if (colorSpace == AVCOL_SPC_UNSPECIFIED) {
        colorSpace = AVCOL_SPC_BT709;
    }
    const int fullRange = RawEnumValue(source->color_range) == AVCOL_RANGE_JPEG ? 1 : 0;
    sws_setColorspaceDetails(mSws, sws_getCoefficients(colorSpace), fullRange, sws_getCoefficients(SWS_CS_DEFAULT),
        fullRange, 0, 1 << 16, 1 << 16);
}

// Converts the current frame at most once and returns the kept result until a new frame is
// decoded. When no conversion is needed or possible the decoded frame itself comes back, so a
// caller has to look at its format. mConvertedOpaque is true only alongside a converted picture
// whose source has no alpha.
AVFrame* FFVideoReader::getColorConvertedFrame()
{
    AVFrame* frame = mContext.frame;
    if (!mMetadata.hasVideo || !mContext.hasFrame || mColorFormat == ColorFormatNative) {
        mConvertedOpaque = false;
        return frame;
    }
    if (mSourcePixelFormat < 0) {
        mSourcePixelFormat = frame->format;
    }
    if (mTargetPixelFormat < 0 || frame->format == mTargetPixelFormat) {
        mConvertedOpaque = false;
        return frame;
    }
    // The conversion follows the frame's own geometry, so a stream that changes size or format on the way
    // is never scaled from a picture smaller than the context expects.
    if (mSws == nullptr || frame->width != mSwsWidth || frame->height != mSwsHeight || frame->format != mSwsFormat) {
        setupColorConversion(frame);
        if (mSws == nullptr) {
            mConvertedOpaque = false;
            return frame;
        }
        // The destination may have been allocated anew with the context, so an earlier result
        // cannot be reused.
        mContext.needsConversion = true;
    }
    if (mContext.needsConversion) {
        mConvertedOpaque = false;
        // On failure the flag stays set, and the next call tries this frame again.
        if (FFScaleFrame(mSws, mConverted, frame) < 0) {
            return frame;
        }
        mContext.needsConversion = false;
        // A format without alpha converts to pixels of full alpha.
        const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame->format));
        mConvertedOpaque = desc != nullptr && (desc->flags & AV_PIX_FMT_FLAG_ALPHA) == 0;
    }
    return mConverted;
}

// This also frees the scratch frame that readNextFrame() decodes into, so no decoding may follow.
void FFVideoReader::destroyColorConversion()
{
    sws_freeContext(mSws);
    mSws = nullptr;
    av_frame_free(&mConverted);
    av_frame_free(&mScratch);
}

// Gives the clip's length in microseconds, counted from its first picture, or 0 when unknown. With
// a duration of 10.5 s, a container start of 0.5 s and a first picture at 0.7 s, an MP4 file loses
// 0.5 s and then 0.2 s, which leaves 9.8 s.
int64_t FFVideoReader::getFixedDuration()
{
    if (mFormat == nullptr) {
        return 0;
    }
    const int64_t duration = mFormat->duration;
    const int64_t start = mFormat->start_time;
    // A duration FFmpeg estimated from the time stamps already spans from the first to the last one.
    const bool fromStart = start != AV_NOPTS_VALUE
        && (strcmp(mFormat->iformat->name, "mpegts") == 0
            || mFormat->duration_estimation_method == AVFMT_DURATION_FROM_PTS);
    const bool useStart = start != AV_NOPTS_VALUE && start > 0 && !fromStart;
    const int64_t offset = useStart ? start : 0;
    // An unknown duration is AV_NOPTS_VALUE, a negative number, and ends here too.
    if (duration < 0 || duration < offset) {
        return 0;
    }
    // The clip starts at its first video frame: a sound stream that starts earlier does not lengthen it.
    const int64_t counted = fromStart || useStart ? start : 0;
    const int64_t later = mStartOffset > counted ? mStartOffset - counted : 0;
    const int64_t length = duration - offset;
    return length > later ? length - later : 0;
}

// Prefers the average rate, then the base rate. The inverse of the time base is the last choice,
// as it equals the frame rate only where one tick is one frame.
double FFVideoReader::getFPSFromAVStream(AVStream* stream)
{
    if (stream == nullptr) {
        return 0;
    }
    if (stream->avg_frame_rate.num != 0 && stream->avg_frame_rate.den != 0) {
        return av_q2d(stream->avg_frame_rate);
    }
    if (stream->r_frame_rate.num != 0 && stream->r_frame_rate.den != 0) {
        return av_q2d(stream->r_frame_rate);
    }
    if (stream->time_base.num != 0 && stream->time_base.den != 0) {
        return 1.0 / av_q2d(stream->time_base);
    }
    return 0;
}

// Returns clockwise degrees. The "rotate" tag takes precedence, and the display matrix is read
// only when the tag is missing, zero or unreadable.
double FFVideoReader::getRotation(AVStream* stream)
{
    if (stream == nullptr) {
        return 0;
    }
    double rotation = 0;
    const AVDictionaryEntry* tag = av_dict_get(stream->metadata, "rotate", nullptr, 0);
    if (tag != nullptr && tag->value != nullptr && tag->value[0] != '\0' && strcmp(tag->value, "0") != 0) {
        char* end = nullptr;
        const double value = strtod(tag->value, &end);
        // The whole text has to be a finite number: "90" is accepted, "90deg" gives 0.
        rotation = (end != tag->value && *end == '\0' && std::isfinite(value)) ? value : 0;
    }
    if (rotation == 0) {
        size_t size = 0;
        const uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
        if (matrix != nullptr && size >= 9 * sizeof(int32_t)) {
            const double angle = av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
            // av_display_rotation_get() measures counterclockwise, hence the sign.
            rotation = std::isfinite(angle) ? -angle : 0;
        }
    }
    // Brings the angle into one turn: -90 becomes 270. The 0.0025 is 0.9 degrees, so an angle just
    // short of a full turn ends near 0 instead: 359.5 becomes -0.5.
    return rotation - 360.0 * std::floor(rotation / 360.0 + 0.0025);
}

AVPixelFormat FFVideoReader::AVPixelFormatFromAVSourceColorFormat(ColorFormat format)
{
    switch (format) {
    case ColorFormatRGB:
        return AV_PIX_FMT_RGB24;
    case ColorFormatRGBA:
        return AV_PIX_FMT_RGBA;
    case ColorFormatYUV420P:
        return AV_PIX_FMT_YUV420P;
    case ColorFormatRGBA16LE:
        return AV_PIX_FMT_RGBA64LE;
    default:
        return AV_PIX_FMT_NONE;
    }
}

ColorFormat FFVideoReader::AVSourceColorFormatFromAVPixelFormat(AVPixelFormat format)
{
    switch (format) {
    case AV_PIX_FMT_YUV420P:
        return ColorFormatYUV420P;
    case AV_PIX_FMT_RGB24:
        return ColorFormatRGB;
    case AV_PIX_FMT_RGBA:
        return ColorFormatRGBA;
    case AV_PIX_FMT_RGBA64LE:
        return ColorFormatRGBA16LE;
    default:
        // Formats outside the four pairs are reported as native.
        return ColorFormatNative;
    }
}

} // namespace Core
} // namespace NQVideoEngine
