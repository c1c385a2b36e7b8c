// Frames of a 200-character text layer with one per-character animator in a 1280 x 720 composition: layout,
// animators, glyph placement and GL drawing, finished before the clock stops.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>
#include <string>

#include "GLBenchMain.h"
#include "core/TimeUnit.h"
#include "gl/Driver.h"
#include "gl/GLGlobalSettings.h"
#include "media/AVSourceTable.h"
#include "properties/KeyframeStream.h"
#include "properties/ProgressInterpolator.h"
#include "properties/PropertyValue.h"
#include "properties/TextDocument.h"
#include "text/TextAnimation.h"
#include "text/TextAnimator.h"
#include "text/TextFontSource.h"
#include "text/TextSelector.h"
#include "text/TextSourceProvider.h"
#include "tree/RenderComp.h"
#include "tree/RenderTextLayer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

using namespace NQVideoEngine::Core;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kFrames = 1000000;
const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// 200 characters: four lines of 50.
std::string text200(char last)
{
    // Exactly 50 characters. In the first three lines the line break replaces the final "!"
    // instead of following it, so the total stays 200.
    std::string line = "The quick brown fox jumps over the lazy dog again!";
    std::string out;
    for (int i = 0; i < 4; ++i) {
        out += line;
        if (i < 3) {
            out.back() = '\n';
        }
    }
    // Only the last character differs between two results, so a change of text leaves the length
    // and the line breaks as they were.
    out.back() = last;
    return out;
}

// A document with one style for the whole text. The font is the file that Scene registers.
TextDocument documentOf(const std::string& text, uint32_t fill)
{
    TextDocument d;
    d.strokeStyleAll = false;
    d.alignment = 2;
    d.styledText.setPlainText(text);
    PerCharStyle& s = d.styledText.defaultStyle;
    s.fontFile = kFont;
    s.fontSize = 36;
    s.fillColor = fill;
    s.strokeWidth = 0;
    // Names the fields this style sets, so a field added above needs its flag here as well.
    s.presenceFlags = PerCharStyle::kSize | PerCharStyle::kFillColor | PerCharStyle::kStrokeWidth
        | PerCharStyle::kApplyFill | PerCharStyle::kFontFile;
    return d;
}

// What differs between one frame's document and the next in a Scene.
enum class DocumentChange { kNone, kColour, kText };

struct Scene {
    FT_Library library = nullptr;
    std::unique_ptr<TextFontLibrary> fonts;
    std::shared_ptr<GLGlobalSettings> settings = std::make_shared<GLGlobalSettings>(nullptr);
    std::shared_ptr<AVSourceTable> table = std::make_shared<AVSourceTable>();
    std::unique_ptr<RenderComp> comp;
    // Not deleted by Scene, and not to be used once comp is gone.
    RenderTextLayer* layer = nullptr;

