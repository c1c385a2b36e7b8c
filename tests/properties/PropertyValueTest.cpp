/*
 * Pins down how PropertyValue behaves for its different kinds of value: construction, typed reads,
 * blending, reading from JSON, addition and copying. The larger tests are tables whose rows run
 * through one loop and are compared as JSON text, which checks the content without a separate
 * getter for each type. Expected types are written as plain numbers, so a renumbered type constant
 * fails here.
 */
#include "PropertyTestUtil.h"

#include "properties/PLPathData.h"
#include "properties/PropertyValue.h"
#include "properties/TextDocument.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

using namespace NQVideoEngine::Core;
using nqtest::jsonValue;
using nqtest::parse;

namespace {

// Two points, at (x, 0) and (x + 10, 5), in a closed path. The initialiser puts the point first,
// but the JSON writes it as the third and fourth numbers: for x = 1 the second point reads
// [-1,0,11,5,0,0].
PLPathData twoPointPath(double x)
{
    PLPathData p;
    p.points.push_back({{x, 0}, {0, 0}, {0, 0}});
    p.points.push_back({{x + 10, 5}, {-1, 0}, {0, 0}});
    p.commands = {0, 1};
    p.closed = true;
    return p;
}

std::shared_ptr<PropertyValue> make(const PropertyValue& v)
{
    return v.copy();
}

} // namespace

