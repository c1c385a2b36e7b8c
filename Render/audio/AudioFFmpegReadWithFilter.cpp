/*
 * Reads the properties of a file's audio stream and measures sample magnitudes over a time range.
 * The constructor opens the decoder and works out rate, format and length, and mValid guards
 * waveDetect. waveDetect seeks, takes raw frames from the decoder and pushes them through a filter
 * graph built for that call, which turns them into 16-bit mono at 8000 Hz; appendLevels reduces
 * the filtered frames to pairs. Calls on one object share the decoder and its position, so they
 * must not overlap.
 */
#include "audio/AudioFFmpegReadWithFilter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "audio/AudioDecoder.h"
#include "audio/AudioFFmpegReader.h"
#include "audio/Downmix.h"
#include "core/corelog.h"

namespace NQVideoEngine {
namespace Audio {

namespace {

struct GraphDeleter {
    // The pointer is passed by value, so the free function sets this copy to null and not the
    // owner's.
    void operator()(AVFilterGraph* graph) const { avfilter_graph_free(&graph); }
};
struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};

// Appends one pair per frame, largest magnitude first: samples -300, 20 and 100 give (300, 20). A
// frame without samples adds no pair.
void appendLevels(const AVFrame* frame, std::vector<std::pair<int, int>>& out)
{
    const auto* samples = reinterpret_cast<const int16_t*>(frame->data[0]);
    if (frame->nb_samples <= 0 || samples == nullptr) {
        return;
    }
    int largest = 0;
    int smallest = 32768;
    for (int i = 0; i < frame->nb_samples; ++i) {
        // Widened to int first, as the magnitude of -32768 does not fit in 16 bits. That makes
        // 32768 the highest possible value and the right start for smallest.
        const int magnitude = std::abs(static_cast<int>(samples[i]));
        largest = std::max(largest, magnitude);
        smallest = std::min(smallest, magnitude);
    }
    out.emplace_back(largest, smallest);
}

} // namespace

AudioFFmpegReadWithFilter::AudioFFmpegReadWithFilter(const std::string& path)
    : mPath(path)
    , mDecoder(std::make_unique<AudioDecoder>())
{
    if (path.empty() || !mDecoder->open(path, false)) {
        return;
    }
    AVFormatContext* format = mDecoder->format();
    AVStream* stream = mDecoder->stream();
    AVCodecContext* codec = mDecoder->codec();
    // waveDetect passes this to the graph as the unit of the frames' time stamps, which are in the
    // stream's time base.
    codec->time_base = stream->time_base;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream* other = format->streams[i];
        // Cover art is stored as a video stream marked as an attached picture and does not make
        // the file a video.
        if (other->codecpar->codec_type == AVMEDIA_TYPE_VIDEO
            && (other->disposition & AV_DISPOSITION_ATTACHED_PIC) == 0) {
            mHasVideo = true;
        }
    }
    mSampleRate = stream->codecpar->sample_rate;
    mBitsPerSample = static_cast<unsigned>(8 * std::max(0, av_get_bytes_per_sample(codec->sample_fmt)));
    mNumChannels = static_cast<unsigned>(stream->codecpar->ch_layout.nb_channels);
    mFrameSize = stream->codecpar->frame_size > 0 ? stream->codecpar->frame_size : 4096;
    // A lone AAC stream is measured by its frames before stated durations are considered: 1000
    // frames of 1024 samples give 1024000. A count of 0 falls back to the stream's duration, then
    // to the container's.
    const int64_t frames = (format->nb_streams == 1 && stream->codecpar->codec_id == AV_CODEC_ID_AAC)
        ? AudioFFmpegReader::countAdtsFrames(path)
        : 0;
    if (frames > 0) {
        mLengthInSamples = frames * mFrameSize;
    } else if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
        // A duration of 900000 in units of 1/90000 s is 10 s, or 441000 samples at 44100 Hz.
        mLengthInSamples
            = static_cast<int64_t>(static_cast<double>(stream->duration) * av_q2d(stream->time_base) * mSampleRate);
    } else if (format->duration != AV_NOPTS_VALUE && format->duration > 0) {
        mLengthInSamples = static_cast<int64_t>(static_cast<double>(format->duration) * mSampleRate / AV_TIME_BASE);
    }
    mValid = mSampleRate > 0 && mLengthInSamples > 0;
}

AudioFFmpegReadWithFilter::~AudioFFmpegReadWithFilter() = default;

