// SVG import: reading generated documents and turning them into a shape layer.
#include <cstdio>
#include <memory>
#include <string>

#include "GLBenchMain.h"
#include "edit/SVGParser.h"
#include "edit/SvgDocumentReader.h"
#include "gl/GLGlobalSettings.h"
#include "media/AVSourceTable.h"
#include "tree/RenderComp.h"
#include "tree/RenderShapeLayer.h"

using namespace NQVideoEngine::Core;
using NQVideoEngine::Tindra::SVGParser;

namespace {

// The width and height written out in document() are the same 1000, so page and composition agree;
// change them together.
constexpr int kSize = 1000;

std::string document(const std::string& body)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000\" height=\"1000\">" + body + "</svg>";
}

// One path of count line segments zigzagging across the page, about 16 bytes a segment.
std::string largePath(int count)
{
    // The start point makes the first L a full segment, so count commands give count segments.
    std::string d = "M0 0";
    char segment[64];
    for (int i = 0; i < count; ++i) {
        std::snprintf(
            segment, sizeof(segment), " L%.2f %.2f", (i * 7919 % 100000) / 100.0, (i * 104729 % 100000) / 100.0);
        d += segment;
    }
    return document("<path fill=\"#336699\" d=\"" + d + "\"/>");
}

// count small rectangles, every tenth one stroked as well.
std::string manyElements(int count)
{
    std::string body;
    char element[160];
    for (int i = 0; i < count; ++i) {
        // A grid of 100 columns with a pitch of 10: element 1234 lies in column 34 and row 12, at
        // x = 340, y = 120. Rows wrap after 100, so element 10000 would return to the origin. The
        // colour product is unsigned and may wrap; the mask keeps the six hex digits the format
        // expects, #3779b1 for element 1.
        std::snprintf(element, sizeof(element), "<rect x=\"%d\" y=\"%d\" width=\"8\" height=\"8\" fill=\"#%06x\"%s/>",
            i % 100 * 10, i / 100 % 100 * 10, (i * 2654435761u) & 0xFFFFFF,
            i % 10 == 0 ? " stroke=\"black\" stroke-width=\"2\"" : "");
        body += element;
    }
    return document(body);
}

// count gradients, each referring to the next, the last one with the stops; a rectangle uses each.
std::string gradientChain(int count)
{
    std::string body = "<defs>";
    for (int i = 0; i < count; ++i) {
        body += "<linearGradient id=\"g" + std::to_string(i) + "\"";
        // With count = 3, g0 refers to g1 and g1 to g2, and only g2 has stops. The rectangle using
        // g0 therefore needs count - 1 hops to find its colours. Walking the chain afresh for each
        // rectangle would take count * (count - 1) / 2 hops, about 50 million for 10000.
        if (i + 1 < count) {
            body += " href=\"#g" + std::to_string(i + 1) + "\"/>";
        } else {
            body += "><stop offset=\"0\" stop-color=\"red\"/><stop offset=\"1\" stop-color=\"blue\"/></linearGradient>";
        }
    }
    body += "</defs>";
    for (int i = 0; i < count; ++i) {
        body += "<rect width=\"10\" height=\"10\" fill=\"url(#g" + std::to_string(i) + ")\"/>";
    }
    return document(body);
}

// A composition for the shape layer of each import.
struct Scene {
    // Members are destroyed in reverse order, so comp goes first, while the settings and the table
    // it was given still exist.
    std::shared_ptr<GLGlobalSettings> settings = std::make_shared<GLGlobalSettings>(nullptr);
    std::shared_ptr<AVSourceTable> table = std::make_shared<AVSourceTable>();
    std::unique_ptr<RenderComp> comp;

    Scene()
        : comp(std::make_unique<RenderComp>(nullptr, kSize, kSize, 30, "svg"))
    {
        comp->setGLGlobalSettings(settings);
        comp->setSourceTable(table);
    }
};

// The text is generated by the caller, before the clock starts. The parser is created and
// destroyed within each iteration, so freeing the parsed image counts too.
void parse(benchmark::State& state, const std::string& text)
{
    for (auto _ : state) {
        std::unique_ptr<SVGParser> parser(SVGParser::FromString(text.c_str(), static_cast<long long>(text.size())));
        // Stops at once, so that the time of a failed parse is not reported as a result.
        if (!parser->hasImage()) {
            state.SkipWithError("the document does not parse");
            return;
        }
        benchmark::DoNotOptimize(parser->image()->shapes.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["document_kB"] = static_cast<double>(text.size()) / 1000.0;
}

// Parse and shape layer; the composition is made and dropped outside the clock.
void import(benchmark::State& state, const std::string& text)
{
    for (auto _ : state) {
        state.PauseTiming();
        // A new composition each time, so no import meets the layer of an earlier one.
        auto scene = std::make_unique<Scene>();
        state.ResumeTiming();
        std::unique_ptr<SVGParser> parser(SVGParser::FromString(text.c_str(), static_cast<long long>(text.size())));
        RenderShapeLayer* layer = parser->buildShapeLayer(scene->comp.get());
        if (layer == nullptr) {
            state.SkipWithError("no shape layer");
            return;
        }
        benchmark::DoNotOptimize(layer);
        state.PauseTiming();
        // Only the scene is dropped off the clock. The parser lives until the end of the loop
        // body, after timing has resumed, so its release is measured, and it outlives the
        // composition.
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["document_kB"] = static_cast<double>(text.size()) / 1000.0;
}

void BM_SvgParseLargePath(benchmark::State& state)
{
    parse(state, largePath(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_SvgParseLargePath)->Arg(25000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_SvgImportLargePath(benchmark::State& state)
{
    import(state, largePath(static_cast<int>(state.range(0))));
}
// At about 16 bytes a segment, the largest document is some 20 MB.
BENCHMARK(BM_SvgImportLargePath)->Arg(25000)->Arg(100000)->Arg(200000)->Arg(1250000)->Unit(benchmark::kMillisecond);

void BM_SvgImportManyElements(benchmark::State& state)
{
    import(state, manyElements(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_SvgImportManyElements)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_SvgParseGradientChain(benchmark::State& state)
{
    parse(state, gradientChain(static_cast<int>(state.range(0))));
}
// The sizes grow tenfold from first to last, so a cost that rises faster than the chain length
// shows up in the times.
BENCHMARK(BM_SvgParseGradientChain)->Arg(1000)->Arg(4000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runGLBenchmarks(argc, argv);
}
