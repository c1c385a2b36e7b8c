/*
 * Builds small trees from named groups, indexed groups and a leaf without a value, and checks the
 * bookkeeping around them: changed marks, parent pointers, the order of children, copying and
 * JSON. Marks are polled: stateChanged on a group also asks the streams below it, and one
 * handleChanged on the root unmarks the whole tree. New streams start marked, so a test calls
 * handleChanged before the operation whose mark it looks for. Groups share ownership of their
 * children while a child holds a plain pointer to its parent, so the tests also check that this
 * pointer is reset when a child leaves or its group is destroyed.
 */
#include "PropertyTestUtil.h"

#include "properties/IndexedGroupStream.h"
#include "properties/NamedGroupStream.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace NQVideoEngine::Core;

namespace {

// A leaf without value: enough to exercise the tree on its own.
class Leaf : public BaseStream {
public:
    // In the JSON expected below a leaf shows "g":0, a named group 1 and an indexed group 2.
    explicit Leaf(const std::string& matchName, const std::string& name = "")
        : BaseStream(matchName, name, 0)
    {
    }
    // Goes through the implicit copy constructor, so BaseStream decides what a copy keeps.
    std::shared_ptr<BaseStream> copy() const override { return std::make_shared<Leaf>(*this); }
};

} // namespace

TEST(StreamTreeTest, ChangesPropagateUpwardByPollingAndOneHandleClearsTheTree)
{
    auto root = std::make_shared<NamedGroupStream>("root", "Root");
    EXPECT_TRUE(root->stateChanged());
    // A new stream starts marked; without this call the check after addStream would hold even if
    // adding marked nothing.
    root->handleChanged();
    EXPECT_FALSE(root->stateChanged());

    auto inner = std::make_shared<IndexedGroupStream>("inner", "Inner");
    auto leaf = std::make_shared<Leaf>("leaf");
    inner->addStream(leaf);
    root->addStream(inner);
    EXPECT_TRUE(root->stateChanged());
    root->handleChanged();
    EXPECT_FALSE(root->stateChanged());
    EXPECT_FALSE(inner->stateChanged());
    EXPECT_FALSE(leaf->stateChanged());

    // A change two levels down is seen at the root but marks only the leaf itself.
    leaf->addFlag(4);
    EXPECT_TRUE(root->stateChanged());
    // The groups' own flags stay 0 although the root reports a change, so the answer comes from
    // asking the children and not from a mark pushed up by the edit.
    EXPECT_EQ(root->changeFlags(), 0);
    EXPECT_EQ(inner->changeFlags(), 0);
    root->handleChanged();
    EXPECT_FALSE(root->stateChanged());
    EXPECT_FALSE(leaf->stateChanged());
}

TEST(StreamTreeTest, FlagOperations)
{
    Leaf s("s");
    // Bit 0 is the enabled bit, and it is the one bit a new stream has set.
    EXPECT_EQ(s.flags(), 1u);
    EXPECT_TRUE(s.enabled());
    s.handleChanged();
    // 0x0B has bits 0, 1 and 3 set. The steps below change one bit at a time: disabling gives
    // 0x0A, enabling 0x0B again, removing 0x08 gives 0x03 and adding 0x10 gives 0x13.
    s.setFlags(0x0B);
    EXPECT_FALSE(s.stateChanged()) << "setFlags stores a loaded word without marking";
    s.setEnable(false);
    EXPECT_EQ(s.flags(), 0x0Au);
    EXPECT_FALSE(s.enabled());
    EXPECT_TRUE(s.stateChanged());
    s.handleChanged();
    s.setEnable(true);
    EXPECT_EQ(s.flags(), 0x0Bu);
    s.handleChanged();
    s.removeFlag(0x08);
    EXPECT_EQ(s.flags(), 0x03u);
    EXPECT_TRUE(s.stateChanged());
    // Takes away the mark left by removeFlag, so that the next check can tell whether addFlag sets
    // one itself.
    s.handleChanged();
    s.addFlag(0x10);
    EXPECT_EQ(s.flags(), 0x13u);
    EXPECT_TRUE(s.stateChanged());
}

