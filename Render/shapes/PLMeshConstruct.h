#pragma once

#include <cstddef>
#include <vector>

#include "core/AffineT.h"
#include "core/ChangeMarker.h"
#include "shapes/PLMeshTypes.h"
#include "shapes/PLPolygonMesh.h"

namespace NQVideoEngine {
namespace Core {

class PLShape;
struct PLPathCache;

// The work that the shapes of one composition frame may do together, however many layers and appearances of them
// draw in it: brush draws and the pixels of their pictures, outline points meshed (a stroke's with those of the
// polygons its offset joins), edge pairs tested counting crossings, and outline points that effectors (trims,
// repeaters) read and write. A brush takes its share as it is
// drawn, its mesh built or kept; one that finds too little left is not drawn that frame, and its mesh is built again
// the next frame when that is what it lacked. An effector that finds too little left is not run and the paths it
// would rewrite are not drawn that frame. What is left out is counted here and logged once by the frame's owner.
struct PLWorkBudget {
    static constexpr size_t kMaxDraws = 4096;
    static constexpr size_t kMaxPixels = size_t(1) << 30;
    static constexpr size_t kMaxPoints = size_t(1) << 20;
    static constexpr size_t kMaxChecks = size_t(80000000);
    static constexpr size_t kMaxEffectorPoints = size_t(1) << 23;

    size_t draws = kMaxDraws;
    size_t pixels = kMaxPixels;
    size_t points = kMaxPoints;
    size_t checks = kMaxChecks;
    size_t effectorPoints = kMaxEffectorPoints;
    // Brushes not drawn because too little was left.
    size_t refused = 0;
    // Effectors not run because too little was left.
    size_t refusedEffectors = 0;
};

// One flattened outline of a shape with the transform of its path.
struct PLMeshOutline {
    const PLPathCache* cache = nullptr;
    AffineT<double> transform;
};

// Turns the outlines of a shape into a fill mesh (the union of all outlines under the fill rule) or a stroke
// mesh (every outline offset by half the stroke width), with a one-pixel anti-alias fringe around every
// contour when the shape is anti-aliased.
class PLMeshConstruct : public PLPolygonMesh {
public:
    explicit PLMeshConstruct(PLShape* shape);
    PLMeshConstruct(const PLMeshConstruct&) = delete;
    PLMeshConstruct& operator=(const PLMeshConstruct&) = delete;

    // Rebuilds from the shape's outlines and cached brush attributes.
    void construct();
    void clipFill(const PLShapeBrushAttr& attr);
    void clipStroke(const PLShapeBrushAttr& attr);

    // The builds without a shape: outlines, anti-alias flag and inverse on-screen scale given.
    void clipFill(
        const PLShapeBrushAttr& attr, const std::vector<PLMeshOutline>& outlines, bool antiAlias, double inverseScale);
    void clipStroke(
        const PLShapeBrushAttr& attr, const std::vector<PLMeshOutline>& outlines, bool antiAlias, double inverseScale);

    bool changed() const { return mMarker.stateChanged(); }
    // The budget the next builds take their work from (none: only the limits of one build apply); not owned.
    void setWorkBudget(PLWorkBudget* budget) { mBudget = budget; }
    // Takes the work of the last build from the budget for a mesh kept from an earlier frame; false, taking
    // nothing, when too little is left (the mesh is not to be drawn).
    bool takeKeptWork();
    // True when the last build was not made for want of budget: nothing was meshed and the next frame builds again.
    bool refusedForBudget() const { return mRefusedForBudget; }
    // True when the fill mesh is the fills of outline groups made apart (repeater copies that overlap): its
    // interior triangles may overlap, so the interior is not drawn subtracting the fringe below it.
    bool overlapping() const { return mOverlapping; }
    // True when those group fills are even-odd fills to be drawn by parity: a pixel is covered where an odd number
    // of them cover it. The first draw command is then every group's interior, the second a rectangle over all
    // of the mesh, fringe included, to paint through the parity.
    bool parity() const { return mParity; }
    // Forgets the vertex lists (the draw commands stay) once the painter has uploaded them.
    void handleChanged();
    void setFringeWidth(float width) { mFringeWidth = width; }
    void setFringeJoinStyle(PLLineJoinStyle join) { mFringeJoinStyle = join; }
    float fringeWidth() const { return mFringeWidth; }
    int fringeJoinStyle() const { return mFringeJoinStyle; }

    const std::vector<PLVertexAnti>& antiVertices() const { return fringeVertices(); }

    // The outline as clipper points at 1/1000 unit; points that are not finite or lie beyond reach are dropped.
    static ClipperLib::Path toClipper(const PLMeshOutline& outline);

