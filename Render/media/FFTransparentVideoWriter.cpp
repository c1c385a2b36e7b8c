#include "media/FFTransparentVideoWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <cstring>

#include "core/FileManager.h"
#include "core/StringUtil.h"
#include "core/corelog.h"
#include "media/FFEncodeUtils.h"
#include "media/FFFileAccess.h"

namespace NQVideoEngine {
namespace Core {

FFTransparentVideoWriter::FFTransparentVideoWriter(const char* path)
    : MediaWriter(MediaWriterTypeTransparentVideo)
    , mPath(path != nullptr ? path : "")
{
    JXLogInfo("FFTransparentVideoWriter(): %s", mPath.c_str());
    mKind = StringUtil::strToLower(FileManager::suffix(mPath)) == "mov" ? ContainerMov : ContainerWebm;
    const int ret = avformat_alloc_output_context2(&mFormat, nullptr, nullptr, FFFileAccess::localURL(mPath).c_str());
    if (ret < 0 || mFormat == nullptr) {
        JXLogError("Could not create output context:%d", ret);
    }
}

FFTransparentVideoWriter::~FFTransparentVideoWriter()
{
    mVideo.freeConversion();
    mVideo.freeCodec();
    FFEncodeUtils::closeOutput(&mFormat);
    JXLogInfo("FFTransparentVideoWriter release finish");
}

bool FFTransparentVideoWriter::addVideoInput(int width, int height, float fps, int* error)
{
    return mKind == ContainerMov ? addMovVideoInput(width, height, fps, error)
                                 : addWebmVideoInput(width, height, fps, error);
}

bool FFTransparentVideoWriter::addMovVideoInput(int width, int height, float fps, int* error)
{
    static const char* const options[][2] = {{"profile", "4444"}, {"bits_per_mb", "8000"}, {"vendor", "apl0"}};
    return addEncodedVideoInput("prores_ks", "Could not find encoder: Apple ProRes 444", AV_PIX_FMT_YUVA444P10LE,
        options, 3, width, height, fps, error);
}

bool FFTransparentVideoWriter::addWebmVideoInput(int width, int height, float fps, int* error)
{
    static const char* const options[][2]
        = {{"speed", "4"}, {"quality", "realtime"}, {"cpu-used", "4"}, {"auto-alt-ref", "0"}};
    return addEncodedVideoInput(
        "libvpx", "Could not find encoder:  libvpx", AV_PIX_FMT_YUVA420P, options, 4, width, height, fps, error);
}

bool FFTransparentVideoWriter::addEncodedVideoInput(const char* encoderName, const char* missingMessage,
    int pixelFormat, const char* const (*options)[2], int optionCount, int width, int height, float fps, int* error)
{
    if (error != nullptr) {
        *error = kMediaWriterInputError;
    }
    mHasVideoInput = true;
    mWidth = width;
    mHeight = height;
    const AVCodec* encoder = mFormat != nullptr ? avcodec_find_encoder_by_name(encoderName) : nullptr;
    if (encoder == nullptr) {
        JXLogInfo("%s", missingMessage);
        return false;
    }
    mVideo.stream = avformat_new_stream(mFormat, nullptr);
    AVCodecContext* c = mVideo.stream != nullptr ? avcodec_alloc_context3(encoder) : nullptr;
    if (c == nullptr) {
        JXLogInfo("Fail to allocating output video stream");
        return false;
    }
    c->width = width;
    c->height = height;
    c->sample_aspect_ratio = AVRational{1, 1};
    c->time_base = AVRational{1000, static_cast<int>(1000 * fps)};
    c->gop_size = static_cast<int>(fps);
    c->bit_rate = static_cast<int64_t>(static_cast<float>(width * height) * fps);
    c->refs = 4;
    c->pix_fmt = static_cast<AVPixelFormat>(pixelFormat);
    const char* name = mFormat->oformat->name;
    if (strcmp(name, "mp4") == 0 || strcmp(name, "mov") == 0 || strcmp(name, "3gp") == 0
        || (mFormat->oformat->flags & AVFMT_GLOBALHEADER)) {
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    AVDictionary* dictionary = nullptr;
    for (int i = 0; i < optionCount; ++i) {
        av_dict_set(&dictionary, options[i][0], options[i][1], 0);
    }
    const int ret = avcodec_open2(c, encoder, &dictionary);
    av_dict_free(&dictionary);
    if (ret < 0) {
        avcodec_free_context(&c);
        JXLogInfo("Fail to avcodec_open2 video_codec:%s", FFFileAccess::errorText(ret).c_str());
        return false;
    }
    mVideo.codec = c;
    mVideo.stream->sample_aspect_ratio = c->sample_aspect_ratio;
    avcodec_parameters_from_context(mVideo.stream->codecpar, c);
    if (error != nullptr) {
        *error = 0;
    }
    return true;
}

bool FFTransparentVideoWriter::start()
{
    if (mFormat == nullptr || mStarted) {
        return false;
    }
    AVDictionary* options = nullptr;
    av_dict_set(&options, "movflags", "faststart", 0);
    const int ret = FFEncodeUtils::openAndWriteHeader(mFormat, mPath.c_str(), &options);
    if (ret == 1) {
        JXLogInfo("Could not open output file");
        return false;
    }
    if (ret == 2) {
        JXLogInfo("Error occurred when write media header to output file");
        return false;
    }
    mStarted = true;
    if (mVideo.codec != nullptr) {
        mVideo.initConversion(mWidth, mHeight, mKind == ContainerMov ? SWS_BICUBIC : SWS_FAST_BILINEAR, false);
    }
    return true;
}

int FFTransparentVideoWriter::writeVideoFrameData(unsigned char* pixels, int pts, int, int* gotPacket)
{
    if (!mHasVideoInput || !mStarted || mClosed) {
        return -1;
    }
    return mVideo.writeRGBA(mFormat, pixels, pts, gotPacket);
}

int FFTransparentVideoWriter::writeVideoFrame(AVFrame* frame, int* gotPacket)
{
    if (!mHasVideoInput || !mStarted || mClosed) {
        return -1;
    }
    return mVideo.writeFrame(
        mFormat, frame, gotPacket, "avcodec_encode_video2() error", "av_interleaved_write_frame(): error");
}

int FFTransparentVideoWriter::flushVideoStream()
{
    return FFEncodeUtils::drain([this](int* got) { return writeVideoFrame(nullptr, got); });
}

bool FFTransparentVideoWriter::flush()
{
    return flushVideoStream() < 0;
}

void FFTransparentVideoWriter::rescalePacketTs(AVCodecContext* codec, AVStream* stream, AVPacket* packet)
{
    FFEncodeUtils::rescalePacketTs(codec->time_base, stream, packet);
}

void FFTransparentVideoWriter::rescalePacketTs(AVStream* from, AVStream* to, AVPacket* packet)
{
    FFEncodeUtils::rescalePacketTs(from->time_base, to, packet);
}

bool FFTransparentVideoWriter::close()
{
    JXLogInfo("FFTransparentVideoWriter close()");
    if (!mStarted || mClosed) {
        return true;
    }
    if (mVideo.codec != nullptr && flushVideoStream() < 0) {
        JXLogInfo("FFTransparentVideoWriter Flushing encoder failed");
    }
    mClosed = true;
    const bool failed = av_write_trailer(mFormat) < 0;
    if (failed) {
        JXLogInfo("FFTransparentVideoWriter Error occurred");
    }
    JXLogInfo("FFTransparentVideoWriter finish to close and video mNumPacket: %d", mVideo.packets);
    return failed;
}

} // namespace Core
} // namespace NQVideoEngine