    explicit Scene(DocumentChange change)
    {
        // FreeType comes before the library built on it, and the folder is allowed before the font
        // in it is registered.
        FT_Init_FreeType(&library);
        fonts.reset(new TextFontLibrary(library));
        fonts->allowFolder("/usr/share/fonts/truetype");
        fonts->registerFile(kFont);
        fonts->setDefaultFile(kFont);
        comp.reset(new RenderComp(nullptr, kWidth, kHeight, kFrames, "main"));
        comp->setGLGlobalSettings(settings);
        comp->setSourceTable(table);
        layer = comp->addText(documentOf(text200('!'), 0xFFFFFFFFu));
        // The provider receives a plain pointer, so fonts must outlive the layer; the destructor
        // keeps to that order.
        layer->provider()->setFontSource(fonts.get());

        // One animator: a ramp of position and opacity that sweeps across the text every 2 s.
        auto animator = std::make_shared<TextAnimator>();
        auto position = std::make_shared<AnimatePosition>();
        position->streams()[0]->setDefaultValue(PropertyValue(Vec3T<float>(0, -40, 0), true));
        animator->addAnimation(position);
        auto opacity = std::make_shared<AnimateOpacity>();
        opacity->setOpacity(0);
        animator->addAnimation(opacity);
        auto selector = std::make_shared<SelectorRange>();
        selector->setShape(SelectorRange::kRampUp);
        animator->selectorMixer()->addSelector(selector);
        // The offset passes 0 after 1 s and ends at 100 after 2 s, the length of the 60-frame
        // cycle that the benchmarks draw.
        selector->percentOffsetStream()->addKeyframe(0, PropertyValue(-100.0), kInterpolatorLinear);
        selector->percentOffsetStream()->addKeyframe(2000, PropertyValue(100.0), kInterpolatorLinear);
        layer->provider()->textAnimatorGroup()->addTextAnimator(animator);

        if (change != DocumentChange::kNone) {
            const std::shared_ptr<KeyframeStream> stream = layer->provider()->documentStream();
            for (int f = 0; f < 60; ++f) {
                const bool odd = f % 2 == 1;
                // For kText the last character alternates under a fixed colour; for kColour the
                // text is fixed and the fill alternates. Either way, neighbouring frames have
                // different documents.
                const TextDocument d = change == DocumentChange::kText
                    ? documentOf(text200(odd ? '?' : '!'), 0xFFFFFFFFu)
                    : documentOf(text200('!'), odd ? 0xFFFFC040u : 0xFFFFFFFFu);
                // Key times are whole milliseconds, rounded down: 0, 33, 66, 100. Frame 2 is drawn
                // at 66.67 ms, just after its own key, and the hold keeps that document until the
                // next one. Rounded up to 67, the key would come too late and frame 2 would still
                // show the document of frame 1.
                stream->addKeyframe(static_cast<int64_t>(f) * 1000 / 30, PropertyValue(d), kInterpolatorHold);
            }
        }
    }
    // The composition goes first, since its text layer still points at the fonts. The fonts go
    // before FreeType is shut down, because they were built on that handle.
    ~Scene()
    {
        comp.reset();
        settings->updateAfterDraw(TimeUnit());
        fonts.reset();
        FT_Done_FreeType(library);
    }
};

// Scene, animator and keyframes are built before the loop, so the clock covers frames only.
void textLayerFrames(benchmark::State& state, DocumentChange change)
{
    Scene scene(change);
    long long frame = 0;
    for (auto _ : state) {
        // The selector sweeps over the first 2 s, so every frame moves characters.
        const TimeUnit t(frame % 60, 30.0);
        ++frame;
        scene.settings->updateBeforeDraw(t);
        // The composition is moved to the same time that draw receives.
        scene.comp->setCurrentCompTime(t);
        scene.comp->draw(nullptr, t);
        // Waits until GL has carried out the commands. Without it an iteration could end with its
        // drawing still queued, and the cost would fall on a later one.
        Driver::GL()->glFinish();
    }
    // A total for the scene, not a figure per frame; compare it with the number of iterations to
    // see how often a layout was reused.
    state.counters["layouts"] = static_cast<double>(scene.layer->provider()->getTextBuilder().layoutCount());
}

