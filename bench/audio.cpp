// Resampling 60 s of stereo 44.1 kHz to 48 kHz and speed 1.5, through the engine's sources against
// libswresample and libavfilter's atempo on the same samples. Each iteration times both; the counters give
// FFmpeg's time and the ratio ours / its. The resampler's SNR on a 1 kHz tone is reported next to
// swresample's.
#include <benchmark/benchmark.h>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <chrono>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "audio/AudioReader.h"
#include "audio/AudioReaderSource.h"
#include "audio/ResamplingAudioSource.h"
#include "audio/SonicAudioSource.h"

using namespace NQVideoEngine::Audio;

namespace {

// At these settings the input is 44100 * 60 = 2,646,000 samples per channel, which becomes
// 2,880,000 samples at 48 kHz or 1,764,000 at speed 1.5.
constexpr int kInRate = 44100;
constexpr int kOutRate = 48000;
constexpr int kSeconds = 60;
constexpr int kBlock = 1024;
// The atempo graph spells its factor out as text, so a change here has to be made there too, or
// the two sides do different work.
constexpr float kSpeed = 1.5f;

using Planes = std::vector<std::vector<float>>;

// 60 s of a stereo signal: a few tones, different per side.
const Planes& input()
{
    // Built once, on the first call. Both benchmarks call this before their timing loop, so the
    // cost of the sines is not measured.
    static const Planes planes = [] {
        Planes p(2, std::vector<float>(static_cast<size_t>(kInRate) * kSeconds));
        for (size_t i = 0; i < p[0].size(); ++i) {
            const double t = static_cast<double>(i) / kInRate;
            p[0][i] = static_cast<float>(0.3 * std::sin(2 * M_PI * 440 * t) + 0.2 * std::sin(2 * M_PI * 3000 * t));
            p[1][i] = static_cast<float>(0.3 * std::sin(2 * M_PI * 660 * t) + 0.1 * std::sin(2 * M_PI * 9000 * t));
        }
        return p;
    }();
    return planes;
}

// Serves planes from memory through the reader interface, so that no file access or decoding
// enters the timing. It keeps a reference rather than a copy, so the planes must outlive the
// reader.
class MemoryReader : public AudioReader {
public:
    MemoryReader(const Planes& planes, int rate)
        : mPlanes(planes)
    {
        mSampleRate = rate;
        mNumChannels = static_cast<unsigned>(planes.size());
        mLengthInSamples = static_cast<int64_t>(planes[0].size());
        mBitsPerSample = 32;
        // Tells users of the reader that the int pointers given to readSamples really hold 32-bit
        // floats.
        mUsesFloatingPointData = true;
    }
    bool valid() const override { return true; }
    bool readSamples(int** dest, int numDest, int offset, int64_t start, int numSamples) override
    {
        for (int ch = 0; ch < numDest; ++ch) {
            // A null entry means the caller does not want that channel.
            if (dest[ch] == nullptr) {
                continue;
            }
            auto* out = reinterpret_cast<float*>(dest[ch]) + offset;
            for (int i = 0; i < numSamples; ++i) {
                const int64_t p = start + i;
                // Reads past the end give silence and still succeed, so a source that asks for
                // more input near the end gets zeros.
                out[i] = p < mLengthInSamples ? mPlanes[static_cast<size_t>(ch)][static_cast<size_t>(p)] : 0.0f;
            }
        }
        return true;
    }

private:
    const Planes& mPlanes;
};

double secondsOf(const std::chrono::steady_clock::time_point& start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Pulls outSamples from a source; returns the channel-0 samples when asked to keep them.
std::vector<float> pullAll(AudioSource& source, int64_t outSamples, bool keep)
{
    std::vector<float> kept;
    AudioBuffer<float> buffer(2, kBlock);
    for (int64_t done = 0; done < outSamples; done += kBlock) {
        // The last block may be short: 2,880,000 samples make 2812 full blocks and one of 512.
        const int n = static_cast<int>(std::min<int64_t>(kBlock, outSamples - done));
        source.getNextAudioBlock(AudioSourceChannelInfo{&buffer, 0, n});
        if (keep) {
            kept.insert(kept.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + n);
        }
        // Uses a sample of the other channel so that the compiler cannot drop the work when
        // nothing is kept.
        benchmark::DoNotOptimize(buffer.getReadPointer(1)[n - 1]);
    }
    return kept;
}

// Chains reader, source and resampler on the stack. Each holds a pointer to the one before it, and
// destruction in reverse order keeps those pointers valid.
std::vector<float> resampleOurs(const Planes& planes, bool keep)
{
    MemoryReader reader(planes, kInRate);
    AudioReaderSource source(&reader, false);
    ResamplingAudioSource resampler(&source, false, 2);
    // The ratio is input samples per output sample, 44100 / 48000 = 0.91875, so values below 1
    // raise the rate.
    resampler.setResamplingRatio(static_cast<double>(kInRate) / kOutRate);
    resampler.prepareToPlay(kBlock, kOutRate);
    // Multiplies before dividing to stay exact, in 64 bits because 2,646,000 * 48000 is about
    // 1.27e11. The result is 2,880,000.
    const int64_t out = static_cast<int64_t>(planes[0].size()) * kOutRate / kInRate;
    return pullAll(resampler, out, keep);
}

// Does the same conversion with a swresample context, planar float in and out. Creating the
// context is part of the measured time, just as building the source chain is in resampleOurs.
std::vector<float> resampleSwr(const Planes& planes, bool keep)
{
    SwrContext* swr = nullptr;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    if (swr_alloc_set_opts2(
            &swr, &stereo, AV_SAMPLE_FMT_FLTP, kOutRate, &stereo, AV_SAMPLE_FMT_FLTP, kInRate, 0, nullptr)
            < 0
        || swr_init(swr) < 0) {
        throw std::runtime_error("swr_init failed");
    }
    std::vector<float> kept;
    // 1024 input samples give about 1115 at 48 kHz, so two blocks of room per channel leave a wide
    // margin.
    std::vector<float> outLeft(kBlock * 2);
    std::vector<float> outRight(kBlock * 2);
    const size_t total = planes[0].size();
    for (size_t done = 0; done <= total; done += kBlock) {
        const int n = static_cast<int>(std::min<size_t>(kBlock, total - std::min(done, total)));
        // Planar formats take one pointer per channel, and the library wants them as bytes
        // whatever the sample type.
        const uint8_t* in[2] = {reinterpret_cast<const uint8_t*>(planes[0].data() + done),
            reinterpret_cast<const uint8_t*>(planes[1].data() + done)};
        uint8_t* out[2] = {reinterpret_cast<uint8_t*>(outLeft.data()), reinterpret_cast<uint8_t*>(outRight.data())};
        const int got = swr_convert(swr, out, kBlock * 2, n > 0 ? in : nullptr, n);
        if (keep && got > 0) {
            // The return value counts samples per channel. It varies from call to call because the
            // resampler holds some input back for its filter.
            kept.insert(kept.end(), outLeft.begin(), outLeft.begin() + got);
        }
        benchmark::DoNotOptimize(outRight[0]);
        if (n == 0) {
            break;
        }
    }
    swr_free(&swr);
    return kept;
}

void speedOurs(const Planes& planes)
{
    MemoryReader reader(planes, kInRate);
    AudioReaderSource source(&reader, false);
    SonicAudioSource sonic(&source, false, 2);
    sonic.prepareToPlay(kBlock, kInRate);
    sonic.setSpeed(kSpeed);
    // Asks for 2,646,000 / 1.5 = 1,764,000 samples, the length of the whole input once sped up.
    pullAll(sonic, static_cast<int64_t>(static_cast<double>(planes[0].size()) / kSpeed), false);
}

// Runs the samples through abuffer, atempo and abuffersink. Building the graph and copying samples
// into frames are inside the time that BM_Speed1_5 measures.
void speedAtempo(const Planes& planes)
{
    AVFilterGraph* graph = avfilter_graph_alloc();
    AVFilterContext* src = nullptr;
    AVFilterContext* sink = nullptr;
    char args[256];
    std::snprintf(
        args, sizeof(args), "time_base=1/%d:sample_rate=%d:sample_fmt=fltp:channel_layout=stereo", kInRate, kInRate);
    if (avfilter_graph_create_filter(&src, avfilter_get_by_name("abuffer"), "in", args, nullptr, graph) < 0
        || avfilter_graph_create_filter(&sink, avfilter_get_by_name("abuffersink"), "out", nullptr, nullptr, graph)
            < 0) {
        throw std::runtime_error("filter creation failed");
    }
    AVFilterInOut* outputs = avfilter_inout_alloc();
    AVFilterInOut* inputs = avfilter_inout_alloc();
    // The names are seen from the parsed chain's surroundings: "outputs" is the open output of the
    // source filter, which feeds the chain's input, and "inputs" is the open input of the sink.
    outputs->name = av_strdup("in");
    outputs->filter_ctx = src;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = sink;
    if (avfilter_graph_parse_ptr(graph, "atempo=1.5", &inputs, &outputs, nullptr) < 0
        || avfilter_graph_config(graph, nullptr) < 0) {
        throw std::runtime_error("atempo graph failed");
    }
    // The parser updates both lists and leaves the caller to free whatever remains in them.
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    AVFrame* frame = av_frame_alloc();
    AVFrame* out = av_frame_alloc();
    const size_t total = planes[0].size();
    for (size_t done = 0; done < total; done += kBlock) {
        const int n = static_cast<int>(std::min<size_t>(kBlock, total - done));
        // The fields are set again for each block because av_buffersrc_add_frame takes over the
        // frame's buffers and resets it. Format, sample count and layout must be in place before
        // av_frame_get_buffer, which sizes the planes from them.
        frame->nb_samples = n;
        frame->format = AV_SAMPLE_FMT_FLTP;
        frame->sample_rate = kInRate;
        av_channel_layout_copy(&frame->ch_layout, &(const AVChannelLayout&)AV_CHANNEL_LAYOUT_STEREO);
        // The time base is 1/44100, so a timestamp is simply the index of the block's first
        // sample.
        frame->pts = static_cast<int64_t>(done);
        av_frame_get_buffer(frame, 0);
        std::copy_n(planes[0].data() + done, n, reinterpret_cast<float*>(frame->extended_data[0]));
        std::copy_n(planes[1].data() + done, n, reinterpret_cast<float*>(frame->extended_data[1]));
        if (av_buffersrc_add_frame(src, frame) < 0) {
            throw std::runtime_error("atempo input refused");
        }
        // One input block may yield no frame or several. A negative result here means that the
        // filter needs more input.
        while (av_buffersink_get_frame(sink, out) >= 0) {
            benchmark::DoNotOptimize(out->extended_data[0][0]);
            av_frame_unref(out);
        }
    }
    // A null frame marks the end of the stream, which makes atempo release what it still holds for
    // the loop below.
    if (av_buffersrc_add_frame(src, nullptr) < 0) {
        throw std::runtime_error("atempo flush refused");
    }
    while (av_buffersink_get_frame(sink, out) >= 0) {
        av_frame_unref(out);
    }
    av_frame_free(&frame);
    av_frame_free(&out);
    avfilter_graph_free(&graph);
}

// SNR of a resampled 1 kHz tone against the least-squares fit of a 1 kHz sine over whole periods.
double toneSnr(const std::vector<float>& samples, size_t from)
{
    const size_t n = 48000; // 1000 whole periods at 48 kHz
    // Too few samples give 0 dB instead of a read past the end.
    if (samples.size() < from + n) {
        return 0;
    }
    double s = 0;
    double c = 0;
    for (size_t i = 0; i < n; ++i) {
        const double w = 2 * M_PI * 1000.0 * static_cast<double>(i) / kOutRate;
        s += samples[from + i] * std::sin(w);
        c += samples[from + i] * std::cos(w);
    }
    // Over whole periods sine and cosine are orthogonal and each squares to a sum of n / 2, so
    // scaling by 2 / n gives the least-squares amplitudes directly.
    s *= 2.0 / n;
    c *= 2.0 / n;
    double signal = 0;
    double noise = 0;
    for (size_t i = 0; i < n; ++i) {
        const double w = 2 * M_PI * 1000.0 * static_cast<double>(i) / kOutRate;
        const double fit = s * std::sin(w) + c * std::cos(w);
        signal += fit * fit;
        noise += (samples[from + i] - fit) * (samples[from + i] - fit);
    }
    // For example, a tone of amplitude 0.5 has a signal sum of 0.125 * 48000 = 6000, and a noise
    // sum of 0.006 then gives 60 dB.
    return 10.0 * std::log10(signal / noise);
}

void BM_Resample44kTo48k(benchmark::State& state)
{
    const Planes& planes = input();
    double ours = 0;
    double theirs = 0;
    // The benchmark's own time covers both libraries together, so each call is also clocked
    // separately and summed.
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        resampleOurs(planes, false);
        ours += secondsOf(start);
        start = std::chrono::steady_clock::now();
        resampleSwr(planes, false);
        theirs += secondsOf(start);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["ours_s"] = ours / iterations;
    state.counters["swresample_s"] = theirs / iterations;
    // Below 1 means the engine was faster.
    state.counters["ratio"] = ours / theirs;

    // The quality check runs after the loop, where the timer has stopped. Three seconds give about
    // 144,000 output samples, enough for the 24,000 skipped and the 48,000 measured.
    Planes tone(2, std::vector<float>(static_cast<size_t>(kInRate) * 3));
    for (size_t i = 0; i < tone[0].size(); ++i) {
        tone[0][i] = tone[1][i]
            = static_cast<float>(0.5 * std::sin(2 * M_PI * 1000.0 * static_cast<double>(i) / kInRate));
    }
    state.counters["snr_ours_dB"] = toneSnr(resampleOurs(tone, true), kOutRate / 2);
    state.counters["snr_swresample_dB"] = toneSnr(resampleSwr(tone, true), kOutRate / 2);
}

void BM_Speed1_5(benchmark::State& state)
{
    const Planes& planes = input();
    double ours = 0;
    double theirs = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        speedOurs(planes);
        ours += secondsOf(start);
        start = std::chrono::steady_clock::now();
        speedAtempo(planes);
        theirs += secondsOf(start);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["ours_s"] = ours / iterations;
    state.counters["atempo_s"] = theirs / iterations;
    state.counters["ratio"] = ours / theirs;
}

} // namespace

BENCHMARK(BM_Resample44kTo48k)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Speed1_5)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
