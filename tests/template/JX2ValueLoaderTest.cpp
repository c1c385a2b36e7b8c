/*
 * Checks how JX2_ValueLoader turns JSON values into PropertyValue objects for each kind of stream,
 * and how loadTextUi applies text settings to a stream that is already filled. Most tests go
 * through load(), which parses a fragment and passes it on with a type and a match name. The type
 * selects the expected JSON shape, while for one-dimensional values the match name can also select
 * a conversion. A value of the wrong shape gives a null pointer, so the tests check the pointer
 * before they look inside.
 */
#include "template/jx2/JX2_ValueLoader.h"

#include "properties/KeyframeStream.h"
#include "properties/PLPathData.h"
#include "properties/TextDocument.h"
#include "tree/BlendModes.h"

#include "TemplateTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace NQVideoEngine::Core;
using nqtest::parseJson;
using nqtest::q;

namespace {
// The parsed document is gone when this returns, so a result has to own its data and must not
// point into the JSON.
std::shared_ptr<PropertyValue> load(int type, const std::string& json, const std::string& matchName = "x")
{
    const rapidjson::Document doc = parseJson(q(json));
    return JX2_ValueLoader::LoadStreamValue(type, doc, matchName);
}
} // namespace

TEST(JX2ValueLoaderTest, ConvertsOneDimensionalValuesByMatchName)
{
    struct Case {
        const char* matchName;
        const char* json;
        double expected;
    };
    // The conversions in numbers: for a direction, 3 becomes 2 while 1 and 2 both become 1, after
    // the fraction is cut off (3.9 counts as 3). The two Gaussian blur names scale by 0.33 (30
    // gives 9.9) and the fast blur by 0.5 (30 gives 15), but the parameter ending in 0002 is left
    // alone. Blend modes are numbered differently per name: multiply is 5 for the effect names and
    // 4 for the vector one. The range has to be checked before converting to an integer, since
    // casting 1e300 to int is undefined.
    const Case cases[] = {
        {"ADBE Vector Shape Direction", "3", 2},
        {"ADBE Vector Shape Direction", "3.9", 2},
        {"ADBE Vector Shape Direction", "1", 1},
        {"ADBE Vector Shape Direction", "2", 1},
        {"ADBE Gaussian Blur 2-0001", "30", 9.9},
        {"ADBE Gaussian Blur-0001", "30", 9.9},
        {"ADBE Fast Blur-0001", "30", 15},
        {"ADBE Gaussian Blur 2-0002", "30", 30},
        {"adbe fast blur-0001", "30", 30}, // exact comparison
        {"dropShadow/mode2", "5", BlendMultiply},
        {"dropShadow/mode2", "3", 0},
        {"solidFill/mode2", "5", BlendMultiply},
        {"ADBE Vector Blend Mode", "4", BlendMultiply},
        {"ADBE Vector Blend Mode", "4.7", BlendMultiply},
        // Outside the table: normal, never a read past it.
        {"ADBE Vector Blend Mode", "30", BlendNormal},
        {"ADBE Vector Blend Mode", "-1", BlendNormal},
        {"ADBE Vector Blend Mode", "1e300", BlendNormal},
        {"Any Other", "-2.5", -2.5},
    };
    // The name and the JSON are added to each message because several cases share a match name.
    for (const Case& c : cases) {
        const auto value = load(PropertyValue::kOneD, c.json, c.matchName);
        ASSERT_TRUE(value) << c.matchName << " " << c.json;
        EXPECT_EQ(value->type(), PropertyValue::kOneD);
        EXPECT_NEAR(value->number(), c.expected, 1e-9) << c.matchName << " " << c.json;
    }
}

TEST(JX2ValueLoaderTest, ReadsTextAndIntegerValues)
{
    struct Case {
        const char* json;
        const char* text;
    };
    // A layer id becomes text whether it is a string or a number in the file. Numbers lose their
    // fraction towards zero, so -2.7 gives "-2" and not "-3". Zero gives empty text, the same as
    // an empty string.
    const Case texts[] = {{"'abc'", "abc"}, {"12.9", "12"}, {"-2.7", "-2"}, {"0", ""}, {"0.0", ""}, {"''", ""}};
    for (const Case& c : texts) {
        const auto value = load(PropertyValue::kLayerId, c.json);
        ASSERT_TRUE(value) << c.json;
        // The resulting type is kText, not the kLayerId that was asked for.
        EXPECT_EQ(value->type(), PropertyValue::kText);
        EXPECT_EQ(value->text(), c.text) << c.json;
    }
    const rapidjson::Document embedded = parseJson("\"a\\u0000b\"");
    // The length is passed explicitly because a std::string built from the bare literal would end
    // at the zero byte. The loader likewise has to use the JSON string's length.
    EXPECT_EQ(JX2_ValueLoader::LoadStreamValue(PropertyValue::kLayerId, embedded, "x")->text(), std::string("a\0b", 3));

    const auto integer = load(PropertyValue::kMaskId, "-7.9");
    ASSERT_TRUE(integer);
    EXPECT_EQ(integer->type(), PropertyValue::kMaskId);
    // The cut is towards zero here too; rounding down would give -8.
    EXPECT_EQ(integer->number(), -7);
}

