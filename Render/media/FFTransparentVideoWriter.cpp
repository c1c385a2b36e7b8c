/*
 * Chooses a container from the path's suffix, opens an encoder whose pixel format carries alpha,
 * and runs the output from header to trailer. The video input is added before start(), which
 * builds the RGBA conversion for the opened encoder, and close() drains that encoder before it
 * ends the file. The stream, its codec and the packet count live in mVideo.
 */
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

namespace NQVideoEngine {
namespace Core {

FFTransparentVideoWriter::FFTransparentVideoWriter(const char* path)
    : FFVideoWriterBase(MediaWriterTypeTransparentVideo, path)
{
    JXLogInfo("FFTransparentVideoWriter(): %s", mPath.c_str());
    // The suffix is lowered first, so ".MOV" selects QuickTime too; other suffixes give WebM.
    mKind = StringUtil::strToLower(FileManager::suffix(mPath)) == "mov" ? ContainerMov : ContainerWebm;
    allocateOutput();
}

FFTransparentVideoWriter::~FFTransparentVideoWriter()
{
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
    // libvpx cannot encode transparency together with alternate reference frames, hence
    // auto-alt-ref 0.
    static const char* const options[][2]
        = {{"speed", "4"}, {"quality", "realtime"}, {"cpu-used", "4"}, {"auto-alt-ref", "0"}};
    return addEncodedVideoInput(
        "libvpx", "Could not find encoder:  libvpx", AV_PIX_FMT_YUVA420P, options, 4, width, height, fps, error);
}

bool FFTransparentVideoWriter::addEncodedVideoInput(const char* encoderName, const char* missingMessage,
    int pixelFormat, const char* const (*options)[2], int optionCount, int width, int height, float fps, int* error)
{
    // Set before the checks, so that the early returns below already report an input error.
    if (error != nullptr) {
        *error = kMediaWriterInputError;
    }
    if (!encodableFrameRate(fps)) {
        return false;
    }
    mHasVideoInput = true;
    mWidth = width;
    mHeight = height;
    // Without an output context the call ends like one with a missing encoder, because configure
    // reads mFormat->oformat.
    const AVCodec* encoder = mFormat != nullptr ? avcodec_find_encoder_by_name(encoderName) : nullptr;
    if (encoder == nullptr) {
        JXLogInfo("%s", missingMessage);
        return false;
    }
    AVDictionary* dictionary = nullptr;
    for (int i = 0; i < optionCount; ++i) {
        av_dict_set(&dictionary, options[i][0], options[i][1], 0);
    }
    auto configure = [&](AVCodecContext* c) {
        c->width = width;
        c->height = height;
        c->sample_aspect_ratio = AVRational{1, 1};
        // One tick lasts one frame, with the rate kept to a thousandth: 12.5 fps gives 1000/12500
        // = 0.08 s.
        c->time_base = AVRational{1000, static_cast<int>(1000 * fps)};
        c->gop_size = static_cast<int>(fps);
        // One bit per pixel and frame: 1280x720 at 30 fps asks for 27,648,000 bit/s.
        c->bit_rate = static_cast<int64_t>(static_cast<float>(width * height) * fps);
        c->refs = 4;
        c->pix_fmt = static_cast<AVPixelFormat>(pixelFormat);
        const char* name = mFormat->oformat->name;
        if (strcmp(name, "mp4") == 0 || strcmp(name, "mov") == 0 || strcmp(name, "3gp") == 0
            || (mFormat->oformat->flags & AVFMT_GLOBALHEADER)) {
            // These containers keep the codec's headers once in the file header, so the encoder
            // must put them in its extradata.
            c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        }
    };
    return openVideoStream(encoder, configure, &dictionary, error);
}

bool FFTransparentVideoWriter::start()
{
    AVDictionary* options = nullptr;
    av_dict_set(&options, "movflags", "faststart", 0);
    if (!startOutput(&options, false)) {
        return false;
    }
    if (mVideo.codec != nullptr) {
        // The encoder was given the same width and height, so this conversion changes the pixel
        // format and not the size.
        mVideo.initConversion(mWidth, mHeight, mKind == ContainerMov ? SWS_BICUBIC : SWS_FAST_BILINEAR, false);
    }
    return true;
}

bool FFTransparentVideoWriter::flush()
{
    return flushVideoStream() >= 0;
}

bool FFTransparentVideoWriter::close()
{
    JXLogInfo("FFTransparentVideoWriter close()");
    // The trailer needs a written header and may be written once: closing before start() or a
    // second time returns false.
    if (!mStarted || mClosed) {
        return false;
    }
    // Delayed packets have to reach the file before the trailer. A failed drain is only logged, so
    // the packets already written still get their trailer, and the result depends on the trailer
    // alone.
    if (mVideo.codec != nullptr && flushVideoStream() < 0) {
        JXLogInfo("FFTransparentVideoWriter Flushing encoder failed");
    }
    mClosed = true;
    const bool failed = av_write_trailer(mFormat) < 0;
    if (failed) {
        JXLogError("FFTransparentVideoWriter: cannot write the file's trailer");
    }
    JXLogInfo("FFTransparentVideoWriter finish to close and video mNumPacket: %d", mVideo.packets);
    return !failed;
}

} // namespace Core
} // namespace NQVideoEngine
