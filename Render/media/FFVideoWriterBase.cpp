/*
 * Holds the part of an FFmpeg writer that sets up one encoded video stream and feeds it frames. A
 * subclass calls allocateOutput(), then openVideoStream(), then startOutput(); frames pass only
 * while writable() sees a video input and a started, unclosed output. Pixel data and ready
 * AVFrames both go through mVideo, which encodes them into mFormat.
 */
#include "media/FFVideoWriterBase.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "core/corelog.h"
#include "media/FFEncodeUtils.h"
#include "media/FFFileAccess.h"
#include "core/UncheckedAllocations.h"

namespace NQVideoEngine {
namespace Core {

FFVideoWriterBase::FFVideoWriterBase(MediaWriterType type, const char* path)
    : MediaWriter(type)
    , mPath(path != nullptr ? path : "")
{
}

FFVideoWriterBase::~FFVideoWriterBase()
{
    mVideo.freeConversion();
    mVideo.freeCodec();
    FFEncodeUtils::closeOutput(&mFormat);
}

bool FFVideoWriterBase::encodableFrameRate(double fps)
{
    // NaN fails both comparisons and is refused with the rates out of range.
    if (fps >= kMinFrameRate && fps <= kMaxFrameRate) {
        return true;
    }
    JXLogError("a frame rate of %g fps cannot be encoded (%g to %g fps)", fps, kMinFrameRate, kMaxFrameRate);
    return false;
}

void FFVideoWriterBase::allocateOutput()
{
    mFormat = FFEncodeUtils::allocateOutput(mPath);
}

bool FFVideoWriterBase::openVideoStream(
    const AVCodec* encoder, const std::function<void(AVCodecContext*)>& configure, AVDictionary** options, int* error)
{
    // Set before the first step, so that both early returns report it; only the success path
    // resets it to 0.
    if (error != nullptr) {
        *error = kMediaWriterInputError;
    }
    mVideo.stream = avformat_new_stream(mFormat, nullptr);
    AVCodecContext* c = mVideo.stream != nullptr ? avcodec_alloc_context3(encoder) : nullptr;
    if (c == nullptr) {
        JXLogInfo("Fail to allocating output video stream");
        av_dict_free(options);
        return false;
    }
    configure(c);
    int ret = 0;
    {
        // x264 refuses a size that 4:2:0 cannot take and leaves its copy of the parameters' strings behind.
        const UncheckedAllocations refused(
            c->pix_fmt == AV_PIX_FMT_YUV420P && (c->width % 2 != 0 || c->height % 2 != 0));
        ret = avcodec_open2(c, encoder, options);
    }
    // avcodec_open2 leaves the entries it did not recognise in the dictionary, so it is freed on
    // success and failure alike.
    av_dict_free(options);
    if (ret < 0) {
        avcodec_free_context(&c);
        JXLogInfo("Fail to avcodec_open2 video_codec:%s", FFFileAccess::errorText(ret).c_str());
        return false;
    }
    mVideo.codec = c;
    // Copied after opening, because encoders fill in fields such as extradata only then, and the
    // muxer reads codecpar when it writes the header.
    avcodec_parameters_from_context(mVideo.stream->codecpar, c);
    mVideo.stream->sample_aspect_ratio = mVideo.stream->codecpar->sample_aspect_ratio;
    if (error != nullptr) {
        *error = 0;
    }
    return true;
}

bool FFVideoWriterBase::startOutput(AVDictionary** options, bool errorLevel)
{
    // A repeated call returns false but leaves mStarted true, so a running output stays writable.
    // The options are consumed here too.
    if (mFormat == nullptr || mStarted) {
        av_dict_free(options);
        return false;
    }
    mStarted = FFEncodeUtils::openAndWriteHeader(mFormat, mPath, options, errorLevel);
    return mStarted;
}

int FFVideoWriterBase::writeVideoFrameData(unsigned char* pixels, int pts, int, int* gotPacket)
{
    if (!writable()) {
        return -1;
    }
    return mVideo.writeRGBA(mFormat, pixels, pts, gotPacket);
}

int FFVideoWriterBase::writeVideoFrame(AVFrame* frame, int* gotPacket)
{
    if (!writable()) {
        return -1;
    }
    return mVideo.writeFrame(mFormat, frame, gotPacket);
}

int FFVideoWriterBase::flushVideoStream()
{
    // The null frame puts the encoder into draining. Without a writable output the first call
    // gives -1, which ends the loop.
    return FFEncodeUtils::drain([this](int* got) { return writeVideoFrame(nullptr, got); });
}

void FFVideoWriterBase::rescalePacketTs(AVCodecContext* codec, AVStream* stream, AVPacket* packet)
{
    FFEncodeUtils::rescalePacketTs(codec->time_base, stream, packet);
}

void FFVideoWriterBase::rescalePacketTs(AVStream* from, AVStream* to, AVPacket* packet)
{
    FFEncodeUtils::rescalePacketTs(from->time_base, to, packet);
}

} // namespace Core
} // namespace NQVideoEngine
