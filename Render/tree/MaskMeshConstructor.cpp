#include "tree/MaskMeshConstructor.h"

#include <algorithm>
#include <cmath>

#include "core/geometry/Triangulator.h"
#include "shapes/PLFlatten.h"
#include "shapes/PLPath.h"
#include "template/TypeConverter.h"

namespace NQVideoEngine {
namespace Core {

namespace {

const double kPi = 3.14159265358979323846;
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

// Grows (or, negative, shrinks) the contour by expansion pixels with round joins.
ClipperLib::Paths offsetContour(const ClipperLib::Path& contour, float expansion, ClipperLib::EndType type)
{
    ClipperLib::Clipper unite;
    unite.AddPath(contour, ClipperLib::ptSubject, true);
    ClipperLib::Paths united;
    unite.Execute(ClipperLib::ctUnion, united, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    ClipperLib::ClipperOffset offset(kMiterLimit, kArcTolerance);
    offset.AddPaths(united, PLTypeConverter::ConvertJoinStyleToClipper(PLLineJoinRound), type);
    ClipperLib::Paths result;
    offset.Execute(result, static_cast<double>(expansion) * MaskMeshConstructor::kScale);
    return result;
}

PLPathFlattenPoint pointAt(const ClipperLib::IntPoint& p)
{
    PLPathFlattenPoint out;
    out.x = static_cast<double>(p.X) / MaskMeshConstructor::kScale;
    out.y = static_cast<double>(p.Y) / MaskMeshConstructor::kScale;
    return out;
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

void MaskMeshConstructor::addClipPath(const std::vector<std::shared_ptr<PLPath>>& paths, int mode, float expansion)
{
    if (mode == 0 || paths.empty()) {
        return;
    }
    for (const auto& path : paths) {
        if (!path) {
            return;
        }
    }
    clipFill(paths, mode, expansion);
    markChanged();
}

void MaskMeshConstructor::clipFill(const std::vector<std::shared_ptr<PLPath>>& paths, int mode, float expansion)
{
    const bool offset = std::fabs(expansion) >= kMinExpansion;
    ClipperLib::Paths contours;
    if (paths.size() == 1) {
        const ClipperLib::Path contour = flattenToUnits(*paths[0]);
        if (!offset) {
            if (contour.size() > 2) {
                contours.push_back(contour);
            }
        } else {
            contours = offsetContour(contour, expansion, endType(*paths[0]));
        }
    } else {
        ClipperLib::Paths parts;
        const ClipperLib::Path mask = flattenToUnits(*paths.back());
        if (mask.size() > 2) {
            if (offset) {
                parts = offsetContour(mask, expansion, endType(*paths.back()));
            } else {
                parts.push_back(mask);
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
    mDrawCommands.clear();
    mVertices.clear();
    mIndices.clear();
    mFringeVertices.clear();
    recursive(&mResult);
    PLDrawCommand command;
    command.first = 0;
    command.count = static_cast<int32_t>(mIndices.size());
    mDrawCommands.push_back(command);
    markChanged();
}

void MaskMeshConstructor::recursive(const ClipperLib::PolyNode* node)
{
    // The tree root counts as a hole; holes are triangulated with their outer contour.
    if (!node->IsHole() && !node->Contour.empty()) {
        std::vector<const ClipperLib::Path*> contours{&node->Contour};
        for (const ClipperLib::PolyNode* child : node->Childs) {
            contours.push_back(&child->Contour);
        }
        std::vector<std::vector<Vec2T<double>>> polygon;
        for (const ClipperLib::Path* contour : contours) {
            std::vector<Vec2T<double>> points;
            points.reserve(contour->size());
            for (const ClipperLib::IntPoint& p : *contour) {
                points.emplace_back(static_cast<double>(p.X) / kScale, static_cast<double>(p.Y) / kScale);
            }
            polygon.push_back(std::move(points));
        }
        const Triangulator::Result triangles = Triangulator::triangulate(polygon);
        const uint32_t base = static_cast<uint32_t>(mVertices.size());
        for (const Vec2T<double>& p : triangles.vertices) {
            PLVertex v;
            v.x = static_cast<float>(p.x);
            v.y = static_cast<float>(p.y);
            mVertices.push_back(v);
        }
        for (uint32_t index : triangles.indices) {
            mIndices.push_back(index + base);
        }
        if (mAntiAlias) {
            for (const ClipperLib::Path* contour : contours) {
                expandStroke(*contour, PLLineJoinRound, mFringeWidth, 1.0f);
            }
        }
    }
    for (const ClipperLib::PolyNode* child : node->Childs) {
        recursive(child);
    }
}

void MaskMeshConstructor::reset()
{
    clear();
    mDrawCommands.clear();
    mVertices.clear();
    mIndices.clear();
    mFringeVertices.clear();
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

// ---- fringe ----

int MaskMeshConstructor::curveDivs(float r, float arc, float tol)
{
    const float da = std::acos(r / (r + tol)) * 2.0f;
    if (!(da > 0)) {
        return 2;
    }
    return std::max(2, static_cast<int>(std::ceil(arc / da)));
}

void MaskMeshConstructor::vertexSet(double x, double y, float u, float v)
{
    PLVertexAnti vertex;
    vertex.x = static_cast<float>(x);
    vertex.y = static_cast<float>(y);
    vertex.u = u;
    vertex.v = v;
    mFringeVertices.push_back(vertex);
    if (mStripStart) {
        mFringeVertices.push_back(vertex);
        mStripStart = false;
    }
}

void MaskMeshConstructor::chooseBevel(bool bevel, const PLPathFlattenPoint& p0, const PLPathFlattenPoint& p1, float w,
    double& x0, double& y0, double& x1, double& y1)
{
    if (bevel) {
        x0 = p1.x + p0.dy * w;
        y0 = p1.y - p0.dx * w;
        x1 = p1.x + p1.dy * w;
        y1 = p1.y - p1.dx * w;
    } else {
        x0 = p1.x + p1.dmx * w;
        y0 = p1.y + p1.dmy * w;
        x1 = x0;
        y1 = y0;
    }
}

void MaskMeshConstructor::joinPairs(const PLPathFlattenPoint& p0, const PLPathFlattenPoint& p1, float lw, float rw,
    double (&open)[4], double (&close)[4])
{
    const bool innerBevel = (p1.flags & PLPathFlattenPoint::kInnerBevel) != 0;
    if ((p1.flags & PLPathFlattenPoint::kLeft) != 0) {
        chooseBevel(innerBevel, p0, p1, lw, open[0], open[1], close[0], close[1]);
        open[2] = p1.x - p0.dy * rw;
        open[3] = p1.y + p0.dx * rw;
        close[2] = p1.x - p1.dy * rw;
        close[3] = p1.y + p1.dx * rw;
    } else {
        chooseBevel(innerBevel, p0, p1, -rw, open[2], open[3], close[2], close[3]);
        open[0] = p1.x + p0.dy * lw;
        open[1] = p1.y - p0.dx * lw;
        close[0] = p1.x + p1.dy * lw;
        close[1] = p1.y - p1.dx * lw;
    }
}

void MaskMeshConstructor::roundJoin(
    const PLPathFlattenPoint& p0, const PLPathFlattenPoint& p1, float lw, float rw, float lu, float ru, int ncap)
{
    double open[4];
    double close[4];
    joinPairs(p0, p1, lw, rw, open, close);
    vertexSet(open[0], open[1], lu, 1);
    vertexSet(open[2], open[3], ru, 1);
    const bool left = (p1.flags & PLPathFlattenPoint::kLeft) != 0;
    // The arc runs around the outer side of the turn: the right side on a left turn and the other way round.
    const double sign = left ? -1.0 : 1.0;
    const double a0 = std::atan2(sign * -p0.dx, sign * p0.dy);
    double a1 = std::atan2(sign * -p1.dx, sign * p1.dy);
    if (left && a1 > a0) {
        a1 -= kPi * 2;
    } else if (!left && a1 < a0) {
        a1 += kPi * 2;
    }
    const int n = std::max(2, std::min(ncap, static_cast<int>(std::ceil(std::fabs(a1 - a0) / kPi * ncap))));
    for (int i = 0; i < n; ++i) {
        const double a = a0 + static_cast<double>(i) / (n - 1) * (a1 - a0);
        if (left) {
            vertexSet(p1.x, p1.y, 0.5f, 1);
            vertexSet(p1.x + std::cos(a) * rw, p1.y + std::sin(a) * rw, ru, 1);
        } else {
            vertexSet(p1.x + std::cos(a) * lw, p1.y + std::sin(a) * lw, lu, 1);
            vertexSet(p1.x, p1.y, 0.5f, 1);
        }
    }
    vertexSet(close[0], close[1], lu, 1);
    vertexSet(close[2], close[3], ru, 1);
}

void MaskMeshConstructor::bevelJoin(
    const PLPathFlattenPoint& p0, const PLPathFlattenPoint& p1, float lw, float rw, float lu, float ru)
{
    double open[4];
    double close[4];
    joinPairs(p0, p1, lw, rw, open, close);
    vertexSet(open[0], open[1], lu, 1);
    vertexSet(open[2], open[3], ru, 1);
    vertexSet(close[0], close[1], lu, 1);
    vertexSet(close[2], close[3], ru, 1);
}

void MaskMeshConstructor::expandStroke(const ClipperLib::Path& contour, PLLineJoinStyle join, float w, float)
{
    const size_t n = contour.size();
    if (n < 2) {
        return;
    }
    const int ncap = curveDivs(w, static_cast<float>(kPi), 0.25f);
    const float iw = w > 0 ? 1.0f / w : 0.0f;

    std::vector<PLPathFlattenPoint> points;
    points.reserve(n);
    for (const ClipperLib::IntPoint& p : contour) {
        points.push_back(pointAt(p));
    }
    for (size_t i = 0; i < n; ++i) {
        PLPathFlattenPoint& p = points[i];
        const PLPathFlattenPoint& next = points[(i + 1) % n];
        double dx = next.x - p.x;
        double dy = next.y - p.y;
        const double length = std::sqrt(dx * dx + dy * dy);
        if (length > 1e-6) {
            dx /= length;
            dy /= length;
        }
        p.dx = static_cast<float>(dx);
        p.dy = static_cast<float>(dy);
        p.length = static_cast<float>(length);
    }
    for (size_t i = 0; i < n; ++i) {
        const PLPathFlattenPoint& p0 = points[(i + n - 1) % n];
        PLPathFlattenPoint& p1 = points[i];
        float dmx = (p0.dy + p1.dy) * 0.5f;
        float dmy = (-p0.dx - p1.dx) * 0.5f;
        const float dmr2 = dmx * dmx + dmy * dmy;
        if (dmr2 > 1e-6f) {
            const float s = std::min(600.0f, 1.0f / dmr2);
            dmx *= s;
            dmy *= s;
        }
        p1.dmx = dmx;
        p1.dmy = dmy;
        p1.flags = 0;
        if (p1.dx * p0.dy - p1.dy * p0.dx > 0) {
            p1.flags |= PLPathFlattenPoint::kLeft;
        }
        const float limit = std::max(1.01f, std::min(p0.length, p1.length) * iw);
        if (dmr2 * limit * limit < 1.0f) {
            p1.flags |= PLPathFlattenPoint::kInnerBevel;
        }
    }

    mStripStart = true;
    const size_t first = mFringeVertices.size();
    for (size_t i = 0; i < n; ++i) {
        const PLPathFlattenPoint& p0 = points[(i + n - 1) % n];
        const PLPathFlattenPoint& p1 = points[i];
        if (join == PLLineJoinRound) {
            roundJoin(p0, p1, w, w, 0, 1, ncap);
        } else if ((p1.flags & PLPathFlattenPoint::kInnerBevel) != 0) {
            bevelJoin(p0, p1, w, w, 0, 1);
        } else {
            vertexSet(p1.x + p1.dmx * w, p1.y + p1.dmy * w, 0, 1);
            vertexSet(p1.x - p1.dmx * w, p1.y - p1.dmy * w, 1, 1);
        }
    }
    // Back to the first pair (past the doubled start vertex), then the end doubled for the next strip.
    const PLVertexAnti left = mFringeVertices[first + 1];
    const PLVertexAnti right = mFringeVertices[first + 2];
    vertexSet(left.x, left.y, 0, 1);
    vertexSet(right.x, right.y, 1, 1);
    mFringeVertices.push_back(mFringeVertices.back());
}

void MaskMeshConstructor::buttCapStart(
    const PLPathFlattenPoint& p, float dx, float dy, float w, float d, float aa, float u0, float u1)
{
    const double px = p.x - dx * d;
    const double py = p.y - dy * d;
    const float dlx = dy;
    const float dly = -dx;
    vertexSet(px + dlx * w - dx * aa, py + dly * w - dy * aa, u0, 0);
    vertexSet(px - dlx * w - dx * aa, py - dly * w - dy * aa, u1, 0);
    vertexSet(px + dlx * w, py + dly * w, u0, 1);
    vertexSet(px - dlx * w, py - dly * w, u1, 1);
}

void MaskMeshConstructor::buttCapEnd(
    const PLPathFlattenPoint& p, float dx, float dy, float w, float d, float aa, float u0, float u1)
{
    const double px = p.x + dx * d;
    const double py = p.y + dy * d;
    const float dlx = dy;
    const float dly = -dx;
    vertexSet(px + dlx * w, py + dly * w, u0, 1);
    vertexSet(px - dlx * w, py - dly * w, u1, 1);
    vertexSet(px + dlx * w + dx * aa, py + dly * w + dy * aa, u0, 0);
    vertexSet(px - dlx * w + dx * aa, py - dly * w + dy * aa, u1, 0);
}

void MaskMeshConstructor::roundCapStart(
    const PLPathFlattenPoint& p, float dx, float dy, float w, int ncap, float u0, float u1)
{
    const float dlx = dy;
    const float dly = -dx;
    for (int i = 0; i < ncap; ++i) {
        const double a = static_cast<double>(i) / (ncap - 1) * kPi;
        const double ax = std::cos(a) * w;
        const double ay = std::sin(a) * w;
        vertexSet(p.x - dlx * ax - dx * ay, p.y - dly * ax - dy * ay, u0, 1);
        vertexSet(p.x, p.y, 0.5f, 1);
    }
    vertexSet(p.x + dlx * w, p.y + dly * w, u0, 1);
    vertexSet(p.x - dlx * w, p.y - dly * w, u1, 1);
}

void MaskMeshConstructor::roundCapEnd(
    const PLPathFlattenPoint& p, float dx, float dy, float w, int ncap, float u0, float u1)
{
    const float dlx = dy;
    const float dly = -dx;
    vertexSet(p.x + dlx * w, p.y + dly * w, u0, 1);
    vertexSet(p.x - dlx * w, p.y - dly * w, u1, 1);
    for (int i = 0; i < ncap; ++i) {
        const double a = static_cast<double>(i) / (ncap - 1) * kPi;
        const double ax = std::cos(a) * w;
        const double ay = std::sin(a) * w;
        vertexSet(p.x, p.y, 0.5f, 1);
        vertexSet(p.x - dlx * ax + dx * ay, p.y - dly * ax + dy * ay, u0, 1);
    }
}

} // namespace Core
} // namespace NQVideoEngine
