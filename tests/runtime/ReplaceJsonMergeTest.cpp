#include "runtime/ReplaceJsonMerge.h"

#include "support/LogCapture.h"
#include "template/TemplateTestUtil.h"

#include <rapidjson/document.h>

#include <gtest/gtest.h>

#include <string>

using nqtest::q;
using NQVideoEngine::Core::ReplaceJsonMerge;

namespace {
const char* const kParseError = "Merge:Json parse error!";

std::string merge(const std::string& base, const std::string& update, std::string* log = nullptr)
{
    std::string result;
    const std::string written = nqtest::captureLog([&] { result = ReplaceJsonMerge::Merge(base, update); });
    if (log) {
        *log = written;
    }
    return result;
}
} // namespace

TEST(ReplaceJsonMergeTest, GoldenResults)
{
    struct Case {
        const char* name;
        std::string base;
        std::string update;
        std::string expected;
        bool logsParseError;
    };
    const Case cases[] = {
        // Empty and unreadable inputs.
        {"empty base gives the update as it is", "", "not json", "not json", false},
        {"empty update gives the base as it is", "[ {} ]", "", "[ {} ]", false},
        {"base object", q("{'type': 1}"), q("[{'main_file': 'b'}]"), q("{'type': 1}"), true},
        {"base does not parse", "[{", q("[{'main_file': 'b'}]"), "[{", true},
        {"update does not parse", q("[ {'type': 1} ]"), "[{'x'", q("[ {'type': 1} ]"), true},
        {"update object", q("[ {} ]"), q("{'main_file': 'b'}"), q("[ {} ]"), true},
        {"no byte-order mark skipping", "\xEF\xBB\xBF[{}]", q("[{'main_file': 'b'}]"), "\xEF\xBB\xBF[{}]", true},
        // Carried-over parts.
        {"main file replaced, type kept", q("[{'type': 1, 'main_file': 'A'}]"), q("[{'main_file': 'B'}]"),
            q("[{'type':1,'main_file':'B'}]"), false},
        {"attr merged key by key; removal moves the last key into the hole", q("[{'attr': {'volume': 1, 'loop': 1}}]"),
            q("[{'attr': {'volume': 0.2}}]"), q("[{'attr':{'loop':1,'volume':0.2}}]"), false},
        {"type carried when something else is merged", q("[{'type': 1, 'main_file': 'a', 'attr': {}}]"),
            q("[{'type': 2, 'attr': {'text': 'x'}}]"), q("[{'attr':{'text':'x'},'main_file':'a','type':2}]"), false},
        {"precise entries appended", q("[{'replaces': [{'type': 1, 'd_key': 'a'}]}]"),
            q("[{'replaces': [{'type': 1, 'd_key': 'b'}, {'type': 3}]}]"),
            q("[{'replaces':[{'type':1,'d_key':'a'},{'type':1,'d_key':'b'},{'type':3}]}]"), false},
        {"empty main file carried along with attr", q("[{'main_file': 'a'}]"),
            q("[{'main_file': '', 'attr': {'loop': 1}}]"), q("[{'main_file':'','attr':{'loop':1}}]"), false},
        {"other members of the update ignored", q("[{}]"), q("[{'attr': {'a': 1}, 'volume': 0.3, 'url': 'u'}]"),
            q("[{'attr':{'a':1}}]"), false},
        {"attr of another type replaced by the update's", q("[{'attr': 3}]"), q("[{'attr': {'a': 1}}]"),
            q("[{'attr':{'a':1}}]"), false},
        {"replaces of another type replaced by the update's", q("[{'replaces': {}}]"), q("[{'replaces': [1]}]"),
            q("[{'replaces':[1]}]"), false},
        // Entries that are not merged.
        {"only type", q("[{'type': 1}]"), q("[{'type': 2}]"), q("[{'type':1}]"), false},
        {"only an empty main file", q("[{'main_file': 'a'}]"), q("[{'main_file': ''}]"), q("[{'main_file':'a'}]"),
            false},
        {"attr, main file and replaces of other types", q("[{}]"), q("[{'attr': [], 'main_file': 1, 'replaces': {}}]"),
            q("[{}]"), false},
        {"non-objects and empty objects skipped but counted", q("[{'type': 1}]"), q("[5, {}, 'x', {'attr': {'v': 1}}]"),
            q("[{'type':1},{},{},{'attr':{'v':1}}]"), false},
        {"addressed base element that is not an object left alone", "[5]", q("[{'main_file': 'x'}]"), "[5]", false},
        // Index addressing.
        {"update past the end appends", q("[{}]"), q("[{}, {'attr': {'volume': 0.5}}]"),
            q("[{},{'attr':{'volume':0.5}}]"), false},
        {"update index pads up to it", q("[{}]"), q("[{'index': 3, 'attr': {'loop': 1}}]"),
            q("[{},{},{},{'attr':{'loop':1}}]"), false},
        {"update index wins over the position", q("[{}, {}]"), q("[{'index': 1, 'main_file': 'x'}]"),
            q("[{},{'main_file':'x'}]"), false},
        {"update index of another type ignored", q("[{}, {}]"), q("[{'index': '1', 'main_file': 'x'}]"),
            q("[{'main_file':'x'},{}]"), false},
        {"base index equal to the position", q("[{'index': 0, 'type': 1}]"), q("[{'main_file': 'x'}]"),
            q("[{'index':0,'type':1,'main_file':'x'}]"), false},
        {"base entry standing for another position: the one that says so is used",
            q("[{'index': 1, 'main_file': 'b'}, {'index': 0, 'main_file': 'a'}]"), q("[{'main_file': 'A'}]"),
            q("[{'index':1,'main_file':'b'},{'index':0,'main_file':'A'}]"), false},
        {"no base entry says so: one is appended", q("[{'index': 2, 'type': 1}]"), q("[{'main_file': 'x'}]"),
            q("[{'index':2,'type':1},{'index':0,'main_file':'x'}]"), false},
    };
    for (const Case& c : cases) {
        std::string log;
        EXPECT_EQ(merge(c.base, c.update, &log), c.expected) << c.name;
        EXPECT_EQ(log.find(kParseError) != std::string::npos, c.logsParseError) << c.name << "\n" << log;
    }
}

