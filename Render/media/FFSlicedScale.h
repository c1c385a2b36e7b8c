#pragma once

extern "C" {
#include <libavutil/pixfmt.h>
}

struct AVFrame;
struct SwsContext;

namespace NQVideoEngine {
namespace Core {

// swscale conversions sliced over threads: each thread converts a band of output rows with the coefficients and
// flags of the one context, so the output bytes are those of a context of one thread. swscale's vector stores
// run past the end of a row by up to 64 bytes: into a frame whose rows are not padded to 64-byte blocks the
// threads would overwrite each other's first rows, so such frames are converted on one thread.

// Whether every plane of the frame starts on a 64-byte boundary and has rows of whole 64-byte blocks.
bool FFRowsPadded(const AVFrame* frame);

// Gives the frame buffers of its format and size with padded rows that only it uses: its own when they are
// (kept, not copied: the caller overwrites them), new ones otherwise. 0 or a negative FFmpeg error.
int FFMakePaddedWritable(AVFrame* frame);

// The threads a conversion into frames laid out like dst runs on: as many cores as there are bands of 128 rows,
// when its rows are padded; else one. One when exports run one stage at a time (FFEncodeQueue::serial()).
int FFScaleThreadCount(const AVFrame* dst);

// A context from source to destination geometry and format with the given flags, sliced over `threads`; null
// when swscale refuses it.
SwsContext* FFMakeSlicedScaler(int srcWidth, int srcHeight, AVPixelFormat srcFormat, int dstWidth, int dstHeight,
    AVPixelFormat dstFormat, int flags, int threads);

// Converts a frame into dst (whose buffers are kept), through sws_scale_frame. The source needs no reference
// counting: pixels the caller owns are referenced for the call, never copied. 0 or a negative FFmpeg error;
// AVERROR(EINVAL) for a context of several threads and a dst whose rows are not padded.
int FFScaleFrame(SwsContext* context, AVFrame* dst, const AVFrame* src);

} // namespace Core
} // namespace NQVideoEngine
