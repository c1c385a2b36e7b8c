// Decoding and encoding speed of the media readers and writers against the ffmpeg command line on the same
// files. Each iteration times both; the counters give the command line's time and the ratio ours / its.
#include <benchmark/benchmark.h>
#include <unistd.h>

extern "C" {
#include <libavutil/frame.h>
}

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "MediaBench.h"
#include "media/FFMediaWriter.h"
#include "media/FFVideoReader.h"

using namespace NQVideoEngine::Core;
using mediabench::decodeFixture;
using mediabench::kFrames;
using mediabench::runTimed;
using mediabench::workDir;

namespace {

// Each iteration runs the engine's code and then the ffmpeg command on the same input, timing them
// apart. Only the engine's seconds go to the library, as manual time; the command's seconds are
// summed and reported as averages and ratios in the counters. The raw frames and the encoded files
// go into the work directory, which main removes once the benchmarks have finished.
constexpr int kEncodeWidth = 1280;
constexpr int kEncodeHeight = 720;
constexpr int kDistinctFrames = 30; // the raw input holds one second, looped five times

const std::string& rawFrames()
{
    static const std::string path = [] {
        const std::string p = workDir() + "/720p.rgba";
        // The size is spelled out here and again in the encoder's command line, so both strings
        // must change together with kEncodeWidth and kEncodeHeight.
        runTimed("ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i testsrc2=s=1280x720:r=30 -frames:v "
            + std::to_string(kDistinctFrames) + " -pix_fmt rgba -f rawvideo " + p);
        return p;
    }();
    return path;
}

// The clock starts before the reader is constructed, so opening the file counts, as it does for
// the command. The frame count is reset on entry and returned through the reference.
double decodeWithReader(const std::string& path, int& frames)
{
    const auto start = std::chrono::steady_clock::now();
    FFVideoReader reader(path, ColorFormatRGBA, 4);
    frames = 0;
    while (reader.readNextFrame()) {
        // Converting every frame to RGBA is part of the measured work, which makes the command
        // with -pix_fmt rgba the closer comparison.
        AVFrame* rgba = reader.getColorConvertedFrame();
        benchmark::DoNotOptimize(rgba->data[0][0]);
        ++frames;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_DecodeToRgba(benchmark::State& state)
{
    const std::string& path = decodeFixture();
    const std::string cliNull = "ffmpeg -hide_banner -loglevel error -nostdin -threads 4 -i " + path + " -f null -";
    const std::string cliRgba
        = "ffmpeg -hide_banner -loglevel error -nostdin -threads 4 -i " + path + " -pix_fmt rgba -f null -";
    double ours = 0, plain = 0, rgba = 0;
    int frames = 0;
    for (auto _ : state) {
        const double t = decodeWithReader(path, frames);
        // The null output discards the frames, so this run costs decoding without the RGBA
        // conversion that the next one adds.
        plain += runTimed(cliNull);
        rgba += runTimed(cliRgba);
        ours += t;
        state.SetIterationTime(t);
    }
    if (frames != kFrames) {
        state.SkipWithError("wrong frame count");
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["frames"] = frames;
    // The seconds are totals over the iterations, so the frame count is multiplied by their
    // number: 150 frames in 5 iterations taking 2.5 s altogether give 300 fps.
    state.counters["fps"] = frames * n / ours;
    state.counters["cli_null_s"] = plain / n;
    state.counters["cli_rgba_s"] = rgba / n;
    state.counters["ours/cli_null"] = ours / plain;
    state.counters["ours/cli_rgba"] = ours / rgba;
}

void BM_EncodeH264(benchmark::State& state)
{
    const std::string& raw = rawFrames();
    std::ifstream in(raw, std::ios::binary);
    // Four bytes per pixel give 3,686,400 bytes a frame, and the 30 distinct frames take
    // 110,592,000 bytes. They are read into memory before the loop, so the writer's time has no
    // input reading in it, while the command reads its file.
    const size_t frameBytes = static_cast<size_t>(kEncodeWidth) * kEncodeHeight * 4;
    std::vector<unsigned char> frames(frameBytes * kDistinctFrames);
    in.read(reinterpret_cast<char*>(frames.data()), static_cast<std::streamsize>(frames.size()));
    const std::string ours = workDir() + "/ours.mp4";
    const std::string theirs = workDir() + "/cli.mp4";
    // The writer's settings: ultrafast, 0.25 bit per pixel per frame, BT.709 limited range, bicubic scaling.
    const long bitRate = static_cast<long>(kEncodeWidth * kEncodeHeight * 30 * 0.25);
    // The bit rate comes to 6,912,000. Looping 4 times means one pass and four repeats, so the 30
    // stored frames become 150.
    const std::string cli = "ffmpeg -hide_banner -loglevel error -nostdin -y -f rawvideo -pix_fmt rgba -s 1280x720 "
                            "-r 30 -stream_loop 4 -i "
        + raw
        + " -vf scale=flags=bicubic:out_color_matrix=bt709:out_range=tv -c:v libx264 -preset "
          "ultrafast -b:v "
        + std::to_string(bitRate) + " -pix_fmt yuv420p -movflags faststart " + theirs;
    double oursTotal = 0, cliTotal = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        {
            // The inner scope ends the writer's life before the clock is read, so closing and
            // destruction are both timed.
            FFMediaWriter writer(ours.c_str(), nullptr);
            writer.addVideoInput(kEncodeWidth, kEncodeHeight, 30, nullptr);
            writer.start();
            for (int i = 0; i < kFrames; ++i) {
                // The index wraps after the last stored frame: frame 30 reads from offset 0 again,
                // while its number i keeps rising.
                writer.writeVideoFrameData(&frames[frameBytes * (i % kDistinctFrames)], i, 0, nullptr);
            }
            writer.close();
        }
        const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cliTotal += runTimed(cli);
        oursTotal += t;
        state.SetIterationTime(t);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["fps"] = kFrames * n / oursTotal;
    state.counters["cli_s"] = cliTotal / n;
    state.counters["ours/cli"] = oursTotal / cliTotal;
}

// Without a fixed count the library would choose one from the manual time, which leaves out the
// ffmpeg runs that each iteration also waits for.
BENCHMARK(BM_DecodeToRgba)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeH264)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    mediabench::removeWorkDir();
    return 0;
}
