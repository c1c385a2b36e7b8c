/*
 * Turns the outlines of a mask group into integer polygons, combines them one after another with
 * Clipper, and builds a triangle mesh from the result. addClipPath() checks its input and hands it
 * to clipFill(), which grows or shrinks the outline within the work bounds and merges it into
 * mResult. Once an opacity below 1 appears, combineGraded() takes over and keeps disjoint regions
 * of constant coverage, with mResult as their union. construct() then writes the mesh, with one
 * level per region when graded. A build runs clear() or reset(), then addClipPath() per mask, then
 * construct(), since order, budgets and the refusal flag carry over between calls.
 */
#include "tree/MaskMeshConstructor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "core/corelog.h"
#include "core/geometry/ClipperCall.h"
#include "shapes/PLFlatten.h"
#include "shapes/PLMeshConstruct.h"
#include "shapes/PLPath.h"
#include "tree/TypeConverter.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// Outlines further out than this (in clipper units) are clamped, so that no product overflows.
const double kMaxUnits = 1e15;
// Below this an expansion leaves the outline as it is.
const float kMinExpansion = 0.1f;
const double kMiterLimit = 4.0;
// How far a round join's chords may stray from the true arc: 250 units, a quarter of a pixel.
const double kArcTolerance = 250.0;
// The arc tolerance is at least this share of the offset, which bounds the steps of a round join.
const double kMinArcShare = 1e-4;

ClipperLib::cInt toUnits(double pixels)
{
    if (!std::isfinite(pixels)) {
        return 0;
    }
    return static_cast<ClipperLib::cInt>(std::max(-kMaxUnits, std::min(kMaxUnits, std::trunc(pixels * 1000.0))));
}

// Points that are not finite are dropped rather than sent to 0, so their neighbours join directly.
// The result may therefore have fewer than three points, which callers must test for.
ClipperLib::Path flattenToUnits(const PLPath& path)
{
    ClipperLib::Path out;
    for (const Vec2T<double>& p : path.flattener()->pathCache()->points) {
        if (std::isfinite(p.x) && std::isfinite(p.y)) {
            out.emplace_back(toUnits(p.x), toUnits(p.y));
        }
    }
    return out;
}

ClipperLib::EndType endType(const PLPath& path)
{
    return path.closed() ? ClipperLib::etClosedPolygon : ClipperLib::etClosedLine;
}

// Any value other than PLFillRuleNonZero reads as even-odd, the same choice clipFill() makes for
// its evenOdd flag.
ClipperLib::PolyFillType fillType(int fillRule)
{
    return fillRule == PLFillRuleNonZero ? ClipperLib::pftNonZero : ClipperLib::pftEvenOdd;
}

// The contour's area under the fill rule as contours whose even-odd area it is.
ClipperLib::Paths enclosed(const ClipperLib::Path& contour, int fillRule)
{
    ClipperLib::Paths united;
    ClipperCall("MaskMeshConstructor: a mask outline", [&] {
        ClipperLib::Clipper unite;
        // The contour is added as closed, whether or not the path it came from was.
        unite.AddPath(contour, ClipperLib::ptSubject, true);
        unite.Execute(ClipperLib::ctUnion, united, fillType(fillRule), fillType(fillRule));
    });
    return united;
}

void clearOutput(ClipperLib::Paths& out)
{
    out.clear();
}

void clearOutput(ClipperLib::PolyTree& out)
{
    out.Clear();
}

// The union of paths under rule into out (paths or a tree; empty when the clipper refuses them).
template <class Out> void unitedInto(const ClipperLib::Paths& paths, ClipperLib::PolyFillType rule, Out& out)
{
    if (!ClipperCall("MaskMeshConstructor: mask regions", [&] {
            ClipperLib::Clipper unite;
            unite.AddPaths(paths, ClipperLib::ptSubject, true);
            unite.Execute(ClipperLib::ctUnion, out, rule, rule);
        })) {
        clearOutput(out);
    }
}

