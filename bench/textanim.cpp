// Per-character animation of long texts: range selectors, their mixer, animator application and the
// frame pass of layout.
#include "core/TimeUnit.h"
#include "properties/KeyframeStream.h"
#include "properties/ProgressInterpolator.h"
#include "properties/PropertyValue.h"
#include "text/TextAnimation.h"
#include "text/TextAnimator.h"
#include "text/TextBuilder.h"
#include "text/TextSelector.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace NQVideoEngine::Core;

namespace {
// count characters in words of five letters and a space, ten words a line.
std::vector<TextBuilder::LayoutData3> records(size_t count)
{
    std::vector<TextBuilder::LayoutData3> layout(count);
    for (size_t i = 0; i < count; ++i) {
        TextBuilder::LayoutData3& c = layout[i];
        const bool space = i % 6 == 5;
        c.codepoint = space ? ' ' : 'a';
        // Matches the glyph index that spaces get on the next line, while letters have a different
        // one.
        c.spaceGlyphIndex = 3;
        c.glyphIndex = space ? 3 : 7;
        c.textIndex = static_cast<int32_t>(i);
        // Index of the last letter of the word, and the space after a word points back to that
        // letter. Record 8 belongs to the word starting at 6, so it gets 8 - 2 + 4 = 10.
        c.wordLast = static_cast<int32_t>(i - i % 6 + 4);
        c.lineIndex = static_cast<uint32_t>(i / 60);
        c.advance = Vec2i(20, 0);
        c.glyphBox = RectT<float>(1, -16, 18, 16);
        // The step of 20 equals the advance above, so the characters sit edge to edge; change both
        // together. The division by 60 is done on integers, which gives a whole line number.
        c.position = Vec2T<float>(20.0f * static_cast<float>(i % 60), 48.0f * static_cast<float>(i / 60));
    }
    return layout;
}

void BM_SelectorShapesAndEases10k(benchmark::State& state)
{
    const auto layout = records(10000);
    SelectorRange selector;
    // The range argument is cast straight to the enum, so the registered range 1 to 6 must stay
    // within its values.
    selector.setShape(static_cast<SelectorRange::ShapeType>(state.range(0)));
    selector.setBasis(SelectorRange::kWords);
    selector.setEaseHigh(50);
    selector.setEaseLow(50);
    selector.setRandomEnable(true);
    for (auto _ : state) {
        benchmark::DoNotOptimize(selector.readValue(layout));
    }
}
BENCHMARK(BM_SelectorShapesAndEases10k)->DenseRange(1, 6)->Unit(benchmark::kMicrosecond);

void BM_ApplyTwoAnimators10k(benchmark::State& state)
{
    const auto layout = records(10000);
    auto animator = std::make_shared<TextAnimator>();
    auto position = std::make_shared<AnimatePosition>();
    // Moves 40 to the right between 0 and 2000 ms.
    position->streams()[0]->addKeyframe(0, PropertyValue(Vec3T<float>(0, 0, 0), true), kInterpolatorLinear);
    position->streams()[0]->addKeyframe(2000, PropertyValue(Vec3T<float>(40, 0, 0), true), kInterpolatorLinear);
    animator->addAnimation(position);
    animator->addAnimation(std::make_shared<AnimateOpacity>());
    auto ramp = std::make_shared<SelectorRange>();
    ramp->setShape(SelectorRange::kRampUp);
    animator->selectorMixer()->addSelector(ramp);
    auto second = std::make_shared<SelectorRange>();
    // A second selector with another mode, so the mixer has two to combine for each character.
    second->setMode(BaseSelector::kIntersect);
    animator->selectorMixer()->addSelector(second);
    auto group = std::make_shared<TextAnimatorGroup>();
    group->addTextAnimator(animator);
    std::vector<std::shared_ptr<TextAnimatorGroup>> groups{group};
    // Lives outside the loop, so each pass receives the vector the previous one filled.
    std::vector<AnimationData> out;
    double t = 0;
    for (auto _ : state) {
        // The animators are prepared for the new time before they are applied to the records.
        PrepareTextAnimatorGroups(groups, TimeUnit(t, 30.0), nullptr);
        benchmark::DoNotOptimize(ApplyTextAnimatorGroups(groups, layout, 40, out));
        t += 1.0 / 30.0;
    }
}
BENCHMARK(BM_ApplyTwoAnimators10k)->Unit(benchmark::kMillisecond);

void BM_LayoutWithAnim10k(benchmark::State& state)
{
    auto layout = records(10000);
    // One entry for each record, in the same order.
    std::vector<AnimationData> animation(layout.size());
    for (AnimationData& a : animation) {
        // Values other than zero, so that the layout really has to move characters along the line
        // and between lines.
        a.tracking = Vec2T<float>(1, 2);
        a.lineSpacing = Vec2T<float>(0, 4);
    }
    TextBuilder builder;
    // Centring makes the start of a line depend on its full width, tracking included.
    builder.setAlignment(TextBuilder::kAlignCentre);
    for (auto _ : state) {
        benchmark::DoNotOptimize(builder.layoutWithAnim(layout, animation));
    }
}
BENCHMARK(BM_LayoutWithAnim10k)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
