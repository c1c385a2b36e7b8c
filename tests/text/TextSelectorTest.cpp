/*
 * Checks how range selectors turn a text layout into one weight per character, and how a mixer
 * folds several selectors into one list. A selector keeps its settings in a stream tree,
 * prepareForFrame samples the streams for a time, and readValue computes the weights and clears
 * the changed flag. Tests that write to a stream therefore call prepareForFrame before reading,
 * while those that use the setters can read at once. The expected numbers are worked out by hand
 * for short strings, with amounts in percent and weights as fractions, so 50 reads back as 0.5.
 */
#include "SelectorTestSupport.h"

#include "core/TimeUnit.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "properties/ProgressInterpolator.h"
#include "properties/PropertyValue.h"
#include "text/TextSelector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace NQVideoEngine::Core;
using SelectorTestSupport::layoutOf;

namespace {
// Compares within 1e-4, since the weights are floats. A size mismatch ends only this helper, not
// the calling test, but it does so before the loop could index past the shorter list.
void expectValues(const std::vector<float>& actual, const std::vector<float>& expected, const std::string& what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i], expected[i], 1e-4) << what << " at " << i;
    }
}

// Writes the range as stream defaults and then samples them. Without the prepareForFrame call the
// selector would still work with the range it sampled before. Settings made earlier through the
// setters must survive this sampling, which the smoothness and amount cases rely on.
void setRange(SelectorRange& selector, double start, double end)
{
    selector.percentStartStream()->setDefaultValue(PropertyValue(start));
    selector.percentEndStream()->setDefaultValue(PropertyValue(end));
    selector.prepareForFrame(TimeUnit(0.0, 30.0));
}

// Leaves the shape and range at their defaults, a square over the whole text, so each character
// gets amount / 100. That keeps the mixer arithmetic visible: 70 gives 0.7 everywhere.
std::shared_ptr<SelectorRange> squareSelector(float amount, BaseSelector::MixMode mode)
{
    auto selector = std::make_shared<SelectorRange>();
    selector->setAmount(amount);
    selector->setMode(mode);
    return selector;
}
} // namespace

TEST(SelectorRangeTest, StreamTreeNamesAndDefaults)
{
    SelectorRange selector;
    const auto& root = selector.rootStream();
    EXPECT_EQ(root->matchName(), "ADBE Text Selector");
    // Six index and percent streams plus the advanced group make 7; the ten advanced entries in
    // the table below make up the other count.
    EXPECT_EQ(root->streamSize(), 7u);
    ASSERT_NE(root->stream("ADBE Text Range Advanced"), nullptr);
    EXPECT_EQ(selector.advancedGroup()->streamSize(), 10u);

    struct Case {
        const char* matchName;
        bool advanced;
        double value;
    };
    const Case cases[] = {
        {"ADBE Text Index Start", false, 0},
        {"ADBE Text Index End", false, 6},
        {"ADBE Text Index Offset", false, 0},
        {"ADBE Text Percent Start", false, 0},
        {"ADBE Text Percent End", false, 100},
        {"ADBE Text Percent Offset", false, 0},
        {"ADBE Text Range Units", true, 1},
        {"ADBE Text Range Type2", true, 1},
        {"ADBE Text Selector Mode", true, 1},
        {"ADBE Text Selector Max Amount", true, 100},
        {"ADBE Text Range Shape", true, 1},
        {"ADBE Text Selector Smoothness", true, 100},
        {"ADBE Text Levels Max Ease", true, 0},
        {"ADBE Text Levels Min Ease", true, 0},
        {"ADBE Text Randomize Order", true, 0},
        {"ADBE Text Random Seed", true, 0},
    };
    for (const Case& c : cases) {
        const auto& group = c.advanced ? selector.advancedGroup() : root;
        auto stream = group->getKeyframeStreamByMatchName(c.matchName);
        ASSERT_NE(stream, nullptr) << c.matchName;
        // Modes, shapes and switches are stored as plain numbers too, so one value type fits the
        // whole table.
        EXPECT_EQ(stream->valueType(), PropertyValue::kOneD) << c.matchName;
        EXPECT_DOUBLE_EQ(stream->defaultValue()->number(), c.value) << c.matchName;
    }
}

