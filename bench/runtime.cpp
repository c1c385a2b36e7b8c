// Decoding a 1080p H.264 file into GL textures through the video source provider, against the ffmpeg command
// line decoding the same file to nothing in one run. The counters give frames per second, the command line's
// time and the ratio ours / its.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "GLBenchMain.h"
#include "MediaBench.h"
#include "gl/Driver.h"
#include "gl/GLTexture.h"
#include "media/VideoSourceProvider.h"

using namespace NQVideoEngine::Core;
using mediabench::kFrames;

namespace {

// Every frame decoded, converted to RGBA and uploaded into one texture; finished on the GPU.
double decodeToTextures(const std::string& path, int& frames)
{
    const auto start = std::chrono::steady_clock::now();
    VideoSourceProvider provider(path, nullptr, 4);
    std::shared_ptr<GLTexture> texture;
    frames = 0;
    while (provider.readNextFrame(nullptr)) {
        if (provider.updateTextureWithCurrentFrameData(nullptr, texture)) {
            ++frames;
        }
    }
    Driver::GL()->glFinish();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (texture) {
        DeleteTexture(*texture);
    }
    return seconds;
}

void BM_DecodeToTextures(benchmark::State& state)
{
    const std::string& path = mediabench::decodeFixture();
    const std::string cli = "ffmpeg -hide_banner -loglevel error -nostdin -threads 4 -i " + path + " -f null -";
    double ours = 0;
    double theirs = 0;
    int frames = 0;
    for (auto _ : state) {
        const double t = decodeToTextures(path, frames);
        theirs += mediabench::runTimed(cli);
        ours += t;
        state.SetIterationTime(t);
    }
    if (frames != kFrames) {
        state.SkipWithError("wrong frame count");
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["frames"] = frames;
    state.counters["fps"] = frames * n / ours;
    state.counters["cli_null_s"] = theirs / n;
    state.counters["ours/cli_null"] = ours / theirs;
}

BENCHMARK(BM_DecodeToTextures)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    const int result = runGLBenchmarks(argc, argv);
    mediabench::removeWorkDir();
    return result;
}
