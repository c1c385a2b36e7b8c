/*
 * Converts a caller's RGBA pictures into encoder frames and passes them to the encoder and muxer.
 * The codec has to be set before initConversion(), which builds one reusable frame, one source
 * wrapper and one scaler that writeRGBA() uses for each picture. The codec context is freed here,
 * while the stream pointer is only borrowed.
 */
#include "media/FFVideoEncodeStream.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include "media/FFEncodeUtils.h"
#include "media/FFSlicedScale.h"

namespace NQVideoEngine {
namespace Core {

FFVideoEncodeStream::~FFVideoEncodeStream()
{
    freeConversion();
    freeCodec();
}

bool FFVideoEncodeStream::initConversion(int width, int height, int swsFlags, bool bt709Limited)
{
    // Starting from nothing lets the call be repeated with another size. Each failure below frees
    // what was built, so no half-made conversion remains.
    freeConversion();
    if (codec == nullptr) {
        return false;
    }
    // The encoder-side frame first: its rows, padded to whole blocks, let the conversion be sliced over the
    // cores (at export sizes it costs about as much as the encoder).
    mFrame = av_frame_alloc();
    mSource = av_frame_alloc();
    if (mFrame == nullptr || mSource == nullptr) {
        freeConversion();
        return false;
    }
    mFrame->format = codec->pix_fmt;
    mFrame->width = codec->width;
    mFrame->height = codec->height;
    if (FFMakePaddedWritable(mFrame) < 0) {
        freeConversion();
        return false;
    }
    mSws = FFMakeSlicedScaler(width, height, AV_PIX_FMT_RGBA, codec->width, codec->height, codec->pix_fmt, swsFlags,
        FFScaleThreadCount(mFrame));
    if (mSws == nullptr) {
        freeConversion();
        return false;
    }
    if (bt709Limited) {
        // Full range in (1), limited range out (0); brightness 0 and 1 << 16, which is 1.0 in
        // 16.16 fixed point, leave the picture's levels alone.
        sws_setColorspaceDetails(
            mSws, sws_getCoefficients(0), 1, sws_getCoefficients(SWS_CS_ITU709), 0, 0, 1 << 16, 1 << 16);
    }
    mSource->format = AV_PIX_FMT_RGBA;
    mSource->width = width;
    mSource->height = height;
    // Four bytes per pixel without padding: a width of 1920 gives rows of 7680 bytes.
    mSource->linesize[0] = width * 4;
    return true;
}

void FFVideoEncodeStream::freeConversion()
{
    sws_freeContext(mSws);
    mSws = nullptr;
    av_frame_free(&mFrame);
    av_frame_free(&mSource);
}

int FFVideoEncodeStream::writeRGBA(AVFormatContext* format, const unsigned char* pixels, int pts, int* gotPacket)
{
    if (mSws == nullptr || pixels == nullptr) {
        return -1;
    }
    // The encoder may still hold the previous picture; a held buffer is replaced rather than overwritten.
    if (FFMakePaddedWritable(mFrame) < 0) {
        return AVERROR(ENOMEM);
    }
    mSource->data[0] = const_cast<uint8_t*>(pixels);
    const int ret = FFScaleFrame(mSws, mFrame, mSource);
    // The pixels belong to the caller, so the wrapper drops the pointer as soon as the conversion
    // ends.
    mSource->data[0] = nullptr;
    if (ret < 0) {
        return ret;
    }
    // The frame is reused, so its type is reset to let the encoder choose one for each picture.
    mFrame->pict_type = AV_PICTURE_TYPE_NONE;
    mFrame->pts = pts;
    return writeFrame(format, mFrame, gotPacket);
}

int FFVideoEncodeStream::writeFrame(AVFormatContext* format, AVFrame* frame, int* gotPacket)
{
    if (codec == nullptr || stream == nullptr) {
        return -1;
    }
    // A null frame, which drains the encoder, has no quality to set.
    if (frame != nullptr && codec->codec_id != AV_CODEC_ID_H264) {
        frame->quality = codec->global_quality;
    }
    return FFEncodeUtils::encodeAndWrite(codec, stream, format, frame, gotPacket, &packets,
        "avcodec_encode_video2() error", "av_interleaved_write_frame(): error");
}

void FFVideoEncodeStream::freeCodec()
{
    avcodec_free_context(&codec);
}

} // namespace Core
} // namespace NQVideoEngine