TEST(SelectorRangeTest, ShapesOverFourCharacters)
{
    // Unit centres 0.125, 0.375, 0.625, 0.875 over the full range.
    struct Case {
        SelectorRange::ShapeType shape;
        std::vector<float> expected;
    };
    // With c as the unit centre, the rows follow c, 1 - c, 1 - |2c - 1|, sqrt(1 - (2c - 1)^2) and
    // (1 - cos(2 pi c)) / 2 after the square. For c = 0.125 the round shape gives sqrt(1 - 0.5625)
    // = 0.661438 and the smooth one (1 - 0.707107) / 2 = 0.146447.
    const Case cases[] = {
        {SelectorRange::kSquare, {1, 1, 1, 1}},
        {SelectorRange::kRampUp, {0.125f, 0.375f, 0.625f, 0.875f}},
        {SelectorRange::kRampDown, {0.875f, 0.625f, 0.375f, 0.125f}},
        {SelectorRange::kTriangle, {0.25f, 0.75f, 0.75f, 0.25f}},
        {SelectorRange::kRound, {0.661438f, 0.968246f, 0.968246f, 0.661438f}},
        {SelectorRange::kSmooth, {0.146447f, 0.853553f, 0.853553f, 0.146447f}},
    };
    for (const Case& c : cases) {
        SelectorRange selector;
        selector.setShape(c.shape);
        expectValues(selector.readValue(layoutOf("abcd")), c.expected, "shape " + std::to_string(c.shape));
    }
}

