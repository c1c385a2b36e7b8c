/*
 * Drives a template track through its stream interface: paths found by UI key are turned back into
 * streams, whose defaults and keyframes are edited and then read again. The fixture adds one
 * template per test and keeps three of its paths, which serve as handles for the setters and
 * getters. Changes are checked by fetching the stream anew, and refused calls also by what they
 * log. Tests that look at pixels, hits or layer matrices draw a frame first. The conversions
 * between variants, number lists and stream values are checked without any track.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TemplateTrackTestSupport.h"
#include "core/RectT.h"
#include "properties/KeyframeStream.h"
#include "properties/PropertyValue.h"
#include "runtime/CatchLayerMatrix.h"
#include "runtime/CatchLayerProperty.h"
#include "runtime/CatchTextBox.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"
#include "template/Config.h"
#include "tree/RenderAVLayer.h"

using namespace NQEdit;
using namespace templatetest;
using nqtest::GLTest;
using NQVideoEngine::Core::PropertyValue;

namespace {

// Streams of the red template's full-frame layer (UI key "fillKey"): scale, position, rotation.
class TemplateTrackStreamTest : public GLTest {
protected:
    void SetUp() override
    {
        // The base set-up has to be called by hand, because this override replaces it.
        GLTest::SetUp();
        // The track is borrowed from the edit; nothing in the fixture deletes it.
        track = edit.add(writeTemplate("red", redTemplateJson()));
        ASSERT_NE(track, nullptr);
        const std::vector<std::string> paths = track->getStreamsOfLayerWithUIKey("fillKey");
        // The paths are told apart by index alone, so the count is checked before indexing. A
        // fatal failure in SetUp also keeps gtest from running the test body, so the tests can use
        // track and the paths without checking them again.
        ASSERT_EQ(paths.size(), 3u);
        scale = paths[0];
        position = paths[1];
        rotation = paths[2];
    }
    // Template positions are 3-D values.
    NQJXVec3 vec3(const NQJXVariant& v) { return v.isVec3() ? v.getVec3() : NQJXVec3{-1, -1, -1}; }

    // gtest builds a new fixture object for every test, so defaults and keyframes set in one test
    // don't reach the next.
    Edit edit;
    NQTemplateTrackImpl* track = nullptr;
    std::string scale;
    std::string position;
    std::string rotation;
};

} // namespace

TEST_F(TemplateTrackStreamTest, LayersAreFoundByUIKey)
{
    EXPECT_NEAR(track->getLayerDurationByUIKey("fillKey"), 2.0, 1e-3);
    EXPECT_EQ(track->getLayerProtectTimeByUIKey("fillKey"), (std::vector<double>{0.0, 0.0}))
        << "a layer without extension data protects nothing";
    // An empty key and an unknown key give the same answers. The protect time of a missing layer
    // equals that of a layer without extension data, so that pair can't tell the two apart; the
    // duration can, 0.0 against 2.0.
    for (const std::string& key : {std::string(), std::string("nobody")}) {
        EXPECT_EQ(track->getLayerDurationByUIKey(key), 0.0) << key;
        EXPECT_EQ(track->getLayerProtectTimeByUIKey(key), (std::vector<double>{0.0, 0.0})) << key;
        EXPECT_TRUE(track->getStreamsOfLayerWithUIKey(key).empty()) << key;
    }
    // Paths carry the template-local composition id, not the prefix the edit registers it under.
    EXPECT_EQ(position.find(track->getConfig()->prefix()), std::string::npos) << position;
    EXPECT_NE(position.find("ADBE Position"), std::string::npos) << position;
    EXPECT_NE(scale.find("ADBE Scale"), std::string::npos) << scale;
    EXPECT_NE(rotation.find("ADBE Rotate Z"), std::string::npos) << rotation;
}

TEST_F(TemplateTrackStreamTest, PathsResolveThroughTheTemplatesPrefix)
{
    // Cuts the path at its first "$$" into the layer part and the steps below the layer. For
    // "1:2$$0:A$$1:B" that gives layerPart "1:2", steps "$$0:A$$1:B" and, after the colon,
    // layerKey "2".
    const std::string steps = position.substr(position.find("$$"));
    const std::string layerPart = position.substr(0, position.find("$$"));
    const std::string layerKey = layerPart.substr(layerPart.find(':') + 1);
    // The number before the colon counts as much as the key: "2:" with the right key finds
    // nothing, and neither does a layer part without a colon. An unknown step is harmless behind a
    // complete path but fails directly under the layer, where no stream has been reached yet.
    const struct {
        std::string path;
        bool found;
    } cases[] = {
        {position, true},
        // Whatever stands before "&" is ignored.
        {"7&" + position, true},
        {track->getConfig()->prefix() + position, true},
        {"2:" + layerKey + steps, false},
        {"1:99" + steps, false},
        {"1" + steps, false},
        {position + "$$0:ADBE Nothing", true}, // steps past a leaf stream are ignored
        {layerPart + "$$0:ADBE Nothing", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(track->getStreamDataWithPath(c.path) != nullptr, c.found) << c.path;
        // The setter has to agree with the lookup about each path. The accepted paths all lead to
        // the same position stream, which therefore holds (5,6,0) after the loop; the last check
        // of this test relies on that 5.
        EXPECT_EQ(track->setDefaultValueForKeyframeData(c.path, NQJXVariant(NQJXVec3{5, 6, 0})), c.found) << c.path;
    }
    // A second template in the edit keeps its own streams apart.
    NQTemplateTrackImpl* other = edit.add(writeTemplate("other", redTemplateJson()));
    ASSERT_NE(other, nullptr);
    // Both templates are made from the same JSON, so the same path string is valid in either.
    // Writing 7 through the second track must leave the 5 written by the loop in the first one.
    ASSERT_TRUE(other->setDefaultValueForKeyframeData(position, NQJXVariant(NQJXVec3{7, 8, 0})));
    EXPECT_EQ(vec3(track->getStreamDataWithPath(position)->defaultValue).x, 5.0f);
}

TEST_F(TemplateTrackStreamTest, KeyframesAreAddedReplacedAndRefused)
{
    // Keyframes are keyed by their time in milliseconds, so 0 and 1000 lie one second apart.
    ASSERT_TRUE(track->addKeyframeData(position, 0, NQJXVariant(NQJXVec3{1, 2, 0}), NQJXProgressInterpolatorLinear));
    ASSERT_TRUE(
        track->addKeyframeData(position, 1000, NQJXVariant(NQJXVec3{11, 12, 0}), NQJXProgressInterpolatorLinear));
    // The same time replaces the keyframe there.
    ASSERT_TRUE(track->addKeyframeData(position, 0, NQJXVariant(NQJXVec3{3, 4, 0}), NQJXProgressInterpolatorHold));
    std::shared_ptr<NQJXStreamData> data = track->getStreamDataWithPath(position);
    ASSERT_NE(data, nullptr);
    // Three calls went in but two keyframes come out: the second call at time 0 took over the
    // entry, value and interpolator alike, instead of adding a duplicate.
    ASSERT_EQ(data->keyframes.size(), 2u);
    EXPECT_EQ(vec3(data->keyframes[0]->value).x, 3.0f);
    EXPECT_EQ(data->keyframes[0]->interpolator, NQJXProgressInterpolatorHold);

    // setKeyframeData changes the value of an existing keyframe and, unlike addKeyframeData,
    // doesn't create one at a free time.
    EXPECT_FALSE(track->setKeyframeData(position, 500, NQJXVariant(NQJXVec3{9, 9, 0}))) << "no keyframe at 500 ms";
    // The stream is fetched again after a change, so the checks don't depend on whether an object
    // returned earlier follows later edits.
    data = track->getStreamDataWithPath(position);
    EXPECT_EQ(data->keyframes.size(), 2u);
    // count() asks without side effects, whereas operator[] on a map would itself insert an entry
    // at 500.
    EXPECT_EQ(data->keyframes.count(500), 0u);
    EXPECT_TRUE(track->setKeyframeData(position, 1000, NQJXVariant(NQJXVec3{21, 22, 0})));
    EXPECT_EQ(vec3(track->getStreamDataWithPath(position)->keyframes[1000]->value).y, 22.0f);

    // The difference is added to every keyframe's value: x goes from 3 to 4 at time 0 and from 21
    // to 22 at time 1000.
    ASSERT_TRUE(track->setKeyframesDifference(position, NQJXVariant(NQJXVec3{1, 1, 0})));
    data = track->getStreamDataWithPath(position);
    EXPECT_EQ(vec3(data->keyframes[0]->value).x, 4.0f);
    EXPECT_EQ(vec3(data->keyframes[1000]->value).x, 22.0f);

    // Puts a linear keyframe with value 0 in place of the hold keyframe at time 0, so the ratio at
    // 500 ms is (500 - 0) / (1000 - 0) = 0.5. The two out parameters receive the values on either
    // side, x = 0 and x = 22.
    ASSERT_TRUE(track->addKeyframeData(position, 0, NQJXVariant(NQJXVec3{0, 0, 0}), NQJXProgressInterpolatorLinear));
    NQJXVariant from;
    NQJXVariant to;
    EXPECT_NEAR(track->keyframeInterpolateRatio(position, 500, from, to), 0.5f, 1e-3);
    EXPECT_EQ(vec3(from).x, 0.0f);
    EXPECT_EQ(vec3(to).x, 22.0f);

    // Removal goes by time and leaves the keyframe at 1000, so the clear after it still has
    // something to remove.
    track->removeKeyframeData(position, 0);
    EXPECT_EQ(track->getStreamDataWithPath(position)->keyframes.size(), 1u);
    track->clearKeyFrames(position);
    EXPECT_TRUE(track->getStreamDataWithPath(position)->keyframes.empty());

    // Unknown paths change nothing and report so.
    const std::string nowhere = "1:99$$0:ADBE Transform Group$$1:ADBE Position";
    // The steps are well formed, but no layer has the key 99, so the path fails at its layer.
    EXPECT_FALSE(track->addKeyframeData(nowhere, 0, NQJXVariant(NQJXVec3{1, 1, 0}), NQJXProgressInterpolatorLinear));
    EXPECT_FALSE(track->setKeyframesDifference(nowhere, NQJXVariant(NQJXVec3{1, 1, 0})));
    // The ratio has no separate failure flag: an unknown path gives 0.0, which is also a possible
    // ratio of a real stream.
    EXPECT_EQ(track->keyframeInterpolateRatio(nowhere, 0, from, to), 0.0f);
}

// A value of another kind than the stream's is refused by every setter, which keeps what the stream had.
TEST_F(TemplateTrackStreamTest, ValuesOfAnotherKindAreRefusedAndKeepTheStream)
{
    // Gives the stream a known default and one keyframe, so that anything a refused call wrote
    // would show up in the checks below.
    ASSERT_TRUE(track->setDefaultValueForKeyframeData(position, NQJXVariant(NQJXVec3{32, 24, 0})));
    ASSERT_TRUE(track->addKeyframeData(position, 0, NQJXVariant(NQJXVec3{1, 2, 0}), NQJXProgressInterpolatorLinear));
    // The two-component vector is the nearest miss, since the stream holds three components. The
    // last entry is a variant without a value, which must be refused too and not taken as a reset.
    const NQJXVariant wrong[]
        = {NQJXVariant(NQJXVec2{5, 6}), NQJXVariant(5.0), NQJXVariant(std::string("x")), NQJXVariant()};
    for (const NQJXVariant& value : wrong) {
        // Both forms of addKeyframeData are tried, at 500 and 600, so one wrongly accepted would
        // raise the keyframe count above 1. The five calls share one captured log, so the search
        // below is met as soon as one of them has logged the message.
        std::string log = nqtest::captureLog([&] {
            EXPECT_FALSE(track->setDefaultValueForKeyframeData(position, value));
            EXPECT_FALSE(track->addKeyframeData(position, 500, value, NQJXProgressInterpolatorLinear));
            EXPECT_FALSE(track->addKeyframeData(position, 600, value, NQJXVec2{0, 0}, NQJXVec2{1, 1}));
            EXPECT_FALSE(track->setKeyframeData(position, 0, value));
            EXPECT_FALSE(track->setKeyframesDifference(position, value));
        });
        EXPECT_NE(log.find("the value does not fit a stream of value type"), std::string::npos) << log;
        // Checked after each wrong value, so a failure points to the kind of value that slipped
        // through.
        const std::shared_ptr<NQJXStreamData> data = track->getStreamDataWithPath(position);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(vec3(data->defaultValue).x, 32.0f);
        ASSERT_EQ(data->keyframes.size(), 1u);
        EXPECT_EQ(vec3(data->keyframes[0]->value).x, 1.0f);
    }
}

TEST_F(TemplateTrackStreamTest, BezierTangentsAndDefaultsAreReadBack)
{
    // Rotation holds a single number, so its values are doubles and not vectors. A stream without
    // keyframes still gives data, with its default in it.
    const std::shared_ptr<NQJXStreamData> plain = track->getStreamDataWithPath(rotation);
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->keyframes.empty());
    ASSERT_TRUE(plain->defaultValue.isDouble());
    EXPECT_EQ(plain->defaultValue.getDouble(), 0.0);

    // This overload takes the in tangent and then the out tangent, and no interpolator: passing
    // tangents is what makes the keyframe a custom bezier one. Four different numbers are used so
    // that swapped tangents or components would be noticed.
    ASSERT_TRUE(track->addKeyframeData(rotation, 0, NQJXVariant(10.0), NQJXVec2{0.1f, 0.2f}, NQJXVec2{0.3f, 0.4f}));
    ASSERT_TRUE(track->addKeyframeData(rotation, 400, NQJXVariant(20.0), NQJXProgressInterpolatorLinear));
    const std::shared_ptr<NQJXStreamData> data = track->getStreamDataWithPath(rotation);
    ASSERT_EQ(data->keyframes.size(), 2u);
    // The reference points into an object held by data, so data has to stay alive while it is
    // used.
    const NQJXKeyFrameData& bezier = *data->keyframes[0];
    EXPECT_EQ(bezier.interpolator, NQJXProgressInterpolatorCustomBezier);
    EXPECT_FLOAT_EQ(bezier.inTangent.x, 0.1f);
    EXPECT_FLOAT_EQ(bezier.inTangent.y, 0.2f);
    EXPECT_FLOAT_EQ(bezier.outTangent.x, 0.3f);
    EXPECT_FLOAT_EQ(bezier.outTangent.y, 0.4f);
    EXPECT_EQ(bezier.value.getDouble(), 10.0);
    const NQJXKeyFrameData& linear = *data->keyframes[400];
    // A keyframe added with a plain interpolator reads back zero tangents, so tangents carry
    // meaning only together with the bezier interpolator.
    EXPECT_EQ(linear.inTangent.x, 0.0f);
    EXPECT_EQ(linear.outTangent.y, 0.0f);
}

// Conversion needs neither an edit nor GL, so this is a plain TEST. Each variant is converted to a
// stream value and, when that worked, back again, which shows that nothing is lost on the way.
TEST(TemplateValueConversionTest, VariantsAndStreamValuesConvertByValueType)
{
    // A valueType of 0 marks the empty value, which is how a failed conversion is reported. Type 5
    // takes a whole number such as 3 as well as 2.5, but doesn't parse the string "5".
    const struct {
        int type;
        NQJXVariant variant;
        int valueType; // of the stream value made
    } cases[] = {
        {1, NQJXVariant(NQJXVec3{1, 2, 3}), 1},
        {2, NQJXVariant(NQJXVec3{1, 2, 3}), 2},
        {3, NQJXVariant(NQJXVec2{1, 2}), 3},
        {4, NQJXVariant(NQJXVec2{1, 2}), 4},
        {5, NQJXVariant(2.5), 5},
        {5, NQJXVariant(3), 5},
        {6, NQJXVariant(NQJXColor{0.1f, 0.2f, 0.3f, 0.4f}), 6},
        {60, NQJXVariant(std::string("hello")), 60},
        // The wrong kind of variant, or an unknown stream type, gives the empty value.
        {4, NQJXVariant(2.5), 0},
        {5, NQJXVariant(std::string("5")), 0},
        {1, NQJXVariant(NQJXVec2{1, 2}), 0},
        {60, NQJXVariant(5.0), 0},
        {12, NQJXVariant(NQJXVec2{1, 2}), 0},
    };
    for (const auto& c : cases) {
        const PropertyValue value = NQJXVariantConvertToPropertyValue(c.type, c.variant);
        EXPECT_EQ(value.type(), c.valueType) << "stream type " << c.type;
        // An empty value carries nothing to compare, so the way back is skipped for it.
        if (c.valueType == 0) {
            continue;
        }
        const NQJXVariant back = PropertyValueConvertToNQJXVariant(std::make_shared<PropertyValue>(value));
        if (c.type == 60) {
            ASSERT_TRUE(back.isString());
            EXPECT_EQ(back.getString(), "hello");
        } else if (c.type == 5) {
            // Compared as numbers and not as variants, so the entry made from the integer 3 passes
            // even if it comes back as a double.
            EXPECT_EQ(back.getDouble(), c.variant.getDouble());
        } else {
            EXPECT_EQ(back, c.variant) << "stream type " << c.type;
        }
    }
    // A missing value is allowed and gives a null variant, so callers can pass on a pointer
    // without testing it first.
    EXPECT_TRUE(PropertyValueConvertToNQJXVariant(nullptr).isNull());

    // Too few numbers give the empty value, while surplus ones are ignored: type 4 is made from
    // {1, 2, 9} but not from {1}. Types 60 and 11 give the empty value from the numbers tried
    // here.
    const struct {
        int type;
        std::vector<float> values;
        int valueType;
    } floats[] = {{3, {1, 2}, 3}, {4, {1, 2, 9}, 4}, {4, {1}, 0}, {1, {1, 2}, 0}, {2, {1, 2, 3}, 2}, {5, {7}, 5},
        {5, {}, 0}, {6, {1, 0, 0, 1}, 6}, {6, {1, 0, 0}, 0}, {60, {1}, 0}, {11, {1, 2}, 0}};
    for (const auto& c : floats) {
        EXPECT_EQ(ToPropertyValue(c.type, c.values).type(), c.valueType)
            << "stream type " << c.type << " from " << c.values.size() << " numbers";
    }
    // The loop compares types only; this checks that the second number really ends up in y.
    EXPECT_EQ(ToPropertyValue(4, {100, 200}).vec2().y, 200.0f);
}

TEST_F(TemplateTrackStreamTest, PropertyJsonSetsDefaultValues)
{
    // Cuts off the last step of the position path and puts the anchor point's step in its place,
    // which gives a second stream of the same layer.
    const std::string anchor = position.substr(0, position.rfind("$$")) + "$$0:ADBE Anchor Point";
    // An x of 32 means that the default set before the case was kept. A null log leaves the log
    // unchecked for that case. An element without a path is skipped and the ones after it still
    // apply, whereas text that doesn't parse changes nothing at all.
    const struct {
        const char* what;
        std::string json;
        float x;
        const char* log; // a line that must be logged
    } cases[] = {
        {"two numbers", R"([{"path":")" + position + R"(","defaultValue":[100,200,0]}])", 100, nullptr},
        {"byte-order mark",
            "\xEF\xBB\xBF"
            R"([{"path":")"
                + position + R"(","defaultValue":[7,8,0]}])",
            7, nullptr},
        // A value that does not fit the stream keeps the default.
        {"too few numbers", R"([{"path":")" + position + R"(","defaultValue":[100,200]}])", 32,
            "does not fit its stream (2 numbers), the default is kept"},
        {"not an array", R"([{"path":")" + position + R"(","defaultValue":5}])", 32,
            "does not fit its stream (0 numbers), the default is kept"},
        {"element without path, then one",
            R"([{"defaultValue":[1,2]},{"path":")" + position + R"(","defaultValue":[30,40,0]}])", 30,
            "parse property path doesn't exist, continue next path"},
        {"unknown path", R"([{"path":"1:99$$0:ADBE Transform Group$$1:ADBE Position","defaultValue":[1,2]}])", 32,
            "property stream is nullptr"},
        {"empty text", "", 32, "property json is empty"},
        {"broken JSON", "[{", 32, "property json parse error..."},
        {"an object", R"({"path":")" + position + R"("})", 32, nullptr},
    };
    for (const auto& c : cases) {
        // Resets the default before each case. Without this, a case that must change nothing would
        // see the value left by the case before it.
        ASSERT_TRUE(track->setDefaultValueForKeyframeData(position, NQJXVariant(NQJXVec3{32, 24, 0})));
        // The outcome is judged from the stream and the log, not from the call itself.
        const std::string log = nqtest::captureLog([&] { track->setPropertyJson(c.json); });
        const NQJXVariant value = track->getStreamDataWithPath(position)->defaultValue;
        EXPECT_EQ(vec3(value).x, c.x) << c.what;
        if (c.log != nullptr) {
            EXPECT_NE(log.find(c.log), std::string::npos) << c.what << ": " << log;
        }
    }
    // Several elements each set their own stream.
    track->setPropertyJson(R"([{"path":")" + position + R"(","defaultValue":[1,2,0]},{"path":")" + anchor
        + R"(","defaultValue":[3,4,0]}])");
    EXPECT_EQ(vec3(track->getStreamDataWithPath(position)->defaultValue).x, 1.0f);
    EXPECT_EQ(vec3(track->getStreamDataWithPath(anchor)->defaultValue).x, 3.0f);
}

TEST_F(TemplateTrackStreamTest, EditablePropertiesAreConvertedWithTheirGroups)
{
    // The text starts with a comma because it is put behind other members of the template's JSON.
    // Of the three entries, "grp" names "txt" in its "m" list, so the title is expected inside the
    // group and the top level has two members, not three.
    const std::string props
        = R"(,"editable_props":[)"
          R"({"t":0,"id":"op","n":"Opacity","g":"outermost","i":0,)"
          R"("c":{"p":"1:1$$0:ADBE Transform Group$$1:ADBE Opacity","pf":true,"t":4,"bt":5,"v":30,)"
          R"("a":{"mx":90,"mi":10,"ddc":{"a":"One"}}}},)"
          R"({"t":1,"id":"grp","n":"Group","g":"outermost","i":1,"c":{"m":["txt"],"d":[1,2.5]}},)"
          R"({"t":0,"id":"txt","n":"Title","g":"grp","c":{"p":"1:2$$0:ADBE Transform Group$$1:ADBE Layer","bt":9,"v":"hello"}}])";
    NQTemplateTrackImpl* withProps = edit.add(writeTemplate("props", redTemplateJson(props)));
    ASSERT_NE(withProps, nullptr);
    const std::vector<std::shared_ptr<NQJXEditableMember>> members = withProps->getEditablePropertys();
    ASSERT_EQ(members.size(), 2u);
    // Members are handed out through a common base type; the cast, like isGroup, tells a single
    // property from a group.
    auto prop = std::dynamic_pointer_cast<NQJXEditableProp>(members[0]);
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(prop->id, "op");
    EXPECT_EQ(prop->name, "Opacity");
    EXPECT_FALSE(prop->isGroup);
    EXPECT_EQ(prop->group, "outermost");
    // The type comes from "t" inside "c", which is 4, and neither from the outer "t", which is 0,
    // nor from "bt", which is 5.
    EXPECT_EQ(prop->type, 4);
    EXPECT_TRUE(prop->pf);
    EXPECT_EQ(prop->path, "1:1$$0:ADBE Transform Group$$1:ADBE Opacity");
    EXPECT_EQ(prop->value.getDouble(), 30.0);
    EXPECT_EQ(prop->maxValue.getDouble(), 90.0);
    EXPECT_EQ(prop->minValue.getDouble(), 10.0);
    EXPECT_EQ(prop->ddc, (std::map<std::string, std::string>{{"a", "One"}}));

    auto group = std::dynamic_pointer_cast<NQJXEditableGroup>(members[1]);
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->isGroup);
    EXPECT_EQ(group->index, 1);
    EXPECT_DOUBLE_EQ(group->d[0], 1.0);
    EXPECT_DOUBLE_EQ(group->d[1], 2.5);
    // The group holds the member object itself and not just its id, so the title's value can be
    // read from here.
    ASSERT_EQ(group->members.size(), 1u);
    auto text = std::dynamic_pointer_cast<NQJXEditableProp>(group->members[0]);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->group, "grp");
    ASSERT_TRUE(text->value.isString()) << "a text value is a string variant";
    EXPECT_EQ(text->value.getString(), "hello");

    EXPECT_TRUE(track->getEditablePropertys().empty()) << "a template without editable properties";
}

TEST_F(TemplateTrackStreamTest, LayersByPathAndReplaceableStreams)
{
    const std::string layerPath = position.substr(0, position.find("$$"));
    std::vector<std::string> streams;
    // The return value tells whether the layer exists, and the streams come through the out
    // parameter.
    EXPECT_TRUE(track->getLayerEditableStream(layerPath, streams));
    EXPECT_FALSE(streams.empty());
    std::vector<std::string> none;
    EXPECT_FALSE(track->getLayerEditableStream("1:99", none));

    // The replaceable fill source is shown by one layer: its scale, position and rotation paths.
    const std::vector<NQJXReplaceableStream> replaceable = track->getReplaceStreams();
    ASSERT_EQ(replaceable.size(), 1u);
    EXPECT_EQ(replaceable[0].streamPaths, (std::vector<std::string>{scale, position, rotation}));

    ASSERT_TRUE(edit.draw(0));
    EXPECT_TRUE(near(edit.at(40, 30), {255, 0, 0}));
    // The same pixel was red a moment ago, so a change in the next frame can be put down to the
    // disabled layer.
    track->setLayerEnabled(layerPath, false);
    ASSERT_TRUE(edit.draw(1));
    EXPECT_FALSE(near(edit.at(40, 30), {255, 0, 0})) << "the disabled layer is not drawn";
}

// Hits come from the track's layer down into the template; adjustment layers are left out.
TEST_F(TemplateTrackStreamTest, HitTestSkipsAdjustmentLayers)
{
    // Starts as a copy of the layer below it, differing in id. The replace call covers the five
    // characters of "f":7 and turns the number into 519; that this makes it an adjustment layer is
    // asserted further down and not assumed.
    std::string adjustment = layer(2, "fill", 64, 48, 32, 24, 0, 2);
    adjustment.replace(adjustment.find("\"f\":7"), 5, "\"f\":519");
    NQTemplateTrackImpl* adjusted = edit.add(writeTemplate("adjusted",
        templateJson(1, 64, 48, 25, 50, {layer(1, "fill", 64, 48, 32, 24, 0, 2), adjustment},
            {solid("fill", "#0000ff", 64, 48)})));
    ASSERT_NE(adjusted, nullptr);
    ASSERT_TRUE(edit.draw(0));
    // Asks the engine directly first. If the adjustment layer weren't under the point at all, its
    // absence from the track's hits would prove nothing.
    std::vector<NQVideoEngine::Core::RenderAVLayer*> engineHits;
    adjusted->getRenderData()->mainComp->hitPoint(40, 30, engineHits);
    bool engineHasAdjustment = false;
    for (auto* hit : engineHits) {
        engineHasAdjustment = engineHasAdjustment || hit->isAdjustmentLayer();
    }
    ASSERT_TRUE(engineHasAdjustment) << "the template's adjustment layer lies under the point";
    std::vector<NQVideoEngine::Core::CatchLayerProperty> hits;
    adjusted->hitPointAVLayerFromTrack(40, 30, hits);
    ASSERT_FALSE(hits.empty());
    const auto endsWith = [](const std::string& text, const std::string& end) {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    };
    // A hit's key ends in a colon and the layer's id, so layers are recognised by the end of the
    // key, whatever path stands before it.
    EXPECT_TRUE(endsWith(hits[0].key, ":" + adjusted->layerID())) << "the track's own layer comes first";
    size_t templateHits = 0;
    std::string keys;
    for (const auto& hit : hits) {
        keys += hit.key + " ";
        EXPECT_FALSE(endsWith(hit.key, ":2")) << "the adjustment layer is not reported";
        // Counts the ordinary layer, id 1, to show that leaving out the adjustment layer doesn't
        // drop the layer beneath it or report it twice.
        templateHits += endsWith(hit.key, ":1") ? 1 : 0;
    }
    EXPECT_EQ(templateHits, 1u) << keys;
    std::vector<NQVideoEngine::Core::CatchLayerProperty> outside;
    // A point far outside the 64 x 48 template must not even report the track's own layer.
    adjusted->hitPointAVLayerFromTrack(200, 200, outside);
    EXPECT_TRUE(outside.empty());
}

// A path through the track's own layer reaches the template's layers; a text box needs a text layer.
TEST_F(TemplateTrackStreamTest, LayerPathsPassThroughTheTrackLayer)
{
    ASSERT_TRUE(edit.draw(0));
    const std::string layerPath = position.substr(0, position.find("$$"));
    std::vector<NQVideoEngine::Core::CatchLayerProperty> hits;
    track->hitPointAVLayerFromTrack(40, 30, hits);
    ASSERT_FALSE(hits.empty());
    // The first hit is the track's own layer, so its key can be taken from there instead of being
    // put together by hand.
    const std::string trackKey = hits[0].key;
    std::vector<NQVideoEngine::Core::CatchLayerMatrix> matrices;
    NQVideoEngine::Core::RectT<float> rect;
    // The layer path is local to the template, so the track's key is needed to say which layer it
    // is to be resolved through. The same path with an empty key finds nothing.
    EXPECT_TRUE(track->getLayerMatrices(layerPath, trackKey, matrices, rect)) << trackKey;
    EXPECT_FALSE(matrices.empty());
    std::vector<NQVideoEngine::Core::CatchLayerMatrix> none;
    EXPECT_FALSE(track->getLayerMatrices(layerPath, "", none, rect)) << "without the track, the edit's own comps";
    std::vector<NQVideoEngine::Core::CatchTextBox> boxes;
    bool horizontal = false;
    bool trim = false;
    float size = 0;
    // The layer is found but has no text, so the call reports false; the out parameters are not
    // looked at afterwards.
    EXPECT_FALSE(track->getTextLayerFinalBox(layerPath, trackKey, boxes, horizontal, trim, size))
        << "a solid layer has no text box";
}
