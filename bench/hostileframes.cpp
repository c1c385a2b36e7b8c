// One frame of templates that used to take minutes, as render_frame draws it (open, draw, read back): a Bodymovin
// solid under a zig-zag mask of 2,000 and 20,000 points (opaque, at half opacity, grown by 5 px), a JX2 shape layer
// of 1,000, 5,000 and 20,000 groups, each a rectangle stroked 4 px, and one of 50 to 200 groups, each of 50 or 100
// copies of an ellipse under one stroke. Past the masks' bounds a mask is refused with a log line (its frame drawn
// without it); strokes folding over themselves past their bound are refused, and the shape layer draws the brushes
// its frame's budget holds. Measured on this machine (Mesa llvmpipe, shared with other jobs), before the bounds and
// after: the 20,000-point mask at half opacity 38.6 s (71 s on another run), 20 ms; opaque 1.0 s, 26 ms; the
// 2,000-point mask grown 0.84 s, 22 ms (the 20,000-point one grown more than 150 s before, 25 ms after); 5,000
// groups 4.8 s, 2.2 to 4.4 s; 20,000 groups 16.2 s, 3.3 to 5.0 s; 50 groups of 50 copies 5.1 s, 0.34 s; 100 groups
// of 100 copies 172 s, 0.54 s; 200 of 100 more than 240 s (render_frame killed), 0.79 s. Twenty 1080p shape layers of
// 2,000 stroked groups spread over the picture, each layer with a budget of its own and with one budget for the frame
// (load 70 to 80 on 15 cores): one layer 17.2 s and 9.2 s, twenty layers 219 s and 10.0 s.
#include <benchmark/benchmark.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "../tools/TemplateRender.h"
#include "MediaBench.h"
#include "TemplateBenchMain.h"
#include "support/HostileTemplates.h"

namespace {

QOpenGLContext* gContext = nullptr;

std::string writeFolder(const std::string& name, const std::string& file, const std::string& text)
{
    const std::string folder = mediabench::workDir() + "/" + name;
    mediabench::runTimed("mkdir -p '" + folder + "'");
    std::ofstream(folder + "/" + file) << text;
    return folder;
}

void frameOf(benchmark::State& state, const std::string& folder)
{
    std::vector<unsigned char> rgba;
    for (auto _ : state) {
        nqtool::TemplateRenderer renderer;
        std::string error;
        if (!renderer.open(gContext, folder, 0, 0, 0, error) || !renderer.render(0, rgba, true)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
}

// Arguments: points, opacity (percent), expansion (pixels).
void BM_ZigzagMaskFrame(benchmark::State& state)
{
    const int points = static_cast<int>(state.range(0));
    const int opacity = static_cast<int>(state.range(1));
    const int expansion = static_cast<int>(state.range(2));
    frameOf(state,
        writeFolder("zigzag_" + std::to_string(points) + "_" + std::to_string(opacity) + "_" + std::to_string(expansion),
            "data.json", nqtest::zigzagMaskedSolid(points, "a", opacity, expansion)));
}
BENCHMARK(BM_ZigzagMaskFrame)
    ->ArgNames({"points", "opacity", "grown"})
    ->ArgsProduct({{2000, 20000}, {100}, {0}})
    ->Args({2000, 50, 0})
    ->Args({20000, 50, 0})
    ->Args({2000, 100, 5})
    ->Args({20000, 100, 5})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Argument: the groups of the shape layer.
void BM_StrokedGroupsFrame(benchmark::State& state)
{
    const int groups = static_cast<int>(state.range(0));
    frameOf(state, writeFolder("groups_" + std::to_string(groups), "jx.json", nqtest::strokedGroups(groups)));
}
BENCHMARK(BM_StrokedGroupsFrame)
    ->ArgName("groups")
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Arguments: the groups of the shape layer, the copies of one ellipse under each group's stroke.
void BM_StrokedCopiesFrame(benchmark::State& state)
{
    const int groups = static_cast<int>(state.range(0));
    const int copies = static_cast<int>(state.range(1));
    frameOf(state,
        writeFolder("copies_" + std::to_string(groups) + "_" + std::to_string(copies), "jx.json",
            nqtest::strokedCopies(groups, copies)));
}
BENCHMARK(BM_StrokedCopiesFrame)
    ->ArgNames({"groups", "copies"})
    ->Args({50, 50})
    ->Args({100, 100})
    ->Args({200, 100})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Arguments: shape layers, groups of each; at 1920 x 1080, each group's rectangle at its own place.
void BM_StrokedLayersFrame(benchmark::State& state)
{
    const int layers = static_cast<int>(state.range(0));
    const int groups = static_cast<int>(state.range(1));
    frameOf(state,
        writeFolder("layers_" + std::to_string(layers) + "_" + std::to_string(groups), "jx.json",
            nqtest::strokedGroupLayers(layers, groups, 1920, 1080)));
}
BENCHMARK(BM_StrokedLayersFrame)
    ->ArgNames({"layers", "groups"})
    ->Args({1, 2000})
    ->Args({20, 2000})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return runTemplateBenchmarks(argc, argv, gContext);
}
