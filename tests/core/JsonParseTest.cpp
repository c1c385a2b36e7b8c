#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <rapidjson/memorystream.h>

#include <string>

#include "core/JsonParse.h"
#include "support/LogCapture.h"

using NQVideoEngine::Core::JsonParse;

namespace {

std::string nested(int depth)
{
    return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
}

} // namespace

TEST(JsonParseTest, NestingUpToTheLimitParsesAndDeeperIsRefusedWithALogLine)
{
    struct Case {
        std::string text;
        bool parses;
        bool tooDeep;
    };
    const Case cases[] = {
        {nested(JsonParse::kMaxDepth), true, false},
        {"{\"a\":" + nested(JsonParse::kMaxDepth - 1) + "}", true, false},
        {nested(JsonParse::kMaxDepth + 1), false, true},
        // Far deeper than any call stack: neither parsing nor the refusal may recurse.
        {std::string(200000, '['), false, false},
        {nested(200000), false, true},
        {"{\"value\":" + nested(200000) + "}", false, true},
    };
    for (const Case& c : cases) {
        rapidjson::Document document;
        std::string error;
        bool parsed = false;
        const std::string log
            = nqtest::captureLog([&] { parsed = JsonParse::parse(document, c.text, "probe", &error); });
        EXPECT_EQ(parsed, c.parses) << c.text.size();
        if (!c.parses) {
            EXPECT_FALSE(document.IsArray() || document.IsObject()) << "no partial tree is left";
            EXPECT_FALSE(error.empty());
        }
        EXPECT_EQ(log.find("probe: JSON nested deeper than") != std::string::npos, c.tooDeep) << c.text.size();
    }
}

TEST(JsonParseTest, StreamsAreRefusedAlikeAndDepthCountsArraysAndObjects)
{
    const std::string deep = nested(JsonParse::kMaxDepth + 1);
    rapidjson::MemoryStream stream(deep.data(), deep.size());
    rapidjson::Document document;
    std::string error;
    EXPECT_FALSE(JsonParse::parseStream(document, stream, "stream", &error));
    EXPECT_EQ(error, "Nesting too deep.");

    const std::string text = R"({"a":[1,{"b":[]}],"c":2})";
    ASSERT_TRUE(JsonParse::parse(document, text, "flat"));
    EXPECT_EQ(JsonParse::depth(document), 4);
    EXPECT_EQ(JsonParse::depth(rapidjson::Value(3)), 0);
}
