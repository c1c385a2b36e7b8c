// Exports of edits against the ffmpeg command line doing the same work: a 10 s 1280 x 720 edit of two 5.5 s
// clips overlapping by 1 s under a cross-fade transition (against xfade, both encoding x264 "ultrafast" at the
// writer's bit rate); a 6 s 1920 x 1080 clip with sound in an edit of its size (against re-encoding it with the
// writer's settings); and the sound of 8 audio tracks of 10 s (against amix, both to 128 kbit/s AAC). Each
// iteration times both; "cli_ms" is the command line's time and "ratio" ours over it. Beside them: the GL work of
// a frame of the 1080p clip, and the peak memory of its export at 6 s and at 60 s. NQ_SERIAL_EXPORT=1 runs the
// exports one stage at a time. Needs a display (run under xvfb-run).
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <utility>

#include "GLBenchMain.h"
#include "GLWorkBench.h"
#include "edit/CrossFadePackageText.h"
#include "MediaBench.h"
#include "edit/include/NQJXAudioTrack.h"
#include "edit/include/NQJXEditManager.h"
#include "edit/include/NQJXMediaTrack.h"
#include "edit/include/NQJXTrackGroup.h"
#include "gl/GLWorkCounter.h"

namespace {

using NQVideoEngine::Core::GLWorkCounter;
using NQVideoEngine::Core::GLWorkCounts;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kFps = 30;
constexpr int kTracks = 8;
const std::string kQuiet = "ffmpeg -hide_banner -loglevel error -nostdin -y ";

std::string clip(const std::string& name, const std::string& source)
{
    const std::string path = mediabench::workDir() + "/" + name;
    mediabench::runTimed(kQuiet + "-f lavfi -i " + source + "=s=1280x720:r=30:d=5.5 -c:v libx264 -preset veryfast "
        + "-g 30 -pix_fmt yuv420p " + path);
    return path;
}

// A 1 s transition template: its first input, drawn over its second, fades from opacity 100 to 0.
std::string crossFadePackage()
{
    const std::string folder = mediabench::workDir() + "/crossfade";
    mkdir(folder.c_str(), 0700);
    std::ofstream(folder + "/jx.json") << edittest::crossFadePackageText(kWidth, kHeight, kFps);
    return folder;
}

// Each iteration runs our export (false: it failed), then the command line; the iteration's time is ours, "cli_ms"
// the command line's and "ratio" ours over it.
void timeAgainstCli(benchmark::State& state, const std::function<bool()>& exportOurs, const std::string& command)
{
    double cli = 0;
    double mine = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!exportOurs()) {
            state.SkipWithError("export failed");
            break;
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        mine += seconds;
        cli += mediabench::runTimed(command);
    }
    const double iterations = static_cast<double>(state.iterations());
    if (iterations > 0) {
        state.counters["cli_ms"] = cli * 1000.0 / iterations;
        state.counters["ratio"] = cli > 0 ? mine / cli : 0;
    }
}

