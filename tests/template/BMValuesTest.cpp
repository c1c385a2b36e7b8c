/*
 * Checks how values in bodymovin JSON become engine values: plain numbers and keyframe lists,
 * easing tangents, blend mode numbers, vectors, Bezier paths and gradient stops. Apart from the
 * direct blend mode conversions, the input is a small JSON text that goes through parseJson into a
 * parse function, and the test reads back the object that function filled. Where input must be
 * refused, the target holds a known value beforehand, so finding that value again proves that
 * nothing was written.
 */
#include "TemplateTestUtil.h"
#include "properties/KeyframeData.h"
#include "properties/KeyframeStream.h"
#include "properties/PLPathData.h"
#include "properties/PropertyValue.h"
#include "support/LogCapture.h"
#include "template/bodymovin/ParseBMUtils.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace NQVideoEngine::Core;
using nqtest::parseJson;
using nqtest::q;

namespace {

// Makes a new stream for each use, so a default value or keyframes set by one document cannot
// satisfy the checks of the next.
std::shared_ptr<KeyframeStream> oneD()
{
    return std::make_shared<KeyframeStream>("m", "n", PropertyValue::kOneD);
}

} // namespace

TEST(BMValuesTest, StaticValuesAndKeyframeLists)
{
    // A static number and a single keyframe object become the default value, with no keyframe.
    for (const char* json : {"{'a': 0, 'k': 50}", "{'a': 0, 'k': [50]}", "{'a': 1, 'k': [{'t': 7, 's': [50]}]}"}) {
        auto stream = oneD();
        BMSetStreamValue(parseJson(q(json)), stream, nullptr);
        EXPECT_EQ(stream->keyframeSize(), 0u) << json;
        EXPECT_EQ(stream->defaultValue()->number(), 50.0) << json;
    }
    // At 25 frames a second frame 30 is 1200 ms; elements that are not objects take no keyframe; "e" gives the
    // next keyframe its value when it has no "s".
    auto stream = oneD();
    // Five list elements give three keyframes, since 3 and null are passed over. One frame lasts
    // 40 ms, so frames 0, 30 and 50 land on 0, 1200 and 2000.
    BMSetStreamValue(parseJson(q("{'k': [{'t': 0, 's': [0], 'e': [40], 'o': {'x': 0.5, 'y': 0}, 'i': {'x': 0.5,"
                                 " 'y': 1}}, 3, null, {'t': 30, 'h': 1}, {'t': 50, 's': [100]}]}")),
        stream, nullptr);
    const auto keys = stream->keyframes();
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys.count(0), 1u);
    ASSERT_EQ(keys.count(1200), 1u);
    ASSERT_EQ(keys.count(2000), 1u);
    // The keyframe at frame 30 has neither "s" nor "e", so 40 can only come from the "e" of the
    // keyframe before it. With 'h' set it must still read 40 at 1500, where a linear move towards
    // 100 would already give 62.5.
    EXPECT_EQ(stream->progress(1200)->number(), 40.0);
    EXPECT_EQ(stream->progress(1500)->number(), 40.0) << "a hold keyframe keeps its value";
    EXPECT_EQ(stream->progress(2000)->number(), 100.0);
}

// Easing is written as numbers or, by most exporters, as arrays with one number per dimension: the first applies.
TEST(BMValuesTest, EasingTangentsAsNumbersOrArrays)
{
    const struct {
        const char* easing;
        float x;
        float y;
    } cases[] = {
        {"{'x': 0.25, 'y': 0.75}", 0.25f, 0.75f},
        {"{'x': [0.25], 'y': [0.75]}", 0.25f, 0.75f},
        {"{'x': [0.25, 0.5, 0.6], 'y': [0.75, 0, 1]}", 0.25f, 0.75f},
        {"{'x': [], 'y': ['a']}", 9.0f, 9.0f},
        {"{'x': 'a', 'y': [[0.5]]}", 9.0f, 9.0f},
        {"{'y': [0.75]}", 9.0f, 0.75f},
    };
    for (const auto& c : cases) {
        // No case writes 9, so an expected 9 means that this part was left alone. The two parts
        // are read independently: {'y': [0.75]} gives (9, 0.75).
        Vec2T<float> tangent(9.0f, 9.0f);
        BMSetVec2Dic(parseJson(q(c.easing)), tangent);
        EXPECT_EQ(tangent.x, c.x) << c.easing;
        EXPECT_EQ(tangent.y, c.y) << c.easing;
    }
    // Keyframes eased with arrays are Bezier keyframes that carry those tangents.
    std::vector<BMKeyframe> records;
    // No blend table is passed here, so the values stay plain numbers.
    BMParseKeyframeData(parseJson(q("[{'t': 0, 's': [0], 'o': {'x': [0.8], 'y': [0]}, 'i': {'x': [0.2], 'y': [1]}},"
                                    " {'t': 10, 's': [100]}]")),
        records, PropertyValue::kOneD, nullptr, 0);
    ASSERT_EQ(records.size(), 2u);
    // Both tangents belong to the keyframe that starts the segment: its 'o' becomes out and its
    // 'i' becomes in, although the latter shapes the arrival at the next keyframe.
    EXPECT_EQ(records[0].out.x, 0.8f);
    EXPECT_EQ(records[0].out.y, 0.0f);
    EXPECT_EQ(records[0].in.x, 0.2f);
    EXPECT_EQ(records[0].in.y, 1.0f);
}

