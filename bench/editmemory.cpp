// What an edit's frame really holds, and what an edit of many tracks holds while it loads and plays.
// BM_EditStackedVideoMemory: video tracks of one size stacked over each other and drawn frame by frame; the
// resident memory each track adds while shown ("track_MiB", the difference between 1 and `count` tracks over
// count - 1), in RGBA pictures of the clip's size ("pictures") and against what the edit's texture budget counts
// for it ("counted_MiB").
// BM_EditDisjointSoundTracks: 3,000 video tracks with sound, 1 ms each and never overlapping, read from a
// document and their sound pulled to the end: load and pull times, resident memory after the load
// ("loaded_MiB") and the most sound sources open at once ("open_sounds").
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "GLBenchMain.h"
#include "MediaBench.h"
#include "audio/AudioTrackManager.h"
#include "edit/NQAudioManager.h"
#include "edit/NQCompositeImpl.h"
#include "edit/NQEditManagerInternal.h"
#include "edit/include/NQJXEditManager.h"
#include "edit/include/NQJXMediaTrack.h"
#include "edit/include/NQJXTrackGroup.h"
#include "gl/Driver.h"
#include "runtime/RenderSettings.h"
#include "support/LimitedRun.h"

using namespace NQVideoEngine::Core;

namespace {

// Resident MiB of this process, with freed memory given back first.
double residentMiB()
{
    malloc_trim(0);
    return static_cast<double>(nqtest::statusBytes("VmRSS:")) / 1048576.0;
}

// A 1 s clip of w x h at 30 fps (GOP 30), with a tone when sound is set; made once per name.
std::string clip(int w, int h, bool sound)
{
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    const std::string path = mediabench::workDir() + "/clip" + size + (sound ? "s" : "") + ".mp4";
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        mediabench::runTimed("ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i testsrc2=s=" + size
            + ":r=30:d=1" + (sound ? " -f lavfi -i sine=frequency=440:sample_rate=44100:duration=1" : "")
            + " -c:v libx264 -preset ultrafast -g 30 -pix_fmt yuv420p" + (sound ? " -c:a aac -shortest" : "") + " "
            + path);
    }
    return path;
}

NQEdit::NQJXMediaTrack* stackedTrack(NQEdit::NQJXEditManager& edit, const std::string& path, int index)
{
    NQEdit::NQJX_ERROR_CODE error = NQEdit::NQJX_ERROR;
    NQEdit::NQJXMediaTrack* track
        = edit.createMediaTrack(NQEdit::NQJXResource(NQEdit::NQJXResourceTypeMedia, path), 1.0, &error);
    if (track != nullptr) {
        // Each a little smaller than the one below, so that every track shows.
        const float scale = 1.0f - 0.02f * static_cast<float>(index);
        track->setTrackScale(scale, scale);
        edit.addGroupAtIndex(index)->addTrack(track, 0.0);
    }
    return track;
}

void drawFrames(NQEdit::NQJXEditManager& edit, int frames)
{
    for (int frame = 0; frame < frames; ++frame) {
        edit.setCurrentFrame(frame);
        edit.draw();
        Driver::GL()->glFinish();
    }
}

