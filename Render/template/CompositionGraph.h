#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace NQVideoEngine {
namespace Core {

// Which composition of a template shows which: numbered compositions, and one edge per layer that shows a
// composition. One iterative depth-first pass finds the edges that close a cycle (they lead back to a
// composition on the path being walked), how deep the compositions nest along the other edges and how many
// times a composition appears once every composition it shows is drawn where it is shown, in time linear in
// the compositions and edges and without recursion.
class CompositionGraph {
public:
    // Most compositions on one chain of nesting a template may have; deeper templates are refused.
    static constexpr size_t kMaxNesting = 64;
    // Most appearances of compositions one composition may draw (itself, and every composition it shows, as
    // often as it shows it, all the way down); templates that show more are refused.
    static constexpr unsigned long long kMaxShown = 1ull << 20;

    struct Edge {
        size_t from = 0;
        size_t to = 0;
        size_t tag = 0; // the caller's name for the layer
    };

    struct Walk {
        // The edges that close a cycle, in the order the pass meets them.
        std::vector<Edge> closing;
        // Compositions on the longest chain of edges that close no cycle; 0 without compositions.
        size_t depth = 0;
        // The most appearances of compositions one composition draws along those edges (counted up to just
        // beyond kMaxShown); 0 without compositions.
        unsigned long long shown = 0;
    };

    // Returns the number of the new composition; the first composition of a name takes the name.
    size_t addNode(const std::string& name);
    size_t nodeCount() const { return mOut.size(); }
    // Edges naming a composition that was not added are ignored.
    void addEdge(size_t from, size_t to, size_t tag = 0);
    void addEdge(size_t from, const std::string& to, size_t tag = 0);

    // The pass starts at roots, in order, then at every composition not reached yet, in number order.
    Walk walk(const std::vector<size_t>& roots = {}) const;

    // Why a template of this walk is refused: its depth is above kMaxNesting or its appearances above kMaxShown;
    // empty when it is not.
    static std::string refusal(const Walk& walk);
    // False, with the reason logged, when refusal gives one; what names the template's format.
    static bool allowed(const Walk& walk, const char* what);

private:
    std::vector<Edge> mEdges;
    std::vector<std::vector<size_t>> mOut; // per composition, its edges in the order they were added
    std::unordered_map<std::string, size_t> mNames;
};

} // namespace Core
} // namespace NQVideoEngine
