/*
 * Checks the walk over a graph of which composition shows which: the edges that close a cycle, the
 * nesting depth and the number of appearances drawn. Nodes are addressed by the order in which
 * they were added, and an edge names its target by index or by name. The walk returns its findings
 * as a value, which allowed then judges against the limits. An edge closes a cycle when it leads
 * back to the path being walked, so a composition shared by two others is merely drawn more often.
 */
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
        // The position in the list becomes the tag, which tells edges apart even when they join
        // the same nodes.
        graph.addEdge(edges[i].first, edges[i].second, i);
    }
    return graph;
}

// Keeps the order in which the walk found the edges, so comparisons against an expected list also
// check that order.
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
        // Left empty, the walk still reaches nodes that the first one does not lead to: with edges
        // 0-1, 2-1 and 2-0 the depth of 3 comes from starting at 2.
        std::vector<size_t> roots;
        Edges closing;
        size_t depth;
        // The largest number of appearances under one composition, not a sum over the graph: two
        // unconnected nodes give 1. In the diamond 0, 1 and 2 are drawn once and 3 twice, which
        // makes 5.
        unsigned long long shown;
    } cases[] = {
        {"no compositions", 0, {}, {}, {}, 0, 0},
        {"one composition", 1, {}, {}, {}, 1, 1},
        {"a chain", 3, {{0, 1}, {1, 2}}, {}, {}, 3, 3},
        {"a composition showing itself", 2, {{0, 1}, {1, 1}}, {}, {{1, 1}}, 2, 2},
        {"two showing each other: the later edge closes", 2, {{0, 1}, {1, 0}}, {}, {{1, 0}}, 2, 2},
        {"the walk starts at the root given", 2, {{0, 1}, {1, 0}}, {1}, {{0, 1}}, 2, 2},
        // 0 shows 1 and 2, both show 3: 3 is reached twice, never on the path, and drawn twice.
        {"a diamond is no cycle", 4, {{0, 1}, {0, 2}, {1, 3}, {2, 3}}, {}, {}, 3, 5},
        {"an edge into a finished branch is no cycle", 3, {{0, 1}, {2, 1}, {2, 0}}, {}, {}, 3, 4},
        // 0 -> 1 -> 2 -> 0 and 2 -> 1: both edges out of 2 lead back to the path.
        {"every edge closing a cycle is found", 3, {{0, 1}, {1, 2}, {2, 0}, {2, 1}}, {}, {{2, 0}, {2, 1}}, 3, 3},
        {"edges to compositions never added are ignored", 2, {{0, 7}, {9, 0}}, {}, {}, 1, 1},
        {"two layers showing one composition draw it twice", 2, {{0, 1}, {0, 1}}, {}, {}, 2, 3},
    };
    for (const auto& c : cases) {
        const CompositionGraph::Walk walk = graphOf(c.nodes, c.edges).walk(c.roots);
        EXPECT_EQ(closingOf(walk), c.closing) << c.what;
        EXPECT_EQ(walk.depth, c.depth) << c.what;
        EXPECT_EQ(walk.shown, c.shown) << c.what;
    }
}

// A composition showing the next one twice, level after level: 20 levels are shallow, yet the top draws
// 2^21 - 1 appearances, which refuses the template; one level fewer stays within the limit.
TEST(CompositionGraphTest, CompositionsShownTooManyTimesOverAreRefused)
{
    for (size_t levels : {19u, 20u}) {
        CompositionGraph graph;
        // One node more than there are levels, so that the last edge, to i + 1, has a target.
        for (size_t i = 0; i <= levels; ++i) {
            graph.addNode("c" + std::to_string(i));
        }
        for (size_t i = 0; i < levels; ++i) {
            graph.addEdge(i, i + 1);
            graph.addEdge(i, i + 1);
        }
        const CompositionGraph::Walk walk = graph.walk();
        EXPECT_EQ(walk.depth, levels + 1);
        // At 20 levels the expected count is the limit plus one, not the full 2^21 - 1. Code
        // reading shown can tell that the limit was passed, but not by how much.
        EXPECT_EQ(walk.shown, levels == 19 ? (1ull << 20) - 1 : CompositionGraph::kMaxShown + 1) << levels;
        EXPECT_EQ(CompositionGraph::allowed(walk, "test"), levels == 19) << levels;
    }
}

TEST(CompositionGraphTest, ClosingEdgesKeepTheTagOfTheirLayer)
{
    // The tags are 0, 1 and 2 in list order. The edge with tag 0 leads forward; the other two
    // close cycles.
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
    // This cycle exists only if "pre" was resolved to node 1; going to node 2 would leave nothing
    // to close. The unknown name "nowhere" adds no edge.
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
    // The closing edge is reported but adds no level, so the ring is as deep as the chain.
    EXPECT_EQ(ring.depth, kLength);
    EXPECT_FALSE(CompositionGraph::allowed(ring, "test"));
    // A hand-made walk without closing edges, placed exactly on both limits, which are therefore
    // inclusive.
    CompositionGraph::Walk limit;
    limit.depth = CompositionGraph::kMaxNesting;
    limit.shown = CompositionGraph::kMaxShown;
    EXPECT_TRUE(CompositionGraph::allowed(limit, "test"));
}
