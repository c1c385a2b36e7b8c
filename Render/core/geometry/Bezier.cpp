/*
 * Implements quadratic and cubic Bezier curves over three or four control points. cache() derives
 * the derivative points, bounding box and length, and later queries read them, so a change of the
 * points must be followed by rebuild(). To intersect curves, reduce() cuts them into simple
 * pieces, and overlapping pairs of pieces go to BezierUtil::pair_iteration. Pieces carry the
 * parameter range T1..T2 they cover on their source curve. Curves returned by pointer are newly
 * allocated and must be deleted by the receiver.
 */
#include "core/geometry/Bezier.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/geometry/BezierUtil.h"

namespace NQVideoEngine {
namespace Core {

namespace {
using Vec2 = Vec2T<float>;

// Compares exactly, without tolerance: a value of 0.0000001 does not count as 0.
bool contains(const std::vector<float>& list, float v)
{
    return std::find(list.begin(), list.end(), v) != list.end();
}

void keepUnitRange(std::vector<float>* list)
{
    // The negated test also removes NaN, for which both comparisons are false.
    list->erase(std::remove_if(list->begin(), list->end(), [](float t) { return !(t >= 0 && t <= 1); }), list->end());
}

// Turns d by a quarter turn and scales it to length 1: (3, 4) gives (-0.8, 0.6). d must not be
// zero.
Vec2 unitNormal(const Vec2& d)
{
    return Vec2(-d.y, d.x) / d.length();
}

void deleteAll(std::vector<Bezier*>& curves)
{
    for (Bezier* c : curves) {
        delete c;
    }
    curves.clear();
}
} // namespace

Bezier::Bezier(float x1, float y1, float x2, float y2, float x3, float y3)
    : Bezier(Vec2(x1, y1), Vec2(x2, y2), Vec2(x3, y3))
{
}

Bezier::Bezier(const Vec2& p0, const Vec2& p1, const Vec2& p2)
{
    setControlPoints({p0, p1, p2});
}

Bezier::Bezier(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4)
    : Bezier(Vec2(x1, y1), Vec2(x2, y2), Vec2(x3, y3), Vec2(x4, y4))
{
}

Bezier::Bezier(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3)
{
    setControlPoints({p0, p1, p2, p3});
}

Bezier::Bezier(std::vector<Vec2>* points)
{
    // Points after the fourth are ignored. One or two points become a straight quadratic with the
    // midpoint as its handle: (0, 0) and (4, 2) get (2, 1). An empty list puts all three points at
    // the origin. The caller keeps its vector.
    const std::vector<Vec2>& p = *points;
    if (p.size() >= 4) {
        setControlPoints({p[0], p[1], p[2], p[3]});
    } else if (p.size() == 3) {
        setControlPoints(p);
    } else if (!p.empty()) {
        setControlPoints({p.front(), (p.front() + p.back()) * 0.5f, p.back()});
    } else {
        setControlPoints({Vec2(), Vec2(), Vec2()});
    }
}

Bezier::~Bezier() = default;

void Bezier::setControlPoints(std::vector<Vec2> points)
{
    mPoints = std::move(points);
    // The order is one less than the number of points, and it picks the formulas in compute() and
    // derivative().
    mOrder = static_cast<int>(mPoints.size()) - 1;
    markDirty();
    updateCache();
}

// Level 0 holds the control points of the first derivative, level 1 those of the second, and so
// on. A new point is the difference of two neighbours times the degree: x values 0, 1, 3 give 2, 4
// and then 2.
void Bezier::rebuildDerivatives()
{
    mDerivativePoints.clear();
    const std::vector<Vec2>* previous = &mPoints;
    for (int factor = mOrder; factor > 0; --factor) {
        std::vector<Vec2> level;
        for (size_t i = 0; i + 1 < previous->size(); ++i) {
            level.push_back(((*previous)[i + 1] - (*previous)[i]) * static_cast<float>(factor));
        }
        mDerivativePoints.push_back(std::move(level));
        // The pointer is taken again after push_back, since a growing vector moves its elements.
        previous = &mDerivativePoints.back();
    }
}

void Bezier::rebuild()
{
    mDerivativePoints.clear();
    // The table must be dropped here, because getLut compares only the count and would return
    // samples of the old shape.
    mLut.clear();
    mLutCount = -1;
    markDirty();
    updateCache();
}

void Bezier::cache()
{
    // Must run first: extrema() and derivative() read the derivative points.
    rebuildDerivatives();
    std::vector<float> lists[2];
    extrema(&lists[0], &lists[1]);
    float lo[2];
    float hi[2];
    for (int axis = 0; axis < 2; ++axis) {
        std::vector<float>& ts = lists[axis];
        // The ends are added because a curve can be widest there, where the derivative need not be
        // zero.
        if (!contains(ts, 0)) {
            ts.insert(ts.begin(), 0.0f);
        }
        if (!contains(ts, 1)) {
            ts.push_back(1.0f);
        }
        lo[axis] = 3.4028235e38f;
        hi[axis] = -3.4028235e38f;
        for (float t : ts) {
            const Vec2 p = get(t);
            const float v = axis == 0 ? p.x : p.y;
            lo[axis] = std::min(lo[axis], v);
            hi[axis] = std::max(hi[axis], v);
        }
    }
    mBbox = RectT<float>(lo[0], lo[1], hi[0] - lo[0], hi[1] - lo[1]);
    // The cast selects the two-argument overload of derivative, which receives this curve as its
    // second argument.
    mLength = BezierUtil::length(static_cast<BezierUtil::DerivativeFunction>(&Bezier::derivative), this);
}

Vec2 Bezier::get(float t) const
{
    return compute(t);
}

Vec2 Bezier::compute(float t) const
{
    // The ends are returned without arithmetic, so they match the control points exactly.
    if (t == 0) {
        return mPoints[0];
    }
    if (t == 1) {
        return mPoints[mOrder];
    }
    // The weights add up to 1; at t = 0.5 they are 1/8, 3/8, 3/8, 1/8 for a cubic and 1/4, 1/2,
    // 1/4 for a quadratic.
    const float mt = 1 - t;
    if (mOrder == 3) {
        return mPoints[0] * (mt * mt * mt) + mPoints[1] * (3 * mt * mt * t) + mPoints[2] * (3 * mt * t * t)
            + mPoints[3] * (t * t * t);
    }
    if (mOrder == 2) {
        return mPoints[0] * (mt * mt) + mPoints[1] * (2 * mt * t) + mPoints[2] * (t * t);
    }
    return Vec2();
}

Vec2 Bezier::derivative(float t) const
{
    if (mDerivativePoints.empty()) {
        return Vec2();
    }
    const std::vector<Vec2>& q = mDerivativePoints[0];
    const float mt = 1 - t;
    // The derivative is itself a curve one order lower: quadratic for a cubic, linear for a
    // quadratic. Its length is not normalized.
    if (mOrder == 3) {
        return q[0] * (mt * mt) + q[1] * (2 * mt * t) + q[2] * (t * t);
    }
    return q[0] * mt + q[1] * t;
}

Vec2 Bezier::derivative(float t, Bezier* curve)
{
    return curve->derivative(t);
}

Vec2 Bezier::normal(float t) const
{
    // Needs a non-zero derivative at t; simple() uses endTangent() for ends where a handle lies on
    // the end point.
    return unitNormal(derivative(t));
}

// count is the number of intervals, so the table has count + 1 points, both ends included. The
// reference points to the cached table, which a call with another count overwrites.
const std::vector<Vec2>& Bezier::getLut(int count)
{
    count = std::max(1, count);
    if (mLutCount == count && !mLut.empty()) {
        return mLut;
    }
    mLut.clear();
    mLut.reserve(count + 1);
    for (int i = 0; i <= count; ++i) {
        mLut.push_back(compute(static_cast<float>(i) / static_cast<float>(count)));
    }
    mLutCount = count;
    return mLut;
}

void Bezier::extrema(std::vector<float>* xs, std::vector<float>* ys, std::vector<float>* merged) const
{
    if (merged) {
        merged->clear();
    }
    std::vector<float>* lists[2] = {xs, ys};
    for (int axis = 0; axis < 2; ++axis) {
        std::vector<float>* list = lists[axis];
        list->clear();
        // A cubic passes its first and second derivative levels to droots, a quadratic only the
        // first.
        for (size_t level = 0; level < mDerivativePoints.size() && level < (mOrder == 3 ? 2u : 1u); ++level) {
            std::vector<float> values;
            for (const Vec2& q : mDerivativePoints[level]) {
                values.push_back(axis == 0 ? q.x : q.y);
            }
            BezierUtil::droots(values, list);
        }
        // Roots outside 0..1 lie on the extension of the curve, not on the curve itself.
        keepUnitRange(list);
        if (merged) {
            *merged = *list;
            std::sort(merged->begin(), merged->end());
        }
    }
}

// Runs de Casteljau's algorithm and keeps the intermediate points level by level. A quadratic
// yields 3 + 2 + 1 points and a cubic 4 + 3 + 2 + 1; the last one is the curve point at t. split()
// relies on this order.
void Bezier::hull(float t, std::vector<Vec2>* out) const
{
    out->clear();
    std::vector<Vec2> level = mPoints;
    out->insert(out->end(), level.begin(), level.end());
    // Equal coordinates are passed through, so rounding cannot shift a horizontal or vertical
    // stretch.
    const auto mix = [t](float a, float b) { return a == b ? a : (1 - t) * a + t * b; };
    while (level.size() > 1) {
        std::vector<Vec2> next;
        for (size_t i = 0; i + 1 < level.size(); ++i) {
            next.push_back(Vec2(mix(level[i].x, level[i + 1].x), mix(level[i].y, level[i + 1].y)));
        }
        out->insert(out->end(), next.begin(), next.end());
        level.swap(next);
    }
}

std::pair<Line*, Line*> Bezier::split(float t) const
{
    std::vector<Vec2> h;
    hull(t, &h);
    Bezier* left;
    Bezier* right;
    // The left half takes the first point of each hull level and the right half the last ones, in
    // reverse. Both share the curve point, so they meet exactly.
    if (mOrder == 2) {
        left = new Bezier(h[0], h[3], h[5]);
        right = new Bezier(h[5], h[4], h[2]);
    } else {
        left = new Bezier(h[0], h[4], h[7], h[9]);
        right = new Bezier(h[9], h[8], h[6], h[3]);
    }
    // Maps t into this curve's own range: with 0.2..0.6 and t = 0.5 the halves cover 0.2..0.4 and
    // 0.4..0.6.
    const float mid = mT1 + t * (mT2 - mT1);
    left->mT1 = mT1;
    left->mT2 = mid;
    right->mT1 = mid;
    right->mT2 = mT2;
    return {left, right};
}

Line* Bezier::duplicate() const
{
    // The constructor takes a pointer to a mutable vector, so a const method has to pass a copy.
    // Only the points are carried over, not T1 and T2.
    std::vector<Vec2> points = mPoints;
    return new Bezier(&points);
}

bool Bezier::on(Vec2 p, float* t, float error)
{
    // p is compared with 151 sampled points, not with the arcs between them, so error has to cover
    // the sample spacing too. t is left untouched on a miss.
    const std::vector<Vec2>& lut = getLut(150);
    const float n = static_cast<float>(lut.size());
    int hits = 0;
    float sum = 0;
    for (size_t i = 0; i < lut.size(); ++i) {
        if ((lut[i] - p).length() < error) {
            ++hits;
            sum += static_cast<float>(i) / n;
        }
    }
    if (hits == 0) {
        return false;
    }
    if (t) {
        *t = sum / static_cast<float>(hits);
    }
    return true;
}

Vec2 Bezier::project(Vec2 p, float* t, float* distance)
{
    const int l = 150;
    const std::vector<Vec2>& lut = getLut(l);
    float md = 0;
    int m = 0;
    // The first pass finds the nearest sample; the second searches only between its two
    // neighbours.
    BezierUtil::closest(lut, p, &md, &m);
    float bestT;
    float bestD;
    // At either end one neighbour would lie outside 0..1, so the sample itself is the answer.
    if (m == 0 || m == l) {
        bestT = static_cast<float>(m) / l;
        bestD = md;
    } else {
        const float step = 0.1f / l;
        // One extra step makes sure rounding does not skip the upper neighbour. For m = 75 the
        // search runs from 74/150 to 76/150 in steps of 0.1/150.
        const float end = static_cast<float>(m + 1) / l + step;
        bestT = static_cast<float>(m - 1) / l;
        // Starts above the coarse distance so that a fine sample can take its place.
        bestD = md + 1;
        for (float s = bestT; s < end; s += step) {
            const float d = (p - compute(s)).length();
            if (d < bestD) {
                bestD = d;
                bestT = s;
            }
        }
    }
    if (t) {
        *t = bestT;
    }
    if (distance) {
        *distance = bestD;
    }
    return compute(bestT);
}

void Bezier::transform(const AffineT<float>& m)
{
    mapPoints(m);
    rebuild();
}

void Bezier::offset(Vec2 d)
{
    // The derived data is rebuilt only when the helper reports a change.
    if (offsetPoints(d)) {
        rebuild();
    }
}

void Bezier::rotate(Vec2 centre, float degrees)
{
    if (rotatePoints(centre, degrees)) {
        rebuild();
    }
}

void Bezier::scale(float factor)
{
    if (scalePoints(factor)) {
        rebuild();
    }
}

float Bezier::getTForX(float x, int tableSize)
{
    const std::vector<Vec2>& lut = getLut(tableSize);
    const float count = static_cast<float>(lut.size() - 1);
    bool allRight = true;
    bool allLeft = true;
    for (size_t i = 1; i < lut.size(); ++i) {
        const float lo = std::min(lut[i - 1].x, lut[i].x);
        const float hi = std::max(lut[i - 1].x, lut[i].x);
        // The first matching interval wins, so a curve that doubles back in x returns its smallest
        // matching t. With 10 intervals, a hit halfway through the fourth gives (3 + 0.5) / 10 =
        // 0.35.
        if (lo <= x && x <= hi) {
            Line piece(lut[i - 1], lut[i]);
            return (static_cast<float>(i - 1) + piece.getTForX(x, 0)) / count;
        }
        allRight = allRight && lo > x;
        allLeft = allLeft && hi < x;
    }
    // -1 means that the whole curve lies to the right of x; 2 is the result for the remaining
    // misses.
    if (allRight) {
        return -1;
    }
    return 2;
}

bool Bezier::isCurveSegment() const
{
    return true;
}

// ---- Intersection, reduction and fitting ----

void Bezier::intersects(Line* other, std::vector<Vec2>* results)
{
    if (!results) {
        return;
    }
    // A null curve asks for the crossings of this curve with itself.
    if (!other) {
        selfIntersects(results);
        return;
    }
    if (other->getOrder() == 1) {
        lineCurveIntersects(other->point(0), other->point(1), results);
        return;
    }
    Bezier* curve = dynamic_cast<Bezier*>(other);
    if (!curve) {
        return;
    }
    // reduce() allocates the pieces, so both lists are deleted once the results are stored.
    std::vector<Bezier*> mine;
    std::vector<Bezier*> theirs;
    reduce(&mine);
    curve->reduce(&theirs);
    curveIntersects(&mine, &theirs, results);
    deleteAll(mine);
    deleteAll(theirs);
}

void Bezier::lineCurveIntersects(Vec2 p1, Vec2 p2, std::vector<Vec2>* out)
{
    std::vector<float> ts;
    BezierUtil::roots(&mPoints, p1, p2, &ts);
    const Vec2 dir = p2 - p1;
    const float lenSq = dir.dot(dir);
    const float len = std::sqrt(lenSq);
    for (float t : ts) {
        const Vec2 p = get(t);
        // The roots put p on the infinite line up to rounding; whether it lies on the segment is decided along the
        // line, since a box test with a fixed tolerance misses every crossing of a horizontal or vertical line.
        const float s = lenSq > 0 ? (p - p1).dot(dir) / lenSq : 0.0f;
        const bool inside = lenSq > 0 ? BezierUtil::between(s, 0, 1)
                                      : BezierUtil::between(p.x, p1.x, p1.x) && BezierUtil::between(p.y, p1.y, p1.y);
        if (inside) {
            // A hit is a pair of parameters, not a position: t on this curve, then the fraction
            // along the line. On a line from (0, 0) to (10, 0), a crossing at (4, 0) stores (t,
            // 0.4).
            out->push_back(Vec2(t, len > 0 ? (p - p1).length() / len : 0.0f));
        }
    }
}

void Bezier::curveIntersects(std::vector<Bezier*>* a, std::vector<Bezier*>* b, std::vector<Vec2>* out)
{
    std::vector<std::pair<Bezier*, Bezier*>> pairs;
    for (Bezier* l : *a) {
        for (Bezier* r : *b) {
            // Only pairs that overlap go on to the iteration.
            if (l->overlaps(r)) {
                pairs.emplace_back(l, r);
            }
        }
    }
    for (const auto& p : pairs) {
        std::vector<Vec2> found;
        BezierUtil::pair_iteration(p.first, p.second, &found);
        out->insert(out->end(), found.begin(), found.end());
    }
}

void Bezier::selfIntersects(std::vector<Vec2>* out)
{
    std::vector<Bezier*> pieces;
    reduce(&pieces);
    const size_t n = pieces.size();
    if (n > 2) {
        // Neighbouring pieces share an end point that would show up as a crossing, so a piece is
        // compared only with those at least two places on. Four pieces give 0 with 2 and 3, then 1
        // with 3.
        for (size_t i = 0; i + 2 < n; ++i) {
            std::vector<Bezier*> left{pieces[i]};
            std::vector<Bezier*> right(pieces.begin() + static_cast<std::ptrdiff_t>(i + 2), pieces.end());
            curveIntersects(&left, &right, out);
        }
    }
    // left and right only borrow the pointers; pieces owns them and frees them once.
    deleteAll(pieces);
}

// When a handle lies on its end point the derivative there is zero, so the direction to the
// nearest differing control point is used. Points (0, 0), (0, 0), (2, 0), (3, 0) give (2, 0) at
// the start. Only the direction is meaningful, and it stays zero when all points coincide.
Vec2 Bezier::endTangent(bool atEnd) const
{
    const Vec2 d = derivative(atEnd ? 1.0f : 0.0f);
    if (d.x != 0 || d.y != 0) {
        return d;
    }
    if (atEnd) {
        for (int i = mOrder - 1; i >= 0; --i) {
            if (mPoints[i] != mPoints[mOrder]) {
                return mPoints[mOrder] - mPoints[i];
            }
        }
    } else {
        for (int i = 1; i <= mOrder; ++i) {
            if (mPoints[i] != mPoints[0]) {
                return mPoints[i] - mPoints[0];
            }
        }
    }
    return d;
}

bool Bezier::simple() const
{
    if (mOrder == 3) {
        const float a1 = BezierUtil::angle(mPoints[0], mPoints[3], mPoints[1]);
        const float a2 = BezierUtil::angle(mPoints[0], mPoints[3], mPoints[2]);
        // Handles on opposite sides of the chord make an S shape, which is not simple.
        if ((a1 > 0 && a2 < 0) || (a1 < 0 && a2 > 0)) {
            return false;
        }
    }
    const Vec2 na = unitNormal(endTangent(false));
    const Vec2 nb = unitNormal(endTangent(true));
    // Rounding can push the cosine of parallel normals just past 1.
    const float c = std::min(1.0f, std::max(-1.0f, na.dot(nb)));
    // The limit is 60 degrees between the end normals, so an arc that turns by 90 degrees has to
    // be cut.
    return std::fabs(std::acos(c)) < 1.0471976f;
}

// Works in two passes: first cut at the parameters from extrema(), then cut those pieces further
// until simple() accepts them. The caller must delete the pieces; clear() drops old pointers
// without freeing them.
void Bezier::reduce(std::vector<Bezier*>* out) const
{
    out->clear();
    std::vector<float> xs;
    std::vector<float> ys;
    std::vector<float> cuts;
    extrema(&xs, &ys, &cuts);
    // Both ends are needed as cut points, and adding 0 in front and 1 at the back keeps the list
    // in order.
    if (!contains(cuts, 0)) {
        cuts.insert(cuts.begin(), 0.0f);
    }
    if (!contains(cuts, 1)) {
        cuts.push_back(1.0f);
    }

    std::vector<Bezier*> firstPass;
    for (size_t i = 1; i < cuts.size(); ++i) {
        const float a = cuts[i - 1];
        const float b = cuts[i];
        if (b == a) {
            // A repeated root would make a point-sized piece.
            continue;
        }
        // The casts here rely on subline() of a Bezier returning a Bezier.
        Line* piece = subline(a, b);
        piece->setT1(a);
        piece->setT2(b);
        firstPass.push_back(static_cast<Bezier*>(piece));
    }

    const float step = 0.01f;
    bool stopped = false;
    for (Bezier* p : firstPass) {
        if (stopped) {
            break;
        }
        const float range = p->getT2() - p->getT1();
        float t1 = 0;
        bool cut = true;
        while (cut && t1 < 1) {
            cut = false;
            // Lengthens the trial piece in steps of 0.01 until it is no longer simple, then goes
            // back one step and keeps that length. The unique_ptr frees the trial pieces.
            for (float t2 = t1 + step; t2 <= 1.01f; t2 += step) {
                std::unique_ptr<Line> s(p->subline(t1, t2));
                if (static_cast<Bezier*>(s.get())->simple()) {
                    continue;
                }
                t2 -= step;
                // Not even one step is simple, so the whole reduction ends and out holds the
                // pieces found so far.
                if (std::fabs(t1 - t2) < step) {
                    stopped = true;
                    break;
                }
                Line* piece = p->subline(t1, t2);
                // t1 and t2 are relative to p and are mapped to the source curve: for p covering
                // 0.5..1, a cut from 0 to 0.4 covers 0.5..0.7.
                piece->setT1(p->getT1() + range * t1);
                piece->setT2(p->getT1() + range * t2);
                out->push_back(static_cast<Bezier*>(piece));
                t1 = t2;
                cut = true;
                break;
            }
            if (stopped) {
                break;
            }
        }
        // The loop ended with the rest being simple, so the stretch up to 1 becomes the last
        // piece.
        if (!stopped && t1 < 1) {
            Line* piece = p->subline(t1, 1);
            piece->setT1(p->getT1() + range * t1);
            piece->setT2(p->getT2());
            out->push_back(static_cast<Bezier*>(piece));
        }
    }
    deleteAll(firstPass);
}

void Bezier::inflections(std::vector<float>* out) const
{
    std::vector<Vec2> points = mPoints;
    BezierUtil::inflection(&points, out);
}

bool Bezier::computeDirection() const
{
    // The sign tells on which side of the chord the first handle lies.
    return BezierUtil::angle(mPoints[0], mPoints[mOrder], mPoints[1]) > 0;
}

// Turns a quadratic into a cubic of the same shape by mixing neighbouring points in thirds: x
// values 0, 3, 6 become 0, 2, 4, 6. A cubic is returned as a copy.
Bezier* Bezier::raise() const
{
    if (mOrder != 2) {
        return static_cast<Bezier*>(duplicate());
    }
    const float k = static_cast<float>(mPoints.size());
    std::vector<Vec2> q;
    q.push_back(mPoints[0]);
    for (size_t i = 1; i < mPoints.size(); ++i) {
        const float fi = static_cast<float>(i);
        q.push_back(mPoints[i] * ((k - fi) / k) + mPoints[i - 1] * (fi / k));
    }
    q.push_back(mPoints.back());
    return new Bezier(&q);
}

// Finds the helper points for a curve from s to e that passes through b at t. C lies on the chord,
// and A lies on the line through C and B; for a quadratic, A is the handle itself.
void Bezier::getABC(int n, Vec2 s, Vec2 b, Vec2 e, Vec2* A, Vec2* B, Vec2* C, float t)
{
    const float u = BezierUtil::projection_ratio(t, n);
    const Vec2 c = s * u + e * (1 - u);
    *C = c;
    *A = b + (b - c) / BezierUtil::abcratio(t, n);
    *B = b;
}

Bezier* Bezier::quadraticFromPoints(Vec2 p1, Vec2 p2, Vec2 p3, float t)
{
    // At t = 0 or 1 the passing point is an end point, so it replaces that end and the curve
    // becomes straight.
    if (t == 0) {
        return new Bezier(p2, p2, p3);
    }
    if (t == 1) {
        return new Bezier(p1, p2, p2);
    }
    Vec2 A;
    Vec2 B;
    Vec2 C;
    getABC(2, p1, p2, p3, &A, &B, &C, t);
    return new Bezier(p1, A, p3);
}

// Builds a cubic through b at parameter t, with its tangent there parallel to the chord. t must
// lie strictly between 0 and 1 and s must differ from e, because the steps divide by t, 1 - t and
// the chord length.
Bezier* Bezier::cubicFromPoints(Vec2 s, Vec2 b, Vec2 e, float t)
{
    Vec2 A;
    Vec2 B;
    Vec2 C;
    getABC(3, s, b, e, &A, &B, &C, t);
    const float d1 = (b - C).length();
    // Splits the tangent around b in the ratio t to 1 - t: with t = 0.25 and d1 = 1, d2 is 3.
    const float d2 = d1 * (1 - t) / t;
    const Vec2 l = (e - s) / (e - s).length();
    const Vec2 e1 = b - l * d1;
    const Vec2 e2 = b + l * d2;
    // Runs de Casteljau's steps backwards: from the points beside b to the middle level, then out
    // to the two handles.
    const Vec2 w1 = A + (e1 - A) / (1 - t);
    const Vec2 w2 = A + (e2 - A) / t;
    const Vec2 c1 = s + (w1 - s) / t;
    const Vec2 c2 = e + (w2 - e) / (1 - t);
    return new Bezier(s, c1, c2, e);
}

} // namespace Core
} // namespace NQVideoEngine
