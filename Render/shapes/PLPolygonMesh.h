#pragma once

#include <polyclipping/clipper.hpp>

#include <cstdint>
#include <vector>

#include "shapes/PLMeshTypes.h"
#include "shapes/PLTypeConverter.h"

namespace NQVideoEngine {
namespace Core {

// The triangle mesh of a clipper polygon tree (at 1/1000 unit) with an optional anti-alias fringe strip
// around every contour: the common road of shape meshes and mask meshes.
class PLPolygonMesh {
public:
    // Path units to clipper units.
    static constexpr double kScale = 1000.0;

    const std::vector<PLDrawCommand>& drawCommands() const { return mDrawCommands; }
    const std::vector<PLVertex>& vertices() const { return mVertices; }
    const std::vector<uint32_t>& indices() const { return mIndices; }
    const std::vector<PLVertexAnti>& fringeVertices() const { return mFringeVertices; }

    // Depth first from node: every outer contour is triangulated with its holes and, with antiAlias, every ring
    // gets a fringe of half width w with the join style.
    void recursive(const ClipperLib::PolyNode* node, bool antiAlias, PLLineJoinStyle join, float w);

    // Fringe builders; all append to the fringe vertices.
    void expandStroke(const ClipperLib::Path& contour, PLLineJoinStyle join, float w, float miterLimit);
    void roundJoin(
        const PLPathFlattenPoint& p0, const PLPathFlattenPoint& p1, float lw, float rw, float lu, float ru, int ncap);
    void bevelJoin(const PLPathFlattenPoint& p0, const PLPathFlattenPoint& p1, float lw, float rw, float lu, float ru);
    static void chooseBevel(bool bevel, const PLPathFlattenPoint& p0, const PLPathFlattenPoint& p1, float w, double& x0,
        double& y0, double& x1, double& y1);
    // Segments of an arc of radius r that keep within tol of the circle (at least 2).
    static int curveDivs(float r, float arc, float tol);
    // Appends a vertex (twice at the start of a strip).
    void vertexSet(double x, double y, float u, float v);
    void buttCapStart(const PLPathFlattenPoint& p, float dx, float dy, float w, float d, float aa, float u0, float u1);
    void buttCapEnd(const PLPathFlattenPoint& p, float dx, float dy, float w, float d, float aa, float u0, float u1);
    void roundCapStart(const PLPathFlattenPoint& p, float dx, float dy, float w, int ncap, float u0, float u1);
    void roundCapEnd(const PLPathFlattenPoint& p, float dx, float dy, float w, int ncap, float u0, float u1);

protected:
    void clearMesh();
    // One draw command over every index.
    void finishMesh();
    // Appends a rectangle over every interior and fringe vertex (two triangles) as a draw command of its own;
    // nothing when there are no vertices.
    void addCover();
    // Drops the vertex, index and fringe lists, keeping the draw commands.
    void dropVertexLists();

private:
    // The vertex pairs (left x, y, right x, y) that open and close a join at p1.
    static void joinPairs(const PLPathFlattenPoint& p0, const PLPathFlattenPoint& p1, float lw, float rw,
        double (&open)[4], double (&close)[4]);

    bool mStripStart = false;
    std::vector<PLDrawCommand> mDrawCommands;
    std::vector<PLVertex> mVertices;
    std::vector<uint32_t> mIndices;
    std::vector<PLVertexAnti> mFringeVertices;
};

} // namespace Core
} // namespace NQVideoEngine
