/*
 * Feeds malformed but parseable JSON to the property readers and checks that whatever they write
 * afterwards is still JSON. readers wraps the value types in functions of one signature: build a
 * fresh value, read the input, return the written text. The tests cross these functions with their
 * inputs, so a new value type is covered once it is added to readers. Which values survive the
 * reading is not checked.
 */
#include "PropertyTestUtil.h"

#include "properties/ChannelRangeProperty.h"
#include "properties/ColorCurveProperty.h"
#include "properties/ColorWheelProperty.h"
#include "properties/GradientProperty.h"
#include "properties/PLPathData.h"
#include "properties/StyledText.h"
#include "properties/TextDocument.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace NQVideoEngine::Core;
using nqtest::jsonValue;
using nqtest::parse;

namespace {

// Every reader of values, each on a fresh value; returns what the value writes afterwards.
std::vector<std::function<std::string(const rapidjson::Value&)>> readers()
{
    std::vector<std::function<std::string(const rapidjson::Value&)>> out;
    for (int type : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 60}) {
        // The type is captured by value because the function outlives the loop variable.
        out.push_back([type](const rapidjson::Value& json) {
            auto v = nqtest::emptyValue(type);
            v->fromJson(json);
            return jsonValue(*v);
        });
    }
    // Takes a factory instead of a finished object, so nothing left by one input can leak into the
    // next.
    auto add = [&out](auto make) {
        out.push_back([make](const rapidjson::Value& json) {
            auto v = make();
            v->fromJson(json);
            return jsonValue(*v);
        });
    };
    add([] { return std::make_shared<GradientProperty>(); });
    add([] { return std::make_shared<ColorWheelProperty>(); });
    add([] { return std::make_shared<ColorCurveProperty>(); });
    add([] { return std::make_shared<ChannelRangeProperty>(); });
    add([] { return std::make_shared<TextDocument>(); });
    add([] { return std::make_shared<StyledText>(); });
    add([] { return std::make_shared<PLPathData>(); });
    return out;
}

} // namespace

TEST(JsonRobustnessTest, ReadersSkipWrongShapesAndTypes)
{
    const char* keys[] = {"c", "a", "d", "sp", "l", "s", "fi", "st", "w", "fb", "it", "cs", "bs", "af", "sf", "pk",
        "ff", "fm", "fs", "f", "bt", "bx", "lh", "m", "al", "sfa", "u", "sls", "ls", "close", "points", "commands", "p",
        "r", "y", "g", "b", "i", "o", "e"};
    // 1e300 fits a double but not a float; narrowed to infinity and written out, it would no
    // longer be JSON.
    const char* values[]
        = {"null", "true", "1", "-1e300", "1e300", "-0.5", "\"x\"", "\"#zz\"", "[]", "[null,\"x\",{},[1,2]]",
            "[1,2,3,4,5,6,7,8,9]", "{}", R"({"l":null,"p":1,"s":[1]})", R"([{"l":-3},{"l":1e300},{"p":[[1,"2"]]}])"};
    std::vector<std::string> inputs = {"null", "true", "7", "\"text\"", "[]", "{}", "[[[[[]]]]]"};
    for (const char* v : values) {
        inputs.push_back(v);
        // One object gives all keys the same value at once, so a reader meets its own keys
        // whichever they are. The brace stays open here because the three uses below close it
        // differently: bare, under "sp", and inside an array under "s".
        std::string object = "{";
        for (const char* k : keys) {
            object += std::string(object.size() > 1 ? "," : "") + "\"" + k + "\":" + v;
        }
        inputs.push_back(object + "}");
        inputs.push_back(R"({"sp":)" + object + "}}");
        inputs.push_back(R"({"s":[)" + object + "}]}");
    }
    const auto all = readers();
    for (const std::string& input : inputs) {
        SCOPED_TRACE(input);
        const rapidjson::Document doc = parse(input);
        // Guards the test's own string building before the readers are judged.
        ASSERT_FALSE(doc.HasParseError());
        for (const auto& read : all) {
            const std::string written = read(doc);
            EXPECT_FALSE(parse(written).HasParseError()) << written;
        }
    }
}

TEST(JsonRobustnessTest, DeepNestingIsParsedWithoutRecursion)
{
    // 200,000 levels would cost a recursive parser a stack frame or more for each level.
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    const rapidjson::Document doc = parse(deep);
    ASSERT_FALSE(doc.HasParseError());
    for (const auto& read : readers()) {
        EXPECT_FALSE(parse(read(doc)).HasParseError());
    }
}
