// Loading editing documents of many track groups: 1,000 to 64,000 groups, each listing an adjustment track of its
// own and the one before (which moves it out of the group before), so that every track added is looked up in the
// group it leaves. The time per group stays flat when the groups are found by id. Measured on this machine (a
// shared one), before the index and after: 1,000 groups 42 ms, 37 ms; 4,000 174 ms, 134 ms; 16,000 1.19 s, 0.57 s;
// 64,000 13.5 s, 2.55 s (42 to 210 us a group before, 33 to 40 us after). Another run: 1,000 49 ms, 50 ms; 4,000
// 203 ms, 183 ms; 16,000 864 ms, 535 ms; 64,000 8.31 s, 2.51 s (49 to 130 us a group before, 33 to 50 us after).
#include <string>

#include "GLBenchMain.h"
#include "edit/include/NQJXEditManager.h"

using namespace NQEdit;

namespace {

std::string document(int groups)
{
    std::string tracks;
    std::string lists;
    for (int i = 0; i < groups; ++i) {
        const std::string n = std::to_string(i);
        tracks += std::string(i > 0 ? "," : "") + "{\"type\":5,\"base\":{\"id\":\"t" + n + "\",\"t_sta\":0,\"t_dur\":1}}";
        lists += std::string(i > 0 ? "," : "") + "{\"id\":\"g" + n + "\",\"tracks\":[\"t" + n + "\""
            + (i > 0 ? ",\"t" + std::to_string(i - 1) + "\"" : std::string()) + "]}";
    }
    return "{\"options\":{\"width\":64,\"height\":64,\"fps\":30},\"composite\":[],\"base\":{\"name\":\"main\","
           "\"width\":64,\"height\":64,\"dur_f\":30,\"fps\":30.0,\"tracks\":["
        + tracks + "],\"groups\":[" + lists + "]}}";
}

// Argument: the number of groups.
void BM_LoadDocumentOfGroups(benchmark::State& state)
{
    const int groups = static_cast<int>(state.range(0));
    const std::string text = document(groups);
    for (auto _ : state) {
        NQJXEditManager edit(NQJXOptions(64, 64, 30), false, 0, -1);
        if (!edit.loadFromJson(text) || edit.tracks().size() != static_cast<size_t>(groups)) {
            state.SkipWithError("the document did not load");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * groups);
    state.counters["us_per_group"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * groups, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LoadDocumentOfGroups)
    ->ArgName("groups")
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->Arg(64000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return runGLBenchmarks(argc, argv);
}
