/*
 * Checks how a JSON list of editable records becomes a tree of groups and props, and how a string
 * is split at delimiter characters. Records marked 'outermost' fill the top-level list by
 * position, while the member lists inside group records decide what hangs below them. Small
 * helpers parse a text into a fresh list and reduce members to their ids, so whole layouts can be
 * compared at once.
 */
#include "template/TemplateEditableGroup.h"
#include "template/TemplateEditableProp.h"
#include "template/jx2/JX2_EditablePropsConstructor.h"
#include "template/jx2/JX2_Utils.h"

#include "TemplateTestUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace NQVideoEngine::Core;
using nqtest::parseJson;
using nqtest::q;

namespace {
using Members = std::vector<std::shared_ptr<TemplateEditableMember>>;

Members parseProps(const std::string& json)
{
    Members result;
    JX2_EditablePropsConstructor::ParseEditableProps(parseJson(q(json)), result);
    return result;
}

// An empty slot is shown as "<null>", so gaps in the list take part in the comparison.
std::vector<std::string> ids(const Members& members)
{
    std::vector<std::string> out;
    for (const auto& m : members) {
        out.push_back(m ? m->id : "<null>");
    }
    return out;
}

// Gives null both for an empty slot and for a member that is not a group.
std::shared_ptr<TemplateEditableGroup> asGroup(const std::shared_ptr<TemplateEditableMember>& member)
{
    return std::dynamic_pointer_cast<TemplateEditableGroup>(member);
}
} // namespace

TEST(EditablePropsTest, PlacesTopLevelMembersByPosition)
{
    struct Case {
        const char* json;
        std::vector<std::string> expected;
    };
    // The list has as many slots as there are accepted 'outermost' records, and a missing 'i'
    // means position 0. With three such records, the positions -1 and 3 fall outside slots 0 to 2,
    // so only 'c' at 1 is placed. For the repeated id, the later record's position counts.
    const Case cases[] = {
        {"[{'t': 0, 'id': 'a', 'g': 'outermost', 'i': 1}, {'t': 0, 'id': 'b', 'g': 'outermost', 'i': 0}]", {"b", "a"}},
        // Both at 0: the greater id wins the slot, slot 1 stays empty.
        {"[{'t': 0, 'id': 'b', 'g': 'outermost'}, {'t': 0, 'id': 'a', 'g': 'outermost'}]", {"b", "<null>"}},
        // Letter case counts; records without an integer "t" are skipped.
        {"[{'t': 0, 'id': 'a', 'g': 'Outermost'}, {'t': '0', 'id': 'b', 'g': 'outermost'},"
         " {'id': 'c', 'g': 'outermost'}, 5, {'t': 2, 'id': 'd', 'g': 'outermost'}]",
            {"d"}},
        // Positions outside the list have no slot.
        {"[{'t': 0, 'id': 'a', 'g': 'outermost', 'i': -1}, {'t': 0, 'id': 'b', 'g': 'outermost', 'i': 3},"
         " {'t': 0, 'id': 'c', 'g': 'outermost', 'i': 1}]",
            {"<null>", "c", "<null>"}},
        // A duplicated id counts twice but is one member.
        {"[{'t': 0, 'id': 'a', 'g': 'outermost', 'i': 0}, {'t': 0, 'id': 'a', 'g': 'outermost', 'i': 1}]",
            {"<null>", "a"}},
        {"[]", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ids(parseProps(c.json)), c.expected) << c.json;
    }
    // Not an array: nothing changes.
    Members kept(2);
    // The two null entries only give the list a size that a wrongly cleared result would lose.
    JX2_EditablePropsConstructor::ParseEditableProps(parseJson("{}"), kept);
    EXPECT_EQ(kept.size(), 2u);
    // An empty array empties the result.
    JX2_EditablePropsConstructor::ParseEditableProps(parseJson("[]"), kept);
    EXPECT_TRUE(kept.empty());
}

