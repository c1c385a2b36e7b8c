/*
 * Writes small JSON templates with one text layer, loads them through a Config and a
 * RenderContext, and checks the text animators that come out of the layer's "a" array. The loading
 * tests go through loadText, which keeps the config, the context, the layer and the captured log
 * together, and then look up streams by match name to compare them with the JSON values. Two tests
 * also evaluate the result on a synthetic five-character layout, where a prepare call for a time
 * has to come before values are read. The BMSet helpers are tested directly on an animator, with
 * no template.
 */
#include "TemplateTestUtil.h"
#include "core/TimeUnit.h"
#include "properties/KeyframeData.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "properties/PropertyValue.h"
#include "properties/TextDocument.h"
#include "runtime/RenderContext.h"
#include "support/LogCapture.h"
#include "template/Config.h"
#include "template/bodymovin/ParseBMUtils.h"
#include "text/TextAnimation.h"
#include "text/TextAnimator.h"
#include "text/TextSelector.h"
#include "text/TextSourceProvider.h"
#include "tree/RenderComp.h"
#include "tree/RenderTextLayer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace NQVideoEngine::Core;
using nqtest::q;

namespace {

// Result of one load. The context is built from the raw config pointer, so config is declared
// first: members are destroyed in reverse order and the context goes before the config it was
// given.
struct Loaded {
    std::unique_ptr<Config> config;
    std::unique_ptr<RenderContext> context;
    // Points at a layer taken from the context, so it is usable only while this struct lives. It
    // stays null when the load failed or the content group did not hold exactly one text layer.
    RenderTextLayer* layer = nullptr;
    std::string log;