void BM_ExportTwoClipsWithCrossFade(benchmark::State& state)
{
    const std::string a = clip("a.mp4", "testsrc2");
    const std::string b = clip("b.mp4", "smptehdbars");
    const std::string package = crossFadePackage();
    NQEdit::NQJXEditManager edit(NQEdit::NQJXOptions(kWidth, kHeight, kFps), false, 0, -1);
    edit.setDuration(10.0);
    NQEdit::NQJXMediaTrack* first = edit.createMediaTrack(NQEdit::NQJXResource(NQEdit::NQJXResourceTypeMedia, a));
    NQEdit::NQJXMediaTrack* second = edit.createMediaTrack(NQEdit::NQJXResource(NQEdit::NQJXResourceTypeMedia, b));
    NQEdit::NQJXTrackGroup* group = edit.addGroupAtIndex(0);
    if (first == nullptr || second == nullptr || group == nullptr || !group->addTrack(first, 0.0)
        || !group->addTrack(second, 4.5)
        || !first->setTransition(NQEdit::NQJXResource(NQEdit::NQJXResourceTypeTransition, package), 1.0)) {
        state.SkipWithError("the edit could not be built");
        return;
    }
    // The second clip overlaps the first one's last second; the middle of the transition shows neither alone.
    const auto pixel = [&](long long frame) {
        edit.setCurrentFrame(frame);
        int w = 0;
        int h = 0;
        auto* memory = static_cast<unsigned char*>(edit.drawToMemory(w, h, true));
        long value = -1;
        if (memory != nullptr && w == kWidth && h == kHeight) {
            const unsigned char* p = memory + (static_cast<size_t>(h / 3) * w + w / 3) * 4;
            value = p[0] * 65536L + p[1] * 256L + p[2];
        }
        std::free(memory);
        return value;
    };
    const long before = pixel(3 * kFps);
    const long middle = pixel(5 * kFps);
    const long after = pixel(7 * kFps);
    std::fprintf(stderr, "cross-fade pixels: %06lx %06lx %06lx\n", before, middle, after);
    if (middle < 0 || middle == before || middle == after) {
        state.SkipWithError("the transition does not blend the clips");
        return;
    }
    const std::string ours = mediabench::workDir() + "/edit.mp4";
    const std::string theirs = mediabench::workDir() + "/cli.mp4";
    const long bitRate = static_cast<long>(kWidth * kHeight * kFps * 0.25);
    const std::string command = kQuiet + "-i " + a + " -i " + b
        + " -filter_complex '[0:v][1:v]xfade=transition=fade:duration=1:offset=4.5,format=yuv420p[v]' -map '[v]' "
          "-t 10 -c:v libx264 -preset ultrafast -b:v "
        + std::to_string(bitRate) + " " + theirs;
    timeAgainstCli(state, [&] { return edit.exportVideo(ours, "", 0.25f, 0, -1, false); }, command);
}
BENCHMARK(BM_ExportTwoClipsWithCrossFade)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// A 1920 x 1080, 30 fps H.264 clip with a 440 Hz AAC tone, seconds long, made once per length.
std::string hdClip(int seconds)
{
    const std::string path = mediabench::workDir() + "/hd" + std::to_string(seconds) + ".mp4";
    struct stat st { };
    if (stat(path.c_str(), &st) != 0) {
        const std::string d = std::to_string(seconds);
        mediabench::runTimed(kQuiet + "-f lavfi -i testsrc2=s=1920x1080:r=30:d=" + d
            + " -f lavfi -i sine=frequency=440:sample_rate=44100:duration=" + d
            + " -c:v libx264 -preset veryfast -g 30 -pix_fmt yuv420p -c:a aac -shortest " + path);
    }
    return path;
}

// One media track of the whole clip in an edit of the clip's size: the plain clip.
bool plainClipEdit(NQEdit::NQJXEditManager& edit, const std::string& clip, double seconds)
{
    edit.setDuration(seconds);
    NQEdit::NQJXMediaTrack* track = edit.createMediaTrack(NQEdit::NQJXResource(NQEdit::NQJXResourceTypeMedia, clip));
    NQEdit::NQJXTrackGroup* group = edit.addGroupAtIndex(0);
    return track != nullptr && group != nullptr && group->addTrack(track, 0.0);
}

// A 6 s 1080p clip with sound exported from a one-track edit of its size, against the ffmpeg command line
// re-encoding it with the writer's settings (x264 "ultrafast" at the writer's bit rate, AAC).
void BM_ExportPlainClipWithSound(benchmark::State& state)
{
    constexpr double kSeconds = 6.0;
    const std::string source = hdClip(6);
    NQEdit::NQJXEditManager edit(NQEdit::NQJXOptions(1920, 1080, kFps), false, 0, -1);
    if (!plainClipEdit(edit, source, kSeconds)) {
        state.SkipWithError("the edit could not be built");
        return;
    }
    const std::string ours = mediabench::workDir() + "/plain.mp4";
    const std::string theirs = mediabench::workDir() + "/plain_cli.mp4";
    const long bitRate = static_cast<long>(1920 * 1080 * kFps * 0.25);
    const std::string command = kQuiet + "-i " + source + " -c:v libx264 -preset ultrafast -b:v "
        + std::to_string(bitRate) + " -pix_fmt yuv420p -c:a aac " + theirs;
    timeAgainstCli(state, [&] { return edit.exportVideo(ours, "", 0.25f, 0, -1, true); }, command);
}
BENCHMARK(BM_ExportPlainClipWithSound)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// The GL work of one frame of the plain clip's edit: draw calls, clears, render-target changes, read-backs, cleared
// and shaded megapixels, averaged over 60 frames. Argument 1: the frames of a 2 s export (read back in its row
// order); 0: drawn as a preview draws them.
void BM_PlainClipGLWorkPerFrame(benchmark::State& state)
{
    const std::string source = hdClip(6);
    NQEdit::NQJXEditManager edit(NQEdit::NQJXOptions(1920, 1080, kFps), false, 0, -1);
    if (!plainClipEdit(edit, source, 6.0)) {
        state.SkipWithError("the edit could not be built");
        return;
    }
    constexpr int kCounted = 60;
    const std::string out = mediabench::workDir() + "/counted.mp4";
    GLWorkCounts total;
    long long frames = 0;
    for (auto _ : state) {
        edit.setCurrentFrame(0);
        edit.draw(); // the clip opened and its programs compiled before counting
        GLWorkCounter::reset();
        GLWorkCounter::setEnabled(true);
        if (state.range(0) != 0) {
            if (!edit.exportVideo(out, "", 0.25f, 0.0, kCounted / static_cast<double>(kFps), false)) {
                state.SkipWithError("export failed");
                break;
            }
        } else {
            for (int n = 1; n <= kCounted; ++n) {
                edit.setCurrentFrame(n);
                edit.draw();
            }
        }
        GLWorkCounter::setEnabled(false);
        glworkbench::add(total, GLWorkCounter::counts());
        frames += kCounted;
    }
    glworkbench::reportPerFrame(state, total, frames);
}
BENCHMARK(BM_PlainClipGLWorkPerFrame)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

