/*
 * Stores compositions as numbered nodes with lists of edge indices, and measures them in one
 * depth-first pass over an explicit stack. Nodes are added before the edges that refer to them,
 * then walk gathers cycles, depth and appearance counts, and refusal and allowed judge that result
 * against the limits.
 */
#include "template/CompositionGraph.h"

#include "core/corelog.h"

#include <algorithm>

namespace NQVideoEngine {
namespace Core {

size_t CompositionGraph::addNode(const std::string& name)
{
    mOut.emplace_back();
    // emplace keeps an existing entry, so a repeated name still gets a new number but lookups find
    // the first one.
    mNames.emplace(name, mOut.size() - 1);
    return mOut.size() - 1;
}

void CompositionGraph::addEdge(size_t from, const std::string& to, size_t tag)
{
    const auto node = mNames.find(to);
    if (node != mNames.end()) {
        addEdge(from, node->second, tag);
    }
}

void CompositionGraph::addEdge(size_t from, size_t to, size_t tag)
{
    if (from >= mOut.size() || to >= mOut.size()) {
        return;
    }
    mOut[from].push_back(mEdges.size());
    mEdges.push_back(Edge{from, to, tag});
}

CompositionGraph::Walk CompositionGraph::walk(const std::vector<size_t>& roots) const
{
    enum State : unsigned char { kUnseen, kOnPath, kDone };
    struct Frame {
        size_t node;
        size_t next; // position in the node's edge list
    };
    const size_t count = mOut.size();
    std::vector<State> state(count, kUnseen);
    std::vector<size_t> height(count, 0);
    // Appearances under each composition, itself included; counting stops just beyond the limit.
    std::vector<unsigned long long> shown(count, 0);
    const auto add = [](unsigned long long& total, unsigned long long more) {
        // total is at most kMaxShown + 1 before each addition, so the sum cannot overflow.
        total = std::min(total + more, kMaxShown + 1);
    };
    std::vector<Frame> stack;
    Walk result;
    const auto start = [&](size_t node) {
        if (node >= count || state[node] != kUnseen) {
            return;
        }
        state[node] = kOnPath;
        height[node] = 1;
        shown[node] = 1;
        stack.push_back(Frame{node, 0});
        while (!stack.empty()) {
            const size_t current = stack.back().node;
            if (stack.back().next < mOut[current].size()) {
                const Edge& edge = mEdges[mOut[current][stack.back().next++]];
                // An edge back to the current path is only recorded; counting it would make depth
                // and appearances endless.
                if (state[edge.to] == kOnPath) {
                    result.closing.push_back(edge);
                } else if (state[edge.to] == kUnseen) {
                    state[edge.to] = kOnPath;
                    height[edge.to] = 1;
                    shown[edge.to] = 1;
                    stack.push_back(Frame{edge.to, 0});
                } else {
                    // A finished composition is reused without walking it again. If A shows B
                    // twice and B shows C, B has height 2 and 2 appearances, and A gets height 3
                    // and 1 + 2 + 2 = 5 appearances.
                    height[current] = std::max(height[current], height[edge.to] + 1);
                    add(shown[current], shown[edge.to]);
                }
                continue;
            }
            state[current] = kDone;
            result.depth = std::max(result.depth, height[current]);
            result.shown = std::max(result.shown, shown[current]);
            stack.pop_back();
            // A composition's totals are complete only when it leaves the stack, so its parent
            // takes them over here.
            if (!stack.empty()) {
                const size_t parent = stack.back().node;
                height[parent] = std::max(height[parent], height[current] + 1);
                add(shown[parent], shown[current]);
            }
        }
    };
    for (size_t root : roots) {
        start(root);
    }
    // Catches compositions that no root leads to, including cycles nothing else points at.
    for (size_t node = 0; node < count; ++node) {
        start(node);
    }
    return result;
}

std::string CompositionGraph::refusal(const Walk& walk)
{
    if (walk.depth > kMaxNesting) {
        return "compositions nested " + std::to_string(walk.depth) + " deep, more than " + std::to_string(kMaxNesting);
    }
    if (walk.shown > kMaxShown) {
        return "compositions shown more than " + std::to_string(kMaxShown) + " times over";
    }
    return std::string();
}

bool CompositionGraph::allowed(const Walk& walk, const char* what)
{
    const std::string reason = refusal(walk);
    if (!reason.empty()) {
        JXLogError("%s template refused: %s", what, reason.c_str());
        return false;
    }
    return true;
}

} // namespace Core
} // namespace NQVideoEngine