    // Dereferences layer without a check, so a test has to assert that layer is not null before
    // calling this.
    std::vector<std::shared_ptr<TextAnimator>> animators() const
    {
        return layer->provider()->textAnimatorGroup()->animations();
    }
};

// One text layer (25 fps, layer start st frames) with the given "t" object, loaded through a render context.
Loaded loadText(const std::string& t, int st = 0)
{
    const std::string folder = nqtest::workPath("bm") + "/";
    // The same folder serves each call, so it is wiped first; otherwise files of an earlier
    // template could reach this load.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // The stream is a temporary that closes at the end of this statement, so data.json is complete
    // on disk before Config reads the folder.
    std::ofstream(folder + "data.json") << q(
        "{'v': '5.7.0', 'fr': 25, 'ip': 0, 'op': 50, 'w': 64, 'h': 48, 'layers': [{'ind': 1, 'ty': 5, 'ip': 0, "
        "'op': 50, 'st': "
        + std::to_string(st) + ", 't': " + t + "}]}");
    Loaded loaded;
    // Both the config and the context are built inside the capture, so parser messages from either
    // step end up in log, where the tests search for them.
    loaded.log = nqtest::captureLog([&] {
        loaded.config = std::make_unique<Config>(folder, false);
        loaded.context = std::make_unique<RenderContext>(loaded.config.get(), false, 0, -1);
    });
    // A function that returns a value cannot use the ASSERT macros, so failures are recorded with
    // ADD_FAILURE and the caller stops on the null layer.
    if (!loaded.context->isValid()) {
        ADD_FAILURE() << "template did not load: " << loaded.log;
        return loaded;
    }
    const std::vector<int> range = loaded.context->groupRange(LayerGroupContent);
    const std::vector<RenderLayer*> all = loaded.context->layers();
    // The range is half open: first index, then one past the last. A difference of 1 means exactly
    // one content layer, so indexing with range[0] is valid. The cast gives null for a layer of
    // another kind, which the check below reports.
    if (range[1] - range[0] == 1) {
        loaded.layer = dynamic_cast<RenderTextLayer*>(all[range[0]]);
    }
    if (loaded.layer == nullptr) {
        ADD_FAILURE() << "no text layer";
    }
    return loaded;
}

// A "t" object with one document "Hello" and the given animators.
std::string withAnimators(const std::string& animators)
{
    // The argument goes in unchecked as the value of "a", so a test can also pass something that
    // is not an array. The size 20 is what the wrong-kind test looks for to prove that the
    // document still loaded.
    return "{'d': {'k': [{'t': 0, 's': {'t': 'Hello', 's': 20}}]}, 'p': {}, 'm': {'g': 1, 'a': {'a': 0, 'k': [0, "
           "0]}}, 'a': "
        + animators + "}";
}

// Returns the first stream with this match name, or null when there is none. A null animation also
// gives null, so the result of getAnimation can be passed straight in and one null check
// afterwards covers both cases.
std::shared_ptr<KeyframeStream> streamOf(const std::shared_ptr<BaseAnimation>& animation, const std::string& name)
{
    if (animation == nullptr) {
        return nullptr;
    }
    for (const auto& stream : animation->streams()) {
        if (stream->matchName() == name) {
            return stream;
        }
    }
    return nullptr;
}

// Returns null in two cases: the selector count is not 1, which records a failure, or the selector
// is not a SelectorRange, which records nothing. Callers therefore still have to assert the
// result.
std::shared_ptr<SelectorRange> onlySelector(const std::shared_ptr<TextAnimator>& animator)
{
    const auto& selectors = animator->selectorMixer()->selectors();
    if (selectors.size() != 1) {
        ADD_FAILURE() << "selectors: " << selectors.size();
        return nullptr;
    }
    return std::dynamic_pointer_cast<SelectorRange>(selectors[0]);
}

double advancedNumber(const std::shared_ptr<SelectorRange>& selector, const std::string& name)
{
    const auto stream = selector->advancedGroup()->getKeyframeStreamByMatchName(name);
    // A missing stream or default value becomes -999, a number no test expects, so the comparison
    // fails with a readable message instead of a crash. The selector itself must not be null.
    return stream != nullptr && stream->defaultValue() != nullptr ? stream->defaultValue()->number() : -999.0;
}

// Layout records of n plain characters on one line.
std::vector<TextBuilder::LayoutData3> plainLayout(size_t n)
{
    std::vector<TextBuilder::LayoutData3> layout(n);
    // Each character is its own word, since wordFirst and wordLast equal its index. Glyph ids
    // start at 100, so none equals the space glyph 3. With n = 5 the codepoints spell "abcde".
    for (size_t i = 0; i < n; ++i) {
        layout[i].codepoint = 'a' + static_cast<uint32_t>(i);
        layout[i].glyphIndex = 100 + static_cast<uint32_t>(i);
        layout[i].spaceGlyphIndex = 3;
        layout[i].textIndex = layout[i].wordFirst = layout[i].wordLast = static_cast<int32_t>(i);
    }
    return layout;
}

// The smallest properties member that makes an animator join the group; selector tests need it
// because an element without "a" is dropped.
const std::string kOpacity = "'a': {'o': {'a': 0, 'k': 0}}";

} // namespace