// Args: width, height, tracks.
void BM_EditStackedVideoMemory(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0));
    const int h = static_cast<int>(state.range(1));
    const int count = static_cast<int>(state.range(2));
    const std::string path = clip(w, h, false);
    double perTrack = 0.0;
    double counted = 0.0;
    for (auto _ : state) {
        NQEdit::NQJXEditManager edit(NQEdit::NQJXOptions(w, h, 30), false, 0, -1);
        edit.setDuration(1.0);
        edit.addAllowedRoot(mediabench::workDir());
        // Room for every track: what they hold is measured here, not refused.
        edit.renderSettings()->setTextureBudget(int64_t(1) << 40);
        NQEdit::NQJXMediaTrack* first = stackedTrack(edit, path, 0);
        if (first == nullptr) {
            state.SkipWithError("video track not created");
            return;
        }
        drawFrames(edit, 10);
        const double one = residentMiB();
        for (int i = 1; i < count; ++i) {
            if (stackedTrack(edit, path, i) == nullptr) {
                state.SkipWithError("video track not created");
                return;
            }
        }
        drawFrames(edit, 10);
        const double all = residentMiB();
        perTrack = (all - one) / (count - 1);
        counted = static_cast<double>(NQEdit::NQCompositeImpl::ShownPictureBytes(first)) / 1048576.0;
    }
    state.counters["track_MiB"] = perTrack;
    state.counters["pictures"] = perTrack * 1048576.0 / (4.0 * w * h);
    state.counters["counted_MiB"] = counted;
}
BENCHMARK(BM_EditStackedVideoMemory)
    ->Args({640, 360, 9})
    ->Args({1920, 1080, 5})
    ->Args({3840, 2160, 3})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_EditDisjointSoundTracks(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    clip(640, 360, true);
    std::ostringstream tracks;
    std::ostringstream ids;
    for (int i = 0; i < count; ++i) {
        tracks << (i > 0 ? "," : "") << "{\"type\":0,\"base\":{\"id\":\"v" << i << "\",\"t_sta\":" << i * 0.001
               << ",\"t_dur\":0.001},\"media\":{\"pack\":\"clip\"}}";
        ids << (i > 0 ? "," : "") << "\"v" << i << "\"";
    }
    const int frames = std::max(1, count * 30 / 1000);
    std::ostringstream document;
    document << "{\"options\":{\"width\":640,\"height\":360,\"fps\":30},\"composite\":[],\"base\":{\"name\":\"main\","
             << "\"width\":640,\"height\":360,\"dur_f\":" << frames << ",\"fps\":30.0,\"tracks\":[" << tracks.str()
             << "],\"groups\":[{\"id\":\"g\",\"enable\":true,\"au_enable\":true,\"tracks\":[" << ids.str()
             << "]}]},\"resources\":[{\"type\":4,\"link_id\":\"clip\",\"path\":\"clip640x360s.mp4\"}]}";
    const std::string text = document.str();
    double loadSeconds = 0.0;
    double pullSeconds = 0.0;
    double loaded = 0.0;
    double played = 0.0;
    double space0 = 0.0;
    double space = 0.0;
    size_t open = 0;
    size_t made = 0;
    NQEdit::NQJXOptions options(640, 360, 30);
    options.setDocumentFolder(mediabench::workDir());
    for (auto _ : state) {
        const double before = residentMiB();
        space0 = static_cast<double>(nqtest::currentAddressSpace()) / 1048576.0;
        const auto start = std::chrono::steady_clock::now();
        NQEdit::NQJXEditManager edit(options, text, false, 0, -1);
        loadSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        loaded = residentMiB() - before;
        made = edit.tracks().size();
        auto* audio = edit.internal()->existingEditAudioManager();
        if (audio == nullptr) {
            state.SkipWithError("no audio");
            return;
        }
        const auto pull = std::chrono::steady_clock::now();
        audio->seek(0.0);
        audio->start(1024);
        for (int block = 0; !audio->isStreamFinished() && block < 100000; ++block) {
            for (float* plane : audio->getNextBlock(1024)) {
                std::free(plane);
            }
            std::lock_guard<std::recursive_mutex> lock(audio->engineTrackManager()->lock());
            open = std::max(open, audio->engineTrackManager()->allTracks().size());
        }
        audio->stop();
        pullSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - pull).count();
        played = residentMiB() - before - loaded;
        space = static_cast<double>(nqtest::currentAddressSpace()) / 1048576.0 - space0;
    }
    state.counters["tracks"] = static_cast<double>(made);
    state.counters["load_s"] = loadSeconds;
    state.counters["pull_s"] = pullSeconds;
    state.counters["loaded_MiB"] = loaded;
    state.counters["open_sounds"] = static_cast<double>(open);
    state.counters["played_MiB"] = played;
    state.counters["space_MiB"] = space;
}
BENCHMARK(BM_EditDisjointSoundTracks)->Arg(3000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Large buffers are mapped and given back on release, so that what a track frees is not counted.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    const int status = runGLBenchmarks(argc, argv);
    mediabench::removeWorkDir();
    return status;
}
