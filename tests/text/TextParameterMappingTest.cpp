/*
 * Feeds values into keyframe streams and checks what comes out the other end, both as settings
 * structs and as prepared state. Two read paths are compared: settingsAt takes a time in
 * milliseconds and returns a settings struct, while prepareForFrame takes a TimeUnit in seconds
 * and loads values into the object, which accessors such as frame or readValue then expose.
 * Table-driven tests pair a stream name with a reader for one field, so a stream wired to the
 * wrong field fails under its own name. Copies are read as well, and the static functions
 * FrameFor, Differs, ColorFor and PairFor are called directly on hand-filled structs.
 */
#include "core/TimeUnit.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "properties/ProgressInterpolator.h"
#include "properties/PropertyValue.h"
#include "text/TextAnimation.h"
#include "text/TextPath.h"
#include "text/TextSelector.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace NQVideoEngine::Core;

// What the range selector, the path options and the animation properties read from their streams at a time,
// without a GL context.
namespace {

// Looks in the root stream first and falls back to the advanced group, so callers need not know
// which group holds a name. The result is null when neither has it.
std::shared_ptr<KeyframeStream> selectorStream(SelectorRange& selector, const std::string& id)
{
    std::shared_ptr<KeyframeStream> stream = selector.rootStream()->getKeyframeStreamByMatchName(id);
    return stream ? stream : selector.advancedGroup()->getKeyframeStreamByMatchName(id);
}

// Every row runs on a fresh selector, with keys placed so that the wanted value exists only
// between them and has to be interpolated.
TEST(TextSelectorMapping, EachStreamLoadsIntoItsOwnSettingsField)
{
    using S = SelectorRange::Settings;
    struct Case {
        // The match name used for the lookup; it is also streamed into each assertion so that a
        // failure names its row.
        const char* id;
        double value;
        // Reads one field as double, which lets float, integer and boolean settings share a single
        // comparison.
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
        // Has to be an ASSERT, because the next line dereferences the stream; a missing name
        // therefore ends the whole test, not just this row.
        ASSERT_TRUE(stream) << c.id;
        // Keys at half and one and a half times the value meet at the value halfway through.
        // Percent End 70 gets 35 at 0 and 105 at 1000, which gives 70 at 500; a reader that
        // ignored time would return something else.
        stream->addKeyframe(0, PropertyValue(c.value * 0.5), kInterpolatorLinear);
        stream->addKeyframe(1000, PropertyValue(c.value * 1.5), kInterpolatorLinear);
        EXPECT_NEAR(c.field(selector.settingsAt(500)), c.value, 1e-5) << c.id;
        // The copy is made after the keys were added, so it has to carry the keyframes and not
        // just the defaults.
        SelectorRange copy(selector);
        EXPECT_NEAR(c.field(copy.settingsAt(500)), c.value, 1e-5) << c.id << " in a copy";
    }
    // An untouched selector has to cover the full range at full strength: percent units, end at
    // 100, amount at 100.
    const S defaults = SelectorRange().settingsAt(0);
    EXPECT_EQ(defaults.units, SelectorRange::kPercent);
    EXPECT_FLOAT_EQ(defaults.percentEnd, 100);
    EXPECT_FLOAT_EQ(defaults.indexEnd, 6);
    EXPECT_FLOAT_EQ(defaults.amount, 100);
    EXPECT_FLOAT_EQ(defaults.smoothness, 100);
    EXPECT_EQ(defaults.shape, SelectorRange::kSquare);
}

// Covers the step from settings to a frame, then the comparison of two frames, then a real
// selector that keeps state between frames.
TEST(TextSelectorMapping, UnitsChooseThePercentOrIndexRangeAndOnlyASelectionChangeCounts)
{
    SelectorRange::Settings s;
    // The percent and index triples share no value in the same position, so a frame built from the
    // wrong triple cannot pass.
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
    // The seeds now differ while both frames have randomizing off, so the selection is the same
    // and no change may be reported.
    b.seed = 9;
    EXPECT_FALSE(SelectorRange::Differs(a, b)) << "the seed counts only while randomizing";
    b.randomize = true;
    EXPECT_TRUE(SelectorRange::Differs(a, b));

    // The selector keeps the seed of the last randomized frame while the order is not randomized.
    SelectorRange selector;
    selector.setRandomEnable(true);
    selector.setRandomSeed(4);
    // This first prepare must happen while randomizing is on, since that is what loads seed 4 into
    // the frame.
    selector.prepareForFrame(TimeUnit(0.0, 30.0));
    EXPECT_EQ(selector.frame().seed, 4);
    selector.setRandomEnable(false);
    // Moving the stream to 8 tells the two outcomes apart: a frame that reloaded the seed would
    // show 8, while one that kept it still shows 4.
    selectorStream(selector, "ADBE Text Random Seed")->setDefaultValue(PropertyValue(8.0));
    selector.prepareForFrame(TimeUnit(0.0, 30.0));
    EXPECT_EQ(selector.frame().seed, 4);
    EXPECT_FALSE(selector.frame().randomize);
}

// Mixes fixed, linear and held streams in one options object, then compares the settings read at a
// time with the values the object itself holds after a prepare.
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
    // Hold keys keep the earlier value until the next key is reached, so the margin is 4 at 250
    // and becomes 8 at 1000.
    group.getKeyframeStreamByMatchName("ADBE Text Last Margin")->addKeyframe(0, PropertyValue(4.0), kInterpolatorHold);
    group.getKeyframeStreamByMatchName("ADBE Text Last Margin")
        ->addKeyframe(1000, PropertyValue(8.0), kInterpolatorHold);
    // At a quarter of the way the linear margin is 10 + (30 - 10) * 0.25 = 15. The perpendicular
    // option is left unset, so its false result is the default.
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
    // Installing a mask provider is enough to let the other options load, even though this one
    // returns an empty list. The values change at the next prepare, hence the second call.
    options.setMaskGroup([] { return std::vector<TextPathMask>(); });
    options.prepareForTime(TimeUnit(0.25, 30.0));
    EXPECT_TRUE(options.reversePath());
    EXPECT_FLOAT_EQ(options.firstMargin(), 15);
    // The copy is read before any prepare of its own, so the 15 must come from copied state; the
    // settings read after it shows that the streams came along too.
    TextPathOptions copy(options);
    EXPECT_FLOAT_EQ(copy.firstMargin(), 15) << "a copy keeps the loaded values";
    EXPECT_FLOAT_EQ(copy.settingsAt(1000).lastMargin, 8);

