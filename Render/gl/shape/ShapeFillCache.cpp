/*
 * Builds the fill as one run of vertices: for each contour a fan and, with anti-aliasing, a fringe
 * strip along its edge, then six vertices of a rectangle that covers them all. cacheShape sizes
 * the range from the corner flags and counts left by calculateJoins, and writeContours branches on
 * the same flags, so the two must be changed together. The offsets and counts of each part are
 * left in the paths.
 */
#include "gl/shape/ShapeFillCache.h"

#include <stdexcept>

#include "core/geometry/Shape.h"
#include "gl/shape/DrawableShape.h"
#include "gl/shape/ShapeVertexBuffer.h"

namespace NQVideoEngine {
namespace Core {

ShapeFillCache::ShapeFillCache(DrawableShape* owner)
    : ShapeCache(owner)
{
}

bool ShapeFillCache::cacheShape(bool force)
{
    mShape = mOwner->getContentShape();
    if (mShape) {
        mShape->commitShape();
    }
    mFringeWidth = mInitFringeWidth * mOwner->getInverseScale();
    if (getCachedVertices().empty()) {
        force = true;
    }
    if (!force) {
        return false;
    }
    rebuildOutline();
    const bool antiAlias = mOwner->isAntiAlias();
    calculateJoins(*mPaths, *mPoints, antiAlias ? mFringeWidth : 0.0f, DrawableShapeJoinMiter, 2.4f);

    long long length = 6;
    for (const PathCache& path : *mPaths) {
        // An upper bound. A plain point takes one fan and two strip vertices, and two more close
        // the strip: an anti-aliased square with long edges needs 3 * 4 + 2 = 14, or 20 with the
        // cover. A bevelled point takes at most 11, within its share of 12 + 3.
        length += antiAlias ? 12LL * path.nbevel + 3LL * path.count + 2 : path.count;
    }
    if (!allocate(length)) {
        return true;
    }
    try {
        int index = writeContours(antiAlias);
        // The cover follows the last contour vertex, which may come before the end of the range. A
        // box at (10, 20) of size 30 by 40 gives a cover from (9, 19) to (40, 60).
        const RectT<float> b = mBounds;
        // Two triangles sharing one diagonal, so that no pixel of the cover is drawn twice.
        index = writeVertex(index, b.x - 1, b.y + b.height, 0.5f, 1);
        index = writeVertex(index, b.x + b.width, b.y + b.height, 0.5f, 1);
        index = writeVertex(index, b.x + b.width, b.y - 1, 0.5f, 1);
        index = writeVertex(index, b.x - 1, b.y + b.height, 0.5f, 1);
        index = writeVertex(index, b.x + b.width, b.y - 1, 0.5f, 1);
        writeVertex(index, b.x - 1, b.y - 1, 0.5f, 1);
    } catch (const std::out_of_range&) {
        abandon("fill vertices overran their range");
    }
    return true;
}

int ShapeFillCache::writeContours(bool antiAlias)
{
    std::vector<PathCache>& paths = *mPaths;
    const bool convexSingle = paths.size() == 1 && paths[0].convex;
    const float lu = convexSingle ? 0.5f : 0.0f;
    const float fringe = mFringeWidth;
    const float woff = 0.5f * fringe;
    const int base = mRange.location;
    int index = base;
    for (PathCache& path : paths) {
        PathFlattenPoint* pts = mPoints->data() + path.first;
        // Offsets count from the start of the range, so mRange.location must be added to find the
        // vertices in the shared list.
        path.fillOffset = index - base;
        if (antiAlias) {
            PathFlattenPoint* p0 = path.count > 0 ? &pts[path.count - 1] : nullptr;
            PathFlattenPoint* p1 = pts;
            for (int j = 0; j < path.count; ++j) {
                if ((p1->flags & PathFlattenPoint::kBevel) != 0) {
                    // On a left turn +dm points to the inner side, where one point is enough; on a
                    // right turn it points to the outer side, and the bevel takes one point per
                    // edge.
                    if ((p1->flags & PathFlattenPoint::kLeft) != 0) {
                        index = writeVertex(index, p1->x + p1->dmx * woff, p1->y + p1->dmy * woff, 0.5f, 1);
                    } else {
                        index = writeVertex(index, p1->x + p0->dy * woff, p1->y - p0->dx * woff, 0.5f, 1);
                        index = writeVertex(index, p1->x + p1->dy * woff, p1->y - p1->dx * woff, 0.5f, 1);
                    }
                } else {
                    index = writeVertex(index, p1->x + p1->dmx * woff, p1->y + p1->dmy * woff, 0.5f, 1);
                }
                p0 = p1++;
            }
        } else {
            for (int j = 0; j < path.count; ++j) {
                index = writeVertex(index, pts[j].x, pts[j].y, 0.5f, 1);
            }
        }
        path.fillCount = index - base - path.fillOffset;

        if (!antiAlias) {
            path.strokeOffset = 0;
            path.strokeCount = 0;
            continue;
        }
        // With a fringe of 1, a single convex contour gets a strip from 0.5 left to 0.5 right of
        // the outline with u from 0.5 to 1; other fills get 1.5 left to 0.5 right with u from 0 to
        // 1. Either way u changes by 0.5 per fringe width.
        const float lw = convexSingle ? woff : woff + fringe;
        const float rw = fringe - woff;
        const int first = index;
        path.strokeOffset = first - base;
        PathFlattenPoint* p0 = path.count > 0 ? &pts[path.count - 1] : nullptr;
        PathFlattenPoint* p1 = pts;
        for (int j = 0; j < path.count; ++j) {
            if ((p1->flags & (PathFlattenPoint::kBevel | PathFlattenPoint::kInnerBevel)) != 0) {
                index = bevelJoins(index, p0, p1, lw, rw, lu, 1.0f, fringe);
            } else {
                index = writeVertex(index, p1->x + p1->dmx * lw, p1->y + p1->dmy * lw, lu, 1);
                index = writeVertex(index, p1->x - p1->dmx * rw, p1->y - p1->dmy * rw, 1.0f, 1);
            }
            p0 = p1++;
        }
        // A contour without points has no strip to close (its first two vertices were never written).
        if (index > first) {
            const ShapeBufferVertex a = getCachedVertices().at(static_cast<size_t>(first));
            const ShapeBufferVertex b = getCachedVertices().at(static_cast<size_t>(first) + 1);
            index = writeVertex(index, a.x, a.y, lu, 1);
            index = writeVertex(index, b.x, b.y, 1.0f, 1);
        }
        path.strokeCount = index - base - path.strokeOffset;
    }
    // Measured before the caller adds the cover, whose corners are derived from this box. With no
    // contour vertex written the box is zero.
    boundVertices(base, index);
    return index;
}

} // namespace Core
} // namespace NQVideoEngine