TEST(BMValuesTest, BlendTablesApplyToKeyframedOneNumberValuesOnly)
{
    std::vector<BMKeyframe> records;
    // The table turns the keyframe value 5 into BlendMultiply, while 99 has no entry and is kept
    // as it is.
    BMParseKeyframeData(parseJson(q("[{'t': 0, 's': [5]}, {'t': 1, 's': [99]}]")), records, PropertyValue::kOneD,
        AELayerStyleBlendModes, AELayerStyleBlendModesCount);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].value.number(), static_cast<double>(BlendMultiply));
    EXPECT_EQ(records[1].value.number(), 99.0) << "outside the table the number passes";
    // The last flag marks the end of the list, so it must be set on the final record and not on
    // the one before.
    EXPECT_FALSE(records[0].last);
    EXPECT_TRUE(records[1].last);
    // Passes the same vector again: a size of 1 afterwards shows that the two earlier records were
    // replaced, not added to. The bare 5 stays 5 although the table has an entry for it, because
    // it does not come from a keyframe object.
    BMParseKeyframeData(
        parseJson("[5]"), records, PropertyValue::kOneD, AELayerStyleBlendModes, AELayerStyleBlendModesCount);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].value.number(), 5.0);

    const struct {
        int bm;
        BlendMode mode;
    } layerModes[] = {{0, BlendNormal}, {1, BlendMultiply}, {2, BlendScreen}, {10, BlendDifference},
        {15, BlendLuminosity}, {16, BlendAdd}, {17, BlendNormal}, {-1, BlendNormal}};
    // The numbers 17 and -1 lie just outside the range and fall back to BlendNormal.
    for (const auto& c : layerModes) {
        EXPECT_EQ(BMConvertToJXBlendMode(c.bm), c.mode) << c.bm;
    }
    // Layer styles use their own numbering: multiply is 5 here but 1 for layers, so the two
    // conversions cannot be swapped. 31 still has a mode, and 32 falls back to BlendNormal.
    EXPECT_EQ(BMLayerStyleBlendModeConvertToJXBlendMode(31), BlendSubtract);
    EXPECT_EQ(BMLayerStyleBlendModeConvertToJXBlendMode(32), BlendNormal);
    EXPECT_EQ(BMLayerStyleBlendModeConvertToJXBlendMode(5), BlendMultiply);
}

TEST(BMValuesTest, VectorValuesByArrayLengthAndElementKind)
{
    const struct {
        const char* json;
        int valueType;
        int type; // of the result; -1 for unchanged
    } cases[] = {
        {"[1, 2]", PropertyValue::kSpatial2D, PropertyValue::kSpatial2D},
        {"[1, 2]", PropertyValue::k2D, PropertyValue::k2D},
        {"[1, 2, 3]", PropertyValue::kSpatial3D, PropertyValue::kSpatial3D},
        {"[1, 2]", PropertyValue::kSpatial3D, PropertyValue::kSpatial3D},
        {"[1, 0, 0, 1]", PropertyValue::kColor, PropertyValue::kColor},
        {"[1, 0, 0]", PropertyValue::kColor, PropertyValue::kColor},
        {"[1, 'x']", PropertyValue::kSpatial2D, -1},
        {"[1, 2, 3, 4, 5]", PropertyValue::kColor, -1},
        {"[]", PropertyValue::kOneD, -1},
        {"'text'", PropertyValue::kOneD, -1},
    };
    for (const auto& c : cases) {
        // Starts as the number 7, which must survive when the array has a wrong element, an
        // unsupported length or is no array at all.
        PropertyValue value(7.0);
        BMSetProperty(parseJson(q(c.json)), value, c.valueType, nullptr, 0);
        if (c.type < 0) {
            EXPECT_EQ(value.number(), 7.0) << c.json;
        } else {
            // The requested type decides the result even when numbers are short: [1, 2] asked for
            // as kSpatial3D is still kSpatial3D.
            EXPECT_EQ(value.type(), c.type) << c.json;
        }
    }
    PropertyValue rgb;
    BMSetProperty(parseJson("[0.2, 0.4, 0.6]"), rgb, PropertyValue::kColor, nullptr, 0);
    EXPECT_FLOAT_EQ(rgb.color().b, 0.6f);
    EXPECT_FLOAT_EQ(rgb.color().a, 1.0f) << "a colour written without alpha is opaque";
}

