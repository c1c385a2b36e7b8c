/*
 * Turns the owner's flattened contours into triangle strips for a stroke. cacheShape limits the
 * widths, computes the joins, reserves an upper bound of vertices and has writeContours fill it.
 * Each contour becomes one strip: closed ones repeat their first two vertices at the end, open
 * ones start and end with a cap. Every writer takes the next free index and returns the one after
 * its last vertex, so the calls chain in strip order. A contour's offset is stored relative to the
 * range's location.
 */
#include "gl/shape/ShapeStrokeCache.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/geometry/Shape.h"
#include "gl/shape/DrawableShape.h"
#include "gl/shape/ShapeVertexBuffer.h"

namespace NQVideoEngine {
namespace Core {

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

// ceil(value) limited to [lo, hi]; a value that is not a number gives lo.
int clampedCeil(float value, int lo, int hi)
{
    if (std::isnan(value)) {
        return lo;
    }
    const float c = std::ceil(value);
    // Compared as floats before the cast, because converting an infinite or too large float to int
    // is undefined.
    if (c >= static_cast<float>(hi)) {
        return hi;
    }
    return c <= static_cast<float>(lo) ? lo : static_cast<int>(c);
}

// The unit vector from a to b, or b - a unchanged when it is shorter than 1e-6.
void direction(const PathFlattenPoint& a, const PathFlattenPoint& b, float* dx, float* dy)
{
    *dx = b.x - a.x;
    *dy = b.y - a.y;
    // Coincident points would divide by zero; they keep a zero vector, and the cap built from it
    // collapses onto the point.
    const float length = std::sqrt(*dx * *dx + *dy * *dy);
    if (length > 1e-6f) {
        *dx /= length;
        *dy /= length;
    }
}

} // namespace

ShapeStrokeCache::ShapeStrokeCache(DrawableShape* owner)
    : ShapeCache(owner)
{
}

// Each step spans 2 * acos(r / (r + tol)). With r 10, tol 0.25 and a half circle the step is about
// 0.443, and 3.142 / 0.443 = 7.1 is rounded up to 8. A positive r with tolerance 0 gives a zero
// step and hence kMaxDivisions.
int ShapeStrokeCache::hvCurveDivsS(float r, float arc, float tol)
{
    const float da = std::acos(r / (r + tol)) * 2.0f;
    return clampedCeil(arc / da, 2, kMaxDivisions);
}

// Returns false only when the existing vertices are kept, and true after a rebuild, even one that
// failed to get its range. The two widths are refreshed in either case.
bool ShapeStrokeCache::cacheShape(bool force)
{
    const float inverseScale = mOwner->getInverseScale();
    float strokeWidth = mOwner->getStrokeWidth();
    strokeWidth = std::isnan(strokeWidth) ? 0.0f : std::min(200.0f, std::max(0.0f, strokeWidth));
    mFringeWidth = mInitFringeWidth * inverseScale;
    // A stroke is never thinner than the fringe: with a fringe of 1, a width of 0.2 becomes 1. A
    // negative width or NaN has become 0 by now and ends up the same.
    mStrokeWidth = strokeWidth < mFringeWidth ? mFringeWidth : strokeWidth;

    mShape = mOwner->getContentShape();
    if (mShape) {
        mShape->commitShape();
    }
    if (getCachedVertices().empty()) {
        force = true;
    }
    if (!force) {
        return false;
    }
    rebuildOutline();

    // Half the stroke, widened by half a fringe with anti-aliasing: width 4 and fringe 1 give 2.5.
    const float w = mStrokeWidth * 0.5f + (mOwner->isAntiAlias() ? mFringeWidth * 0.5f : 0.0f);
    const float aa = mFringeWidth;
    const int ncap = hvCurveDivsS(w, kPi, 0.25f * inverseScale);
    const DrawableShapeJoinStyle join = mOwner->getLineJoin();
    calculateJoins(*mPaths, *mPoints, w, join, mOwner->getMiterLimit());

    const long long joinVertices = join == DrawableShapeJoinRound ? ncap + 2 : 5;
    // An upper bound, summed in 64 bits so that large contours don't overflow. The extra 2 closes
    // a loop. Two round caps write 2 * ncap + 2 vertices each; the 18 is a square start cap of 8
    // and an end cap of 10, which also leaves room for butt caps with 4 each. An open contour of 3
    // points with square caps and no bevels reserves 26 and writes 20.
    long long length = 0;
    for (const PathCache& path : *mPaths) {
        length += 2 * (path.count + path.nbevel * joinVertices) + 2;
        if (!path.closed) {
            length += mOwner->getLineCap() == DrawableShapeCapRound ? 4LL * ncap + 4 : 18;
        }
    }
    if (!allocate(length)) {
        return true;
    }
    try {
        boundVertices(mRange.location, writeContours(w, ncap, aa));
    } catch (const std::out_of_range&) {
        // The at() calls in writeContours are one source of this exception; it is handled here and
        // does not reach the caller.
        abandon("stroke vertices overran their range");
    }
    return true;
}

int ShapeStrokeCache::writeStrokeJoin(
    int index, PathFlattenPoint* p0, PathFlattenPoint* p1, float w, int ncap, float aa)
{
    if ((p1->flags & (PathFlattenPoint::kBevel | PathFlattenPoint::kInnerBevel)) != 0) {
        if (mOwner->getLineJoin() == DrawableShapeJoinRound) {
            return roundJoinS(index, p0, p1, w, w, 0.0f, 1.0f, ncap, aa);
        }
        return bevelJoins(index, p0, p1, w, w, 0.0f, 1.0f, aa);
    }
    // An unflagged corner needs one pair of vertices, moved out along dmx, dmy to either side of
    // the point.
    index = writeVertex(index, p1->x + p1->dmx * w, p1->y + p1->dmy * w, 0.0f, 1);
    return writeVertex(index, p1->x - p1->dmx * w, p1->y - p1->dmy * w, 1.0f, 1);
}

int ShapeStrokeCache::writeCap(
    int index, bool start, PathFlattenPoint* p, float dx, float dy, float w, int ncap, float aa)
{
    switch (mOwner->getLineCap()) {
    case DrawableShapeCapRound:
        return start ? roundCapStartS(index, p, dx, dy, w, ncap, aa) : roundCapEndS(index, p, dx, dy, w, ncap, aa);
    case DrawableShapeCapSquare:
        // Passing w for both d and aa makes k 0 in the cap: the centre lies on the end point, the
        // outer corners w beyond it, and uc is 0.5.
        return start ? squareCapStartS(index, p, dx, dy, w, w, w) : squareCapEndS(index, p, dx, dy, w, w, w);
    case DrawableShapeCapButt:
        return start ? buttCapStartS(index, p, dx, dy, w, 0.0f, aa) : buttCapEndS(index, p, dx, dy, w, 0.0f, aa);
    }
    return index;
}

int ShapeStrokeCache::writeContours(float w, int ncap, float aa)
{
    const int base = mRange.location;
    int index = base;
    for (PathCache& path : *mPaths) {
        PathFlattenPoint* pts = mPoints->data() + path.first;
        path.strokeOffset = index - base;
        if (path.closed) {
            const int first = index;
            // Starting with the last point as predecessor lets the first join see the closing
            // edge.
            PathFlattenPoint* p0 = path.count > 0 ? &pts[path.count - 1] : nullptr;
            PathFlattenPoint* p1 = pts;
            for (int j = 0; j < path.count; ++j) {
                index = writeStrokeJoin(index, p0, p1, w, ncap, aa);
                p0 = p1++;
            }
            // A contour without points has no strip to close (its first two vertices were never written).
            if (index > first) {
                // Ending on the positions of the first pair closes the loop without a gap.
                const ShapeBufferVertex a = getCachedVertices().at(static_cast<size_t>(first));
                const ShapeBufferVertex b = getCachedVertices().at(static_cast<size_t>(first) + 1);
                index = writeVertex(index, a.x, a.y, 0.0f, 1);
                index = writeVertex(index, b.x, b.y, 1.0f, 1);
            }
        } else if (path.count >= 2) {
            float dx;
            float dy;
            direction(pts[0], pts[1], &dx, &dy);
            index = writeCap(index, true, &pts[0], dx, dy, w, ncap, aa);
            for (int j = 1; j < path.count - 1; ++j) {
                index = writeStrokeJoin(index, &pts[j - 1], &pts[j], w, ncap, aa);
            }
            direction(pts[path.count - 2], pts[path.count - 1], &dx, &dy);
            index = writeCap(index, false, &pts[path.count - 1], dx, dy, w, ncap, aa);
        }
        path.strokeCount = index - base - path.strokeOffset;
    }
    return index;
}

// Writes a pair aa before the end with v 0, then a pair at the end with v 1, so v ramps over the
// length aa. With p (10, 0), direction (1, 0), w 2, d 0 and aa 1 the points are (9, -2), (9, 2),
// (10, -2), (10, 2).
int ShapeStrokeCache::buttCapStartS(int index, PathFlattenPoint* p, float dx, float dy, float w, float d, float aa)
{
    const float px = p->x - dx * d;
    const float py = p->y - dy * d;
    const float dlx = dy;
    const float dly = -dx;
    index = writeVertex(index, px + dlx * w - dx * aa, py + dly * w - dy * aa, 0.0f, 0.0f);
    index = writeVertex(index, px - dlx * w - dx * aa, py - dly * w - dy * aa, 1.0f, 0.0f);
    index = writeVertex(index, px + dlx * w, py + dly * w, 0.0f, 1.0f);
    return writeVertex(index, px - dlx * w, py - dly * w, 1.0f, 1.0f);
}

// Mirrors the start cap: the v 1 pair comes first, so that it connects to the body of the strip.
int ShapeStrokeCache::buttCapEndS(int index, PathFlattenPoint* p, float dx, float dy, float w, float d, float aa)
{
    const float px = p->x + dx * d;
    const float py = p->y + dy * d;
    const float dlx = dy;
    const float dly = -dx;
    index = writeVertex(index, px + dlx * w, py + dly * w, 0.0f, 1.0f);
    index = writeVertex(index, px - dlx * w, py - dly * w, 1.0f, 1.0f);
    index = writeVertex(index, px + dlx * w + dx * aa, py + dly * w + dy * aa, 0.0f, 0.0f);
    return writeVertex(index, px - dlx * w + dx * aa, py - dly * w + dy * aa, 1.0f, 0.0f);
}

// Walks the cap's outline and returns to the centre between corners, which makes the strip act as
// a fan. The outline has u 0 and the centre uc; without the centre, triangles would join three
// outline points and have u 0 throughout.
int ShapeStrokeCache::squareCapStartS(int index, PathFlattenPoint* p, float dx, float dy, float w, float d, float aa)
{
    const float k = d - aa;
    const float cx = p->x + dx * k;
    const float cy = p->y + dy * k;
    const float uc = d / w * 0.5f;
    const float dlx = dy;
    const float dly = -dx;
    const float bx = dx * (aa + k);
    const float by = dy * (aa + k);
    index = writeVertex(index, cx - dlx * w, cy - dly * w, 0.0f, 1);
    index = writeVertex(index, cx, cy, uc, 1);
    index = writeVertex(index, cx - dlx * w - bx, cy - dly * w - by, 0.0f, 1);
    index = writeVertex(index, cx, cy, uc, 1);
    index = writeVertex(index, cx + dlx * w - bx, cy + dly * w - by, 0.0f, 1);
    index = writeVertex(index, cx, cy, uc, 1);
    index = writeVertex(index, cx + dlx * w, cy + dly * w, 0.0f, 1);
    // The same corner opened the cap with u 0; here it gets u 1, so the body runs from 0 to 1
    // across the stroke.
    return writeVertex(index, cx - dlx * w, cy - dly * w, 1.0f, 1);
}

int ShapeStrokeCache::squareCapEndS(int index, PathFlattenPoint* p, float dx, float dy, float w, float d, float aa)
{
    const float k = d - aa;
    const float cx = p->x - dx * k;
    const float cy = p->y - dy * k;
    const float uc = d / w * 0.5f;
    const float dlx = dy;
    const float dly = -dx;
    const float fx = dx * (aa + k);
    const float fy = dy * (aa + k);
    index = writeVertex(index, cx + dlx * w, cy + dly * w, 0.0f, 1);
    // This edge is written twice: with u 1 to finish the body, then with u 0 as the start of the
    // cap's outline.
    index = writeVertex(index, cx - dlx * w, cy - dly * w, 1.0f, 1);
    index = writeVertex(index, cx, cy, uc, 1);
    index = writeVertex(index, cx - dlx * w, cy - dly * w, 0.0f, 1);
    index = writeVertex(index, cx, cy, uc, 1);
    index = writeVertex(index, cx - dlx * w + fx, cy - dly * w + fy, 0.0f, 1);
    index = writeVertex(index, cx, cy, uc, 1);
    index = writeVertex(index, cx + dlx * w + fx, cy + dly * w + fy, 0.0f, 1);
    index = writeVertex(index, cx, cy, uc, 1);
    return writeVertex(index, cx + dlx * w, cy + dly * w, 0.0f, 1);
}

int ShapeStrokeCache::roundCapStartS(int index, PathFlattenPoint* p, float dx, float dy, float w, int ncap, float)
{
    const float dlx = dy;
    const float dly = -dx;
    for (int i = 0; i < ncap; ++i) {
        // ncap is at least 2, so the divisor is not 0. With ncap 5 the angles are 0, 45, 90, 135
        // and 180 degrees, and the middle one lies w behind the point.
        const float a = static_cast<float>(i) / static_cast<float>(ncap - 1) * kPi;
        const float ax = std::cos(a) * w;
        const float ay = std::sin(a) * w;
        index = writeVertex(index, p->x - dlx * ax - dx * ay, p->y - dly * ax - dy * ay, 0.0f, 1);
        index = writeVertex(index, p->x, p->y, 0.5f, 1);
    }
    index = writeVertex(index, p->x + dlx * w, p->y + dly * w, 0.0f, 1);
    return writeVertex(index, p->x - dlx * w, p->y - dly * w, 1.0f, 1);
}

int ShapeStrokeCache::roundCapEndS(int index, PathFlattenPoint* p, float dx, float dy, float w, int ncap, float)
{
    const float dlx = dy;
    const float dly = -dx;
    index = writeVertex(index, p->x + dlx * w, p->y + dly * w, 0.0f, 1);
    index = writeVertex(index, p->x - dlx * w, p->y - dly * w, 1.0f, 1);
    for (int i = 0; i < ncap; ++i) {
        const float a = static_cast<float>(i) / static_cast<float>(ncap - 1) * kPi;
        const float ax = std::cos(a) * w;
        const float ay = std::sin(a) * w;
        index = writeVertex(index, p->x, p->y, 0.5f, 1);
        // The plus sign on the direction bulges this arc forward, where the start cap's bulges
        // backward.
        index = writeVertex(index, p->x - dlx * ax + dx * ay, p->y - dly * ax + dy * ay, 0.0f, 1);
    }
    return index;
}

// Supplies the arc for the outer side and leaves the rest of the join to writeJoin. With left set,
// the arc lies on the right edge and uses rw and ru, otherwise on the left edge with lw and lu.
int ShapeStrokeCache::roundJoinS(
    int index, PathFlattenPoint* p0, PathFlattenPoint* p1, float lw, float rw, float lu, float ru, int ncap, float)
{
    auto arc = [&](int i, bool left, float, float, float, float) {
        // Angles of the outer side's normals; the arc runs the short way round the corner.
        const float sign = left ? -1.0f : 1.0f;
        const float a0 = std::atan2(-sign * p0->dx, sign * p0->dy);
        float a1 = std::atan2(-sign * p1->dx, sign * p1->dy);
        // atan2 jumps at 180 degrees, so a full turn is added or taken off to keep the sweep in
        // one direction. On the not-left side, 170 to -170 degrees becomes 170 to 190, a sweep of
        // 20.
        if (left && a1 > a0) {
            a1 -= kTwoPi;
        } else if (!left && a1 < a0) {
            a1 += kTwoPi;
        }
        // The share of a half circle sets the count: a right angle with ncap 9 gives 4.5, so 5.
        // The lower limit keeps n - 1 above 0, the upper one keeps the arc within the vertices
        // reserved by cacheShape.
        const int n = clampedCeil(std::fabs(a1 - a0) / kPi * static_cast<float>(ncap), 2, ncap);
        for (int k = 0; k < n; ++k) {
            const float a = a0 + static_cast<float>(k) / static_cast<float>(n - 1) * (a1 - a0);
            // The order in each pair keeps the left-hand vertex first, as in the rest of the
            // strip; the centre stands in for the inner edge.
            if (left) {
                i = writeVertex(i, p1->x, p1->y, 0.5f, 1);
                i = writeVertex(i, p1->x + std::cos(a) * rw, p1->y + std::sin(a) * rw, ru, 1);
            } else {
                i = writeVertex(i, p1->x + std::cos(a) * lw, p1->y + std::sin(a) * lw, lu, 1);
                i = writeVertex(i, p1->x, p1->y, 0.5f, 1);
            }
        }
        return i;
    };
    return writeJoin(index, p0, p1, lw, rw, rw, lu, ru, arc);
}

} // namespace Core
} // namespace NQVideoEngine
