/*
 * Turns nested Clipper contours into a triangle list for the fill and a separate strip for its
 * antialiasing fringe. The recursive walk triangulates each outer contour together with its holes
 * and, when antialiasing is on, passes those contours to expandStroke, which appends one closed
 * band of vertices per contour to a shared list. vertexSet and mStripStart join the bands into one
 * continuous strip. finishMesh then records a draw command over the indices so far, and addCover,
 * which belongs after it, appends a bounding rectangle with a command of its own.
 */
#include "shapes/PLPolygonMesh.h"

#include <algorithm>
#include <cmath>

#include "core/geometry/Triangulator.h"

namespace NQVideoEngine {
namespace Core {

namespace {

const double kPi = 3.14159265358979323846;
const int kMaxArcSteps = 64;

PLPathFlattenPoint pointAt(const ClipperLib::IntPoint& p)
{
    PLPathFlattenPoint out;
    out.x = static_cast<double>(p.X) / PLPolygonMesh::kScale;
    out.y = static_cast<double>(p.Y) / PLPolygonMesh::kScale;
    return out;
}

} // namespace

void PLPolygonMesh::clearMesh()
{
    mDrawCommands.clear();
    mVertices.clear();
    mIndices.clear();
    mFringeVertices.clear();
}

void PLPolygonMesh::finishMesh()
{
    PLDrawCommand command;
    // The command spans the whole index list from 0, so this has to run before addCover. With 30
    // fill indices the two record (0, 30) and (30, 6), while the other order would put the cover's
    // 6 indices into the fill command too.
    command.first = 0;
    command.count = static_cast<int32_t>(mIndices.size());
    mDrawCommands.push_back(command);
}

void PLPolygonMesh::addCover()
{
    if (mVertices.empty()) {
        return;
    }
    float minX = mVertices.front().x;
    float maxX = minX;
    float minY = mVertices.front().y;
    float maxY = minY;
    const auto add = [&](float x, float y) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    };
    for (const PLVertex& v : mVertices) {
        add(v.x, v.y);
    }
    // The fringe extends outside the fill, so the rectangle has to include it to cover the drawn
    // shape in full.
    for (const PLVertexAnti& v : mFringeVertices) {
        add(v.x, v.y);
    }
    const uint32_t base = static_cast<uint32_t>(mVertices.size());
    for (const auto& corner : {std::make_pair(minX, minY), std::make_pair(maxX, minY), std::make_pair(maxX, maxY),
             std::make_pair(minX, maxY)}) {
        PLVertex v;
        v.x = corner.first;
        v.y = corner.second;
        mVertices.push_back(v);
    }
    PLDrawCommand command;
    command.first = static_cast<int32_t>(mIndices.size());
    for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) {
        mIndices.push_back(base + k);
    }
    command.count = 6;
    mDrawCommands.push_back(command);
}

void PLPolygonMesh::dropVertexLists()
{
    mVertices.clear();
    mIndices.clear();
    mFringeVertices.clear();
}

void PLPolygonMesh::recursive(const ClipperLib::PolyNode* node, bool antiAlias, PLLineJoinStyle join, float w)
{
    // The tree root counts as a hole; holes are triangulated with their outer contour.
    if (!node->IsHole() && !node->Contour.empty()) {
        // Children of an outer contour are its holes, and only this one level goes into the
        // polygon. An island inside a hole is reached by the recursion below and triangulated as
        // an outer contour of its own.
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
        if (antiAlias) {
            for (const ClipperLib::Path* contour : contours) {
                expandStroke(*contour, join, w, 1.0f);
            }
        }
    }
    for (const ClipperLib::PolyNode* child : node->Childs) {
        recursive(child, antiAlias, join, w);
    }
}

// ---- fringe ----

int PLPolygonMesh::curveDivs(float r, float arc, float tol)
{
    // Angle whose chord strays from the arc by tol. For r = 2 and tol = 0.25 it is about 0.95
    // radians, so a half turn needs 4 steps.
    const float da = std::acos(r / (r + tol)) * 2.0f;
    if (!(da > 0)) {
        return 2;
    }
    return std::max(2, static_cast<int>(std::ceil(arc / da)));
}

void PLPolygonMesh::vertexSet(double x, double y, float u, float v)
{
    PLVertexAnti vertex;
    vertex.x = static_cast<float>(x);
    vertex.y = static_cast<float>(y);
    vertex.u = u;
    vertex.v = v;
    mFringeVertices.push_back(vertex);
    // The first vertex of a band is stored twice. Together with the doubled last vertex of the
    // band before, this leaves only zero-area triangles between the two bands.
    if (mStripStart) {
        mFringeVertices.push_back(vertex);
        mStripStart = false;
    }
}

