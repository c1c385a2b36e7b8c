/*
 * Holds the geometry steps that the caches of a drawable shape share. The steps build on each
 * other: rebuildOutline flattens and measures the contours and frees the old range, calculateJoins
 * classifies the corners, allocate reserves a new range, and the writers fill it while passing a
 * running index along. Data travels in the points and paths owned by the flattener, so a step run
 * too early reads old directions or flags. Vertex indices are absolute in the owner's shared list.
 */
#include "gl/shape/ShapeCache.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <stdexcept>

#include "core/corelog.h"
#include "core/geometry/Shape.h"
#include "gl/shape/DrawableShape.h"
#include "gl/shape/ShapeVertexBuffer.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// More vertices than any sensible outline needs (about 1.6 GB of vertex data).
constexpr long long kMaxVertices = 1LL << 26;

} // namespace

float ShapeCache::mInitFringeWidth = 1.0f;

ShapeCache::ShapeCache(DrawableShape* owner)
    : mShape(nullptr)
    , mOwner(owner)
    , mFringeWidth(0)
    , mStrokeWidth(0)
    , mFlattener(new FlattenShape())
    , mRange(0, 0)
    , mPoints(&mFlattener->getPoints())
    , mPaths(&mFlattener->getPaths())
{
}

ShapeCache::~ShapeCache()
{
    if (mOwner) {
        mOwner->getVertexBuffer()->removeShaderVertices(&mRange);
    }
    delete mFlattener;
}

bool ShapeCache::cacheShape(bool)
{
    return false;
}

std::vector<ShapeBufferVertex>& ShapeCache::getCachedVertices()
{
    return mOwner->getVertexBuffer()->vertices();
}

int ShapeCache::writeVertex(int index, float x, float y, float u, float v)
{
    ShapeBufferVertex::SetVertex(&getCachedVertices().at(static_cast<size_t>(index)), x, y, u, v);
    return index + 1;
}

// The subclass must have set mShape before this call, and must allocate again before it writes,
// because the old range is given back here.
void ShapeCache::rebuildOutline()
{
    mFlattener->clear();
    mFlattener->flatten(mShape, mOwner->getInverseScale());
    calculateCachedPathLengths();
    mOwner->getVertexBuffer()->removeShaderVertices(&mRange);
}

// The length is 64 bits wide so that the sum for a huge outline can be checked before it is
// narrowed to int. A refused request still allocates a range of length zero, matching the emptied
// paths.
bool ShapeCache::allocate(long long length)
{
    bool accepted = true;
    if (length > kMaxVertices) {
        JXLogError("shape needs %lld vertices, more than %lld", length, kMaxVertices);
        mPaths->clear();
        mBounds = RectT<float>();
        length = 0;
        accepted = false;
    }
    mRange.length = static_cast<int>(length);
    mOwner->getVertexBuffer()->allocShaderVertices(&mRange);
    return accepted;
}

void ShapeCache::abandon(const char* what)
{
    JXLogError("shape geometry: %s", what);
    mPaths->clear();
    mBounds = RectT<float>();
}

void ShapeCache::boundVertices(int first, int end)
{
    if (end <= first) {
        mBounds = RectT<float>();
        return;
    }
    const std::vector<ShapeBufferVertex>& vertices = getCachedVertices();
    float minX = vertices[first].x;
    float minY = vertices[first].y;
    float maxX = minX;
    float maxY = minY;
    for (int i = first + 1; i < end; ++i) {
        minX = std::min(minX, vertices[i].x);
        minY = std::min(minY, vertices[i].y);
        maxX = std::max(maxX, vertices[i].x);
        maxY = std::max(maxY, vertices[i].y);
    }
    mBounds = RectT<float>(minX, minY, maxX - minX, maxY - minY);
}

