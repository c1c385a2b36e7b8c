/*
 * Stateless maths behind the curve classes: arc length, roots, inflections, line intersections and
 * the search for where two curves meet. The root finders share one path: align turns the points so
 * that a given line becomes the x axis, the y values are then solved as a Bernstein polynomial,
 * and appendUnitRoot keeps the parameters within [0, 1]. The curve search halves both curves level
 * by level, drops pairs whose boxes are apart and merges near-equal results through EntryIndex.
 * Results go into vectors supplied by the caller; some functions clear them first and others
 * append.
 */
#include "core/geometry/BezierUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <unordered_map>

#include "core/geometry/Bezier.h"

namespace NQVideoEngine {
namespace Core {
namespace BezierUtil {

const int mTvalueSize = 24;

// Sample positions on [-1, 1], stored as negative and positive pairs. Entry i belongs to weight i
// of mCvalues, so the two tables must keep the same order and size.
const float mTvalues[24] = {
    -0.06405689286260563f,
    0.06405689286260563f,
    -0.19111886747361631f,
    0.19111886747361631f,
    -0.3150426796961634f,
    0.3150426796961634f,
    -0.43379350762604513f,
    0.43379350762604513f,
    -0.54542147138883956f,
    0.54542147138883956f,
    -0.64809365193697555f,
    0.64809365193697555f,
    -0.74012419157855436f,
    0.74012419157855436f,
    -0.82000198597390295f,
    0.82000198597390295f,
    -0.88641552700440107f,
    0.88641552700440107f,
    -0.9382745520027328f,
    0.9382745520027328f,
    -0.97472855597130947f,
    0.97472855597130947f,
    -0.99518721999702131f,
    0.99518721999702131f,
};

// Weights for mTvalues. They add up to 2, the width of [-1, 1], which is why length halves its
// sum.
const float mCvalues[24] = {
    0.12793819534675224f,
    0.12793819534675224f,
    0.12583745634682839f,
    0.12583745634682839f,
    0.12167047292780335f,
    0.12167047292780335f,
    0.11550566805372561f,
    0.11550566805372561f,
    0.10744427011596562f,
    0.10744427011596562f,
    0.097618652104113898f,
    0.097618652104113898f,
    0.086190161531953219f,
    0.086190161531953219f,
    0.073346481411080272f,
    0.073346481411080272f,
    0.059298584915436658f,
    0.059298584915436658f,
    0.044277438817419676f,
    0.044277438817419676f,
    0.028531388628933813f,
    0.028531388628933813f,
    0.012341229799987334f,
    0.012341229799987334f,
};

bool approximately(float a, float b, float precision)
{
    return precision >= std::fabs(a - b);
}

// Expects m <= M. The ends are widened by 1e-6, so 1.0000005 still counts as between 0 and 1.
bool between(float v, float m, float M)
{
    return (m <= v && v <= M) || std::fabs(v - m) <= 1e-6f || std::fabs(v - M) <= 1e-6f;
}

float arcfn(float t, DerivativeFunction derivative, Bezier* curve)
{
    return derivative(t, curve).length();
}

// Gauss-Legendre quadrature of the speed over t in [0, 1]. Each sample moves from [-1, 1] to [0,
// 1] by 0.5 * x + 0.5, and the final factor 0.5 accounts for the halved interval: a constant speed
// of 5 gives 0.5 * 2 * 5 = 5.
float length(DerivativeFunction derivative, Bezier* curve)
{
    float sum = 0;
    for (int i = 0; i < mTvalueSize; ++i) {
        sum += mCvalues[i] * arcfn(0.5f * mTvalues[i] + 0.5f, derivative, curve);
    }
    return 0.5f * sum;
}

float angle(Vec2T<float> o, Vec2T<float> a, Vec2T<float> b)
{
    const Vec2T<float> d1 = a - o;
    const Vec2T<float> d2 = b - o;
    const float cross = d1.x * d2.y - d2.x * d1.y;
    return std::atan2(cross, d1.dot(d2) / (d1.length() * d2.length()));
}

// Linear scan; the strict comparison keeps the first of several equally near points. With no
// points the index is 0 and the distance keeps its huge start value, so callers should test for an
// empty list. Either output may be null.
void closest(const std::vector<Vec2T<float>>& points, Vec2T<float> p, float* distance, int* index)
{
    float best = 9.223372e18f;
    int bestIndex = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const float d = (points[i] - p).length();
        if (d < best) {
            best = d;
            bestIndex = static_cast<int>(i);
        }
    }
    if (distance) {
        *distance = best;
    }
    if (index) {
        *index = bestIndex;
    }
}

namespace {
// Roots of the quadratic Bernstein polynomial a, b, c in the order (a - b + s) / d, (a - b - s) / d, with
// s = sqrt(b^2 - a c). The root that would lose its digits to cancellation when d is small is taken in the
// equivalent form a / (a - b -+ s).
void quadraticRoots(float a, float b, float c, std::vector<float>* out)
{
    // For 0, 1, 0 this gives d = -2 and s = 1, hence the roots 0 and 1. A negative radicand makes
    // both roots NaN, and they are still appended, so the caller has to filter them.
    const float d = a - 2 * b + c;
    if (d != 0) {
        const float s = std::sqrt(b * b - a * c);
        float plus = (a - b + s) / d;
        float minus = (a - b - s) / d;
        // The two numerators multiply to a * d, so either root can be written as a over the other
        // numerator. The sign of a - b tells which numerator adds magnitudes and which one
        // cancels.
        if (a - b >= 0) {
            const float q = a - b + s;
            if (q != 0) {
                minus = a / q;
            }
        } else {
            const float q = a - b - s;
            if (q != 0) {
                plus = a / q;
            }
        }
        out->push_back(plus);
        out->push_back(minus);
    } else if (b != c) {
        // With d = 0 the polynomial is linear. For 2, 0, -2 this gives 2 / 4 = 0.5. If b equals c
        // as well, the polynomial is constant and no root is reported.
        out->push_back((2 * b - c) / (2 * (b - c)));
    }
}
} // namespace

// Takes the Bernstein coefficients of a linear or quadratic polynomial, so 3, -1 gives 3 / 4 =
// 0.75. Roots are appended without clearing out and are not limited to [0, 1]; other sizes add
// nothing.
void droots(const std::vector<float>& values, std::vector<float>* out)
{
    if (values.size() == 2) {
        const float a = values[0];
        const float b = values[1];
        if (a != b) {
            out->push_back(a / (a - b));
        }
        return;
    }
    if (values.size() == 3) {
        quadraticRoots(values[0], values[1], values[2], out);
    }
}

// Moves p1 to the origin and turns p2 onto the positive x axis, so y becomes the signed distance
// from the line. With p1 = (1, 1) and p2 = (1, 3), the point (0, 1) becomes (0, 1). If p1 equals
// p2 the angle is 0 and the points are only shifted. Since out is cleared before points is read,
// the two must be different vectors.
void align(std::vector<Vec2T<float>>* points, Vec2T<float> p1, Vec2T<float> p2, std::vector<Vec2T<float>>* out)
{
    const float a = std::atan2(p2.y - p1.y, p2.x - p1.x);
    const float c = std::cos(a);
    const float s = std::sin(a);
    out->clear();
    for (const Vec2T<float>& p : *points) {
        const float dx = p.x - p1.x;
        const float dy = p.y - p1.y;
        out->push_back(Vec2T<float>(dx * c + dy * s, -dx * s + dy * c));
    }
}

namespace {
void appendUnitRoot(float t, std::vector<float>* out)
{
    // NaN fails both comparisons, so this test also discards the results of square roots of
    // negative numbers.
    if (t >= 0 && t <= 1) {
        out->push_back(t);
    }
}

float cubeRoot(float v)
{
    const float e = 0.33333334f;
    // std::pow returns NaN for a negative base with a fractional exponent, so the sign is handled
    // separately: -8 gives -2.
    return v < 0 ? -std::pow(-v, e) : std::pow(v, e);
}

// Zeros of the cubic Bernstein polynomial with coefficients pa..pd whose cubic term vanishes: solved in power
// form as a quadratic, or as a linear polynomial.
void lowerDegreeRoots(float pa, float pb, float pc, float scale, std::vector<float>* out)
{
    const float a2 = 3 * (pa - 2 * pb + pc);
    const float a1 = 3 * (pb - pa);
    const float a0 = pa;
    // For 1, 0, -1 the quadratic term is 0 and a1 is -3, which gives t = 1/3. When a1 is zero too,
    // the polynomial is constant and nothing is reported, even for a curve lying on the line.
    if (std::fabs(a2) <= 1e-6f * scale) {
        if (a1 != 0) {
            appendUnitRoot(-a0 / a1, out);
        }
        return;
    }
    const float disc = a1 * a1 - 4 * a2 * a0;
    if (disc < 0) {
        return;
    }
    const float sq = std::sqrt(disc);
    appendUnitRoot((-a1 + sq) / (2 * a2), out);
    appendUnitRoot((-a1 - sq) / (2 * a2), out);
}
} // namespace

// Finds where a curve of three or four points meets the infinite line through p1 and p2; whether a
// hit lies between p1 and p2 is left to the caller. The results replace the contents of out and
// are not sorted. Other point counts give an empty result.
void roots(std::vector<Vec2T<float>>* points, Vec2T<float> p1, Vec2T<float> p2, std::vector<float>* out)
{
    out->clear();
    std::vector<Vec2T<float>> aligned;
    align(points, p1, p2, &aligned);
    if (aligned.size() == 3) {
        std::vector<float> all;
        quadraticRoots(aligned[0].y, aligned[1].y, aligned[2].y, &all);
        for (float t : all) {
            appendUnitRoot(t, out);
        }
        return;
    }
    if (aligned.size() != 4) {
        return;
    }
    const float pa = aligned[0].y;
    const float pb = aligned[1].y;
    const float pc = aligned[2].y;
    const float pd = aligned[3].y;
    const float d = -pa + 3 * pb - 3 * pc + pd;
    // The threshold grows with the largest y value, so scaling the curve up or down does not
    // change which branch is taken.
    const float scale = std::max(std::max(std::fabs(pa), std::fabs(pb)), std::max(std::fabs(pc), std::fabs(pd)));
    if (std::fabs(d) <= 1e-6f * scale) {
        // Dividing by a vanishing cubic coefficient would give non-numbers.
        lowerDegreeRoots(pa, pb, pc, scale, out);
        return;
    }
    // Cardano's method: dividing by d gives t^3 + A t^2 + B t + C, and t = u - A / 3 removes the
    // square term, leaving u^3 + p u + q. The sign of disc then tells how many real roots exist.
    const float A = (3 * pa - 6 * pb + 3 * pc) / d;
    const float B = (-3 * pa + 3 * pb) / d;
    const float C = pa / d;
    const float p = (3 * B - A * A) / 3;
    const float q = (2 * A * A * A - 9 * A * B + 27 * C) / 27;
    const float q2 = q / 2;
    const float disc = q2 * q2 + p / 3 * (p / 3) * (p / 3);
    const float e = 0.33333334f;
    if (disc < 0) {
        const float mp3 = -p / 3;
        const float r = std::sqrt(mp3 * mp3 * mp3);
        // Rounding can push the ratio slightly past 1 or -1, where acos would return NaN. r is not
        // zero here, because disc < 0 requires a negative p.
        const float c = std::min(1.0f, std::max(-1.0f, -q / (2 * r)));
        const float phi = std::acos(c);
        const float k = 2 * std::pow(r, e);
        // Three real roots, a third of a turn apart. With A = -1.5, B = 0.6875 and C = -0.09375, p
        // is -0.0625 and q is 0, so k is about 0.2887 and the roots come out as 0.75, 0.25 and
        // 0.5, in that order.
        appendUnitRoot(k * std::cos(phi / 3) - A / 3, out);
        appendUnitRoot(k * std::cos((phi + 6.2831855f) / 3) - A / 3, out);
        appendUnitRoot(k * std::cos((phi + 12.566371f) / 3) - A / 3, out);
    } else if (disc == 0) {
        // A repeated root: -u is the double one and is reported once. If u is 0, both lines yield
        // the same parameter.
        const float u = q2 < 0 ? std::pow(-q2, e) : -std::pow(q2, e);
        appendUnitRoot(2 * u - A / 3, out);
        appendUnitRoot(-u - A / 3, out);
    } else {
        const float sd = std::sqrt(disc);
        // One real root. Either operand may be negative, hence cubeRoot instead of a plain power.
        appendUnitRoot(cubeRoot(sd - q2) - cubeRoot(q2 + sd) - A / 3, out);
    }
}

void inflection(std::vector<Vec2T<float>>* points, std::vector<float>* out)
{
    out->clear();
    if (points->size() < 4) {
        return;
    }
    std::vector<Vec2T<float>> p;
    // Laying the chord on the x axis makes the first point zero and the last y zero. Most terms of
    // the cross product of first and second derivative then vanish, leaving the four products
    // below.
    align(points, (*points)[0], (*points)[3], &p);
    const float a = p[2].x * p[1].y;
    const float b = p[3].x * p[1].y;
    const float c = p[1].x * p[2].y;
    const float d = p[3].x * p[2].y;
    const float k1 = 18 * (-3 * a + 2 * b + 3 * c - d);
    const float k2 = 18 * (3 * a - b - 3 * c);
    const float k3 = 18 * (c - a);
    if (std::fabs(k1) <= 1e-6f) {
        // The quadratic term vanishes (a symmetric S-curve, for one): the single root of k2 t + k3.
        if (std::fabs(k2) > 1e-6f) {
            // The points (0, 0), (1, 1), (2, -1), (3, 0) give k1 = 0, k2 = 108 and k3 = -54, so
            // the inflection is at t = 0.5.
            appendUnitRoot(-k3 / k2, out);
        }
        return;
    }
    const float den = 2 * k1;
    if (std::fabs(den) <= 1e-6f) {
        return;
    }
    // A curve without real inflections has a negative radicand here; the NaN it produces is
    // dropped by appendUnitRoot.
    const float sq = std::sqrt(k2 * k2 - 4 * k1 * k3);
    appendUnitRoot((sq - k2) / den, out);
    appendUnitRoot(-(k2 + sq) / den, out);
}

namespace {

// Refinement of a pair of curve pieces stops at this depth; parameter ranges stop shrinking in single precision
// long before, so it only bounds input with non-finite or huge coordinates.
const int kMaxPairDepth = 32;
// Transversal crossings keep a handful of live pairs per level. Coincident or overlapping curves keep a band
// that doubles with every level; once it exceeds this many pairs they are reported at their current size.
const size_t kMaxLivePairs = 1024;

// Either a live pair, with both pieces set, or a finished one, with done set and only entry in
// use. The pieces are shared because one half can belong to two child pairs.
struct PairItem {
    std::shared_ptr<Bezier> a;
    std::shared_ptr<Bezier> b;
    bool done = false;
    Vec2T<float> entry;
};

float pieceMidpoint(const Bezier& c)
{
    // Averages the two parameter ends: 0.25 and 0.5 give 0.375. Midpoints below 0.00001 become
    // exactly 0.
    const float m = (c.getT1() + c.getT2()) * 100000.0f * 0.5f;
    return m >= 1 ? m / 100000.0f : 0.0f;
}

bool smallBox(Bezier& c)
{
    const RectT<float> box = c.getBbox();
    return box.width + box.height < 0.5f;
}

bool overlapsInclusive(Bezier& l, Bezier& r)
{
    const RectT<float> a = l.getBbox();
    const RectT<float> b = r.getBbox();
    // Touching boxes count as overlapping. Otherwise a crossing that falls exactly on a split
    // point, where the boxes share just an edge or a corner, could be lost.
    return a.x <= b.x + b.width && a.y <= b.y + b.height && b.x <= a.x + a.width && b.y <= a.y + a.height;
}

// Entries of a result list, bucketed by cells as wide as the duplicate tolerance, so that a new entry is compared
// with the entries of the nine neighbouring cells only.
class EntryIndex {
public:
    // Entries already in the list are indexed too, so later additions are checked against them.
    // The list is borrowed: it must outlive the index and change only through add, because the
    // cells store positions in it.
    explicit EntryIndex(std::vector<Vec2T<float>>* out)
        : mOut(out)
    {
        for (size_t i = 0; i < out->size(); ++i) {
            mCells[key(cell((*out)[i].x), cell((*out)[i].y))].push_back(i);
        }
    }

