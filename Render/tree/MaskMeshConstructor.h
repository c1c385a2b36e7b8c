#pragma once

#include <polyclipping/clipper.hpp>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ChangeMarker.h"
#include "core/Vec2T.h"
#include "shapes/PLBrush.h"
#include "shapes/PLMeshConstruct.h"
#include "shapes/PLMeshTypes.h"
#include "shapes/PLPolygonMesh.h"
#include "shapes/PLTypeConverter.h"

namespace NQVideoEngine {
namespace Core {

class PLPath;

// Appends the node's contour (when it has one), then those of its children, depth first.
void ClipperLibAddNodePath(const ClipperLib::PolyNode* node, ClipperLib::Paths& paths);

// Combines the masks of a mask group into one polygon set (at 1/1000 pixel, even-odd) and turns it into a
// triangle mesh with an anti-alias fringe strip around every contour. Once a mask is less than opaque the
// result becomes graded: disjoint regions of constant coverage, drawn as nested levels (see levels()).
// The clipper's work grows with the crossings of what it combines, so the masks of one build are bounded as shape
// fills are (PLMeshConstruct): the crossings of each mask's outline with itself and with what the masks before it
// left, all together, at most PLMeshConstruct::kMaxCrossings, counted within kMaxCrossingChecks edge tests; a grown
// or shrunk outline's raw offset at most kMaxOffsetCrossings; less than opaque masks, whose regions take many
// joins each, at most kMaxStrictCrossings crossings and kMaxGradedPoints outline points. A mask past that covers
// nothing (logged once until a build stays within the bounds).
class MaskMeshConstructor : public ChangeMarker, public PLPolygonMesh {
public:
    // One level of a graded mesh: the area whose coverage is at least alpha, as ranges of the fringe strip and
    // of the indices. Levels rise in alpha and each lies inside the one before.
    struct Level {
        float alpha = 1.0f;
        int fringeFirst = 0;
        int fringeCount = 0;
        int indexFirst = 0;
        int indexCount = 0;
    };

    // Outline points of a less than opaque mask and the regions it is combined with.
    static constexpr size_t kMaxGradedPoints = 8192;
    // Expansions (pixels, growing or shrinking) beyond this, or not finite, are refused: the mask covers nothing.
    static constexpr double kMaxExpansion = 1e5;

    MaskMeshConstructor();
    ~MaskMeshConstructor() override;
    MaskMeshConstructor(const MaskMeshConstructor&) = delete;
    MaskMeshConstructor& operator=(const MaskMeshConstructor&) = delete;

    // Combines the outline of one mask with the running result by the mask mode (the first call unites). Two or
    // more paths mean "the first path minus the last" (inverted masks: the big rectangle first). The last path
    // covers what its outline encloses under the fill rule (a PLFillRule). Mode 0 or no paths do nothing.
    // Opacity (0..1) scales the mask's coverage: with c the coverage so far and a the opacity inside the mask,
    // add gives c + a - c a, subtract c (1 - a), intersect c a (0 outside), lighten max(c, a), darken min(c, a)
    // (0 outside) and difference |c - a|; the first mask adds to nothing.
    void addClipPath(const std::vector<std::shared_ptr<PLPath>>& paths, int mode, float expansion,
        int fillRule = PLFillRuleEvenOdd, float opacity = 1.0f);
    // Rebuilds vertices, indices, fringe and the single draw command from the running result.
    void construct();
    // Forgets the running result and the outputs.
    void reset();
    // Forgets the running result only (and what the masks combined so far took of the bounds).
    void clear();
    // Whether a mask of this build was refused for passing the bounds.
    bool refused() const { return mRefused; }
    // Even-odd test of a layer point against the result; a point on any edge counts as inside.
    bool isPointInPolygon(const Vec2T<float>& point) const;

    void setFringeWidth(float width) { mFringeWidth = width; }
    float fringeWidth() const { return mFringeWidth; }
    void setAntiAlias(bool on) { mAntiAlias = on; }
    bool antiAlias() const { return mAntiAlias; }
    int combinedCount() const { return mCombinedCount; }
    const ClipperLib::PolyTree& resultTree() const { return mResult; }
    // Empty unless graded; then the painter draws these instead of one coverage of 1.
    const std::vector<Level>& levels() const { return mLevels; }

private:
    // A region of a graded result and its coverage.
    struct Region {
        ClipperLib::Paths area;
        double coverage = 0;
    };

    void clipFill(
        const std::vector<std::shared_ptr<PLPath>>& paths, int mode, float expansion, int fillRule, float opacity);
    void combineGraded(const ClipperLib::Paths& mask, int mode, double opacity);
    // Whether the mask outline may be combined with the running result (or the regions when graded); takes its
    // crossings and edge tests from what is left. False, logged, when it passes the bounds.
    bool withinBudget(const ClipperLib::Path& mask, bool graded);
    // Whether the raw offset of a grown or shrunk mask crosses itself within the bounds; false, logged, otherwise.
    bool offsetWithinBudget(const ClipperLib::Paths& raw);
    void refuse(const char* why);
    void constructGraded();

    int mCombinedCount = 0;
    ClipperLib::PolyTree mResult;
    float mFringeWidth = 1.0f;
    bool mAntiAlias = true;
    bool mGraded = false;
    std::vector<Region> mRegions;
    std::vector<Level> mLevels;
    size_t mCrossingsLeft = PLMeshConstruct::kMaxCrossings;
    size_t mChecksLeft = PLMeshConstruct::kMaxCrossingChecks;
    bool mRefused = false;
    bool mRefusalLogged = false;
};

} // namespace Core
} // namespace NQVideoEngine