TEST(EditablePropsTest, LinksGroupsToTheirMembers)
{
    // Links come from the 'm' lists: 'h' gets 'a' although that record names 'g' as its group.
    // Order also follows 'm', so 'b' comes before 'a' despite the order of the records.
    const Members top
        = parseProps("[{'t': 1, 'id': 'g', 'n': 'Group', 'g': 'outermost', 'c': {'m': ['b', 'x', 'a', 3]}},"
                     " {'t': 0, 'id': 'a', 'g': 'g', 'n': 'A'}, {'t': 5, 'id': 'b', 'g': 'g'},"
                     " {'t': 1, 'id': 'h', 'g': 'outermost', 'i': 1, 'c': {'m': ['a']}}]");
    ASSERT_EQ(top.size(), 2u);
    const auto group = asGroup(top[0]);
    ASSERT_TRUE(group);
    EXPECT_TRUE(group->isGroup);
    EXPECT_EQ(group->name, "Group");
    // The id list keeps the unknown 'x' and drops only the non-string 3; the linked members then
    // leave out 'x' because no record has that id.
    EXPECT_EQ(group->memberIds, (std::vector<std::string>{"b", "x", "a"}));
    EXPECT_EQ(ids(group->editables), (std::vector<std::string>{"b", "a"}));
    // 't' 5 still yields a member, just not a group.
    EXPECT_FALSE(group->editables[0]->isGroup);
    EXPECT_TRUE(std::dynamic_pointer_cast<TemplateEditableProp>(group->editables[1]));
    EXPECT_EQ(group->editables[1]->name, "A");
    // A member listed by two groups is one object in both.
    const auto other = asGroup(top[1]);
    ASSERT_TRUE(other);
    ASSERT_EQ(other->editables.size(), 1u);
    // Compares pointers, not contents, so two equal copies would fail.
    EXPECT_EQ(other->editables[0], group->editables[1]);
}

TEST(EditablePropsTest, DropsLinksThatCloseACycle)
{
    // 'a' lists itself, and 'b' lists its parent 'a'. Both links are dropped, while 'a' to 'b' and
    // 'b' to 'c' stay. Keeping them would let a recursive walk run forever and leave shared
    // pointers that hold each other alive.
    const Members top = parseProps("[{'t': 1, 'id': 'a', 'g': 'outermost', 'c': {'m': ['a', 'b']}},"
                                   " {'t': 1, 'id': 'b', 'g': 'a', 'c': {'m': ['a', 'c']}}, {'t': 0, 'id': 'c'}]");
    ASSERT_EQ(top.size(), 1u);
    const auto a = asGroup(top[0]);
    ASSERT_TRUE(a);
    ASSERT_EQ(ids(a->editables), (std::vector<std::string>{"b"}));
    EXPECT_EQ(ids(asGroup(a->editables[0])->editables), (std::vector<std::string>{"c"}));
}

TEST(JX2UtilsTest, SplitsAtEveryDelimiterCharacter)
{
    struct Case {
        const char* text;
        const char* delimiters;
        std::vector<std::string> pieces;
    };
    // The delimiter text is a set of characters, not a sequence: "$$" acts like "$", and ":&" cuts
    // at either one. Empty pieces are dropped, so "a::b" gives two pieces and "::" none. Without
    // delimiters the text stays whole.
    const Case cases[] = {
        {"a::b", ":", {"a", "b"}},
        {"3:12$$0:ADBE Transform Group", "$$", {"3:12", "0:ADBE Transform Group"}},
        {"3:12$0:x", "$", {"3:12", "0:x"}},
        {"::", ":", {}},
        {"", ":", {}},
        {"abc", "", {"abc"}},
        {"photo.12", ".", {"photo", "12"}},
        {"-a-b-", "-", {"a", "b"}},
        {"a:b&c", ":&", {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        // The entry already present shows that split appends to the list and does not clear it.
        std::vector<std::string> parts{"kept"};
        JX2_Utils::split(c.text, parts, c.delimiters);
        std::vector<std::string> expected{"kept"};
        expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
        EXPECT_EQ(parts, expected) << c.text << " / " << c.delimiters;
    }
}
