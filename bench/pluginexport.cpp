// Export of a generated host composition by the plug-in's document model: 100 solid layers with keyed transforms
// over 300 frames, captured from the in-memory host, then written as a normal template (the newer document, its
// animation and data files, the assets). Capture and writing are timed apart; the host call counts are
// deterministic and are the figures to keep from growing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include "FakeHost.h"
#include "Fennick.h"
#include "Model/AssetsBin.h"
#include "Model/DocumentModel.h"
#include "Model/ZudezodaExtraData.h"

using namespace NQVideoEngine::Fennick;

namespace {

// One Export object, shared by both benchmarks, parses a generated project into an in-memory host,
// starts the plug-in on it and initialises the current document as a normal template. The capture
// benchmark times reload; the writing benchmark reloads once outside its loop and times the export
// to a folder. A setup error is kept as text and makes each benchmark skip itself. The host's call
// log is cleared before each timed step and its length is read afterwards.
constexpr int kLayers = 100;
constexpr int kFrameRate = 30;
constexpr int kSeconds = 10; // 300 frames

QByteArray Fixture()
{
    QString layers;
    for (int i = 0; i < kLayers; ++i) {
        // Spreads the layers across the width: layer index 34 gets 1258, and index 35 wraps from
        // 1295 to 15. As 37 and 1280 share no factor, the 100 positions all differ.
        const int x = (i * 37) % 1280;
        // The third placeholder occurs three times, as the static position and in the first and
        // last keys, and one arg call fills them all. The key times and the duration are literal
        // and have to follow kSeconds.
        layers += QString(R"j({"id": %1, "name": "Layer %1", "source_item": %2, "in_point": 0, "duration": 10,
            "flags": ["video"], "streams": [
            {"match_name": "ADBE Transform Group", "grouping": "named", "children": [
              {"match_name": "ADBE Anchor Point", "type": 3, "value": [20, 20]},
              {"match_name": "ADBE Position", "type": 3, "value": [%3, 360],
               "keys": [{"time": 0, "value": [%3, 0]}, {"time": 5, "value": [640, 360]}, {"time": 10, "value": [%3, 720]}]},
              {"match_name": "ADBE Scale", "type": 3, "value": [100, 100],
               "keys": [{"time": 0, "value": [50, 50], "interp": "bezier", "in_interp": "bezier"},
                        {"time": 10, "value": [150, 150], "interp": "bezier", "in_interp": "bezier"}]},
              {"match_name": "ADBE Rotate Z", "value": 0, "keys": [{"time": 0, "value": 0}, {"time": 10, "value": 360}]},
              {"match_name": "ADBE Opacity", "value": 100,
               "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 100}, {"time": 9, "value": 100}, {"time": 10, "value": 0}]}]}]})j")
                      .arg(i + 1)
                      .arg(2 + i % 10)
                      .arg(x);
        layers += ",";
    }
    // Drops the comma that the loop left after the last layer, which JSON would reject.
    layers.chop(1);
    QString solids;
    for (int i = 0; i < 10; ++i) {
        // Every solid starts with a comma because the list is appended directly after the
        // composition in the items array. Ids 2 to 11 are the ones the layers refer to through 2 +
        // i % 10, so each solid serves ten layers.
        solids += QString(R"j(, {"id": %1, "name": "Solid %1", "type": "solid", "width": 40, "height": 40,
            "color": [%2, 0.5, 0.25]})j")
                      .arg(2 + i)
                      .arg(i / 10.0);
    }
    return QString(R"j({"active_item": 1, "items": [{"id": 1, "name": "Main", "type": "comp", "width": 1280,
        "height": 720, "comp": {"frame_rate": %1, "duration": %2, "layers": [%3]}}%4]})j")
        .arg(kFrameRate)
        .arg(kSeconds)
        .arg(layers)
        .arg(solids)
        .toUtf8();
}

// The plug-in started over the generated project, saved in a scratch folder, with the normal kind installed.
struct Export {
    // The steps depend on their order: the environment is set before the plug-in starts, the
    // project is parsed before the host is handed over, and the document is initialised only after
    // a successful start. An early return leaves the reason in failure.
    Export()
    {
        // The final 0 keeps a platform the caller has already chosen, whereas the 1 on the next
        // line always redirects the configuration into the scratch folder.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        setenv("XDG_CONFIG_HOME", QDir(scratch.path()).filePath("config").toUtf8().constData(), 1);
        QString error;
        if (!HostStandIn::ParseProjectFixture(Fixture(), scratch.path(), &host.project(), &error)) {
            failure = error.toStdString();
            return;
        }
        host.project().path = QDir(scratch.path()).filePath("project.aep");
        // Creates an empty file, so the path given to the host's project exists on disk.
        QFile project(host.project().path);
        project.open(QIODevice::WriteOnly);
        project.close();
        out = QDir(scratch.path()).filePath("out");
        QDir().mkpath(out);
        AEGP_GlobalRefcon refcon = nullptr;
        if (EntryPointFunc(host.pica(), 1, 0, 1, &refcon) != A_Err_NONE) {
            failure = "the plug-in did not start";
            return;
        }
        DocumentModel::AssetsBin()->setHost(host.pica(), 1);
        DocumentModel::Current()->init(ZudezodaExtraData::Data(kTemplateNormal));
    }

    QTemporaryDir scratch;
    HostStandIn::FakeHost host;
    QString out;
    // Empty means that setup ran to its end; both benchmarks check this before they touch the
    // document.
    std::string failure;
};

Export& Shared()
{
    // Built on the first call, which a benchmark makes ahead of its timed loop, so setup is not
    // measured.
    static Export* const shared = new Export(); // the plug-in's application lives as long as the process
    return *shared;
}

void Report(benchmark::State& state, size_t calls)
{
    state.counters["host_calls"] = static_cast<double>(calls);
    state.SetLabel("host calls: " + std::to_string(calls));
    state.counters["layers"] = kLayers;
    state.counters["frames"] = kFrameRate * kSeconds;
}

void BM_ExportCapture(benchmark::State& state)
{
    Export& e = Shared();
    if (!e.failure.empty()) {
        state.SkipWithError(e.failure.c_str());
        return;
    }
    size_t calls = 0;
    for (auto _ : state) {
        e.host.clearCalls();
        if (!DocumentModel::Current()->reload(nullptr, nullptr)) {
            // SkipWithError only records the message, so the return is needed to leave the loop.
            state.SkipWithError("the composition was not loaded");
            return;
        }
        calls = e.host.calls().size();
    }
    Report(state, calls);
}

// format 1: the newer document alone; 2 both documents. Both write from the one capture that reload made.
void BM_ExportWriting(benchmark::State& state)
{
    Export& e = Shared();
    if (!e.failure.empty()) {
        state.SkipWithError(e.failure.c_str());
        return;
    }
    // Capturing here lets this benchmark run by itself, for example when a filter leaves out
    // BM_ExportCapture.
    if (!DocumentModel::Current()->reload(nullptr, nullptr)) {
        state.SkipWithError("the composition was not loaded");
        return;
    }
    size_t calls = 0;
    for (auto _ : state) {
        e.host.clearCalls();
        // Every iteration writes to the same folder, so from the second one on the export meets
        // the files of the one before.
        if (!DocumentModel::Current()->exportDocumentToFolder(
                e.out, nullptr, static_cast<int>(state.range(0)), false)) {
            state.SkipWithError("the export failed");
            return;
        }
        calls = e.host.calls().size();
    }
    Report(state, calls);
}

} // namespace

BENCHMARK(BM_ExportCapture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportWriting)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