    TextMoreOptions more;
    EXPECT_EQ(more.group()->streamSize(), 4u);
    more.prepareForFrame(TimeUnit(0.0, 30.0));
    EXPECT_EQ(more.renderOrder(), 0) << "menu value 1";
    // The stream holds a menu value counted from 1 and the accessor returns it less 1, so 3 is
    // read back as 2.
    more.group()->getKeyframeStreamByMatchName("ADBE Text Render Order")->setDefaultValue(PropertyValue(3.0));
    more.prepareForFrame(TimeUnit(0.0, 30.0));
    EXPECT_EQ(more.renderOrder(), 2);
    TextMoreOptions moreCopy(more);
    moreCopy.prepareForFrame(TimeUnit(0.0, 30.0));
    EXPECT_EQ(moreCopy.renderOrder(), 2);
}

// Linear search by match name over the streams the animation exposes. It returns null when there
// is no match, and the caller has to check for that.
std::shared_ptr<KeyframeStream> animationStream(const BaseAnimation& animation, const std::string& id)
{
    for (const std::shared_ptr<KeyframeStream>& stream : animation.streams()) {
        if (stream->matchName() == id) {
            return stream;
        }
    }
    return nullptr;
}

PropertyValue number(double v)
{
    return PropertyValue(v);
}

// Two components that differ, so that a swap shows: (v, 2v).
PropertyValue spatial(double v)
{
    return PropertyValue(Vec3T<float>(static_cast<float>(v), static_cast<float>(2 * v), 0), true);
}

// Two-component counterpart of spatial with the same (v, 2v) pattern, so pair can check either
// kind.
PropertyValue plane(double v)
{
    return PropertyValue(Vec2T<float>(static_cast<float>(v), static_cast<float>(2 * v)), false);
}

// Only red follows v; the other channels are fixed, which is why colorAt compares red alone.
PropertyValue color(double v)
{
    return PropertyValue(ColorT<float>(static_cast<float>(v), 0.1f, 0.2f, 1));
}

