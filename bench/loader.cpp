// Playback of generated 1080p clips through the frame preloader against decoding each frame directly on the
// calling thread. The argument is the number of videos played side by side. Counters: frames per second
// (all videos of one composition frame count as one), the preloader's peak cache and the process's peak
// resident memory (run one benchmark per process for a fair peak).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "MediaBench.h"
#include "core/JxSeconds.h"
#include "media/FileResourceManager.h"
#include "media/VideoResource.h"
#include "media/VideoSourceProvider.h"
#include "media/async/AsyncLoaderCenter.h"
#include "media/async/SourceFrame.h"

using namespace NQVideoEngine::Core;
using mediabench::decodeFixture;
using mediabench::kFrames;

namespace {

constexpr double kFps = 30.0;

// The clips: the fixture and copies of it, so that every video has a file (and a loader) of its own.
std::vector<std::string> clips(int count)
{
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        std::string path = decodeFixture();
        if (i > 0) {
            path = mediabench::workDir() + "/copy" + std::to_string(i) + ".mp4";
            if (access(path.c_str(), F_OK) != 0) {
                mediabench::runTimed("cp '" + decodeFixture() + "' '" + path + "'");
            }
        }
        paths.push_back(path);
    }
    return paths;
}

double peakResidentMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// A preloader whose composition shows every video at the composition time.
class PlaybackCenter : public AsyncLoaderCenter {
public:
    PlaybackCenter(const ByteSize& budget, int videos)
        : AsyncLoaderCenter(nullptr, budget)
        , mVideos(videos)
    {
    }
    double renderFrameRate() const override { return kFps; }

protected:
    void generateSourceTime(const TimeUnit& time, std::map<std::string, std::vector<double>>& times) override
    {
        if (time.frame(false) < 0 || time.frame(false) >= kFrames) {
            return;
        }
        for (int i = 0; i < mVideos; ++i) {
            times["v" + std::to_string(i)].push_back(time.seconds());
        }
    }

private:
    int mVideos;
};

void BM_DirectPlayback(benchmark::State& state)
{
    const int videos = static_cast<int>(state.range(0));
    const std::vector<std::string> paths = clips(videos);
    long long frames = 0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<VideoSourceProvider>> providers;
        for (const std::string& path : paths) {
            providers.emplace_back(new VideoSourceProvider(path, nullptr, 4));
        }
        for (int index = 0; index < kFrames; ++index) {
            for (auto& provider : providers) {
                provider->readFrame(nullptr, TimeUnit(static_cast<long long>(index), kFps));
                unsigned long lineSize = 0;
                int width = 0;
                int height = 0;
                unsigned char* pixels = provider->getCurrentFrameData(lineSize, width, height);
                benchmark::DoNotOptimize(pixels);
                free(pixels);
            }
            ++frames;
        }
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["rss_peak_MiB"] = peakResidentMiB();
}

void BM_PreloadedPlayback(benchmark::State& state)
{
    const int videos = static_cast<int>(state.range(0));
    const std::vector<std::string> paths = clips(videos);
    long long frames = 0;
    long long missing = 0;
    double cachePeak = 0;
    for (auto _ : state) {
        PlaybackCenter center(ByteSize::FromMegaBytes(300), videos);
        std::vector<FileResource*> resources;
        for (int i = 0; i < videos; ++i) {
            resources.push_back(FileResourceManager::shared()->createVideoResource(paths[i]));
            center.addLoaderFromAVSource("v" + std::to_string(i), AVSourceTypeFile, resources.back(), false, 0);
        }
        for (int index = 0; index < kFrames; ++index) {
            center.setFrameIndex(index);
            center.waitForCurrentFrame();
            for (int i = 0; i < videos; ++i) {
                PixelSourceFrame* frame = center.getDataFromManager("v" + std::to_string(i), index / kFps);
                missing += frame == nullptr ? 1 : 0;
                benchmark::DoNotOptimize(frame);
            }
            cachePeak = std::max(cachePeak, center.memoryInUse().getMegaBytes());
            ++frames;
        }
        center.removeAllLoaders();
        for (FileResource* resource : resources) {
            FileResourceManager::shared()->releaseFileResource(resource);
        }
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["cache_peak_MiB"] = cachePeak;
    state.counters["rss_peak_MiB"] = peakResidentMiB();
    state.counters["missing"] = static_cast<double>(missing);
}

} // namespace

BENCHMARK(BM_DirectPlayback)->Arg(1)->Arg(2)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreloadedPlayback)->Arg(1)->Arg(2)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    mediabench::removeWorkDir();
    return 0;
}
