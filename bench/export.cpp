// Export speed of the example template (150 frames, 1280 x 720, 30 fps) to H.264/AAC, as render_template does it,
// against the ffmpeg command line encoding the same 150 frames, piped to it as raw RGBA, with the writer's
// settings: x264 "ultrafast", 0.25 bit per pixel per frame, BT.709 limited range, bicubic conversion, and a
// 128 kbit/s AAC track of silence. Each iteration times both; the counters give the command line's time, the
// time our drawing and read-back take alone, our encoding alone (of frames already in memory) and the ratios.
// Needs a display (run under xvfb-run). Measured on a quiet machine (CPU only, Mesa llvmpipe): the export takes
// about 1.7 times the command line's time.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

extern "C" {
#include <libavutil/log.h>
}

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "../tools/TemplateRender.h"
#include "GLWorkBench.h"
#include "MediaBench.h"
#include "TemplateBenchMain.h"
#include "gl/CompositingRoad.h"
#include "gl/GLWorkCounter.h"

namespace {

using mediabench::workDir;
using NQVideoEngine::Core::CompositingRoad;
using NQVideoEngine::Core::GLWorkCounter;
using NQVideoEngine::Core::GLWorkCounts;

const std::string kExample = std::string(NQ_SOURCE_DIR) + "/examples/title_card";

QOpenGLContext* gContext = nullptr;

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void openExample(nqtool::TemplateRenderer& renderer)
{
    std::string error;
    if (!renderer.open(gContext, kExample, 0, 0, 0, error)) {
        throw std::runtime_error(error);
    }
}

// The example's frames as RGBA, drawn once.
const std::vector<std::vector<unsigned char>>& exampleFrames()
{
    static const std::vector<std::vector<unsigned char>> frames = [] {
        nqtool::TemplateRenderer renderer;
        openExample(renderer);
        std::vector<std::vector<unsigned char>> all(static_cast<size_t>(renderer.frameCount()));
        for (int n = 0; n < renderer.frameCount(); ++n) {
            renderer.render(n, all[static_cast<size_t>(n)], false);
        }
        return all;
    }();
    return frames;
}

// Seconds the command line takes for the frames piped to it.
double encodeWithCli(const std::vector<std::vector<unsigned char>>& frames, const std::string& out)
{
    const long bitRate = static_cast<long>(1280 * 720 * 30 * 0.25);
    const std::string command = "ffmpeg -hide_banner -loglevel error -nostdin -y -f rawvideo -pix_fmt rgba -s 1280x720 "
                                "-r 30 -i - -f lavfi -i anullsrc=r=44100:cl=stereo -shortest "
                                "-vf scale=flags=bicubic:out_color_matrix=bt709:out_range=tv -c:v libx264 -preset "
                                "ultrafast -b:v "
        + std::to_string(bitRate)
        + " -pix_fmt yuv420p -color_primaries bt709 -color_trc bt709 -colorspace bt709 -c:a aac -b:a 128k "
          "-movflags faststart "
        + out;
    const auto start = std::chrono::steady_clock::now();
    FILE* pipe = popen(command.c_str(), "w");
    if (pipe == nullptr) {
        throw std::runtime_error("failed: " + command);
    }
    for (const auto& frame : frames) {
        if (fwrite(frame.data(), 1, frame.size(), pipe) != frame.size()) {
            pclose(pipe);
            throw std::runtime_error("the pipe to ffmpeg broke");
        }
    }
    if (pclose(pipe) != 0) {
        throw std::runtime_error("failed: " + command);
    }
    return secondsSince(start);
}

// Seconds our writer takes for frames already in memory, with the same silent audio as the export.
double encodeWithWriter(const std::vector<std::vector<unsigned char>>& frames, const std::string& out)
{
    const auto start = std::chrono::steady_clock::now();
    NQVideoEngine::Core::FFMediaWriter writer(out.c_str(), nullptr);
    writer.addVideoInput(1280, 720, 30, nullptr);
    writer.addAudioInput(nqtool::kAudioBitRate, nqtool::kAudioSampleRate, nqtool::kAudioChannels,
        AVRational{1, nqtool::kAudioSampleRate}, AV_SAMPLE_FMT_FLTP);
    writer.start();
    AVFrame* silence = av_frame_alloc();
    silence->format = AV_SAMPLE_FMT_FLTP;
    silence->sample_rate = nqtool::kAudioSampleRate;
    silence->nb_samples = nqtool::kAudioBlock;
    av_channel_layout_default(&silence->ch_layout, nqtool::kAudioChannels);
    av_frame_get_buffer(silence, 0);
    av_samples_set_silence(silence->extended_data, 0, nqtool::kAudioBlock, nqtool::kAudioChannels, AV_SAMPLE_FMT_FLTP);
    int64_t samples = 0;
    for (size_t n = 0; n < frames.size(); ++n) {
        writer.writeVideoFrameData(const_cast<unsigned char*>(frames[n].data()), static_cast<int>(n), 0, nullptr);
        for (; samples < static_cast<int64_t>(n + 1) * nqtool::kAudioSampleRate / 30; samples += nqtool::kAudioBlock) {
            silence->pts = samples;
            writer.writeAudioFrame(silence, samples, nullptr);
        }
    }
    writer.writeAudioFrame(nullptr, 0, nullptr);
    writer.close();
    av_frame_free(&silence);
    return secondsSince(start);
}

void BM_ExportExample(benchmark::State& state)
{
    const auto& frames = exampleFrames();
    const std::string ours = workDir() + "/ours.mp4";
    const std::string oursEncoded = workDir() + "/ours_encoded.mp4";
    const std::string theirs = workDir() + "/cli.mp4";
    double oursTotal = 0, cliTotal = 0, drawTotal = 0, encodeTotal = 0;
    int exported = 0;
    for (auto _ : state) {
        nqtool::TemplateRenderer renderer;
        openExample(renderer);
        std::string error;
        auto start = std::chrono::steady_clock::now();
        if (!nqtool::exportVideo(renderer, ours, nullptr, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        const double t = secondsSince(start);
        exported = renderer.frameCount();

        std::vector<unsigned char> rgba;
        start = std::chrono::steady_clock::now();
        for (int n = 0; n < renderer.frameCount(); ++n) {
            renderer.renderInto(n, rgba);
            benchmark::DoNotOptimize(rgba.data());
        }
        drawTotal += secondsSince(start);
        encodeTotal += encodeWithWriter(frames, oursEncoded);
        cliTotal += encodeWithCli(frames, theirs);
        oursTotal += t;
        state.SetIterationTime(t);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["frames"] = exported;
    state.counters["fps"] = exported * n / oursTotal;
    state.counters["ours_s"] = oursTotal / n;
    state.counters["cli_s"] = cliTotal / n;
    state.counters["draw_s"] = drawTotal / n;
    state.counters["encode_s"] = encodeTotal / n;
    state.counters["ours/cli"] = oursTotal / cliTotal;
    state.counters["encode/cli"] = encodeTotal / cliTotal;
}

BENCHMARK(BM_ExportExample)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// Drawing and read-back of the example's 150 frames alone, in milliseconds per frame (drawn twice per iteration,
// the second pass timed): the part of the export the GL driver's threads share, for perf stat and LP_NUM_THREADS runs.
void BM_ExampleDrawFrames(benchmark::State& state)
{
    double total = 0;
    int frames = 0;
    for (auto _ : state) {
        nqtool::TemplateRenderer renderer;
        openExample(renderer);
        std::vector<unsigned char> rgba;
        for (int n = 0; n < renderer.frameCount(); ++n) {
            renderer.renderInto(n, rgba);
        }
        const auto start = std::chrono::steady_clock::now();
        for (int n = 0; n < renderer.frameCount(); ++n) {
            renderer.renderInto(n, rgba);
            benchmark::DoNotOptimize(rgba.data());
        }
        const double t = secondsSince(start);
        total += t;
        frames += renderer.frameCount();
        state.SetIterationTime(t);
    }
    state.counters["ms_per_frame"] = frames > 0 ? total * 1000 / frames : 0;
}

BENCHMARK(BM_ExampleDrawFrames)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// The GL work of one frame of the example, averaged over all its frames: draw calls, clears, render-target changes,
// read-backs, the megapixels the clears covered and the megapixels of fragments the draws wrote. Argument: 1 on the
// direct compositing road, 0 on the isolated one.
void BM_ExampleGLWorkPerFrame(benchmark::State& state)
{
    const bool wasDirect = CompositingRoad::direct();
    CompositingRoad::setDirect(state.range(0) != 0);
    GLWorkCounts total;
    long long frames = 0;
    for (auto _ : state) {
        nqtool::TemplateRenderer renderer;
        openExample(renderer);
        std::vector<unsigned char> rgba;
        GLWorkCounter::reset();
        GLWorkCounter::setEnabled(true);
        for (int n = 0; n < renderer.frameCount(); ++n) {
            renderer.renderInto(n, rgba);
        }
        GLWorkCounter::setEnabled(false);
        glworkbench::add(total, GLWorkCounter::counts());
        frames += renderer.frameCount();
    }
    CompositingRoad::setDirect(wasDirect);
    glworkbench::reportPerFrame(state, total, frames);
}

BENCHMARK(BM_ExampleGLWorkPerFrame)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    av_log_set_level(AV_LOG_ERROR);
    return runTemplateBenchmarks(argc, argv, gContext);
}
