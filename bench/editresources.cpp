// Making editing resources: metadata reads only, no decoding and no GL.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "MediaBench.h"
#include "edit/include/NQJXResource.h"
#include "media/FileResourceManager.h"

using namespace NQEdit;

namespace {

const std::string& imageFixture()
{
    static const std::string path = [] {
        const std::string p = mediabench::workDir() + "/still.png";
        mediabench::runTimed(
            "ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i testsrc2=s=1280x720 -frames:v 1 " + p);
        return p;
    }();
    return path;
}

// 100 distinct files: copies of one short clip under different names, each probed on its own.
const std::vector<std::string>& distinctMedia()
{
    static const std::vector<std::string> paths = [] {
        const std::string clip = mediabench::workDir() + "/clip.mp4";
        mediabench::runTimed("ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i testsrc2=s=640x360:r=30 "
                             "-f lavfi -i sine=frequency=440 -t 1 -c:v libx264 -preset ultrafast -c:a aac "
            + clip);
        std::vector<std::string> out;
        for (int i = 0; i < 100; ++i) {
            const std::string copy = mediabench::workDir() + "/clip" + std::to_string(i) + ".mp4";
            std::filesystem::copy_file(clip, copy, std::filesystem::copy_options::overwrite_existing);
            out.push_back(copy);
        }
        return out;
    }();
    return paths;
}

void BM_ThousandImageResourcesOfOneFile(benchmark::State& state)
{
    const std::string& path = imageFixture();
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            NQJXResource resource(NQJXResourceTypeMedia, path);
            benchmark::DoNotOptimize(resource.width());
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ThousandImageResourcesOfOneFile)->Unit(benchmark::kMillisecond);

// Every round starts without the probed records, so each file is opened and read again.
void BM_HundredResourcesOfDistinctMediaFiles(benchmark::State& state)
{
    const std::vector<std::string>& paths = distinctMedia();
    for (auto _ : state) {
        state.PauseTiming();
        NQVideoEngine::Core::FileResourceManager::shared()->clearVideoSourceMetadata();
        state.ResumeTiming();
        for (const std::string& path : paths) {
            NQJXResource resource(NQJXResourceTypeMedia, path);
            benchmark::DoNotOptimize(resource.duration());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(paths.size()));
}
BENCHMARK(BM_HundredResourcesOfDistinctMediaFiles)->Unit(benchmark::kMillisecond);

// One media file that no track holds, made into a resource again and again: its records come from the probe
// cache while the file is unchanged.
void BM_HundredResourcesOfOneMediaFile(benchmark::State& state)
{
    const std::string& path = distinctMedia().front();
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            NQJXResource resource(NQJXResourceTypeMedia, path);
            benchmark::DoNotOptimize(resource.duration());
        }
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_HundredResourcesOfOneMediaFile)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    mediabench::removeWorkDir();
    return 0;
}
