/*
 * Turns path outlines into fill or stroke meshes through ClipperLib, refusing input whose work
 * could grow without bound. Outlines first become integer paths, whose points are charged to the
 * shared budget and whose crossings are then counted. Only after that does a union (fills) or an
 * offset (strokes) run; its polygon tree goes to recursive, and finishMesh closes the build. A
 * fill with too many crossings gets a second chance, one outline group at a time. Both builds must
 * clear the mesh, the overlap flags and the build's counters before they take any work, because
 * later steps and takeKeptWork read them.
 */
#include "shapes/PLMeshConstruct.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <memory>

#include "core/corelog.h"
#include "core/geometry/ClipperCall.h"
#include "shapes/PLPathCache.h"
#include "shapes/PLShape.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// Beyond this (in clipper units) products inside the clipper would overflow.
const double kMaxUnits = 1e15;
// Stroke widths beyond this many path units are taken as this.
const double kMaxStrokeWidth = 1e5;
// The arc tolerance is at least this share of the offset, which bounds the steps of a round join or cap.
const double kMinArcShare = 1e-4;

// Lets toClipper use the cached points as they are. The tolerance is per entry, so a scale off by
// 1e-6 is ignored although it would move a point at 10000 by 0.01. A NaN entry fails its
// comparison, which sends the outline through the full transform.
bool nearIdentity(const AffineT<double>& m)
{
    return std::fabs(m.a - 1) <= 1e-6 && std::fabs(m.b) <= 1e-6 && std::fabs(m.tx) <= 1e-6 && std::fabs(m.c) <= 1e-6
        && std::fabs(m.d - 1) <= 1e-6 && std::fabs(m.ty) <= 1e-6;
}

// A closed outline has no ends, so its cap style is ignored. Cap values other than 2 and 3 give
// butt ends.
ClipperLib::EndType strokeEnd(bool closed, int cap)
{
    if (closed) {
        return ClipperLib::etClosedLine;
    }
    switch (cap) {
    case 2:
        return ClipperLib::etOpenRound;
    case 3:
        return ClipperLib::etOpenSquare;
    default:
        return ClipperLib::etOpenButt;
    }
}

// Zero, negative, infinite or NaN scales become 1, so the fringe width and arc tolerance
// multiplied by the result stay finite and above zero in the usual range.
double safeInverseScale(double inverseScale)
{
    return std::isfinite(inverseScale) && inverseScale > 0 ? inverseScale : 1.0;
}

// The bounds are stored as doubles once per edge because the sweep sorts by minX and compares the
// others for each pair.
struct Edge {
    ClipperLib::IntPoint a;
    ClipperLib::IntPoint b;
    double minX;
    double maxX;
    double minY;
    double maxY;
};

// The cross product of ab and ac, whose sign tells on which side of the line ab the point c lies:
// a (0,0), b (10,0), c (5,3) gives 10 * 3 - 0 * 5 = 30. The products are taken in double, since
// differences near 2e15 would overflow 64 bits when multiplied.
double side(const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b, const ClipperLib::IntPoint& c)
{
    return double(b.X - a.X) * double(c.Y - a.Y) - double(b.Y - a.Y) * double(c.X - a.X);
}

// Each edge must have the other's ends strictly on opposite sides. A zero fails the test, so edges
// that only touch, overlap along one line or share a corner, as neighbours in a path do, are not
// counted.
bool properlyCross(const Edge& e, const Edge& f)
{
    const double d1 = side(e.a, e.b, f.a);
    const double d2 = side(e.a, e.b, f.b);
    const double d3 = side(f.a, f.b, e.a);
    const double d4 = side(f.a, f.b, e.b);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

} // namespace

size_t PLMeshConstruct::pointCount(const ClipperLib::Paths& paths)
{
    size_t points = 0;
    for (const ClipperLib::Path& path : paths) {
        points += path.size();
    }
    return points;
}

// Leaves mBudget as it is, since what earlier shapes took from it stays taken.
void PLMeshConstruct::startBuild()
{
    mRefusedForBudget = false;
    mBuiltPoints = 0;
    mBuiltChecks = 0;
}

