// A 1080p edit with one smart track of 20 animated subtitles set in DejaVu Sans. Time per frame, and the cost
// of a frame that rebuilds the subtitles after an attribute change.
#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <string>

#include "GLBenchMain.h"
#include "edit/RandomTool.h"
#include "edit/include/NQJXEditManager.h"
#include "edit/include/NQJXSmartTrack.h"
#include "edit/include/NQJXTrackGroup.h"
#include "gl/Driver.h"
#include "text/TextFontSource.h"

using namespace NQVideoEngine::Core;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr double kFps = 30.0;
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
        TextFontSource::SetShared(mFonts.get());
    }
    ~Fonts()
    {
        TextFontSource::SetShared(mPrevious);
        mFonts.reset();
        FT_Done_FreeType(mLibrary);
    }

private:
    FT_Library mLibrary = nullptr;
    std::unique_ptr<TextFontLibrary> mFonts;
    TextFontSource* mPrevious = nullptr;
};

struct SmartEdit {
    SmartEdit()
        : edit(NQEdit::NQJXOptions(kWidth, kHeight, kFps), false, 0, -1)
    {
        seed.engine.seed(1);
        NQVideoEngine::Tindra::RandomTool::SetSharedSeed(&seed);
        edit.setDuration(kSubtitles);
        edit.addAllowedRoot("/usr/share/fonts/truetype");
        NQEdit::NQJX_ERROR_CODE error = NQEdit::NQJX_ERROR;
        track = edit.createSmartTrack(NQEdit::NQJXSmartTrackTypeTypeAnimation, subtitles(), 0.0, &error);
        if (track != nullptr) {
            edit.addGroupAtIndex(-1)->addTrack(track, 0.0);
        }
    }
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
    const long long frames = static_cast<long long>(kSubtitles * kFps);
    long long frame = 0;
    for (auto _ : state) {
        s.edit.setCurrentFrame(frame++ % frames);
        s.edit.draw();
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
        s.track->setAttribute("space", NQEdit::NQJXVariant(10 + (k++ % 2)));
        s.edit.setCurrentFrame(300);
        s.edit.draw();
        Driver::GL()->glFinish();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EditSmartTrackRebuildFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return runGLBenchmarks(argc, argv);
}
