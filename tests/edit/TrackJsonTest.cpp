/*
 * Checks how a track is written to JSON and how JSON is read into a track, using JsonTrack from
 * the support header. Some tests set up a track, parse the text it writes, inspect the document
 * and build a second track from it, which must write the same text again. Others load hand-written
 * JSON into an existing track and check which members are taken and which leave the old state
 * alone. Each test owns an Edit, whose composite the tracks are built on, so the Edit is declared
 * first and outlives the copies.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "edit/TrackJsonTestSupport.h"
#include "edit/include/NQJXEditManager.h"
#include "support/GLTestFixture.h"

using namespace NQEdit;
using namespace trackjsontest;
using nqtest::GLTest;

namespace {

struct Edit {
    Edit()
        : manager(NQJXOptions(320, 240, 30), false, 0, -1)
    {
    }
    // The pointer is borrowed from the manager and is valid as long as this Edit. Tracks
    // registered in the composite belong to it, so the tests do not delete them.
    NQCompositeImpl* comp() { return manager.internal(); }
    NQJXEditManager manager;
};

// A fresh track of the composite read from the text (not registered).
std::unique_ptr<JsonTrack> readTrack(NQCompositeImpl* comp, const std::string& text)
{
    // The document is gone once this function returns, so the track must have copied all it keeps
    // by the end of its constructor.
    const rapidjson::Document document = parse(text);
    return std::make_unique<JsonTrack>(comp, document);
}

// Compares the keyframes of two tracks channel by channel. A failed size check ends only this
// function, and the calling test goes on.
void expectSameKeyframes(JsonTrack* a, JsonTrack* b)
{
    // Relies on the channel types being consecutive integers from opacity to rotation; a channel
    // numbered outside that range would not be compared.
    for (int type = NQJXKeyframeTypeOpacity; type <= NQJXKeyframeTypeRotation; ++type) {
        const auto ka = a->keyframes(static_cast<NQJXKeyframeType>(type));
        const auto kb = b->keyframes(static_cast<NQJXKeyframeType>(type));
        // Must hold before the walk below, which tests only the first iterator against its end and
        // would run past the second map if that were shorter.
        ASSERT_EQ(ka.size(), kb.size()) << "channel " << type;
        for (auto ia = ka.begin(), ib = kb.begin(); ia != ka.end(); ++ia, ++ib) {
            EXPECT_EQ(ia->first, ib->first) << "channel " << type;
            EXPECT_EQ(ia->second.interpolator, ib->second.interpolator) << "channel " << type;
            // Comparing the variants as text covers the kind of value as well as its numbers.
            EXPECT_EQ(ia->second.value.toJsonString(), ib->second.value.toJsonString()) << "channel " << type;
            EXPECT_FLOAT_EQ(ia->second.inTangent.x, ib->second.inTangent.x);
            EXPECT_FLOAT_EQ(ia->second.outTangent.y, ib->second.outTangent.y);
        }
    }
}

} // namespace

// Pins the exact member order as well as the values, once without and once with an extra field.
// The extra_data member is expected only when a field is set, between mat and keyframe.
TEST_F(GLTest, TrackJsonWritesTypeThenBaseMembersInOrder)
{
    Edit edit;
    const struct {
        bool extra;
        std::vector<std::string> keys;
    } cases[] = {
        {false, {"id", "enable", "loop", "t_sta", "t_off", "t_dur", "h_flip", "v_flip", "mat", "keyframe"}},
        {true,
            {"id", "enable", "loop", "t_sta", "t_off", "t_dur", "h_flip", "v_flip", "mat", "extra_data", "keyframe"}},
    };
    for (const auto& c : cases) {
        JsonTrack* track = addJsonTrack(edit.comp(), 40, 20);
        // The values set here differ from one another, so a member written in another's place
        // shows up. Only the horizontal flip is set, which tells h_flip and v_flip apart.
        track->setStartTime(2.0);
        track->setOffsetTime(0.5);
        track->setDuration(3.0);
        track->setLoop(true);
        track->setEnable(false);
        track->setTrackHorizontalFlip(true);
        track->setTrackPosition(100.0f, 50.0f);
        track->setTrackScale(2.0f, 0.5f);
        track->setTrackRotation(30.0f);
        track->setTrackOpacity(0.25f);
        if (c.extra) {
            track->setField("note", "kept");
        }
        const rapidjson::Document json = parse(track->toJsonString());
        ASSERT_TRUE(json.IsObject()) << "one complete object";
        // The first two members come from the base class and "solid" from JsonTrack, all within
        // one object.
        EXPECT_EQ(memberNames(json), (std::vector<std::string>{"type", "base", "solid"}));
        EXPECT_EQ(json["type"].GetInt(), NQJXTrackTypeSticker);
        const rapidjson::Value& base = json["base"];
        EXPECT_EQ(memberNames(base), c.keys);
        EXPECT_EQ(std::string(base["id"].GetString()), track->trackId());
        EXPECT_FALSE(base["enable"].GetBool());
        EXPECT_TRUE(base["loop"].GetBool());
        EXPECT_DOUBLE_EQ(base["t_sta"].GetDouble(), 2.0);
        EXPECT_DOUBLE_EQ(base["t_off"].GetDouble(), 0.5);
        EXPECT_DOUBLE_EQ(base["t_dur"].GetDouble(), 3.0);
        EXPECT_TRUE(base["h_flip"].GetBool());
        EXPECT_FALSE(base["v_flip"].GetBool());
        // Order of the six numbers: position x and y, scale x and y, rotation, opacity. Each is
        // exactly representable as a float, so comparing them as doubles is exact.
        const double mat[6] = {100, 50, 2, 0.5, 30, 0.25};
        ASSERT_EQ(base["mat"].Size(), 6u);
        for (rapidjson::SizeType k = 0; k < 6; ++k) {
            EXPECT_DOUBLE_EQ(base["mat"][k].GetDouble(), mat[k]) << k;
        }
        // There is one slot for each of opacity, position, scale and rotation, and a slot without
        // keys still holds its place, because readers may go by position.
        ASSERT_EQ(base["keyframe"].Size(), 4u);
        for (const rapidjson::Value& stream : base["keyframe"].GetArray()) {
            EXPECT_TRUE(stream.IsNull()) << "a stream without keyframes is null";
        }
        if (c.extra) {
            EXPECT_STREQ(base["extra_data"]["note"].GetString(), "kept");
        }

        // The copy is not registered in the composite, so it can carry the same id as the original
        // without the two meeting there.
        const std::unique_ptr<JsonTrack> copy = readTrack(edit.comp(), track->toJsonString());
        EXPECT_EQ(copy->trackId(), track->trackId());
        EXPECT_DOUBLE_EQ(copy->trackStartTime(), 2.0);
        EXPECT_DOUBLE_EQ(copy->trackOffsetTime(), 0.5);
        EXPECT_DOUBLE_EQ(copy->trackDuration(), 3.0);
        EXPECT_TRUE(copy->loop());
        EXPECT_FALSE(copy->enabled());
        EXPECT_TRUE(copy->horizontalFlippedTrack());
        EXPECT_FLOAT_EQ(copy->trackScale().x, 2.0f);
        EXPECT_FLOAT_EQ(copy->trackRotation(), 30.0f);
        EXPECT_FLOAT_EQ(copy->trackOpacity(), 0.25f);
        // A field that was never set reads as an empty string.
        EXPECT_EQ(copy->getField("note"), c.extra ? "kept" : "");
        // Writing the copy again must give the same text, which also covers members not compared
        // one by one above.
        EXPECT_EQ(copy->toJsonString(), track->toJsonString());
    }
}

TEST_F(GLTest, TrackJsonKeyframesRoundTripWithCurvesOnlyOnBezierKeys)
{
    Edit edit;
    // The track starts at 1.0 s, so that display time and track-local time differ by 1000 ms in
    // the checks below.
    JsonTrack* track = addJsonTrack(edit.comp(), 40, 20, 1.0);
    ASSERT_TRUE(track->addKeyframeData(
        NQJXKeyframeTypePosition, 1000, NQJXVariant(NQJXVec2{10.0f, 20.0f}), NQJXProgressInterpolatorLinear));
    // The overload with two tangents makes the Bezier key, the only one here that gets a "curve".
    // The value 0.1f has no exact binary form, which makes it a good probe for lost digits.
    ASSERT_TRUE(track->addKeyframeData(NQJXKeyframeTypePosition, 2500, NQJXVariant(NQJXVec2{0.1f, 40.0f}),
        NQJXVec2{0.25f, 0.5f}, NQJXVec2{0.75f, 1.0f}));
    ASSERT_TRUE(
        track->addKeyframeData(NQJXKeyframeTypeRotation, 1500, NQJXVariant(90.0f), NQJXProgressInterpolatorHold));

    const std::string text = track->toJsonString();
    const rapidjson::Document json = parse(text);
    const rapidjson::Value& streams = json["base"]["keyframe"];
    ASSERT_EQ(streams.Size(), 4u);
    // Slots 0 and 2, opacity and scale, received no keys.
    EXPECT_TRUE(streams[0].IsNull());
    EXPECT_TRUE(streams[2].IsNull());
    EXPECT_STREQ(streams[1]["path"].GetString(), "transform/position");
    EXPECT_STREQ(streams[3]["path"].GetString(), "transform/rotation");
    const rapidjson::Value& map = streams[1]["map"];
    ASSERT_EQ(map.Size(), 2u);
    // Keys are added at 1000 and 2500 ms of display time; less the start of 1000 ms, they are
    // written as 0 and 1500.
    EXPECT_EQ(map[0]["time"].GetInt64(), 0) << "track-local milliseconds";
    EXPECT_EQ(map[1]["time"].GetInt64(), 1500);
    EXPECT_EQ(map[0]["type"].GetInt(), 1);
    EXPECT_EQ(map[1]["type"].GetInt(), 32);
    EXPECT_FALSE(map[0].HasMember("curve"));
    ASSERT_TRUE(map[1].HasMember("curve"));
    ASSERT_TRUE(map[1]["value"].IsString()) << "the value is the variant's own JSON text";
    // The digits are those of 0.1f widened to double. Fewer digits could read back as another
    // number.
    EXPECT_NE(std::string(map[1]["value"].GetString()).find("0.10000000149011612"), std::string::npos)
        << "shortest round-trip form inside the string";
    // The tangents are stored like the value, as a variant's JSON text inside a string, so a
    // second parse is needed to reach the numbers. The 0.5 is the y of the in tangent given above.
    NQJXVariant in;
    in.setFromJsonString(map[1]["curve"]["in"].GetString());
    ASSERT_TRUE(in.isVec2());
    EXPECT_FLOAT_EQ(in.getVec2().y, 0.5f);
    EXPECT_FALSE(streams[3]["map"][0].HasMember("curve"));

    const std::unique_ptr<JsonTrack> copy = readTrack(edit.comp(), text);
    expectSameKeyframes(track, copy.get());
    EXPECT_EQ(copy->toJsonString(), text);
}

// Each case loads one keyframe array into a track that already has a rotation key, then counts the
// keys of every channel. A stream is found by its path if it has one, otherwise by its position in
// the array.
TEST_F(GLTest, TrackJsonKeyframeElementsFindTheirStreamOrAreSkipped)
{
    Edit edit;
    // The quotes are escaped because the value is JSON text held in a JSON string. This one holds
    // two numbers, as position and scale need; the next holds one, as opacity needs.
    const std::string vec = R"({\"type\":256,\"value\":[5.0,6.0]})";
    const std::string num = R"({\"type\":2,\"value\":0.5})";
    const struct {
        const char* name;
        std::string keyframe;
        // Channels left out are expected to have no keys.
        std::map<int, int> sizes; // channel -> keyframe count
    } cases[] = {
        {"no path at position 1 is the position stream", R"([null,{"map":[{"time":100,"value":")" + vec + R"("}]}])",
            {{1, 1}}},
        {"a path wins over the position", R"([{"path":"transform/scale","map":[{"value":")" + vec + R"("}]}])",
            {{2, 1}}},
        {"an unknown path is skipped", R"([{"path":"transform/skew","map":[{"value":")" + vec + R"("}]}])", {}},
        {"no path past the fourth stream is skipped", R"([null,null,null,null,{"map":[{"value":")" + num + R"("}]}])",
            {}},
        {"a value of the other kind is skipped",
            R"([{"map":[{"value":")" + vec + R"("},{"time":5,"value":")" + num + R"("}]}])", {{0, 1}}},
        {"keys without a value, non-objects and wrong member types are skipped",
            R"([{"map":[{"time":1},7,{"time":"x","type":"y","value":")" + num + R"("}]}])", {{0, 1}}},
        {"a second key at one time replaces the first",
            R"([{"map":[{"time":9,"value":")" + num + R"("},{"time":9,"type":0,"value":")" + num + R"("}]}])",
            {{0, 1}}},
        {"an empty map or a map of another type adds nothing", R"([{"map":[]},{"map":{}},"x",3])", {}},
    };
    for (const auto& c : cases) {
        JsonTrack* existing = addJsonTrack(edit.comp(), 40, 20);
        // No case addresses rotation, so this key must survive each load.
        ASSERT_TRUE(
            existing->addKeyframeData(NQJXKeyframeTypeRotation, 50, NQJXVariant(1.0f), NQJXProgressInterpolatorLinear));
        const std::string text = R"({"type":1,"base":{"keyframe":)" + c.keyframe + "}}";
        const rapidjson::Document document = parse(text);
        // A typing slip in a case would otherwise look like an element that was rightly skipped.
        ASSERT_FALSE(document.HasParseError()) << c.name << ": " << text;
        existing->loadTrackFromJson(document);
        // Covers channels 0 to 2, opacity, position and scale; rotation is checked on its own
        // below.
        for (int type = NQJXKeyframeTypeOpacity; type <= NQJXKeyframeTypePosition + 1; ++type) {
            const auto it = c.sizes.find(type);
            // In the case where a path wins, the element stands at position 0 but names scale:
            // channel 2 must have one key and channel 0 none.
            EXPECT_EQ(existing->keyframeSize(static_cast<NQJXKeyframeType>(type)), it == c.sizes.end() ? 0 : it->second)
                << c.name << ", channel " << type;
        }
        EXPECT_EQ(existing->keyframeSize(NQJXKeyframeTypeRotation), 1) << c.name << ": existing keys stay";
    }
    // A count of 1 does not tell which of two keys at the same time was kept. Here the first has
    // no type and the second has type 0, so finding the hold interpolator proves that the later
    // one won.
    JsonTrack* replaced = addJsonTrack(edit.comp(), 40, 20);
    replaced->loadTrackFromJson(parse(R"({"base":{"keyframe":[{"map":[{"time":9,"value":")" + num
        + R"("},{"time":9,"type":0,"value":")" + num + R"("}]}]}})"));
    const auto keys = replaced->keyframes(NQJXKeyframeTypeOpacity);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys.begin()->second.interpolator, NQJXProgressInterpolatorHold) << "the later key replaced it";
}

// Loads JSON with unusable members and expects the track's whole text to stay the same, so a
// change to any written member fails the test.
TEST_F(GLTest, TrackJsonSkipsMembersOfTheWrongType)
{
    Edit edit;
    const struct {
        const char* name;
        const char* json;
    } cases[] = {
        {"wrong member types",
            R"({"type":1,"base":{"id":5,"enable":"no","loop":1,"t_sta":"3","t_off":null,)"
            R"("t_dur":[1],"h_flip":0,"mat":[1,2,3,4,5,"6"],"keyframe":{},"extra_data":[]}})"},
        {"a mat of five numbers", R"({"base":{"mat":[1,2,3,4,5]}})"},
        {"a mat of seven numbers", R"({"base":{"mat":[1,2,3,4,5,6,7]}})"},
        {"base not an object", R"({"type":1,"base":[{"enable":false}]})"},
        {"no base", R"({"enable":false,"mat":[1,2,3,4,5,6]})"},
        {"not an object", R"([1,2])"},
    };
    for (const auto& c : cases) {
        // Start, duration and position are moved off their defaults, so that a reader resetting a
        // member instead of skipping it is noticed.
        JsonTrack* track = addJsonTrack(edit.comp(), 40, 20, 1.0, 4.0);
        track->setTrackPosition(7.0f, 8.0f);
        const std::string before = track->toJsonString();
        const rapidjson::Document document = parse(c.json);
        ASSERT_FALSE(document.HasParseError()) << c.name;
        // The mat is taken whole or not at all: with "6" as a string in last place, the five good
        // numbers before it are dropped too and the position stays 7, 8.
        track->loadTrackFromJson(document);
        EXPECT_EQ(track->toJsonString(), before) << c.name;
    }
    JsonTrack* track = addJsonTrack(edit.comp(), 40, 20);
    track->loadTrackFromJson(parse(R"({"type":4,"base":7})"));
    EXPECT_EQ(track->trackType(), NQJXTrackTypeTemplate) << "the type is read without a base object";
}

TEST_F(GLTest, TrackJsonReplaceObjectChangesOnlyWhatItNames)
{
    Edit edit;
    // The state expected after the replacement: position, scale, rotation and opacity in that
    // order. The members a row does not change repeat the starting values set in the loop.
    struct State {
        bool enabled;
        float px, py, sx, sy, r, t;
    };
    const struct {
        const char* json;
        State expected;
    } cases[] = {
        {R"({"p":[100,200],"t":0.5})", {true, 100, 200, 2, 3, 10, 0.5f}},
        {R"({"p":[100]})", {true, 1, 2, 2, 3, 10, 1}},
        {R"({"enable":false,"s":[4,5,6],"r":45})", {false, 1, 2, 4, 5, 45, 1}},
        {R"({"p":[7,"x"],"s":"big","r":"45","t":[1]})", {true, 7, 2, 2, 3, 10, 1}},
        {R"({"enable":1})", {true, 1, 2, 2, 3, 10, 1}},
    };
    // The pairs are read by component, unlike mat: [7,"x"] sets x to 7 and keeps y at 2. An array
    // of one, [100], changes nothing, and the third number of [4,5,6] is ignored.
    for (const auto& c : cases) {
        // A new track for each row, so that one replacement does not feed into the next. Opacity
        // is not set and is expected at its default of 1.
        JsonTrack* track = addJsonTrack(edit.comp(), 40, 20);
        track->setTrackPosition(1.0f, 2.0f);
        track->setTrackScale(2.0f, 3.0f);
        track->setTrackRotation(10.0f);
        track->handleReplaceJson(parse(c.json));
        EXPECT_EQ(track->enabled(), c.expected.enabled) << c.json;
        EXPECT_FLOAT_EQ(track->trackPosition().x, c.expected.px) << c.json;
        EXPECT_FLOAT_EQ(track->trackPosition().y, c.expected.py) << c.json;
        EXPECT_FLOAT_EQ(track->trackScale().x, c.expected.sx) << c.json;
        EXPECT_FLOAT_EQ(track->trackScale().y, c.expected.sy) << c.json;
        EXPECT_FLOAT_EQ(track->trackRotation(), c.expected.r) << c.json;
        EXPECT_FLOAT_EQ(track->trackOpacity(), c.expected.t) << c.json;
    }
}

// JSON has no number for infinity, so a non-finite rotation must be stopped before it gets into
// the track and from there into the text.
TEST_F(GLTest, TrackJsonKeepsTheLastFiniteRotationWhenANonFiniteOneIsRefused)
{
    Edit edit;
    JsonTrack* track = addJsonTrack(edit.comp(), 40, 20);
    track->setTrackRotation(10.0f);
    track->setTrackRotation(std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(track->trackRotation(), 10.0f);
    const rapidjson::Document json = parse(track->toJsonString());
    ASSERT_FALSE(json.HasParseError()) << "the text stays JSON";
    // Index 4 of mat is the rotation.
    EXPECT_EQ(json["base"]["mat"][4].GetDouble(), 10.0);
    EXPECT_TRUE(json["base"].HasMember("keyframe")) << "members after it are still written";
}
