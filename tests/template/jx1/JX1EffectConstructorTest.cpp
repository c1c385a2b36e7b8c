/*
 * Builds effects from small JSON documents and checks which streams receive defaults or keyframes.
 * Most tests go through JX1_EffectConstructor::ConstructEffect, which creates the effect by name
 * and then loads its "data" items by parameter index or by display name. Others create the effect
 * first and call one loader directly, to isolate value parsing, data files or index objects. A
 * probe effect registered here supplies streams of known ids, types and defaults, and the fixture
 * supplies the config, composition and layer they all share.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../TemplateTestUtil.h"
#include "properties/KeyframeData.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "support/LogCapture.h"
#include "template/Config.h"
#include "template/jx1/JX1_EffectConstructor.h"
#include "tree/RenderAVLayer.h"
#include "tree/RenderComp.h"
#include "tree/RenderEffect.h"
#include "tree/RenderEffectManager.h"

using namespace NQVideoEngine::Core;
using nqtest::parseJson;
using nqtest::q;

namespace {

// Opened as a template folder by the fixture; data files such as items.json and effect.json are
// named relative to its data.
const std::string kDatas = std::string(NQ_TEST_DATA_DIR) + "/jx1/datas";

// An effect with streams at the indexes the generic route addresses, of several value types.
class ProbeEffect : public RenderEffect {
public:
    // Serves both as the effect's registered name and as the prefix of its stream match names, so
    // the lookups in the tests depend on it.
    static constexpr const char* kName = "JX1_Probe_Effect";

    explicit ProbeEffect(RenderLayer* host)
        : RenderEffect(host, kName)
    {
        const auto& g = rootStream();
        g->addKeyframeStream(std::string(kName) + "-0000", "Zero", PropertyValue::kOneD);
        // The default of 2 differs from the zero of the other number streams, so a test can tell
        // an untouched stream from one that was set to 0.
        g->addKeyframeStream(std::string(kName) + "-0002", "Two", PropertyValue::kOneD)
            ->setDefaultValue(PropertyValue(2.0));
        g->addKeyframeStream(std::string(kName) + "-0004", "Point", PropertyValue::kSpatial2D);
        g->addKeyframeStream(std::string(kName) + "-0005", "Tint", PropertyValue::kColor);
        g->addKeyframeStream(std::string(kName) + "-0006", "Where", PropertyValue::kSpatial3D);
        // Index 123 has three digits, so "-00" + "123" gives five digits after the dash instead of
        // the usual four.
        g->addKeyframeStream(std::string(kName) + "-00123", "Long", PropertyValue::kOneD);
        // Two streams share a display name: the one whose id sorts first is found.
        g->addKeyframeStream(std::string(kName) + "-0008", "Twin", PropertyValue::kOneD);
        g->addKeyframeStream(std::string(kName) + "-0009", "Twin", PropertyValue::kOneD);
        // Accepts hold keys only, which lets a test see the loader choose the interpolation from
        // the stream.
        g->addKeyframeStream(std::string(kName) + "-0010", "Held", PropertyValue::kOneD)->setHoldOnly(true);
    }
};

// Registration happens during static initialization, before a test runs, so creating the effect by
// name finds the probe.
const EffectRegistrar<ProbeEffect> kProbeRegistrar({ProbeEffect::kName});

class JX1EffectConstructorTest : public testing::Test {
protected:
    // At 25 frames per second one frame lasts 40 ms, and the expected key times follow from that:
    // frame 10 is keyed at 400.
    void SetUp() override
    {
        nqtest::captureLog([&] { config = std::make_unique<Config>(kDatas, false); });
        comp.setFrameRate(25);
    }

    // Takes ownership of the raw pointer the constructor returns. A document that yields no effect
    // gives an empty pointer, so callers assert the result before using it.
    std::unique_ptr<RenderEffect> construct(const std::string& json)
    {
        rapidjson::Document doc = parseJson(q(json));
        return std::unique_ptr<RenderEffect>(JX1_EffectConstructor::ConstructEffect(&layer, config.get(), doc));
    }

    static std::shared_ptr<KeyframeStream> stream(const std::unique_ptr<RenderEffect>& effect, const std::string& id)
    {
        return effect->rootStream()->getKeyframeStreamByMatchName(id);
    }

    // The index is given as the text after "-00": "04" finds the stream ending in -0004 and "123"
    // the one ending in -00123.
    static std::shared_ptr<KeyframeStream> probe(const std::unique_ptr<RenderEffect>& effect, const std::string& index)
    {
        return stream(effect, std::string(ProbeEffect::kName) + "-00" + index);
    }

    // Reads the default value only; keyframes on the stream do not show up here.
    static double number(const std::shared_ptr<KeyframeStream>& s) { return s->defaultValue()->number(); }

    static std::vector<long long> times(const std::shared_ptr<KeyframeStream>& s)
    {
        std::vector<long long> out;
        for (const auto& key : s->keyframes()) {
            out.push_back(key.first);
        }
        return out;
    }

    std::unique_ptr<Config> config;
    // Must stay declared before the layer, which takes its address: members are built in this
    // order and destroyed in reverse, so the composition outlives the layer.
    RenderComp comp{nullptr, 100, 100, 300, "comp"};
    RenderAVLayer layer{&comp};
};

} // namespace

TEST_F(JX1EffectConstructorTest, CommonKeysAndUnknownNames)
{
    // No effect is built when the name is not a string, is absent, or belongs to no registered
    // effect.
    EXPECT_EQ(construct("{'name': 5}"), nullptr);
    EXPECT_EQ(construct("{'data': []}"), nullptr);
    EXPECT_EQ(construct("{'name': 'No Such Effect'}"), nullptr);

    auto effect = construct("{'name': 'ADBE Magnify', 'original_size': [1920.7, 1080.2], "
                            "'follow_adjustment_host': 2}");
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->parent(), &layer);
    EXPECT_EQ(effect->originalDataRatio(), Vec2i(1920, 1080));
    EXPECT_TRUE(effect->followAdjustmentHost());
    // A document without "define_version" reports version 2.
    EXPECT_FLOAT_EQ(effect->defineVersion(), 2.0f);
    // A size with one element and a flag given as text are both ignored, leaving the effect's
    // initial values.
    effect = construct("{'name': 'ADBE Magnify', 'original_size': [1920], 'follow_adjustment_host': 'yes'}");
    EXPECT_EQ(effect->originalDataRatio(), Vec2i());
    EXPECT_FALSE(effect->followAdjustmentHost());
}

// The generic route addresses match name + "-00" + the index in two digits at least.
TEST_F(JX1EffectConstructorTest, GenericRouteByParameterIndex)
{
    auto magnify = construct("{'name': 'ADBE Magnify', 'data': ["
                             "{'param_index': 3, 'frames': 1, 'type': 5, 'value': 200},"
                             "{'param_index': 7, 'frames': 1, 'type': 5, 'value': 9},"
                             "{'param_index': 2.5, 'frames': 1, 'type': 5, 'value': 9}]}");
    ASSERT_TRUE(magnify);
    EXPECT_EQ(number(stream(magnify, "ADBE Magnify-0003")), 200);
    EXPECT_EQ(stream(magnify, "ADBE Magnify-0007"), nullptr);
    EXPECT_EQ(number(stream(magnify, "ADBE Magnify-0002")), 100); // untouched by index 7 and by 2.5 (index 0)

    // The probe has a stream at index 0, so the fallback of a fractional index becomes visible
    // here. The loader is called directly on an effect created without a document.
    auto effect = std::unique_ptr<RenderEffect>(RenderEffectManager::createEffect(ProbeEffect::kName, &layer));
    rapidjson::Document doc = parseJson(q("{'data': [{'param_index': 2.5, 'frames': 1, 'type': 5, 'value': 7},"
                                          "{'param_index': 123, 'frames': 1, 'type': 5, 'value': 8}]}"));
    JX1_EffectConstructor::LoadGenericEffect(effect.get(), config.get(), doc);
    EXPECT_EQ(number(probe(effect, "00")), 7); // 2.5 is no integer: index 0
    EXPECT_EQ(number(probe(effect, "02")), 2);
    EXPECT_EQ(number(probe(effect, "123")), 8);

    // "data" naming a data file of items.
    magnify = construct("{'name': 'ADBE Magnify', 'data': 'items.json'}");
    EXPECT_EQ(number(stream(magnify, "ADBE Magnify-0003")), 250);
    // "define_version" is ignored for the two effects that are always generic.
    auto pattern = construct("{'name': 'JX_Super_Pattern', 'define_version': 3, 'data': "
                             "[{'param_index': 1, 'frames': 1, 'type': 5, 'value': 4}, {'name': 'Row Count', "
                             "'frames': 1, 'type': 5, 'value': 9}]}");
    ASSERT_TRUE(pattern);
    // The document says 3, yet the version stays at 2 because this effect keeps to the generic
    // route.
    EXPECT_FLOAT_EQ(pattern->defineVersion(), 2.0f);
    EXPECT_EQ(number(stream(pattern, "JX_Super_Pattern-0001")), 4);
    // An item that has only a display name does not reach the stream of that name on the generic
    // route.
    EXPECT_NE(number(stream(pattern, "JX_Super_Pattern-0002")), 9);
}

TEST_F(JX1EffectConstructorTest, DefinitionVersionRouteByDisplayName)
{
    // With a definition version the display name selects the stream. The item with only an index
    // and the item with an unknown name both change nothing.
    auto magnify = construct("{'name': 'ADBE Magnify', 'define_version': 3, 'data': ["
                             "{'name': 'Magnification', 'frames': 1, 'type': 5, 'value': 300},"
                             "{'param_index': 2, 'frames': 1, 'type': 5, 'value': 9},"
                             "{'name': 'No Such Stream', 'frames': 1, 'type': 5, 'value': 9}]}");
    ASSERT_TRUE(magnify);
    EXPECT_FLOAT_EQ(magnify->defineVersion(), 3.0f);
    EXPECT_EQ(number(stream(magnify, "ADBE Magnify-0003")), 300);
    EXPECT_EQ(number(stream(magnify, "ADBE Magnify-0002")), 100);

    // A fractional version is kept as it is and still selects the route by display name.
    auto effect = construct(std::string("{'name': '") + ProbeEffect::kName
        + "', 'define_version': 2.5, 'data': [{'name': 'Twin', 'frames': 1, 'type': 5, 'value': 5}]}");
    ASSERT_TRUE(effect);
    EXPECT_FLOAT_EQ(effect->defineVersion(), 2.5f);
    EXPECT_EQ(number(probe(effect, "08")), 5);
    EXPECT_EQ(number(probe(effect, "09")), 0);
}

// An item that carries an engine match name reaches that stream on both routes, whatever its display name and
// index say; a match name the effect lacks reaches nothing, not the stream of the name or the index.
TEST_F(JX1EffectConstructorTest, ItemsWithAMatchNameReachThatStreamOnBothRoutes)
{
    const std::string p = ProbeEffect::kName;
    // In the items, @ stands for the probe's name and is filled in before parsing. An empty match
    // name counts as none, so the display name or the index decides again.
    const struct {
        const char* route; // the "define_version" member, or none for the generic route
        const char* item;
        const char* reached; // index of the stream set to 7, or null for none
    } cases[] = {
        {", 'define_version': 1", "'name': 'Twin', 'match_name': '@-0009', 'param_index': 8", "09"},
        {", 'define_version': 1", "'name': 'Two', 'match_name': '@-0000', 'param_index': 2", "00"},
        {", 'define_version': 1", "'name': 'Two', 'match_name': '@-0003', 'param_index': 2", nullptr},
        {", 'define_version': 1", "'name': 'Two', 'match_name': '', 'param_index': 9", "02"},
        {"", "'name': 'Two', 'match_name': '@-0009', 'param_index': 2", "09"},
        {"", "'name': 'Two', 'match_name': '@-0003', 'param_index': 2", nullptr},
        {"", "'name': 'Two', 'match_name': '', 'param_index': 9", "09"},
    };
    const char* const probes[] = {"00", "02", "08", "09"};
    for (const auto& c : cases) {
        std::string item = c.item;
        // Searching from the start each time ends because the inserted name contains no @ itself.
        for (size_t at = item.find('@'); at != std::string::npos; at = item.find('@')) {
            item.replace(at, 1, p);
        }
        SCOPED_TRACE(std::string(c.route) + " " + item);
        auto effect = construct("{'name': '" + p + "'" + c.route + ", 'data': [{" + item
            + ", 'frames': 1, 'type': 5, 'value': 7}]}");
        ASSERT_TRUE(effect);
        // Calls the generic loader directly as well, so these rows exercise it in any case.
        // Loading the same item twice is harmless, since it sets the same value again.
        if (std::string(c.route).empty()) {
            JX1_EffectConstructor::LoadGenericEffect(
                effect.get(), config.get(), parseJson(q("{'data': [{" + item + ", 'frames': 1, 'type': 5, 'value': 7}]}")));
        }
        // Looks at all four candidates, so a value that lands on the wrong stream fails just like
        // one that never arrives. Their own defaults are 0 or 2, so a 7 can only come from the
        // item.
        for (const char* index : probes) {
            const bool reached = c.reached && std::string(c.reached) == index;
            EXPECT_EQ(number(probe(effect, index)) == 7, reached) << index;
        }
    }
}

// "frames" 1 sets the default; any other count keys every element from "start_frame" on; 0 sets nothing.
TEST_F(JX1EffectConstructorTest, StreamItemDefaultsAndKeyframes)
{
    auto effect = std::unique_ptr<RenderEffect>(RenderEffectManager::createEffect(ProbeEffect::kName, &layer));
    // Hands the stream over directly, so only the item's value handling is tested and not the
    // search for the stream.
    const auto apply = [&](const std::string& index, const std::string& item) {
        rapidjson::Document doc = parseJson(q(item));
        JX1_EffectConstructor::LoadStreamData(effect.get(), config.get(), probe(effect, index), doc);
    };
    apply("04", "{'frames': 1, 'type': 3, 'value': [0.2, 0.3]}");
    EXPECT_EQ(probe(effect, "04")->defaultValue()->type(), PropertyValue::kSpatial2D);
    EXPECT_EQ(probe(effect, "04")->defaultValue()->vec2(), Vec2T<float>(0.2f, 0.3f));
    EXPECT_EQ(probe(effect, "04")->keyframeSize(), 0u);

    // The count of 5 does not limit or pad the keys: three values give three keys, at frames 10,
    // 11 and 12, or 400, 440 and 480 ms.
    apply("00", "{'frames': 5, 'start_frame': 10, 'type': 5, 'value': [1, 2, 3]}");
    EXPECT_EQ(times(probe(effect, "00")), (std::vector<long long>{400, 440, 480}));
    EXPECT_EQ(probe(effect, "00")->keyframes().at(480)->value()->number(), 3);
    EXPECT_EQ(probe(effect, "00")->keyframes().at(400)->interpolatorType(), kInterpolatorLinear);

    // The default must remain 2 after a count of zero, with a single value or a list, and after an
    // item that has no value at all.
    apply("02", "{'frames': 0, 'type': 5, 'value': 9}");
    apply("02", "{'frames': 0, 'type': 5, 'value': [9, 9]}");
    apply("02", "{'frames': 1, 'type': 5}");
    EXPECT_EQ(number(probe(effect, "02")), 2);
    EXPECT_EQ(probe(effect, "02")->keyframeSize(), 0u);

    // Hold-only streams get hold keys.
    apply("10", "{'frames': 2, 'type': 5, 'value': [1, 2]}");
    // Stops the test if there are no keys, as the loop below would otherwise pass without checking
    // anything.
    ASSERT_EQ(probe(effect, "10")->keyframeSize(), 2u);
    for (const auto& key : probe(effect, "10")->keyframes()) {
        EXPECT_EQ(key.second->interpolatorType(), kInterpolatorHold);
    }
    // Both items carry the same values and differ only in their index, so the difference in
    // interpolation comes from the streams.
    auto magnify = construct("{'name': 'ADBE Magnify', 'data': [{'param_index': 10, 'frames': 2, 'type': 5, "
                             "'value': [1, 2]}, {'param_index': 3, 'frames': 2, 'type': 5, 'value': [1, 2]}]}");
    EXPECT_EQ(stream(magnify, "ADBE Magnify-0010")->keyframes().at(0)->interpolatorType(), kInterpolatorHold);
    EXPECT_EQ(stream(magnify, "ADBE Magnify-0003")->keyframes().at(0)->interpolatorType(), kInterpolatorLinear);
}

// Entry i of a per-frame data file is keyed at the layer-local time of composition frame i.
TEST_F(JX1EffectConstructorTest, PerFrameDataFileFollowsCompositionFrames)
{
    // Starts the layer at frame 10, or 400 ms, and must come before loading. Entry i then lands at
    // (i - 10) * 40: entry 0 at -400, entry 10 at 0 and entry 11 at 40.
    layer.setLayerStartTime(TimeUnit(10ll, 25.0));
    auto effect = std::unique_ptr<RenderEffect>(RenderEffectManager::createEffect(ProbeEffect::kName, &layer));
    const JX1StreamList streams{probe(effect, "00")};
    rapidjson::Document doc = parseJson(q("{'data': 'effect.json'}"));
    JX1LoadDataFileFromDataKey(effect.get(), streams, config.get(), doc);
    const auto keys = probe(effect, "00")->keyframes();
    ASSERT_EQ(keys.size(), 12u);
    EXPECT_EQ(keys.at(0)->value()->number(), 200); // entry 10
    EXPECT_EQ(keys.at(-400)->value()->number(), 100); // entry 0
    EXPECT_EQ(keys.at(40)->value()->number(), 210);

    // Not a file name: defaults over the listed streams.
    const JX1StreamList two{probe(effect, "02"), probe(effect, "04")};
    // The list is shared out by the width of each stream: the number stream takes 5 and the point
    // takes the next two, 1 and 2.
    JX1LoadDataFile(effect.get(), two, config.get(), parseJson("[5, 1, 2]"));
    EXPECT_EQ(number(probe(effect, "02")), 5);
    EXPECT_EQ(probe(effect, "04")->defaultValue()->vec2(), Vec2T<float>(1, 2));
    // Names that leave the data folder, and missing files, set nothing.
    for (const char* name : {"\"../secret.json\"", "\"missing.json\"", "\"/etc/passwd\""}) {
        const JX1StreamList zero{probe(effect, "06")};
        nqtest::captureLog([&] { JX1LoadDataFile(effect.get(), zero, config.get(), parseJson(name)); });
        EXPECT_EQ(probe(effect, "06")->keyframeSize(), 0u) << name;
    }
}

// Shapes the format does not define are ignored, never a failure.
TEST_F(JX1EffectConstructorTest, MalformedValuesAreIgnored)
{
    auto effect = std::unique_ptr<RenderEffect>(RenderEffectManager::createEffect(ProbeEffect::kName, &layer));
    struct Case {
        const char* what;
        std::vector<const char*> streams; // indexes, in list order
        const char* json; // a flat list or single value, keyed at time 0
        std::vector<size_t> keys; // keyframes per stream afterwards
    };
    // Streams consume the flat list in order: one number for a scalar, two for a point, three for
    // a 3D position and four for a colour, so the whole list of four streams needs 1 + 2 + 4 + 3 =
    // 10. A stream whose share is incomplete or of the wrong kind gets no key, and one that fails
    // does not stop those after it.
    const Case cases[] = {
        {"list ends inside a colour", {"05"}, "[1, 0.5]", {0}},
        {"list ends inside the second stream's colour", {"00", "05"}, "[1, 0.5, 0.5]", {1, 0}},
        {"flat list covers two of four streams", {"00", "04", "05", "06"}, "[1, 2, 3]", {1, 1, 0, 0}},
        {"whole flat list", {"00", "04", "05", "06"}, "[1, 2, 3, 1, 1, 1, 1, 4, 5, 6]", {1, 1, 1, 1}},
        {"vector given a number", {"04"}, "5", {0}},
        {"colour given a string", {"05"}, "\"red\"", {0}},
        {"vector with a string element", {"06"}, "[1, \"x\", 3]", {0}},
        {"non-array vector first, number second", {"06", "00"}, "[[1, 2, 3], 4, 5, 6]", {0, 1}},
        {"empty list", {"00"}, "[]", {0}},
        {"object", {"00"}, "{}", {0}},
        {"no streams", {}, "[1, 2]", {}},
    };
    for (const Case& c : cases) {
        JX1StreamList streams;
        for (const char* index : c.streams) {
            // The effect is shared by the cases, so keys left from an earlier one would be counted
            // again.
            probe(effect, index)->clearKeyframes();
            streams.push_back(probe(effect, index));
        }
        JX1SetStreamsFromValue(streams, config.get(), parseJson(q(c.json)), 0);
        size_t i = 0;
        for (const auto& s : streams) {
            // Each case must list one count per stream, in the same order, or this index runs past
            // the end.
            EXPECT_EQ(s->keyframeSize(), c.keys[i++]) << c.what;
        }
    }
    // These types need several numbers. A lone number, a list that is too short, text elements,
    // null and an object all yield a value of no type.
    for (int type : {1, 2, 3, 4, 6}) {
        for (const char* json : {"5", "[1]", "[\"a\", \"b\", \"c\", \"d\"]", "null", "{}"}) {
            EXPECT_EQ(JX1_EffectConstructor::LoadStreamValue(type, parseJson(json)).type(), PropertyValue::kNone)
                << type << " " << json;
        }
    }
    // Type 9 drops the fraction of a number, so 3.7 becomes 3, and it also accepts text.
    EXPECT_EQ(JX1_EffectConstructor::LoadStreamValue(9, parseJson("3.7")).number(), 3);
    EXPECT_EQ(JX1_EffectConstructor::LoadStreamValue(9, parseJson("\"layer\"")).type(), PropertyValue::kText);
    EXPECT_EQ(JX1_EffectConstructor::LoadStreamValue(60, parseJson("\"text\"")).type(), PropertyValue::kNone);
    EXPECT_EQ(JX1_EffectConstructor::LoadStreamValue(7, parseJson("1")).type(), PropertyValue::kNone);
    // A colour uses the first four numbers and ignores the fifth.
    EXPECT_EQ(
        JX1_EffectConstructor::LoadStreamValue(6, parseJson("[1, 0, 0, 1, 9]")).color(), ColorT<float>(1, 0, 0, 1));

    // Stream items and "data" of unexpected kinds.
    const std::string n = ProbeEffect::kName;
    // Bad items must not prevent the effect from being built; they are skipped and leave the first
    // stream without keys. The item for that stream fails because its type is fractional.
    for (const std::string& json : {"{'name': '" + n + "', 'define_version': 3, 'data': 5}",
             "{'name': '" + n + "', 'define_version': 3, 'data': [5, null, {'name': 7}, {'name': ''}]}",
             "{'name': '" + n
                 + "', 'define_version': 3, 'data': [{'name': 'Point', 'frames': 3, 'type': 3, "
                   "'start_frame': 2.5, 'value': [5, [1], [1, 2], 'x']}]}",
             "{'name': '" + n
                 + "', 'define_version': 3, 'data': [{'name': 'Zero', 'frames': 2, 'type': 1.5, "
                   "'value': [1, 2]}]}",
             "{'name': '" + n + "', 'define_version': 3, 'data': 'effect.json'}"}) {
        auto made = construct(json);
        ASSERT_TRUE(made) << json;
        EXPECT_EQ(probe(made, "00")->keyframeSize(), 0u) << json;
    }
    auto made = construct("{'name': '" + n
        + "', 'define_version': 3, 'data': [{'name': 'Point', 'frames': 3, "
          "'type': 3, 'start_frame': 2.5, 'value': [5, [1], [1, 2], 'x']}]}");
    // Rejected elements still keep their place in the list: [1, 2] is the third element, so it
    // falls on frame 2, at 80 ms, and not on frame 0.
    EXPECT_EQ(times(probe(made, "04")), (std::vector<long long>{80})); // only [1, 2], at frame 0 + 2
}

TEST_F(JX1EffectConstructorTest, IndexObjects)
{
    auto effect = std::unique_ptr<RenderEffect>(RenderEffectManager::createEffect(ProbeEffect::kName, &layer));
    const JX1StreamList point{probe(effect, "04")};
    // Hides the fixture's number() helper within this test, so defaults cannot be read through it
    // here.
    const JX1StreamList number{probe(effect, "00")};
    // The last argument decides whether existing keys are removed before the new ones are added.
    const auto load = [&](const JX1StreamList& streams, const char* json, bool clear) {
        JX1LoadIndexObject(streams, config.get(), parseJson(q(json)), 25.0, &layer, clear);
    };
    // The value is a list of points, so the inner pair is one key at frame 10. With two pairs, as
    // in the next call, the second goes to frame 11.
    load(point, "{'index': 10, 'value': [[0.5, 0.5]]}", true);
    EXPECT_EQ(times(probe(effect, "04")), (std::vector<long long>{400}));
    load(point, "{'index': 10, 'value': [[0.5, 0.5], [0.6, 0.5]]}", true);
    EXPECT_EQ(times(probe(effect, "04")), (std::vector<long long>{400, 440}));
    load(number, "{'index': 10, 'value': 3}", true);
    EXPECT_EQ(times(probe(effect, "00")), (std::vector<long long>{400}));
    // Elements that are index objects use their own index, so the keys fall at frames 0 and 30, or
    // 0 and 1200 ms. The bare 7 among them is skipped, and the key at 400 from the previous call
    // is cleared.
    load(number, "{'index': 0, 'value': [{'index': 0, 'value': 1}, 7, {'index': 30, 'value': 0}]}", true);
    EXPECT_EQ(times(probe(effect, "00")), (std::vector<long long>{0, 1200}));
    // An empty list still clears the stream. The following call has no value and does not clear,
    // so it must add nothing to the emptied stream.
    load(number, "{'index': 0, 'value': []}", true);
    load(number, "{'index': 0}", false);
    EXPECT_TRUE(probe(effect, "00")->keyframes().empty());
}