// Reduces a vector to its first component so that it fits the numeric table, after checking that
// the second is twice the first. For v = -6 it expects (-6, -12) and returns -6. EXPECT is used
// because a fatal assertion cannot be used in a function that returns a value.
double pair(const Vec2T<float>& p)
{
    EXPECT_NEAR(p.y, 2 * p.x, 1e-4) << "second component";
    return p.x;
}

template <class A> std::shared_ptr<BaseAnimation> make()
{
    return std::make_shared<A>();
}

// The settings of a copy of animation, which must read the same streams.
template <class A> std::shared_ptr<BaseAnimation> copyOf(const BaseAnimation& animation)
{
    // The cast is unchecked, so A must be the type the animation was created with; each table row
    // names the same class for make and copy. Naming the concrete type also runs its own copy
    // constructor.
    return std::make_shared<A>(static_cast<const A&>(animation));
}

// One row of the animation table: how to build the object, how to copy it, how to wrap a number
// for the stream and how to read the result back as a number.
struct AnimationCase {
    const char* id;
    std::function<std::shared_ptr<BaseAnimation>()> make;
    std::function<std::shared_ptr<BaseAnimation>(const BaseAnimation&)> copy;
    // Wraps a plain number in the value type the stream expects, so the test can scale v without
    // knowing whether it is a number, vector or colour.
    std::function<PropertyValue(double)> value;
    double v;
    // The settings field at a time, in stream units.
    std::function<double(const BaseAnimation&, long long)> field;
};

template <class A> double offsetAt(const BaseAnimation& a, long long t)
{
    return pair(static_cast<const A&>(a).settingsAt(t).offset);
}

// Shared by the animations whose settings hold a single value. The static_cast is unchecked, so it
// may be used only in rows whose object is an AnimateNumber.
double numberAt(const BaseAnimation& a, long long t)
{
    return static_cast<const AnimateNumber&>(a).settingsAt(t).value;
}

// The opacity stream is in percent but its setting is a fraction: 40 loads as 0.4, and multiplying
// by 100 brings it back to the units of the table.
double percentAt(const BaseAnimation& a, long long t)
{
    return numberAt(a, t) * 100;
}

template <class A> double colorAt(const BaseAnimation& a, long long t)
{
    return static_cast<const A&>(a).settingsAt(t).color.r;
}

// The member pointer is a template argument, so each instance is a plain function for one field
// and fits the table without a capturing lambda.
template <class A, float AnimateColor::Settings::*F> double colorNumberAt(const BaseAnimation& a, long long t)
{
    return static_cast<const A&>(a).settingsAt(t).*F;
}

template <class A> double colorPercentAt(const BaseAnimation& a, long long t)
{
    return static_cast<const A&>(a).settingsAt(t).opacity * 100;
}