void BM_TextLayer200AnimatedLayoutCached(benchmark::State& state)
{
    textLayerFrames(state, DocumentChange::kNone);
}
// The minimum time lets the run pass through the 60-frame cycle more often, which evens out frames
// with many and few visible characters.
BENCHMARK(BM_TextLayer200AnimatedLayoutCached)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_TextLayer200AnimatedColourKeyframeEveryFrame(benchmark::State& state)
{
    textLayerFrames(state, DocumentChange::kColour);
}
BENCHMARK(BM_TextLayer200AnimatedColourKeyframeEveryFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_TextLayer200AnimatedTextKeyframeEveryFrame(benchmark::State& state)
{
    textLayerFrames(state, DocumentChange::kText);
}
BENCHMARK(BM_TextLayer200AnimatedTextKeyframeEveryFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A text of count characters in lines of 60, every 10 characters a run of its own colour.
TextDocument longStyledDocument(size_t count, uint32_t fill)
{
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        // The line break takes the 60th place of each line, so count includes the breaks: 2000
        // characters contain 33 of them.
        text += i % 60 == 59 ? '\n' : static_cast<char>('a' + i % 26);
    }
    TextDocument d = documentOf(text, fill);
    // Replaces the size 36 set by documentOf, whose flags already cover the size.
    d.styledText.defaultStyle.fontSize = 12;
    PerCharStyle run;
    // Only the colour is marked as set, so a run changes nothing else about its characters.
    run.presenceFlags = PerCharStyle::kFillColor;
    // Runs of 10 alternate with 10 characters that keep the document's fill: 0 to 9 are coloured,
    // 10 to 19 are not. A count of 2000 gives 100 runs, and the condition keeps the last one
    // inside the text.
    for (size_t from = 0; from + 10 <= count; from += 20) {
        // Spreads the start positions over different colours while the top byte stays FF. The run
        // at 0 gets 0xFF000000 and the run at 20 gets 0xFF5581D4.
        run.fillColor = 0xFF000000u | static_cast<uint32_t>(from * 2654435761u & 0xFFFFFFu);
        d.styledText.applyStyleRange(from, from + 10, run);
    }
    return d;
}

// Frames of a long styled text whose colour changes every frame: no new layout, but every character's style
// is read again for its shapes.
void BM_TextLayerLongStyledColourKeyframeEveryFrame(benchmark::State& state)
{
    const size_t count = static_cast<size_t>(state.range(0));
    Scene scene(DocumentChange::kNone);
    const std::shared_ptr<KeyframeStream> stream = scene.layer->provider()->documentStream();
    // Takes the place of the 200-character document that Scene created.
    stream->setDefaultValue(PropertyValue(longStyledDocument(count, 0xFFFFFFFFu)));
    for (int f = 0; f < 60; ++f) {
        // The fill reaches only the characters between the runs, as the runs bring colours of
        // their own that are the same in both documents.
        const uint32_t fill = f % 2 == 1 ? 0xFFFFC040u : 0xFFFFFFFFu;
        stream->addKeyframe(
            static_cast<int64_t>(f) * 1000 / 30, PropertyValue(longStyledDocument(count, fill)), kInterpolatorHold);
    }
    long long frame = 0;
    for (auto _ : state) {
        const TimeUnit t(frame % 60, 30.0);
        ++frame;
        scene.settings->updateBeforeDraw(t);
        scene.comp->setCurrentCompTime(t);
        scene.comp->draw(nullptr, t);
        Driver::GL()->glFinish();
    }
    state.counters["layouts"] = static_cast<double>(scene.layer->provider()->getTextBuilder().layoutCount());
}
BENCHMARK(BM_TextLayerLongStyledColourKeyframeEveryFrame)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

// Heap bytes in use.
double heapBytes()
{
    // Large blocks are mapped separately and are missing from uordblks, so hblkhd has to be added.
    // Memory that does not come from malloc, such as textures held by the GPU, is not counted.
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

// The first frame (layout, glyph images, drawing) of a text of 10,000 copies of one character at 20 px in lines
// of 100: a colour emoji (range 0) or "a" (range 1). The counter is the heap the scene holds after the frame.
void BM_TextLayer10kIdenticalCharactersFirstFrame(benchmark::State& state)
{
    const bool emoji = state.range(0) == 0;
    std::string text;
    for (int i = 0; i < 10000; ++i) {
        // Each hundredth character is a line break, so 9,900 of the 10,000 are the repeated one.
        text += i % 100 == 99 ? "\n" : (emoji ? "\xF0\x9F\x98\x80" : "a");
    }
    TextDocument document = documentOf(text, 0xFFFFFFFFu);
    document.styledText.defaultStyle.fontSize = 20;
    double held = 0;
    for (auto _ : state) {
        // Read before the scene exists, so the difference below includes its fonts, composition
        // and caches as well as the glyph images.
        const double before = heapBytes();
        // Made and destroyed within the iteration, since only a new scene has a first frame. The
        // time therefore includes loading the fonts and tearing the scene down.
        Scene scene(DocumentChange::kNone);
        // Registered in both cases, so the two differ only in the character drawn.
        scene.fonts->registerFile("/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf");
        scene.layer->provider()->documentStream()->setDefaultValue(PropertyValue(document));
        const TimeUnit t(0LL, 30.0);
        scene.settings->updateBeforeDraw(t);
        scene.comp->setCurrentCompTime(t);
        scene.comp->draw(nullptr, t);
        Driver::GL()->glFinish();
        // Taken while the scene is still alive. The counter reports the last iteration.
        held = heapBytes() - before;
    }
    state.counters["held_MB"] = held / 1048576.0;
    state.SetLabel(emoji ? "emoji" : "a");
}
// A fixed, small number of iterations, because each one builds a whole scene.
BENCHMARK(BM_TextLayer10kIdenticalCharactersFirstFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return runGLBenchmarks(argc, argv);
}
