/*
 * Cuts path outlines down to a start–end range of their length, turned along the outline by an
 * offset. Each run reduces the loaded values to a range in length fractions, which may pass 1 and
 * then splits into two. Depending on the trim type, that range is cut from every outline
 * separately or from all outlines laid end to end. A measure holds the segment lengths of one
 * outline, and a trim object turns length fractions into points using that measure and its own
 * copy of the points. Results are written back into the outline lists of the paths, which are then
 * marked changed.
 */
#include "shapes/PLTrimEffector.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "core/JxSeconds.h"
#include "core/TimeUnit.h"
#include "shapes/PLPath.h"

namespace NQVideoEngine {
namespace Core {

const char* const PLTrimEffector::kMatchName = "ADBE Vector Filter - Trim";

namespace {

double clampUnit(double t)
{
    // NaN reads as 0.
    return t > 0 ? std::min(t, 1.0) : 0.0;
}

float clampUnitF(float t)
{
    // The comparison is false for NaN, so NaN gives 0 here too.
    return t > 0 ? std::min(t, 1.0f) : 0.0f;
}

// The length fraction within one piece; a piece of no length is at its start.
double localFraction(double at, double pieceEnd, double pieceLength)
{
    // A piece of length 300 that ends at 400 starts at 100, so a position of 200 gives 100 / 300,
    // about 0.333.
    return pieceLength > 0 ? (at - (pieceEnd - pieceLength)) / pieceLength : 0.0;
}

} // namespace

PLPathCacheMeasure::PLPathCacheMeasure(PLPathCache* c)
    : cache(c)
{
    // With no path or fewer than two points the segment lists stay empty, which getPosition reads
    // as "no segments".
    if (!c || !c->path || c->points.size() < 2) {
        return;
    }
    const std::vector<Vec2T<double>>& p = c->points;
    segmentLengths.reserve(p.size() - 1);
    segmentStarts.reserve(p.size() - 1);
    double total = 0;
    for (size_t i = 0; i + 1 < p.size(); ++i) {
        const double dx = p[i].x - p[i + 1].x;
        const double dy = p[i].y - p[i + 1].y;
        double length = static_cast<double>(std::sqrt(static_cast<float>(dx * dx + dy * dy)));
        // A segment with an infinite or NaN length counts as 0, so one bad point cannot spoil the
        // running total and every start after it.
        if (!std::isfinite(length)) {
            length = 0;
        }
        // The start is stored before the length is added: lengths 10, 30, 20 give starts 0, 10, 40
        // and a total of 60.
        segmentStarts.push_back(total);
        segmentLengths.push_back(length);
        total += length;
    }
    totalLength = total;
}

// Takes a copy of the points, so the caller may overwrite the outline's own points and still cut
// further ranges from this object.
void PLPathCacheTrim::init(PLPathCache* c)
{
    path = c->path;
    transform = c->transform;
    closed = c->closed;
    points = c->points;
    measure = std::make_shared<PLPathCacheMeasure>(c);
}

// Reuses a measure computed earlier, so cutting a second range does not walk the outline again. A
// null measure, or one without an outline, leaves path, points and flags as they were.
void PLPathCacheTrim::init(std::shared_ptr<PLPathCacheMeasure>& m)
{
    measure = m;
    if (m && m->cache) {
        path = m->cache->path;
        transform = m->cache->transform;
        closed = m->cache->closed;
        points = m->cache->points;
    }
}

// Finds the segment holding the length fraction t and the fraction within it. With segment lengths
// 10, 30, 20 and t = 0.5 the target is 30; segment 1 starts at 10, so the result is segment 1 at
// 20 / 30, about 0.667.
void PLPathCacheTrim::getPosition(double t, size_t& segment, double& segmentT) const
{
    t = clampUnit(t);
    const size_t n = points.size();
    const size_t segments = measure ? measure->segmentLengths.size() : 0;
    if (t == 0 || segments == 0 || n < 2) {
        segment = 0;
        segmentT = t == 1 ? 1 : 0;
        return;
    }
    // The end is answered directly, so rounding in the total cannot leave the last point slightly
    // short.
    if (t == 1) {
        segment = n - 2;
        segmentT = 1;
        return;
    }
    const std::vector<double>& starts = measure->segmentStarts;
    const std::vector<double>& lengths = measure->segmentLengths;
    const size_t last = std::min(n - 2, segments - 1);
    const double target = measure->totalLength * t;
    // The first guess treats all segments as equally long; the walk below then corrects it
    // forwards or backwards, which takes few steps when the points are evenly spaced.
    size_t s = std::min(static_cast<size_t>(static_cast<double>(n - 2) * t), last);
    if (target >= starts[s]) {
        // The strict comparison keeps a target lying exactly on a vertex at the end of the earlier
        // segment when walking forwards.
        while (s < last && target > starts[s + 1]) {
            ++s;
        }
    } else {
        while (target < starts[s] && s > 0) {
            --s;
        }
    }
    segment = s;
    segmentT = lengths[s] > 0 ? clampUnit((target - starts[s]) / lengths[s]) : 0.0;
}

Vec2T<double> PLPathCacheTrim::getPointAt(size_t segment, double segmentT) const
{
    if (points.empty() || segment >= points.size() - 1) {
        return Vec2T<double>();
    }
    const Vec2T<double>& p = points[segment];
    const Vec2T<double>& q = points[segment + 1];
    // Both ends return the stored vertex in full double precision. Only points in between go
    // through float, and trimPath relies on exact vertices to recognise repeated ones.
    if (segmentT == 0) {
        return p;
    }
    if (segmentT == 1) {
        return q;
    }
    const float t = static_cast<float>(segmentT);
    auto mix = [t](double a, double b) {
        const float fa = static_cast<float>(a);
        const float fb = static_cast<float>(b);
        // Equal coordinates are passed through unmixed, so a horizontal or vertical edge stays
        // exactly so.
        return fa == fb ? static_cast<double>(fa) : static_cast<double>((1 - t) * fa + t * fb);
    };
    return Vec2T<double>(mix(p.x, q.x), mix(p.y, q.y));
}

// Appends the part between two length fractions to out. An empty range appends nothing, and the
// full range replaces out with all points and keeps the closed flag; any other cut is open.
void PLPathCacheTrim::trimPath(double start, double end, std::vector<Vec2T<double>>& out, bool& isClosed) const
{
    if (start == end || points.size() < 2) {
        isClosed = false;
        return;
    }
    const double lo = std::max(std::min(start, end), 0.0);
    const double hi = std::min(std::max(lo, end), 1.0);
    if (lo == 0 && hi == 1) {
        out = points;
        isClosed = closed;
        return;
    }
    isClosed = false;
    size_t i0 = 0;
    size_t i1 = 0;
    double t0 = 0;
    double t1 = 0;
    getPosition(lo, i0, t0);
    getPosition(hi, i1, t1);
    // A cut that ends on a vertex would name that vertex twice; consecutive equal points collapse.
    const size_t first = out.size();
    auto add = [&](const Vec2T<double>& p) {
        if (out.size() == first || out.back() != p) {
            out.push_back(p);
        }
    };
    if (i0 == i1) {
        add(getPointAt(i0, t0));
        if (t1 != t0) {
            add(getPointAt(i0, t1));
        }
        return;
    }
    // From here the cut spans several segments: the start point, the vertices between, then the
    // end point. With lengths 10, 30, 20 and the range 0.5 to 1, that is a point in segment 1,
    // then vertices 2 and 3.
    add(getPointAt(i0, t0));
    if (t0 < 1) {
        add(points[i0 + 1]);
    }
    for (size_t i = i0 + 2; i < i1; ++i) {
        add(points[i]);
    }
    // When the two segments are neighbours this vertex was already added above, and add drops the
    // repeat. At t1 = 0 the end point below is this same vertex.
    if (t1 > 0) {
        add(points[i1]);
    }
    add(getPointAt(i1, t1));
}

const StreamTable<PLTrimEffector>& PLTrimEffector::streamTable()
{
    using Row = StreamTable<PLTrimEffector>::Row;
    // Built once on first use and shared by all instances; the rows hold member pointers, so each
    // call names the object to work on.
    static const StreamTable<PLTrimEffector> table(&PLTrimEffector::mStreams,
        {
            Row("ADBE Vector Trim Start", "Start", PropertyValue::kOneD)
                .in(&PLTrimEffector::mStartStream)
                .loads(&PLTrimEffector::mStart, true),
            Row("ADBE Vector Trim End", "End", PropertyValue::kOneD)
                .in(&PLTrimEffector::mEndStream)
                .loads(&PLTrimEffector::mEnd, true),
            Row("ADBE Vector Trim Offset", "Offset", PropertyValue::kOneD)
                .in(&PLTrimEffector::mOffsetStream)
                .loads(&PLTrimEffector::mOffset),
            Row("ADBE Vector Trim Type", "Trim Multiple Shapes", PropertyValue::kOneD)
                .in(&PLTrimEffector::mTypeStream)
                .loads(&PLTrimEffector::mTrimType, true),
        });
    return table;
}

PLTrimEffector::PLTrimEffector()
    : PLEffector(kMatchName)
{
    streamTable().create(*this);
}

PLTrimEffector::PLTrimEffector(const PLTrimEffector& other)
    : PLEffector(other)
{
    streamTable().copy(*this, other);
}

PLTrimEffector::~PLTrimEffector() = default;

std::shared_ptr<PLEffector> PLTrimEffector::copy() const
{
    return std::make_shared<PLTrimEffector>(*this);
}

void PLTrimEffector::prepareForTime(const TimeUnit& time)
{
    // Marks the effector changed only when load returns true.
    if (streamTable().load(*this, JxSeconds2Milli(time.seconds()))) {
        markChanged();
    }
}

// Turns start, end and offset into one range and says how it must be cut. Start 0.25, end 0.75 and
// offset 180 give 0.75 to 1.25, that is two ranges: 0.75 to 1 and 0 to 0.25. The outputs are not
// written for kNothing.
PLTrimEffector::Cut PLTrimEffector::cut(double& shiftedStart, double& shiftedEnd) const
{
    const float s = clampUnitF(static_cast<float>(mStart));
    const float e = clampUnitF(static_cast<float>(mEnd));
    // Compared after clamping and in float, so values that are both above 1, or differ by less
    // than float can hold, also count as an empty range.
    if (s == e) {
        return Cut::kNothing;
    }
    // Start and end may come in either order; the range between them is the same.
    const double lo = std::min(s, e);
    const double hi = std::max(s, e);
    const double offset = std::isfinite(mOffset) ? mOffset : 0.0;
    const double x = offset / 360 + lo;
    // Keeps only the fractional part, so full turns of the offset drop out. trunc rounds towards
    // zero, so an offset of -90 with lo = 0 leaves -0.25, which the next step lifts to 0.75.
    shiftedStart = x - std::trunc(x);
    if (shiftedStart < 0) {
        shiftedStart += 1;
    }
    shiftedEnd = (hi - lo) + shiftedStart;
    // A full range counts as whole only when its start is unshifted. Start 0, end 1 and offset 90
    // give 0.25 to 1.25, which still splits the outline at 0.25.
    if (shiftedStart == 0 && std::min(shiftedEnd, 1.0) == 1) {
        return Cut::kWhole;
    }
    return shiftedEnd > 1 ? Cut::kTwoRanges : Cut::kOneRange;
}

// Uses the same classification as runEffector, so the count follows what a run will do: nothing
// for an empty or whole range, and the outline points twice when two ranges are cut.
size_t PLTrimEffector::workPoints() const
{
    double start = 0;
    double end = 1;
    switch (cut(start, end)) {
    case Cut::kNothing:
    case Cut::kWhole:
        return 0;
    case Cut::kOneRange:
        return outlinePoints();
    case Cut::kTwoRanges:
        return 2 * outlinePoints();
    }
    return 0;
}

void PLTrimEffector::runEffector()
{
    double shiftedStart = 0;
    double shiftedEnd = 1;
    const Cut kind = cut(shiftedStart, shiftedEnd);
    if (kind == Cut::kNothing) {
        dropPaths();
        return;
    }
    if (kind == Cut::kWhole) {
        return;
    }

    // The closing edge of a ring is measured and cut like any other.
    for (const std::shared_ptr<PLPath>& path : mPaths) {
        // A ring's last edge is implied by the flag and has no points of its own. Repeating the
        // first point at the end of the last piece, A B C becoming A B C A, gives that edge a
        // length. This must happen before anything is measured, and is skipped when the ends
        // already meet.
        if (!path->closedFlag() || path->pathCaches().empty()) {
            continue;
        }
        std::vector<std::shared_ptr<PLPathCache>>& caches = path->pathCaches();
        PLPathCache& first = *caches.front();
        PLPathCache& last = *caches.back();
        if (first.points.size() < 2 || last.points.size() < 2) {
            continue;
        }
        const Vec2T<double> a = first.points.front();
        const Vec2T<double> b = last.points.back();
        if (std::fabs(static_cast<float>(a.x - b.x)) > 1e-6f || std::fabs(static_cast<float>(a.y - b.y)) > 1e-6f) {
            last.points.push_back(a);
        }
    }

    // Type 0 applies the range to each outline by its own length. Any other type treats all
    // outlines of all paths as one run, in path order.
    if (mTrimType == 0) {
        PLPathCacheTrim trim;
        PLPathCache scratch;
        for (const std::shared_ptr<PLPath>& path : mPaths) {
            if (shiftedEnd > 1) {
                trimPath(path, shiftedStart, 1, 0, shiftedEnd - 1, trim, scratch);
            } else {
                trimPath(path, shiftedStart, shiftedEnd, trim, scratch);
            }
        }
        return;
    }

    std::vector<std::shared_ptr<PLPathCache>> outlines;
    for (const std::shared_ptr<PLPath>& path : mPaths) {
        for (const std::shared_ptr<PLPathCache>& c : path->pathCaches()) {
            outlines.push_back(c);
        }
    }
    if (outlines.empty()) {
        return;
    }
    std::vector<std::shared_ptr<PLPathCacheMeasure>> measures;
    mTotalLength = 0;
    mPieceLengths.assign(outlines.size(), 0);
    mPieceEnds.assign(outlines.size(), 0);
    for (size_t i = 0; i < outlines.size(); ++i) {
        measures.push_back(std::make_shared<PLPathCacheMeasure>(outlines[i].get()));
        mPieceLengths[i] = measures.back()->totalLength;
        mTotalLength += mPieceLengths[i];
        // Stores the running total after each piece: lengths 100 and 300 give ends 100 and 400.
        // getPosition searches these, so they must describe the same outlines as those passed to
        // trimPaths.
        mPieceEnds[i] = mTotalLength;
    }
    if (shiftedEnd > 1) {
        trimPaths(outlines, shiftedStart, 1, 0, shiftedEnd - 1, measures);
    } else {
        trimPaths(outlines, shiftedStart, shiftedEnd, measures);
    }
}

void PLTrimEffector::trimPath(
    const std::shared_ptr<PLPath>& path, double start, double end, PLPathCacheTrim& trim, PLPathCache& scratch)
{
    scratch.path = path.get();
    for (const std::shared_ptr<PLPathCache>& c : path->pathCaches()) {
        trim.init(c.get());
        // trimPath appends to its output and leaves it untouched for an empty range, so points of
        // the previous outline must be cleared first.
        scratch.points.clear();
        scratch.closed = false;
        trim.trimPath(start, end, scratch.points, scratch.closed);
        c->path = scratch.path;
        c->transform = scratch.transform;
        c->closed = scratch.closed;
        c->points = scratch.points;
    }
    path->markChanged();
}

// Cuts two ranges from each outline, for a range that wraps past the end. The existing outline
// object takes the first range and a new one right after it takes the second, so the two parts
// stay separate outlines.
void PLTrimEffector::trimPath(const std::shared_ptr<PLPath>& path, double start1, double end1, double start2,
    double end2, PLPathCacheTrim& trim, PLPathCache& scratch)
{
    scratch.path = path.get();
    std::vector<std::shared_ptr<PLPathCache>>& caches = path->pathCaches();
    const std::vector<std::shared_ptr<PLPathCache>> before = caches;
    std::vector<std::shared_ptr<PLPathCache>> result;
    result.reserve(before.size() * 2);
    for (const std::shared_ptr<PLPathCache>& c : before) {
        trim.init(c.get());
        scratch.points.clear();
        scratch.closed = false;
        trim.trimPath(start1, end1, scratch.points, scratch.closed);
        c->path = scratch.path;
        c->transform = scratch.transform;
        c->closed = scratch.closed;
        c->points = scratch.points;
        result.push_back(c);

        auto second = std::make_shared<PLPathCache>();
        second->path = scratch.path;
        second->transform = scratch.transform;
        // Still reads the untrimmed points, since trim holds its own copy while the outline's
        // points were replaced above.
        trim.trimPath(start2, end2, second->points, second->closed);
        result.push_back(second);
    }
    caches = std::move(result);
    path->markChanged();
}

void PLTrimEffector::getPosition(double fraction, size_t& piece, double& pieceT) const
{
    const double at = fraction * mTotalLength;
    for (size_t i = 0; i < mPieceEnds.size(); ++i) {
        // A position exactly on a border belongs to the end of the earlier piece, not to the start
        // of the next.
        if (at <= mPieceEnds[i]) {
            piece = i;
            pieceT = localFraction(at, mPieceEnds[i], mPieceLengths[i]);
            return;
        }
    }
    piece = 0;
    pieceT = 0;
}

// Appends the pieces between fractions a and b of the total length, with their paths in a parallel
// list. With lengths 100 and 300, the range 0.125 to 0.5 covers 50 to 200: the first outline from
// 0.5 to 1, then the second from 0 to about 0.333.
void PLTrimEffector::trimPaths(const std::vector<std::shared_ptr<PLPathCache>>& outlines, double a, double b,
    std::vector<std::shared_ptr<PLPathCacheMeasure>>& measures, std::vector<PLPath*>& outPaths,
    std::vector<std::shared_ptr<PLPathCache>>& outOutlines)
{
    if (outlines.empty() || measures.size() < outlines.size() || mPieceEnds.size() < outlines.size()) {
        return;
    }
    size_t g = 0;
    size_t f = 0;
    double l = 0;
    double h = 0;
    getPosition(a, g, l);
    getPosition(b, f, h);
    auto cut = [&](size_t i, double from, double to) {
        PLPathCacheTrim trim;
        trim.init(measures[i]);
        auto piece = std::make_shared<PLPathCache>();
        piece->path = outlines[i]->path;
        piece->transform = trim.transform;
        trim.trimPath(from, to, piece->points, piece->closed);
        outPaths.push_back(piece->path);
        outOutlines.push_back(piece);
    };
    if (g == f) {
        cut(g, l, h);
        return;
    }
    // A start exactly on the border gives l = 1, and this cut then adds a piece without points.
    cut(g, l, 1);
    // Outlines lying wholly inside the range are passed on as the same objects, so they keep their
    // points and closed flag.
    for (size_t i = g + 1; i < f; ++i) {
        outPaths.push_back(outlines[i]->path);
        outOutlines.push_back(outlines[i]);
    }
    cut(f, 0, h);
}

void PLTrimEffector::distribute(const std::vector<std::shared_ptr<PLPathCache>>& outlines,
    const std::vector<PLPath*>& outPaths, const std::vector<std::shared_ptr<PLPathCache>>& outOutlines)
{
    // The results of each path in their order, found in one pass: a walk per path cost paths x outlines.
    std::unordered_map<const PLPath*, std::vector<std::shared_ptr<PLPathCache>>> results;
    for (const std::shared_ptr<PLPathCache>& c : outlines) {
        // Every input path gets an entry first, so a path with nothing left in the range ends up
        // with an empty list instead of keeping its old outlines. Further outlines of the same
        // path leave the entry as it is.
        results.emplace(c->path, std::vector<std::shared_ptr<PLPathCache>>());
    }
    for (size_t i = 0; i < outOutlines.size(); ++i) {
        const auto found = results.find(outPaths[i]);
        if (found != results.end()) {
            found->second.push_back(outOutlines[i]);
        }
    }
    for (const std::shared_ptr<PLPath>& path : mPaths) {
        const auto found = results.find(path.get());
        // Paths that contributed no outlines are neither changed nor marked.
        if (found == results.end()) {
            continue;
        }
        path->pathCaches() = found->second;
        path->markChanged();
    }
}

void PLTrimEffector::trimPaths(const std::vector<std::shared_ptr<PLPathCache>>& outlines, double start, double end,
    std::vector<std::shared_ptr<PLPathCacheMeasure>>& measures)
{
    std::vector<PLPath*> outPaths;
    std::vector<std::shared_ptr<PLPathCache>> outOutlines;
    trimPaths(outlines, start, end, measures, outPaths, outOutlines);
    distribute(outlines, outPaths, outOutlines);
}

void PLTrimEffector::trimPaths(const std::vector<std::shared_ptr<PLPathCache>>& outlines, double start1, double end1,
    double start2, double end2, std::vector<std::shared_ptr<PLPathCacheMeasure>>& measures)
{
    std::vector<PLPath*> outPaths;
    std::vector<std::shared_ptr<PLPathCache>> outOutlines;
    trimPaths(outlines, start1, end1, measures, outPaths, outOutlines);
    trimPaths(outlines, start2, end2, measures, outPaths, outOutlines);
    // Both ranges are collected before this single call, because distribute replaces each path's
    // list; a call per range would drop the pieces of the first.
    distribute(outlines, outPaths, outOutlines);
}

} // namespace Core
} // namespace NQVideoEngine