// A class with several streams appears once per stream. Track Type uses 2 so that its keys are 1
// and 3 and the samples taken from them are whole numbers.
std::vector<AnimationCase> animationCases()
{
    using C = AnimateColor::Settings;
    return {
        {"ADBE Text Anchor Point 3D", make<AnimateAnchor>, copyOf<AnimateAnchor>, spatial, 4, offsetAt<AnimateAnchor>},
        {"ADBE Text Position 3D", make<AnimatePosition>, copyOf<AnimatePosition>, spatial, -6,
            offsetAt<AnimatePosition>},
        {"ADBE Text Line Spacing", make<AnimateLineSpace>, copyOf<AnimateLineSpace>, plane, 3,
            offsetAt<AnimateLineSpace>},
        {"ADBE Text Scale 3D", make<AnimateScale>, copyOf<AnimateScale>, spatial, 60,
            [](const BaseAnimation& a, long long t) {
                return pair(static_cast<const AnimateScale&>(a).settingsAt(t).scale);
            }},
        {"ADBE Text Skew", make<AnimateSkew>, copyOf<AnimateSkew>, number, 20,
            [](const BaseAnimation& a, long long t) -> double {
                return static_cast<const AnimateSkew&>(a).settingsAt(t).skew;
            }},
        {"ADBE Text Skew Axis", make<AnimateSkew>, copyOf<AnimateSkew>, number, 40,
            [](const BaseAnimation& a, long long t) -> double {
                return static_cast<const AnimateSkew&>(a).settingsAt(t).axis;
            }},
        {"ADBE Text Rotation", make<AnimateRotation>, copyOf<AnimateRotation>, number, 90, numberAt},
        {"ADBE Text Opacity", make<AnimateOpacity>, copyOf<AnimateOpacity>, number, 40, percentAt},
        {"ADBE Text Stroke Width", make<AnimateStrokeWidth>, copyOf<AnimateStrokeWidth>, number, 5, numberAt},
        {"ADBE Text Tracking Amount", make<AnimateTracking>, copyOf<AnimateTracking>, number, 12,
            [](const BaseAnimation& a, long long t) -> double {
                return static_cast<const AnimateTracking&>(a).settingsAt(t).amount;
            }},
        {"ADBE Text Track Type", make<AnimateTracking>, copyOf<AnimateTracking>, number, 2,
            [](const BaseAnimation& a, long long t) -> double {
                return static_cast<const AnimateTracking&>(a).settingsAt(t).trackType;
            }},
        {"ADBE Text Fill Color", make<AnimateFillColor>, copyOf<AnimateFillColor>, color, 0.4,
            colorAt<AnimateFillColor>},
        {"ADBE Text Fill Opacity", make<AnimateFillColor>, copyOf<AnimateFillColor>, number, 30,
            colorPercentAt<AnimateFillColor>},
        {"ADBE Text Fill Hue", make<AnimateFillColor>, copyOf<AnimateFillColor>, number, 120,
            colorNumberAt<AnimateFillColor, &C::hue>},
        {"ADBE Text Fill Saturation", make<AnimateFillColor>, copyOf<AnimateFillColor>, number, -30,
            colorNumberAt<AnimateFillColor, &C::saturation>},
        {"ADBE Text Fill Brightness", make<AnimateFillColor>, copyOf<AnimateFillColor>, number, 25,
            colorNumberAt<AnimateFillColor, &C::brightness>},
        {"ADBE Text Stroke Color", make<AnimateStrokeColor>, copyOf<AnimateStrokeColor>, color, 0.6,
            colorAt<AnimateStrokeColor>},
        {"ADBE Text Stroke Opacity", make<AnimateStrokeColor>, copyOf<AnimateStrokeColor>, number, 70,
            colorPercentAt<AnimateStrokeColor>},
        {"ADBE Text Stroke Hue", make<AnimateStrokeColor>, copyOf<AnimateStrokeColor>, number, 60,
            colorNumberAt<AnimateStrokeColor, &C::hue>},
        {"ADBE Text Stroke Saturation", make<AnimateStrokeColor>, copyOf<AnimateStrokeColor>, number, 10,
            colorNumberAt<AnimateStrokeColor, &C::saturation>},
        {"ADBE Text Stroke Brightness", make<AnimateStrokeColor>, copyOf<AnimateStrokeColor>, number, -15,
            colorNumberAt<AnimateStrokeColor, &C::brightness>},
    };
}

// Runs each row in three forms. Rotation 90, for example, must read 90 when fixed, 90 at 500
// between linear keys of 45 and 135, and 45 at 500 when those keys are held.
TEST(TextAnimationMapping, EachStreamFixedLinearOrHeldLoadsIntoItsSettingsField)
{
    for (const AnimationCase& c : animationCases()) {
        // The argument selects a form, not a number of keys: 0 sets a default value, 1 adds two
        // linear keys and 2 adds two hold keys.
        const auto prepared = [&c](int keys) {
            std::shared_ptr<BaseAnimation> animation = c.make();
            std::shared_ptr<KeyframeStream> stream = animationStream(*animation, c.id);
            // The lambda returns a value, so a fatal assertion is not possible here; the check
            // below avoids the null dereference instead.
            EXPECT_TRUE(stream) << c.id;
            if (stream) {
                // Needed before reading, because a disabled colour stream is skipped and its field
                // would stay at the initial value.
                stream->setEnable(true);
                if (keys == 0) {
                    stream->setDefaultValue(c.value(c.v));
                } else {
                    const ProgressInterpolatorType interpolator = keys == 1 ? kInterpolatorLinear : kInterpolatorHold;
                    stream->addKeyframe(0, c.value(c.v * 0.5), interpolator);
                    stream->addKeyframe(1000, c.value(c.v * 1.5), interpolator);
                }
            }
            return animation;
        };
        const std::shared_ptr<BaseAnimation> fixed = prepared(0);
        EXPECT_NEAR(c.field(*fixed, 500), c.v, 1e-4) << c.id << " fixed";
        // A default value without keys does not count as animation, whereas the keyed form below
        // does.
        EXPECT_FALSE(fixed->hasAnimation()) << c.id;
        const std::shared_ptr<BaseAnimation> linear = prepared(1);
        EXPECT_NEAR(c.field(*linear, 500), c.v, 1e-4) << c.id << " linear";
        EXPECT_NEAR(c.field(*c.copy(*linear), 500), c.v, 1e-4) << c.id << " linear, in a copy";
        EXPECT_TRUE(linear->hasAnimation()) << c.id;
        const std::shared_ptr<BaseAnimation> held = prepared(2);
        EXPECT_NEAR(c.field(*held, 500), c.v * 0.5, 1e-4) << c.id << " held";
        // The second key takes effect at its own time, not after it.
        EXPECT_NEAR(c.field(*held, 1000), c.v * 1.5, 1e-4) << c.id << " held, at the second key";
    }
}

