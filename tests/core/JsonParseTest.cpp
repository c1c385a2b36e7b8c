#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <rapidjson/memorystream.h>

#include <new>
#include <string>

#include "core/JsonParse.h"
#include "core/JsonText.h"
#include "support/LimitedRun.h"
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

namespace {

// The compact text of value.
std::string written(const rapidjson::Value& value)
{
    NQVideoEngine::Core::JsonTextBuffer buffer;
    NQVideoEngine::Core::JsonTextWriter writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

} // namespace

// The checked tree builder against the library's own document: the same tree for every kind of value (strings held
// inside a value and in the pool, keys of both lengths, escapes, the number kinds, empty and nested containers, a
// byte order mark), and the same error and offset for texts that do not parse.
TEST(JsonParseTest, TreesAndErrorsAreTheLibrarysOwn)
{
    const std::string longText(70000, 'x');
    const std::string texts[] = {
        R"({"a":1,"b":-2,"c":4294967295,"d":-9223372036854775808,"e":18446744073709551615,"f":0.5,"g":1e300})",
        R"(["short","a string longer than the inline room","",true,false,null,[],{},[[[]]],{"k":{"l":[1,{}]}}])",
        R"({"a key longer than thirteen characters":"v","\u00e9\ud83d\ude00\n\"":"\\\/\t"})",
        "[\"" + longText + "\",{\"" + longText + "\":\"" + longText + "\"}]",
        "\xEF\xBB\xBF{\"mark\":1}",
        "  [1, 2 ,3]\n",
        "",
        "{\"a\":1,}",
        "[1,2",
        "{\"a\" 1}",
        "\"\\x\"",
        "[1] 2",
        "1e400",
        "[\"" + longText + "\",{\"k\":tru}]",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 80));
        rapidjson::Document library;
        library.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
        rapidjson::Document document;
        std::string error;
        const bool parsed = JsonParse::parse(document, text, "rows", &error);
        EXPECT_EQ(parsed, !library.HasParseError());
        EXPECT_EQ(document.HasParseError(), library.HasParseError());
        EXPECT_EQ(document.GetParseError(), library.GetParseError());
        EXPECT_EQ(document.GetErrorOffset(), library.GetErrorOffset());
        if (parsed) {
            EXPECT_TRUE(document == library);
            EXPECT_EQ(written(document), written(library));
            // The strings are the document's own: a copy outlives the text and the document it came from.
            rapidjson::Document copy;
            {
                rapidjson::Document source;
                std::string scratch = text;
                ASSERT_TRUE(JsonParse::parse(source, scratch, "rows"));
                copy.CopyFrom(source, copy.GetAllocator());
                scratch.assign(scratch.size(), ' ');
            }
            EXPECT_EQ(written(copy), written(library));
        }
    }
    // A stream is read as it is: its byte order mark is no JSON.
    const std::string marked = "\xEF\xBB\xBF[1]";
    rapidjson::MemoryStream stream(marked.data(), marked.size());
    rapidjson::Document document;
    std::string error;
    EXPECT_FALSE(JsonParse::parseStream(document, stream, "stream", &error));
    EXPECT_EQ(document.GetErrorOffset(), 0u);
    const std::string plain = "{\"a\":[1,2]}";
    rapidjson::MemoryStream again(plain.data(), plain.size());
    ASSERT_TRUE(JsonParse::parseStream(document, again, "stream", &error));
    EXPECT_EQ(written(document), plain);
}

// The room check before parsing took 16 times the text's size in one block, so a text whose tree fits was refused;
// without it the library's document writes through a failed allocation. A tree that fits is built, one that does
// not throws std::bad_alloc (logged) and leaves the document as it was.
TEST(JsonParseTest, ATreeIsBuiltWhenItFitsAndRefusedWhenItDoesNot)
{
    if (const char* reason = nqtest::addressLimitUnsupported()) {
        GTEST_SKIP() << reason;
    }
    // 64 MB of long strings and of small keyed objects: trees of about their size and of about seven times it.
    std::string strings = "[";
    const std::string piece(64 * 1024 - 8, 's');
    for (int i = 0; i < 1024; ++i) {
        strings += std::string(i > 0 ? "," : "") + "\"" + piece + "\"";
    }
    strings += "]";
    std::string objects = "[";
    for (int i = 0; objects.size() < (size_t(64) << 20); ++i) {
        objects += std::string(i > 0 ? "," : "") + "{\"t\":" + std::to_string(i) + ",\"s\":[1.5,2.5,0]}";
    }
    objects += "]";
    struct Case {
        const char* name;
        const std::string& text;
        size_t room;
        bool fits;
    };
    const size_t mb = size_t(1) << 20;
    const Case cases[] = {
        {"strings in 300 MB", strings, 300 * mb, true},
        {"objects in 900 MB", objects, 900 * mb, true},
        // Far less than the tree: what the process holds free already does not make up the difference.
        {"objects in 100 MB", objects, 100 * mb, false},
    };
    enum Outcome { kParsed = 10, kRefused = 11, kWrong = 12 };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const nqtest::LimitedRun run = nqtest::runWithRoom(c.room, [&] {
            rapidjson::Document document;
            document.SetInt(7);
            try {
                const bool parsed = JsonParse::parse(document, c.text, "limited");
                return parsed && document.IsArray() && document.Size() > 1000 ? kParsed : kWrong;
            } catch (const std::bad_alloc&) {
                return document.IsInt() && document.GetInt() == 7 ? kRefused : kWrong;
            }
        });
        EXPECT_EQ(run.signal, 0);
        EXPECT_EQ(run.status, c.fits ? kParsed : kRefused);
    }
}
