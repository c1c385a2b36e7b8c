// Kinetic typography: building the layers of N subtitles into a composition, and drawing a frame of a build.
#include <memory>
#include <string>
#include <vector>

#include "GLBenchMain.h"
#include "core/TimeUnit.h"
#include "edit/RandomTool.h"
#include "edit/RozuZuruviBuilder.h"
#include "gl/Driver.h"
#include "gl/GLGlobalSettings.h"
#include "media/AVSourceTable.h"
#include "runtime/RenderSettings.h"
#include "tree/RenderComp.h"

using namespace NQVideoEngine::Core;
using NQVideoEngine::Tindra::RandomSeed;
using NQVideoEngine::Tindra::RandomTool;
using NQVideoEngine::Tindra::RozuZuruviBuilder;
using NQVideoEngine::Tindra::RozuZuruviOptions;
using NQVideoEngine::Tindra::SRTParser;
using NQVideoEngine::Tindra::TypeAnimationManager;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr long long kLineMs = 1200;

// count subtitles of two to five words, one every 1.2 s, set in DejaVu Sans with the default styles.
RozuZuruviOptions options(int count)
{
    static const char* const kWords[] = {"kinetic", "type", "moves", "along", "with", "every", "line", "of", "text"};
    std::vector<SRTParser::SubtitleItem> items;
    for (int i = 0; i < count; ++i) {
        std::string text;
        for (int w = 0; w < 2 + i % 4; ++w) {
            text += std::string(w > 0 ? " " : "") + kWords[(i * 3 + w) % 9];
        }
        items.push_back({i * kLineMs, (i + 1) * kLineMs, text});
    }
    RozuZuruviOptions o(items);
    o.setFontFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    return o;
}

// A composition long enough for the subtitles, in its own GL settings, with the random draws seeded.
struct Scene {
    RandomSeed seed;
    std::shared_ptr<GLGlobalSettings> settings = std::make_shared<GLGlobalSettings>(nullptr);
    std::shared_ptr<AVSourceTable> table = std::make_shared<AVSourceTable>();
    std::unique_ptr<RenderComp> comp;

    explicit Scene(int count)
        : comp(std::make_unique<RenderComp>(nullptr, kWidth, kHeight, 30, "kinetic"))
    {
        seed.engine.seed(7);
        RandomTool::SetSharedSeed(&seed);
        comp->setGLGlobalSettings(settings);
        comp->setSourceTable(table);
        comp->setFrameRate(30);
        comp->setCompDuration(TimeUnit(static_cast<double>(count * kLineMs) / 1000.0 + 1.0, 30.0), false);
    }
    ~Scene()
    {
        comp.reset();
        settings->updateAfterDraw(TimeUnit());
        RandomTool::SetSharedSeed(nullptr);
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    void draw(const TimeUnit& t)
    {
        settings->updateBeforeDraw(t);
        comp->setCurrentCompTime(t);
        comp->draw(nullptr, t);
        Driver::GL()->glFinish();
    }
};

// The build of N subtitles (their layers and keyframes); the layers are removed outside the clock.
void BM_KineticBuild(benchmark::State& state)
{
    RenderSettings::LoadSystemFont();
    const int count = static_cast<int>(state.range(0));
    Scene scene(count);
    for (auto _ : state) {
        RozuZuruviBuilder builder(options(count));
        builder.build(scene.comp.get());
        benchmark::DoNotOptimize(builder.layerIds.data());
        state.PauseTiming();
        builder.clear(scene.comp.get());
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_KineticBuild)->Arg(10)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

// One 720p frame per iteration of a build of N subtitles, frames advancing through the animation.
void BM_KineticFrame(benchmark::State& state)
{
    RenderSettings::LoadSystemFont();
    const int count = static_cast<int>(state.range(0));
    Scene scene(count);
    RozuZuruviBuilder builder(options(count));
    builder.build(scene.comp.get());
    const long long frames = count * kLineMs * 30 / 1000;
    long long frame = 0;
    scene.draw(TimeUnit(frame++, 30.0));
    for (auto _ : state) {
        scene.draw(TimeUnit(frame++ % frames, 30.0));
    }
    builder.clear(scene.comp.get());
}
BENCHMARK(BM_KineticFrame)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runGLBenchmarks(argc, argv);
}