TEST(PropertyValueTest, ConstructorsGiveTypeAndJson)
{
    struct Case {
        PropertyValue value;
        int type;
        const char* json;
    };
    // Type 5 numbers keep a decimal point even when whole (7 gives 7.0), while types 9 and 10 are
    // written as integers cut toward zero: 12.7 gives 12 and -12.7 gives -12. Text is written up
    // to its first NUL, so the eight characters with a NUL after cut give just cut.
    const Case cases[] = {
        {PropertyValue(), 0, "null"},
        {PropertyValue(true), 5, "1.0"},
        {PropertyValue(false), 5, "0.0"},
        {PropertyValue(2.5), 5, "2.5"},
        {PropertyValue(7), 5, "7.0"},
        {PropertyValue(12.7, 9), 9, "12"},
        {PropertyValue(-12.7, 10), 10, "-12"},
        {PropertyValue(3L, 10), 10, "3"},
        {PropertyValue(Vec2T<float>(1, 2), true), 3, "[1.0,2.0]"},
        {PropertyValue(Vec2T<float>(1, 2), false), 4, "[1.0,2.0]"},
        {PropertyValue(Vec3T<float>(1, 2, 3), true), 1, "[1.0,2.0,3.0]"},
        {PropertyValue(Vec3T<float>(1, 2, 0.25f), false), 2, "[1.0,2.0,0.25]"},
        {PropertyValue(ColorT<float>(1, 0.5f, 0, 1)), 6, "[1.0,0.5,0.0,1.0]"},
        {PropertyValue(std::string("a\"b")), 60, R"("a\"b")"},
        {PropertyValue("lit"), 60, R"("lit")"},
        {PropertyValue(std::string("cut\0here", 8)), 60, R"("cut")"},
        {PropertyValue(twoPointPath(1)), 11,
            R"({"close":true,"points":[[0.0,0.0,1.0,0.0,0.0,0.0],[-1.0,0.0,11.0,5.0,0.0,0.0]],"commands":[0,1]})"},
        // A number cannot carry a type with an owned payload: it stays a plain number.
        {PropertyValue(1.0, 60), 5, "1.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(c.value.type(), c.type);
        EXPECT_EQ(jsonValue(c.value), c.json);
        EXPECT_EQ(jsonValue(*c.value.copy()), c.json);
        // Despite the equals sign this is copy construction; operator= is exercised in
        // OwnedPayloadsFollowAssignmentAndCopies.
        const PropertyValue assigned = c.value;
        EXPECT_EQ(jsonValue(assigned), c.json);
    }
    // Floats are widened to double: the written number reads back as exactly the widened float.
    const auto widened = parse(jsonValue(PropertyValue(Vec2T<float>(0.33f, 0), false)));
    // Exact equality is intended: 0.33f widened is about 0.330000013, not 0.33, and a writer or
    // parser that rounded would miss it.
    EXPECT_EQ(widened[0].GetDouble(), static_cast<double>(0.33f));
    // A writer that cuts decimals (an editing document's six) is given the float's shortest form: 3.3f widened
    // and cut was 3.299999, which reads back as another float.
    const std::pair<PropertyValue, const char*> cutCases[] = {
        {PropertyValue(Vec2T<float>(3.3f, -29.9f), false), "[3.3,-29.9]"},
        {PropertyValue(ColorT<float>(0.1f, 0.7f, 1.0f, 0.3f)), "[0.1,0.7,1.0,0.3]"},
    };
    for (const auto& c : cutCases) {
        JsonTextBuffer buffer;
        JsonWriter cut(buffer);
        // Must come before toJson, as the limit affects only numbers written afterwards.
        cut.SetMaxDecimalPlaces(6);
        c.first.toJson(cut);
        EXPECT_STREQ(buffer.GetString(), c.second);
    }
    EXPECT_EQ(PropertyValue(TextDocument()).type(), 12);
    EXPECT_EQ(jsonValue(PropertyValue(TextDocument())), jsonValue(TextDocument()));
}

TEST(PropertyValueTest, TypedReadsNeverReadAnotherForm)
{
    // A read in the wrong form gives a neutral result instead of reinterpreting the data: 0 for a
    // number, a zero vector, empty text, the default colour, and null for a path or document.
    const PropertyValue text(std::string("x"));
    EXPECT_EQ(text.number(), 0.0);
    EXPECT_TRUE(text.vec2().isZero());
    EXPECT_EQ(text.path(), nullptr);
    const PropertyValue number(4.0);
    EXPECT_EQ(number.text(), "");
    EXPECT_TRUE(number.vec3().isZero());
    EXPECT_EQ(number.color(), ColorT<float>());
    EXPECT_EQ(number.document(), nullptr);
    const PropertyValue v2(Vec2T<float>(1, 2), true);
    // The two vector sizes do convert: a 2-D value read as 3-D gets z = 0, and a 3-D one read as
    // 2-D loses its z.
    EXPECT_EQ(v2.vec3(), Vec3T<float>(1, 2, 0));
    const PropertyValue v3(Vec3T<float>(1, 2, 3), false);
    EXPECT_EQ(v3.vec2(), Vec2T<float>(1, 2));
    EXPECT_EQ(v3.number(), 0.0);
}

TEST(PropertyValueTest, LerpTable)
{
    struct Case {
        const char* what;
        PropertyValue a;
        PropertyValue b;
        float t;
        const char* json; // nullptr: no value
    };
    // Numbers and vectors blend as a + (b - a) * t: 2 to 4 at 0.25 gives 2.5. A number follows t
    // beyond 0..1, so 0 to 10 at 1.5 gives 15, while colours are clamped. Ids and texts stay at
    // the left value until t reaches 1, so 0.999 still gives 3. The path moves from x = 0 to 10,
    // hence 5 at one half, and is expected with commands [1] where both inputs have [0,1]. Types
    // must match exactly; even plain against spatial 2-D gives null.
    const Case cases[] = {
        {"3-D keeps equal components", PropertyValue(Vec3T<float>(1, 2, 3), false),
            PropertyValue(Vec3T<float>(1, 4, 3), false), 0.25f, "[1.0,2.5,3.0]"},
        {"2-D spatial", PropertyValue(Vec2T<float>(0, 10), true), PropertyValue(Vec2T<float>(10, 10), true), 0.5f,
            "[5.0,10.0]"},
        {"number overshoots", PropertyValue(0.0), PropertyValue(10.0), 1.5f, "15.0"},
        {"number undershoots", PropertyValue(0.0), PropertyValue(10.0), -0.5f, "-5.0"},
        {"colour above 1 clamps", PropertyValue(ColorT<float>(0, 0, 0, 0)), PropertyValue(ColorT<float>(1, 1, 1, 1)),
            1.5f, "[1.0,1.0,1.0,1.0]"},
        {"colour below 0 clamps", PropertyValue(ColorT<float>(0, 0, 0, 0)), PropertyValue(ColorT<float>(1, 1, 1, 1)),
            -0.5f, "[0.0,0.0,0.0,0.0]"},
        {"layer id steps", PropertyValue(3.0, 9), PropertyValue(8.0, 9), 0.999f, "3"},
        {"layer id at 1", PropertyValue(3.0, 9), PropertyValue(8.0, 9), 1.0f, "8"},
        {"mask id", PropertyValue(3L, 10), PropertyValue(8L, 10), 0.5f, "3"},
        {"text before 1", PropertyValue("a"), PropertyValue("b"), 0.999f, R"("a")"},
        {"text at 1", PropertyValue("a"), PropertyValue("b"), 1.0f, R"("b")"},
        {"path blends", PropertyValue(twoPointPath(0)), PropertyValue(twoPointPath(10)), 0.5f,
            R"({"close":true,"points":[[0.0,0.0,5.0,0.0,0.0,0.0],[-1.0,0.0,15.0,5.0,0.0,0.0]],"commands":[1]})"},
        {"2-D against 2-D spatial", PropertyValue(Vec2T<float>(0, 0), false), PropertyValue(Vec2T<float>(1, 1), true),
            0.5f, nullptr},
        {"number against text", PropertyValue(1.0), PropertyValue("1"), 0.5f, nullptr},
        {"no value", PropertyValue(), PropertyValue(), 0.5f, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto a = make(c.a);
        const auto b = make(c.b);
        const std::string before = jsonValue(*a);
        const auto out = a->lerpValue(b, c.t);
        if (!c.json) {
            EXPECT_EQ(out, nullptr);
            continue;
        }
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(jsonValue(*out), c.json);
        EXPECT_EQ(out->type(), a->type());
        EXPECT_NE(out, a) << "lerpValue returns a fresh value";
        EXPECT_NE(out, b);
        EXPECT_EQ(jsonValue(*a), before) << "inputs are never modified";
    }
    const auto doc = make(PropertyValue(TextDocument()));
    // A null operand is answered with null, not dereferenced.
    EXPECT_EQ(doc->lerpValue(nullptr, 0.5f), nullptr);
    // A document steps as well: at t = 1 the result carries the second document, recognised by the
    // boxType set here.
    auto other = TextDocument();
    other.boxType = 1;
    const auto late = doc->lerpValue(make(PropertyValue(other)), 1.0f);
    ASSERT_TRUE(late && late->document());
    EXPECT_EQ(late->document()->boxType, 1);
}

TEST(PropertyValueTest, FromJsonTakesOnlyTheTypesShape)
{
    struct Case {
        PropertyValue value;
        const char* input;
        const char* json;
    };
    // A wrong shape leaves the old value whole: [1, 2] does not fill part of a 3-D value, nor does
    // an array with a string in it. Surplus numbers are ignored. A path is read piece by piece
    // instead: a close of 1 is not a boolean and gives false, the point with five numbers and the
    // bare string are dropped, the text command is skipped, and 300 is kept as a byte, 300 - 256 =
    // 44.
    const Case cases[] = {
        {PropertyValue(Vec3T<float>(7, 7, 7), false), "[1, 2]", "[7.0,7.0,7.0]"},
        {PropertyValue(Vec3T<float>(7, 7, 7), false), "[1, 2, 3, 4]", "[1.0,2.0,3.0]"},
        {PropertyValue(Vec3T<float>(7, 7, 7), true), "[1, \"2\", 3]", "[7.0,7.0,7.0]"},
        {PropertyValue(Vec2T<float>(7, 7), true), "[1.5, 2]", "[1.5,2.0]"},
        {PropertyValue(Vec2T<float>(7, 7), false), "{\"x\": 1}", "[7.0,7.0]"},
        {PropertyValue(ColorT<float>(1, 1, 1, 1)), "[0, 0, 0]", "[1.0,1.0,1.0,1.0]"},
        {PropertyValue(ColorT<float>(1, 1, 1, 1)), "[0, 0.5, 0, 1]", "[0.0,0.5,0.0,1.0]"},
        {PropertyValue(4.0), "\"9\"", "4.0"},
        {PropertyValue(4.0), "9", "9.0"},
        {PropertyValue(4.0, 9), "12.9", "12"},
        {PropertyValue("old"), "3", R"("old")"},
        {PropertyValue("old"), "\"new\"", R"("new")"},
        {PropertyValue(), "[1, 2, 3]", "null"},
        {PropertyValue(PLPathData()), "[1]", R"({"close":false,"points":[],"commands":[]})"},
        {PropertyValue(PLPathData()), R"({"close":1,"points":[[1,2,3,4,5],[1,2,3,4,5,6],"x"],"commands":[1,"a",300]})",
            R"({"close":false,"points":[[1.0,2.0,3.0,4.0,5.0,6.0]],"commands":[1,44]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        auto v = c.value.copy();
        const int type = v->type();
        // The parsed document is a temporary that is gone after this line, so a text such as new
        // must have been copied into the value for the check below to hold.
        v->fromJson(parse(c.input));
        EXPECT_EQ(v->type(), type);
        EXPECT_EQ(jsonValue(*v), c.json);
    }
}

TEST(PropertyValueTest, AdditionIsDefinedForEveryPairOfTypes)
{
    struct Case {
        const char* what;
        PropertyValue a;
        PropertyValue b;
        int type;
        const char* json;
    };
    // The result has the left operand's type: type 3 plus a plain 2-D value stays 3, and layer id
    // 3 plus 2.0 gives the id 5. Paths are not summed; the left one comes back.
    const Case cases[] = {
        {"numbers", PropertyValue(1.5), PropertyValue(2.0), 5, "3.5"},
        {"2-D", PropertyValue(Vec2T<float>(1, 2), false), PropertyValue(Vec2T<float>(10, 20), false), 4, "[11.0,22.0]"},
        {"3-D", PropertyValue(Vec3T<float>(1, 2, 3), true), PropertyValue(Vec3T<float>(1, 1, 1), true), 1,
            "[2.0,3.0,4.0]"},
        {"colours", PropertyValue(ColorT<float>(0.25f, 0, 0, 1)), PropertyValue(ColorT<float>(0.25f, 0, 0, 0)), 6,
            "[0.5,0.0,0.0,1.0]"},
        {"texts", PropertyValue("ab"), PropertyValue("cd"), 60, R"("abcd")"},
        {"path keeps the left", PropertyValue(twoPointPath(1)), PropertyValue(twoPointPath(5)), 11,
            R"({"close":true,"points":[[0.0,0.0,1.0,0.0,0.0,0.0],[-1.0,0.0,11.0,5.0,0.0,0.0]],"commands":[0,1]})"},
        // Mixed pairs: the spatial and plain forms of a size add and keep the shifted (left) value's type.
        {"spatial plus plain", PropertyValue(Vec2T<float>(1, 2), true), PropertyValue(Vec2T<float>(1, 1), false), 3,
            "[2.0,3.0]"},
        {"plain 3-D plus spatial", PropertyValue(Vec3T<float>(1, 2, 3), false),
            PropertyValue(Vec3T<float>(1, 1, 1), true), 2, "[2.0,3.0,4.0]"},
        {"layer id plus number", PropertyValue(3.0, 9), PropertyValue(2.0), 9, "5"},
        // Pairs that do not add are refused: the left value, unchanged.
        {"text plus number", PropertyValue("ab"), PropertyValue(1.0), 60, R"("ab")"},
        {"number plus text", PropertyValue(1.0), PropertyValue("ab"), 5, "1.0"},
        {"number plus path", PropertyValue(1.0), PropertyValue(twoPointPath(0)), 5, "1.0"},
        {"2-D plus 3-D", PropertyValue(Vec2T<float>(1, 2), false), PropertyValue(Vec3T<float>(1, 1, 1), false), 4,
            "[1.0,2.0]"},
        {"colour plus number", PropertyValue(ColorT<float>(1, 1, 1, 1)), PropertyValue(1.0), 6, "[1.0,1.0,1.0,1.0]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PropertyValue sum = c.a + c.b;
        EXPECT_EQ(sum.type(), c.type);
        EXPECT_EQ(jsonValue(sum), c.json);
    }
}

TEST(PropertyValueTest, OwnedPayloadsFollowAssignmentAndCopies)
{
    PropertyValue v(twoPointPath(1));
    // This and the next assignment change the kind of payload, so the old path or text must be let
    // go and no longer show through its getter.
    v = PropertyValue("text");
    EXPECT_EQ(v.type(), 60);
    EXPECT_EQ(v.path(), nullptr);
    EXPECT_EQ(v.text(), "text");
    v = PropertyValue(2.0);
    EXPECT_EQ(v.type(), 5);
    EXPECT_EQ(v.number(), 2.0);
    v = v;
    EXPECT_EQ(v.number(), 2.0);

    // Braces are needed: with parentheses this line would declare a function named doc.
    PropertyValue doc{TextDocument()};
    doc = PropertyValue(twoPointPath(3));
    ASSERT_NE(doc.path(), nullptr);

    const PropertyValue source(twoPointPath(1));
    const PropertyValue copied(source);
    ASSERT_NE(copied.path(), source.path()) << "a deep copy";
    // The path is copied out and edited, so source must still have x = 1 while the value built
    // from the edited path has 99.
    PLPathData changed = *copied.path();
    changed.points[0].point.x = 99;
    const PropertyValue replaced(changed);
    EXPECT_EQ(source.path()->points[0].point.x, 1);
    EXPECT_EQ(replaced.path()->points[0].point.x, 99);

    // A marker copies only its type.
    auto stored = PropertyValue(twoPointPath(1)).copy();
    // The value copied from was a temporary and is gone by now, so the two points must belong to
    // the copy itself.
    EXPECT_EQ(stored->path()->points.size(), 2u);
}
