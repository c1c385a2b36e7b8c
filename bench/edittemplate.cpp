// Three template tracks side by side in a 1080p edit, each playing a template of the repository's examples/,
// against the same templates drawn through their own render contexts alone. Time per frame.
#include <benchmark/benchmark.h>

#include <QOpenGLContext>

#include <dirent.h>
#include <unistd.h>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

#include "GLBenchMain.h"
#include "edit/NQTemplateTrackImpl.h"
#include "edit/include/NQJXEditManager.h"
#include "edit/include/NQJXTrackGroup.h"
#include "gl/Driver.h"
#include "runtime/RenderContext.h"
#include "template/Config.h"
#include "template/jx2/JX2_TemplateConstructor.h"

using namespace NQVideoEngine::Core;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr double kFps = 30.0;
constexpr int kTracks = 3;

// The template folders of examples/ (those holding a jx.json), used in turn for the three tracks.
std::vector<std::string> exampleTemplates()
{
    std::vector<std::string> folders;
    const std::string root = std::string(NQ_SOURCE_DIR) + "/examples";
    // A folder that cannot be opened gives an empty list. readdir promises no order, so which
    // templates come first depends on the file system.
    if (DIR* dir = opendir(root.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string folder = root + "/" + entry->d_name;
            if (entry->d_name[0] != '.' && access((folder + "/jx.json").c_str(), R_OK) == 0) {
                folders.push_back(folder);
            }
        }
        closedir(dir);
    }
    return folders;
}

// Both benchmarks choose through this function, so track i and context i play the same template.
// Indices wrap: with two folders, 0, 1, 2 give the first, second and first again. With no folders
// the path is empty, and the callers' own checks report the failure.
std::string templateFor(int index)
{
    // Scanned once, on the first call, so the order stays the same for the whole process.
    static const std::vector<std::string> folders = exampleTemplates();
    return folders.empty() ? std::string() : folders[static_cast<size_t>(index) % folders.size()];
}

void BM_EditThreeTemplateTracks(benchmark::State& state)
{
    NQEdit::NQJXEditManager edit(NQEdit::NQJXOptions(kWidth, kHeight, kFps), false, 0, -1);
    edit.setDuration(5.0);
    NQEdit::NQJXTrackGroup* group = edit.addGroupAtIndex(-1);
    for (int i = 0; i < kTracks; ++i) {
        NQEdit::NQJX_ERROR_CODE error = NQEdit::NQJX_ERROR;
        NQEdit::NQJXTemplateTrack* track = edit.createTemplateTrack(
            NQEdit::NQJXResource(NQEdit::NQJXResourceTypeTemplate, templateFor(i)), 5.0, false, &error);
        if (track == nullptr) {
            state.SkipWithError("template track not created");
            return;
        }
        // A third of the width each, side by side.
        const float scale = static_cast<float>(kWidth) / kTracks / std::max(1, track->trackWidth());
        // One factor for both axes keeps the proportions: a template 1080 wide gets 640 / 1080,
        // about 0.59. The lower bound of 1 keeps a zero width from dividing by zero.
        track->setTrackScale(scale, scale);
        // Centres of the three thirds: 1920 / 6 times 1, 3 and 5 gives x = 320, 960 and 1600, at y
        // = 540.
        track->setTrackPosition(kWidth / (2.0f * kTracks) * (2 * i + 1), kHeight / 2.0f);
        group->addTrack(track, 0.0);
    }
    long long frame = 0;
    for (auto _ : state) {
        // 150 frames are the 5 s given to the edit and its tracks.
        edit.setCurrentFrame(frame++ % 150);
        edit.draw();
        Driver::GL()->glFinish();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EditThreeTemplateTracks)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: each template in a render context of its own, drawn in turn.
void BM_ThreeRenderContextsAlone(benchmark::State& state)
{
    JX2_TemplateConstructor::RegisterLoader();
    // Declared before the contexts so that it is destroyed after them: each context was given a
    // raw pointer to its Config. Growing the vector moves the owning pointers, not the Config
    // objects.
    std::vector<std::unique_ptr<Config>> configs;
    std::vector<std::unique_ptr<RenderContext>> contexts;
    for (int i = 0; i < kTracks; ++i) {
        configs.emplace_back(new Config(templateFor(i), false));
        contexts.emplace_back(new RenderContext(configs.back().get(), QOpenGLContext::currentContext(), false, 0, -1));
        if (!contexts.back()->isValid()) {
            state.SkipWithError("template not loaded");
            return;
        }
    }
    long long frame = 0;
    for (auto _ : state) {
        // One time is shared by the three contexts and wraps at the same 150 frames as the edit,
        // so both benchmarks cover the same span.
        const TimeUnit t(static_cast<long long>(frame++ % 150), kFps);
        for (auto& context : contexts) {
            context->setCurrentCompTime(t);
            context->draw();
        }
        // A single wait after all three draws, matching the one wait per frame in the edit
        // benchmark.
        Driver::GL()->glFinish();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ThreeRenderContextsAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return runGLBenchmarks(argc, argv);
}
