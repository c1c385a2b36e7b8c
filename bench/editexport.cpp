// Exports of edits against the ffmpeg command line doing the same work: a 10 s 1280 x 720 edit of two 5.5 s
// clips overlapping by 1 s under a cross-fade transition (against xfade, both encoding x264 "ultrafast" at the
// writer's bit rate), and the sound of 8 audio tracks of 10 s (against amix, both to 128 kbit/s AAC). Each
// iteration times both; "cli_ms" is the command line's time and "ratio" ours over it. Needs a display (run
// under xvfb-run).
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "GLBenchMain.h"
#include "MediaBench.h"
#include "edit/include/NQJXAudioTrack.h"
#include "edit/include/NQJXEditManager.h"
#include "edit/include/NQJXMediaTrack.h"
#include "edit/include/NQJXTrackGroup.h"

namespace {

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
    const auto layer = [](int id, const char* key, const std::string& opacity) {
        std::ostringstream s;
        s << R"({"l":0,"f":7,"a":)" << id << R"(,"s":")" << key
          << R"(","r":[0,0,1],"ss":{"m":"ADBE AV Layer","g":1,"gs":[{"m":"ADBE Transform Group","g":1,"gs":[)"
          << R"({"m":"ADBE Anchor Point","g":0,"t":1,"v":[640,360,0]},)"
          << R"({"m":"ADBE Position","g":0,"t":1,"v":[640,360,0]},)" << opacity << "]}]}}";
        return s.str();
    };
    const std::string fading = R"({"m":"ADBE Opacity","g":0,"t":5,"k":[{"t":0,"v":100,"i":1},{"t":1,"v":0,"i":1}]})";
    const std::string solid = R"({"m":"ADBE Opacity","g":0,"t":5,"v":100})";
    std::ofstream(folder + "/jx.json")
        << R"({"config_v":3,"type":1024,"mod_type":1,"uuid":"crossfade-uuid","description":"transition",)"
        << R"("version":"1.0","fps":30,"size":[1280,720],"duration":30,"main":"main","comps":[{"name":"main",)"
        << R"("id":1,"fps":30,"duration":30,"size":[1280,720],"layers":[)" << layer(1, "in_b", solid) << ","
        << layer(2, "in_a", fading) << R"(]}],"assets":[{"key":"in_a","type":4,"name":"#ffffff","size":[1280,720]},)"
        << R"({"key":"in_b","type":4,"name":"#000000","size":[1280,720]}],)"
        << R"("transition":{"first":"in_a","second":"in_b"}})";
    return folder;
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
    double cli = 0;
    double mine = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!edit.exportVideo(ours, "", 0.25f, 0, -1, false)) {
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
BENCHMARK(BM_ExportTwoClipsWithCrossFade)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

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
    double cli = 0;
    double mine = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!edit.exportAudio(ours)) {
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
BENCHMARK(BM_ExportAudio8Tracks)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    const int result = runGLBenchmarks(argc, argv);
    mediabench::removeWorkDir();
    return result;
}
