/*
 * Turns a path's vertices and tangents into a polyline held in a shared cache, and answers
 * questions about polylines such as bounds, area and convexity. flattenPath sets the tolerances,
 * empties the cache and walks the path's commands; cubics are halved recursively until they are
 * flat enough, and their points go through addPoint, which filters them. The tolerances must be
 * set before points are added, since both the filter and the flatness tests read them. The bounds
 * are computed on demand and kept until the next clear.
 */
#include "shapes/PLFlatten.h"

#include <algorithm>
#include <cmath>

#include "core/corelog.h"
#include "properties/PLPathData.h"
#include "shapes/PLPath.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// Levels 0 to 10 are tested and deeper calls return without a point, so the plain subdivision of
// one curve ends in at most 1024 pieces.
const int kMaxLevel = 10;
const double kCollinearityEpsilon = 1e-30;
const double kAngleEpsilon = 0.01;
const double kPi = 3.141592653589793;
// Ends closer than this in both axes are one point.
const double kCloseDistance = 0.25;

bool finite(const Vec2T<double>& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

Vec2T<double> mid(const Vec2T<double>& a, const Vec2T<double>& b)
{
    return Vec2T<double>((a.x + b.x) / 2, (a.y + b.y) / 2);
}

// Folds the difference of two atan2 results into the smaller turn, 0 to pi. For directions 3.0 and
// -3.0 the difference is 6.0, which folds to about 0.283.
double foldAngle(double a)
{
    a = std::fabs(a);
    return a >= kPi ? 2 * kPi - a : a;
}

} // namespace

// The two limits are in radians, about 10 and 12 degrees, and are compared with turns from
// foldAngle. Between them a curve counts neither as smooth nor as a cusp and is split further.
PLFlatten::PLFlatten(PLPath* path)
    : mAngleTolerance(static_cast<double>(0.17453292f))
    , mCuspLimit(static_cast<double>(0.20943952f))
    , mCache(std::make_shared<PLPathCache>())
    , mPath(path)
{
    mCache->path = path;
}

PLFlatten::~PLFlatten() = default;

void PLFlatten::flatten(float tolerance)
{
    flattenPath(mPath, tolerance);
}

// Zeroing the box is what makes box() compute it again, since it takes a positive width and height
// as the sign of a stored result.
void PLFlatten::clear()
{
    mBoxX = mBoxY = mBoxWidth = mBoxHeight = 0;
    mCache->closed = false;
    mCache->points.clear();
}

void PLFlatten::flattenPath(PLPath* path, float tolerance)
{
    // A tolerance of 1 gives a distance of 0.5 and a flatness of 0.25. The flatness is the square
    // of the distance because the tests compare squared lengths and so need no square root.
    mDistanceTolerance = static_cast<double>(tolerance * 0.25f * 2.0f);
    mFlatnessTolerance = mDistanceTolerance * mDistanceTolerance;
    clear();
    if (!path) {
        return;
    }
    const PLPathData& data = path->currentPathData();
    const std::vector<PLPathPointData>& v = data.points;
    // Commands beyond the last vertex have no segment to draw.
    const size_t segments = v.empty() ? 0 : std::min(data.commands.size(), v.size() - 1);
    if (data.commands.empty() || v.empty()) {
        return;
    }
    bool skipped = false;
    // Tangents are offsets from their vertex, so the control points are sums. A segment with a
    // non-finite coordinate becomes a straight step to its end, and addPoint drops that end too if
    // it is not finite.
    auto cubic = [&](const PLPathPointData& a, const PLPathPointData& b) {
        const Vec2T<double> c1 = a.point + a.outTangent;
        const Vec2T<double> c2 = b.point + b.inTangent;
        if (!finite(a.point) || !finite(c1) || !finite(c2) || !finite(b.point)) {
            skipped = true;
            addPoint(b.point, 0);
            return;
        }
        tesselateBezier(a.point, c1, c2, b.point, 0, 0);
    };
    // The start is added once; after it each segment contributes its end point but not its start.
    addPoint(v[0].point, 0);
    for (size_t i = 0; i < segments; ++i) {
        if (data.commands[i] == PLPathData::kCommandCubic) {
            cubic(v[i], v[i + 1]);
        } else {
            addPoint(v[i + 1].point, 0);
        }
    }
    std::vector<Vec2T<double>>& points = mCache->points;
    const bool closed = path->closedFlag();
    mCache->closed = closed;
    // A straight closing edge needs no points, as the closed flag implies it. Only a tangent at
    // the seam makes it a curve that has to be subdivided.
    if (closed && (!v.back().outTangent.isZero() || !v.front().inTangent.isZero())) {
        cubic(v.back(), v.front());
    }
    // Drops an end that repeats the start, and treats an open path whose ends meet as closed. A
    // lone point is compared with itself, so an outline that shrank to one point ends up empty.
    if (!points.empty() && std::fabs(points.back().x - points.front().x) <= kCloseDistance
        && std::fabs(points.back().y - points.front().y) <= kCloseDistance) {
        points.pop_back();
        mCache->closed = true;
    }
    // Reversed only after the seam is settled, so the dropped point is the one at the path's end.
    if (path->direction() == 2) {
        std::reverse(points.begin(), points.end());
    }
    // Straight segments lose bad vertices silently in addPoint; this pass finds them so that a
    // flattening logs once, however many points are affected.
    for (const PLPathPointData& p : v) {
        skipped = skipped || !finite(p.point);
    }
    if (skipped) {
        JXLogError("PLFlatten: %s has non-finite coordinates; those points are left out", path->name().c_str());
    }
}

