/*
 * Pins how stream path strings and editable-property JSON are read: a literal goes in, the public
 * fields of the resulting object are compared, and a path is also written back to text. The path
 * tests come first because a property holds such a parsed path, and its values are read only when
 * that path has steps. The last test puts groups together by hand and checks which properties a
 * layer lookup collects and in what order. Each test makes its own objects, so no state passes
 * between them.
 */
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <memory>
#include <string>
#include <vector>

#include "properties/PropertyValue.h"
#include "template/TemplateEditableGroup.h"
#include "template/TemplateEditableProp.h"
#include "template/TemplateStreamPathData.h"

using namespace NQVideoEngine::Core;

namespace {

using Step = TemplateStreamPathData::Step;

// JSON with single quotes, parsed.
rapidjson::Document json(std::string text)
{
    // Every single quote is swapped, so a test value can't contain an apostrophe.
    for (char& c : text) {
        if (c == '\'') {
            c = '"';
        }
    }
    rapidjson::Document document;
    document.Parse(text.c_str());
    // A parse error is reported but doesn't stop the test; the broken document is still returned.
    EXPECT_FALSE(document.HasParseError()) << text;
    return document;
}

} // namespace

TEST(StreamPathTest, ParsesValidPaths)
{
    // One "&" drops the text before it (3&12 gives 12), while two keep the first part (1&2&3 gives
    // 1). A layer id is cut at a "-" that follows its number, but a leading one is its sign: -5-2
    // gives -5. A run of "$" acts as one separator, so "$" and "$$$" work like "$$". Only the
    // first colon of a step splits it, which leaves "A:B" whole, and a step number too big for int
    // ends at 2147483647.
    const struct {
        const char* text;
        const char* compId;
        const char* layerId;
        std::vector<Step> streams;
        const char* written; // generateStreamPath
    } cases[] = {
        {"12:5", "12", "5", {}, "12:5"},
        {"3&12:5$$0:ADBE Transform Group$$0:ADBE Opacity", "12", "5",
            {{0, "ADBE Transform Group"}, {0, "ADBE Opacity"}}, "12:5$$0:ADBE Transform Group$$0:ADBE Opacity"},
        {"12:5-3$$2:Mask", "12", "5", {{2, "Mask"}}, "12:5$$2:Mask"},
        {"12:5-copy", "12", "5", {}, "12:5"},
        {"12:-7", "12", "-7", {}, "12:-7"},
        {"12:-5-2", "12", "-5", {}, "12:-5"},
        {"12:5$:Name", "12", "5", {{0, "Name"}}, "12:5$$0:Name"},
        {"12:5$$$4:A:B", "12", "5", {{4, "A:B"}}, "12:5$$4:A:B"},
        {"12:5$$7", "12", "5", {{7, ""}}, "12:5$$7:"},
        {"12:5$$ 3:x", "12", "5", {{3, "x"}}, "12:5$$3:x"},
        {"12:5$$-2:x", "12", "5", {{-2, "x"}}, "12:5$$-2:x"},
        {"12:5$$ADBE Position", "12", "5", {{0, "DBE Position"}}, "12:5$$0:DBE Position"},
        {"12:5$$99999999999:x", "12", "5", {{2147483647, "x"}}, "12:5$$2147483647:x"},
        {"1&2&3:5", "1", "5", {}, "1:5"},
        {"main:5", "main", "5", {}, "main:5"},
        {"$$12:5$$", "12", "5", {}, "12:5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::shared_ptr<TemplateStreamPathData> path = TemplateStreamPathData::CreateStreamPathData(c.text);
        ASSERT_TRUE(path);
        EXPECT_EQ(path->compId, c.compId);
        EXPECT_EQ(path->layerId, c.layerId);
        EXPECT_EQ(path->streams, c.streams);
        // Writing isn't the exact inverse of reading: the part before "&", the "-3" or "-copy"
        // suffix and surplus "$" are gone, and a step without a name gains a colon, "$$7" becoming
        // "$$7:".
        EXPECT_EQ(path->generateStreamPath(), c.written);
    }
}

TEST(StreamPathTest, RefusesMalformedPaths)
{
    // The part before the steps needs one colon with text on both sides. A valid step after it, as
    // in the last row, doesn't rescue a bad start.
    for (const char* text : {"", "12", "12:5:6", "$", "$$$$", ":5", "12:", "::", "12::5:6$$0:x"}) {
        EXPECT_FALSE(TemplateStreamPathData::CreateStreamPathData(text)) << text;
    }
}

TEST(StreamPathTest, CompositionIdAsNumber)
{
    // Leading blanks and a sign are accepted and reading stops at the first character that is no
    // digit. Text without a number gives 0, so 0 doesn't prove that the id was numeric.
    const struct {
        const char* compId;
        long number;
    } cases[] = {{"12", 12}, {"007", 7}, {"main", 0}, {"12abc", 12}, {" -4", -4}, {"", 0}};
    for (const auto& c : cases) {
        // The id is set directly, which lets the empty one be tried although the parser refuses
        // such a path.
        TemplateStreamPathData path;
        path.compId = c.compId;
        EXPECT_EQ(path.getCompIdNumber(), c.number) << c.compId;
    }
}

TEST(EditablePropertyTest, ReadsMemberKeys)
{
    // RapidJSON keeps both entries of a repeated key, so the reader meets them in turn: 'id' ends
    // as b, while 'i' stays 3 because its second entry is a string.
    const TemplateEditableMember member(json("{'t': 1, 'id': 'a', 'n': 'Name', 'g': 'outermost', 'i': 3,"
                                             " 'x': 1, 'id': 'b', 'i': 'four'}"));
    EXPECT_TRUE(member.isGroup);
    EXPECT_EQ(member.id, "b") << "a later duplicate key wins";
    EXPECT_EQ(member.name, "Name");
    EXPECT_EQ(member.groupId, "outermost");
    EXPECT_EQ(member.index, 3) << "a value of the wrong kind is ignored";

    const TemplateEditableMember empty(json("{}"));
    EXPECT_FALSE(empty.isGroup);
    EXPECT_TRUE(empty.id.empty());
    EXPECT_TRUE(TemplateEditableGroup().isGroup);
    EXPECT_FALSE(TemplateEditableProp().isGroup);
}

TEST(EditablePropertyTest, ReadsPropertyValuesAndMenus)
{
    const TemplateEditableProp prop(json("{'t': 0, 'id': 'p', 'c': {'p': '3&12:5$$0:ADBE Transform Group$$0:ADBE "
                                         "Rotate Z', 'pf': true, 't': 4, 'bt': 5, 'v': 30,"
                                         " 'a': {'mi': -90, 'mx': 90, 'ddc': {'b': 'Two', 'a': 'One', 'b': 'Again',"
                                         " 'c': 3}}}}"));
    EXPECT_FALSE(prop.isGroup);
    EXPECT_EQ(prop.path, "3&12:5$$0:ADBE Transform Group$$0:ADBE Rotate Z");
    ASSERT_TRUE(prop.pathData);
    EXPECT_EQ(prop.pathData->compId, "12");
    EXPECT_TRUE(prop.is2D);
    EXPECT_EQ(prop.controlType, 4);
    EXPECT_EQ(prop.dataType, 5);
    ASSERT_TRUE(prop.defaultValue);
    ASSERT_TRUE(prop.minValue);
    ASSERT_TRUE(prop.maxValue);
    EXPECT_EQ(prop.defaultValue->type(), PropertyValue::kOneD);
    // The bounds are checked against each other: -90 * -1 = 90.
    EXPECT_DOUBLE_EQ(prop.minValue->number() * -1, prop.maxValue->number());
    // The opposite of the member keys, where the later duplicate wins: here "Two" stays and
    // "Again" is dropped.
    EXPECT_EQ(prop.menus, (std::map<std::string, std::string>{{"a", "One"}, {"b", "Two"}}))
        << "the first label of a repeated key stays; non-string labels are skipped";

    // Without an integer "bt" neither values nor menus are read.
    for (const char* text : {"{'c': {'p': '12:5$$0:ADBE Opacity', 'v': 30, 'a': {'mx': 90, 'ddc': {'a': 'b'}}}}",
             "{'c': {'p': '12:5$$0:ADBE Opacity', 'bt': 5.5, 'v': 30, 'a': {'mx': 90, 'ddc': {'a': 'b'}}}}"}) {
        // The path is read without regard to the type, so pathData is set even here. 5.5 is a
        // number but no integer and counts as a missing type.
        const TemplateEditableProp noType(json(text));
        EXPECT_TRUE(noType.pathData) << text;
        EXPECT_FALSE(noType.defaultValue) << text;
        EXPECT_FALSE(noType.maxValue) << text;
        EXPECT_TRUE(noType.menus.empty()) << text;
    }
    // A path without steps, or one that does not parse, gives no values and never matches.
    const TemplateEditableProp layerOnly(json("{'c': {'p': '12:5', 'bt': 5, 'v': 30}}"));
    EXPECT_TRUE(layerOnly.pathData);
    EXPECT_FALSE(layerOnly.defaultValue);
    const TemplateEditableProp broken(json("{'c': {'p': '12', 'bt': 5, 'v': 30}}"));
    EXPECT_FALSE(broken.pathData);
    // matchLayer is called while pathData is null and has to answer false instead of reading ids
    // from it.
    EXPECT_FALSE(broken.matchLayer("12", "5", ""));
    // A 'c' that is no object leaves the content fields at their defaults, while keys beside it
    // are still read.
    const TemplateEditableProp noContent(json("{'c': 5, 'id': 'x'}"));
    EXPECT_EQ(noContent.id, "x");
    EXPECT_TRUE(noContent.path.empty());
}

TEST(EditablePropertyTest, ReadsGroupMembersAndTimes)
{
    const TemplateEditableGroup group(json("{'t': 1, 'id': 'g', 'c': {'m': ['a', 3, 'b'], 'd': [1, 2.5]}}"));
    EXPECT_TRUE(group.isGroup);
    EXPECT_EQ(group.memberIds, (std::vector<std::string>{"a", "b"}));
    EXPECT_DOUBLE_EQ(group.startTime, 1);
    EXPECT_DOUBLE_EQ(group.endTime, 2.5);
    // Times come only from a 'd' with exactly two entries; with one or three, both stay 0 rather
    // than being half filled.
    for (const char* text : {"{'c': {'d': [1, 2, 3]}}", "{'c': {'d': [1]}}", "{'c': {}}", "{'c': []}"}) {
        const TemplateEditableGroup other(json(text));
        EXPECT_DOUBLE_EQ(other.startTime, 0) << text;
        EXPECT_DOUBLE_EQ(other.endTime, 0) << text;
    }
}

TEST(EditablePropertyTest, MatchesLayersDepthFirst)
{
    auto prop = [](const char* id, const char* path) {
        auto p = std::make_shared<TemplateEditableProp>(
            json(std::string("{'id': '") + id + "', 'c': {'p': '" + path + "'}}"));
        return p;
    };
    auto first = prop("first", "12:5$$0:ADBE Opacity");
    auto nestedMatch = prop("nested", "12:5$$0:ADBE Position");
    auto otherLayer = prop("other", "12:6$$0:ADBE Opacity");
    auto otherComp = prop("comp", "13:5$$0:ADBE Opacity");
    auto last = prop("last", "3&12:5-2$$0:ADBE Scale");
    auto nested = std::make_shared<TemplateEditableGroup>();
    // The mismatch stands before the match, so the walk has to go on after a miss. The null entry
    // in the outer group has to be skipped as well.
    nested->editables = {otherLayer, nestedMatch};
    TemplateEditableGroup group;
    group.editables = {first, nested, otherComp, nullptr, last};

    // The prefix is put before the property's own composition id, so "7&" + "12" has to equal the
    // id asked for. Layer ids are compared exactly: "5 " with a blank fails.
    EXPECT_TRUE(first->matchLayer("7&12", "5", "7&"));
    EXPECT_FALSE(first->matchLayer("12", "5", "7&"));
    EXPECT_FALSE(first->matchLayer("7&12", "5 ", "7&"));

    // The list starts with an entry that doesn't match, which shows that results are appended and
    // earlier content stays.
    std::vector<std::shared_ptr<TemplateEditableProp>> out{otherComp};
    group.getMatchLayerProps("7&12", "5", out, "7&");
    // The nested match comes between first and last because a group is entered where it stands.
    // "3&12:5-2" matches too, since its parsed ids are 12 and 5.
    EXPECT_EQ(out, (std::vector<std::shared_ptr<TemplateEditableProp>>{otherComp, first, nestedMatch, last}));
}