    void add(const Vec2T<float>& e)
    {
        const int64_t cx = cell(e.x);
        const int64_t cy = cell(e.y);
        for (int64_t dx = -1; dx <= 1; ++dx) {
            for (int64_t dy = -1; dy <= 1; ++dy) {
                auto it = mCells.find(key(cx + dx, cy + dy));
                if (it == mCells.end()) {
                    continue;
                }
                for (size_t i : it->second) {
                    const Vec2T<float>& o = (*mOut)[i];
                    // Coordinates are compared even within a matching bucket, so two cells that
                    // share a key cost extra comparisons but never drop an entry. The first of
                    // several near-equal entries stays.
                    if (std::fabs(o.x - e.x) <= kTolerance && std::fabs(o.y - e.y) <= kTolerance) {
                        return;
                    }
                }
            }
        }
        mCells[key(cx, cy)].push_back(mOut->size());
        mOut->push_back(e);
    }

private:
    static constexpr float kTolerance = 1e-6f;

    // Cells twice the tolerance wide: entries within the tolerance always lie in neighbouring cells.
    static int64_t cell(float v)
    {
        const double c = std::floor(static_cast<double>(v) / (2.0 * kTolerance));
        // Written as a negated range test so that NaN is caught as well. Converting such values to
        // int64_t would be undefined, and the limit leaves room for the neighbour offsets in add.
        if (!(c > -1e15 && c < 1e15)) {
            return c > 0 ? INT64_C(1000000000000000) : INT64_C(-1000000000000000);
        }
        return static_cast<int64_t>(c);
    }