// When a limit stops the count, the number that passed it is returned one above that limit: count
// is maxCrossings + 1 or checks is maxChecks + 1. takeChecks and logRefusal rely on that overshoot
// to tell which limit was hit.
PLMeshConstruct::Crossings PLMeshConstruct::countCrossings(
    const ClipperLib::Paths& paths, const std::vector<bool>& closed, size_t maxCrossings, size_t maxChecks)
{
    std::vector<Edge> edges;
    for (size_t k = 0; k < paths.size(); ++k) {
        const ClipperLib::Path& path = paths[k];
        const size_t n = path.size();
        // A closed path of four points has four edges and an open one three. A closed path of two
        // points or fewer has none, and a path without a flag counts as open.
        const size_t count = k < closed.size() && closed[k] ? (n > 2 ? n : 0) : (n > 1 ? n - 1 : 0);
        for (size_t i = 0; i < count; ++i) {
            const ClipperLib::IntPoint& a = path[i];
            const ClipperLib::IntPoint& b = path[(i + 1) % n];
            edges.push_back({a, b, double(std::min(a.X, b.X)), double(std::max(a.X, b.X)), double(std::min(a.Y, b.Y)),
                double(std::max(a.Y, b.Y))});
        }
    }
    Crossings result;
    if (edges.size() < 2) {
        return result;
    }
    // Sweep along x: each edge is tested against the edges still open where it starts whose y ranges meet its own.
    // The open edges are kept in bands of y (each band holds about as many edge starts as there are bands), so
    // that edges far apart in y cost no test; a pair sharing several bands is tested in the lowest one.
    std::sort(edges.begin(), edges.end(), [](const Edge& e, const Edge& f) { return e.minX < f.minX; });
    std::vector<double> starts;
    starts.reserve(edges.size());
    for (const Edge& e : edges) {
        starts.push_back(e.minY);
    }
    std::sort(starts.begin(), starts.end());
    // About the square root of the edge count, between 1 and 4096: 10000 edges give 100 bands of
    // about 100 starts.
    const size_t bandCount = std::max<size_t>(1, std::min<size_t>(4096, size_t(std::sqrt(double(edges.size())))));
    // bounds[i] is the lowest y of band i + 1.
    std::vector<double> bounds;
    for (size_t i = 1; i < bandCount; ++i) {
        // Takes evenly spaced ranks of the sorted starts: with 100 edges and 10 bands, i = 3 reads
        // starts[30]. Where many edges start at the same y the ranks repeat, and the check below
        // skips the repeats so that bounds keeps strictly rising for the binary search.
        const double y = starts[i * starts.size() / bandCount];
        if (bounds.empty() || y > bounds.back()) {
            bounds.push_back(y);
        }
    }
    // Counts the bounds at or below y. With bounds 10 and 20, y = 5 falls in band 0, 10 in band 1
    // and 25 in band 2, which is why open needs one list more than there are bounds.
    const auto bandOf = [&bounds](double y) {
        return static_cast<size_t>(std::upper_bound(bounds.begin(), bounds.end(), y) - bounds.begin());
    };
    // Indexed by position in the sorted edges, as the open lists are, so edges must not be
    // reordered from here on.
    std::vector<size_t> firstBand(edges.size());
    std::vector<std::vector<size_t>> open(bounds.size() + 1);
    size_t& checks = result.checks;
    for (size_t k = 0; k < edges.size(); ++k) {
        const Edge& e = edges[k];
        const size_t low = bandOf(e.minY);
        const size_t high = bandOf(e.maxY);
        firstBand[k] = low;
        for (size_t band = low; band <= high; ++band) {
            std::vector<size_t>& list = open[band];
            for (size_t i = 0; i < list.size();) {
                const Edge& f = edges[list[i]];
                // Edges come in order of minX, so one that ended before this start cannot meet a
                // later edge either. The last entry takes its place, and i stays put so that the
                // moved entry is looked at too.
                if (f.maxX < e.minX) {
                    list[i] = list.back();
                    list.pop_back();
                    continue;
                }
                // Counted per band visited, before the filter below, so a pair sharing three bands
                // costs three checks although it is tested for crossing once. This keeps the limit
                // a bound on the loop's real work.
                if (++checks > maxChecks) {
                    result.complete = false;
                    return result;
                }
                // The larger of the two first bands is the lowest band both edges lie in: edges in
                // bands 2 to 5 and 4 to 7 meet in 4 and 5 and are tested in 4 only. Without this a
                // crossing would be counted once per shared band.
                if (std::max(low, firstBand[list[i]]) == band && f.minY <= e.maxY && e.minY <= f.maxY
                    && properlyCross(e, f) && ++result.count > maxCrossings) {
                    result.complete = false;
                    return result;
                }
                ++i;
            }
            // Added after the scan, so an edge is not paired with itself.
            list.push_back(k);
        }
    }
    return result;
}

