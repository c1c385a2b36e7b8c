#include "tree/MaskMeshConstructor.h"

#include <algorithm>
#include <cmath>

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
    const std::vector<std::shared_ptr<PLPath>>& paths, int mode, float expansion, int fillRule)
{
    if (mode == 0 || paths.empty()) {
        return;
    }
    for (const auto& path : paths) {
        if (!path) {
            return;
        }
    }
    clipFill(paths, mode, expansion, fillRule);
    markChanged();
}

void MaskMeshConstructor::clipFill(
    const std::vector<std::shared_ptr<PLPath>>& paths, int mode, float expansion, int fillRule)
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

void MaskMeshConstructor::construct()
{
    clearMesh();
    recursive(&mResult, mAntiAlias, PLLineJoinRound, mFringeWidth);
    finishMesh();
    markChanged();
}

void MaskMeshConstructor::reset()
{
    clear();
    clearMesh();
    markChanged();
}

void MaskMeshConstructor::clear()
{
    mClipper.Clear();
    mResult.Clear();
    mCombinedCount = 0;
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
