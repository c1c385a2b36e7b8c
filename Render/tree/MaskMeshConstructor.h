#pragma once

#include <polyclipping/clipper.hpp>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ChangeMarker.h"
#include "core/Vec2T.h"
#include "shapes/PLMeshTypes.h"
#include "shapes/PLTypeConverter.h"

namespace NQVideoEngine {
namespace Core {

class PLPath;

// Appends the node's contour (when it has one), then those of its children, depth first.
void ClipperLibAddNodePath(const ClipperLib::PolyNode* node, ClipperLib::Paths& paths);

// Combines the masks of a mask group into one polygon set (at 1/1000 pixel, even-odd) and turns it into a
// triangle mesh with an anti-alias fringe strip around every contour.
class MaskMeshConstructor : public ChangeMarker {
public:
    // Layer pixels to clipper units.
    static constexpr double kScale = 1000.0;

    MaskMeshConstructor();
    ~MaskMeshConstructor() override;
    MaskMeshConstructor(const MaskMeshConstructor&) = delete;
    MaskMeshConstructor& operator=(const MaskMeshConstructor&) = delete;

    // Combines the outline of one mask with the running result by the mask mode (the first call unites). Two or
    // more paths mean "the first path minus the last" (inverted masks: the big rectangle first). Mode 0 or no
    // paths do nothing.
    void addClipPath(const std::vector<std::shared_ptr<PLPath>>& paths, int mode, float expansion);
    // Rebuilds vertices, indices, fringe and the single draw command from the running result.
    void construct();
    // Forgets the running result and the outputs.
    void reset();
    // Forgets the running result only.
    void clear();
    // Even-odd test of a layer point against the result; a point on any edge counts as inside.
    bool isPointInPolygon(const Vec2T<float>& point) const;

    void setFringeWidth(float width) { mFringeWidth = width; }
    float fringeWidth() const { return mFringeWidth; }
    void setAntiAlias(bool on) { mAntiAlias = on; }
    bool antiAlias() const { return mAntiAlias; }
    int combinedCount() const { return mCombinedCount; }
    const ClipperLib::PolyTree& resultTree() const { return mResult; }

    const std::vector<PLDrawCommand>& drawCommands() const { return mDrawCommands; }
    const std::vector<PLVertex>& vertices() const { return mVertices; }
    const std::vector<uint32_t>& indices() const { return mIndices; }
    const std::vector<PLVertexAnti>& fringeVertices() const { return mFringeVertices; }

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

private:
    // The vertex pairs (left x, y, right x, y) that open and close a join at p1.
    static void joinPairs(const PLPathFlattenPoint& p0, const PLPathFlattenPoint& p1, float lw, float rw,
        double (&open)[4], double (&close)[4]);
    void clipFill(const std::vector<std::shared_ptr<PLPath>>& paths, int mode, float expansion);
    void recursive(const ClipperLib::PolyNode* node);

    int mCombinedCount = 0;
    ClipperLib::Clipper mClipper;
    ClipperLib::PolyTree mResult;
    float mFringeWidth = 1.0f;
    bool mStripStart = false;
    bool mAntiAlias = true;
    std::vector<PLDrawCommand> mDrawCommands;
    std::vector<PLVertex> mVertices;
    std::vector<uint32_t> mIndices;
    std::vector<PLVertexAnti> mFringeVertices;
};

} // namespace Core
} // namespace NQVideoEngine
