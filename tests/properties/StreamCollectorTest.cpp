/*
 * Runs the same checks on the named and the indexed stream collector: when they report a change,
 * and what a copy takes over. A collector counts as changed if its own flags or a node of its tree
 * have changed, and handleChanged clears both.
 */
#include "properties/IndexedStreamCollector.h"
#include "properties/NamedStreamCollector.h"

#include <gtest/gtest.h>

#include <memory>

using namespace NQVideoEngine::Core;

namespace {
// A minimal concrete BaseStream, to give the root group children whose state can be changed.
class Leaf : public BaseStream {
public:
    explicit Leaf(const std::string& matchName)
        : BaseStream(matchName, "", 0)
    {
    }
    std::shared_ptr<BaseStream> copy() const override { return std::make_shared<Leaf>(*this); }
};
} // namespace

template <class Collector> class StreamCollectorTest : public ::testing::Test {
};
using Collectors = ::testing::Types<NamedStreamCollector, IndexedStreamCollector>;
TYPED_TEST_SUITE(StreamCollectorTest, Collectors);

TYPED_TEST(StreamCollectorTest, ReportsTreeAndOwnChanges)
{
    TypeParam collector("JX_Pass", "");
    EXPECT_TRUE(collector.stateChanged());
    EXPECT_EQ(collector.rootStream()->matchName(), "JX_Pass");
    EXPECT_EQ(collector.rootStream()->flags(), 1u);
    collector.handleChanged();
    EXPECT_FALSE(collector.stateChanged());

    auto leaf = std::make_shared<Leaf>("leaf");
    collector.rootStream()->addStream(leaf);
    collector.handleChanged();
    // handleChanged on the collector reaches down to the children, not just the root.
    EXPECT_FALSE(leaf->stateChanged());

    leaf->setEnable(false);
    EXPECT_TRUE(collector.stateChanged());
    collector.handleChanged();
    EXPECT_FALSE(collector.stateChanged());
    EXPECT_FALSE(leaf->stateChanged());

    collector.markChanged();
    // markChanged touches the collector's own flags and not the tree, so the root still reports no
    // change.
    EXPECT_FALSE(collector.rootStream()->stateChanged());
    EXPECT_TRUE(collector.stateChanged());
    collector.handleChanged();
    EXPECT_FALSE(collector.stateChanged());
}

TYPED_TEST(StreamCollectorTest, CopyGetsAnEmptyGroupOfItsOwnAndStartsChanged)
{
    TypeParam source("JX_Pass", "Pass");
    source.rootStream()->setFlags(5);
    source.rootStream()->addStream(std::make_shared<Leaf>("a"));
    source.rootStream()->addStream(std::make_shared<Leaf>("b"));
    source.markChanged(2);
    source.handleChanged();

    TypeParam copy(source);
    EXPECT_TRUE(copy.stateChanged());
    // The source was marked with 2 and then handled; the copy has neither that mark nor the
    // handled state, but starts at 1.
    EXPECT_EQ(copy.changeFlags(), 1);
    EXPECT_NE(copy.rootStream(), source.rootStream());
    EXPECT_EQ(copy.rootStream()->matchName(), "JX_Pass");
    EXPECT_EQ(copy.rootStream()->name(), "Pass");
    EXPECT_EQ(copy.rootStream()->flags(), 5u);
    EXPECT_EQ(copy.rootStream()->streamSize(), 0u);
    EXPECT_EQ(source.rootStream()->streamSize(), 2u);
    EXPECT_FALSE(source.stateChanged());
}