// Keeps the invariant that the cache holds finite points only. The distance is taken to the last
// point alone, so an outline may return to an earlier place.
void PLFlatten::addPoint(const Vec2T<double>& p, int)
{
    if (!finite(p)) {
        return;
    }
    std::vector<Vec2T<double>>& points = mCache->points;
    if (!points.empty() && std::fabs(p.x - points.back().x) <= mDistanceTolerance
        && std::fabs(p.y - points.back().y) <= mDistanceTolerance) {
        return;
    }
    points.push_back(p);
}

// Emits the end p4 of each flat piece; p1 must already be in the list. d2 and d3 are the control
// points' distances from the chord times its length, so both sides are scaled by the chord squared
// and no division is needed. With a flatness of 0.25, a chord of 10 and both controls 0.2 off it,
// d2 + d3 = 4 and 16 < 25, so the piece is flat. The comparison is strict: a chord of length zero
// is always split.
void PLFlatten::tesselateBezier(const Vec2T<double>& p1, const Vec2T<double>& p2, const Vec2T<double>& p3,
    const Vec2T<double>& p4, int level, int type)
{
    if (level > kMaxLevel) {
        return;
    }
    const double dx = p4.x - p1.x;
    const double dy = p4.y - p1.y;
    const double d2 = std::fabs((p2.x - p4.x) * dy - (p2.y - p4.y) * dx);
    const double d3 = std::fabs((p3.x - p4.x) * dy - (p3.y - p4.y) * dx);
    if ((dx * dx + dy * dy) * mFlatnessTolerance > (d2 + d3) * (d2 + d3)) {
        addPoint(p4, type);
        return;
    }
    const Vec2T<double> p12 = mid(p1, p2);
    const Vec2T<double> p23 = mid(p2, p3);
    const Vec2T<double> p34 = mid(p3, p4);
    const Vec2T<double> p123 = mid(p12, p23);
    const Vec2T<double> p234 = mid(p23, p34);
    const Vec2T<double> p1234 = mid(p123, p234);
    // First half before second, so points arrive in order along the curve.
    tesselateBezier(p1, p12, p123, p1234, level + 1, 0);
    tesselateBezier(p1234, p234, p34, p4, level + 1, type);
}

