#include <cstdlib>
#include <string>
#include <vector>

#include "GLBenchMain.h"
#include "edit/include/NQJXEditManager.h"
#include "edit/include/NQJXTextTrack.h"
#include "edit/include/NQJXTrackGroup.h"
#include "runtime/RenderSettings.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kTracks = 20;

// Fifty characters of text, different for each value of n.
std::string line(int n)
{
    std::string text = "Track " + std::to_string(n) + " shows fifty characters of text";
    while (text.size() < 50) {
        text += '.';
    }
    return text.substr(0, 50);
}

// One frame of a 1080p edit with 20 text tracks of 50 characters each, one of which changes its text every
// frame, drawn into the edit's output texture (argument 0) or also read back into memory (1); argument 2 is the
// reference in which no text changes.
void BM_EditTextTracksOneChangingPerFrame(benchmark::State& state)
{
    NQVideoEngine::Core::RenderSettings::LoadSystemFont();
    NQEdit::NQJXEditManager edit(NQEdit::NQJXOptions(kWidth, kHeight, 30), false, 0, -1);
    edit.setDuration(100.0);
    NQEdit::NQJXTrackGroup* group = edit.addGroupAtIndex(-1);
    std::vector<NQEdit::NQJXTextTrack*> tracks;
    for (int i = 0; i < kTracks; ++i) {
        NQEdit::NQJXTextTrack* track = edit.createTextTrack(100.0);
        track->setFontFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        track->setFontSize(36.0f);
        track->setContent(line(i));
        track->setTrackPosition(kWidth / 2.0f, 40.0f + 50.0f * static_cast<float>(i));
        group->addTrack(track, 0.0);
        tracks.push_back(track);
    }
    const bool readBack = state.range(0) == 1;
    long long frame = 0;
    // The first frame lays every track out once.
    edit.setCurrentFrame(frame++);
    edit.draw();
    for (auto _ : state) {
        if (state.range(0) != 2) {
            tracks[0]->setContent(line(static_cast<int>(frame) + kTracks));
        }
        edit.setCurrentFrame(frame++ % 3000);
        if (readBack) {
            int width = 0;
            int height = 0;
            void* memory = edit.drawToMemory(width, height, true);
            benchmark::DoNotOptimize(memory);
            std::free(memory);
        } else {
            edit.draw();
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EditTextTracksOneChangingPerFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runGLBenchmarks(argc, argv);
}