// Pins the values of untouched animations, where scale is kept in percent (100) and opacity as a
// fraction (1), then treats a whole text document as a held keyframe value.
TEST(TextAnimationMapping, DefaultsAndTheDocumentStream)
{
    EXPECT_FLOAT_EQ(AnimatePosition().settingsAt(0).offset.x, 0);
    EXPECT_FLOAT_EQ(AnimateScale().settingsAt(0).scale.y, 100);
    EXPECT_FLOAT_EQ(AnimateOpacity().settingsAt(0).value, 1);
    EXPECT_FLOAT_EQ(AnimateRotation().settingsAt(0).value, 0);
    EXPECT_EQ(AnimateTracking().settingsAt(0).trackType, 1);
    const AnimateColor::Settings color = AnimateFillColor().settingsAt(0);
    EXPECT_FALSE(color.colorEnabled);
    EXPECT_FLOAT_EQ(color.opacity, 1);
    EXPECT_FLOAT_EQ(color.color.g, 1);

    AnimateDocument document;
    TextDocument first;
    first.alignment = 1;
    TextDocument second;
    second.alignment = 2;
    document.documentStream()->addKeyframe(0, PropertyValue(first), kInterpolatorHold);
    document.documentStream()->addKeyframe(1000, PropertyValue(second), kInterpolatorHold);
    EXPECT_EQ(document.settingsAt(500).document.alignment, 1);
    EXPECT_EQ(AnimateDocument(document).settingsAt(1000).document.alignment, 2);
    // One second is the time of the second key, so the prepared document must be the one with
    // alignment 2.
    document.prepareForFrame(TimeUnit(1.0, 30.0));
    EXPECT_EQ(document.readValue().alignment, 2);
    TextDocument third;
    third.alignment = 1;
    third.maxCount = 7;
    // The new content must show up at 1000 even though a key with another document was placed
    // there.
    document.setContent(third);
    EXPECT_EQ(document.settingsAt(1000).document.maxCount, 7u);
}