ClipperLib::Paths PLMeshConstruct::RawOffset(
    const ClipperLib::Paths& paths, const std::vector<bool>& closed, double delta, bool oneSide)
{
    ClipperLib::Paths out;
    if (!std::isfinite(delta)) {
        return out;
    }
    for (size_t k = 0; k < paths.size(); ++k) {
        ClipperLib::Path p;
        p.reserve(paths[k].size());
        for (const ClipperLib::IntPoint& q : paths[k]) {
            // A repeated point would make an edge of length zero, and its normal below would
            // divide by zero. For the same reason a loop also loses closing points that equal its
            // first.
            if (p.empty() || !(q == p.back())) {
                p.push_back(q);
            }
        }
        const bool loop = k < closed.size() && closed[k];
        while (loop && p.size() > 1 && p.back() == p.front()) {
            p.pop_back();
        }
        const size_t n = p.size();
        if (n < 2) {
            continue;
        }
        // A loop reduced to two distinct points is handled as an open line with one edge.
        const bool isClosed = loop && n > 2;
        const size_t edges = isClosed ? n : n - 1;
        std::vector<std::pair<double, double>> normals(edges);
        for (size_t i = 0; i < edges; ++i) {
            const double dx = double(p[(i + 1) % n].X - p[i].X);
            const double dy = double(p[(i + 1) % n].Y - p[i].Y);
            const double length = std::hypot(dx, dy);
            // The edge direction turned a quarter: an edge along +x gets (0, -1), so a positive d
            // moves it towards -y.
            normals[i] = {dy / length, -dx / length};
        }
        // One side: each point moved along the normals of the edges it joins, the point itself kept between them
        // where the side turns inwards, as the clipper's offset makes it.
        const auto side = [&](double d) {
            ClipperLib::Path s;
            s.reserve(3 * n);
            const auto at = [&](const ClipperLib::IntPoint& q, const std::pair<double, double>& normal) {
                return ClipperLib::IntPoint(q.X + static_cast<ClipperLib::cInt>(std::llround(normal.first * d)),
                    q.Y + static_cast<ClipperLib::cInt>(std::llround(normal.second * d)));
            };
            for (size_t j = 0; j < n; ++j) {
                const bool hasIn = isClosed || j > 0;
                const bool hasOut = isClosed || j + 1 < n;
                // The end points of an open path have one edge only, so its normal serves as both
                // in and outward and a single point is added there.
                const std::pair<double, double>& in = normals[hasIn ? (j + edges - 1) % edges : j];
                const std::pair<double, double>& outward = normals[hasOut ? j : j - 1];
                s.push_back(at(p[j], in));
                if (hasIn && hasOut) {
                    // The cross product of the two normals tells which way the corner turns. Going
                    // from +x to +y the normals are (0, -1) and (1, 0) and their cross product is
                    // 1: positive d is the outer side and needs no extra point, negative d is the
                    // inner side and keeps the corner.
                    if ((in.first * outward.second - outward.first * in.second) * d < 0) {
                        s.push_back(p[j]);
                    }
                    s.push_back(at(p[j], outward));
                }
            }
            return s;
        };
        if (isClosed) {
            out.push_back(side(delta));
            if (!oneSide) {
                out.push_back(side(-delta));
            }
            continue;
        }
        ClipperLib::Path both = side(delta);
        ClipperLib::Path other = side(-delta);
        // The second side is appended backwards, so the loop runs along one side and returns along
        // the other. The two joining edges are the butt ends.
        both.insert(both.end(), other.rbegin(), other.rend());
        out.push_back(std::move(both));
    }
    return out;
}

PLMeshConstruct::PLMeshConstruct(PLShape* shape)
    : mShape(shape)
{
}