// Adds to what out already holds; after a failure in mid-stream the pairs appended up to then
// remain.
bool AudioFFmpegReadWithFilter::waveDetect(std::vector<std::pair<int, int>>& out, double start, double duration)
{
    if (!mValid) {
        return false;
    }
    const double fileDuration = static_cast<double>(mLengthInSamples) / mSampleRate;
    // In a file of 10 s, start 8 with duration 5 is cut to 8 to 10, while start 12 becomes 10 and
    // leaves an empty range.
    start = std::clamp(start, 0.0, fileDuration);
    const double end = std::min(start + std::max(0.0, duration), fileDuration);
    // Written as a negation so that a NaN start is refused as well.
    if (!(end > start)) {
        JXLogError("Time range error.");
        return false;
    }
    std::unique_ptr<AVFilterGraph, GraphDeleter> graph(avfilter_graph_alloc());
    const AVFilter* abuffer = avfilter_get_by_name("abuffer");
    const AVFilter* anull = avfilter_get_by_name("anull");
    const AVFilter* abuffersink = avfilter_get_by_name("abuffersink");
    if (!graph || abuffer == nullptr || abuffersink == nullptr || !NormaliseDownmix(graph.get())) {
        JXLogError("Initialize filter failed.");
        return false;
    }
    if (anull == nullptr) {
        JXLogError("Filter 'anull' not found.");
        return false;
    }
    AVCodecContext* codec = mDecoder->codec();
    AVChannelLayout layout;
    av_channel_layout_default(&layout, codec->ch_layout.nb_channels);
    const uint64_t mask = layout.order == AV_CHANNEL_ORDER_NATIVE ? layout.u.mask : 0;
    av_channel_layout_uninit(&layout);
    char args[512];
    // Stereo planar float at 44100 Hz can give
    // time_base=1/44100:sample_rate=44100:sample_fmt=fltp:channel_layout=0x3.
    std::snprintf(args, sizeof(args), "time_base=%d/%d:sample_rate=%d:sample_fmt=%s:channel_layout=0x%" PRIx64,
        codec->time_base.num, codec->time_base.den, codec->sample_rate, av_get_sample_fmt_name(codec->sample_fmt),
        mask);
    // The graph owns the filters and frees them with itself, so the early returns need no cleanup.
    AVFilterContext* source = nullptr;
    AVFilterContext* sink = nullptr;
    AVFilterContext* pass = nullptr;
    if (avfilter_graph_create_filter(&source, abuffer, "in", args, nullptr, graph.get()) < 0) {
        JXLogError("Cannot create audio buffer source");
        return false;
    }
    if (avfilter_graph_create_filter(&sink, abuffersink, "out", nullptr, nullptr, graph.get()) < 0) {
        JXLogError("Cannot create audio buffer sink");
        return false;
    }
    // The sink's formats are set before avfilter_graph_config, which negotiates them and inserts
    // the conversion; anull itself changes nothing. The integer lists end with -1.
    const int formats[] = {AV_SAMPLE_FMT_S16, -1};
    if (av_opt_set_int_list(sink, "sample_fmts", formats, -1, AV_OPT_SEARCH_CHILDREN) < 0) {
        JXLogError("Cannot set output sample format");
        return false;
    }
    if (av_opt_set(sink, "ch_layouts", "mono", AV_OPT_SEARCH_CHILDREN) < 0) {
        JXLogError("Cannot set output channel layout");
        return false;
    }
    const int rates[] = {8000, -1};
    if (av_opt_set_int_list(sink, "sample_rates", rates, -1, AV_OPT_SEARCH_CHILDREN) < 0) {
        JXLogError("Cannot set output sample rate");
        return false;
    }
    int ret = avfilter_graph_create_filter(&pass, anull, "pass", nullptr, nullptr, graph.get());
    if (ret < 0 || avfilter_link(source, 0, pass, 0) < 0 || avfilter_link(pass, 0, sink, 0) < 0) {
        JXLogError("Error parse filters %d", ret);
        return false;
    }
    if (avfilter_graph_config(graph.get(), nullptr) < 0) {
        JXLogError("Error configuring the filter graph");
        return false;
    }
    // open() left the decoder's output at the stream's own rate, so seconds times mSampleRate is
    // the output-rate position that seekToSample expects.
    if (!mDecoder->seekToSample(static_cast<int64_t>(start * mSampleRate))) {
        JXLogError("Stream seek error");
        return false;
    }
    std::unique_ptr<AVFrame, FrameDeleter> frame(av_frame_alloc());
    std::unique_ptr<AVFrame, FrameDeleter> filtered(av_frame_alloc());
    const AVRational timeBase = mDecoder->stream()->time_base;
    const int64_t origin = mDecoder->originInStreamUnits();
    const size_t before = out.size();
    const auto drain = [&] {
        while (av_buffersink_get_frame(sink, filtered.get()) >= 0) {
            appendLevels(filtered.get(), out);
            av_frame_unref(filtered.get());
        }
    };
    // Counts successive steps without a frame; 1000 in a row are treated like the end of the
    // stream, so the loop cannot run on without result.
    for (int idle = 0; idle < 1000;) {
        const AudioDecoder::Result result = mDecoder->nextRawFrame(frame.get());
        if (result == AudioDecoder::Result::Error) {
            return false;
        }
        if (result == AudioDecoder::Result::End) {
            break;
        }
        if (result == AudioDecoder::Result::Nothing) {
            ++idle;
            continue;
        }
        idle = 0;
        const int64_t pts = frame->best_effort_timestamp;
        // A frame without a time stamp is taken to lie at start, which passes both range tests.
        const double t = pts == AV_NOPTS_VALUE ? start : static_cast<double>(pts - origin) * av_q2d(timeBase);
        if (t >= end) {
            av_frame_unref(frame.get());
            break;
        }
        // The seek may land early, so frames that end before start are dropped. For start 1.0 and
        // 1024 samples at 48000 Hz (0.0213 s), a frame at 0.97 is dropped, and one at 0.98 is fed
        // whole, with its part before start.
        if (t + static_cast<double>(frame->nb_samples) / mSampleRate < start) {
            av_frame_unref(frame.get());
            continue;
        }
        // On success the graph takes over the frame's data and leaves the frame empty for reuse;
        // on failure the data is still ours to release.
        if (av_buffersrc_add_frame(source, frame.get()) < 0) {
            av_frame_unref(frame.get());
            JXLogError("Error while feeding the audio filtergraph");
            return false;
        }
        drain();
    }
    // A null frame marks the end of input, so that the graph gives out the samples its resampler
    // held back.
    if (av_buffersrc_add_frame(source, nullptr) >= 0) {
        drain();
    }
    // Compared with the size at entry, because out may have held pairs before the call.
    if (out.size() == before) {
        JXLogError("No samples!");
        return false;
    }
    return true;
}

} // namespace Audio
} // namespace NQVideoEngine
