#include "core/TimeUnit.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "properties/ProgressInterpolator.h"
#include "properties/PropertyValue.h"
#include "text/TextPath.h"
#include "text/TextSelector.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace NQVideoEngine::Core;

// What the range selector and the path options read from their streams at a time, without a GL context.
namespace {

std::shared_ptr<KeyframeStream> selectorStream(SelectorRange& selector, const std::string& id)
{
    std::shared_ptr<KeyframeStream> stream = selector.rootStream()->getKeyframeStreamByMatchName(id);
    return stream ? stream : selector.advancedGroup()->getKeyframeStreamByMatchName(id);
}

TEST(TextSelectorMapping, EachStreamLoadsIntoItsOwnSettingsField)
{
    using S = SelectorRange::Settings;
    struct Case {
        const char* id;
        double value;
        std::function<double(const S&)> field;
    };
    const std::vector<Case> cases = {
        {"ADBE Text Index Start", 2, [](const S& s) -> double { return s.indexStart; }},
        {"ADBE Text Index End", 5, [](const S& s) -> double { return s.indexEnd; }},
        {"ADBE Text Index Offset", 1, [](const S& s) -> double { return s.indexOffset; }},
        {"ADBE Text Percent Start", 20, [](const S& s) -> double { return s.percentStart; }},
        {"ADBE Text Percent End", 70, [](const S& s) -> double { return s.percentEnd; }},
        {"ADBE Text Percent Offset", -10, [](const S& s) -> double { return s.percentOffset; }},
        {"ADBE Text Range Units", 2, [](const S& s) -> double { return s.units; }},
        {"ADBE Text Range Type2", 3, [](const S& s) -> double { return s.basis; }},
        {"ADBE Text Selector Mode", 4, [](const S& s) -> double { return s.mode; }},
        {"ADBE Text Selector Max Amount", 60, [](const S& s) -> double { return s.amount; }},
        {"ADBE Text Range Shape", 5, [](const S& s) -> double { return s.shape; }},
        {"ADBE Text Selector Smoothness", 40, [](const S& s) -> double { return s.smoothness; }},
        {"ADBE Text Levels Max Ease", 30, [](const S& s) -> double { return s.easeHigh; }},
        {"ADBE Text Levels Min Ease", -20, [](const S& s) -> double { return s.easeLow; }},
        {"ADBE Text Randomize Order", 1, [](const S& s) -> double { return s.randomize; }},
        {"ADBE Text Random Seed", 7, [](const S& s) -> double { return s.seed; }},
    };
    for (const Case& c : cases) {
        SelectorRange selector;
        std::shared_ptr<KeyframeStream> stream = selectorStream(selector, c.id);
        ASSERT_TRUE(stream) << c.id;
        stream->addKeyframe(0, PropertyValue(c.value * 0.5), kInterpolatorLinear);
        stream->addKeyframe(1000, PropertyValue(c.value * 1.5), kInterpolatorLinear);
        EXPECT_NEAR(c.field(selector.settingsAt(500)), c.value, 1e-5) << c.id;
        SelectorRange copy(selector);
        EXPECT_NEAR(c.field(copy.settingsAt(500)), c.value, 1e-5) << c.id << " in a copy";
    }
    const S defaults = SelectorRange().settingsAt(0);
    EXPECT_EQ(defaults.units, SelectorRange::kPercent);
    EXPECT_FLOAT_EQ(defaults.percentEnd, 100);
    EXPECT_FLOAT_EQ(defaults.indexEnd, 6);
    EXPECT_FLOAT_EQ(defaults.amount, 100);
    EXPECT_FLOAT_EQ(defaults.smoothness, 100);
    EXPECT_EQ(defaults.shape, SelectorRange::kSquare);
}

TEST(TextSelectorMapping, UnitsChooseThePercentOrIndexRangeAndOnlyASelectionChangeCounts)
{
    SelectorRange::Settings s;
    s.percentStart = 10;
    s.percentEnd = 60;
    s.percentOffset = 5;
    s.indexStart = 1;
    s.indexEnd = 3;
    s.indexOffset = 2;
    s.units = SelectorRange::kPercent;
    SelectorRange::Frame percent = SelectorRange::FrameFor(s);
    EXPECT_FLOAT_EQ(percent.start, 10);
    EXPECT_FLOAT_EQ(percent.end, 60);
    EXPECT_FLOAT_EQ(percent.offset, 5);
    s.units = SelectorRange::kIndex;
    const SelectorRange::Frame index = SelectorRange::FrameFor(s);
    EXPECT_FLOAT_EQ(index.start, 1);
    EXPECT_FLOAT_EQ(index.end, 3);
    EXPECT_FLOAT_EQ(index.offset, 2);
    EXPECT_TRUE(SelectorRange::Differs(percent, index));

    SelectorRange::Frame a = percent;
    SelectorRange::Frame b = a;
    b.end += 5e-7f;
    EXPECT_FALSE(SelectorRange::Differs(a, b)) << "within the loading tolerance";
    b.seed = 9;
    EXPECT_FALSE(SelectorRange::Differs(a, b)) << "the seed counts only while randomizing";
    b.randomize = true;
    EXPECT_TRUE(SelectorRange::Differs(a, b));

    // The selector keeps the seed of the last randomized frame while the order is not randomized.
    SelectorRange selector;
    selector.setRandomEnable(true);
    selector.setRandomSeed(4);
    selector.prepareForFrame(TimeUnit(0.0, 30.0));
    EXPECT_EQ(selector.frame().seed, 4);
    selector.setRandomEnable(false);
    selectorStream(selector, "ADBE Text Random Seed")->setDefaultValue(PropertyValue(8.0));
    selector.prepareForFrame(TimeUnit(0.0, 30.0));
    EXPECT_EQ(selector.frame().seed, 4);
    EXPECT_FALSE(selector.frame().randomize);
}

TEST(TextPathMapping, OptionsLoadTheirStreamsAndTheRenderOrderIsZeroBased)
{
    TextPathOptions options;
    NamedGroupStream& group = *options.group();
    group.getKeyframeStreamByMatchName("ADBE Text Path")->setDefaultValue(PropertyValue(3, PropertyValue::kMaskId));
    group.getKeyframeStreamByMatchName("ADBE Text Reverse Path")->setDefaultValue(PropertyValue(true));
    group.getKeyframeStreamByMatchName("ADBE Text Force Align Path")->setDefaultValue(PropertyValue(1.0));
    std::shared_ptr<KeyframeStream> first = group.getKeyframeStreamByMatchName("ADBE Text First Margin");
    first->addKeyframe(0, PropertyValue(10.0), kInterpolatorLinear);
    first->addKeyframe(1000, PropertyValue(30.0), kInterpolatorLinear);
    group.getKeyframeStreamByMatchName("ADBE Text Last Margin")->addKeyframe(0, PropertyValue(4.0), kInterpolatorHold);
    group.getKeyframeStreamByMatchName("ADBE Text Last Margin")
        ->addKeyframe(1000, PropertyValue(8.0), kInterpolatorHold);
    const TextPathOptions::Settings s = options.settingsAt(250);
    EXPECT_EQ(s.pathIndex, 3);
    EXPECT_TRUE(s.reversePath);
    EXPECT_FALSE(s.perpendicularToPath);
    EXPECT_TRUE(s.forceAlignPath);
    EXPECT_FLOAT_EQ(s.firstMargin, 15);
    EXPECT_FLOAT_EQ(s.lastMargin, 4);

    // Without masks only the path index is taken; with masks the rest follows.
    options.prepareForTime(TimeUnit(0.25, 30.0));
    EXPECT_EQ(options.textPathIndex(), 3);
    EXPECT_FALSE(options.reversePath());
    options.setMaskGroup([] { return std::vector<TextPathMask>(); });
    options.prepareForTime(TimeUnit(0.25, 30.0));
    EXPECT_TRUE(options.reversePath());
    EXPECT_FLOAT_EQ(options.firstMargin(), 15);
    TextPathOptions copy(options);
    EXPECT_FLOAT_EQ(copy.firstMargin(), 15) << "a copy keeps the loaded values";
    EXPECT_FLOAT_EQ(copy.settingsAt(1000).lastMargin, 8);

    TextMoreOptions more;
    EXPECT_EQ(more.group()->streamSize(), 4u);
    more.prepareForFrame(TimeUnit(0.0, 30.0));
    EXPECT_EQ(more.renderOrder(), 0) << "menu value 1";
    more.group()->getKeyframeStreamByMatchName("ADBE Text Render Order")->setDefaultValue(PropertyValue(3.0));
    more.prepareForFrame(TimeUnit(0.0, 30.0));
    EXPECT_EQ(more.renderOrder(), 2);
    TextMoreOptions moreCopy(more);
    moreCopy.prepareForFrame(TimeUnit(0.0, 30.0));
    EXPECT_EQ(moreCopy.renderOrder(), 2);
}

} // namespace
