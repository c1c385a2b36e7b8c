#include "media/FFVideoEncodeStream.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include "media/FFEncodeUtils.h"

namespace NQVideoEngine {
namespace Core {

FFVideoEncodeStream::~FFVideoEncodeStream()
{
    freeConversion();
    freeCodec();
}

bool FFVideoEncodeStream::initConversion(int width, int height, int swsFlags, bool bt709Limited)
{
    freeConversion();
    if (codec == nullptr) {
        return false;
    }
    mWidth = width;
    mHeight = height;
    mSws = sws_getContext(width, height, AV_PIX_FMT_RGBA, codec->width, codec->height, codec->pix_fmt, swsFlags,
        nullptr, nullptr, nullptr);
    if (mSws == nullptr) {
        return false;
    }
    if (bt709Limited) {
        sws_setColorspaceDetails(
            mSws, sws_getCoefficients(0), 1, sws_getCoefficients(SWS_CS_ITU709), 0, 0, 1 << 16, 1 << 16);
    }
    mFrame = av_frame_alloc();
    if (mFrame == nullptr) {
        freeConversion();
        return false;
    }
    mFrame->format = codec->pix_fmt;
    mFrame->width = codec->width;
    mFrame->height = codec->height;
    if (av_frame_get_buffer(mFrame, 0) < 0) {
        freeConversion();
        return false;
    }
    return true;
}

void FFVideoEncodeStream::freeConversion()
{
    sws_freeContext(mSws);
    mSws = nullptr;
    av_frame_free(&mFrame);
}

int FFVideoEncodeStream::writeRGBA(AVFormatContext* format, const unsigned char* pixels, int pts, int* gotPacket)
{
    if (mSws == nullptr || pixels == nullptr) {
        return -1;
    }
    // The encoder may still hold the previous picture; a held buffer is replaced rather than overwritten.
    if (av_frame_make_writable(mFrame) < 0) {
        return AVERROR(ENOMEM);
    }
    const uint8_t* source[4] = {pixels, nullptr, nullptr, nullptr};
    const int sourceStride[4] = {mWidth * 4, 0, 0, 0};
    sws_scale(mSws, source, sourceStride, 0, mHeight, mFrame->data, mFrame->linesize);
    mFrame->pict_type = AV_PICTURE_TYPE_NONE;
    mFrame->pts = pts;
    return writeFrame(format, mFrame, gotPacket);
}

int FFVideoEncodeStream::writeFrame(AVFormatContext* format, AVFrame* frame, int* gotPacket)
{
    if (codec == nullptr || stream == nullptr) {
        return -1;
    }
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