TEST(BMValuesTest, BezierPathsAndTheirFaults)
{
    PLPathData path;
    const std::string log = nqtest::captureLog([&] {
        EXPECT_TRUE(BMParsePathData(path,
            parseJson("{\"i\": [[0,0],[0,0],[0,0]], \"o\": [[0,0],[2,0],[0,0]],"
                      " \"v\": [[0,0],[10,0],[10,10]], \"c\": true}")));
    });
    EXPECT_TRUE(path.closed);
    // Three vertices in a closed path make three segments, the last one leading back to the start,
    // so there are three commands and one point more.
    ASSERT_EQ(path.points.size(), 4u);
    ASSERT_EQ(path.commands.size(), 3u);
    // A segment is a line when both tangents at its ends are zero. The second one leaves its
    // vertex with the tangent [2, 0] and therefore becomes a cubic.
    EXPECT_EQ(path.commands[0], PLPathData::kCommandLine);
    EXPECT_EQ(path.commands[1], PLPathData::kCommandCubic);
    const struct {
        const char* json;
        const char* message;
    } faults[] = {
        {"{\"o\": [], \"v\": []}", "BMParse: error inTangent"},
        {"{\"i\": [], \"o\": 3, \"v\": []}", "BMParse: error outTangent"},
        {"{\"i\": [], \"o\": []}", "BMParse: error vertex"},
        {"{\"i\": [[0,0],[0,0],[0,0]], \"o\": [[0,0],[0,0],[0,0],[0,0]], \"v\": [[0,0],[1,1],[2,2],[3,3]]}",
            "BMParse: error point size"},
    };
    for (const auto& f : faults) {
        // Starts as true, so a false can only come from the parse call. The first three cases lack
        // a list or have a number in its place; the last has three in tangents for four vertices.
        bool ok = true;
        const std::string message = nqtest::captureLog([&] { ok = BMParsePathData(path, parseJson(f.json)); });
        EXPECT_FALSE(ok) << f.json;
        EXPECT_NE(message.find(f.message), std::string::npos) << message;
        EXPECT_EQ(path.points.size(), 4u) << "a refused path keeps the previous content";
    }
    // Vertices that are not number pairs read as the origin instead of past the array.
    EXPECT_TRUE(BMParsePathData(path, parseJson("{\"i\": [1, []], \"o\": [[0], {}], \"v\": [[5, 5], [1]]}")));
    // Without "c" the path is open and gets no extra closing point: two vertices, two points,
    // replacing the four from before.
    EXPECT_EQ(path.points.size(), 2u);
}

TEST(BMValuesTest, GradientStopOffsetsAreClampedToTheRange)
{
    GradientProperty::GradientData data;
    // Two colour stops take four numbers each (offset, r, g, b), and the rest are pairs of offset
    // and alpha: (0, 1), (1.5, 0.5), (2, 0). Offsets become keys from 0 to 10000 and alpha a
    // percentage. 1.5 and 2 both clamp to 10000, so three pairs leave two alpha stops.
    BMParseColorStop(data, 2, parseJson("[-0.5, 1, 0, 0, 1, 0, 0, 1, 0, 1, 1.5, 0.5, 2, 0]"));
    ASSERT_EQ(data.colorStops.size(), 2u);
    EXPECT_EQ(data.colorStops.at(0).r, 1.0f) << "a negative offset is the start";
    EXPECT_EQ(data.colorStops.at(10000).b, 1.0f);
    ASSERT_EQ(data.alphaStops.size(), 2u);
    EXPECT_EQ(data.alphaStops.at(0), 100.0f);
    EXPECT_EQ(data.alphaStops.at(10000), 0.0f) << "the later stop at the clamped end wins";
    // More stops announced than numbers given, and a non-number, stop the walk.
    GradientProperty::GradientData short_;
    // Five stops are announced but eight elements given. The first four make a whole stop; the
    // second stop meets the text "x" and is dropped, not stored half read.
    BMParseColorStop(short_, 5, parseJson("[0, 1, 1, 1, 0.5, \"x\", 0, 0]"));
    EXPECT_EQ(short_.colorStops.size(), 1u);
}