void ShapeCache::calculateCachedPathLengths()
{
    std::vector<PathFlattenPoint>& points = *mPoints;
    float minX = FLT_MAX;
    float minY = FLT_MAX;
    float maxX = FLT_MAX;
    float maxY = FLT_MAX;
    bool any = false;
    for (PathCache& path : *mPaths) {
        if (path.count <= 0) {
            continue;
        }
        PathFlattenPoint* pts = points.data() + path.first;
        const PathFlattenPoint& last = pts[path.count - 1];
        // A contour that ends where it starts loses the duplicate point: a square given as five
        // points keeps four. A single point matches itself, so its count drops to 0 and it yields
        // no geometry.
        if (std::fabs(pts[0].x - last.x) <= 1e-6f && std::fabs(pts[0].y - last.y) <= 1e-6f) {
            path.count -= 1;
            path.closed = true;
        }
        if (path.count <= 0) {
            continue;
        }
        // Starting with the last point as p0 includes the closing edge. Each point stores the
        // direction and length of the edge that leaves it: (0, 0) to (3, 4) gives length 5 and
        // direction (0.6, 0.8). Edges of 1e-6 or less keep their raw difference, which avoids a
        // division by zero.
        PathFlattenPoint* p0 = &pts[path.count - 1];
        PathFlattenPoint* p1 = &pts[0];
        for (int i = 0; i < path.count; ++i) {
            p0->dx = p1->x - p0->x;
            p0->dy = p1->y - p0->y;
            p0->length = std::sqrt(p0->dx * p0->dx + p0->dy * p0->dy);
            if (p0->length > 1e-6f) {
                p0->dx /= p0->length;
                p0->dy /= p0->length;
            }
            if (!any) {
                minX = maxX = p0->x;
                minY = maxY = p0->y;
                any = true;
            }
            minX = std::min(minX, p0->x);
            minY = std::min(minY, p0->y);
            maxX = std::max(maxX, p0->x);
            maxY = std::max(maxY, p0->y);
            p0 = p1++;
        }
    }
    mBounds
        = any ? RectT<float>(minX, minY, maxX - minX, maxY - minY) : RectT<float>(FLT_MAX, FLT_MAX, FLT_MIN, FLT_MIN);
}

void ShapeCache::calculateJoins(std::vector<PathCache>& paths, std::vector<PathFlattenPoint>& points, float w,
    DrawableShapeJoinStyle join, float miterLimit)
{
    const float iw = w > 0.0f ? 1.0f / w : 0.0f;
    for (PathCache& path : paths) {
        path.nbevel = 0;
        int nleft = 0;
        if (path.count > 0) {
            PathFlattenPoint* pts = points.data() + path.first;
            PathFlattenPoint* p0 = &pts[path.count - 1];
            PathFlattenPoint* p1 = &pts[0];
            for (int j = 0; j < path.count; ++j) {
                const float dlx0 = p0->dy;
                const float dly0 = -p0->dx;
                const float dlx1 = p1->dy;
                const float dly1 = -p1->dx;
                // The mean of the two edge normals, divided by its squared length, gives a vector
                // for which point + dm * w lies at distance w from both edges. Directions (1, 0)
                // then (0, 1) have normals (0, -1) and (1, 0), mean (0.5, -0.5) and dmr2 = 0.5, so
                // dm becomes (1, -1). The cap of 600 limits the spike where the path nearly
                // reverses.
                p1->dmx = (dlx0 + dlx1) * 0.5f;
                p1->dmy = (dly0 + dly1) * 0.5f;
                const float dmr2 = p1->dmx * p1->dmx + p1->dmy * p1->dmy;
                if (dmr2 > 1e-6f) {
                    const float scale = std::min(1.0f / dmr2, 600.0f);
                    p1->dmx *= scale;
                    p1->dmy *= scale;
                }
                p1->flags &= PathFlattenPoint::kCorner;
                // Direction (1, 0) followed by (0, -1) gives 1, a left turn. Collinear edges give
                // 0 and are not counted, so a contour with a point in the middle of a straight
                // edge is not marked convex.
                const float cross = p1->dx * p0->dy - p0->dx * p1->dy;
                if (cross > 0.0f) {
                    ++nleft;
                    p1->flags |= PathFlattenPoint::kLeft;
                }
                // The mitre reaches 1 / sqrt(dmr2) half widths from the point. The inner side is
                // bevelled when that exceeds the shorter neighbouring edge, measured in half
                // widths and taken as at least 1.01. With w = 0, iw is 0 and the limit stays at
                // 1.01.
                const float limit = std::max(1.01f, std::min(p0->length, p1->length) * iw);
                if (dmr2 * limit * limit < 1.0f) {
                    p1->flags |= PathFlattenPoint::kInnerBevel;
                }
                // Round and bevel joins have smaller enum values than mitre, so they bevel every
                // corner point; a mitre join does so past its limit. At 2.4 a right angle stays
                // mitred (0.5 * 5.76 = 2.88), while a dmr2 below about 0.174 is bevelled.
                if ((p1->flags & PathFlattenPoint::kCorner) != 0
                    && (join < DrawableShapeJoinMiter || dmr2 * miterLimit * miterLimit < 1.0f)) {
                    p1->flags |= PathFlattenPoint::kBevel;
                }
                if ((p1->flags & (PathFlattenPoint::kBevel | PathFlattenPoint::kInnerBevel)) != 0) {
                    ++path.nbevel;
                }
                p0 = p1++;
            }
        }
        path.convex = nleft == path.count;
    }
}

