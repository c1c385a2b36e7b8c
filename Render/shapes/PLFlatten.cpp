#include "shapes/PLFlatten.h"

#include <cmath>

#include "shapes/PLPathData.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// Deepest subdivision of one cubic: at most 2^10 pieces.
const int kMaxLevel = 10;

bool isZero(const Vec2T<double>& v)
{
    return v.x == 0 && v.y == 0;
}

} // namespace

PLFlatten::PLFlatten()
    : mCache(std::make_shared<PLPathCache>())
{
}

PLFlatten::PLFlatten(const PLFlatten& other)
    : mCache(std::make_shared<PLPathCache>(*other.mCache))
{
}

PLFlatten& PLFlatten::operator=(const PLFlatten& other)
{
    if (this != &other) {
        mCache = std::make_shared<PLPathCache>(*other.mCache);
    }
    return *this;
}

PLFlatten::~PLFlatten() = default;

void PLFlatten::addPoint(const Vec2T<double>& p)
{
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
        return;
    }
    std::vector<Vec2T<double>>& points = mCache->points;
    if (!points.empty() && points.back().x == p.x && points.back().y == p.y) {
        return;
    }
    points.push_back(p);
}

void PLFlatten::subdivide(const Vec2T<double>& p1, const Vec2T<double>& p2, const Vec2T<double>& p3,
    const Vec2T<double>& p4, double tolerance, int level)
{
    const double dx = p4.x - p1.x;
    const double dy = p4.y - p1.y;
    const double d2 = std::fabs((p2.x - p4.x) * dy - (p2.y - p4.y) * dx);
    const double d3 = std::fabs((p3.x - p4.x) * dy - (p3.y - p4.y) * dx);
    const double chord2 = dx * dx + dy * dy;
    bool flat = (d2 + d3) * (d2 + d3) <= tolerance * tolerance * chord2;
    if (chord2 == 0) {
        // A loop that returns to its start: flat only when its control points stay near it.
        const double t2 = tolerance * tolerance;
        flat = (p2.x - p1.x) * (p2.x - p1.x) + (p2.y - p1.y) * (p2.y - p1.y) <= t2
            && (p3.x - p1.x) * (p3.x - p1.x) + (p3.y - p1.y) * (p3.y - p1.y) <= t2;
    }
    if (flat || level >= kMaxLevel) {
        addPoint(p4);
        return;
    }
    const Vec2T<double> p12((p1.x + p2.x) / 2, (p1.y + p2.y) / 2);
    const Vec2T<double> p23((p2.x + p3.x) / 2, (p2.y + p3.y) / 2);
    const Vec2T<double> p34((p3.x + p4.x) / 2, (p3.y + p4.y) / 2);
    const Vec2T<double> p123((p12.x + p23.x) / 2, (p12.y + p23.y) / 2);
    const Vec2T<double> p234((p23.x + p34.x) / 2, (p23.y + p34.y) / 2);
    const Vec2T<double> p1234((p123.x + p234.x) / 2, (p123.y + p234.y) / 2);
    subdivide(p1, p12, p123, p1234, tolerance, level + 1);
    subdivide(p1234, p234, p34, p4, tolerance, level + 1);
}

void PLFlatten::flatten(const PLPathData& path, double tolerance)
{
    mCache = std::make_shared<PLPathCache>();
    mCache->closed = path.closed;
    const size_t n = path.points.size();
    if (n == 0) {
        return;
    }
    if (!(tolerance > 0) || !std::isfinite(tolerance)) {
        tolerance = 1.0;
    }
    addPoint(path.points[0].point);
    const size_t segments = path.closed ? n : n - 1;
    for (size_t i = 0; i < segments; ++i) {
        const PLPathPointData& a = path.points[i];
        const PLPathPointData& b = path.points[(i + 1) % n];
        if (isZero(a.outTangent) && isZero(b.inTangent)) {
            addPoint(b.point);
            continue;
        }
        const Vec2T<double> c1(a.point.x + a.outTangent.x, a.point.y + a.outTangent.y);
        const Vec2T<double> c2(b.point.x + b.inTangent.x, b.point.y + b.inTangent.y);
        subdivide(a.point, c1, c2, b.point, tolerance, 0);
    }
    std::vector<Vec2T<double>>& points = mCache->points;
    if (path.closed && points.size() > 1 && points.front().x == points.back().x
        && points.front().y == points.back().y) {
        points.pop_back();
    }
}

} // namespace Core
} // namespace NQVideoEngine