ClipperLib::Path PLMeshConstruct::toClipper(const PLMeshOutline& outline)
{
    ClipperLib::Path out;
    if (outline.cache == nullptr) {
        return out;
    }
    const bool identity = nearIdentity(outline.transform);
    const AffineT<double>& m = outline.transform;
    out.reserve(outline.cache->points.size());
    for (const Vec2T<double>& p : outline.cache->points) {
        double x = p.x;
        double y = p.y;
        if (!identity) {
            x = m.a * p.x + m.b * p.y + m.tx;
            y = m.c * p.x + m.d * p.y + m.ty;
        }
        // Truncation is towards zero: 1.2345 and -1.2345 become 1234 and -1234.
        x = std::trunc(x * kScale);
        y = std::trunc(y * kScale);
        // Must stand before the casts, since converting a NaN or an out-of-range double to an
        // integer is undefined. The outline closes up over a dropped point, joining its neighbours
        // directly.
        if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > kMaxUnits || std::fabs(y) > kMaxUnits) {
            continue;
        }
        out.emplace_back(static_cast<ClipperLib::cInt>(x), static_cast<ClipperLib::cInt>(y));
    }
    return out;
}

void PLMeshConstruct::construct()
{
    if (mShape == nullptr) {
        return;
    }
    const PLShapeBrushAttr attr = mShape->brushAttr();
    if (attr.brushType == 1) {
        clipFill(attr);
    } else {
        // Only strokes pass their join on to the fringe; a fill uses the style already held.
        mFringeJoinStyle = attr.joinStyle;
        clipStroke(attr);
    }
    mMarker.markChanged();
}

void PLMeshConstruct::clipFill(const PLShapeBrushAttr& attr)
{
    clipFill(attr, mShape->meshOutlines(), mShape->antiAlias(), mShape->getInverseScale());
}

void PLMeshConstruct::clipStroke(const PLShapeBrushAttr& attr)
{
    clipStroke(attr, mShape->meshOutlines(), mShape->antiAlias(), mShape->getInverseScale());
}

size_t PLMeshConstruct::checkLimit() const
{
    return mBudget != nullptr ? std::min(kMaxCrossingChecks, mBudget->checks) : kMaxCrossingChecks;
}

// The points are added to the build's total even when refused, while the budget is left untouched,
// so a smaller shape may still fit in what remains.
bool PLMeshConstruct::takePoints(size_t points)
{
    mBuiltPoints += points;
    if (mBudget == nullptr) {
        return true;
    }
    if (points > mBudget->points) {
        mRefusedForBudget = true;
        return false;
    }
    mBudget->points -= points;
    return true;
}

// A count cut short reports one check more than its limit, so the amount taken is clamped. With
// 1000 checks left, a count stopping at 1001 takes 1000 and refuses the build. Stopping at the
// full build limit returns true instead, so callers must still look at complete.
bool PLMeshConstruct::takeChecks(const Crossings& crossings, size_t limit)
{
    const size_t used = std::min(crossings.checks, limit);
    mBuiltChecks += used;
    if (mBudget == nullptr) {
        return true;
    }
    mBudget->checks -= std::min(mBudget->checks, used);
    // Cut short by the budget rather than by the limit of one build.
    if (crossings.checks > limit && limit < kMaxCrossingChecks) {
        mRefusedForBudget = true;
        return false;
    }
    return true;
}

bool PLMeshConstruct::takeKeptWork()
{
    if (mBudget == nullptr) {
        return true;
    }
    // Both amounts are compared before either is subtracted, so a mesh that fails on one does not
    // use up the other.
    if (mBuiltPoints > mBudget->points || mBuiltChecks > mBudget->checks) {
        return false;
    }
    mBudget->points -= mBuiltPoints;
    mBudget->checks -= mBuiltChecks;
    return true;
}

void PLMeshConstruct::logRefusal(const char* what, const Crossings& crossings, size_t maxCrossings)
{
    // The count passes its maximum only when crossings stopped it (5001 against 5000); otherwise
    // the edge tests ran out.
    if (crossings.count > maxCrossings) {
        JXLogError("PLMeshConstruct: the %s outlines cross more than %zu times; the shape is not drawn", what,
            maxCrossings);
    } else {
        JXLogError("PLMeshConstruct: the crossings of the %s outlines could not be counted within %zu edge tests; "
                   "the shape is not drawn",
            what, kMaxCrossingChecks);
    }
}

