/*
 * Checks how animation JSON turns into keyframes and into a layer's time extend record. The first
 * tests feed records straight into a keyframe stream and look the results up by millisecond.
 * Further tests parse stream paths, and a fixture with a composition and layers covers the marker
 * records. The last test runs a complete animation list, in which a path leads through composition
 * number, name and layer to either a keyframe stream or the markers.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "TemplateTestUtil.h"
#include "properties/KeyframeStream.h"
#include "properties/NamedGroupStream.h"
#include "properties/PropertyValue.h"
#include "template/TemplateStreamPathData.h"
#include "template/jx2/JX2_AnimationConstructor.h"
#include "tree/LayerTimeExtendData.h"
#include "tree/RenderComp.h"
#include "tree/RenderLayer.h"

using namespace NQVideoEngine::Core;
using nqtest::parseJson;
using nqtest::q;

namespace {

std::shared_ptr<KeyframeStream> oneD()
{
    return std::make_shared<KeyframeStream>("ADBE Opacity", "Opacity", PropertyValue::kOneD);
}

// Adds to whatever the stream already holds. The parsed document ends with this call, and the
// tests read the keyframes after that.
void add(const std::shared_ptr<KeyframeStream>& stream, const std::string& keys, bool hold = false)
{
    rapidjson::Document doc = parseJson(q(keys));
    JX2_AnimationConstructor::AddKeyframes(stream, PropertyValue::kOneD, doc, "ADBE Opacity", hold);
}

// Looks a keyframe up by its time in milliseconds and gives null when there is none. The returned
// pointer shares ownership, so it outlives the local map.
std::shared_ptr<KeyframeData> key(const std::shared_ptr<KeyframeStream>& stream, long long ms)
{
    const auto keys = stream->keyframes();
    const auto it = keys.find(ms);
    return it == keys.end() ? nullptr : it->second;
}

TEST(JX2AnimationTest, KeyframeTimesTruncateTowardZero)
{
    auto stream = oneD();
    // Seconds become whole milliseconds by dropping the fraction: 1.5 becomes 1 and 2999.9 becomes
    // 2999, where rounding would give 3000. -1.5 becomes -1, where rounding down would give -2.
    add(stream, "[{'t': 0.0015, 'i': 1, 'v': 10}, {'t': -0.0015, 'i': 1, 'v': 20}, {'t': 2.9999, 'i': 1, 'v': 30}]");
    const auto keys = stream->keyframes();
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_TRUE(keys.count(1));
    EXPECT_TRUE(keys.count(-1));
    EXPECT_TRUE(keys.count(2999));
}

TEST(JX2AnimationTest, InterpolationCodes)
{
    struct Case {
        const char* record;
        ProgressInterpolatorType type;
    };
    // Code 3 holds. Code 2 gives a Bezier only together with four ease numbers; with two or none
    // it falls back to linear, as do codes 1, 4 and the unknown 99.
    const Case cases[] = {
        {"{'t': 0, 'i': 3, 'v': 1}", kInterpolatorHold},
        {"{'t': 0, 'i': 2, 'v': 1, 'e': [0.5, 33, 0.5, 33]}", kInterpolatorBezier},
        {"{'t': 0, 'i': 2, 'v': 1, 'e': [0.5, 33]}", kInterpolatorLinear},
        {"{'t': 0, 'i': 2, 'v': 1}", kInterpolatorLinear},
        {"{'t': 0, 'i': 4, 'v': 1}", kInterpolatorLinear},
        {"{'t': 0, 'i': 1, 'v': 1}", kInterpolatorLinear},
        {"{'t': 0, 'i': 99, 'v': 1}", kInterpolatorLinear},
    };
    for (const Case& c : cases) {
        // A new stream for each case, because all the records sit at time 0 and would replace one
        // another.
        auto stream = oneD();
        add(stream, std::string("[") + c.record + "]");
        auto k = key(stream, 0);
        ASSERT_TRUE(k) << c.record;
        EXPECT_EQ(k->interpolatorType(), c.type) << c.record;
    }
    auto stream = oneD();
    // The four ease numbers are the in tangent's x and y, then the out tangent's x and y. They all
    // differ, so a swapped pair would be noticed.
    add(stream, "[{'t': 0, 'i': 2, 'v': 1, 'e': [0.5, 33, 0.25, 66]}]");
    auto k = key(stream, 0);
    EXPECT_FLOAT_EQ(k->easeCureInTangent().x, 0.5f);
    EXPECT_FLOAT_EQ(k->easeCureInTangent().y, 33.f);
    EXPECT_FLOAT_EQ(k->easeCureOutTangent().x, 0.25f);
    EXPECT_FLOAT_EQ(k->easeCureOutTangent().y, 66.f);
}

TEST(JX2AnimationTest, SpatialTangents)
{
    auto stream = std::make_shared<KeyframeStream>("ADBE Position", "Position", PropertyValue::kSpatial3D);
    // The length of 's' decides its layout. Four numbers are two flat tangents with z set to 0,
    // six are two full ones, and five fit neither, so that keyframe is kept without a path.
    rapidjson::Document doc = parseJson(q("[{'t': 0, 'i': 1, 'v': [0, 0, 0], 's': [1, 2, 3, 4]},"
                                          " {'t': 1, 'i': 1, 'v': [1, 1, 1], 's': [1, 2, 3, 4, 5, 6]},"
                                          " {'t': 2, 'i': 1, 'v': [2, 2, 2], 's': [1, 2, 3, 4, 5]}]"));
    JX2_AnimationConstructor::AddKeyframes(stream, PropertyValue::kSpatial3D, doc, "ADBE Position", false);
    auto k0 = key(stream, 0);
    auto k1 = key(stream, 1000);
    auto k2 = key(stream, 2000);
    ASSERT_TRUE(k0 && k1 && k2);
    ASSERT_TRUE(k0->hasSpatialPath());
    EXPECT_EQ(k0->spatialInTangent(), Vec3T<float>(1, 2, 0));
    EXPECT_EQ(k0->spatialOutTangent(), Vec3T<float>(3, 4, 0));
    ASSERT_TRUE(k1->hasSpatialPath());
    EXPECT_EQ(k1->spatialInTangent(), Vec3T<float>(1, 2, 3));
    EXPECT_EQ(k1->spatialOutTangent(), Vec3T<float>(4, 5, 6));
    EXPECT_FALSE(k2->hasSpatialPath());
}

TEST(JX2AnimationTest, HoldModeIgnoresEaseAndTangentsAndBadRecordsAreSkipped)
{
    auto stream = std::make_shared<KeyframeStream>("ADBE Position", "Position", PropertyValue::kSpatial3D);
    // Only the first record is usable. The others lack a time, a code or a value, have the
    // fractional code 1.5, carry a string as value, or are not an object at all.
    rapidjson::Document doc = parseJson(q("[{'t': 0, 'i': 2, 'v': [0, 0, 0], 'e': [1, 2, 3, 4], 's': [1, 2, 3, 4]},"
                                          " {'i': 1, 'v': [1, 1, 1]}, {'t': 1, 'v': [1, 1, 1]}, {'t': 1, 'i': 1},"
                                          " {'t': 1, 'i': 1.5, 'v': [1, 1, 1]}, {'t': 1, 'i': 1, 'v': 'x'}, 7]"));
    // The final argument turns hold mode on. Code 2 with four ease numbers would otherwise give a
    // Bezier, and the four spatial numbers a path.
    JX2_AnimationConstructor::AddKeyframes(stream, PropertyValue::kSpatial3D, doc, "ADBE Position", true);
    ASSERT_EQ(stream->keyframeSize(), 1u);
    auto k = key(stream, 0);
    EXPECT_EQ(k->interpolatorType(), kInterpolatorHold);
    EXPECT_FALSE(k->hasSpatialPath());
    EXPECT_FALSE(k->hasEaseTangents());
}

TEST(JX2AnimationTest, LastRecordAtATimeWins)
{
    auto stream = oneD();
    // 1.0004 seconds truncates to 1000 ms, the same key as the first record, so the later one
    // replaces both value and interpolation.
    add(stream, "[{'t': 1, 'i': 1, 'v': 10}, {'t': 1.0004, 'i': 3, 'v': 20}]");
    ASSERT_EQ(stream->keyframeSize(), 1u);
    EXPECT_DOUBLE_EQ(key(stream, 1000)->value()->number(), 20.0);
    EXPECT_EQ(key(stream, 1000)->interpolatorType(), kInterpolatorHold);
}

TEST(JX2AnimationTest, StreamPathPieces)
{
    // Of the head "3&007:12-5", the composition id is what follows '&' and the layer id is what
    // precedes '-'. The rebuilt path therefore has neither "3&" nor "-5", but it keeps the leading
    // zeros, which only the number form loses.
    auto path = TemplateStreamPathData::CreateStreamPathData("3&007:12-5$$0:ADBE Transform Group$$1:ADBE Position");
    ASSERT_TRUE(path);
    EXPECT_EQ(path->compId, "007");
    EXPECT_EQ(path->getCompIdNumber(), 7);
    EXPECT_EQ(path->layerId, "12");
    ASSERT_EQ(path->streams.size(), 2u);
    EXPECT_EQ(path->streams[1], (TemplateStreamPathData::Step{1, "ADBE Position"}));
    EXPECT_EQ(path->generateStreamPath(), "007:12$$0:ADBE Transform Group$$1:ADBE Position");

    // A minus at the start belongs to the layer id; only the next one cuts off the rest.
    auto negative = TemplateStreamPathData::CreateStreamPathData("4:-12-3");
    ASSERT_TRUE(negative);
    EXPECT_EQ(negative->layerId, "-12");
    // The head needs exactly one colon between composition and layer. Nothing, one piece or three
    // pieces give null.
    for (const char* bad : {"", "3", "1:2:3"}) {
        EXPECT_FALSE(TemplateStreamPathData::CreateStreamPathData(bad)) << bad;
    }
    // A step without its index reads index 0; one without a name has an empty name.
    EXPECT_EQ(TemplateStreamPathData::CreateStreamPathData("3:12$$7")->streams[0], (TemplateStreamPathData::Step{7, ""}));
    // A composition id that is no number does not make the path fail; its number reads as 0.
    EXPECT_EQ(TemplateStreamPathData::CreateStreamPathData("x:1")->getCompIdNumber(), 0);
}

// Gives each test its own composition, with helpers to add layers and to write and parse marker
// records. Layers made by the same test pile up in that composition under the same id, so tests
// work with the returned pointer.
class TimeExtendTest : public testing::Test {
protected:
    // A layer with local in 0 and local out 5.
    RenderLayer* layer()
    {
        auto* l = new RenderLayer(&comp, RenderLayer::kKindAV);
        l->setLayerId("12");
        l->setLayerStartTime(TimeUnit(0.0, 30.0));
        l->setLayerInPoint(TimeUnit(0.0, 30.0));
        l->setLayerDuration(TimeUnit(5.0, 30.0));
        // Hands the new layer to the composition; nothing in the tests deletes it.
        comp.addLayer(l, false, LayerGroupContent);
        return l;
    }
    // Comment and time sit inside the 'v' object. A record with these two fields at its top level
    // is not taken as a marker.
    static std::string marker(const char* comment, double t)
    {
        return "{'v': {'c': '" + std::string(comment) + "', 't': " + std::to_string(t) + "}}";
    }
    void parse(RenderLayer* l, const std::string& markers)
    {
        rapidjson::Document doc = parseJson(q(markers));
        JX2_AnimationConstructor::ParseTimeExtendData(l, doc);
    }

    RenderComp comp{nullptr, 100, 100, 300, "comp"};
};

TEST_F(TimeExtendTest, MarkersCombineIntoOneRecord)
{
    struct Case {
        std::string markers;
        bool attached;
        int type;
        int separation;
        double in;
        double out;
    };
    // With local time 0 to 5, the in extent is the in marker's distance from 0 and the out extent
    // the out marker's distance from 5: markers at 1 and 4 give 1 and 5 - 4 = 1. The second row
    // swaps the times and still gives 1 and 1, so the earlier time serves as the in side.
    // Separation is a flag beside the type, and custom wins over the oneshot before it. Unknown
    // comments and incomplete records alone attach nothing.
    const Case cases[] = {
        {"[" + marker("$$jx_in_stretch$$", 1) + "," + marker("$$jx_out_stretch$$", 4) + "]", true, 0, 0, 1, 1},
        {"[" + marker("$$jx_in_stretch$$", 4) + "," + marker("$$jx_out_stretch$$", 1) + "]", true, 0, 0, 1, 1},
        {"[" + marker("$$jx_in_stretch$$", 0) + "]", true, 0, 0, 0, 0},
        {"[" + marker("$$jx_out_stretch$$", 5) + "," + marker("$$jx_timeloop$$", 0) + "]", true, 1, 0, 0, 0},
        {"[" + marker("$$jx_oneshot$$", 0) + "," + marker("$$jx_custom$$", 0) + "," + marker("$$jx_separation$$", 0)
                + "]",
            true, 3, 1, 0, 0},
        {"[" + marker("$$jx_stretch$$", 2) + "," + marker("other", 2) + "]", true, 0, 0, 0, 0},
        {"[" + marker("other", 2) + ", {'v': {'c': '$$jx_timeloop$$'}}, {'c': '$$jx_timeloop$$', 't': 1}]", false, 0, 0,
            0, 0},
        {"[]", false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // A new layer for each row, so a record attached by an earlier row cannot satisfy a later
        // one.
        RenderLayer* l = layer();
        parse(l, c.markers);
        const auto& data = l->timeExtendData();
        ASSERT_EQ(data != nullptr, c.attached) << c.markers;
        // Rows that expect no record end here, since there are no fields to compare.
        if (!data) {
            continue;
        }
        EXPECT_EQ(data->type, c.type) << c.markers;
        EXPECT_EQ(data->separation, c.separation) << c.markers;
        EXPECT_DOUBLE_EQ(data->inExtent, c.in) << c.markers;
        EXPECT_DOUBLE_EQ(data->outExtent, c.out) << c.markers;
    }
}

TEST_F(TimeExtendTest, MarkersCountInLocalTime)
{
    // Start 1, in point 2, stretch 2: local in 0.5, local out 0.5 + 3 = 3.5.
    RenderLayer* l = layer();
    // Stretch 2 halves distances: the in point lies (2 - 1) / 2 = 0.5 into local time, and the 6
    // seconds of duration cover only 3.
    l->setStretch(2.0);
    l->setLayerStartTime(TimeUnit(1.0, 30.0));
    l->setLayerInPoint(TimeUnit(2.0, 30.0));
    l->setLayerDuration(TimeUnit(6.0, 30.0));
    parse(l, "[" + marker("$$jx_in_stretch$$", 1.5) + "," + marker("$$jx_out_stretch$$", 3) + "]");
    ASSERT_TRUE(l->timeExtendData());
    // The marker at 1.5 lies 1.0 after local in 0.5, and the one at 3 lies 0.5 before local out
    // 3.5. Measured without the stretch, both extents would differ.
    EXPECT_DOUBLE_EQ(l->timeExtendData()->inExtent, 1.0);
    EXPECT_DOUBLE_EQ(l->timeExtendData()->outExtent, 0.5);

    RenderLayer* still = layer();
    // Local time divides by the stretch, so with 0 there is none, and even a valid loop marker
    // attaches no record.
    still->setStretch(0.0);
    parse(still, "[" + marker("$$jx_timeloop$$", 1) + "]");
    EXPECT_FALSE(still->timeExtendData());
}

TEST_F(TimeExtendTest, AnimationFileAddsKeyframesAndMarkers)
{
    RenderLayer* l = layer();
    RenderComp other(nullptr, 100, 100, 300, "other");
    auto* otherLayer = new RenderLayer(&other, RenderLayer::kKindAV);
    otherLayer->setLayerId("5");
    other.addLayer(otherLayer, false, LayerGroupContent);

    // Names are keyed by number, so '007' and '7' in the paths lead to the same composition.
    const std::map<long long, std::string> names{{7, "comp"}, {8, "other"}};
    // Finds only "other". The records for number 7 still have to reach `comp`, which is passed to
    // the parser directly as its first argument.
    const auto lookup = [&](const std::string& name) { return name == "other" ? &other : nullptr; };
    // The good records cover an opacity stream, a position stream in the other composition and the
    // markers. Then come an unknown composition 9, an unknown layer 99 and an unknown group, each
    // with a keyframe at 2 seconds, followed by a numeric path, a key list that is an object, and
    // a bare number.
    rapidjson::Document doc = parseJson(
        q("[{'p': '007:12$$0:ADBE Transform Group$$1:ADBE Opacity', 'k': [{'t': 0, 'i': 2, 'v': 0, 'e': [0, 1, 0, 1]},"
          " {'t': 1, 'i': 1, 'v': 100}]},"
          " {'p': '8:5$$0:ADBE Transform Group$$2:ADBE Position', 't': 1,"
          "  'k': [{'t': 0.5, 'i': 1, 'v': [3, 4, 5], 's': [1, 2, 3, 4]}]},"
          " {'p': '7:12$$0:ADBE Marker', 'k': ["
            + marker("$$jx_in_stretch$$", 1) + ", " + marker("$$jx_timeloop$$", 2)
            + "]},"
              " {'p': '9:12$$0:ADBE Transform Group$$1:ADBE Opacity', 'k': [{'t': 2, 'i': 1, 'v': 1}]},"
              " {'p': '7:99$$0:ADBE Transform Group$$1:ADBE Opacity', 'k': [{'t': 2, 'i': 1, 'v': 1}]},"
              " {'p': '7:12$$0:ADBE Nothing$$1:ADBE Opacity', 'k': [{'t': 2, 'i': 1, 'v': 1}]},"
              " {'p': 7, 'k': []}, {'p': '7:12', 'k': {}}, 3]"));
    JX2_AnimationConstructor::ParseAnimation(&comp, lookup, doc, names, true);

    auto group = std::dynamic_pointer_cast<NamedGroupStream>(l->rootStream()->stream("ADBE Transform Group"));
    ASSERT_TRUE(group);
    auto opacity = group->getKeyframeStreamByMatchName("ADBE Opacity");
    ASSERT_TRUE(opacity);
    const auto keys = opacity->keyframes();
    // Only the keyframes at 0 and 1 seconds arrived. A third one at 2000 ms would mean that a
    // record with an unknown target had landed here.
    ASSERT_EQ(keys.size(), 2u);
    // The record asks for code 2 with four ease numbers, but the `true` passed last to the parser
    // makes it a hold without tangents.
    EXPECT_EQ(keys.at(0)->interpolatorType(), kInterpolatorHold);
    EXPECT_FALSE(keys.at(0)->hasEaseTangents());

    auto otherGroup
        = std::dynamic_pointer_cast<NamedGroupStream>(otherLayer->rootStream()->stream("ADBE Transform Group"));
    auto position = otherGroup->getKeyframeStreamByMatchName("ADBE Position");
    ASSERT_TRUE(position);
    ASSERT_EQ(position->keyframeSize(), 1u);
    // 0.5 seconds is key 500. The four spatial numbers are dropped here too, so hold mode also
    // reaches streams outside the main composition.
    EXPECT_FALSE(position->keyframes().at(500)->hasSpatialPath());

    ASSERT_TRUE(l->timeExtendData());
    // Both markers went into one record: the loop marker set the type, and the stretch marker at 1
    // gives an in extent of 1 - 0 = 1.
    EXPECT_EQ(l->timeExtendData()->type, LayerTimeExtendData::TimeLoop);
    EXPECT_DOUBLE_EQ(l->timeExtendData()->inExtent, 1.0);
}

} // namespace