    static uint64_t key(int64_t cx, int64_t cy)
    {
        return static_cast<uint64_t>(cx) * UINT64_C(0x9E3779B97F4A7C15) ^ static_cast<uint64_t>(cy);
    }

    std::vector<Vec2T<float>>* mOut;
    std::unordered_map<uint64_t, std::vector<size_t>> mCells;
};

std::shared_ptr<Bezier> ownedPiece(Line* piece)
{
    // Takes ownership of a half returned by split. The cast is unchecked, so the piece must really
    // be a Bezier.
    return std::shared_ptr<Bezier>(static_cast<Bezier*>(piece));
}

} // namespace

// Appends one entry per meeting of the curves: x is the parameter on c1 and y the parameter on c2,
// not a position in the plane. Existing entries in out are kept.
void pair_iteration(Bezier* c1, Bezier* c2, std::vector<Vec2T<float>>* out)
{
    if (!c1 || !c2 || !out) {
        return;
    }
    // Breadth first, keeping every pair at the position the depth-first recursion would visit it, so the entries
    // come out in the same order; finished pairs travel along as entries.
    std::vector<PairItem> items(1);
    // The empty deleter leaves the caller's curves alone, while the pieces made by split are freed
    // with the last pair using them.
    items[0].a = std::shared_ptr<Bezier>(c1, [](Bezier*) {});
    items[0].b = std::shared_ptr<Bezier>(c2, [](Bezier*) {});
    for (int depth = 0;; ++depth) {
        size_t live = 0;
        for (const PairItem& item : items) {
            live += item.done ? 0 : 1;
        }
        if (live == 0) {
            break;
        }
        // Once set, every live pair becomes an entry whatever its size, so the next pass finds
        // none live and the loop ends. One level can at most quadruple 1024 pairs, which caps the
        // list at 4096 live pairs.
        const bool stop = depth >= kMaxPairDepth || live > kMaxLivePairs;
        std::vector<PairItem> next;
        next.reserve(items.size() + 3 * live);
        for (PairItem& item : items) {
            if (item.done) {
                next.push_back(std::move(item));
                continue;
            }
            if (stop || (smallBox(*item.a) && smallBox(*item.b))) {
                PairItem leaf;
                leaf.done = true;
                leaf.entry = Vec2T<float>(pieceMidpoint(*item.a), pieceMidpoint(*item.b));
                next.push_back(std::move(leaf));
                continue;
            }
            std::pair<Line*, Line*> s1 = item.a->split(0.5f);
            std::pair<Line*, Line*> s2 = item.b->split(0.5f);
            const std::shared_ptr<Bezier> l1 = ownedPiece(s1.first);
            const std::shared_ptr<Bezier> r1 = ownedPiece(s1.second);
            const std::shared_ptr<Bezier> l2 = ownedPiece(s2.first);
            const std::shared_ptr<Bezier> r2 = ownedPiece(s2.second);
            // The order of these four pairs fixes the order of the results, and with it which of
            // two near-equal entries is kept.
            const std::pair<const std::shared_ptr<Bezier>*, const std::shared_ptr<Bezier>*> pairs[4]
                = {{&l1, &l2}, {&l1, &r2}, {&r1, &r2}, {&r1, &l2}};
            for (const auto& p : pairs) {
                if (overlapsInclusive(**p.first, **p.second)) {
                    PairItem child;
                    child.a = *p.first;
                    child.b = *p.second;
                    next.push_back(std::move(child));
                }
            }
        }
        items.swap(next);
    }
    EntryIndex index(out);
    for (const PairItem& item : items) {
        index.add(item.entry);
    }
}

// Intersects two infinite lines. Parallel or coincident lines return false and leave out
// untouched. The lines (0, 0)-(2, 2) and (0, 2)-(2, 0) give den = -8 and the point (1, 1).
bool lli8(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, Vec2T<float>* out)
{
    const float den = (x1 - x2) * (y3 - y4) - (y1 - y2) * (x3 - x4);
    if (den == 0) {
        return false;
    }
    const float n1 = x1 * y2 - y1 * x2;
    const float n2 = x3 * y4 - y3 * x4;
    *out = Vec2T<float>((n1 * (x3 - x4) - (x1 - x2) * n2) / den, (n1 * (y3 - y4) - (y1 - y2) * n2) / den);
    return true;
}

// Unlike lli8, this accepts only a point lying on both segments, ends included. s and u are the
// fractions along the first and second segment; for (0, 0)-(2, 2) and (0, 2)-(2, 0) both are 0.5.
// out is written only on success.
bool lli4(Vec2T<float> p1, Vec2T<float> p2, Vec2T<float> p3, Vec2T<float> p4, Vec2T<float>* out)
{
    const Vec2T<float> d = p2 - p1;
    const Vec2T<float> e = p4 - p3;
    const float den = d.x * e.y - d.y * e.x;
    if (den == 0) {
        return false;
    }
    const Vec2T<float> w = p3 - p1;
    const float s = (w.x * e.y - w.y * e.x) / den;
    const float u = (w.x * d.y - w.y * d.x) / den;
    if (s >= 0 && s <= 1 && u >= 0 && u <= 1) {
        *out = p1 + d * s;
        return true;
    }
    return false;
}

bool lli(Vec2T<float> a, Vec2T<float> b, Vec2T<float>* out)
{
    return lli4(a, a, b, b, out);
}

Bezier* makeline(Vec2T<float> p1, Vec2T<float> p2)
{
    const Vec2T<float> d = p2 - p1;
    // Inner control points at one and two thirds make the cubic run at constant speed, so t = 0.25
    // lies a quarter of the way along. The caller owns the new curve.
    return new Bezier(p1, p1 + d / 3.0f, p1 + d * 2.0f / 3.0f, p2);
}

RectT<float> find_bbox(std::vector<Bezier*>* curves)
{
    if (!curves || curves->empty()) {
        return RectT<float>();
    }
    float x0 = std::numeric_limits<float>::max();
    float y0 = std::numeric_limits<float>::max();
    // lowest() is needed because min() is the smallest positive float, which would be wrong for
    // boxes at negative coordinates.
    float x1 = std::numeric_limits<float>::lowest();
    float y1 = std::numeric_limits<float>::lowest();
    for (Bezier* c : *curves) {
        const RectT<float> b = c->getBbox();
        x0 = std::min(x0, b.x);
        y0 = std::min(y0, b.y);
        x1 = std::max(x1, b.x + b.width);
        y1 = std::max(y1, b.y + b.height);
    }
    return RectT<float>(x0, y0, x1 - x0, y1 - y0);
}

// For t = 0.5 and n = 3, s is 0.25 and the ratio is 0.75 / 0.25 = 3.
float abcratio(float t, int n)
{
    if (t == 0 || t == 1) {
        return t;
    }
    const float s = std::pow(t, static_cast<float>(n)) + std::pow(1 - t, static_cast<float>(n));
    return std::fabs((s - 1) / s);
}

// The same ratio at t = 0.5, where both powers equal x and s becomes 2 * x; n = 2 gives 1.
float abcratio(int n)
{
    const float x = std::pow(2.0f, static_cast<float>(-n));
    return std::fabs((2 * x - 1) / (2 * x));
}

// Share of (1 - t)^n in the sum of both powers: t = 0.25 and n = 2 give 0.5625 / 0.625 = 0.9.
float projection_ratio(float t, int n)
{
    if (t == 0 || t == 1) {
        return t;
    }
    const float mt = std::pow(1 - t, static_cast<float>(n));
    return mt / (std::pow(t, static_cast<float>(n)) + mt);
}

// At t = 0.5 both powers are equal, so the share is one half for every n.
float projection_ratio(int /*n*/)
{
    return 0.5f;
}

} // namespace BezierUtil
} // namespace Core
} // namespace NQVideoEngine