    // Outlines crossing themselves and each other more often than this, or whose crossings cannot be counted
    // within kMaxCrossingChecks edge tests, are not meshed (logged): the clipper's work grows with the crossings.
    // A fill past that whose outline groups (PLPathCache::group) cross within their groups within those limits is
    // meshed group by group instead: an even-odd fill always (drawn by parity, see parity()), a non-zero fill
    // when every group winds one and the same way.
    static constexpr size_t kMaxCrossings = 5000;
    // Fill outlines with more crossings than this are joined without strict simplification, whose cost grows
    // much faster than the crossings.
    static constexpr size_t kMaxStrictCrossings = 300;
    // Pairs of edges tested at most when counting crossings.
    static constexpr size_t kMaxCrossingChecks = 20000000;

    // Offset outlines (strokes, grown or shrunk masks) whose raw offset polygons, before the clipper joins them,
    // cross more often than this are not meshed (logged): the join's work grows with those crossings, which come
    // from outlines folding over within the offset's reach even when the outlines themselves cross nothing.
    static constexpr size_t kMaxOffsetCrossings = 50000;

    struct Crossings {
        // Proper crossings found; complete is false when the count went past its limit or the checks ran out.
        size_t count = 0;
        bool complete = true;
        // Edge pairs tested.
        size_t checks = 0;
    };
    // The proper crossings of the edges of the paths (a closed path's last point joins its first; closed holds a
    // flag per path), counted up to maxCrossings + 1 with at most maxChecks pair tests.
    static Crossings countCrossings(
        const ClipperLib::Paths& paths, const std::vector<bool>& closed, size_t maxCrossings, size_t maxChecks);

    // The polygons the clipper's offset by delta (clipper units) makes of the paths before it joins them, with
    // bevelled joins and butt ends: both sides of every open path as one loop, both sides of a closed one as two
    // loops unless oneSide (a closed polygon grown or shrunk); closed holds a flag per path. What their crossings
    // are counted on.
    static ClipperLib::Paths RawOffset(
        const ClipperLib::Paths& paths, const std::vector<bool>& closed, double delta, bool oneSide);

private:
    static void logRefusal(const char* what, const Crossings& crossings, size_t maxCrossings = kMaxCrossings);
    // The edge tests a count of this build may make: the limit of one build, or less when the budget holds less.
    size_t checkLimit() const;
    // Takes points outline points (outlines meshed, or polygons the stroke offset joins) from the budget during a
    // build; false (the build refused for want of budget) when fewer are left.
    bool takePoints(size_t points);
    // Takes the edge tests of a count from the budget; false when the count was cut short by the budget.
    bool takeChecks(const Crossings& crossings, size_t limit);
    // The union of the paths under rule into tree; false (logged, tree empty) when the clipper refuses them.
    static bool unite(
        const ClipperLib::Paths& paths, ClipperLib::PolyFillType rule, bool strict, ClipperLib::PolyTree& tree);
    // Meshes the fill of the paths under rule (groups: a group per path) group by group when that gives the fill
    // of the whole; false, with nothing added, otherwise.
    // checks: the edge tests the group counts may make, less those they made on return.
    bool fillGroupsApart(const ClipperLib::Paths& paths, const std::vector<size_t>& groups,
        ClipperLib::PolyFillType rule, bool antiAlias, float fringe, size_t& checks);
    // Whether a stroke of the paths offset by delta (clipper units) is within the limits: the paths' crossings
    // and those of their raw offset (logged when past them), and the budget.
    bool boundedStroke(const ClipperLib::Paths& paths, const std::vector<bool>& closed, double delta);
    static size_t pointCount(const ClipperLib::Paths& paths);
    // Forgets what the last build took and whether it was refused for want of budget.
    void startBuild();
    // Adds the outline to offset cut into runs at the corners whose mitre would pass miterLimit, and adds to pieces
    // the bevels of those corners and, for an open outline, its caps (cap style cap); false (nothing added) when
    // no corner is cut.
    static bool addBevelledMitres(ClipperLib::ClipperOffset& offset, const ClipperLib::Path& path, bool closed, int cap,
        double miterLimit, double delta, ClipperLib::Paths& pieces);

    PLShape* mShape;
    float mFringeWidth = 0.5f;
    int mFringeJoinStyle = PLLineJoinBevel;
    bool mOverlapping = false;
    bool mParity = false;
    ChangeMarker mMarker;
    PLWorkBudget* mBudget = nullptr;
    bool mRefusedForBudget = false;
    // The points and edge tests the last build took.
    size_t mBuiltPoints = 0;
    size_t mBuiltChecks = 0;
};

} // namespace Core
} // namespace NQVideoEngine