TEST(BMTextAnimatorTest, SelectorSettingsAndUnitsReachTheirStreams)
{
    const struct {
        const char* name;
        std::string selector;
        // Expected number in the units stream: 1 for percent, 2 for index. A selector without "r"
        // must also end up with 1.
        double units;
        // Characters of "abcde" the range covers at full amount.
        std::vector<float> values;
        const char* start;
        const char* end;
    } cases[] = {
        {"units absent: percent", "{'s': {'a': 0, 'k': 20}, 'e': {'a': 0, 'k': 60}}", 1, {0, 1, 1, 0, 0},
            "ADBE Text Percent Start", "ADBE Text Percent End"},
        {"units 1: percent", "{'r': 1, 's': {'a': 0, 'k': 20}, 'e': {'a': 0, 'k': 60}}", 1, {0, 1, 1, 0, 0},
            "ADBE Text Percent Start", "ADBE Text Percent End"},
        // "r" is read before the members in front of it.
        {"units 2: index", "{'s': {'a': 0, 'k': 1}, 'e': {'a': 0, 'k': 3}, 'r': 2}", 2, {0, 1, 1, 0, 0},
            "ADBE Text Index Start", "ADBE Text Index End"},
        {"index with offset", "{'r': 2, 's': {'a': 0, 'k': 0}, 'e': {'a': 0, 'k': 2}, 'o': {'a': 0, 'k': 3}}", 2,
            {0, 0, 0, 1, 1}, "ADBE Text Index Start", "ADBE Text Index End"},
        {"percent with offset and half amount",
            "{'s': {'a': 0, 'k': 0}, 'e': {'a': 0, 'k': 40}, 'o': {'a': 0, 'k': 60}, 'a': {'a': 0, 'k': 50}}", 1,
            {0, 0, 0, 0.5f, 0.5f}, "ADBE Text Percent Start", "ADBE Text Percent End"},
    };
    for (const auto& c : cases) {
        Loaded t = loadText(withAnimators("[{'s': " + c.selector + ", " + kOpacity + "}]"));
        ASSERT_NE(t.layer, nullptr) << c.name;
        ASSERT_EQ(t.animators().size(), 1u) << c.name;
        const auto selector = onlySelector(t.animators()[0]);
        ASSERT_NE(selector, nullptr) << c.name;
        EXPECT_EQ(advancedNumber(selector, "ADBE Text Range Units"), c.units) << c.name;
        // The units decide which start and end pair receives the values, so the pair named in the
        // case has to be switched on. The lookup is dereferenced directly, so the names must match
        // streams that exist in the selector.
        EXPECT_TRUE(selector->rootStream()->getKeyframeStreamByMatchName(c.start)->enabled()) << c.name;
        EXPECT_TRUE(selector->rootStream()->getKeyframeStreamByMatchName(c.end)->enabled()) << c.name;
        // The selector is evaluated for a time first, and readValue then returns one amount per
        // layout record. The properties here are not animated, so time 0 stands for any time.
        selector->prepareForFrame(TimeUnit(0.0, 25.0));
        const std::vector<float> values = selector->readValue(plainLayout(5));
        ASSERT_EQ(values.size(), c.values.size()) << c.name;
        for (size_t i = 0; i < values.size(); ++i) {
            EXPECT_NEAR(values[i], c.values[i], 1e-4) << c.name << " at " << i;
        }
    }

    // Basis, shape, randomness and eases; "sm", "m" and "t" are left at their defaults.
    Loaded t = loadText(withAnimators("[{'s': {'t': 0, 'b': 3, 'sh': 4, 'rn': true, 'sm': {'a': 0, 'k': 10}, 'm': "
                                      "{'a': 0, 'k': 2}, 'xe': {'a': 0, 'k': 25}, 'ne': {'a': 0, 'k': -30}}, "
        + kOpacity + "}]"));
    ASSERT_NE(t.layer, nullptr);
    ASSERT_EQ(t.animators().size(), 1u);
    const auto selector = onlySelector(t.animators()[0]);
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(advancedNumber(selector, "ADBE Text Range Type2"), 3.0);
    EXPECT_EQ(advancedNumber(selector, "ADBE Text Range Shape"), 4.0);
    // The JSON boolean true is stored as the number 1.
    EXPECT_EQ(advancedNumber(selector, "ADBE Text Randomize Order"), 1.0);
    EXPECT_EQ(advancedNumber(selector, "ADBE Text Levels Max Ease"), 25.0);
    EXPECT_EQ(advancedNumber(selector, "ADBE Text Levels Min Ease"), -30.0);
    // The template says 10 for "sm" and 2 for "m", yet 100 and 1 are expected here, which shows
    // that neither key reaches its stream.
    EXPECT_EQ(advancedNumber(selector, "ADBE Text Selector Smoothness"), 100.0);
    EXPECT_EQ(advancedNumber(selector, "ADBE Text Selector Mode"), 1.0);
}