bool PLMeshConstruct::unite(
    const ClipperLib::Paths& paths, ClipperLib::PolyFillType rule, bool strict, ClipperLib::PolyTree& tree)
{
    const bool united = ClipperCall("PLMeshConstruct: a fill outline", [&] {
        ClipperLib::Clipper clipper;
        clipper.StrictlySimple(strict);
        clipper.AddPaths(paths, ClipperLib::ptSubject, true);
        clipper.Execute(ClipperLib::ctUnion, tree, rule, rule);
    });
    // Emptied so that a caller which ignores the result, as clipFill does, meshes nothing.
    if (!united) {
        tree.Clear();
    }
    return united;
}

bool PLMeshConstruct::fillGroupsApart(const ClipperLib::Paths& paths, const std::vector<size_t>& groups,
    ClipperLib::PolyFillType rule, bool antiAlias, float fringe, size_t& checks)
{
    std::map<size_t, ClipperLib::Paths> byGroup;
    for (size_t i = 0; i < paths.size(); ++i) {
        byGroup[i < groups.size() ? groups[i] : 0].push_back(paths[i]);
    }
    // A single group is the whole fill again, which has already failed the count.
    if (byGroup.size() < 2) {
        return false;
    }
    const bool evenOdd = rule == ClipperLib::pftEvenOdd;
    // The crossings within the groups, all together, stay within the limits of one union.
    size_t crossings = 0;
    std::vector<std::unique_ptr<ClipperLib::PolyTree>> trees;
    int sign = 0;
    for (const auto& group : byGroup) {
        // Each group may use only what the earlier ones left: after 3000 crossings the next may
        // have 2000. A complete count never passes its limit, so the subtraction cannot wrap below
        // zero.
        const Crossings own = countCrossings(
            group.second, std::vector<bool>(group.second.size(), true), kMaxCrossings - crossings, checks);
        checks -= std::min(checks, own.checks);
        if (!own.complete) {
            return false;
        }
        crossings += own.count;
        const bool strict = own.count <= kMaxStrictCrossings;
        if (evenOdd) {
            // A point lies inside the even-odd fill of the whole when it lies inside the even-odd fills of an odd
            // number of groups: the crossings of a ray with all the outlines are the sum of those with each group's.
            auto tree = std::make_unique<ClipperLib::PolyTree>();
            if (!unite(group.second, ClipperLib::pftEvenOdd, strict, *tree)) {
                return false;
            }
            trees.push_back(std::move(tree));
            continue;
        }
        // Filled apart, the groups give the union's fill only when no group winds both ways and all wind the same
        // way: then the non-zero fill of the whole is the fill of one group or another.
        auto positive = std::make_unique<ClipperLib::PolyTree>();
        auto negative = std::make_unique<ClipperLib::PolyTree>();
        // The positive fill keeps the areas with winding above zero and the negative fill those
        // below, so a non-empty tree shows that the group winds that way somewhere.
        if (!unite(group.second, ClipperLib::pftPositive, strict, *positive)
            || !unite(group.second, ClipperLib::pftNegative, strict, *negative)) {
            return false;
        }
        const bool windsPositive = positive->Total() > 0;
        const bool windsNegative = negative->Total() > 0;
        if (windsPositive && windsNegative) {
            return false;
        }
        const int groupSign = windsPositive ? 1 : (windsNegative ? -1 : 0);
        // Where a group winding +1 overlaps one winding -1, the whole has winding 0 and a non-zero
        // fill leaves a hole. Fills made apart would cover it, so such groups are turned down.
        if (groupSign != 0 && sign != 0 && groupSign != sign) {
            return false;
        }
        sign = groupSign != 0 ? groupSign : sign;
        trees.push_back(windsPositive ? std::move(positive) : std::move(negative));
    }
    // Meshing waits until all the groups have passed, so an early return of false leaves the mesh
    // and the flags untouched.
    for (const std::unique_ptr<ClipperLib::PolyTree>& tree : trees) {
        recursive(tree.get(), antiAlias, static_cast<PLLineJoinStyle>(mFringeJoinStyle), fringe);
    }
    mOverlapping = true;
    mParity = evenOdd;
    return true;
}