// The quadratic form emits the middle of a flat piece, p123, and not its end, so the curve's two
// ends have to be added by the caller.
void PLFlatten::tesselateBezier(
    const Vec2T<double>& p1, const Vec2T<double>& p2, const Vec2T<double>& p3, int level, int type)
{
    if (level > kMaxLevel) {
        return;
    }
    const Vec2T<double> p12 = mid(p1, p2);
    const Vec2T<double> p23 = mid(p2, p3);
    const Vec2T<double> p123 = mid(p12, p23);
    const double dx = p3.x - p1.x;
    const double dy = p3.y - p1.y;
    const double d = std::fabs((p2.x - p3.x) * dy - (p2.y - p3.y) * dx);
    if ((dx * dx + dy * dy) * mFlatnessTolerance > d * d) {
        addPoint(p123, type);
        return;
    }
    tesselateBezier(p1, p12, p123, level + 1, 0);
    tesselateBezier(p123, p23, p3, level + 1, type);
}

// Emits points between the ends only; p1 and p4 are left to the caller. The case depends on which
// control points lie off the chord: both, one or none. Each case either adds points and stops, or
// falls through to the two recursive calls at the bottom.
void PLFlatten::tesselateBezier2(const Vec2T<double>& p1, const Vec2T<double>& p2, const Vec2T<double>& p3,
    const Vec2T<double>& p4, int level, int type)
{
    if (level > kMaxLevel) {
        return;
    }
    const Vec2T<double> p12 = mid(p1, p2);
    const Vec2T<double> p23 = mid(p2, p3);
    const Vec2T<double> p34 = mid(p3, p4);
    const Vec2T<double> p123 = mid(p12, p23);
    const Vec2T<double> p234 = mid(p23, p34);
    const Vec2T<double> p1234 = mid(p123, p234);

    double dx = p4.x - p1.x;
    double dy = p4.y - p1.y;
    double d2 = std::fabs((p2.x - p4.x) * dy - (p2.y - p4.y) * dx);
    double d3 = std::fabs((p3.x - p4.x) * dy - (p3.y - p4.y) * dx);
    const double chord2 = dx * dx + dy * dy;
    const bool big2 = d2 > kCollinearityEpsilon;
    const bool big3 = d3 > kCollinearityEpsilon;
    // One control point off the chord, at distance d: flat enough, the curve ends at the midpoint, at both
    // control points or at the cusp point; turn is the angle the segments make at the cusp point.
    const auto oneControlPoint = [&](double d, double turn, const Vec2T<double>& cusp) {
        // True means that a point was added and the recursion ends here, false that the curve must
        // be split. A turn of 0.15 adds both control points, 0.25 adds the cusp, and 0.19 lies
        // between the limits and splits.
        if (!(d * d <= mFlatnessTolerance * chord2)) {
            return false;
        }
        if (mAngleTolerance < kAngleEpsilon) {
            addPoint(p23, type);
            return true;
        }
        if (turn < mAngleTolerance) {
            addPoint(p2, type);
            addPoint(p3, type);
            return true;
        }
        if (mCuspLimit != 0 && turn > mCuspLimit) {
            addPoint(cusp, type);
            return true;
        }
        return false;
    };
    if (big2 && big3) {
        if ((d2 + d3) * (d2 + d3) <= mFlatnessTolerance * chord2) {
            if (mAngleTolerance < kAngleEpsilon) {
                addPoint(p23, type);
                return;
            }
            // Direction of the middle leg; da1 is the turn at p2 and da2 the turn at p3. Flat
            // distances alone are not enough, since a short piece can still bend sharply.
            const double k = std::atan2(p3.y - p2.y, p3.x - p2.x);
            const double da1 = foldAngle(k - std::atan2(p2.y - p1.y, p2.x - p1.x));
            const double da2 = foldAngle(std::atan2(p4.y - p3.y, p4.x - p3.x) - k);
            if (da1 + da2 < mAngleTolerance) {
                addPoint(p23, type);
                return;
            }
            if (mCuspLimit != 0) {
                if (da1 > mCuspLimit) {
                    addPoint(p2, type);
                    return;
                }
                if (da2 > mCuspLimit) {
                    addPoint(p3, type);
                    return;
                }
            }
        }
    } else if (big3) {
        if (oneControlPoint(
                d3, foldAngle(std::atan2(p4.y - p3.y, p4.x - p3.x) - std::atan2(p3.y - p2.y, p3.x - p2.x)), p3)) {
            return;
        }
    } else if (big2) {
        if (oneControlPoint(
                d2, foldAngle(std::atan2(p3.y - p2.y, p3.x - p2.x) - std::atan2(p2.y - p1.y, p2.x - p1.x)), p2)) {
            return;
        }
    } else {
        auto squared = [](const Vec2T<double>& a, const Vec2T<double>& b) {
            return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
        };
        // Both ends coincide, so there is no chord to project on and the plain distances to the
        // ends are used.
        if (chord2 == 0) {
            d2 = squared(p1, p2);
            d3 = squared(p4, p3);
        } else {
            const double k = 1 / chord2;
            // d2 and d3 change meaning here: they are now positions along the chord, 0 at p1 and 1
            // at p4.
            d2 = k * ((p2.x - p1.x) * dx + (p2.y - p1.y) * dy);
            d3 = k * ((p3.x - p1.x) * dx + (p3.y - p1.y) * dy);
            // Both controls project inside the chord, so the curve is a straight run between its
            // ends and needs no point of its own.
            if (d2 > 0 && d2 < 1 && d3 > 0 && d3 < 1) {
                return;
            }
            auto distance = [&](double t, const Vec2T<double>& p) {
                if (t <= 0) {
                    return squared(p, p1);
                }
                if (t >= 1) {
                    return squared(p, p4);
                }
                return squared(p, Vec2T<double>(p1.x + t * dx, p1.y + t * dy));
            };
            // From here on d2 and d3 are squared distances to the nearest point of the chord
            // segment, so a control beyond an end counts by how far it overshoots.
            d2 = distance(d2, p2);
            d3 = distance(d3, p3);
        }
        if (d2 > d3) {
            if (d2 < mFlatnessTolerance) {
                addPoint(p2, type);
                return;
            }
        } else if (d3 < mFlatnessTolerance) {
            addPoint(p3, type);
            return;
        }
    }
    tesselateBezier2(p1, p12, p123, p1234, level + 1, 0);
    tesselateBezier2(p1234, p234, p34, p4, level + 1, type == 0 ? 4 : type);
}