void PLPolygonMesh::chooseBevel(bool bevel, const PLPathFlattenPoint& p0, const PLPathFlattenPoint& p1, float w,
    double& x0, double& y0, double& x1, double& y1)
{
    // With bevel the two outputs are the corner offset along the normal (dy, -dx) of each edge;
    // otherwise both are the single miter point. A negative w gives the opposite side.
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

void PLPolygonMesh::joinPairs(const PLPathFlattenPoint& p0, const PLPathFlattenPoint& p1, float lw, float rw,
    double (&open)[4], double (&close)[4])
{
    // open receives the pair that ends the incoming edge and close the pair that starts the
    // outgoing one, with the left point at 0 and 1 and the right point at 2 and 3. The inner side
    // of the turn may share one miter point, while the outer side gets two separate offsets.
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

void PLPolygonMesh::roundJoin(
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
    // atan2 can jump by a full turn, so a1 is shifted to make the sweep fall on a left turn and
    // rise on a right one. Otherwise the arc could go the long way round the corner.
    if (left && a1 > a0) {
        a1 -= kPi * 2;
    } else if (!left && a1 < a0) {
        a1 += kPi * 2;
    }
    // A quarter turn with ncap 4 takes 2 samples. The floor of 2 keeps the divisor n - 1 below
    // from being 0.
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

void PLPolygonMesh::bevelJoin(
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

void PLPolygonMesh::expandStroke(const ClipperLib::Path& contour, PLLineJoinStyle join, float w, float)
{
    const size_t n = contour.size();
    if (n < 2) {
        return;
    }
    // Arc steps of a round join, bounded for fringes far wider than the tolerance.
    const int ncap = std::min(curveDivs(w, static_cast<float>(kPi), 0.25f), kMaxArcSteps);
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
        // Averages the two edge normals and divides by the squared length, which gives the miter
        // offset for a width of 1. Normals (1, 0) and (0, 1) average to (0.5, 0.5) with squared
        // length 0.5 and scale to (1, 1). The cap of 600 bounds the spike on near reversals.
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
        // dmr2 is still the unscaled value, so 1 / sqrt(dmr2) is the miter length in units of w.
        // The flag is set when that exceeds the limit: with w = 1 and edges of 4, dmr2 = 0.05 sets
        // it and 0.5 does not.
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
        // Only round is told apart here; for other join styles the inner-bevel flag decides
        // between a cut corner and a plain miter pair.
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
    // Both are copies because vertexSet appends to the same vector and may reallocate it.
    const PLVertexAnti right = mFringeVertices[first + 2];
    vertexSet(left.x, left.y, 0, 1);
    vertexSet(right.x, right.y, 1, 1);
    mFringeVertices.push_back(mFringeVertices.back());
}

void PLPolygonMesh::buttCapStart(
    const PLPathFlattenPoint& p, float dx, float dy, float w, float d, float aa, float u0, float u1)
{
    // A positive d shifts the cap outward along the line, and aa adds a row beyond it with v = 0,
    // while the inner row has v = 1. For p = (10, 0), direction (1, 0), d = 0 and aa = 1 the rows
    // are at x = 9 and x = 10.
    const double px = p.x - dx * d;
    const double py = p.y - dy * d;
    const float dlx = dy;
    const float dly = -dx;
    vertexSet(px + dlx * w - dx * aa, py + dly * w - dy * aa, u0, 0);
    vertexSet(px - dlx * w - dx * aa, py - dly * w - dy * aa, u1, 0);
    vertexSet(px + dlx * w, py + dly * w, u0, 1);
    vertexSet(px - dlx * w, py - dly * w, u1, 1);
}

void PLPolygonMesh::buttCapEnd(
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

void PLPolygonMesh::roundCapStart(
    const PLPathFlattenPoint& p, float dx, float dy, float w, int ncap, float u0, float u1)
{
    const float dlx = dy;
    const float dly = -dx;
    for (int i = 0; i < ncap; ++i) {
        // Sweeps half a turn from the right side through the point w behind p to the left side.
        // ncap must be at least 2 or the divisor is 0.
        const double a = static_cast<double>(i) / (ncap - 1) * kPi;
        const double ax = std::cos(a) * w;
        const double ay = std::sin(a) * w;
        vertexSet(p.x - dlx * ax - dx * ay, p.y - dly * ax - dy * ay, u0, 1);
        vertexSet(p.x, p.y, 0.5f, 1);
    }
    vertexSet(p.x + dlx * w, p.y + dly * w, u0, 1);
    vertexSet(p.x - dlx * w, p.y - dly * w, u1, 1);
}

void PLPolygonMesh::roundCapEnd(const PLPathFlattenPoint& p, float dx, float dy, float w, int ncap, float u0, float u1)
{
    const float dlx = dy;
    const float dly = -dx;
    // The pair level with p comes first here, ahead of the half circle that fans out from the
    // centre beyond the end of the line.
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