void PLMeshConstruct::clipFill(
    const PLShapeBrushAttr& attr, const std::vector<PLMeshOutline>& outlines, bool antiAlias, double inverseScale)
{
    clearMesh();
    mOverlapping = false;
    mParity = false;
    startBuild();
    ClipperLib::Paths paths;
    std::vector<size_t> groups;
    for (const PLMeshOutline& outline : outlines) {
        ClipperLib::Path path = toClipper(outline);
        // Fewer than three points enclose no area. The group is added in the same step as the
        // path, because the two lists are matched by index.
        if (path.size() > 2) {
            paths.push_back(std::move(path));
            groups.push_back(outline.cache != nullptr ? outline.cache->group : 0);
        }
    }
    const ClipperLib::PolyFillType rule = attr.fillRule == 1 ? ClipperLib::pftNonZero : ClipperLib::pftEvenOdd;
    const float fringe = static_cast<float>(mFringeWidth * safeInverseScale(inverseScale));
    const size_t limit = checkLimit();
    // The points are charged first, so a refused build skips the count. The empty result then
    // reads as complete, which is why mRefusedForBudget is tested before it below.
    const Crossings crossings = takePoints(pointCount(paths))
        ? countCrossings(paths, std::vector<bool>(paths.size(), true), kMaxCrossings, limit)
        : Crossings();
    if (mRefusedForBudget || !takeChecks(crossings, limit)) {
        // Left for a frame with work to spare.
    } else if (crossings.complete) {
        ClipperLib::PolyTree tree;
        unite(paths, rule, crossings.count <= kMaxStrictCrossings, tree);
        recursive(&tree, antiAlias, static_cast<PLLineJoinStyle>(mFringeJoinStyle), fringe);
    } else {
        // Read again because the first count has already been taken from the budget.
        size_t checks = checkLimit();
        const size_t allowed = checks;
        const bool apart = fillGroupsApart(paths, groups, rule, antiAlias, fringe, checks);
        Crossings groupCount;
        groupCount.checks = allowed - checks;
        takeChecks(groupCount, allowed);
        if (!apart) {
            // Past the count, or with the count unfinished, the union's work is not bounded.
            logRefusal("fill", crossings);
        }
    }
    // Reached by refused builds too, which finish with the mesh cleared above.
    finishMesh();
    if (mParity) {
        addCover();
    }
    mMarker.markChanged();
}

// Goes from cheap to costly: the points, the crossings of the paths themselves, then those of the
// raw offset. The last is needed because a tight zigzag that crosses nothing can still fold over
// itself many times once widened.
bool PLMeshConstruct::boundedStroke(const ClipperLib::Paths& paths, const std::vector<bool>& closed, double delta)
{
    if (!takePoints(pointCount(paths))) {
        return false;
    }
    size_t limit = checkLimit();
    const Crossings crossings = countCrossings(paths, closed, kMaxCrossings, limit);
    if (!takeChecks(crossings, limit)) {
        return false;
    }
    if (!crossings.complete) {
        logRefusal("stroke", crossings);
        return false;
    }
    // Without width there is no offset to join, so the paths' own count is enough.
    if (!(delta > 0)) {
        return true;
    }
    // The clipper's offset joins these polygons: their points are its work.
    const ClipperLib::Paths raw = RawOffset(paths, closed, delta, false);
    if (!takePoints(pointCount(raw))) {
        return false;
    }
    // The first count has reduced the budget, so the earlier limit may be too high by now.
    limit = checkLimit();
    const Crossings folds = countCrossings(raw, std::vector<bool>(raw.size(), true), kMaxOffsetCrossings, limit);
    if (!takeChecks(folds, limit)) {
        return false;
    }
    if (!folds.complete) {
        logRefusal("stroke offset", folds, kMaxOffsetCrossings);
        return false;
    }
    return true;
}

