// Capture of a generated host composition by the plug-in: 100 layers over 300 frames, every stream driven by
// an enabled expression, so every leaf is baked and sampled once per frame. The host call count per capture
// is deterministic and is the figure to keep from growing.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <QByteArray>
#include <QString>

#include "CommonUtils.h"
#include "FakeHost.h"
#include "Model/Stream/BaseStream.h"

using namespace NQVideoEngine::Fennick;

namespace {

// A project is generated as JSON and parsed into an in-memory host, and each iteration then
// captures all its layers. For a layer, the stream tree is loaded and serialised, and the leaves
// of its transform group are sampled over the layer's time. The host logs its calls; clearing the
// log at the start of an iteration and reading its length at the end gives the count for one
// capture.
constexpr int kLayers = 100;
constexpr int kFrameRate = 30;
constexpr int kSeconds = 10; // 300 frames

QByteArray Fixture()
{
    // The two placeholders take the values at 0 and 10 seconds. That 10, like the layer duration
    // below, is literal and has to follow kSeconds.
    const QString expression = R"j("expression": {"text": "wiggle(2, 10)", "values": [{"time": 0, "value": %1},
        {"time": 10, "value": %2}]})j";
    QString layers;
    for (int i = 0; i < kLayers; ++i) {
        // Each arg call fills every occurrence of the lowest placeholder left, so the id also
        // lands in the name. The expression texts have their own placeholders filled before they
        // are inserted, which leaves none for a later arg call to hit.
        layers += QString(R"j({"id": %1, "name": "Layer %1", "in_point": 0, "duration": 10, "streams": [
            {"match_name": "ADBE Transform Group", "grouping": "named", "children": [
              {"match_name": "ADBE Anchor Point", "type": 1, "value": [0, 0, 0]},
              {"match_name": "ADBE Position", "type": 3, %2},
              {"match_name": "ADBE Scale", "type": 4, %3},
              {"match_name": "ADBE Rotate Z", %4},
              {"match_name": "ADBE Opacity", %5}]}]})j")
                      .arg(i + 1)
                      .arg(expression.arg("[0, 0]", "[640, 360]"))
                      .arg(expression.arg("[100, 100]", "[50, 50]"))
                      .arg(expression.arg("0", "360"))
                      .arg(expression.arg("100", "0"));
        // JSON allows no comma after the last element.
        if (i + 1 < kLayers) {
            layers += ",";
        }
    }
    return QString(R"j({"items": [{"id": 1, "name": "Main", "type": "comp", "width": 1280, "height": 720,
        "comp": {"frame_rate": %1, "duration": %2, "layers": [%3]}}]})j")
        .arg(kFrameRate)
        .arg(kSeconds)
        .arg(layers)
        .toUtf8();
}

void CaptureLayer(HostStandIn::FakeHost& host, AEGP_LayerH layer, const AEGP_DynamicStreamSuite5* dynamic)
{
    SPBasicSuite* pica = host.pica();
    AEGP_StreamRefH rootRef = nullptr;
    dynamic->AEGP_GetNewStreamRefForLayer(1, layer, &rootRef);
    // The pointer owns the tree until the function returns; the transform group taken from it
    // below is only borrowed.
    std::unique_ptr<BaseStream> root(BaseStream::CreateStream(pica, 1, nullptr, rootRef, 0, layer));
    root->loadStream(pica, 1, 1.0);
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    root->toJson(writer, false);
    benchmark::DoNotOptimize(buffer.GetSize());

    // Every-frame sampling of each transform leaf over the layer's window.
    A_Time inPoint, duration, compDuration;
    double start, length, comp, frame;
    // This call fills all seven time variables, which are uninitialised until then, so it has to
    // come before the sampling.
    CommonUtils::GenerationLayerTime(pica, 1, layer, inPoint, duration, compDuration, start, length, comp, frame);
    // The fixture gives a layer one top-level stream, the transform group, hence index 0.
    auto* transform = dynamic_cast<GroupStream*>(dynamic_cast<GroupStream*>(root.get())->getStream(0));
    for (int i = 0; i < transform->numProperties(); ++i) {
        std::pair<unsigned int, std::vector<float>> samples;
        CommonUtils::CollectFloatFunc(
            pica, 1, transform->getStream(i)->stream(), compDuration, start, length, comp, frame, samples);
        benchmark::DoNotOptimize(samples.second.data());
    }
}

void BM_CaptureComposition(benchmark::State& state)
{
    HostStandIn::FakeHost host;
    QString error;
    if (!HostStandIn::ParseProjectFixture(Fixture(), "/tmp", &host.project(), &error)) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    const void* suite = nullptr;
    // The suite is fetched once, ahead of the loop, so this call is not in the count.
    host.pica()->AcquireSuite(kAEGPDynamicStreamSuite, 5, &suite);
    const auto* dynamic = static_cast<const AEGP_DynamicStreamSuite5*>(suite);
    size_t calls = 0;
    for (auto _ : state) {
        host.clearCalls();
        // Layer ids start at 1, matching the i + 1 written by Fixture, and the composition's id is
        // 1.
        for (int id = 1; id <= kLayers; ++id) {
            CaptureLayer(host, host.layerHandle(1, id), dynamic);
        }
        calls = host.calls().size();
    }
    state.counters["host_calls"] = static_cast<double>(calls);
    // The label carries the exact integer, since the console output may shorten a large counter.
    state.SetLabel("host calls per capture: " + std::to_string(calls));
    state.counters["layers"] = kLayers;
    state.counters["frames"] = kFrameRate * kSeconds;
}

} // namespace

BENCHMARK(BM_CaptureComposition)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