TEST(SelectorRangeTest, EmptyRangeByShape)
{
    // start = end = 50 percent over four characters.
    struct Case {
        SelectorRange::ShapeType shape;
        std::vector<float> expected;
    };
    // A range of zero width has no slope to divide by, so the ramps turn into a step at 0.5:
    // centres 0.125 and 0.375 fall before it, 0.625 and 0.875 after it. The other shapes select
    // nothing.
    const Case cases[] = {
        {SelectorRange::kSquare, {0, 0, 0, 0}},
        {SelectorRange::kRampUp, {0, 0, 1, 1}},
        {SelectorRange::kRampDown, {1, 1, 0, 0}},
        {SelectorRange::kTriangle, {0, 0, 0, 0}},
        {SelectorRange::kRound, {0, 0, 0, 0}},
        {SelectorRange::kSmooth, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SelectorRange selector;
        selector.setShape(c.shape);
        setRange(selector, 50, 50);
        expectValues(selector.readValue(layoutOf("abcd")), c.expected, "shape " + std::to_string(c.shape));
    }
}

TEST(SelectorRangeTest, SquareCoverageAndSmoothness)
{
    // lo 0.3, hi 0.6 over four units: unit 1 is 0.8 covered and unit 2 is 0.4 covered.
    struct Case {
        float smoothness;
        float amount;
        std::vector<float> expected;
    };
    // Smoothness s, as a fraction, steepens coverage around one half: (coverage - 0.5) / s + 0.5,
    // clamped to 0..1. At s = 0.5, coverage 0.8 gives 1.1 and so 1, while 0.4 gives 0.3. At s = 0
    // it becomes a threshold, so 0.8 counts as full and 0.4 as nothing. Amount 50 halves the first
    // row.
    const Case cases[] = {
        {100, 100, {0, 0.8f, 0.4f, 0}},
        {100, 50, {0, 0.4f, 0.2f, 0}},
        {50, 100, {0, 1, 0.3f, 0}},
        {0, 100, {0, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        SelectorRange selector;
        selector.setSmoothness(c.smoothness);
        selector.setAmount(c.amount);
        setRange(selector, 30, 60);
        expectValues(selector.readValue(layoutOf("abcd")), c.expected,
            "smoothness " + std::to_string(c.smoothness) + " amount " + std::to_string(c.amount));
    }
}

TEST(SelectorRangeTest, HalfCoveredUnitAtSmoothnessZeroIsFinite)
{
    SelectorRange selector;
    selector.setSmoothness(0);
    // A start of 12.5 percent cuts the first of four units exactly in half. Steepening around one
    // half would then compute 0 / 0, the one point where smoothness 0 has no natural answer.
    setRange(selector, 12.5, 100);
    const std::vector<float> values = selector.readValue(layoutOf("abcd"));
    ASSERT_EQ(values.size(), 4u);
    for (float v : values) {
        // Either side of the threshold is accepted. A NaN fails both comparisons, so this also
        // catches a result that is not a number.
        EXPECT_TRUE(v >= 0.0f && v <= 1.0f) << v;
    }
}

TEST(SelectorRangeTest, UnitsByBasis)
{
    struct Case {
        SelectorRange::BasisType basis;
        SelectorRange::ShapeType shape;
        const char* text;
        std::vector<float> expected;
    };
    // A unit's centre is (k + 0.5) / n over the n counted units. In "a b" with the space counted,
    // n is 3 and the centres are 1/6, 1/2 and 5/6; with the space excluded, n is 2 and they are
    // 0.25 and 0.75. Characters of one word or line share its weight, and separators that belong
    // to no unit get 0 but keep their place in the list.
    const Case cases[] = {
        // Line feeds never count and get 0.
        {SelectorRange::kCharacters, SelectorRange::kSquare, "a\nb", {1, 0, 1}},
        {SelectorRange::kCharacters, SelectorRange::kRampUp, "a\nb", {0.25f, 0, 0.75f}},
        // Spaces count as characters, but not when excluded.
        {SelectorRange::kCharacters, SelectorRange::kRampUp, "a b", {1 / 6.0f, 0.5f, 5 / 6.0f}},
        {SelectorRange::kCharactersExcludingSpaces, SelectorRange::kRampUp, "a b", {0.25f, 0, 0.75f}},
        {SelectorRange::kCharactersExcludingSpaces, SelectorRange::kSquare, "a b", {1, 0, 1}},
        {SelectorRange::kWords, SelectorRange::kRampUp, "ab cd", {0.25f, 0.25f, 0, 0.75f, 0.75f}},
        {SelectorRange::kLines, SelectorRange::kRampUp, "ab\ncd", {0.25f, 0.25f, 0, 0.75f, 0.75f}},
        // One unit: the triangle's apex is the centre.
        {SelectorRange::kCharacters, SelectorRange::kTriangle, "a", {1}},
        {SelectorRange::kWords, SelectorRange::kTriangle, "abc", {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SelectorRange selector;
        selector.setBasis(c.basis);
        selector.setShape(c.shape);
        expectValues(selector.readValue(layoutOf(c.text)), c.expected,
            std::string(c.text) + " basis " + std::to_string(c.basis) + " shape " + std::to_string(c.shape));
    }
}

TEST(SelectorRangeTest, OutOfRangeEnumerationsGiveZeros)
{
    // The casts bring in numbers without a matching enumerator, as a stream could. The result must
    // still hold one entry per character rather than come back empty.
    for (int basis : {0, 5}) {
        SelectorRange selector;
        selector.setBasis(static_cast<SelectorRange::BasisType>(basis));
        expectValues(selector.readValue(layoutOf("ab")), {0, 0}, "basis " + std::to_string(basis));
    }
    for (int shape : {0, 7}) {
        SelectorRange selector;
        selector.setShape(static_cast<SelectorRange::ShapeType>(shape));
        expectValues(selector.readValue(layoutOf("ab")), {0, 0}, "shape " + std::to_string(shape));
    }
}

TEST(SelectorRangeTest, IndexUnitsAndOffset)
{
    SelectorRange selector;
    // Index units count characters directly: 0 to 1 covers just the first one, and an offset of 2
    // moves the range to 2 to 3, the third.
    selector.setUnits(SelectorRange::kIndex);
    selector.indexEndStream()->setDefaultValue(PropertyValue(1.0));
    selector.prepareForFrame(TimeUnit(0.0, 30.0));
    expectValues(selector.readValue(layoutOf("abc")), {1, 0, 0}, "index 0 to 1");

    selector.indexOffsetStream()->setDefaultValue(PropertyValue(2.0));
    selector.prepareForFrame(TimeUnit(0.0, 30.0));
    expectValues(selector.readValue(layoutOf("abc")), {0, 0, 1}, "index 0 to 1 offset 2");

    // The percent streams are not read in index units.
    selector.percentEndStream()->setDefaultValue(PropertyValue(0.0));
    selector.prepareForFrame(TimeUnit(0.0, 30.0));
    expectValues(selector.readValue(layoutOf("abc")), {0, 0, 1}, "percent streams ignored");
}

TEST(SelectorRangeTest, AmountBeyondOneAndNegative)
{
    SelectorRange selector;
    // The weight is not limited to 0..1 here: 200 percent doubles the effect and a negative amount
    // inverts it. Clamping happens only when a mixer adds further selectors.
    selector.setAmount(200);
    expectValues(selector.readValue(layoutOf("ab")), {2, 2}, "amount 200");
    selector.setAmount(-50);
    expectValues(selector.readValue(layoutOf("ab")), {-0.5f, -0.5f}, "amount -50");
}

TEST(SelectorRangeTest, StartAfterEndSelectsSameRange)
{
    SelectorRange forward;
    // A ramp has a direction, so it would expose a swapped range that runs backwards; a square
    // would look the same either way.
    forward.setShape(SelectorRange::kRampUp);
    setRange(forward, 25, 75);
    SelectorRange backward;
    backward.setShape(SelectorRange::kRampUp);
    setRange(backward, 75, 25);
    expectValues(backward.readValue(layoutOf("abcd")), forward.readValue(layoutOf("abcd")), "reversed range");
}

// The four numbers are the x and y of the two inner control points; the curve's ends stay at (0,
// 0) and (1, 1). get() looks up y for a given x, not for the curve parameter, so x has to be
// solved for first, and the tolerance leaves room for that.
TEST(BezierEasingTest, KnownCurves)
{
    struct Case {
        std::vector<float> points;
        float x;
        float y;
    };
    // The first three rows are the CSS curves ease, ease-in-out and ease-in. Control points on the
    // diagonal give y = x, hence 0.37 for 0.37, and the last two rows pin the ends.
    const Case cases[] = {
        {{0.25f, 0.1f, 0.25f, 1.0f}, 0.5f, 0.8024f},
        {{0.42f, 0.0f, 0.58f, 1.0f}, 0.5f, 0.5f},
        {{0.42f, 0.0f, 1.0f, 1.0f}, 0.5f, 0.3153f},
        {{0.3f, 0.3f, 0.6f, 0.6f}, 0.37f, 0.37f},
        {{0.42f, 0.0f, 0.58f, 1.0f}, 0.0f, 0.0f},
        {{0.42f, 0.0f, 0.58f, 1.0f}, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        BezierEasing easing;
        easing.setPoints(c.points);
        EXPECT_NEAR(easing.get(c.x), c.y, 2e-3) << c.points[0] << "," << c.points[1] << " x " << c.x;
    }
}

TEST(SelectorRangeTest, EasesReshapeValuesAfterAmount)
{
    // Ease low 100 alone: control points (1, 0) and (1, 1) pull values down.
    BezierEasing low;
    // At parameter 0.5 this curve has x = 0.875 and y = 0.5, so a weight of 0.875 drops to 0.5.
    low.setPoints({1, 0, 1, 1});
    EXPECT_LT(low.get(0.5f), 0.5f);

    SelectorRange selector;
    selector.setShape(SelectorRange::kRampUp);
    selector.setEaseLow(100);
    const std::vector<float> eased = selector.readValue(layoutOf("abcd"));
    ASSERT_EQ(eased.size(), 4u);
    const float plain[] = {0.125f, 0.375f, 0.625f, 0.875f};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_LT(eased[i], plain[i]) << i;
        // The standalone curve serves as the reference: easing must equal looking up the plain
        // ramp weight in it, not moving the unit's position.
        EXPECT_NEAR(eased[i], low.get(plain[i]), 1e-6) << i;
    }

    // Both eases at 100 give a symmetric curve around the middle.
    SelectorRange both;
    both.setShape(SelectorRange::kRampUp);
    both.setEaseLow(100);
    both.setEaseHigh(100);
    const std::vector<float> s = both.readValue(layoutOf("abcd"));
    EXPECT_LT(s[0], 0.125f);
    EXPECT_GT(s[3], 0.875f);
    // The plain weights 0.125 and 0.875 mirror each other around 0.5, and a symmetric curve keeps
    // their sum at 1.
    EXPECT_NEAR(s[0] + s[3], 1.0f, 1e-3);
}

TEST(SelectorRangeTest, RandomOrderIsSeededPermutation)
{
    const auto layout = layoutOf("abcdefgh");
    SelectorRange plain;
    // A ramp over eight characters gives eight different weights, so any reordering shows. A
    // square would hide it.
    plain.setShape(SelectorRange::kRampUp);
    const std::vector<float> ordered = plain.readValue(layout);

    // Builds a new selector on each call, so equal results can come only from the seed and not
    // from leftover state.
    auto shuffled = [&](int seed) {
        SelectorRange selector;
        selector.setShape(SelectorRange::kRampUp);
        selector.setRandomEnable(true);
        selector.setRandomSeed(seed);
        return selector.readValue(layout);
    };
    const std::vector<float> first = shuffled(7);
    EXPECT_EQ(first, shuffled(7));
    std::vector<float> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    // Exact equality is intended: shuffling may only move the weights around, not change or repeat
    // one.
    EXPECT_EQ(sorted, ordered);
    EXPECT_NE(first, ordered);
    EXPECT_NE(first, shuffled(8));

    // The same selector gives the same order on every call.
    SelectorRange selector;
    selector.setShape(SelectorRange::kRampUp);
    selector.setRandomEnable(true);
    selector.setRandomSeed(7);
    // Reading must not advance the random sequence, or the order would jump from one frame to the
    // next.
    EXPECT_EQ(selector.readValue(layout), selector.readValue(layout));
    EXPECT_EQ(selector.readValue(layout), first);
}

TEST(SelectorRangeTest, SamplingChangedFlagAndKeyframes)
{
    SelectorRange selector;
    EXPECT_TRUE(selector.changed());
    selector.readValue(layoutOf("abcd"));
    EXPECT_FALSE(selector.changed());

    // Keyframe times are in milliseconds while TimeUnit takes seconds: 0.5 s lies halfway between
    // 0 and 1000, so the end is 50 percent and covers two of the four characters.
    selector.percentEndStream()->addKeyframe(0, PropertyValue(0.0), kInterpolatorLinear);
    selector.percentEndStream()->addKeyframe(1000, PropertyValue(100.0), kInterpolatorLinear);
    selector.prepareForFrame(TimeUnit(0.5, 30.0));
    EXPECT_TRUE(selector.changed());
    expectValues(selector.readValue(layoutOf("abcd")), {1, 1, 0, 0}, "end 50 percent");
    EXPECT_FALSE(selector.changed());

    // Sampling alone does not raise the flag. The same time yields the same values, so a caller
    // can skip work; at 0.75 the end moves to 75 percent and the flag returns.
    selector.prepareForFrame(TimeUnit(0.5, 30.0));
    EXPECT_FALSE(selector.changed());
    selector.prepareForFrame(TimeUnit(0.75, 30.0));
    EXPECT_TRUE(selector.changed());
    expectValues(selector.readValue(layoutOf("abcd")), {1, 1, 1, 0}, "end 75 percent");

    // The seed is only sampled while randomize is on.
    selector.readValue(layoutOf("abcd"));
    selector.advancedGroup()
        ->getKeyframeStreamByMatchName("ADBE Text Random Seed")
        ->setDefaultValue(PropertyValue(5.0));
    // The time stays at 0.75 so that the new seed is the only difference; with randomize off it
    // must not mark the selector as changed.
    selector.prepareForFrame(TimeUnit(0.75, 30.0));
    EXPECT_FALSE(selector.changed());
}

TEST(SelectorRangeTest, CopyIsDeepAndShowsSourceValues)
{
    SelectorRange source;
    source.setShape(SelectorRange::kRampUp);
    source.setAmount(50);
    SelectorRange copy(source);
    // A copy starts out as changed, so its first user computes weights instead of relying on what
    // the source has already handed out.
    EXPECT_TRUE(copy.changed());
    EXPECT_EQ(copy.advancedGroup()->streamSize(), 10u);
    EXPECT_NE(copy.advancedGroup(), source.advancedGroup());
    // Sampling the copy's own streams shows that the settings were copied into them: the ramp
    // weight 0.125 at amount 50 gives 0.0625.
    copy.prepareForFrame(TimeUnit(0.0, 30.0));
    expectValues(copy.readValue(layoutOf("abcd")), {0.0625f, 0.1875f, 0.3125f, 0.4375f}, "copy");

    // If the two shared a stream, this end of 50 percent would reach the source at its next
    // sampling and alter the weights below.
    copy.percentEndStream()->setDefaultValue(PropertyValue(50.0));
    source.prepareForFrame(TimeUnit(0.0, 30.0));
    expectValues(source.readValue(layoutOf("abcd")), {0.0625f, 0.1875f, 0.3125f, 0.4375f}, "source untouched");
}

TEST(SelectorMixerTest, ModesCombineTwoSelectors)
{
    struct Case {
        BaseSelector::MixMode mode;
        float expected;
    };
    // With a = 0.7 from the first selector and b = 0.6 from the second: add gives 1.3, clamped to
    // 1; subtract a * (1 - b) = 0.28; intersect a * b = 0.42; difference |a - b| = 0.1. An unknown
    // mode leaves a as it is.
    const Case cases[] = {
        {BaseSelector::kAdd, 1.0f},
        {BaseSelector::kSubtract, 0.28f},
        {BaseSelector::kIntersect, 0.42f},
        {BaseSelector::kMin, 0.6f},
        {BaseSelector::kMax, 0.7f},
        {BaseSelector::kDifference, 0.1f},
        {static_cast<BaseSelector::MixMode>(9), 0.7f},
    };
    for (const Case& c : cases) {
        SelectorMixer mixer;
        mixer.addSelector(squareSelector(70, BaseSelector::kAdd));
        mixer.addSelector(squareSelector(60, c.mode));
        expectValues(mixer.readValue(layoutOf("ab")), {c.expected, c.expected}, "mode " + std::to_string(c.mode));
    }
}

TEST(SelectorMixerTest, FirstSelectorSetsAmounts)
{
    struct Case {
        std::vector<std::pair<float, BaseSelector::MixMode>> selectors;
        std::vector<bool> enabled;
        float expected;
        const char* what;
    };
    // The first enabled selector sets the weights unclamped, whatever its position in the list. As
    // the first one, subtract yields 1 - |b| with the sign of b, so -0.25 gives -0.75, and
    // intersect just copies. Later results are clamped to -1..1: 2 + 0.5 becomes 1 and -2 + 0.5
    // becomes -1. With no enabled selector the weight is 1, so the text is fully affected.
    const Case cases[] = {
        {{}, {}, 1.0f, "no selectors"},
        {{{30, BaseSelector::kAdd}}, {false}, 1.0f, "only a disabled selector"},
        {{{25, BaseSelector::kSubtract}}, {true}, 0.75f, "subtract 0.25"},
        {{{-25, BaseSelector::kSubtract}}, {true}, -0.75f, "subtract -0.25"},
        {{{200, BaseSelector::kAdd}}, {true}, 2.0f, "first unclamped"},
        {{{200, BaseSelector::kIntersect}}, {true}, 2.0f, "first intersect copies"},
        {{{200, BaseSelector::kAdd}, {50, BaseSelector::kAdd}}, {true, true}, 1.0f, "later clamped"},
        {{{-200, BaseSelector::kAdd}, {50, BaseSelector::kAdd}}, {true, true}, -1.0f, "later clamped below"},
        {{{30, BaseSelector::kAdd}, {60, BaseSelector::kIntersect}}, {false, true}, 0.6f, "disabled first"},
        {{{30, BaseSelector::kAdd}, {60, BaseSelector::kSubtract}}, {false, true}, 0.4f, "disabled first, subtract"},
        {{{30, BaseSelector::kAdd}, {60, BaseSelector::kAdd}}, {true, false}, 0.3f, "disabled second"},
    };
    for (const Case& c : cases) {
        SelectorMixer mixer;
        for (size_t i = 0; i < c.selectors.size(); ++i) {
            auto selector = squareSelector(c.selectors[i].first, c.selectors[i].second);
            // The enabled list runs parallel to the selectors and must have the same length. The
            // switch sits on the selector's root stream, not on the selector itself.
            selector->rootStream()->setEnable(c.enabled[i]);
            mixer.addSelector(selector);
        }
        expectValues(mixer.readValue(layoutOf("abc")), {c.expected, c.expected, c.expected}, c.what);
    }
}

TEST(SelectorMixerTest, ChangedAndPrepareSkipDisabledSelectors)
{
    SelectorMixer mixer;
    auto enabled = std::make_shared<SelectorRange>();
    auto disabled = std::make_shared<SelectorRange>();
    disabled->rootStream()->setEnable(false);
    mixer.addSelector(enabled);
    mixer.addSelector(disabled);
    EXPECT_EQ(mixer.rootStream()->streamSize(), 2u);
    // The mixer's tree holds the selector's own root, not a copy, so a change made through either
    // one reaches both.
    EXPECT_EQ(mixer.rootStream()->stream(0), enabled->rootStream());

    EXPECT_TRUE(mixer.changed());
    mixer.readValue(layoutOf("ab"));
    EXPECT_FALSE(enabled->changed());
    // The mixer's read passed over the disabled selector, whose flag therefore stays raised; the
    // mixer must leave that flag out of its own answer.
    EXPECT_TRUE(disabled->changed());
    EXPECT_FALSE(mixer.changed());

    disabled->percentEndStream()->setDefaultValue(PropertyValue(10.0));
    // Reads the disabled selector directly to clear its flag. Its end is now 10 but not yet
    // sampled, so the flag would rise again if the mixer prepared it.
    disabled->readValue(layoutOf("ab"));
    mixer.prepareForFrame(TimeUnit(0.0, 30.0));
    EXPECT_FALSE(disabled->changed());
    enabled->percentEndStream()->setDefaultValue(PropertyValue(10.0));
    mixer.prepareForFrame(TimeUnit(0.0, 30.0));
    EXPECT_TRUE(mixer.changed());
}

TEST(SelectorMixerTest, CopyDeepCopiesRangeSelectors)
{
    SelectorMixer mixer;
    mixer.addSelector(squareSelector(70, BaseSelector::kAdd));
    mixer.addSelector(squareSelector(60, BaseSelector::kIntersect));
    SelectorMixer copy(mixer);
    ASSERT_EQ(copy.selectors().size(), 2u);
    EXPECT_NE(copy.selectors()[0], mixer.selectors()[0]);
    EXPECT_EQ(copy.rootStream()->streamSize(), 2u);
    copy.prepareForFrame(TimeUnit(0.0, 30.0));
    // 0.7 * 0.6 = 0.42 shows that amounts and mix modes both travelled with the copies.
    expectValues(copy.readValue(layoutOf("ab")), {0.42f, 0.42f}, "copy");
}
