#include "template/CompositionGraph.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace NQVideoEngine::Core;

namespace {

using Edges = std::vector<std::pair<size_t, size_t>>;

CompositionGraph graphOf(size_t nodes, const Edges& edges)
{
    CompositionGraph graph;
    for (size_t i = 0; i < nodes; ++i) {
        graph.addNode("c" + std::to_string(i));
    }
    for (size_t i = 0; i < edges.size(); ++i) {
        graph.addEdge(edges[i].first, edges[i].second, i);
    }
    return graph;
}

Edges closingOf(const CompositionGraph::Walk& walk)
{
    Edges closing;
    for (const CompositionGraph::Edge& edge : walk.closing) {
        closing.emplace_back(edge.from, edge.to);
    }
    return closing;
}

} // namespace

TEST(CompositionGraphTest, OnlyEdgesBackToThePathCloseACycle)
{
    const struct {
        const char* what;
        size_t nodes;
        Edges edges;
        std::vector<size_t> roots;
        Edges closing;
        size_t depth;
    } cases[] = {
        {"no compositions", 0, {}, {}, {}, 0},
        {"one composition", 1, {}, {}, {}, 1},
        {"a chain", 3, {{0, 1}, {1, 2}}, {}, {}, 3},
        {"a composition showing itself", 2, {{0, 1}, {1, 1}}, {}, {{1, 1}}, 2},
        {"two showing each other: the later edge closes", 2, {{0, 1}, {1, 0}}, {}, {{1, 0}}, 2},
        {"the walk starts at the root given", 2, {{0, 1}, {1, 0}}, {1}, {{0, 1}}, 2},
        // 0 shows 1 and 2, both show 3: 3 is reached twice, never on the path.
        {"a diamond is no cycle", 4, {{0, 1}, {0, 2}, {1, 3}, {2, 3}}, {}, {}, 3},
        {"an edge into a finished branch is no cycle", 3, {{0, 1}, {2, 1}, {2, 0}}, {}, {}, 3},
        // 0 -> 1 -> 2 -> 0 and 2 -> 1: both edges out of 2 lead back to the path.
        {"every edge closing a cycle is found", 3, {{0, 1}, {1, 2}, {2, 0}, {2, 1}}, {}, {{2, 0}, {2, 1}}, 3},
        {"edges to compositions never added are ignored", 2, {{0, 7}, {9, 0}}, {}, {}, 1},
    };
    for (const auto& c : cases) {
        const CompositionGraph::Walk walk = graphOf(c.nodes, c.edges).walk(c.roots);
        EXPECT_EQ(closingOf(walk), c.closing) << c.what;
        EXPECT_EQ(walk.depth, c.depth) << c.what;
    }
}

TEST(CompositionGraphTest, ClosingEdgesKeepTheTagOfTheirLayer)
{
    const CompositionGraph::Walk walk = graphOf(2, {{0, 1}, {1, 0}, {1, 1}}).walk();
    ASSERT_EQ(walk.closing.size(), 2u);
    EXPECT_EQ(walk.closing[0].tag, 1u);
    EXPECT_EQ(walk.closing[1].tag, 2u);
}

TEST(CompositionGraphTest, EdgesByNameGoToTheFirstCompositionOfTheName)
{
    CompositionGraph graph;
    graph.addNode("main");
    graph.addNode("pre");
    graph.addNode("pre");
    graph.addEdge(0, "pre");
    graph.addEdge(1, "main");
    graph.addEdge(2, "nowhere");
    const CompositionGraph::Walk walk = graph.walk();
    EXPECT_EQ(closingOf(walk), (Edges{{1, 0}}));
    EXPECT_EQ(walk.depth, 2u);
}

// Far longer chains than a call stack would take, walked without recursion.
TEST(CompositionGraphTest, LongChainsAndRingsAreWalkedWithoutRecursion)
{
    constexpr size_t kLength = 200000;
    CompositionGraph chain;
    for (size_t i = 0; i < kLength; ++i) {
        chain.addNode("c" + std::to_string(i));
    }
    for (size_t i = 0; i + 1 < kLength; ++i) {
        chain.addEdge(i, i + 1);
    }
    EXPECT_EQ(chain.walk().depth, kLength);
    EXPECT_TRUE(chain.walk().closing.empty());

    chain.addEdge(kLength - 1, 0);
    const CompositionGraph::Walk ring = chain.walk();
    ASSERT_EQ(ring.closing.size(), 1u);
    EXPECT_EQ(ring.closing[0].from, kLength - 1);
    EXPECT_EQ(ring.closing[0].to, 0u);
    EXPECT_EQ(ring.depth, kLength);
    EXPECT_FALSE(CompositionGraph::nestingAllowed(kLength, "test"));
    EXPECT_TRUE(CompositionGraph::nestingAllowed(CompositionGraph::kMaxNesting, "test"));
}
