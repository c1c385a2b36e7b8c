// Shaping and box layout of mixed-script text.
#include "text/Text.h"
#include "properties/StyledText.h"
#include "text/FaceCollection.h"
#include "text/Renderer.h"
#include "text/TextFontSource.h"
#include "text/TextUtil.h"

#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <string>

using namespace NQVideoEngine::Core;

namespace {
// FreeType, the registered font files and the primary face, shared by the layouts of the whole
// run.
struct Fonts {
    FT_Library library = nullptr;
    std::unique_ptr<TextFontLibrary> set;
    FT_Face primary = nullptr;
    Fonts()
    {
        // The order matters: the font library is built on the FreeType handle, and the folder is
        // allowed before files from it are registered.
        FT_Init_FreeType(&library);
        set.reset(new TextFontLibrary(library));
        set->allowFolder("/usr/share/fonts/truetype");
        for (const char* path :
            {"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
                "/usr/share/fonts/truetype/noto/NotoSansHebrew-Regular.ttf",
                "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf",
                "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"}) {
            set->registerFile(path);
        }
        primary = set->faceForFile("/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", "", "", "");
    }
};

Fonts& fonts()
{
    // Built on the first call. That call comes from layout(), so the first timed layout of the
    // process also loads the fonts, and later ones reuse them.
    static Fonts f;
    return f;
}

// count code points of mixed Latin, Han, Hebrew, Arabic, digits and emoji, with spaces.
std::string mixedText(size_t count)
{
    const char* words[] = {"Hello", "\xE4\xB8\x96\xE7\x95\x8C", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D",
        "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7", "12345", "\xF0\x9F\x98\x80", "layout", "\xE6\x8E\x92\xE7\x89\x88"};
    std::string out;
    // Counts code points, not bytes, since most scripts here take several bytes a character. The
    // whole string is recounted at each step, which is acceptable because callers build the text
    // before their timed loop.
    for (size_t i = 0; TextUtil::Utf8CodepointCount(out) < count; ++i) {
        out += words[i % 8];
        out += ' ';
    }
    // The loop stops at a word boundary, so the text can be too long: for count = 4 it holds
    // "Hello " and is cut to "Hell".
    return TextUtil::Utf8SubstrByCodepoint(out, 0, count);
}

// Runs the whole chain with new objects on each call: per-character styles, a face for each code
// point, then the lines of the box. Only the fonts carry over between calls.
size_t layout(const std::string& content)
{
    Fonts& f = fonts();
    Text text(content, f.primary, 32, false, 0xFFFFFFFFu, 1.2f, false, false, false);
    StyledText styled(content);
    styled.expandToPerChar(text.styles, 32);
    FaceCollection collection(f.library, f.primary, 32, f.set.get());
    collection.assignCodepointsFaces(text);
    Renderer renderer;
    // Narrow enough to wrap the text, and so tall that the height does not limit it.
    TextBox box(0, 0, 800, 1000000, false);
    renderer.getTextboxPosition(text, box);
    return renderer.lines.size();
}
} // namespace

static void BM_ShapeAndLayoutMixed10k(benchmark::State& state)
{
    const std::string content = mixedText(10000);
    for (auto _ : state) {
        benchmark::DoNotOptimize(layout(content));
    }
    // Items are code points; the factor must equal the count given to mixedText.
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_ShapeAndLayoutMixed10k)->Unit(benchmark::kMillisecond);

// One character of a 1,000-character box text changes and the text is shaped and laid out again.
static void BM_RelayoutOneChangedCharacter1k(benchmark::State& state)
{
    StyledText styled(mixedText(1000));
    bool flip = false;
    for (auto _ : state) {
        // One character replaces one, so the length stays at 1000, and alternating the two letters
        // makes each text differ from the one before.
        styled.replaceRange(500, 501, flip ? "a" : "b");
        flip = !flip;
        benchmark::DoNotOptimize(layout(styled.plainText()));
    }
}
BENCHMARK(BM_RelayoutOneChangedCharacter1k)->Unit(benchmark::kMillisecond);

// The JSON form of a text of runs runs of 5 characters, each with its own fill colour, read back.
static void BM_StyledTextFromJsonRuns(benchmark::State& state)
{
    const size_t runs = static_cast<size_t>(state.range(0));
    // For two runs the result is {"c": "xxxxxxxxxx", "sp": [{"l": 5, "fi": "#FFFF0000"},{"l": 5,
    // "fi": "#FF00FF00"}]}. The run lengths add up to the text length, and neighbouring runs never
    // share a colour.
    std::string json = R"({"c": ")" + std::string(runs * 5, 'x') + R"(", "sp": [)";
    for (size_t i = 0; i < runs; ++i) {
        json += (i > 0 ? "," : "") + std::string(R"({"l": 5, "fi": "#FF)") + (i % 2 == 0 ? "FF0000" : "00FF00")
            + R"("})";
    }
    json += "]}";
    rapidjson::Document document;
    // Parsed once, so the loop times only the step from the JSON tree to StyledText.
    document.Parse(json.c_str());
    for (auto _ : state) {
        StyledText text;
        text.fromJson(document);
        benchmark::DoNotOptimize(text.pieces.size());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(runs));
}
BENCHMARK(BM_StyledTextFromJsonRuns)->Arg(2000)->Arg(16000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
