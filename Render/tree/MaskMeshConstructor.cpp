#include "tree/MaskMeshConstructor.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "shapes/PLFlatten.h"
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
const double kArcTolerance = 250.0;

ClipperLib::cInt toUnits(double pixels)
{
    if (!std::isfinite(pixels)) {
        return 0;
    }
    return static_cast<ClipperLib::cInt>(std::max(-kMaxUnits, std::min(kMaxUnits, std::trunc(pixels * 1000.0))));
}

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

ClipperLib::PolyFillType fillType(int fillRule)
{
    return fillRule == PLFillRuleNonZero ? ClipperLib::pftNonZero : ClipperLib::pftEvenOdd;
}

// The contour's area under the fill rule as contours whose even-odd area it is.
ClipperLib::Paths enclosed(const ClipperLib::Path& contour, int fillRule)
{
    ClipperLib::Clipper unite;
    unite.AddPath(contour, ClipperLib::ptSubject, true);
    ClipperLib::Paths united;
    unite.Execute(ClipperLib::ctUnion, united, fillType(fillRule), fillType(fillRule));
    return united;
}

// Grows (or, negative, shrinks) the contour's area by expansion pixels with round joins.
ClipperLib::Paths offsetContour(
    const ClipperLib::Path& contour, float expansion, ClipperLib::EndType type, int fillRule)
{
    const ClipperLib::Paths united = enclosed(contour, fillRule);
    ClipperLib::ClipperOffset offset(kMiterLimit, kArcTolerance);
    offset.AddPaths(united, PLTypeConverter::ConvertJoinStyleToClipper(PLLineJoinRound), type);
    ClipperLib::Paths result;
    offset.Execute(result, static_cast<double>(expansion) * MaskMeshConstructor::kScale);
    return result;
}

// Graded coverages are kept in these steps; equal steps share a region.
constexpr double kCoverageSteps = 1024.0;

ClipperLib::Paths clipped(const ClipperLib::Paths& subject, const ClipperLib::Paths& clip, ClipperLib::ClipType type)
{
    ClipperLib::Clipper clipper;
    clipper.AddPaths(subject, ClipperLib::ptSubject, true);
    clipper.AddPaths(clip, ClipperLib::ptClip, true);
    ClipperLib::Paths out;
    clipper.Execute(type, out, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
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
        if (!path) {
            return;
        }
    }
    clipFill(paths, mode, expansion, fillRule, opacity);
    markChanged();
}

void MaskMeshConstructor::clipFill(
    const std::vector<std::shared_ptr<PLPath>>& paths, int mode, float expansion, int fillRule, float opacity)
{
    const bool offset = std::fabs(expansion) >= kMinExpansion;
    const bool evenOdd = fillRule != PLFillRuleNonZero;
    ClipperLib::Paths contours;
    if (paths.size() == 1) {
        const ClipperLib::Path contour = flattenToUnits(*paths[0]);
        if (!offset) {
            if (contour.size() > 2) {
                if (evenOdd) {
                    contours.push_back(contour);
                } else {
                    contours = enclosed(contour, fillRule);
                }
            }
        } else {
            contours = offsetContour(contour, expansion, endType(*paths[0]), fillRule);
        }
    } else {
        ClipperLib::Paths parts;
        const ClipperLib::Path mask = flattenToUnits(*paths.back());
        if (mask.size() > 2) {
            if (offset) {
                parts = offsetContour(mask, expansion, endType(*paths.back()), fillRule);
            } else if (evenOdd) {
                parts.push_back(mask);
            } else {
                parts = enclosed(mask, fillRule);
            }
        }
        const ClipperLib::Path outer = flattenToUnits(*paths.front());
        if (outer.size() > 2) {
            parts.push_back(outer);
        }
        // Even-odd union of the rectangle and the mask: the rectangle minus the mask.
        ClipperLib::Clipper unite;
        unite.AddPaths(parts, ClipperLib::ptSubject, true);
        unite.Execute(ClipperLib::ctUnion, contours, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    }

    const double a = std::isfinite(opacity) ? std::max(0.0, std::min(1.0, static_cast<double>(opacity))) : 1.0;
    if (mGraded || a < 1.0) {
        combineGraded(contours, mode, a);
        return;
    }
    mClipper.AddPaths(contours, mCombinedCount == 0 ? ClipperLib::ptSubject : ClipperLib::ptClip, true);
    mResult.Clear();
    const ClipperLib::ClipType type = mCombinedCount == 0
        ? ClipperLib::ctUnion
        : static_cast<ClipperLib::ClipType>(TypeConverter::ConvertMaskModeToClipType(mode));
    mClipper.Execute(type, mResult, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    ++mCombinedCount;

    ClipperLib::Paths running;
    ClipperLib::ClosedPathsFromPolyTree(mResult, running);
    mClipper.Clear();
    mClipper.AddPaths(running, ClipperLib::ptSubject, true);
}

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
        mode = 1;
    }
    std::map<long, ClipperLib::Paths> bySteps;
    const auto put = [&](const ClipperLib::Paths& area, double coverage) {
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
    ClipperLib::Clipper all;
    for (const auto& [steps, pieces] : bySteps) {
        Region region{{}, static_cast<double>(steps) / kCoverageSteps};
        // The pieces do not overlap: their union joins those that touch.
        ClipperLib::Clipper unite;
        unite.AddPaths(pieces, ClipperLib::ptSubject, true);
        unite.Execute(ClipperLib::ctUnion, region.area, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        all.AddPaths(region.area, ClipperLib::ptSubject, true);
        mRegions.push_back(std::move(region));
    }
    mResult.Clear();
    all.Execute(ClipperLib::ctUnion, mResult, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    ++mCombinedCount;
    mClipper.Clear();
}

void MaskMeshConstructor::constructGraded()
{
    // Regions rise in coverage; level j is the union of regions j and up.
    for (size_t j = 0; j < mRegions.size(); ++j) {
        ClipperLib::Clipper unite;
        for (size_t k = j; k < mRegions.size(); ++k) {
            unite.AddPaths(mRegions[k].area, ClipperLib::ptSubject, true);
        }
        ClipperLib::PolyTree tree;
        unite.Execute(ClipperLib::ctUnion, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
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
    mLevels.clear();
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

void MaskMeshConstructor::clear()
{
    mClipper.Clear();
    mResult.Clear();
    mCombinedCount = 0;
    mGraded = false;
    mRegions.clear();
}

bool MaskMeshConstructor::isPointInPolygon(const Vec2T<float>& point) const
{
    ClipperLib::Paths paths;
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
            inside = !inside;
        }
    }
    return inside;
}

} // namespace Core
} // namespace NQVideoEngine
