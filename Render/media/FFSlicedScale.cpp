#include "media/FFSlicedScale.h"

extern "C" {
#include <libavutil/buffer.h>
#include <libavutil/frame.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdint>
#include <thread>

#include "media/FFEncodeQueue.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// A thread converts at least this many rows: fewer would not pay for its wake-up, which on a busy machine costs
// more than a band of rows takes (1080p: 8 threads, 720p: 5, 360p: 2).
constexpr int kMinRowsPerThread = 128;
// swscale's own limit is far above; more threads than this only add waits.
constexpr int kMaxThreads = 32;
// The widest vector store swscale makes past a row's end.
constexpr uintptr_t kStoreBlock = 64;

void keepCallersPixels(void*, uint8_t*) { }

} // namespace

bool FFRowsPadded(const AVFrame* frame)
{
    if (frame == nullptr || frame->data[0] == nullptr) {
        return false;
    }
    for (int p = 0; p < AV_NUM_DATA_POINTERS && frame->data[p] != nullptr; ++p) {
        if (reinterpret_cast<uintptr_t>(frame->data[p]) % kStoreBlock != 0 || frame->linesize[p] <= 0
            || frame->linesize[p] % kStoreBlock != 0) {
            return false;
        }
    }
    return true;
}

int FFMakePaddedWritable(AVFrame* frame)
{
    if (frame == nullptr) {
        return AVERROR(EINVAL);
    }
    if (frame->buf[0] != nullptr && av_frame_is_writable(frame) && FFRowsPadded(frame)) {
        return 0;
    }
    const int format = frame->format;
    const int width = frame->width;
    const int height = frame->height;
    av_frame_unref(frame);
    frame->format = format;
    frame->width = width;
    frame->height = height;
    return av_frame_get_buffer(frame, static_cast<int>(kStoreBlock));
}

int FFScaleThreadCount(const AVFrame* dst)
{
    if (FFEncodeQueue::serial() || !FFRowsPadded(dst)) {
        return 1;
    }
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    return std::max(1, std::min({cores, kMaxThreads, dst->height / kMinRowsPerThread}));
}

SwsContext* FFMakeSlicedScaler(int srcWidth, int srcHeight, AVPixelFormat srcFormat, int dstWidth, int dstHeight,
    AVPixelFormat dstFormat, int flags, int threads)
{
    SwsContext* context = sws_alloc_context();
    if (context == nullptr) {
        return nullptr;
    }
    av_opt_set_int(context, "srcw", srcWidth, 0);
    av_opt_set_int(context, "srch", srcHeight, 0);
    av_opt_set_int(context, "src_format", srcFormat, 0);
    av_opt_set_int(context, "dstw", dstWidth, 0);
    av_opt_set_int(context, "dsth", dstHeight, 0);
    av_opt_set_int(context, "dst_format", dstFormat, 0);
    av_opt_set_int(context, "sws_flags", flags, 0);
    av_opt_set_int(context, "threads", std::max(1, threads), 0);
    if (sws_init_context(context, nullptr, nullptr) < 0) {
        sws_freeContext(context);
        return nullptr;
    }
    return context;
}

int FFScaleFrame(SwsContext* context, AVFrame* dst, const AVFrame* src)
{
    if (context == nullptr || dst == nullptr || src == nullptr || src->data[0] == nullptr) {
        return AVERROR(EINVAL);
    }
    int64_t threads = 1;
    if (av_opt_get_int(context, "threads", 0, &threads) >= 0 && threads > 1 && !FFRowsPadded(dst)) {
        return AVERROR(EINVAL);
    }
    if (src->buf[0] != nullptr) {
        return sws_scale_frame(context, dst, src);
    }
    // The scaler keeps a reference to its source while it runs; a source without one would be copied whole.
    AVFrame* wrapped = av_frame_alloc();
    if (wrapped == nullptr) {
        return AVERROR(ENOMEM);
    }
    wrapped->format = src->format;
    wrapped->width = src->width;
    wrapped->height = src->height;
    for (int i = 0; i < AV_NUM_DATA_POINTERS; ++i) {
        wrapped->data[i] = src->data[i];
        wrapped->linesize[i] = src->linesize[i];
    }
    const size_t bytes = static_cast<size_t>(std::max(0, src->linesize[0])) * static_cast<size_t>(src->height);
    wrapped->buf[0] = av_buffer_create(src->data[0], bytes, keepCallersPixels, nullptr, AV_BUFFER_FLAG_READONLY);
    int ret = AVERROR(ENOMEM);
    if (wrapped->buf[0] != nullptr) {
        ret = sws_scale_frame(context, dst, wrapped);
    }
    av_frame_free(&wrapped);
    return ret;
}

} // namespace Core
} // namespace NQVideoEngine