TEST(BMTextAnimatorTest, PropertyKeysMakeTheirAnimationsAndStreams)
{
    const struct {
        const char* key;
        const char* value;
        // Several keys share a type: "sk" and "sa" both give a skew animation, and the five fill
        // keys all give a fill colour animation. Only the stream name tells them apart.
        BaseAnimation::AnimationType type;
        const char* stream;
    } cases[] = {
        {"a", "[10, 20, 0]", BaseAnimation::kAnchor, "ADBE Text Anchor Point 3D"},
        {"p", "[-5, 7, 0]", BaseAnimation::kPosition, "ADBE Text Position 3D"},
        {"s", "[150, 50, 100]", BaseAnimation::kScale, "ADBE Text Scale 3D"},
        {"sk", "12", BaseAnimation::kSkew, "ADBE Text Skew"},
        {"sa", "45", BaseAnimation::kSkew, "ADBE Text Skew Axis"},
        {"r", "90", BaseAnimation::kRotation, "ADBE Text Rotation"},
        {"o", "30", BaseAnimation::kOpacity, "ADBE Text Opacity"},
        {"fc", "[1, 0, 0, 1]", BaseAnimation::kFillColor, "ADBE Text Fill Color"},
        {"fo", "40", BaseAnimation::kFillColor, "ADBE Text Fill Opacity"},
        {"fh", "10", BaseAnimation::kFillColor, "ADBE Text Fill Hue"},
        {"fs", "20", BaseAnimation::kFillColor, "ADBE Text Fill Saturation"},
        {"fb", "-30", BaseAnimation::kFillColor, "ADBE Text Fill Brightness"},
        {"sc", "[0, 0, 1, 1]", BaseAnimation::kStrokeColor, "ADBE Text Stroke Color"},
        {"so", "60", BaseAnimation::kStrokeColor, "ADBE Text Stroke Opacity"},
        {"sh", "15", BaseAnimation::kStrokeColor, "ADBE Text Stroke Hue"},
        {"ss", "25", BaseAnimation::kStrokeColor, "ADBE Text Stroke Saturation"},
        {"sb", "35", BaseAnimation::kStrokeColor, "ADBE Text Stroke Brightness"},
        {"t", "8", BaseAnimation::kTracking, "ADBE Text Tracking Amount"},
        {"ls", "[0, 12]", BaseAnimation::kLineSpace, "ADBE Text Line Spacing"},
        {"sw", "3", BaseAnimation::kStrokeWidth, "ADBE Text Stroke Width"},
    };
    for (const auto& c : cases) {
        const std::string name = std::string(c.key) + ": " + c.value;
        Loaded t = loadText(
            withAnimators("[{'s': {'t': 0}, 'a': {'" + std::string(c.key) + "': {'a': 0, 'k': " + c.value + "}}}]"));
        ASSERT_NE(t.layer, nullptr) << name;
        // This is the message logged when a value does not fit its stream, as for the one-number
        // position in WrongKindsAreSkippedWithALogLine. Its absence shows that the value had the
        // right shape.
        EXPECT_EQ(t.log.find("does not match"), std::string::npos) << name << t.log;
        ASSERT_EQ(t.animators().size(), 1u) << name;
        const auto animator = t.animators()[0];
        ASSERT_EQ(animator->animations().size(), 1u) << name;
        // With a single animation the animator's mask must equal that type's value exactly. The
        // group's mask below is only tested for containing it.
        EXPECT_EQ(animator->typeMask(), static_cast<int32_t>(c.type)) << name;
        EXPECT_EQ(t.layer->provider()->textAnimatorGroup()->typeMask() & c.type, static_cast<int32_t>(c.type)) << name;
        const auto animation = animator->getAnimation(c.type);
        const auto stream = streamOf(animation, c.stream);
        ASSERT_NE(stream, nullptr) << name;
        EXPECT_TRUE(stream->enabled()) << name;
        // Compares pointers, not values: the stream in the animator's property group and the one
        // inside the animation must be the same object, or a change made through one would not
        // show in the other.
        EXPECT_EQ(animator->properties()->getKeyframeStreamByMatchName(c.stream), stream) << name;
        ASSERT_NE(stream->defaultValue(), nullptr) << name;
        // The shape of the JSON value picks the accessor: a number is read as a scalar, two
        // elements as vec2, three as vec3 and four as a colour. For "sc" with [0, 0, 1, 1] the
        // checks expect r = 0 and b = 1.
        const rapidjson::Document expected = nqtest::parseJson(c.value);
        if (expected.IsNumber()) {
            EXPECT_DOUBLE_EQ(stream->defaultValue()->number(), expected.GetDouble()) << name;
        } else if (expected.Size() == 2) {
            EXPECT_EQ(stream->defaultValue()->vec2().y, expected[1].GetFloat()) << name;
        } else if (expected.Size() == 3) {
            EXPECT_EQ(stream->defaultValue()->vec3().x, expected[0].GetFloat()) << name;
            EXPECT_EQ(stream->defaultValue()->vec3().y, expected[1].GetFloat()) << name;
        } else {
            const ColorT<float> colour = stream->defaultValue()->color();
            EXPECT_EQ(colour.r, expected[0].GetFloat()) << name;
            EXPECT_EQ(colour.b, expected[2].GetFloat()) << name;
        }
    }
}