// The polygons the offset of the paths by delta (clipper units) joins, one side of closed polygons as the offset
// grows or shrinks them (it turns them all over when the lowest point's path winds negatively).
ClipperLib::Paths rawOffset(const ClipperLib::Paths& paths, ClipperLib::EndType type, double delta)
{
    const bool polygon = type == ClipperLib::etClosedPolygon;
    if (polygon) {
        const ClipperLib::Path* lowest = nullptr;
        ClipperLib::IntPoint low;
        for (const ClipperLib::Path& path : paths) {
            for (const ClipperLib::IntPoint& p : path) {
                // Y grows downwards, so the lowest point has the largest Y; between equal Y the
                // smaller X wins. The choice has to match the one ClipperOffset makes, or the
                // crossings would be counted for the opposite side.
                if (lowest == nullptr || p.Y > low.Y || (p.Y == low.Y && p.X < low.X)) {
                    lowest = &path;
                    low = p;
                }
            }
        }
        if (lowest != nullptr && !ClipperLib::Orientation(*lowest)) {
            // Negating delta stands in for reversing every path: the offset moves to the other
            // side of each edge.
            delta = -delta;
        }
    }
    return PLMeshConstruct::RawOffset(paths, std::vector<bool>(paths.size(), true), delta, polygon);
}

// Graded coverages are kept in these steps; equal steps share a region.
constexpr double kCoverageSteps = 1024.0;

// Both inputs are read even-odd. A refused operation gives an empty area, so the caller sees no
// piece rather than a partial one.
ClipperLib::Paths clipped(const ClipperLib::Paths& subject, const ClipperLib::Paths& clip, ClipperLib::ClipType type)
{
    ClipperLib::Paths out;
    if (!ClipperCall("MaskMeshConstructor: mask regions", [&] {
            ClipperLib::Clipper clipper;
            clipper.AddPaths(subject, ClipperLib::ptSubject, true);
            clipper.AddPaths(clip, ClipperLib::ptClip, true);
            clipper.Execute(type, out, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
        })) {
        out.clear();
    }
    return out;
}

// The coverage of a point that had coverage c, where the mask covers it with a (0 outside the mask).
double combinedCoverage(int mode, double c, double a)
{
    switch (mode) {
    case 2:
        return c * (1.0 - a);
    case 3:
        return c * a;
    case 4:
        return std::max(c, a);
    case 5:
        return std::min(c, a);
    case 6:
        return std::fabs(c - a);
    default:
        return c + a - c * a;
    }
}

} // namespace

void ClipperLibAddNodePath(const ClipperLib::PolyNode* node, ClipperLib::Paths& paths)
{
    // The root of a PolyTree has no contour of its own, so it is passed over and only its children
    // add paths.
    if (!node->Contour.empty()) {
        paths.push_back(node->Contour);
    }
    for (const ClipperLib::PolyNode* child : node->Childs) {
        ClipperLibAddNodePath(child, paths);
    }
}

MaskMeshConstructor::MaskMeshConstructor() = default;

MaskMeshConstructor::~MaskMeshConstructor() = default;

void MaskMeshConstructor::addClipPath(
    const std::vector<std::shared_ptr<PLPath>>& paths, int mode, float expansion, int fillRule, float opacity)
{
    if (mode == 0 || paths.empty()) {
        return;
    }
    for (const auto& path : paths) {
        // One null path rejects the whole call before any state changes, so the combined count
        // stays as it was and no change is marked.
        if (!path) {
            return;
        }
    }
    clipFill(paths, mode, expansion, fillRule, opacity);
    markChanged();
}

