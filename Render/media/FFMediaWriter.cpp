/*
 * Encodes video and audio, or copies ready audio packets, into one container file. Inputs are
 * added first, start() then writes the header, frames or packets follow, and close() drains the
 * encoders and writes the trailer. Audio blocks of any length enter the resampler's queue, are
 * pulled out in encoder-sized frames, stamped by a running sample count and passed to
 * FFEncodeUtils for encoding and writing. mHasAudioInput tells the two audio modes apart: it is
 * set for encoded audio and stays false for copied packets.
 */
#include "media/FFMediaWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mathematics.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <cstdlib>
#include <cstring>

#include "core/corelog.h"
#include "media/FFEncodeUtils.h"
#include "media/FFFileAccess.h"

namespace NQVideoEngine {
namespace Core {

namespace {

bool formatIs(const AVFormatContext* format, const char* name)
{
    return format != nullptr && strcmp(format->oformat->name, name) == 0;
}

// The rate the encoder takes that is nearest to rate (the higher of two as near); rate itself when the encoder
// names none.
int encoderSampleRate(const AVCodec* codec, int rate)
{
    // Zero means no candidate yet, and the encoder's list also ends in zero. For 40000 and a list
    // of 48000 and 32000 both are 8000 away, so the higher, 48000, is returned.
    int best = 0;
    for (const int* r = codec->supported_samplerates; r != nullptr && *r != 0; ++r) {
        const long long d = std::llabs(static_cast<long long>(*r) - rate);
        const long long bestD = std::llabs(static_cast<long long>(best) - rate);
        if (best == 0 || d < bestD || (d == bestD && *r > best)) {
            best = *r;
        }
    }
    return best != 0 ? best : rate;
}

// An encoder without a list gives false here, so the caller has to test for a null list itself.
bool supportsSampleFormat(const AVCodec* codec, AVSampleFormat format)
{
    for (const AVSampleFormat* f = codec->sample_fmts; f != nullptr && *f != AV_SAMPLE_FMT_NONE; ++f) {
        if (*f == format) {
            return true;
        }
    }
    return false;
}

} // namespace

FFMediaWriter::FFMediaWriter(const char* path, const char* encoderName)
    : FFVideoWriterBase(MediaWriterTypeFFmpeg, path)
{
    if (encoderName != nullptr) {
        mEncoderName = encoderName;
    }
    allocateOutput();
}

FFMediaWriter::~FFMediaWriter()
{
    freeAudioConvertContext();
    avcodec_free_context(&mAudioCodec);
}

bool FFMediaWriter::addVideoInput(int width, int height, float fps, int* error)
{
    // Set in advance so that the early returns below already report an input error.
    if (error != nullptr) {
        *error = kMediaWriterInputError;
    }
    if (!encodableFrameRate(fps)) {
        return false;
    }
    // Set before an encoder is found, so the flag alone does not prove that video can be encoded;
    // start() also checks mVideo.codec.
    mHasVideoInput = true;
    mInputWidth = mOutputWidth = width;
    mInputHeight = mOutputHeight = height;

    const AVCodec* encoder = nullptr;
    AVCodecID id = AV_CODEC_ID_NONE;
    if (mFormat != nullptr) {
        if (!mEncoderName.empty()) {
            encoder = avcodec_find_encoder_by_name(mEncoderName.c_str());
        } else {
            // Without a named encoder, the container and the file name decide the codec.
            id = av_guess_codec(mFormat->oformat, nullptr, mFormat->url, nullptr, AVMEDIA_TYPE_VIDEO);
            encoder = avcodec_find_encoder(id);
        }
    }
    if (encoder == nullptr) {
        JXLogInfo("Could not find encoder: %s", avcodec_get_name(id));
        return false;
    }
    AVDictionary* options = nullptr;
    av_dict_set(&options, "preset", "ultrafast", 0);
    // Handed to openVideoStream as a callback. It writes to mVideo.stream as well as to the codec
    // context, so the stream must exist by the time it runs.
    auto configure = [&](AVCodecContext* c) {
        c->width = width;
        c->height = height;
        c->framerate = AVRational{static_cast<int>(fps), 1};
        c->sample_aspect_ratio = AVRational{1, 1};
        mVideo.stream->sample_aspect_ratio = AVRational{1, 1};
        // One tick is one frame, and the factor of 1000 keeps fractional rates: 12.5 fps gives
        // 1000/12500, or 0.08 seconds.
        c->time_base = AVRational{1000, static_cast<int>(1000 * fps)};
        c->pix_fmt = AV_PIX_FMT_YUV420P;
        c->thread_count = 0; // the encoder's own choice, as the ffmpeg tool leaves it
        // At 1280x720, 30 fps and the default factor 0.25 this is 6,912,000 bits per second. The
        // factor is read here, so setBitrateControl has no effect on a stream already added.
        c->bit_rate = static_cast<int64_t>(static_cast<float>(width * height) * fps * mBitrateFactor);
        c->color_primaries = AVCOL_PRI_BT709;
        c->color_trc = AVCOL_TRC_BT709;
        c->colorspace = AVCOL_SPC_BT709;
        c->color_range = AVCOL_RANGE_MPEG;
        if (formatIs(mFormat, "avi")) {
            mVideo.stream->time_base = c->time_base;
        }
        // Such containers store the codec's parameter data once in the file header. The encoder
        // has to know this before it is opened.
        if (mFormat->oformat->flags & AVFMT_GLOBALHEADER) {
            c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        }
    };
    return openVideoStream(encoder, configure, &options, error);
}

// Sets up the encoder first and the resampler last, because the resampler takes its output layout,
// format and rate from the opened encoder.
bool FFMediaWriter::addAudioInput(
    int64_t bitRate, int sampleRate, int channels, AVRational timeBase, AVSampleFormat inputFormat)
{
    mHasAudioInput = true;
    const AVCodec* encoder = nullptr;
    if (mFormat != nullptr) {
        AVCodecID id = av_guess_codec(mFormat->oformat, nullptr, mFormat->url, nullptr, AVMEDIA_TYPE_AUDIO);
        if (formatIs(mFormat, "dvd")) {
            id = AV_CODEC_ID_AC3;
        }
        encoder = avcodec_find_encoder(id);
    }
    if (encoder == nullptr) {
        JXLogInfo("Could not find encoder: AAC");
        return false;
    }
    mAudioStream = avformat_new_stream(mFormat, nullptr);
    AVCodecContext* c = mAudioStream != nullptr ? avcodec_alloc_context3(encoder) : nullptr;
    if (c == nullptr) {
        JXLogInfo("Fail to allocating output audio stream");
        return false;
    }
    c->bit_rate = bitRate;
    // A rate the encoder cannot take is resampled to the nearest one it takes.
    c->sample_rate = encoderSampleRate(encoder, sampleRate);
    // The caller's time base was meant for its own rate. If 96000 Hz input is encoded at 48000 Hz,
    // the time base becomes 1/48000 so that it counts encoded samples.
    if (c->sample_rate != sampleRate) {
        JXLogInfo("audio of %d Hz is encoded at %d Hz", sampleRate, c->sample_rate);
        timeBase = AVRational{1, c->sample_rate};
    }
    mAudioInputRate = sampleRate;
    av_channel_layout_default(&c->ch_layout, channels);
    c->time_base = timeBase;
    // The input format is kept if the encoder takes it or names no formats; otherwise its first
    // listed format is used and the resampler converts. Signed 16-bit input to an encoder that
    // lists only planar float is thus encoded as planar float.
    c->sample_fmt = supportsSampleFormat(encoder, inputFormat) || encoder->sample_fmts == nullptr
        ? inputFormat
        : encoder->sample_fmts[0];
    if (mFormat->oformat->flags & AVFMT_GLOBALHEADER) {
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    // For these two containers a fixed bit rate replaces the caller's value.
    if (formatIs(mFormat, "mpeg")) {
        c->bit_rate = 224000;
    } else if (formatIs(mFormat, "dvd")) {
        c->bit_rate = 448000;
    }
    int ret = avcodec_open2(c, encoder, nullptr);
    if (ret < 0) {
        avcodec_free_context(&c);
        JXLogInfo("Fail to avcodec_open2 audio_codec");
        return false;
    }
    // Stored only after a successful open, so elsewhere a non-null mAudioCodec means an opened
    // encoder.
    mAudioCodec = c;
    mAudioStream->time_base = c->time_base;
    // Copied after the open, because the encoder fills in its extra data and frame size only then.
    ret = avcodec_parameters_from_context(mAudioStream->codecpar, c);
    if (ret < 0) {
        JXLogInfo("Could not initialize stream parameters");
        return false;
    }
    return initAudioConvertContext(inputFormat);
}

// mHasAudioInput stays false here. That is what lets writeAudioPacket accept packets and keeps
// writeAudioFrame, flush() and close() from treating this stream as an encoded one.
bool FFMediaWriter::addAudioInput(AVCodecParameters* parameters)
{
    AVStream* stream = FFEncodeUtils::addCopyStream(mFormat, parameters);
    if (stream == nullptr) {
        return false;
    }
    mAudioStream = stream;
    return true;
}

bool FFMediaWriter::initAudioConvertContext(AVSampleFormat inputFormat)
{
    if (mAudioCodec == nullptr) {
        return false;
    }
    // Samples still queued in the old resampler are lost, so a change of format in mid-stream
    // should follow a flush.
    swr_free(&mSwr);
    mAudioInputFormat = inputFormat;
    // A sample-format conversion in the same layout (and to the encoder's rate where the input's is not one it
    // takes); its queue also regroups the caller's blocks into encoder-sized frames.
    int ret = swr_alloc_set_opts2(&mSwr, &mAudioCodec->ch_layout, mAudioCodec->sample_fmt, mAudioCodec->sample_rate,
        &mAudioCodec->ch_layout, inputFormat, mAudioInputRate > 0 ? mAudioInputRate : mAudioCodec->sample_rate, 0,
        nullptr);
    if (ret >= 0) {
        ret = swr_init(mSwr);
    }
    if (ret < 0) {
        swr_free(&mSwr);
        return false;
    }
    return true;
}

void FFMediaWriter::freeAudioConvertContext()
{
    // Both calls accept null and clear the pointer, so this may run more than once.
    // writeAudioFrame refuses frames until initAudioConvertContext has made a new resampler.
    swr_free(&mSwr);
    av_frame_free(&mAudioFrame);
}

bool FFMediaWriter::start()
{
    if (mFormat == nullptr) {
        return false;
    }
    AVDictionary* options = nullptr;
    if (formatIs(mFormat, "mpeg")) {
        av_dict_set(&options, "packetsize", "2324", 0);
    } else if (formatIs(mFormat, "dvd")) {
        av_dict_set(&options, "packetsize", "2048", 0);
    }
    // Makes the MP4 and MOV muxers move the index to the front of the file when the trailer is
    // written, so playback can begin before the whole file is there.
    av_dict_set(&options, "movflags", "faststart", 0);
    if (!startOutput(&options, true)) {
        return false;
    }
    if (mHasVideoInput && mVideo.codec != nullptr) {
        initSwsScaleContexts();
    }
    return true;
}

bool FFMediaWriter::initSwsScaleContexts()
{
    return mVideo.initConversion(mInputWidth, mInputHeight, SWS_BICUBIC, true);
}

void FFMediaWriter::freeSwsScaleContexts()
{
    mVideo.freeConversion();
}

// Queues the caller's samples, then encodes as many whole frames as the queue holds. With
// 1024-sample encoder frames and equal rates, a block of 1500 yields one frame and leaves 476; the
// next 1500 make 1976, again one frame, leaving 952. The unnamed time stamp argument is ignored,
// since times come from the sample count.
int FFMediaWriter::writeAudioFrame(AVFrame* frame, int64_t, int* gotPacket)
{
    if (gotPacket != nullptr) {
        *gotPacket = 0;
    }
    // Frames are accepted only between start() and close(), as packets need the header before them
    // and the trailer after them.
    if (!mHasAudioInput || mAudioCodec == nullptr || mSwr == nullptr || !mStarted || mClosed) {
        return -1;
    }
    if (frame != nullptr) {
        // Frames must match what the resampler was set up for, or it would read planes that are not there.
        if ((frame->format >= 0 && frame->format != mAudioInputFormat)
            || (frame->ch_layout.nb_channels > 0
                && frame->ch_layout.nb_channels != mAudioCodec->ch_layout.nb_channels)) {
            return AVERROR(EINVAL);
        }
    }
    // Made on first use and then reused for each encode, until freeAudioConvertContext releases
    // it.
    if (mAudioFrame == nullptr) {
        mAudioFrame = av_frame_alloc();
        if (mAudioFrame == nullptr) {
            return AVERROR(ENOMEM);
        }
        mAudioFrame->format = mAudioCodec->sample_fmt;
        mAudioFrame->sample_rate = mAudioCodec->sample_rate;
        av_channel_layout_copy(&mAudioFrame->ch_layout, &mAudioCodec->ch_layout);
        // A frame size of zero means that the encoder takes blocks of any length; 4096 is then
        // used here and in the pull loop.
        mAudioFrame->nb_samples = mAudioCodec->frame_size > 0 ? mAudioCodec->frame_size : 4096;
        if (av_frame_get_buffer(mAudioFrame, 0) < 0) {
            av_frame_free(&mAudioFrame);
            return AVERROR(ENOMEM);
        }
    }
    const int frameSamples = mAudioCodec->frame_size > 0 ? mAudioCodec->frame_size : 4096;
    if (frame != nullptr) {
        // With no output buffer the resampler only stores the input; the loop below takes it out.
        const int ret
            = swr_convert(mSwr, nullptr, 0, const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
        if (ret < 0) {
            return ret;
        }
    }
    // Whole encoder frames while the queue holds them; on a flush also the shorter rest, then the drain.
    const int64_t minimum = frame != nullptr ? frameSamples : 1;
    int anyPacket = 0;
    auto report = [&](int ret) {
        if (gotPacket != nullptr) {
            *gotPacket = anyPacket;
        }
        return ret;
    };
    // The delay is measured in samples at the encoder's rate, the same unit as frameSamples.
    while (swr_get_delay(mSwr, mAudioCodec->sample_rate) >= minimum) {
        int got = 0;
        const int ret = pullAndEncodeAudio(frameSamples, &got);
        anyPacket |= got;
        if (ret < 0) {
            return report(ret);
        }
        // The reported delay can stay above zero though nothing more comes out; without this exit
        // a flush could loop forever.
        if (ret == 1) {
            break;
        }
    }
    if (frame != nullptr) {
        return report(0);
    }
    // Null puts the encoder into draining, so after a flush it takes no further frames.
    int got = 0;
    const int ret = encodeAudioFrame(nullptr, &got);
    anyPacket |= got;
    return report(ret);
}

// Pulls up to samples from the resampler into the encoder-side frame and encodes it; 1 when nothing came.
int FFMediaWriter::pullAndEncodeAudio(int samples, int* gotPacket)
{
    // The encoder may still hold a reference to the last frame's buffer; writing into it directly
    // would change samples not yet encoded.
    if (av_frame_make_writable(mAudioFrame) < 0) {
        return AVERROR(ENOMEM);
    }
    const int got = swr_convert(mSwr, mAudioFrame->data, samples, nullptr, 0);
    if (got < 0) {
        return got;
    }
    if (got == 0) {
        return 1;
    }
    // Fewer samples than asked for may arrive, as with the rest on a flush, and the encoder must
    // not read past them.
    mAudioFrame->nb_samples = got;
    return encodeAudioFrame(mAudioFrame, gotPacket);
}

int FFMediaWriter::encodeAudioFrame(AVFrame* frame, int* gotPacket)
{
    if (mAudioCodec == nullptr) {
        return -1;
    }
    if (frame != nullptr) {
        // Time is the number of samples already encoded. After 1024 samples at 48000 Hz, a time
        // base of 1/48000 gives pts 1024 and one of 1/1000 gives 21. Gaps in the caller's audio
        // therefore do not appear in the output.
        frame->pts = av_rescale_q(mAudioSamples, AVRational{1, mAudioCodec->sample_rate}, mAudioCodec->time_base);
    }
    const int ret = FFEncodeUtils::encodeAndWrite(mAudioCodec, mAudioStream, mFormat, frame, gotPacket, &mAudioPackets,
        "avcodec_encode_audio2() error", "av_interleaved_write_frame() error");
    // Advanced even when encoding failed, so later frames keep their place in time.
    if (frame != nullptr) {
        mAudioSamples += frame->nb_samples;
    }
    return ret;
}

int FFMediaWriter::writeAudioPacket(AVPacket* packet, AVStream* input)
{
    // Only for the stream-copy mode; if no copy stream was added, mAudioStream is null and
    // writeCopiedPacket returns -1.
    if (mHasAudioInput || !mStarted || mClosed) {
        return -1;
    }
    return FFEncodeUtils::writeCopiedPacket(
        mFormat, packet, input, mAudioStream, "av_interleaved_write_frame(): error");
}

int FFMediaWriter::flushAudioStream()
{
    if (mAudioCodec == nullptr) {
        return 0;
    }
    // The first round empties the resampler and drains the encoder. A later round finds no packet,
    // which ends the drain with 0.
    return FFEncodeUtils::drain([this](int* got) { return writeAudioFrame(nullptr, 0, got); });
}

bool FFMediaWriter::flush()
{
    // Both streams are drained before the results are compared, so an audio error does not keep
    // the video from being flushed.
    const int audio = mHasAudioInput ? flushAudioStream() : 0;
    const int video = flushVideoStream();
    return audio >= 0 && video >= 0;
}

bool FFMediaWriter::close()
{
    if (!mStarted || mClosed) {
        return false;
    }
    // Draining has to come before mClosed is set, since writeAudioFrame returns -1 on a closed
    // writer, and before the trailer, after which no packet may follow.
    if (mHasAudioInput) {
        flushAudioStream();
    }
    flushVideoStream();
    // Set before the trailer is tried, so a failed trailer is not written again by a second
    // close(), which returns false.
    mClosed = true;
    if (av_write_trailer(mFormat) < 0) {
        JXLogError("FFMediaWriter: cannot write the file's trailer");
        return false;
    }
    return true;
}

} // namespace Core
} // namespace NQVideoEngine