TEST(BMTextAnimatorTest, ColourSkewAndTrackingKeysShareOneAnimationAndSingleKeysReplace)
{
    // "p" and "sw" appear twice on purpose, with other keys between the two positions, to pin down
    // what a repeated key does.
    Loaded t
        = loadText(withAnimators("[{'a': {'fc': {'a': 0, 'k': [0, 1, 0, 1]}, 'p': {'a': 0, 'k': [1, 1, 0]}, "
                                 "'fo': {'a': 0, 'k': 50}, 'sk': {'a': 0, 'k': 5}, 'sa': {'a': 0, 'k': 30}, "
                                 "'p': {'a': 0, 'k': [9, 8, 0]}, 'sw': {'a': 0, 'k': 2}, 'sw': {'a': 0, 'k': 4}}}]"));
    ASSERT_NE(t.layer, nullptr);
    ASSERT_EQ(t.animators().size(), 1u);
    const auto animator = t.animators()[0];
    // Eight members give four animations: "fc" and "fo" share the fill, "sk" and "sa" share the
    // skew, and the repeated "p" and "sw" leave one position and one stroke width.
    EXPECT_EQ(animator->animations().size(), 4u);

    const auto fill = std::dynamic_pointer_cast<AnimateFillColor>(animator->getAnimation(BaseAnimation::kFillColor));
    ASSERT_NE(fill, nullptr);
    EXPECT_TRUE(fill->colorStream()->enabled());
    // Both fill values must survive together; a second animation made for "fo" would have lost the
    // green set by "fc".
    EXPECT_EQ(fill->colorStream()->defaultValue()->color().g, 1.0f);
    EXPECT_TRUE(fill->opacityStream()->enabled());
    EXPECT_EQ(fill->opacityStream()->defaultValue()->number(), 50.0);
    EXPECT_FALSE(fill->hueStream()->enabled()) << "a stream without a key stays off";
    EXPECT_FALSE(fill->brightnessStream()->enabled());

    const auto skew = animator->getAnimation(BaseAnimation::kSkew);
    EXPECT_EQ(streamOf(skew, "ADBE Text Skew")->defaultValue()->number(), 5.0);
    EXPECT_EQ(streamOf(skew, "ADBE Text Skew Axis")->defaultValue()->number(), 30.0);

    const auto position = animator->getAnimation(BaseAnimation::kPosition);
    EXPECT_EQ(streamOf(position, "ADBE Text Position 3D")->defaultValue()->vec3().x, 9.0f) << "the second one wins";
    // The property group has to follow the replacement too: a lookup by name must give the stream
    // holding 9, not the one left from the first "p".
    EXPECT_EQ(animator->properties()->getKeyframeStreamByMatchName("ADBE Text Position 3D"),
        streamOf(position, "ADBE Text Position 3D"));

    const auto width = animator->getAnimation(BaseAnimation::kStrokeWidth);
    EXPECT_EQ(streamOf(width, "ADBE Text Stroke Width")->defaultValue()->number(), 4.0)
        << "the one stroke-width animation takes the last value";
}