// Works in three steps: the mask's own area, then that area cut out of the rectangle if there is
// one, then the merge with the running result. A refused mask goes through all three with an empty
// area, so it still counts as a mask.
void MaskMeshConstructor::clipFill(
    const std::vector<std::shared_ptr<PLPath>>& paths, int mode, float expansion, int fillRule, float opacity)
{
    const bool offset = std::fabs(expansion) >= kMinExpansion;
    const bool evenOdd = fillRule != PLFillRuleNonZero;
    // Opacity is clamped to 0..1, and a value that is not finite counts as opaque.
    const double a = std::isfinite(opacity) ? std::max(0.0, std::min(1.0, static_cast<double>(opacity))) : 1.0;
    // Grading is sticky: after one mask below full opacity, later opaque masks also go through the
    // regions, because mResult alone no longer tells how strongly a point is covered.
    const bool graded = mGraded || a < 1.0;
    // The mask's outline (the last path), and the rectangle it is cut out of when there are two.
    const ClipperLib::Path mask = flattenToUnits(*paths.back());
    const ClipperLib::Path outer = paths.size() > 1 ? flattenToUnits(*paths.front()) : ClipperLib::Path();
    // Its area: what the outline encloses under the fill rule, grown or shrunk.
    ClipperLib::Paths area;
    // Written as a negated comparison so that NaN, for which every comparison is false, is refused
    // too.
    if (!(std::fabs(expansion) <= kMaxExpansion)) {
        char why[160];
        std::snprintf(why, sizeof(why), "the mask expansion %g is not finite or beyond %g pixels",
            static_cast<double>(expansion), kMaxExpansion);
        refuse(why);
    } else if (!withinBudget(mask, graded)) {
        // Covers nothing.
    } else if (offset && (paths.size() == 1 || mask.size() > 2)) {
        const ClipperLib::EndType type = endType(*paths.back());
        // The outline is resolved under its fill rule before the offset, so self-overlaps are gone
        // and holes wind against their outer contours. Growing then widens the outer contours and
        // narrows the holes.
        const ClipperLib::Paths united = enclosed(mask, fillRule);
        const double delta = static_cast<double>(expansion) * kScale;
        // The raw offset is measured before ClipperOffset runs, because the union inside Execute
        // is the costly part that the bound is there to limit.
        if (offsetWithinBudget(rawOffset(united, type, delta))) {
            ClipperCall("MaskMeshConstructor: a grown or shrunk mask", [&] {
                // A delta of 10,000,000 units raises the tolerance from 250 to 1000. With a fixed
                // tolerance the number of steps in a round join would keep growing with the
                // radius.
                ClipperLib::ClipperOffset grow(kMiterLimit, std::max(kArcTolerance, std::fabs(delta) * kMinArcShare));
                grow.AddPaths(united, PLTypeConverter::ConvertJoinStyleToClipper(PLLineJoinRound), type);
                grow.Execute(area, delta);
            });
        }
    } else if (mask.size() > 2) {
        // Everything further on reads contours even-odd, so an even-odd outline can go in as it
        // is, while a non-zero one must first be rewritten by enclosed().
        if (evenOdd) {
            area.push_back(mask);
        } else {
            area = enclosed(mask, fillRule);
        }
    }
    ClipperLib::Paths contours;
    if (paths.size() == 1) {
        contours = std::move(area);
    } else {
        // When the mask area is empty, whether degenerate or refused, the whole rectangle remains.
        if (outer.size() > 2) {
            area.push_back(outer);
        }
        // Even-odd union of the rectangle and the mask: the rectangle minus the mask.
        unitedInto(area, ClipperLib::pftEvenOdd, contours);
    }

    if (graded) {
        combineGraded(contours, mode, a);
        return;
    }
    // The first mask has nothing to act on, so its mode is ignored and it is united as a subject.
    const ClipperLib::ClipType type = mCombinedCount == 0
        ? ClipperLib::ctUnion
        : static_cast<ClipperLib::ClipType>(TypeConverter::ConvertMaskModeToClipType(mode));
    // The old result is copied out as flat contours first, since Execute writes its output into
    // the same mResult.
    ClipperLib::Paths running;
    ClipperLib::ClosedPathsFromPolyTree(mResult, running);
    mResult.Clear();
    // The running result holds what the masks before combined to; refused, the mask combines as covering nothing.
    if (!ClipperCall("MaskMeshConstructor: a mask", [&] {
            ClipperLib::Clipper combine;
            combine.AddPaths(running, ClipperLib::ptSubject, true);
            combine.AddPaths(contours, mCombinedCount == 0 ? ClipperLib::ptSubject : ClipperLib::ptClip, true);
            combine.Execute(type, mResult, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
        })) {
        mResult.Clear();
        // Intersecting with an empty area leaves nothing, so the cleared tree is already right.
        // The other operations leave the earlier result as it was, and it has to be rebuilt from
        // the copy.
        if (type != ClipperLib::ctIntersection) {
            unitedInto(running, ClipperLib::pftEvenOdd, mResult);
        }
    }
    // Refused masks are counted as well. If the first mask is refused, a second one set to
    // intersect meets an empty result and leaves it empty, instead of being united as a first
    // mask.
    ++mCombinedCount;
}

// mRefused lasts until clear(), but mRefusalLogged outlives it, so a mask that is refused again on
// each rebuild does not fill the log.
void MaskMeshConstructor::refuse(const char* why)
{
    mRefused = true;
    if (!mRefusalLogged) {
        mRefusalLogged = true;
        JXLogError("MaskMeshConstructor: %s; the mask covers nothing", why);
    }
}

bool MaskMeshConstructor::withinBudget(const ClipperLib::Path& mask, bool graded)
{
    // The mask is combined with what the masks before it left: its edges are counted with theirs.
    ClipperLib::Paths paths{mask};
    size_t points = mask.size();
    if (graded) {
        for (const Region& region : mRegions) {
            paths.insert(paths.end(), region.area.begin(), region.area.end());
        }
    } else {
        ClipperLib::Paths running;
        ClipperLib::ClosedPathsFromPolyTree(mResult, running);
        paths.insert(paths.end(), running.begin(), running.end());
    }
    // Starts at 1 because the mask itself is entry 0 and its points are already in the sum.
    for (size_t i = 1; i < paths.size(); ++i) {
        points += paths[i].size();
    }
    char why[160];
    if (graded && points > kMaxGradedPoints) {
        std::snprintf(why, sizeof(why), "the less than opaque masks hold more than %zu outline points",
            kMaxGradedPoints);
        refuse(why);
        return false;
    }
    // A graded mask is held to the stricter limit, or to what earlier masks left if that is less.
    const size_t maxCrossings = graded ? std::min(mCrossingsLeft, PLMeshConstruct::kMaxStrictCrossings) : mCrossingsLeft;
    const PLMeshConstruct::Crossings crossings
        = PLMeshConstruct::countCrossings(paths, std::vector<bool>(paths.size(), true), maxCrossings, mChecksLeft);
    // Edge tests are charged even when the mask is then refused, while crossings are charged only
    // for an accepted one. The min keeps the unsigned budget from wrapping below zero.
    mChecksLeft -= std::min(mChecksLeft, crossings.checks);
    if (!crossings.complete) {
        if (crossings.count > maxCrossings) {
            std::snprintf(why, sizeof(why), "the %smask outlines cross more than %zu times",
                graded ? "less than opaque " : "", graded ? PLMeshConstruct::kMaxStrictCrossings : PLMeshConstruct::kMaxCrossings);
        } else {
            std::snprintf(why, sizeof(why), "the crossings of the mask outlines could not be counted within %zu edge tests",
                PLMeshConstruct::kMaxCrossingChecks);
        }
        refuse(why);
        return false;
    }
    mCrossingsLeft -= crossings.count;
    return true;
}

// Each offset gets the full crossing limit for itself and takes nothing from mCrossingsLeft, but
// its edge tests come out of the mChecksLeft shared by the whole build.
bool MaskMeshConstructor::offsetWithinBudget(const ClipperLib::Paths& raw)
{
    const PLMeshConstruct::Crossings folds = PLMeshConstruct::countCrossings(
        raw, std::vector<bool>(raw.size(), true), PLMeshConstruct::kMaxOffsetCrossings, mChecksLeft);
    mChecksLeft -= std::min(mChecksLeft, folds.checks);
    if (folds.complete) {
        return true;
    }
    char why[160];
    if (folds.count > PLMeshConstruct::kMaxOffsetCrossings) {
        std::snprintf(why, sizeof(why), "the grown or shrunk mask outlines cross more than %zu times",
            PLMeshConstruct::kMaxOffsetCrossings);
    } else {
        std::snprintf(why, sizeof(why),
            "the crossings of the grown or shrunk mask outlines could not be counted within %zu edge tests",
            PLMeshConstruct::kMaxCrossingChecks);
    }
    refuse(why);
    return false;
}

// Splits the plane into three kinds of pieces: regions inside the mask, regions outside it, and
// mask area that no region covered. Each piece gets its new coverage, and pieces with equal
// coverage are merged into one region. Subtracting a mask of opacity 0.25 from an opaque square
// leaves 0.75 inside the mask and 1 elsewhere.
void MaskMeshConstructor::combineGraded(const ClipperLib::Paths& mask, int mode, double opacity)
{
    if (!mGraded) {
        // What the opaque masks before this one combined to covers fully.
        mGraded = true;
        mRegions.clear();
        if (mCombinedCount > 0) {
            Region all{{}, 1.0};
            ClipperLib::ClosedPathsFromPolyTree(mResult, all.area);
            mRegions.push_back(std::move(all));
        }
    }
    if (mCombinedCount == 0) {
        // Mode 1 reaches the default case of combinedCoverage(), which with c = 0 gives just the
        // opacity.
        mode = 1;
    }
    // The map is ordered by step, so mRegions comes out rising in coverage; constructGraded() and
    // the painter depend on that order.
    std::map<long, ClipperLib::Paths> bySteps;
    const auto put = [&](const ClipperLib::Paths& area, double coverage) {
        // A coverage of 0.75 becomes step 768. Anything under half a step, such as 0.0004 (0.41
        // steps), rounds to 0 and its piece is dropped.
        const long steps = std::lround(coverage * kCoverageSteps);
        if (steps > 0 && !area.empty()) {
            ClipperLib::Paths& into = bySteps[steps];
            into.insert(into.end(), area.begin(), area.end());
        }
    };
    ClipperLib::Paths covered;
    for (const Region& region : mRegions) {
        put(clipped(region.area, mask, ClipperLib::ctIntersection), combinedCoverage(mode, region.coverage, opacity));
        put(clipped(region.area, mask, ClipperLib::ctDifference), combinedCoverage(mode, region.coverage, 0.0));
        covered.insert(covered.end(), region.area.begin(), region.area.end());
    }
    put(clipped(mask, covered, ClipperLib::ctDifference), combinedCoverage(mode, 0.0, opacity));

    mRegions.clear();
    ClipperLib::Paths all;
    for (const auto& [steps, pieces] : bySteps) {
        Region region{{}, static_cast<double>(steps) / kCoverageSteps};
        // The pieces do not overlap: their union joins those that touch.
        unitedInto(pieces, ClipperLib::pftNonZero, region.area);
        all.insert(all.end(), region.area.begin(), region.area.end());
        mRegions.push_back(std::move(region));
    }
    mResult.Clear();
    // mResult becomes the area of any coverage at all, so isPointInPolygon() also accepts points
    // in faint regions.
    unitedInto(all, ClipperLib::pftNonZero, mResult);
    ++mCombinedCount;
}

// Regions of 0.25, 0.5 and 1 give three levels: all three together, the upper two, and the last
// alone. Each level records the buffer sizes before and after recursive() appends to them, which
// gives its ranges.
void MaskMeshConstructor::constructGraded()
{
    // Regions rise in coverage; level j is the union of regions j and up.
    for (size_t j = 0; j < mRegions.size(); ++j) {
        ClipperLib::Paths above;
        for (size_t k = j; k < mRegions.size(); ++k) {
            above.insert(above.end(), mRegions[k].area.begin(), mRegions[k].area.end());
        }
        ClipperLib::PolyTree tree;
        unitedInto(above, ClipperLib::pftNonZero, tree);
        Level level;
        level.alpha = static_cast<float>(mRegions[j].coverage);
        level.fringeFirst = static_cast<int>(fringeVertices().size());
        level.indexFirst = static_cast<int>(indices().size());
        recursive(&tree, mAntiAlias, PLLineJoinRound, mFringeWidth);
        level.fringeCount = static_cast<int>(fringeVertices().size()) - level.fringeFirst;
        level.indexCount = static_cast<int>(indices().size()) - level.indexFirst;
        mLevels.push_back(level);
    }
}

void MaskMeshConstructor::construct()
{
    clearMesh();
    // Must be emptied on each build: a non-empty list is what makes the painter draw by levels.
    mLevels.clear();
    if (!mRefused) {
        // Combined within the budget: a later refusal is logged again.
        mRefusalLogged = false;
    }
    if (mGraded) {
        constructGraded();
        finishMesh();
        markChanged();
        return;
    }
    recursive(&mResult, mAntiAlias, PLLineJoinRound, mFringeWidth);
    finishMesh();
    markChanged();
}

void MaskMeshConstructor::reset()
{
    clear();
    clearMesh();
    mLevels.clear();
    markChanged();
}

// Leaves the mesh and levels in place and marks no change, so the last built mesh can still be
// drawn until construct() or reset(). mRefusalLogged is also kept, otherwise each build would log
// again.
void MaskMeshConstructor::clear()
{
    mResult.Clear();
    mCombinedCount = 0;
    mGraded = false;
    mRegions.clear();
    mCrossingsLeft = PLMeshConstruct::kMaxCrossings;
    mChecksLeft = PLMeshConstruct::kMaxCrossingChecks;
    mRefused = false;
}

bool MaskMeshConstructor::isPointInPolygon(const Vec2T<float>& point) const
{
    ClipperLib::Paths paths;
    // ClosedPathsFromPolyTree takes a non-const reference but only reads the tree.
    ClipperLib::ClosedPathsFromPolyTree(const_cast<ClipperLib::PolyTree&>(mResult), paths);
    const ClipperLib::IntPoint p(toUnits(point.x), toUnits(point.y));
    bool inside = false;
    for (const ClipperLib::Path& path : paths) {
        const int where = ClipperLib::PointInPolygon(p, path);
        if (where < 0) {
            // On an edge, outer or hole: part of the result.
            return true;
        }
        if (where != 0) {
            // Each enclosing contour flips the answer: a point in a hole lies within the outer
            // contour and the hole, so two flips leave it outside.
            inside = !inside;
        }
    }
    return inside;
}

} // namespace Core
} // namespace NQVideoEngine