// Follows the cubic version with one control point. There is no cusp test: a flat piece that turns
// too much is simply split again.
void PLFlatten::tesselateBezier2(
    const Vec2T<double>& p1, const Vec2T<double>& p2, const Vec2T<double>& p3, int level, int type)
{
    if (level > kMaxLevel) {
        return;
    }
    const Vec2T<double> p12 = mid(p1, p2);
    const Vec2T<double> p23 = mid(p2, p3);
    const Vec2T<double> p123 = mid(p12, p23);
    const double dx = p3.x - p1.x;
    const double dy = p3.y - p1.y;
    const double chord2 = dx * dx + dy * dy;
    double d = std::fabs((p2.x - p3.x) * dy - (p2.y - p3.y) * dx);
    if (d > kCollinearityEpsilon) {
        if (d * d <= mFlatnessTolerance * chord2) {
            if (mAngleTolerance < kAngleEpsilon) {
                addPoint(p123, type);
                return;
            }
            const double da = foldAngle(std::atan2(p3.y - p2.y, p3.x - p2.x) - std::atan2(p2.y - p1.y, p2.x - p1.x));
            if (da < mAngleTolerance) {
                addPoint(p123, type);
                return;
            }
        }
    } else {
        auto squared = [](const Vec2T<double>& a, const Vec2T<double>& b) {
            return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
        };
        if (chord2 == 0) {
            d = squared(p1, p2);
        } else {
            const double t = ((p2.x - p1.x) * dx + (p2.y - p1.y) * dy) / chord2;
            if (t > 0 && t < 1) {
                return;
            }
            d = t <= 0 ? squared(p2, p1)
                       : (t >= 1 ? squared(p2, p3) : squared(p2, Vec2T<double>(p1.x + t * dx, p1.y + t * dy)));
        }
        if (d < mFlatnessTolerance) {
            addPoint(p2, type);
            return;
        }
    }
    tesselateBezier2(p1, p12, p123, level + 1, 0);
    tesselateBezier2(p123, p23, p3, level + 1, type == 0 ? 4 : type);
}