// The peak resident memory of the process (VmHWM), after resetting it to what is resident now; -1 when the
// kernel does not let it be reset.
long peakKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::atol(line.c_str() + 6);
        }
    }
    return -1;
}

bool resetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

// Peak memory of the 1080p clip's export with sound at 6 s and at 60 s, each measured from a reset of the peak to
// what the process holds before it: the frames in flight are bounded, so the longer export holds no more.
void BM_ExportPeakMemory6sAnd60s(benchmark::State& state)
{
    const std::string shortClip = hdClip(6);
    const std::string longClip = hdClip(60);
    long peak[2] = {0, 0};
    for (auto _ : state) {
        int i = 0;
        for (const auto& clip : {std::make_pair(shortClip, 6.0), std::make_pair(longClip, 60.0)}) {
            NQEdit::NQJXEditManager edit(NQEdit::NQJXOptions(1920, 1080, kFps), false, 0, -1);
            if (!plainClipEdit(edit, clip.first, clip.second)) {
                state.SkipWithError("the edit could not be built");
                return;
            }
            edit.draw();
            if (!resetPeak()) {
                state.SkipWithError("the peak memory cannot be reset (/proc/self/clear_refs)");
                return;
            }
            const long before = peakKilobytes();
            if (!edit.exportVideo(mediabench::workDir() + "/peak.mp4", "", 0.25f, 0, -1, true)) {
                state.SkipWithError("export failed");
                return;
            }
            peak[i] = std::max(peak[i], peakKilobytes());
            state.counters[i == 0 ? "held_before_6s_MB" : "held_before_60s_MB"] = before / 1024.0;
            ++i;
        }
    }
    state.counters["peak_6s_MB"] = peak[0] / 1024.0;
    state.counters["peak_60s_MB"] = peak[1] / 1024.0;
    state.counters["ratio"] = peak[0] > 0 ? static_cast<double>(peak[1]) / peak[0] : 0;
}
BENCHMARK(BM_ExportPeakMemory6sAnd60s)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ExportAudio8Tracks(benchmark::State& state)
{
    NQEdit::NQJXEditManager edit(NQEdit::NQJXOptions(64, 48, kFps), false, 0, -1);
    edit.setDuration(10.0);
    std::string inputs;
    for (int t = 0; t < kTracks; ++t) {
        const std::string wav = mediabench::workDir() + "/tone" + std::to_string(t) + ".wav";
        mediabench::runTimed(kQuiet + "-f lavfi -i 'sine=frequency=" + std::to_string(220 + 55 * t)
            + ":sample_rate=44100:duration=10' -ac 2 -af volume=0.5 " + wav);
        NQEdit::NQJXAudioTrack* track
            = edit.createAudioTrack(NQEdit::NQJXResource(NQEdit::NQJXResourceTypeAudio, wav), 0, nullptr);
        if (track == nullptr || !edit.addGroupAtIndex(-1)->addTrack(track, 0.0)) {
            state.SkipWithError("the edit could not be built");
            return;
        }
        inputs += "-i " + wav + " ";
    }
    const std::string ours = mediabench::workDir() + "/edit.m4a";
    const std::string theirs = mediabench::workDir() + "/cli.m4a";
    const std::string command = kQuiet + inputs + "-filter_complex amix=inputs=" + std::to_string(kTracks)
        + ":duration=longest -c:a aac -b:a 128k " + theirs;
    timeAgainstCli(state, [&] { return edit.exportAudio(ours); }, command);
}
BENCHMARK(BM_ExportAudio8Tracks)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    const int result = runGLBenchmarks(argc, argv);
    mediabench::removeWorkDir();
    return result;
}