TEST(BMTextAnimatorTest, AnimatorsJoinTheGroupInOrderOnlyWithProperties)
{
    // Without a document list the animators are still read; the second element has no properties.
    Loaded t = loadText("{'a': [{'s': {'r': 2}, 'a': {'r': {'a': 0, 'k': 10}}}, {'s': {}}, 'x', "
                        "{'a': {'o': {'a': 0, 'k': 0}}, 's': {'r': 2}, 's': {}}, {'a': {}}]}");
    ASSERT_NE(t.layer, nullptr);
    const auto animators = t.animators();
    ASSERT_EQ(animators.size(), 3u);
    EXPECT_NE(animators[0]->getAnimation(BaseAnimation::kRotation), nullptr);
    EXPECT_EQ(animators[0]->selectorMixer()->selectors().size(), 1u);
    EXPECT_NE(animators[1]->getAnimation(BaseAnimation::kOpacity), nullptr);
    ASSERT_EQ(animators[1]->selectorMixer()->selectors().size(), 2u) << "a selector after the properties counts";
    // Selectors keep their JSON order: the first "s" carries units 2, the second is empty.
    EXPECT_EQ(advancedNumber(std::dynamic_pointer_cast<SelectorRange>(animators[1]->selectorMixer()->selectors()[0]),
                  "ADBE Text Range Units"),
        2.0);
    EXPECT_TRUE(animators[2]->animations().empty()) << "an empty properties object still adds the animator";
    // The group's root stream holds one child per joined animator, so the skipped elements must
    // not leave an entry behind.
    EXPECT_EQ(t.layer->provider()->textAnimatorGroup()->rootStream()->streams().size(), 3u);
    // The number in the message is the position in the JSON array, not the position in the group;
    // skipped elements are counted.
    EXPECT_NE(t.log.find("BMParse: text animator 1 has no properties object"), std::string::npos) << t.log;
    EXPECT_NE(t.log.find("BMParse: text animator 2 is not an object"), std::string::npos) << t.log;
    EXPECT_EQ(t.layer->provider()->documentStream()->keyframeSize(), 0u);
}

TEST(BMTextAnimatorTest, AnimatorKeyframesFollowTheLayerClockUnlikeDocuments)
{
    // Layer start 10 frames at 25 fps: animator keyframes at frames 10 and 35 land at 0 and 1000 ms of the layer,
    // document keyframes stay at their own times.
    Loaded t = loadText("{'d': {'k': [{'t': 0, 's': {'t': 'a'}}, {'t': 25, 's': {'t': 'b'}}]}, 'a': [{'s': {'s': "
                        "{'a': 1, 'k': [{'t': 10, 's': [0], 'i': {'x': [0.5], 'y': [0.5]}, 'o': {'x': [0.2], 'y': "
                        "[0.1]}}, {'t': 35, 's': [100]}]}}, 'a': {'o': {'a': 1, 'k': [{'t': 10, 's': [100], 'h': "
                        "1}, {'t': 35, 's': [0]}]}}}]}",
        10);
    ASSERT_NE(t.layer, nullptr);
    const auto documents = t.layer->provider()->documentStream()->keyframes();
    // Document frames 0 and 25 give 0 and 1000 ms. If the layer start were subtracted here as
    // well, they would move to -400 and 600 ms.
    EXPECT_EQ(documents.count(0), 1u);
    EXPECT_EQ(documents.count(1000), 1u);
    ASSERT_EQ(t.animators().size(), 1u);
    const auto opacity = streamOf(t.animators()[0]->getAnimation(BaseAnimation::kOpacity), "ADBE Text Opacity");
    ASSERT_NE(opacity, nullptr);
    const auto keys = opacity->keyframes();
    // Size and keys are asserted before the at() calls below, which throw for a time that is not
    // in the map.
    ASSERT_EQ(keys.size(), 2u);
    ASSERT_EQ(keys.count(0), 1u);
    ASSERT_EQ(keys.count(1000), 1u);
    // "h": 1 on the first key turns the segment after it into a hold, so the value stays at 100
    // until the next key.
    EXPECT_EQ(keys.at(0)->interpolatorType(), kInterpolatorHold);
    EXPECT_EQ(keys.at(0)->value()->number(), 100.0);
    EXPECT_EQ(keys.at(1000)->value()->number(), 0.0);

    const auto selector = onlySelector(t.animators()[0]);
    ASSERT_NE(selector, nullptr);
    // The selector has no "r", so its "s" keyframes go to the percent start stream. They follow
    // the same layer clock as the animator's properties.
    const auto start = selector->percentStartStream()->keyframes();
    ASSERT_EQ(start.size(), 2u);
    EXPECT_EQ(start.count(0), 1u);
    EXPECT_EQ(start.count(1000), 1u);
    // The first key carries "i" and "o" tangents, which select Bezier interpolation.
    EXPECT_EQ(start.begin()->second->interpolatorType(), kInterpolatorBezier);
}

