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
    // Forgets the vertex lists (the draw commands stay) once the painter has uploaded them.
    void handleChanged();
    void setFringeWidth(float width) { mFringeWidth = width; }
    void setFringeJoinStyle(PLLineJoinStyle join) { mFringeJoinStyle = join; }
    float fringeWidth() const { return mFringeWidth; }
    int fringeJoinStyle() const { return mFringeJoinStyle; }

    const std::vector<PLVertexAnti>& antiVertices() const { return fringeVertices(); }

    // The outline as clipper points at 1/1000 unit; points that are not finite or lie beyond reach are dropped.
    static ClipperLib::Path toClipper(const PLMeshOutline& outline);

private:
    PLShape* mShape;
    float mFringeWidth = 0.5f;
    int mFringeJoinStyle = PLLineJoinBevel;
    ChangeMarker mMarker;
};

} // namespace Core
} // namespace NQVideoEngine