// A polyline without width or height is measured again on each call, because its stored box never
// looks computed. Points appended after a box was stored do not widen it; clear resets it.
RectT<double> PLFlatten::box()
{
    if (mBoxWidth > 0 && mBoxHeight > 0) {
        return RectT<double>(mBoxX, mBoxY, mBoxWidth, mBoxHeight);
    }
    const std::vector<Vec2T<double>>& points = mCache->points;
    if (points.size() <= 1) {
        return RectT<double>(mBoxX, mBoxY, mBoxWidth, mBoxHeight);
    }
    double minX = points[0].x;
    double minY = points[0].y;
    double maxX = minX;
    double maxY = minY;
    for (const Vec2T<double>& p : points) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    mBoxX = minX;
    mBoxY = minY;
    mBoxWidth = maxX - minX;
    mBoxHeight = maxY - minY;
    return RectT<double>(mBoxX, mBoxY, mBoxWidth, mBoxHeight);
}

// Sums a fan of triangles from the first point. For (0, 0), (1, 0), (0, 1) the single cross
// product is 0 * 0 - 1 * 1 = -1, giving -0.5. A range outside the list, or fewer than three
// points, gives 0.
double PLFlatten::polyAreaS(int first, int count) const
{
    const std::vector<Vec2T<double>>& p = mCache->points;
    if (count < 3 || first < 0 || static_cast<size_t>(first) + static_cast<size_t>(count) > p.size()) {
        return 0;
    }
    const Vec2T<double>& q0 = p[first];
    double area = 0;
    for (int j = 2; j < count; ++j) {
        const Vec2T<double>& a = p[first + j];
        const Vec2T<double>& b = p[first + j - 1];
        area += (a.x - q0.x) * (b.y - q0.y) - (a.y - q0.y) * (b.x - q0.x);
    }
    return area * 0.5;
}

void PLFlatten::polyReverseS(int, int)
{
    std::reverse(mCache->points.begin(), mCache->points.end());
}

// Convex here means that every corner turns the same way, none is straight, and the turns add up
// to one full circle. Fewer than four points pass without any test.
bool PLFlatten::isConvex(const std::vector<Vec2T<double>>& input)
{
    if (input.size() < 4) {
        return true;
    }
    // A closing point equal to the first is left out of the count, otherwise it would form an edge
    // of no length.
    size_t n = input.size();
    if (std::fabs(static_cast<float>(input.back().x - input.front().x)) <= 1e-6f
        && std::fabs(static_cast<float>(input.back().y - input.front().y)) <= 1e-6f) {
        --n;
    }
    auto direction = [&](size_t i) {
        const Vec2T<double>& a = input[i % n];
        const Vec2T<double>& b = input[(i + 1) % n];
        return std::atan2(b.y - a.y, b.x - a.x);
    };
    auto normalise = [](double a) {
        while (a <= -kPi) {
            a += 2 * kPi;
        }
        while (a > kPi) {
            a -= 2 * kPi;
        }
        return a;
    };
    // An edge without length has no direction, so repeated neighbours are rejected before any
    // angle is taken.
    for (size_t i = 0; i < n; ++i) {
        if (input[i] == input[(i + 1) % n]) {
            return false;
        }
    }
    // The first turn is at the last point: from edge n-1 (last to first) onto edge 0.
    double previous = direction(n - 1);
    double firstTurn = 0;
    double sum = 0;
    for (size_t i = 0; i < n; ++i) {
        const double current = direction(i);
        const double turn = normalise(current - previous);
        if (i == 0) {
            if (turn == 0) {
                return false;
            }
            firstTurn = turn;
        } else if (turn == 0 || (turn > 0) != (firstTurn > 0)) {
            return false;
        }
        sum += turn;
        previous = current;
    }
    // The sum tells one loop from several: a square turns 4 * pi/2 = 2 pi and passes, while a
    // five-pointed star also turns one way throughout but adds up to 4 pi.
    return std::fabs(std::round(sum / (2 * kPi))) == 1;
}

} // namespace Core
} // namespace NQVideoEngine
