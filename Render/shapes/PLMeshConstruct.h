#pragma once

#include <vector>

#include "core/AffineT.h"
#include "core/ChangeMarker.h"
#include "shapes/PLMeshTypes.h"
#include "shapes/PLPolygonMesh.h"

namespace NQVideoEngine {
namespace Core {

class PLShape;
struct PLPathCache;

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

private:
    static void logRefusal(const char* what, const Crossings& crossings);
    // The union of the paths under rule into tree; false (logged, tree empty) when the clipper refuses them.
    static bool unite(
        const ClipperLib::Paths& paths, ClipperLib::PolyFillType rule, bool strict, ClipperLib::PolyTree& tree);
    // Meshes the fill of the paths under rule (groups: a group per path) group by group when that gives the fill
    // of the whole; false, with nothing added, otherwise.
    bool fillGroupsApart(const ClipperLib::Paths& paths, const std::vector<size_t>& groups,
        ClipperLib::PolyFillType rule, bool antiAlias, float fringe);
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
};

} // namespace Core
} // namespace NQVideoEngine