void PLMeshConstruct::clipStroke(
    const PLShapeBrushAttr& attr, const std::vector<PLMeshOutline>& outlines, bool antiAlias, double inverseScale)
{
    clearMesh();
    mOverlapping = false;
    mParity = false;
    startBuild();
    const double invScale = safeInverseScale(inverseScale);
    // No mitre is shorter than the stroke's half width: limits below 1 bevel every corner, as 1 does.
    const double miter
        = std::isfinite(attr.miterLimit) && attr.miterLimit > 0 ? std::max(1.0, double(attr.miterLimit)) : 2.0;
    const ClipperLib::JoinType join
        = PLTypeConverter::ConvertJoinStyleToClipper(static_cast<PLLineJoinStyle>(attr.joinStyle));
    ClipperLib::Paths paths;
    std::vector<bool> closed;
    for (const PLMeshOutline& outline : outlines) {
        ClipperLib::Path path = toClipper(outline);
        // Unlike in a fill, paths of one or two points are kept, as a stroke needs no enclosed
        // area.
        if (path.empty()) {
            continue;
        }
        paths.push_back(std::move(path));
        closed.push_back(outline.cache != nullptr && outline.cache->closed);
    }
    const double width
        = std::isfinite(attr.strokeWidth) ? std::min(kMaxStrokeWidth, std::max(0.0, double(attr.strokeWidth))) : 0.0;
    // Half the width in clipper units: a width of 4 gives 2000 at 1/1000 unit.
    const double delta = width * 0.5 * kScale;
    if (!boundedStroke(paths, closed, delta)) {
        finishMesh();
        mMarker.markChanged();
        return;
    }
    ClipperLib::ClipperOffset offset(miter, 250.0);
    // Replaces the tolerance given to the constructor by a quarter pixel on screen. At inverse
    // scale 1 that is 250 clipper units, and the share of delta takes over once delta passes
    // 2500000, a stroke 5000 units wide.
    offset.ArcTolerance = std::max(0.25 * invScale * kScale, delta * kMinArcShare);
    // Bevels and caps of outlines cut at corners whose mitre is too long; joined with the offset outlines.
    ClipperLib::Paths pieces;
    for (size_t i = 0; i < paths.size(); ++i) {
        // A true result means the outline is already in offset as runs, so adding it again below
        // would also bring back the uncut corners.
        if (join == ClipperLib::jtMiter && delta > 0
            && addBevelledMitres(offset, paths[i], closed[i], attr.capStyle, miter, delta, pieces)) {
            continue;
        }
        offset.AddPath(paths[i], join, strokeEnd(closed[i], attr.capStyle));
    }
    ClipperLib::PolyTree tree;
    if (!ClipperCall("PLMeshConstruct: a stroke outline", [&] {
            if (pieces.empty()) {
                offset.Execute(tree, delta);
            } else {
                // With pieces to join, the offset goes into plain paths first and a second union
                // makes the tree. The non-zero rule lets bands and pieces overlap without leaving
                // holes.
                ClipperLib::Paths bands;
                offset.Execute(bands, delta);
                ClipperLib::Clipper clipper;
                clipper.AddPaths(bands, ClipperLib::ptSubject, true);
                clipper.AddPaths(pieces, ClipperLib::ptSubject, true);
                clipper.Execute(ClipperLib::ctUnion, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
            }
        })) {
        tree.Clear();
    }
    recursive(
        &tree, antiAlias, static_cast<PLLineJoinStyle>(mFringeJoinStyle), static_cast<float>(mFringeWidth * invScale));
    finishMesh();
    tree.Clear();
    mMarker.markChanged();
}

// Clipper squares off a mitre past its limit instead of bevelling it. Such corners are therefore
// taken out of its hands: the outline is cut there, the runs end flat at the corner, and a
// triangle fills the gap between them on the outer side.
bool PLMeshConstruct::addBevelledMitres(ClipperLib::ClipperOffset& offset, const ClipperLib::Path& path, bool closed,
    int cap, double miterLimit, double delta, ClipperLib::Paths& pieces)
{
    ClipperLib::Path p;
    p.reserve(path.size());
    for (const ClipperLib::IntPoint& q : path) {
        if (p.empty() || !(q == p.back())) {
            p.push_back(q);
        }
    }
    while (closed && p.size() > 1 && p.back() == p.front()) {
        p.pop_back();
    }
    const size_t n = p.size();
    if (n < 3) {
        return false;
    }
    struct Dir {
        double x;
        double y;
    };
    // The unit direction of the edge from point i to the next.
    const auto dir = [&](size_t i) {
        const ClipperLib::IntPoint& a = p[i];
        const ClipperLib::IntPoint& b = p[(i + 1) % n];
        const double dx = double(b.X - a.X);
        const double dy = double(b.Y - a.Y);
        const double length = std::hypot(dx, dy);
        return Dir{dx / length, dy / length};
    };
    const auto at = [&](const ClipperLib::IntPoint& base, double x, double y) {
        return ClipperLib::IntPoint(base.X + static_cast<ClipperLib::cInt>(std::llround(x)),
            base.Y + static_cast<ClipperLib::cInt>(std::llround(y)));
    };
    // Pieces are turned to one orientation so that, under the non-zero union, they add to each
    // other where they overlap instead of cancelling out.
    const auto addPiece = [&](ClipperLib::Path piece) {
        if (!ClipperLib::Orientation(piece)) {
            std::reverse(piece.begin(), piece.end());
        }
        pieces.push_back(std::move(piece));
    };
    // A mitre is 1 / cos(turn / 2) half widths long: past the limit when 1 + cos(turn) < 2 / limit^2.
    const double threshold = 2.0 / (miterLimit * miterLimit);
    std::vector<size_t> cuts;
    for (size_t j = closed ? 0 : 1; j < (closed ? n : n - 1); ++j) {
        const Dir in = dir((j + n - 1) % n);
        const Dir out = dir(j);
        if (1 + in.x * out.x + in.y * out.y >= threshold) {
            continue;
        }
        cuts.push_back(j);
        // The bevel: the triangle between the corner and the ends of both edges' offsets on the outer side.
        const double turn = in.x * out.y - in.y * out.x;
        // When the path doubles straight back the triangle would be flat, so only the cut is made.
        if (turn != 0) {
            // The sign picks the outer side. Going from +x to +y, turn is 1 and the triangle's far
            // corners lie at (0, -delta) and (delta, 0) from the corner.
            const double s = turn > 0 ? delta : -delta;
            addPiece({p[j], at(p[j], s * in.y, -s * in.x), at(p[j], s * out.y, -s * out.x)});
        }
    }
    if (cuts.empty()) {
        return false;
    }
    // The outline cut at those corners into runs with butt ends, each mitred where it turns.
    const auto addRun = [&](size_t from, size_t to) {
        ClipperLib::Path run;
        for (size_t k = from;; k = (k + 1) % n) {
            run.push_back(p[k]);
            // The size test lets a run start and end at the same corner. A closed outline of four
            // points cut only at 2 gives the run 2, 3, 0, 1, 2; without the test it would stop
            // after one point.
            if (k == to && run.size() > 1) {
                break;
            }
        }
        offset.AddPath(run, ClipperLib::jtMiter, ClipperLib::etOpenButt);
    };
    if (closed) {
        // Runs go from each cut to the next and the last wraps to the first, so a closed outline
        // has as many runs as cuts. An open one has one more, for its two ends.
        for (size_t k = 0; k < cuts.size(); ++k) {
            addRun(cuts[k], cuts[(k + 1) % cuts.size()]);
        }
        return true;
    }
    addRun(0, cuts.front());
    for (size_t k = 0; k + 1 < cuts.size(); ++k) {
        addRun(cuts[k], cuts[k + 1]);
    }
    addRun(cuts.back(), n - 1);
    // The caps of the outline's own ends, which the butt-ended runs leave out.
    const auto addCap = [&](const ClipperLib::IntPoint& end, Dir d) {
        const double nx = d.y * delta;
        const double ny = -d.x * delta;
        if (cap == 3) {
            addPiece({at(end, nx, ny), at(end, nx + d.x * delta, ny + d.y * delta),
                at(end, -nx + d.x * delta, -ny + d.y * delta), at(end, -nx, -ny)});
        } else if (cap == 2) {
            // Held to a quarter of delta at most, which keeps the argument of acos well inside its
            // range. With delta 2000 and tolerance 250, acos(0.875) is about 0.505 and the half
            // circle gets 7 steps.
            const double tolerance = std::min(std::max(offset.ArcTolerance, 1.0), delta * 0.25);
            const int steps = std::max(4, static_cast<int>(std::ceil(M_PI / std::acos(1 - tolerance / delta))));
            ClipperLib::Path half;
            for (int k = 0; k <= steps; ++k) {
                // The angle sweeps from one side of the stroke (a = 0) through the tip at d *
                // delta to the other side (a = pi).
                const double a = M_PI * k / steps;
                half.push_back(at(
                    end, std::cos(a) * nx + std::sin(a) * d.x * delta, std::cos(a) * ny + std::sin(a) * d.y * delta));
            }
            addPiece(std::move(half));
        }
    };
    const Dir first = dir(0);
    addCap(p.front(), Dir{-first.x, -first.y});
    addCap(p.back(), dir(n - 2));
    return true;
}

void PLMeshConstruct::handleChanged()
{
    mMarker.removeChanged();
    dropVertexLists();
}

} // namespace Core
} // namespace NQVideoEngine
