/*
 * Builds, edits, measures and cuts one contour held as a list of heap-allocated segments that the
 * path owns. Changes to the geometry set the stale flag, and length-based queries call
 * updateCache() before they read the cached lengths and fractions. A length fraction is first
 * turned into a segment index and a parameter inside that segment, which both getPointAt() and
 * split() rely on. The second half fits cubic curves to point strips: smoothLineStrip() prepares
 * the points, fitCubic() tries one curve per run and splits the run when the curve misses, and the
 * accepted control points become Bezier segments.
 */
#include "core/geometry/Path.h"

#include <algorithm>
#include <cmath>

#include "core/corelog.h"
#include "core/geometry/Bezier.h"
#include "core/geometry/GeometryUtil.h"
#include "core/geometry/Line.h"

namespace NQVideoEngine {
namespace Core {

namespace {
using Vec2 = Vec2T<float>;

const float kDegreesToRadians = 0.017453292f;

// a and b form the row for x, c and d the row for y.
Vec2 mapPoint(const AffineT<float>& m, const Vec2& p)
{
    return Vec2(m.a * p.x + m.b * p.y + m.tx, m.c * p.x + m.d * p.y + m.ty);
}

// c and s are the cosine and sine of the angle, computed once by the caller. A quarter turn takes
// the offset (1, 0) to (0, 1), which is clockwise on a screen with y down.
Vec2 rotatePoint(const Vec2& p, const Vec2& center, float c, float s)
{
    const Vec2 d = p - center;
    return center + Vec2(c * d.x - s * d.y, s * d.x + c * d.y);
}

// v scaled to the length len; a zero vector points along +x.
Vec2 scaledTo(const Vec2& v, float len)
{
    // A zero vector has no direction to keep, and the division below would be by zero.
    if (v.x == 0 && v.y == 0) {
        return Vec2(len, 0);
    }
    return v * (len / v.length());
}
} // namespace

Path::Path()
{
    // moveTo() ignores a path whose stale flag is set, so a new path has to start with the flag
    // clear.
    markDirty(false);
}

Path::Path(const Path& other)
    : CacheableObject()
{
    copySegmentsFrom(other);
    // The caches are not copied here, so they have to be measured again; duplicate() is the
    // variant that carries them over.
    markDirty();
}

Path& Path::operator=(const Path& other)
{
    if (this == &other) {
        return *this;
    }
    copySegmentsFrom(other);
    mSegmentFractions.clear();
    mSegmentLengths.clear();
    mLength = 0;
    mBbox = RectT<float>();
    markDirty();
    return *this;
}

Path::~Path()
{
    deleteSegments();
}

void Path::copySegmentsFrom(const Path& other)
{
    // Every duplicate is made before the old segments are deleted, so an exception while copying
    // leaves this path's contents as they were.
    std::vector<Line*> copies;
    copies.reserve(other.mSegments.size());
    for (const Line* s : other.mSegments) {
        copies.push_back(s->duplicate());
    }
    deleteSegments();
    mSegments.swap(copies);
    mStartPoint = other.mStartPoint;
    mCurrentPoint = other.mCurrentPoint;
    mClosed = other.mClosed;
    mDirection = other.mDirection;
}

void Path::deleteSegments()
{
    for (Line* s : mSegments) {
        delete s;
    }
    mSegments.clear();
}

Path* Path::duplicate() const
{
    // The copy constructor leaves empty caches and a set flag. The caches are filled in first and
    // the flag is then put back to the source's state.
    Path* p = new Path(*this);
    p->mSegmentFractions = mSegmentFractions;
    p->mSegmentLengths = mSegmentLengths;
    p->mLength = mLength;
    p->mBbox = mBbox;
    p->markDirty(isDirty());
    return p;
}

// Takes ownership of the segment. The current point follows its end, so the next lineTo() or
// bezierTo() joins on without a gap.
void Path::appendSegment(Line* segment)
{
    mSegments.push_back(segment);
    mCurrentPoint = segment->lastPoint();
    markDirty();
}

void Path::moveTo(Vec2 p)
{
    // A successful call sets the flag itself, so a second moveTo() straight after it has no
    // effect.
    if (!mSegments.empty() || isDirty()) {
        return;
    }
    mStartPoint = p;
    mCurrentPoint = p;
    markDirty();
}

void Path::lineTo(Vec2 p)
{
    appendSegment(new Line(mCurrentPoint, p));
}

void Path::bezierTo(Vec2 c1, Vec2 c2, Vec2 p)
{
    appendSegment(new Bezier(mCurrentPoint, c1, c2, p));
}

void Path::quadTo(Vec2 c, Vec2 p)
{
    // Each cubic handle lies two thirds of the way from its end point to the quadratic's control
    // point. From (0, 0) over (3, 3) to (6, 0) the handles are (2, 2) and (4, 2).
    const Vec2 p0 = mCurrentPoint;
    bezierTo(p0 + (c - p0) * 0.6666667f, p + (c - p) * 0.6666667f, p);
}

void Path::closePath()
{
    // Only the flag changes: no closing segment is added, so a caller that wants the last side
    // measured has to draw it, as rect() does.
    mClosed = true;
    markDirty();
}

void Path::setDirection(Path2Direction d)
{
    mDirection = d;
}

void Path::setDirection()
{
    if (mSegments.empty()) {
        return;
    }
    // Sums a signed area edge by edge, with a curve counted by its chord. The square (0, 0), (10,
    // 0), (10, 10), (0, 10) gives 0 + 0 - 200 + 0, a negative sum and so clockwise; a sum of
    // exactly 0 also counts as clockwise.
    float sum = 0;
    for (const Line* s : mSegments) {
        const Vec2 a = s->startPoint();
        const Vec2 e = s->lastPoint();
        sum += (e.x - a.x) * (e.y + a.y);
    }
    const Vec2 f = mSegments.front()->startPoint();
    const Vec2 l = mSegments.back()->lastPoint();
    // An outline that does not return to its start gets the missing closing edge in the sum,
    // without any segment being added.
    if (!GeometryUtil::samePoint(f, l)) {
        sum += (f.x - l.x) * (f.y + l.y);
    }
    mDirection = sum > 0 ? Path2DirectionCCW : Path2DirectionCW;
    markDirty();
}

Path* Path::line(Vec2 a, Vec2 b)
{
    Path* p = new Path();
    p->moveTo(a);
    p->lineTo(b);
    return p;
}

Path* Path::bezier(Vec2 p0, Vec2 c1, Vec2 c2, Vec2 p3)
{
    Path* p = new Path();
    p->moveTo(p0);
    p->bezierTo(c1, c2, p3);
    return p;
}

Path* Path::rect(const RectT<float>& r)
{
    Path* p = new Path();
    p->moveTo(Vec2(r.x, r.y));
    p->lineTo(Vec2(r.x + r.width, r.y));
    p->lineTo(Vec2(r.x + r.width, r.y + r.height));
    p->lineTo(Vec2(r.x, r.y + r.height));
    p->lineTo(Vec2(r.x, r.y));
    p->closePath();
    return p;
}

Path* Path::segmentCircle(Vec2 center, float radius, int count)
{
    // Fewer than 3 corners enclose no area, hence the lower bound.
    count = std::min(100, std::max(3, count));
    const float step = 360.0f / static_cast<float>(count);
    Path* p = new Path();
    p->moveTo(Vec2(center.x, center.y - radius));
    // With 4 corners the step is 90 and lines go to 90, 180 and 270 degrees. The side back to the
    // top is implied by the closed flag alone.
    for (float h = step; h < 360.0f; h += step) {
        const float a = h * kDegreesToRadians;
        p->lineTo(Vec2(center.x + radius * std::sin(a), center.y - radius * std::cos(a)));
    }
    p->closePath();
    return p;
}

// n points give n - 1 lines. A single point gives no segment but still sets the start and current
// points; an empty list leaves a new path without segments.
Path* Path::lineStrip(const std::vector<Vec2>& points)
{
    Path* p = new Path();
    for (size_t i = 1; i < points.size(); ++i) {
        p->mSegments.push_back(new Line(points[i - 1], points[i]));
    }
    if (!points.empty()) {
        p->mStartPoint = points.front();
        p->mCurrentPoint = points.back();
    }
    p->markDirty();
    return p;
}

Path* Path::smoothLineStrip(const std::vector<Vec2>& points, bool closed, float error)
{
    // Non-finite points cannot be fitted; they are left out like duplicates.
    std::vector<Vec2> pts;
    // The two extra places are for the points added around the seam of a closed strip.
    pts.reserve(points.size() + 2);
    for (const Vec2& p : points) {
        if (!GeometryUtil::isFinite(p)) {
            continue;
        }
        if (!pts.empty() && GeometryUtil::samePoint(p, pts.back())) {
            continue;
        }
        pts.push_back(p);
    }
    if (pts.empty()) {
        return nullptr;
    }

    Path* path = new Path();
    if (closed) {
        path->closePath();
        // A closing point that repeats the first would put a zero-length step at the seam.
        if (pts.size() >= 2 && GeometryUtil::samePoint(pts.back(), pts.front())) {
            pts.pop_back();
        }
        // Continue the fit across the seam; a strip of one distinct point has no seam.
        if (pts.size() >= 2) {
            // Copied before the insertion, which shifts the elements. The strip A B C becomes C A
            // B C A, so the points on both sides of the seam shape the curves there.
            const Vec2 first = pts.front();
            pts.insert(pts.begin(), pts.back());
            pts.push_back(first);
        }
    }

    const int n = static_cast<int>(pts.size());
    std::vector<Vec2> out;
    out.push_back(pts[0]);
    if (n >= 2) {
        // Both end tangents point into the run: forward from the first point and backward from the
        // last. out keeps one start point followed by three points for each curve.
        fitCubic(pts, out, error, 0, n - 1, pts[1] - pts[0], pts[n - 2] - pts[n - 1]);
    }
    // Set directly, because closePath() has already set the stale flag on a closed strip and
    // moveTo() would then do nothing.
    path->mStartPoint = out[0];
    path->mCurrentPoint = out[0];
    if (out.size() >= 4) {
        // Seven points in out give two curves, starting at i = 1 and i = 4.
        for (size_t i = 1; i + 2 < out.size(); i += 3) {
            path->bezierTo(out[i], out[i + 1], out[i + 2]);
        }
    }
    if (closed && path->mSegments.size() > 2) {
        // The last curve runs on past the seam point to the first point again, which the first curve covers from
        // the seam point on. Only that overrun goes; a last curve that is nothing but the overrun goes whole.
        Line* last = path->mSegments.back();
        float t = 0;
        last->project(pts[n - 2], &t, nullptr);
        // This drops the pointer only; the curve itself must live until split() has made its
        // pieces from it.
        path->mSegments.pop_back();
        if (t > 1e-3f && t < 1) {
            std::pair<Line*, Line*> parts = last->split(t);
            // The path takes over the first piece. The second piece and the uncut curve are
            // deleted here, as nothing else owns them.
            path->mSegments.push_back(parts.first);
            delete parts.second;
        }
        delete last;
        path->markDirty();
    }
    // Counted against the raw input, before repeated and non-finite points were dropped: 10 points
    // in and 4 out log 0.6. The input is not empty here, or the null return above would have been
    // taken.
    const float inputCount = static_cast<float>(points.size());
    JXLogInfo("smoothLineStrip reduce ratio: %f",
        static_cast<double>((inputCount - static_cast<float>(out.size())) / inputCount));
    return path;
}

void Path::cache()
{
    // The tables grow but never shrink here, so they may hold more entries than there are
    // segments; segmentAt() therefore passes the segment count along with them.
    const size_t n = mSegments.size();
    if (mSegmentLengths.size() < n) {
        mSegmentLengths.resize(n);
    }
    if (mSegmentFractions.size() < n) {
        mSegmentFractions.resize(n);
    }
    GeometryUtil::measureParts(
        mSegments, [](Line* s) { return s->getBbox(); }, [](Line* s) { return s->length(); }, &mBbox, &mSegmentLengths,
        &mSegmentFractions, &mLength);
}

float Path::getLength()
{
    updateCache();
    return mLength;
}

RectT<float> Path::getBbox()
{
    updateCache();
    return mBbox;
}

int Path::segmentAt(float t, float* u) const
{
    return GeometryUtil::partAt(mSegmentFractions, mSegments.size(), t, u);
}

Vec2 Path::getPointAt(float t)
{
    updateCache();
    // Without segments the start point is the answer for every t.
    if (mSegments.empty()) {
        return mStartPoint;
    }
    float u = 0;
    const int k = segmentAt(GeometryUtil::clampUnit(t), &u);
    // No segment claimed the fraction, so the end of the path stands in.
    if (k < 0) {
        return mSegments.back()->get(1);
    }
    return mSegments[k]->get(u);
}

bool Path::getYForX(float x, float* y, int tableSize)
{
    updateCache();
    for (Line* s : mSegments) {
        const float u = s->getTForX(x, tableSize);
        // getTForX() answers -1 or 2 when x lies outside a segment, so this test skips it. The
        // first match in path order wins, and a null y turns the call into a plain test.
        if (u >= 0 && u <= 1) {
            if (y) {
                *y = s->get(u).y;
            }
            return true;
        }
    }
    return false;
}

void Path::intersects(Path* other, std::vector<Vec2>* out)
{
    updateCache();
    if (!other || !out) {
        return;
    }
    for (Line* a : mSegments) {
        for (Line* b : other->mSegments) {
            a->intersects(b, out);
        }
    }
}

void Path::transform(const AffineT<float>& m)
{
    for (Line* s : mSegments) {
        s->transform(m);
    }
    // The start and current points are stored apart from the segments and have to be moved too,
    // also when the path has no segment yet.
    mStartPoint = mapPoint(m, mStartPoint);
    mCurrentPoint = mapPoint(m, mCurrentPoint);
    markDirty();
}

void Path::offset(Vec2 v)
{
    mStartPoint += v;
    for (Line* s : mSegments) {
        s->offset(v);
    }
    mCurrentPoint += v;
    markDirty();
}

void Path::rotate(Vec2 center, float degrees)
{
    for (Line* s : mSegments) {
        s->rotate(center, degrees);
    }
    // A zero angle skips the arithmetic, as subtracting and adding the centre could change the
    // points by rounding.
    if (degrees != 0) {
        const float a = degrees * kDegreesToRadians;
        const float c = std::cos(a);
        const float s = std::sin(a);
        mStartPoint = rotatePoint(mStartPoint, center, c, s);
        mCurrentPoint = rotatePoint(mCurrentPoint, center, c, s);
    }
    markDirty();
}

void Path::scale(float s)
{
    // Scaling is about the origin, so a contour away from it also moves.
    mStartPoint *= s;
    for (Line* seg : mSegments) {
        seg->scale(s);
    }
    mCurrentPoint *= s;
    markDirty();
}

void Path::reversePath()
{
    std::reverse(mSegments.begin(), mSegments.end());
    markPathDirty();
}

void Path::markPathDirty()
{
    markDirty();
    for (Line* s : mSegments) {
        s->markDirty();
    }
}

void Path::markPathSegmentDirty(size_t index)
{
    if (index < mSegments.size()) {
        mSegments[index]->markDirty();
    }
    markDirty();
}

std::pair<Path*, Path*> Path::split(float t)
{
    // segmentAt() reads the cached fractions, so they have to be current before the lookup.
    updateCache();
    t = GeometryUtil::clampUnit(t);
    std::pair<Path*, Path*> atEnd;
    if (GeometryUtil::splitAtEnd(*this, t, &atEnd)) {
        return atEnd;
    }
    float u = 0;
    const int k = segmentAt(t, &u);
    if (k < 0) {
        // No segment, or rounding left t beyond the last fraction.
        if (mSegments.empty()) {
            return {new Path(), new Path()};
        }
        return {duplicate(), new Path()};
    }

    Path* first = new Path();
    Path* second = new Path();
    // The halves inherit the direction but not the closed flag, so both are open even when cut
    // from a closed contour.
    first->mDirection = mDirection;
    second->mDirection = mDirection;
    first->mStartPoint = mStartPoint;
    for (int i = 0; i < k; ++i) {
        first->mSegments.push_back(mSegments[i]->duplicate());
    }
    const Line* segment = mSegments[k];
    const bool isLast = k + 1 == static_cast<int>(mSegments.size());
    Vec2 cut;
    // The last segment is cut whatever u is, which gives the second half a piece even at u = 1.
    // Any other segment is cut only strictly inside.
    if (isLast || (u > 0 && u < 1)) {
        std::pair<Line*, Line*> pieces = segment->split(u);
        // The point whose index equals the order is the last control point, index 1 for a straight
        // line.
        cut = pieces.first->point(pieces.first->getOrder());
        first->mSegments.push_back(pieces.first);
        second->mSegments.push_back(pieces.second);
    } else if (u >= 1) {
        // The cut falls on the segment's end, so it goes whole to the first half and the next
        // segment opens the second.
        first->mSegments.push_back(segment->duplicate());
        cut = segment->lastPoint();
    } else {
        // Reached only through a zero-length segment: it starts the second half.
        cut = segment->startPoint();
        second->mSegments.push_back(segment->duplicate());
    }
    first->mCurrentPoint = cut;
    second->mStartPoint = cut;
    for (size_t i = static_cast<size_t>(k) + 1; i < mSegments.size(); ++i) {
        second->mSegments.push_back(mSegments[i]->duplicate());
    }
    second->mCurrentPoint = second->mSegments.empty() ? cut : second->mSegments.back()->lastPoint();
    first->markDirty();
    second->markDirty();
    first->updateCache();
    second->updateCache();
    return {first, second};
}

Path* Path::split(float t1, float t2)
{
    return GeometryUtil::splitBetween(*this, t1, t2);
}

// ---- Curve fitting of point strips ----

void Path::fitCubic(
    std::vector<Vec2>& points, std::vector<Vec2>& out, float error, int first, int last, Vec2 tan1, Vec2 tan2)
{
    if (last <= first) {
        return;
    }
    // Two points leave nothing to fit, so the handles get a third of the distance: (0, 0) to (9,
    // 0) with tangents along the line gives (3, 0) and (6, 0).
    if (last - first == 1) {
        const Vec2 a = points[first];
        const Vec2 b = points[last];
        const float d = (a - b).length() / 3;
        addCurve(out, a, a + scaledTo(tan1, d), b + scaledTo(tan2, d), b);
        return;
    }
    std::vector<float> u;
    chordLengthParameterize(points, u, first, last);
    // Errors are squared distances. Refining goes on only while the error is below this limit,
    // which then drops to the latest error: with error 4 the limit starts at 16, misses of 10 and
    // 7 are refined, and a following 8 ends the loop. With error 1 or less, a first miss goes
    // straight to the split.
    float threshold = std::max(error, error * error);
    bool inOrder = true;
    std::vector<Vec2> curve;
    float split = 0;
    for (int i = 0; i < 5; ++i) {
        generateBezier(points, curve, first, last, u, tan1, tan2);
        const std::pair<float, float> e = findMaxError(points, first, last, curve, u);
        split = e.second;
        // A close curve still counts only when its parameters rise from point to point; otherwise
        // it was matched to the points in the wrong order.
        if (e.first < error && inOrder) {
            addCurve(out, curve[0], curve[1], curve[2], curve[3]);
            return;
        }
        if (e.first >= threshold) {
            break;
        }
        inOrder = reparameterize(points, first, last, u, curve);
        threshold = e.first;
    }
    // The split lies strictly inside the run, which keeps the recursion finite even for non-numbers.
    const int k = std::min(last - 1, std::max(first + 1, static_cast<int>(split)));
    // The tangent at the split runs from the next point to the previous one. The left run gets it
    // as is and the right run negated, so the two curves meet without a corner.
    const Vec2 centre = points[k - 1] - points[k + 1];
    fitCubic(points, out, error, first, k, tan1, centre);
    fitCubic(points, out, error, k, last, -centre, tan2);
}

void Path::chordLengthParameterize(std::vector<Vec2>& points, std::vector<float>& u, int first, int last)
{
    const int m = last - first;
    u.assign(static_cast<size_t>(m + 1), 0.0f);
    for (int i = first + 1; i <= last; ++i) {
        // Running distance along the points, scaled to 0..1 below: steps of 3 and 1 give 0, 0.75
        // and 1. The points must not all coincide, as the total is the divisor; smoothLineStrip()
        // drops repeated neighbours beforehand.
        u[i - first] = u[i - first - 1] + (points[i] - points[i - 1]).length();
    }
    const float total = u[m];
    for (int i = 1; i <= m; ++i) {
        u[i] /= total;
    }
}

// Least-squares fit with the end points and tangent directions fixed, so only the two handle
// lengths are unknown. The sums below form a 2 by 2 system for them.
void Path::generateBezier(std::vector<Vec2>& points, std::vector<Vec2>& curve, int first, int last,
    const std::vector<float>& u, Vec2 tan1, Vec2 tan2)
{
    const Vec2 pf = points[first];
    const Vec2 pl = points[last];
    float c00 = 0;
    float c01 = 0;
    float c11 = 0;
    float x0 = 0;
    float x1 = 0;
    for (int i = 0; i <= last - first; ++i) {
        const float t = u[i];
        const float s = 1 - t;
        const float b = 3 * t * s;
        const float b0 = s * s * s;
        const float b1 = b * s;
        const float b2 = b * t;
        const float b3 = t * t * t;
        const Vec2 a1 = scaledTo(tan1, b1);
        const Vec2 a2 = scaledTo(tan2, b2);
        // What remains of the point once the curve with zero-length handles is taken away; the
        // handles have to make up this rest.
        const Vec2 tmp = points[first + i] - pf * (b0 + b1) - pl * (b2 + b3);
        c00 += a1.dot(a1);
        c01 += a1.dot(a2);
        c11 += a2.dot(a2);
        x0 += a1.dot(tmp);
        x1 += a2.dot(tmp);
    }
    const float det = c00 * c11 - c01 * c01;
    float alpha1;
    float alpha2;
    // A determinant near 0 cannot fix two separate lengths. Both handles then share one length,
    // taken from whichever equation has a usable coefficient.
    if (std::fabs(det) > 1e-6f) {
        alpha1 = (x0 * c11 - x1 * c01) / det;
        alpha2 = (c00 * x1 - c01 * x0) / det;
    } else {
        const float c0 = c00 + c01;
        const float c1 = c01 + c11;
        const float alpha = std::fabs(c0) > 1e-6f ? x0 / c0 : (std::fabs(c1) > 1e-6f ? x1 / c1 : 0.0f);
        alpha1 = alpha;
        alpha2 = alpha;
    }
    const float segLength = (pl - pf).length();
    const float eps = 1e-6f * segLength;
    Vec2 h1;
    Vec2 h2;
    // A tiny or negative length would collapse the handle or turn it against its tangent.
    bool third = alpha1 < eps || alpha2 < eps;
    if (!third) {
        h1 = scaledTo(tan1, alpha1);
        h2 = scaledTo(tan2, alpha2);
        const Vec2 line = pl - pf;
        // Handles that together reach past the chord would cross. On a chord of 10, lengths 7 and
        // 5 along it give 70 + 50 > 100, so both fall back to a third of the chord.
        third = h1.dot(line) - h2.dot(line) > segLength * segLength;
    }
    if (third) {
        h1 = scaledTo(tan1, segLength / 3);
        h2 = scaledTo(tan2, segLength / 3);
    }
    curve.assign({pf, pf + h1, pl + h2, pl});
}

std::pair<float, float> Path::findMaxError(
    std::vector<Vec2>& points, int first, int last, const std::vector<Vec2>& curve, const std::vector<float>& u)
{
    int split = (last - first + 1) / 2;
    float max = 0;
    for (int i = first + 1; i < last; ++i) {
        const Vec2 p = evaluate(3, curve, u[i - first]);
        const float d = (p - points[i]).lengthSquare();
        // With >= the first inner point replaces the initial split even at distance 0, and of
        // equal distances the later point wins.
        if (d >= max) {
            max = d;
            split = i;
        }
    }
    return {max, static_cast<float>(split)};
}

bool Path::reparameterize(
    std::vector<Vec2>& points, int first, int last, std::vector<float>& u, const std::vector<Vec2>& curve)
{
    for (int i = first; i <= last; ++i) {
        u[i - first] = findRoot(curve, points[i], u[i - first]);
    }
    for (size_t k = 1; k < u.size(); ++k) {
        // Written as a negation so that a NaN parameter also fails the test.
        if (!(u[k - 1] < u[k])) {
            return false;
        }
    }
    return true;
}

// One Newton step towards the parameter where the curve is nearest to p, that is, where the offset
// from p is perpendicular to the tangent. On the even line from (0, 0) to (3, 0), with p = (1.5,
// 0) and u = 0.4, it moves u by 0.9 / 9 to 0.5. The result is not clamped to 0..1.
float Path::findRoot(const std::vector<Vec2>& curve, Vec2 p, float u)
{
    std::vector<Vec2> q1(3);
    std::vector<Vec2> q2(2);
    for (int i = 0; i < 3; ++i) {
        q1[i] = (curve[i + 1] - curve[i]) * 3.0f;
    }
    for (int i = 0; i < 2; ++i) {
        q2[i] = (q1[i + 1] - q1[i]) * 2.0f;
    }
    const Vec2 q = evaluate(3, curve, u);
    const Vec2 d1 = evaluate(2, q1, u);
    const Vec2 d2 = evaluate(1, q2, u);
    const Vec2 diff = q - p;
    const float den = d1.dot(d1) + diff.dot(d2);
    if (std::fabs(den) < 1e-6f) {
        return u;
    }
    return u - diff.dot(d1) / den;
}

// Repeated interpolation between neighbours until one point is left; points must hold at least
// degree + 1 entries. Working in place is fine because tmp[j + 1] still has the previous round's
// value when tmp[j] is written.
Vec2 Path::evaluate(int degree, const std::vector<Vec2>& points, float t)
{
    std::vector<Vec2> tmp(points.begin(), points.begin() + degree + 1);
    for (int r = 1; r <= degree; ++r) {
        for (int j = 0; j <= degree - r; ++j) {
            tmp[j] = tmp[j] * (1 - t) + tmp[j + 1] * t;
        }
    }
    return tmp[0];
}

// The start point is left out because out already ends with it, either as the seed from
// smoothLineStrip() or as the end of the curve before.
void Path::addCurve(std::vector<Vec2>& out, Vec2 /*p0*/, Vec2 c1, Vec2 c2, Vec2 p3)
{
    out.push_back(c1);
    out.push_back(c2);
    out.push_back(p3);
}

} // namespace Core
} // namespace NQVideoEngine