// Separates two starting points: settingsAt begins from the initial values on every call, while
// prepareForFrame builds on what the object loaded before.
TEST(TextAnimationMapping, ADisabledColorStreamIsNotReadAndKeepsItsPreviousValue)
{
    AnimateFillColor fill;
    fill.colorStream()->setDefaultValue(PropertyValue(ColorT<float>(1, 0, 0, 1)));
    fill.opacityStream()->setDefaultValue(PropertyValue(50.0));
    fill.hueStream()->setDefaultValue(PropertyValue(120.0));
    // Every stream starts disabled: nothing is read.
    AnimateColor::Settings s = fill.settingsAt(0);
    EXPECT_FALSE(s.colorEnabled);
    // Green tells the sources apart: the initial colour has green 1, while the red set on the
    // stream has green 0.
    EXPECT_FLOAT_EQ(s.color.g, 1);
    EXPECT_FLOAT_EQ(s.opacity, 1);
    EXPECT_FLOAT_EQ(s.hue, 0);

    fill.opacityStream()->setEnable(true);
    s = fill.settingsAt(0);
    EXPECT_FLOAT_EQ(s.opacity, 0.5f);
    EXPECT_FLOAT_EQ(s.hue, 0) << "the hue stays disabled";

    // Prepared frames keep what a stream last loaded once it is disabled.
    const TimeUnit frame(0.0, 30.0);
    const ColorT<float> base(0, 0, 1, 1);
    fill.prepareForFrame(frame);
    EXPECT_TRUE(fill.changed());
    // The base alpha of 1 times the loaded opacity of 0.5 gives 0.5 at full amount.
    EXPECT_FLOAT_EQ(fill.readValue(base, 1).a, 0.5f);
    fill.opacityStream()->setEnable(false);
    // The 80 is a decoy: reading it despite the disabled stream would report a change and turn the
    // alpha into 0.8.
    fill.opacityStream()->setDefaultValue(PropertyValue(80.0));
    fill.prepareForFrame(frame);
    EXPECT_FALSE(fill.changed()) << "a disabled stream is not read";
    EXPECT_FLOAT_EQ(fill.readValue(base, 1).a, 0.5f);
    EXPECT_FLOAT_EQ(fill.settingsAt(0).opacity, 1) << "settings at a time start from the initial values";

    // The colour blends only while its stream is enabled.
    fill.colorStream()->setEnable(true);
    fill.prepareForFrame(frame);
    // Halfway from blue (0, 0, 1) to the stream's red (1, 0, 0) is (0.5, 0, 0.5). The hue of 120
    // must not shift this, as its stream is still disabled.
    const ColorT<float> blended = fill.readValue(base, 0.5f);
    EXPECT_FLOAT_EQ(blended.r, 0.5f);
    EXPECT_FLOAT_EQ(blended.b, 0.5f);
    // The copy has to take over the enabled flag along with the value, or its colour would not be
    // read.
    AnimateFillColor copy(fill);
    EXPECT_TRUE(copy.settingsAt(0).colorEnabled);
    EXPECT_FLOAT_EQ(copy.settingsAt(0).color.r, 1);
}

// Calls the static functions with hand-made settings, so no stream or prepared frame takes part in
// the results.
TEST(TextAnimationMapping, ColorAndTrackingFollowTheirSettings)
{
    AnimateColor::Settings s;
    const ColorT<float> red(1, 0, 0, 1);
    EXPECT_FLOAT_EQ(AnimateColor::ColorFor(s, red, 1).r, 1) << "no colour, no offsets";
    // A hue offset of 120 degrees turns pure red into pure green.
    s.hue = 120;
    const ColorT<float> green = AnimateColor::ColorFor(s, red, 1);
    EXPECT_FLOAT_EQ(green.r, 0);
    EXPECT_FLOAT_EQ(green.g, 1);
    EXPECT_FLOAT_EQ(green.b, 0);
    // The hue is cleared first so that the following numbers come from the colour blend and
    // opacity alone.
    s.hue = 0;
    s.colorEnabled = true;
    s.color = ColorT<float>(0, 0, 1, 1);
    s.opacity = 0.2f;
    const ColorT<float> half = AnimateColor::ColorFor(s, red, 0.5f);
    EXPECT_FLOAT_EQ(half.r, 0.5f);
    EXPECT_FLOAT_EQ(half.b, 0.5f);
    // The amount weakens the opacity as well as the colour: 1 + (0.2 - 1) * 0.5 = 0.6.
    EXPECT_FLOAT_EQ(half.a, 0.6f);

    struct Case {
        int type;
        Vec2T<float> pair;
    };
    // Matches none of the pairs that an amount of 10 yields, so type 4 passes only if the previous
    // pair is handed back unchanged.
    const Vec2T<float> previous(7, 9);
    // The type decides how the amount of 10 is split: evenly as (5, 5) for 1, all in the first
    // component for 2 and all in the second for 3.
    for (const Case& c : {Case{1, {5, 5}}, Case{2, {10, 0}}, Case{3, {0, 10}}, Case{4, previous}}) {
        AnimateTracking::Settings t;
        t.amount = 10;
        t.trackType = c.type;
        const Vec2T<float> p = AnimateTracking::PairFor(t, previous);
        EXPECT_FLOAT_EQ(p.x, c.pair.x) << c.type;
        EXPECT_FLOAT_EQ(p.y, c.pair.y) << c.type;
    }
}

} // namespace