TEST(BMTextAnimatorTest, WrongKindsAreSkippedWithALogLine)
{
    const struct {
        const char* name;
        std::string t;
        // Only a bad "a" keeps an animator out of the group. A bad selector, or one bad property,
        // is skipped on its own and the animator still joins.
        size_t animators;
        const char* log;
    } cases[] = {
        {"animators not an array", withAnimators("{'a': {}}"), 0, "text animators are not an array"},
        {"properties not an object", withAnimators("[{'a': [1]}]"), 0, "member 'a' is not an object"},
        {"selector not an object", withAnimators("[{'s': 3, " + kOpacity + "}]"), 1, "member 's' is not an object"},
        {"property not an object", withAnimators("[{'a': {'p': [1, 2], 'o': {'a': 0, 'k': 0}}}]"), 1,
            "property 'p' is not an object"},
        {"short position array", withAnimators("[{'a': {'p': {'a': 0, 'k': [1]}}}]"), 1, "does not match"},
    };
    for (const auto& c : cases) {
        Loaded t = loadText(c.t);
        ASSERT_NE(t.layer, nullptr) << c.name;
        EXPECT_EQ(t.animators().size(), c.animators) << c.name;
        EXPECT_NE(t.log.find(c.log), std::string::npos) << c.name << ": " << t.log;
        // The document is read apart from the animators, so an error in "a" must not cost the
        // layer its text.
        const auto doc = t.layer->provider()->documentStream()->defaultValue();
        ASSERT_NE(doc, nullptr) << c.name;
        ASSERT_NE(doc->document(), nullptr) << c.name;
        EXPECT_EQ(doc->document()->styledText.defaultStyle.fontSize, 20) << c.name << ": the document still loads";
    }

    // Selector settings of the wrong kind keep their defaults.
    Loaded t = loadText(withAnimators("[{'s': {'r': 'x', 'b': 2.5, 'sh': '3', 'rn': 1, 's': 5}, " + kOpacity + "}]"));
    ASSERT_NE(t.layer, nullptr);
    ASSERT_EQ(t.animators().size(), 1u);
    const auto selector = onlySelector(t.animators()[0]);
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(advancedNumber(selector, "ADBE Text Range Units"), 1.0);
    EXPECT_EQ(advancedNumber(selector, "ADBE Text Range Type2"), 1.0);
    EXPECT_EQ(advancedNumber(selector, "ADBE Text Range Shape"), 1.0);
    EXPECT_EQ(advancedNumber(selector, "ADBE Text Randomize Order"), 0.0);
    const auto start = selector->percentStartStream();
    EXPECT_EQ(start->keyframeSize(), 0u);
    // Accepts either form of an untouched stream, no default value or a default of 0; what matters
    // is that the 5 was not taken.
    EXPECT_TRUE(start->defaultValue() == nullptr || start->defaultValue()->number() == 0.0)
        << "a bare number is no property";
}