void ShapeCache::chooseBevel(
    int bevel, PathFlattenPoint* p0, PathFlattenPoint* p1, float w, float* x0, float* y0, float* x1, float* y1)
{
    if (bevel != 0) {
        *x0 = p1->x + p0->dy * w;
        *y0 = p1->y - p0->dx * w;
        *x1 = p1->x + p1->dy * w;
        *y1 = p1->y - p1->dx * w;
    } else {
        *x0 = p1->x + p1->dmx * w;
        *y0 = p1->y + p1->dmy * w;
        *x1 = p1->x + p1->dmx * w;
        *y1 = p1->y + p1->dmy * w;
    }
}

// Writes 8 vertices when kBevel is set and 10 otherwise: two at each end from writeJoin, and four
// or six from the lambda. Callers must reserve room for the larger number.
int ShapeCache::bevelJoins(
    int index, PathFlattenPoint* p0, PathFlattenPoint* p1, float lw, float rw, float lu, float ru, float)
{
    const bool bevel = (p1->flags & PathFlattenPoint::kBevel) != 0;
    auto corner = [&](int i, bool left, float x0, float y0, float x1, float y1) {
        const float dlx0 = p0->dy;
        const float dly0 = -p0->dx;
        const float dlx1 = p1->dy;
        const float dly1 = -p1->dx;
        if (left && bevel) {
            i = writeVertex(i, x0, y0, lu, 1);
            i = writeVertex(i, p1->x - dlx0 * rw, p1->y - dly0 * rw, ru, 1);
            i = writeVertex(i, x1, y1, lu, 1);
            return writeVertex(i, p1->x - dlx1 * rw, p1->y - dly1 * rw, ru, 1);
        }
        // The outer side is mitred in two halves that meet at the mitre point. Writing that point
        // twice adds zero-area triangles, which carry the strip round the corner.
        if (left) {
            const float rx0 = p1->x - p1->dmx * rw;
            const float ry0 = p1->y - p1->dmy * rw;
            i = writeVertex(i, p1->x, p1->y, 0.5f, 1);
            i = writeVertex(i, p1->x - dlx0 * rw, p1->y - dly0 * rw, ru, 1);
            i = writeVertex(i, rx0, ry0, ru, 1);
            i = writeVertex(i, rx0, ry0, ru, 1);
            i = writeVertex(i, p1->x, p1->y, 0.5f, 1);
            return writeVertex(i, p1->x - dlx1 * rw, p1->y - dly1 * rw, ru, 1);
        }
        if (bevel) {
            i = writeVertex(i, p1->x + dlx0 * lw, p1->y + dly0 * lw, lu, 1);
            i = writeVertex(i, x0, y0, ru, 1);
            i = writeVertex(i, p1->x + dlx1 * lw, p1->y + dly1 * lw, lu, 1);
            return writeVertex(i, x1, y1, ru, 1);
        }
        const float lx0 = p1->x + p1->dmx * lw;
        const float ly0 = p1->y + p1->dmy * lw;
        i = writeVertex(i, p1->x + dlx0 * lw, p1->y + dly0 * lw, lu, 1);
        i = writeVertex(i, p1->x, p1->y, 0.5f, 1);
        i = writeVertex(i, lx0, ly0, lu, 1);
        i = writeVertex(i, lx0, ly0, lu, 1);
        i = writeVertex(i, p1->x + dlx1 * lw, p1->y + dly1 * lw, lu, 1);
        return writeVertex(i, p1->x, p1->y, 0.5f, 1);
    };
    return writeJoin(index, p0, p1, lw, rw, lw, lu, ru, corner);
}

} // namespace Core
} // namespace NQVideoEngine
