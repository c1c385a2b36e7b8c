// Playback of generated 1080p clips through the frame preloader against decoding each frame directly on the
// calling thread. The argument is the number of videos played side by side. Counters: frames per second
// (all videos of one composition frame count as one), the preloader's peak cache and the process's peak
// resident memory (run one benchmark per process for a fair peak). BM_TemplatePlayback draws a 1080p template
// with two videos through the render manager, source cache off (0) or on (1). Run under xvfb-run.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "GLBenchMain.h"
#include "MediaBench.h"
#include "core/JxSeconds.h"
#include "media/FileResourceManager.h"
#include "media/VideoResource.h"
#include "media/VideoSourceProvider.h"
#include "media/async/AsyncLoaderCenter.h"
#include "media/async/SourceFrame.h"
#include "runtime/RenderContext.h"
#include "runtime/RenderSettings.h"
#include "template/Config.h"

#include <QOpenGLContext>

#include <fstream>

using namespace NQVideoEngine::Core;
using mediabench::decodeFixture;
using mediabench::kFrames;

namespace {

// Dividing a frame index by this gives the composition time in seconds: index 15 is 0.5 s. The
// template's "fps" has to stay equal to it.
constexpr double kFps = 30.0;

// The clips: the fixture and copies of it, so that every video has a file (and a loader) of its own.
std::vector<std::string> clips(int count)
{
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        std::string path = decodeFixture();
        if (i > 0) {
            path = mediabench::workDir() + "/copy" + std::to_string(i) + ".mp4";
            // A copy that already exists is reused, so benchmarks sharing the work folder pay for
            // it once. The callers ask for the clips before their timed loops.
            if (access(path.c_str(), F_OK) != 0) {
                mediabench::runTimed("cp '" + decodeFixture() + "' '" + path + "'");
            }
        }
        paths.push_back(path);
    }
    return paths;
}

