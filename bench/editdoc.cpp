// Saving and loading an editing document of 200 media tracks with keyframes.
#include <string>

#include "GLBenchMain.h"
#include "MediaBench.h"
#include "edit/include/NQJXEditManager.h"
#include "edit/include/NQJXMediaTrack.h"
#include "edit/include/NQJXTrackGroup.h"

using namespace NQEdit;

namespace {

constexpr int kTracks = 200;

// The image is made by ffmpeg on the first call only; later calls, from either benchmark, return
// the same path, so the file has to outlive them all.
const std::string& stillImage()
{
    static const std::string path = [] {
        const std::string p = mediabench::workDir() + "/still.png";
        mediabench::runTimed(
            "ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i testsrc2=s=320x240 -frames:v 1 " + p);
        return p;
    }();
    return path;
}

// 200 image tracks, one after the other in groups of ten, each with position, scale and opacity keyframes.
void fill(NQJXEditManager& edit)
{
    const NQJXResource image(NQJXResourceTypeMedia, stillImage());
    NQJXTrackGroup* group = nullptr;
    for (int i = 0; i < kTracks; ++i) {
        // True at i = 0 as well, so the first track already finds a group.
        if (i % 10 == 0) {
            group = edit.addGroupAtIndex(-1);
        }
        NQJXMediaTrack* track = edit.createMediaTrack(image, 2.0);
        // Stopping here leaves fewer than kTracks tracks, which the callers notice by counting
        // them.
        if (track == nullptr || group == nullptr) {
            return;
        }
        // Starts repeat in each group: track 13 begins at 3 * 2.0 = 6 s, and the tenth track of a
        // group ends at 20 s, the duration both benchmarks set.
        group->addTrack(track, (i % 10) * 2.0);
        track->setTrackRotation(static_cast<float>(i));
        // Five keys per property, at times counted from the group's start: track 13 gets 6000 to
        // 8000 ms. Over them f runs from 0 to 2, so scale goes from 1 to 3 and opacity from 1 to
        // 0.5.
        for (long long ms = 0; ms <= 2000; ms += 500) {
            const float f = static_cast<float>(ms) / 1000.0f;
            track->addKeyframeData(NQJXKeyframeTypePosition, (i % 10) * 2000 + ms,
                NQJXVariant(NQJXVec2{f * 100, f * 50}), NQJXProgressInterpolatorLinear);
            track->addKeyframeData(NQJXKeyframeTypeScale, (i % 10) * 2000 + ms, NQJXVariant(NQJXVec2{1 + f, 1 + f}),
                NQJXProgressInterpolatorLinear);
            track->addKeyframeData(NQJXKeyframeTypeOpacity, (i % 10) * 2000 + ms, NQJXVariant(1.0f - f / 4),
                NQJXProgressInterpolatorLinear);
        }
    }
}

void BM_SaveDocumentOf200MediaTracks(benchmark::State& state)
{
    NQJXEditManager edit(NQJXOptions(1280, 720, 30), false, 0, -1);
    edit.setDuration(20.0);
    fill(edit);
    if (edit.tracks().size() != static_cast<size_t>(kTracks)) {
        state.SkipWithError("the edit could not be built");
        return;
    }
    size_t bytes = 0;
    // Building the edit stays outside the loop, so only serialising is timed.
    for (auto _ : state) {
        const std::string text = edit.toJson();
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["document_bytes"] = static_cast<double>(bytes);
    state.SetItemsProcessed(state.iterations() * kTracks);
}
BENCHMARK(BM_SaveDocumentOf200MediaTracks)->Unit(benchmark::kMillisecond);

// Each round rebuilds the whole edit from the document in the same session.
void BM_LoadDocumentOf200MediaTracks(benchmark::State& state)
{
    // Only the text outlives the block: the source edit is destroyed before the one that loads is
    // created.
    std::string text;
    {
        NQJXEditManager source(NQJXOptions(1280, 720, 30), false, 0, -1);
        source.setDuration(20.0);
        fill(source);
        text = source.toJson();
    }
    NQJXEditManager edit(NQJXOptions(1280, 720, 30), false, 0, -1);
    edit.setDocumentFolder(mediabench::workDir());
    for (auto _ : state) {
        // The exact count also catches a load that adds to the previous round's tracks, which
        // would give 400 in the second round.
        if (!edit.loadFromJson(text) || edit.tracks().size() != static_cast<size_t>(kTracks)) {
            state.SkipWithError("the document did not load");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kTracks);
}
BENCHMARK(BM_LoadDocumentOf200MediaTracks)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    const int result = runGLBenchmarks(argc, argv);
    // Runs after all benchmarks, since the still image they share lies in this folder.
    mediabench::removeWorkDir();
    return result;
}