TEST(ReplaceJsonMergeTest, SuccessiveMergesAccumulatePreciseEntries)
{
    std::string accumulated = "[{}]";
    accumulated = merge(accumulated, q("[{'replaces': [{'type': 1, 'd_key': 'a'}]}]"));
    accumulated = merge(accumulated, q("[{'replaces': [{'type': 2, 'd_key': 'b'}], 'attr': {'loop': 1}}]"));
    accumulated = merge(accumulated, q("[{'attr': {'loop': 0}}]"));
    EXPECT_EQ(accumulated, q("[{'replaces':[{'type':1,'d_key':'a'},{'type':2,'d_key':'b'}],'attr':{'loop':0}}]"));
}

// An index far past the accumulated array must not make the merge pad that many entries; an entry whose index
// is refused is not merged anywhere (in particular not into entry 0).
TEST(ReplaceJsonMergeTest, RefusesIndicesOutsideTheAllowedGap)
{
    const int gap = ReplaceJsonMerge::kMaxIndexGap;
    struct Case {
        std::string index;
        size_t entries; // of the result, the base holding one
        bool refused;
    };
    const Case cases[] = {
        {std::to_string(1 + gap), static_cast<size_t>(2 + gap), false}, // the farthest accepted
        {"0", 1, false},
        {std::to_string(2 + gap), 1, true},
        {"2000000000", 1, true},
        {"5000000000", 1, true},
        {"18446744073709551615", 1, true},
        {"-1", 1, true},
        {"-2147483648", 1, true},
        {"-9223372036854775808", 1, true},
    };
    for (const Case& c : cases) {
        const std::string update = "[{\"index\":" + c.index + ",\"attr\":{\"loop\":1}}]";
        std::string log;
        const std::string result = merge("[{}]", update, &log);
        rapidjson::Document document;
        document.Parse(result.c_str());
        ASSERT_TRUE(document.IsArray()) << result;
        EXPECT_EQ(document.Size(), c.entries) << c.index;
        EXPECT_EQ(log.find("refused") != std::string::npos, c.refused) << c.index << "\n" << log;
        const rapidjson::Value& last = document[document.Size() - 1];
        ASSERT_TRUE(last.IsObject()) << result;
        EXPECT_EQ(last.HasMember("attr"), !c.refused) << c.index << ": " << result;
        if (c.refused) {
            EXPECT_EQ(result, "[{}]") << c.index;
        }
    }
    // The entries after a refused one are merged at their own positions.
    EXPECT_EQ(
        merge("[{}, {}]", q("[{'index': -1, 'main_file': 'x'}, {'main_file': 'y'}]")), q("[{},{'main_file':'y'}]"));
}