// Linux gives ru_maxrss in KiB, hence the division by 1024. It is a high-water mark of the whole
// process and never falls, so a benchmark run later reports at least the peak of the ones before
// it.
double peakResidentMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// A preloader whose composition shows every video at the composition time.
class PlaybackCenter : public AsyncLoaderCenter {
public:
    // The video count must match the loaders added afterwards, since the source names v0, v1 and
    // so on are generated from it.
    PlaybackCenter(const ByteSize& budget, int videos)
        : AsyncLoaderCenter(nullptr, budget)
        , mVideos(videos)
    {
    }
    double renderFrameRate() const override { return kFps; }

protected:
    // Lists the source times needed at one composition time. With two videos, frame 15 appends 0.5
    // to both "v0" and "v1".
    void generateSourceTime(const TimeUnit& time, std::map<std::string, std::vector<double>>& times) override
    {
        // A time before the first frame or past the last one asks for nothing, so no source time
        // outside the clip is requested.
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
    // The providers are created anew inside the timed loop, so opening the files is part of the
    // measured time.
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
                // The pixel buffer belongs to the caller and is released here for every frame;
                // without this the resident peak would grow with the number of frames read.
                free(pixels);
            }
            // Counted after the inner loop, so two videos decoded for one composition frame add 1
            // and not 2.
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
    // Lookups that returned no frame. Above zero, the frame rate includes frames for which a
    // picture was not delivered, and it no longer compares fairly with direct decoding.
    long long missing = 0;
    double cachePeak = 0;
    for (auto _ : state) {
        // A new center for every iteration means that playback starts without frames kept from the
        // previous one; its start-up is timed too.
        PlaybackCenter center(ByteSize::FromMegaBytes(300), videos);
        std::vector<FileResource*> resources;
        for (int i = 0; i < videos; ++i) {
            resources.push_back(FileResourceManager::shared()->createVideoResource(paths[i]));
            // The name has to be the one generateSourceTime builds and the lookup below uses, or
            // the requested times would not reach this loader.
            center.addLoaderFromAVSource("v" + std::to_string(i), AVSourceTypeFile, resources.back(), false, 0);
        }
        for (int index = 0; index < kFrames; ++index) {
            // The index is set before the wait, because the wait refers to the current frame; the
            // lookups follow once it returns.
            center.setFrameIndex(index);
            center.waitForCurrentFrame();
            for (int i = 0; i < videos; ++i) {
                PixelSourceFrame* frame = center.getDataFromManager("v" + std::to_string(i), index / kFps);
                missing += frame == nullptr ? 1 : 0;
                benchmark::DoNotOptimize(frame);
            }
            // Sampled once per composition frame, after the lookups, so a short rise between two
            // samples does not show.
            cachePeak = std::max(cachePeak, center.memoryInUse().getMegaBytes());
            ++frames;
        }
        // The loaders were given the resource pointers, so they are removed before the resources
        // are released. Each resource created above is released once.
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

// A 1920 x 1080 template at 30 fps as long as the clips: one video over the whole frame, the other in the
// lower right quarter.
const std::string& templateFolder()
{
    // The static initialiser runs on the first call, so both cache settings play the same files
    // and the returned reference stays valid until the program ends.
    static const std::string folder = [] {
        const std::vector<std::string> paths = clips(2);
        const std::string dir = mediabench::workDir() + "/template/";
        mediabench::runTimed("mkdir -p '" + dir + "assets' && cp '" + paths[0] + "' '" + dir + "assets/a.mp4' && cp '"
            + paths[1] + "' '" + dir + "assets/b.mp4'");
        // Builds the JSON of one layer. The key must match an entry in "assets", and x and y are
        // its position: the second video is placed 480 to the right of and 270 below the first.
        const auto layer = [](int id, const char* key, int x, int y) {
            return R"({"l": 0, "f": 7, "a": )" + std::to_string(id) + R"(, "s": ")" + key
                + R"(", "r": [0, 0, 5], "ss": {"m": "ADBE AV Layer", "g": 1, "gs": [{"m": "ADBE Transform Group",
                "g": 1, "gs": [{"m": "ADBE Position", "g": 0, "t": 1, "v": [)"
                + std::to_string(x) + ", " + std::to_string(y) + ", 0]}]}]}}";
        };
        const std::string frames = std::to_string(kFrames);
        std::ofstream(dir + "jx.json")
            << R"({"config_v": 3, "type": 1, "fps": 30, "size": [1920, 1080], "duration": )" + frames
                + R"(, "main": "main", "assets": [
                {"key": "a", "type": 1, "name": "a.mp4", "size": [1920, 1080]},
                {"key": "b", "type": 1, "name": "b.mp4", "size": [1920, 1080]}],
                "comps": [{"name": "main", "id": 1, "fps": 30, "duration": )"
                + frames + R"(, "size": [1920, 1080], "layers": [)" + layer(1, "a", 960, 540) + ", "
                + layer(2, "b", 1440, 810) + "]}]}";
        return dir;
    }();
    return folder;
}

void BM_TemplatePlayback(benchmark::State& state)
{
    const bool cache = state.range(0) != 0;
    const std::string& folder = templateFolder();
    long long frames = 0;
    double cachePeak = 0;
    for (auto _ : state) {
        Config config(folder, false);
        // The switch is set before the context is built from this configuration. Both are made
        // anew in every iteration, so loading the template counts in the time.
        config.getSettings()->enableSourceCache(cache);
        RenderContext context(&config, QOpenGLContext::currentContext(), false, 0, -1);
        // With the cache on, a missing source manager is an error too; otherwise an uncached run
        // would be reported under the cached argument.
        if (!context.isValid() || (cache && context.sourceManager() == nullptr)) {
            state.SkipWithError("template not loaded");
            return;
        }
        for (int index = 0; index < kFrames; ++index) {
            context.setCurrentCompTime(TimeUnit(static_cast<long long>(index), kFps));
            context.draw();
            // Waits until the GL commands have finished, so the time covers the drawing itself and
            // not just its submission.
            Driver::GL()->glFinish();
            // Without a source manager there is nothing to sample, and the cache peak stays 0.
            if (AsyncLoaderCenter* center = context.sourceManager()) {
                cachePeak = std::max(cachePeak, center->memoryInUse().getMegaBytes());
            }
            ++frames;
        }
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["cache_peak_MiB"] = cachePeak;
    state.counters["rss_peak_MiB"] = peakResidentMiB();
}

} // namespace

// One iteration plays the whole clip, so two are enough and the count is fixed. Wall-clock time is
// used because CPU time of the calling thread would leave out work done on other threads.
BENCHMARK(BM_TemplatePlayback)->Arg(0)->Arg(1)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectPlayback)->Arg(1)->Arg(2)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreloadedPlayback)->Arg(1)->Arg(2)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The clips and the template are shared between benchmarks, so the work folder is removed
    // after the last one has run; the result is kept for the exit code.
    const int result = runGLBenchmarks(argc, argv);
    mediabench::removeWorkDir();
    return result;
}