TEST(StreamTreeTest, NamedGroupFilesByMatchNameAndKeepsParentsTrue)
{
    NamedGroupStream group("g", "");
    auto b = std::make_shared<Leaf>("b");
    auto a = std::make_shared<Leaf>("a");
    group.addStream(b);
    group.addStream(a);
    EXPECT_EQ(group.streamSize(), 2u);
    EXPECT_EQ(group.streams()[0], a) << "byte-wise key order";
    EXPECT_EQ(group.stream("b"), b);
    // Keys are case-sensitive, and a key that is not found gives a null pointer.
    EXPECT_EQ(group.stream("B"), nullptr);
    EXPECT_EQ(b->parent(), &group);

    // Replacing a child under a taken key re-parents the new one and detaches the old one.
    auto b2 = std::make_shared<Leaf>("b", "second");
    group.handleChanged();
    group.addStream(b2);
    EXPECT_TRUE(group.stateChanged());
    EXPECT_EQ(group.stream("b"), b2);
    EXPECT_EQ(b2->parent(), &group);
    // The test still holds the replaced child, which must not go on pointing at a group that no
    // longer lists it.
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_EQ(group.streamSize(), 2u);

    // Removing by key or by child marks the group changed whether or not anything was there.
    group.handleChanged();
    group.removeStream(std::string("missing"));
    EXPECT_TRUE(group.stateChanged());
    group.handleChanged();
    // A named group goes by the match name of its argument, so this new leaf takes out the stored
    // "a". The indexed group further down compares the objects instead.
    group.removeStream(std::make_shared<Leaf>("a"));
    EXPECT_TRUE(group.stateChanged());
    EXPECT_EQ(a->parent(), nullptr) << "removal by a different object with the same match name";
    EXPECT_EQ(group.streamSize(), 1u);

    group.handleChanged();
    group.clear();
    // No children are left to ask, so this mark is the group's own.
    EXPECT_TRUE(group.stateChanged());
    EXPECT_EQ(group.streamSize(), 0u);
    EXPECT_EQ(b2->parent(), nullptr);
}

