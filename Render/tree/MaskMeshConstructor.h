#pragma once

#include <polyclipping/clipper.hpp>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ChangeMarker.h"
#include "core/Vec2T.h"
#include "shapes/PLBrush.h"
#include "shapes/PLMeshTypes.h"
#include "shapes/PLPolygonMesh.h"
#include "shapes/PLTypeConverter.h"

namespace NQVideoEngine {
namespace Core {

class PLPath;

// Appends the node's contour (when it has one), then those of its children, depth first.
void ClipperLibAddNodePath(const ClipperLib::PolyNode* node, ClipperLib::Paths& paths);

// Combines the masks of a mask group into one polygon set (at 1/1000 pixel, even-odd) and turns it into a
// triangle mesh with an anti-alias fringe strip around every contour.
class MaskMeshConstructor : public ChangeMarker, public PLPolygonMesh {
public:
    MaskMeshConstructor();
    ~MaskMeshConstructor() override;
    MaskMeshConstructor(const MaskMeshConstructor&) = delete;
    MaskMeshConstructor& operator=(const MaskMeshConstructor&) = delete;

    // Combines the outline of one mask with the running result by the mask mode (the first call unites). Two or
    // more paths mean "the first path minus the last" (inverted masks: the big rectangle first). The last path
    // covers what its outline encloses under the fill rule (a PLFillRule). Mode 0 or no paths do nothing.
    void addClipPath(
        const std::vector<std::shared_ptr<PLPath>>& paths, int mode, float expansion, int fillRule = PLFillRuleEvenOdd);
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

private:
    void clipFill(const std::vector<std::shared_ptr<PLPath>>& paths, int mode, float expansion, int fillRule);

    int mCombinedCount = 0;
    ClipperLib::Clipper mClipper;
    ClipperLib::PolyTree mResult;
    float mFringeWidth = 1.0f;
    bool mAntiAlias = true;
};

} // namespace Core
} // namespace NQVideoEngine