TEST(BMTextAnimatorTest, SetAnimationHelpersMakeOneAnimationPerSlot)
{
    auto animator = std::make_shared<TextAnimator>();
    std::shared_ptr<AnimateFillColor> fill;
    std::shared_ptr<AnimateStrokeColor> stroke;
    std::shared_ptr<AnimateStrokeWidth> width;
    std::shared_ptr<AnimateSkew> skew;
    std::shared_ptr<AnimateTracking> tracking;
    // Each helper takes the slot by reference. An empty slot is filled with a new animation that
    // is also added to the animator, so the slot and getAnimation must then give the same pointer.
    BMSetFillAnimation(animator, fill);
    BMSetStrokeAnimation(animator, stroke);
    BMSetStrokeWidthAnimation(animator, width);
    BMSetSkewAnimation(animator, skew);
    BMSetTrackingAnimation(animator, tracking);
    ASSERT_NE(fill, nullptr);
    ASSERT_NE(stroke, nullptr);
    ASSERT_NE(width, nullptr);
    ASSERT_NE(skew, nullptr);
    ASSERT_NE(tracking, nullptr);
    EXPECT_EQ(animator->getAnimation(BaseAnimation::kFillColor), fill);
    EXPECT_EQ(animator->getAnimation(BaseAnimation::kStrokeColor), stroke);
    EXPECT_EQ(animator->getAnimation(BaseAnimation::kStrokeWidth), width);
    EXPECT_EQ(animator->getAnimation(BaseAnimation::kSkew), skew);
    EXPECT_EQ(animator->getAnimation(BaseAnimation::kTracking), tracking);

    // A set slot is kept and nothing is added, even when the animator holds another animation of the type.
    const auto other = std::make_shared<AnimateFillColor>();
    // From here getAnimation returns the newly added animation while the slot still holds the
    // first one. That separates the two sources, so the next call shows that the helper decides by
    // the slot and not by the animator's contents.
    animator->addAnimation(other);
    const auto kept = fill;
    BMSetFillAnimation(animator, fill);
    EXPECT_EQ(fill, kept);
    // Had the helper added the slot's animation again, the lookup would no longer return this one.
    EXPECT_EQ(animator->getAnimation(BaseAnimation::kFillColor), other);

    // Without an animator the slot stays empty.
    std::shared_ptr<AnimateSkew> none;
    BMSetSkewAnimation(nullptr, none);
    EXPECT_EQ(none, nullptr);
}

TEST(BMTextAnimatorTest, LoadedAnimatorsActOnTheSelectedCharacters)
{
    // Opacity held at 100 % until frame 25, then 20 %, on characters 1 and 2 of five.
    Loaded t = loadText(withAnimators("[{'s': {'r': 2, 's': {'a': 0, 'k': 1}, 'e': {'a': 0, 'k': 3}}, 'a': {'o': "
                                      "{'a': 1, 'k': [{'t': 0, 's': [100], 'h': 1}, {'t': 25, 's': [20]}]}}}]"));
    ASSERT_NE(t.layer, nullptr);
    const std::vector<std::shared_ptr<TextAnimatorGroup>> groups = {t.layer->provider()->textAnimatorGroup()};
    // 0.5 s is frame 12.5, before the second key, so the held 100 percent leaves every character
    // at 1; linear interpolation would give 0.6 on characters 1 and 2. 1.2 s is frame 30, past the
    // last key, so those two get 0.2. Index range 1 to 3 leaves out character 3.
    const struct {
        double seconds;
        std::vector<float> opacity;
    } cases[] = {
        {0.5, {1, 1, 1, 1, 1}},
        {1.2, {1, 0.2f, 0.2f, 1, 1}},
    };
    for (const auto& c : cases) {
        // Starts at 0 for each time, so the bits checked below come from this prepare call alone.
        int32_t mask = 0;
        // Prepare must run before apply: it moves the streams and selectors to the requested time,
        // and apply then works with that state and takes no time of its own.
        PrepareTextAnimatorGroups(groups, TimeUnit(c.seconds, 25.0), &mask);
        EXPECT_EQ(mask, static_cast<int32_t>(BaseAnimation::kOpacity));
        std::vector<AnimationData> records;
        // Fills the empty vector with one record per layout character, including those outside the
        // selector, which keep an opacity of 1.
        ApplyTextAnimatorGroups(groups, plainLayout(5), 20.0f, records);
        ASSERT_EQ(records.size(), 5u);
        for (size_t i = 0; i < records.size(); ++i) {
            EXPECT_NEAR(records[i].opacity, c.opacity[i], 1e-4) << c.seconds << " s, character " << i;
        }
    }
}
