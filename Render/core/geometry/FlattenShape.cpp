#include "core/geometry/FlattenShape.h"

#include <algorithm>
#include <cmath>

#include "core/geometry/GeometryUtil.h"
#include "core/geometry/Line.h"
#include "core/geometry/Path.h"
#include "core/geometry/Shape.h"

namespace NQVideoEngine {
namespace Core {

namespace {
using Vec2 = Vec2T<float>;

const int kMaxLevel = 10;

Vec2 mid(const Vec2& a, const Vec2& b)
{
    return (a + b) * 0.5f;
}

Vec2 position(const PathFlattenPoint& p)
{
    return Vec2(p.x, p.y);
}
} // namespace

FlattenShape::FlattenShape() = default;

FlattenShape::~FlattenShape() = default;

void FlattenShape::clear()
{
    mPoints.clear();
    mPaths.clear();
}

void FlattenShape::flatten(Shape* shape, float scale)
{
    if (!shape) {
        return;
    }
    for (const Path* path : shape->getPaths()) {
        const std::vector<Line*>& segments = path->getSegments();
        if (segments.empty()) {
            continue;
        }
        addPath();
        addPoint(segments.front()->startPoint(), PathFlattenPoint::kCorner);
        for (const Line* s : segments) {
            const int order = s->getOrder();
            if (order == 1) {
                addPoint(s->lastPoint(), PathFlattenPoint::kCorner);
            } else if (order == 2) {
                tesselateBezierS(s->point(0), s->point(1), s->point(2), 0, PathFlattenPoint::kCorner, scale);
            } else {
                tesselateBezierS(
                    s->point(0), s->point(1), s->point(2), s->point(3), 0, PathFlattenPoint::kCorner, scale);
            }
        }
        pathWinding(path->getDirection());
        if (path->isClosed()) {
            closePath();
        }
    }
    for (PathCache& pc : mPaths) {
        // A record whose points all merged into the previous contour has nothing to close or orient.
        if (pc.count <= 0) {
            continue;
        }
        const Vec2 a = position(mPoints[pc.first]);
        const Vec2 b = position(mPoints[pc.first + pc.count - 1]);
        if (GeometryUtil::samePoint(a, b)) {
            pc.count -= 1;
            pc.closed = true;
        }
        if (pc.count > 2) {
            const float area = polyAreaS(pc.first, pc.count);
            if ((pc.winding == 1 && area < 0) || (pc.winding == 2 && area > 0)) {
                polyReverseS(pc.first, pc.count);
            }
        }
    }
}

void FlattenShape::addPath()
{
    PathCache pc;
    pc.first = static_cast<int32_t>(mPoints.size());
    mPaths.push_back(pc);
}

void FlattenShape::addPoint(Vec2 p, int flags)
{
    if (!mPaths.empty() && !mPoints.empty()) {
        PathFlattenPoint& last = mPoints.back();
        if (GeometryUtil::samePoint(position(last), p)) {
            last.flags |= static_cast<uint32_t>(flags);
            return;
        }
    }
    PathFlattenPoint fp;
    fp.x = p.x;
    fp.y = p.y;
    fp.flags = static_cast<uint32_t>(flags);
    mPoints.push_back(fp);
    if (!mPaths.empty()) {
        mPaths.back().count += 1;
    }
}

void FlattenShape::pathWinding(int w)
{
    if (!mPaths.empty()) {
        mPaths.back().winding = w;
    }
}

void FlattenShape::closePath()
{
    if (!mPaths.empty()) {
        mPaths.back().closed = true;
    }
}

float FlattenShape::polyAreaS(int first, int count) const
{
    if (count < 3) {
        return 0;
    }
    const PathFlattenPoint& a = mPoints[first];
    float area = 0;
    for (int i = 2; i < count; ++i) {
        const PathFlattenPoint& b = mPoints[first + i - 1];
        const PathFlattenPoint& c = mPoints[first + i];
        area += (c.x - a.x) * (b.y - a.y) - (c.y - a.y) * (b.x - a.x);
    }
    return area * 0.5f;
}

void FlattenShape::polyReverseS(int first, int count)
{
    if (count < 2) {
        return;
    }
    std::reverse(mPoints.begin() + first, mPoints.begin() + first + count);
}

void FlattenShape::tesselateBezierS(Vec2 p1, Vec2 p2, Vec2 p3, Vec2 p4, int level, int flags, float scale)
{
    if (level > kMaxLevel) {
        return;
    }
    const Vec2 d = p4 - p1;
    const float d2 = std::fabs((p2.x - p4.x) * d.y - (p2.y - p4.y) * d.x);
    const float d3 = std::fabs((p3.x - p4.x) * d.y - (p3.y - p4.y) * d.x);
    const float tol = mFlattenPrecision * scale;
    if ((d2 + d3) * (d2 + d3) < tol * (d.x * d.x + d.y * d.y)) {
        addPoint(p4, flags);
        return;
    }
    const Vec2 p12 = mid(p1, p2);
    const Vec2 p23 = mid(p2, p3);
    const Vec2 p34 = mid(p3, p4);
    const Vec2 p123 = mid(p12, p23);
    const Vec2 p234 = mid(p23, p34);
    const Vec2 p1234 = mid(p123, p234);
    tesselateBezierS(p1, p12, p123, p1234, level + 1, 0, scale);
    tesselateBezierS(p1234, p234, p34, p4, level + 1, flags, scale);
}

void FlattenShape::tesselateBezierS(Vec2 p1, Vec2 p2, Vec2 p3, int level, int flags, float scale)
{
    if (level > kMaxLevel) {
        return;
    }
    const Vec2 d = p3 - p1;
    const float d2 = (p2.x - p3.x) * d.y - (p2.y - p3.y) * d.x;
    const float tol = mFlattenPrecision * scale;
    if (d2 * d2 < tol * (d.x * d.x + d.y * d.y)) {
        addPoint(p3, flags);
        return;
    }
    const Vec2 p12 = mid(p1, p2);
    const Vec2 p23 = mid(p2, p3);
    const Vec2 p123 = mid(p12, p23);
    tesselateBezierS(p1, p12, p123, level + 1, 0, scale);
    tesselateBezierS(p123, p23, p3, level + 1, flags, scale);
}

} // namespace Core
} // namespace NQVideoEngine
