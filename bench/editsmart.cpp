// A 1080p edit with one smart track of 20 animated subtitles set in DejaVu Sans. Time per frame, the cost of a
// frame that rebuilds the subtitles after an attribute change, and a frame of three video tracks under an
// adjustment track with a blur, with the smart track above them.
#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <string>

#include "GLBenchMain.h"
#include "MediaBench.h"
#include "edit/RandomTool.h"
#include "edit/include/NQJXAdjustmentTrack.h"
#include "edit/include/NQJXEditManager.h"
#include "edit/include/NQJXGenericEffect.h"
#include "edit/include/NQJXMediaTrack.h"
#include "edit/include/NQJXSmartTrack.h"
#include "edit/include/NQJXTrackGroup.h"
#include "gl/Driver.h"
#include "text/TextFontSource.h"

using namespace NQVideoEngine::Core;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr double kFps = 30.0;
// Doubles as the item count and the edit's length in seconds, since each item lasts 1000 ms;
// changing it moves both together.
constexpr int kSubtitles = 20;
const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::string subtitles()
{
    std::string items;
    for (int i = 0; i < kSubtitles; ++i) {
        items += std::string(i == 0 ? "" : ",") + "{\"start\":" + std::to_string(i * 1000) + ",\"end\":"
            + std::to_string((i + 1) * 1000) + ",\"content\":\"Subtitle line " + std::to_string(i + 1) + "\"}";
    }
    return "{\"items\":[" + items + "],\"font\":\"" + kFont + "\"}";
}

// Puts a font library holding one registered face in place as the shared font source for this
// object's lifetime, then puts the earlier source back.
class Fonts {
public:
    Fonts()
    {
        FT_Init_FreeType(&mLibrary);
        mFonts.reset(new TextFontLibrary(mLibrary));
        mFonts->allowFolder("/usr/share/fonts/truetype");
        mFonts->registerFile(kFont);
        mFonts->setDefaultFile(kFont);
        mPrevious = TextFontSource::Shared();
        // The shared source gets a raw pointer, while ownership stays with mFonts.
        TextFontSource::SetShared(mFonts.get());
    }
    ~Fonts()
    {
        // The order matters: the earlier source returns first, so the shared pointer does not
        // outlive the library it names, and FreeType closes last because mFonts was built on it.
        TextFontSource::SetShared(mPrevious);
        mFonts.reset();
        FT_Done_FreeType(mLibrary);
    }

private:
    FT_Library mLibrary = nullptr;
    std::unique_ptr<TextFontLibrary> mFonts;
    TextFontSource* mPrevious = nullptr;
};

// Member order is part of the design: fonts and seed are built before the edit and destroyed after
// it, so the edit is torn down while its font source still exists.
struct SmartEdit {
    SmartEdit()
        : edit(NQEdit::NQJXOptions(kWidth, kHeight, kFps), false, 0, -1)
    {
        // A fixed seed, shared before the smart track is made, gives each run the same random
        // starting state.
        seed.engine.seed(1);
        NQVideoEngine::Tindra::RandomTool::SetSharedSeed(&seed);
        edit.setDuration(kSubtitles);
        edit.addAllowedRoot("/usr/share/fonts/truetype");
        NQEdit::NQJX_ERROR_CODE error = NQEdit::NQJX_ERROR;
        track = edit.createSmartTrack(NQEdit::NQJXSmartTrackTypeTypeAnimation, subtitles(), 0.0, &error);
        // A constructor cannot report the failure, so track stays null and each benchmark has to
        // test it before drawing.
        if (track != nullptr) {
            edit.addGroupAtIndex(-1)->addTrack(track, 0.0);
        }
    }
    // Runs before the members are destroyed, so the shared pointer is cleared while seed is still
    // alive.
    ~SmartEdit() { NQVideoEngine::Tindra::RandomTool::SetSharedSeed(nullptr); }

    Fonts fonts;
    NQVideoEngine::Tindra::RandomSeed seed;
    NQEdit::NQJXEditManager edit;
    NQEdit::NQJXSmartTrack* track = nullptr;
};

void BM_EditSmartTrackFrame(benchmark::State& state)
{
    SmartEdit s;
    if (s.track == nullptr) {
        state.SkipWithError("smart track not created");
        return;
    }
    // 20 s at 30 fps is 600 frames; after frame 599 the loop wraps to 0.
    const long long frames = static_cast<long long>(kSubtitles * kFps);
    long long frame = 0;
    for (auto _ : state) {
        s.edit.setCurrentFrame(frame++ % frames);
        s.edit.draw();
        // Waits for the GPU, so the measured time covers the rendering as well as the submission
        // of commands.
        Driver::GL()->glFinish();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EditSmartTrackFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EditSmartTrackRebuildFrame(benchmark::State& state)
{
    SmartEdit s;
    if (s.track == nullptr) {
        state.SkipWithError("smart track not created");
        return;
    }
    int k = 0;
    for (auto _ : state) {
        // Alternates 10, 11, 10, so each call passes a value different from the last and counts as
        // a change.
        s.track->setAttribute("space", NQEdit::NQJXVariant(10 + (k++ % 2)));
        s.edit.setCurrentFrame(300);
        s.edit.draw();
        Driver::GL()->glFinish();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EditSmartTrackRebuildFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// Three 1080p video tracks (the same 5 s clip made with the ffmpeg command line), an adjustment track with a
// gaussian blur over them, and the smart track on top.
void BM_EditAdjustmentOverThreeVideosAndSmartTrack(benchmark::State& state)
{
    const std::string clip = mediabench::decodeFixture();
    SmartEdit s;
    if (s.track == nullptr) {
        state.SkipWithError("smart track not created");
        return;
    }
    s.edit.addAllowedRoot(mediabench::workDir());
    for (int i = 0; i < 3; ++i) {
        NQEdit::NQJX_ERROR_CODE error = NQEdit::NQJX_ERROR;
        NQEdit::NQJXMediaTrack* video
            = s.edit.createMediaTrack(NQEdit::NQJXResource(NQEdit::NQJXResourceTypeMedia, clip), 5.0, &error);
        if (video == nullptr) {
            state.SkipWithError("video track not created");
            return;
        }
        // Indices 0 to 2 go in ahead of the smart track's group, which the constructor already
        // added; the adjustment group then takes 3, leaving the smart track last.
        s.edit.addGroupAtIndex(i)->addTrack(video, 0.0);
    }
    NQEdit::NQJXAdjustmentTrack* adjustment = s.edit.createAdjustmentTrack(5.0);
    if (adjustment == nullptr
        || adjustment->addGenericEffect(NQEdit::NQJXGenericEffectGaussianBlur, 5.0, -1) == nullptr) {
        state.SkipWithError("adjustment track or its blur not created");
        return;
    }
    s.edit.addGroupAtIndex(3)->addTrack(adjustment, 0.0);
    // The videos and the adjustment last 5 s, so the loop stays within their 150 frames although
    // the edit runs for 20 s.
    const long long frames = static_cast<long long>(5 * kFps);
    long long frame = 0;
    for (auto _ : state) {
        s.edit.setCurrentFrame(frame++ % frames);
        s.edit.draw();
        Driver::GL()->glFinish();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EditAdjustmentOverThreeVideosAndSmartTrack)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    const int result = runGLBenchmarks(argc, argv);
    // Removed after the benchmarks have run, because the video tracks read their clip from there.
    mediabench::removeWorkDir();
    return result;
}