TEST(JX2ValueLoaderTest, ReadsVectorsAndColours)
{
    const auto p3 = load(PropertyValue::kSpatial3D, "[1, 2.5, 3]");
    ASSERT_TRUE(p3);
    EXPECT_EQ(p3->type(), PropertyValue::kSpatial3D);
    EXPECT_EQ(p3->vec3(), Vec3T<float>(1, 2.5f, 3));
    EXPECT_EQ(load(PropertyValue::k3D, "[1, 2, 3]")->type(), PropertyValue::k3D);
    // Extra numbers are ignored: the 6 is dropped. Too few numbers give no value at all, as the
    // test for wrong shapes shows.
    const auto p2 = load(PropertyValue::kSpatial2D, "[4, 5, 6]");
    ASSERT_TRUE(p2);
    EXPECT_EQ(p2->type(), PropertyValue::kSpatial2D);
    EXPECT_EQ(p2->vec2(), Vec2T<float>(4, 5));
    EXPECT_EQ(load(PropertyValue::k2D, "[4, 5]")->type(), PropertyValue::k2D);
    const auto colour = load(PropertyValue::kColor, "[0.1, 0.2, 0.3, 1]");
    ASSERT_TRUE(colour);
    EXPECT_EQ(colour->color(), ColorT<float>(0.1f, 0.2f, 0.3f, 1));
}

TEST(JX2ValueLoaderTest, GivesNothingForValuesOfTheWrongShape)
{
    struct Case {
        int type;
        const char* json;
    };
    // The arrays here are too short or hold something other than numbers. Among the paths, one has
    // four vertex numbers but only two in 'i', one has a string as a tangent, and one lacks 'i'
    // altogether; none may yield a partly filled path. An empty object is no text document, and 13
    // and -1 are not types that can be loaded.
    const Case cases[] = {
        {PropertyValue::kSpatial3D, "[1, 2]"}, {PropertyValue::k3D, "{'x': 1}"}, {PropertyValue::kSpatial2D, "[1]"},
        {PropertyValue::k2D, "[1, 'a']"}, {PropertyValue::kColor, "[1, 1, 1]"}, {PropertyValue::kOneD, "'5'"},
        {PropertyValue::kOneD, "[5]"}, {PropertyValue::kLayerId, "true"}, {PropertyValue::kMaskId, "'3'"},
        {PropertyValue::kPath, "[0, 0]"}, {PropertyValue::kPath, "{'v': [0, 0, 1, 1], 'i': [0, 0], 'o': [0, 0, 0, 0]}"},
        {PropertyValue::kPath, "{'v': [0, 0], 'i': [0, 'a'], 'o': [0, 0]}"},
        {PropertyValue::kPath, "{'v': [0, 0], 'o': [0, 0]}"}, {PropertyValue::kTextDocument, "{}"},
        {PropertyValue::kTextDocument, "[1]"}, {PropertyValue::kMarker, "1"}, {13, "1"}, {-1, "1"},
        {PropertyValue::kArbitrary, "{}"}, // nothing registered under the name
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(load(c.type, c.json, "No Such Parameter")) << c.type << " " << c.json;
    }
}

