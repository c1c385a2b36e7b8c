/*
 * Writes one audio stream to a file, either by encoding frames or by copying finished packets. The
 * addAudioInput overload chosen decides the route: the encoding one sets mHasAudioInput, which
 * writeAudioFrame requires and writeAudioPacket refuses. Calls go in the order addAudioInput,
 * start, writes, close, and the write methods return -1 outside the span between start and close.
 * close drains the encoder and writes the trailer.
 */
#include "media/FFAudioWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include "core/corelog.h"
#include "media/FFEncodeUtils.h"

namespace NQVideoEngine {
namespace Core {

FFAudioWriter::FFAudioWriter(const char* path)
    : mPath(path != nullptr ? path : "")
{
    JXLogInfo("FFAudioWriter(): %s", mPath.c_str());
    mFormat = FFEncodeUtils::allocateOutput(mPath);
}

FFAudioWriter::~FFAudioWriter()
{
    // Nothing is drained here and no trailer is requested; a caller that wants a finished file
    // calls close() first.
    avcodec_free_context(&mCodec);
    FFEncodeUtils::closeOutput(&mFormat);
    JXLogInfo("Audio writer release finish");
}

bool FFAudioWriter::addAudioInput(
    int64_t bitRate, int sampleRate, int channels, AVRational timeBase, AVSampleFormat format)
{
    // Set before anything can fail, so even a failed call rules out the packet route.
    mHasAudioInput = true;
    AVCodecID id = AV_CODEC_ID_NONE;
    const AVCodec* encoder = nullptr;
    if (mFormat != nullptr) {
        const AVOutputFormat* guessed = av_guess_format(nullptr, mFormat->url, nullptr);
        id = guessed != nullptr ? guessed->audio_codec : mFormat->oformat->audio_codec;
        // Containers that default to 16-bit PCM are given 32-bit float PCM instead.
        if (id == AV_CODEC_ID_PCM_S16LE) {
            encoder = avcodec_find_encoder(AV_CODEC_ID_PCM_F32LE);
        } else if (id == AV_CODEC_ID_AAC) {
            // fdk-aac is asked for 16-bit input; builds without it use FFmpeg's own encoder.
            if (format == AV_SAMPLE_FMT_S16) {
                encoder = avcodec_find_encoder_by_name("libfdk_aac");
            }
            if (encoder == nullptr) {
                encoder = avcodec_find_encoder_by_name("aac");
            }
        } else {
            encoder = avcodec_find_encoder(id);
        }
    }
    // Also catches a null mFormat, for which no encoder was looked up, before the format is used
    // below.
    if (encoder == nullptr) {
        JXLogInfo("Could not find encoder: %u ", static_cast<unsigned>(id));
        return false;
    }
    mStream = avformat_new_stream(mFormat, nullptr);
    AVCodecContext* c = mStream != nullptr ? avcodec_alloc_context3(encoder) : nullptr;
    if (c == nullptr) {
        JXLogInfo("Fail to allocating output audio stream");
        return false;
    }
    if (encoder->id == AV_CODEC_ID_MP3) {
        c->sample_fmt = AV_SAMPLE_FMT_FLTP;
    } else {
        // The encoder's first listed format wins over the requested one, so callers should read
        // the actual sample format from audioCodecContext() before preparing frames.
        c->sample_fmt = encoder->sample_fmts != nullptr ? encoder->sample_fmts[0] : format;
    }
    c->bit_rate = bitRate;
    c->sample_rate = sampleRate;
    av_channel_layout_default(&c->ch_layout, channels);
    c->time_base = timeBase;
    // Containers such as MP4 store the codec headers once in the file header. The flag has an
    // effect only if set before the encoder is opened.
    if (mFormat->oformat->flags & AVFMT_GLOBALHEADER) {
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    if (avcodec_open2(c, encoder, nullptr) < 0) {
        avcodec_free_context(&c);
        JXLogInfo("Fail to avcodec_open2 audio_codec");
        return false;
    }
    // Assigned after a successful open, so a non-null mCodec is an open encoder.
    mCodec = c;
    mStream->time_base = c->time_base;
    if (avcodec_parameters_from_context(mStream->codecpar, c) < 0) {
        JXLogInfo("Could not initialize stream parameters");
        return false;
    }
    return true;
}

bool FFAudioWriter::addAudioInput(AVCodecParameters* parameters)
{
    // mCodec stays null on this route, which is how close() knows that there is nothing to drain.
    AVStream* stream = FFEncodeUtils::addCopyStream(mFormat, parameters);
    if (stream == nullptr) {
        return false;
    }
    mStream = stream;
    return true;
}

bool FFAudioWriter::start()
{
    // The header is written once; a second start after a successful one returns false.
    if (mFormat == nullptr || mStarted) {
        return false;
    }
    AVDictionary* options = nullptr;
    mStarted = FFEncodeUtils::openAndWriteHeader(mFormat, mPath, &options, false);
    return mStarted;
}

int FFAudioWriter::writeAudioFrame(AVFrame* frame, int64_t pts, int* gotPacket)
{
    if (gotPacket != nullptr) {
        *gotPacket = 0;
    }
    if (!mHasAudioInput || mCodec == nullptr || !mStarted || mClosed) {
        return -1;
    }
    if (frame != nullptr) {
        // pts counts in the encoder's time base, as given to addAudioInput.
        frame->pts = pts;
    }
    return FFEncodeUtils::encodeAndWrite(mCodec, mStream, mFormat, frame, gotPacket, &mPacketCount,
        "avcodec_encode_audio2() error, %d", "av_interleaved_write_frame() error, %d");
}

int FFAudioWriter::writeAudioPacket(AVPacket* packet, AVStream* input)
{
    if (mHasAudioInput || !mStarted || mClosed) {
        return -1;
    }
    return FFEncodeUtils::writeCopiedPacket(mFormat, packet, input, mStream, "av_interleaved_write_frame(): error, %d");
}

int FFAudioWriter::flushAudioStream()
{
    // Null frames put the encoder into draining, and the packet flag is handed through so that the
    // helper can see whether one came out.
    return FFEncodeUtils::drain([this](int* got) { return writeAudioFrame(nullptr, 0, got); });
}

bool FFAudioWriter::flush()
{
    return flushAudioStream() >= 0;
}

bool FFAudioWriter::close()
{
    JXLogInfo("FFAudioWriter close()");
    if (!mStarted || mClosed) {
        return false;
    }
    // A failed drain is logged but does not change the result, and the trailer is still written so
    // that the file gets closed properly.
    if (mCodec != nullptr && flushAudioStream() < 0) {
        JXLogInfo("FFAudioWriter Flushing encoder failed");
    }
    // Set after the drain, because writeAudioFrame refuses to work once it is true, and before the
    // trailer, so that a second close cannot write another.
    mClosed = true;
    const bool failed = av_write_trailer(mFormat) < 0;
    if (failed) {
        JXLogError("FFAudioWriter: cannot write the file's trailer");
    }
    JXLogInfo("FFAudioWriter finish to close and audio mNumPacket: %d", mPacketCount);
    return !failed;
}

AVCodecID FFAudioWriter::getAudioCodecId() const
{
    return mCodec != nullptr ? mCodec->codec_id : AV_CODEC_ID_NONE;
}

int FFAudioWriter::getFrameSize() const
{
    // Samples per channel that the encoder expects in a frame; 0 without an encoder or when the
    // encoder accepts varying sizes.
    return mCodec != nullptr ? mCodec->frame_size : 0;
}

} // namespace Core
} // namespace NQVideoEngine