TEST(StreamTreeTest, IndexedGroupRemovalTable)
{
    struct Case {
        const char* what;
        int children;
        unsigned index;
        int removed; // index of the removed child, -1 for none
    };
    const Case cases[] = {
        {"first", 3, 0, 0},
        {"middle", 3, 1, 1},
        {"past the end removes the last", 3, 7, 2},
        {"empty list", 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IndexedGroupStream group("i", "");
        // Keeps the children alive after the group lets go of them, so that their parent pointers
        // can still be read.
        std::vector<std::shared_ptr<BaseStream>> kids;
        for (int i = 0; i < c.children; ++i) {
            kids.push_back(std::make_shared<Leaf>("k" + std::to_string(i)));
            group.addStream(kids.back());
        }
        // The new group and its children start marked, which would hide whether the removal itself
        // marks the group.
        group.handleChanged();
        group.removeStream(c.index);
        EXPECT_TRUE(group.stateChanged()) << "every index removal marks the group";
        EXPECT_EQ(group.streamSize(), kids.size() - (c.removed >= 0 ? 1 : 0));
        for (int i = 0; i < c.children; ++i) {
            EXPECT_EQ(kids[i]->parent() == nullptr, i == c.removed) << i;
        }
    }
}

TEST(StreamTreeTest, IndexedGroupInsertRemoveAndClear)
{
    IndexedGroupStream group("i", "");
    auto a = std::make_shared<Leaf>("a");
    auto b = std::make_shared<Leaf>("b");
    auto c = std::make_shared<Leaf>("c");
    group.addStream(a);
    group.addStream(c);
    // The list is a, c at this point. Index 1 puts b between them, and 99 lies past the end and
    // appends, which gives a, b, c, d.
    group.addStream(b, 1);
    group.addStream(std::make_shared<Leaf>("d"), 99);
    ASSERT_EQ(group.streamSize(), 4u);
    EXPECT_EQ(group.stream(1), b);
    EXPECT_EQ(group.stream(2), c);
    EXPECT_EQ(group.stream(3)->matchName(), "d");
    // Reading past the end gives null, whereas removing past the end takes the last child.
    EXPECT_EQ(group.stream(4), nullptr);
    EXPECT_EQ(b->parent(), &group);

    // A child that is not in the list (even with an equal match name) changes nothing.
    group.handleChanged();
    group.removeStream(std::make_shared<Leaf>("a"));
    EXPECT_FALSE(group.stateChanged());
    EXPECT_EQ(group.streamSize(), 4u);

    group.removeStream(b);
    EXPECT_TRUE(group.stateChanged());
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_EQ(group.stream(1), c);

    group.handleChanged();
    // The children do leave and lose their parent. With none left to ask, stateChanged reports
    // just the group's own state.
    group.clear();
    EXPECT_FALSE(group.stateChanged()) << "clear leaves the indexed group's own flags alone";
    EXPECT_EQ(group.streamSize(), 0u);
    EXPECT_EQ(a->parent(), nullptr);
}

TEST(StreamTreeTest, CopiesHaveNoChildrenNoParentAndStartChanged)
{
    auto parent = std::make_shared<NamedGroupStream>("p", "");
    auto group = std::make_shared<NamedGroupStream>("JX_Group", "Group");
    group->setFlags(0x0B);
    for (const char* n : {"x", "y", "z"}) {
        group->addStream(std::make_shared<Leaf>(n));
    }
    parent->addStream(group);
    // Unmarks group through its parent, so the mark found on the copy below comes from copying and
    // is not taken over.
    parent->handleChanged();

    auto copy = group->copy();
    auto named = std::dynamic_pointer_cast<NamedGroupStream>(copy);
    ASSERT_TRUE(named);
    EXPECT_EQ(named->streamSize(), 0u);
    EXPECT_EQ(copy->parent(), nullptr);
    EXPECT_TRUE(copy->stateChanged());
    // The flags are copied, 0x0B being written as 11, while the three children are not.
    EXPECT_EQ(nqtest::jsonStream(*copy), R"({"m":"JX_Group","d":"Group","g":1,"f":11,"gs":[]})");

    IndexedGroupStream indexed("JX_List", "List");
    indexed.addStream(std::make_shared<Leaf>("x"));
    auto indexedCopy = indexed.copy();
    EXPECT_TRUE(std::dynamic_pointer_cast<IndexedGroupStream>(indexedCopy));
    EXPECT_EQ(nqtest::jsonStream(*indexedCopy), R"({"m":"JX_List","d":"List","g":2,"f":1,"gs":[]})");

    // Assignment copies the names and flags but keeps the target's own parent.
    Leaf target("t");
    target.setParent(parent.get());
    target.handleChanged();
    Leaf source("s", "Source");
    source.setFlags(0x80000001u);
    target = source;
    EXPECT_EQ(target.matchName(), "s");
    EXPECT_EQ(target.parent(), parent.get());
    EXPECT_TRUE(target.stateChanged());
    // 0x80000001 is 2147483649 unsigned; less 2^32 that is -2147483647.
    EXPECT_EQ(nqtest::jsonStream(target), R"({"m":"s","d":"Source","g":0,"f":-2147483647})")
        << "flags as signed 32 bits";
}

TEST(StreamTreeTest, GroupJsonListsChildrenInGroupOrder)
{
    NamedGroupStream root("root", "Root");
    auto list = std::make_shared<IndexedGroupStream>("list", "");
    list->addStream(std::make_shared<Leaf>("z", "Zed"));
    list->addStream(std::make_shared<Leaf>("a", "Ay"));
    root.addStream(list);
    root.addStream(std::make_shared<Leaf>("b"));
    // The named root writes "b" before "list" although it was added later. The indexed list keeps
    // the order of adding, so "z" stays before "a".
    EXPECT_EQ(nqtest::jsonStream(root),
        R"({"m":"root","d":"Root","g":1,"f":1,"gs":[{"m":"b","d":"","g":0,"f":1},)"
        R"({"m":"list","d":"","g":2,"f":1,"gs":[{"m":"z","d":"Zed","g":0,"f":1},)"
        R"({"m":"a","d":"Ay","g":0,"f":1}]}]})");
}

TEST(StreamTreeTest, ChildrenOutlivingTheirGroupLoseTheParentPointer)
{
    auto leaf = std::make_shared<Leaf>("leaf");
    auto other = std::make_shared<Leaf>("other");
    {
        // Both groups end with this scope while the test keeps the leaves. Their destructors have
        // to reset the parent pointers, which would otherwise dangle.
        NamedGroupStream named("n", "");
        IndexedGroupStream indexed("i", "");
        named.addStream(leaf);
        indexed.addStream(other);
        EXPECT_EQ(leaf->parent(), &named);
    }
    EXPECT_EQ(leaf->parent(), nullptr);
    EXPECT_EQ(other->parent(), nullptr);
}