TEST(JX2ValueLoaderTest, ReadsPaths)
{
    // Vertices and tangents are flat lists of x, y pairs, so six numbers make three points.
    const char* triangle = "{'v': [0, 0, 100, 0, 100, 100], 'i': [0, 0, 0, 0, 0, 0], 'o': [0, 0, 0, 0, 0, 0],"
                           " 'c': true}";
    const auto closed = load(PropertyValue::kPath, triangle);
    ASSERT_TRUE(closed);
    ASSERT_EQ(closed->type(), PropertyValue::kPath);
    const PLPathData& path = *closed->path();
    ASSERT_EQ(path.points.size(), 3u);
    EXPECT_TRUE(path.closed);
    EXPECT_EQ(path.points[1].point, Vec2T<double>(100, 0));
    EXPECT_EQ(path.points[2].point, Vec2T<double>(100, 100));

    std::string open = triangle;
    // Only a JSON true closes the path. The number 1 leaves it open, and so does a missing 'c', as
    // the curved path below shows.
    open.replace(open.find("true"), 4, "1");
    EXPECT_FALSE(load(PropertyValue::kPath, open)->path()->closed);

    // An odd vertex count drops the last number; tangents stay relative to their vertex.
    const auto curved = load(PropertyValue::kPath, "{'v': [0, 0, 10, 10, 7], 'i': [1, 2, 3, 4], 'o': [5, 6, 7, 8]}");
    ASSERT_TRUE(curved);
    ASSERT_EQ(curved->path()->points.size(), 2u);
    // The vertex is at (10, 10) and the tangent stays (3, 4); had it been made absolute, it would
    // be (13, 14).
    EXPECT_EQ(curved->path()->points[1].inTangent, Vec2T<double>(3, 4));
    EXPECT_EQ(curved->path()->points[1].outTangent, Vec2T<double>(7, 8));
    EXPECT_FALSE(curved->path()->closed);
}

TEST(JX2ValueLoaderTest, ReadsTextDocuments)
{
    const auto value = load(PropertyValue::kTextDocument, "{'m': 20, 'al': 2}");
    ASSERT_TRUE(value);
    ASSERT_EQ(value->type(), PropertyValue::kTextDocument);
    EXPECT_EQ(value->document()->maxCount, 20u);
    EXPECT_EQ(value->document()->alignment, 2);
    // A member that is missing from the JSON keeps the value of a newly constructed TextDocument.
    EXPECT_FLOAT_EQ(value->document()->lineSpacing, TextDocument().lineSpacing);
}

TEST(JX2ValueLoaderTest, AppliesTextUiToEveryDocumentValue)
{
    // Both flags start as true so that it shows when loadTextUi clears them.
    TextDocument base;
    base.adaptive = true;
    base.standardLineSpace = true;

    // Default value only.
    auto plain = std::make_shared<KeyframeStream>("ADBE Text Document", "Source Text", PropertyValue::kTextDocument);
    plain->setDefaultValue(PropertyValue(base));
    JX2_ValueLoader::loadTextUi(parseJson("{\"max\": 20}"), plain);
    EXPECT_EQ(plain->defaultValue()->document()->maxCount, 20u);
    // A missing "adapt" counts as false and overwrites the true set above; it does not mean that
    // the old value is kept.
    EXPECT_FALSE(plain->defaultValue()->document()->adaptive);
    EXPECT_FALSE(plain->defaultValue()->document()->standardLineSpace);

    // Keyframes; members of the wrong type keep the defaults.
    auto keyed = std::make_shared<KeyframeStream>("ADBE Text Document", "Source Text", PropertyValue::kTextDocument);
    keyed->setDefaultValue(PropertyValue(base));
    keyed->addKeyframe(0, PropertyValue(base), ProgressInterpolatorType(0));
    keyed->addKeyframe(500, PropertyValue(base), ProgressInterpolatorType(0));
    // Holding the old value lets the test see whether loadTextUi edits it in place or puts a new
    // one in the keyframe.
    const std::shared_ptr<PropertyValue> before = keyed->keyframes().at(0)->value();
    JX2_ValueLoader::loadTextUi(parseJson("{\"max\": \"20\", \"adapt\": true}"), keyed);
    for (const auto& [time, key] : keyed->keyframes()) {
        // "max" is a string here, so it is not used and the limit is 1000. The valid "adapt"
        // beside it still takes effect.
        EXPECT_EQ(key->value()->document()->maxCount, 1000u) << time;
        EXPECT_TRUE(key->value()->document()->adaptive) << time;
        EXPECT_FALSE(key->value()->document()->standardLineSpace) << time;
    }
    // Stored values are replaced, not changed under their holders.
    EXPECT_TRUE(before->document()->standardLineSpace);
    // The default value is left to the keyframes.
    EXPECT_TRUE(keyed->defaultValue()->document()->standardLineSpace);

    // Settings that are not an object change nothing, so the limit of 20 from the first call
    // remains. The call after it has no stream to work on and only has to return.
    JX2_ValueLoader::loadTextUi(parseJson("[1]"), plain);
    EXPECT_EQ(plain->defaultValue()->document()->maxCount, 20u);
    JX2_ValueLoader::loadTextUi(parseJson("{}"), nullptr);
}
