/*
 * Keeps one polygonal cell of a grid layout as a list of point identifiers and turns it into
 * drawable geometry. The identifiers are read from JSON and written back unchanged, while
 * insetPolygon looks up their current positions, offsets the polygon with Clipper and stores the
 * resulting outlines. Bounds, centroid, hit testing, content fitting and path building all read
 * those outlines, so insetPolygon has to run first, and again whenever points move or the inset
 * changes.
 */
#include "effects/image/SuperGridPolygonModel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <polyclipping/clipper.hpp>

#include "core/geometry/ClipperCall.h"
#include "shapes/PLPath.h"
#include "shapes/PLShape.h"

namespace NQVideoEngine {
namespace Core {

namespace {

// Clipper works on integers, so positions are scaled up by this factor and divided by it on the
// way back: 1.5 becomes 15000, and digits past the fourth decimal are cut off.
constexpr double kFixedPoint = 10000.0;
// Clipper coordinates beyond this would overflow its products.
constexpr double kMaxUnits = 1e15;

} // namespace

// Only identifiers are stored here; they are resolved later, so the points need not exist yet. The
// model pointer is kept and dereferenced in insetPolygon, so it must still be valid then. Missing
// or mistyped fields leave the cell empty rather than failing.
SuperGridPolygonModel::SuperGridPolygonModel(const rapidjson::Value& json, SuperGridLayoutModel* model)
    : mModel(model)
{
    if (!json.IsObject())
        return;
    const auto id = json.FindMember("id");
    if (id != json.MemberEnd() && id->value.IsString())
        mId = id->value.GetString();
    const auto polygon = json.FindMember("polygon");
    if (polygon != json.MemberEnd() && polygon->value.IsArray()) {
        for (const auto& p : polygon->value.GetArray())
            if (p.IsString())
                mPointIds.emplace_back(p.GetString());
    }
}

// Writes the same two keys the constructor reads. Outlines are derived data and are not saved.
void SuperGridPolygonModel::toJson(GridJsonWriter& w) const
{
    w.StartObject();
    w.Key("id");
    w.String(mId.c_str());
    w.Key("polygon");
    w.StartArray();
    for (const std::string& id : mPointIds)
        w.String(id.c_str());
    w.EndArray();
    w.EndObject();
}

void SuperGridPolygonModel::insetPolygon(float inset)
{
    // Cleared before anything can return early, so a cell with too few corners or a failed Clipper
    // call ends up with no outlines instead of stale ones.
    mOutlines.clear();
    ClipperLib::Path path;
    for (const std::string& id : mPointIds) {
        const PointModel* point = mModel ? mModel->getPointById(id) : nullptr;
        // An identifier that names no point leaves the cell without that corner.
        if (!point)
            continue;
        const Vec2T<float> p = point->getPosition(nullptr);
        // Corners the clipper cannot reach are left out, as corners that are not finite.
        if (!(std::fabs(p.x * kFixedPoint) <= kMaxUnits) || !(std::fabs(p.y * kFixedPoint) <= kMaxUnits))
            continue;
        path.emplace_back(static_cast<ClipperLib::cInt>(p.x * kFixedPoint),
                          static_cast<ClipperLib::cInt>(p.y * kFixedPoint));
    }
    if (path.size() < 3)
        return;
    ClipperLib::Paths result;
    if (!ClipperCall("grid layouts: a cell's inset", [&] {
            ClipperLib::ClipperOffset offset(20.0, 0.25);
            offset.AddPath(path, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
            // A positive delta grows the polygon and a negative one shrinks it: an inset of 5 is
            // passed as -50000. Zero is special and grows the outline by one unit. Shrinking can
            // split a cell into several outlines or leave none.
            offset.Execute(result, inset != 0.0f ? -inset * kFixedPoint : kFixedPoint);
        })) {
        return;
    }
    for (const ClipperLib::Path& r : result) {
        std::vector<Vec2T<float>> outline;
        outline.reserve(r.size());
        for (const ClipperLib::IntPoint& ip : r)
            outline.emplace_back(static_cast<float>(ip.X / kFixedPoint), static_cast<float>(ip.Y / kFixedPoint));
        mOutlines.push_back(std::move(outline));
    }
}

// Returns the left, top, width and height of the box around all outlines together. The values are
// meaningful only when at least one outline exists.
Vec4T<float> SuperGridPolygonModel::getBounds() const
{
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    for (const auto& outline : mOutlines) {
        for (const Vec2T<float>& p : outline) {
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// Computes the area centroid from signed edge triangles, giving NaN when there are no outlines.
// The sign depends on winding but cancels in the division: corners (0,0), (4,0), (4,2), (0,2) give
// area -8 and sums -16 and -8, hence (2, 1).
Vec2T<float> SuperGridPolygonModel::getWeightCenter() const
{
    std::vector<Vec2T<float>> ring;
    for (const auto& outline : mOutlines)
        ring.insert(ring.end(), outline.begin(), outline.end());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    if (ring.empty())
        return {nan, nan};
    float area = 0.0f;
    float cx = 0.0f;
    float cy = 0.0f;
    const size_t n = ring.size();
    for (size_t i = 1; i <= n; ++i) {
        const Vec2T<float>& a = ring[i - 1];
        const Vec2T<float>& b = ring[i % n];
        const double ai = 0.5 * (static_cast<double>(a.y) * b.x - static_cast<double>(b.y) * a.x);
        area = static_cast<float>(area + ai);
        cx = static_cast<float>(cx + ai * (static_cast<double>(a.x) + b.x) / 3.0);
        cy = static_cast<float>(cy + ai * (static_cast<double>(a.y) + b.y) / 3.0);
    }
    return {cx / area, cy / area};
}

bool SuperGridPolygonModel::isPointInside(const Vec2T<float>& p) const
{
    for (const auto& outline : mOutlines) {
        bool inside = false;
        const size_t n = outline.size();
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            const Vec2T<float>& pi = outline[i];
            const Vec2T<float>& pj = outline[j];
            // Counts edges crossed to the right of the point; an odd count means inside. Using >=
            // on both ends counts a shared corner once, and the differing results guarantee that
            // the divisor is not zero.
            if ((pi.y >= p.y) != (pj.y >= p.y) && p.x <= pi.x + (p.y - pi.y) * (pj.x - pi.x) / (pj.y - pi.y))
                inside = !inside;
        }
        if (inside)
            return true;
    }
    return false;
}

// Scales content of the given size to the bounds and centres it there. For 100x50 content in
// 200x200 bounds the ratios are 2 and 4: type 2 covers with 4, type 6 fits within using 2, and
// type 3 stretches by both. An unlisted type scales to zero.
AffineT<float> SuperGridPolygonModel::getFitTransform(const Vec2T<float>& size, int fitType) const
{
    const Vec4T<float> b = getBounds();
    const float fx = b.z / size.x;
    const float fy = b.w / size.y;
    float sx = 0.0f;
    float sy = 0.0f;
    switch (fitType) {
    case 1: sx = sy = 1.0f; break;
    case 2: sx = sy = std::max(fx, fy); break;
    case 3: sx = fx; sy = fy; break;
    case 4: sx = sy = fx; break;
    case 5: sx = sy = fy; break;
    case 6: sx = sy = std::min(fx, fy); break;
    default: break;
    }
    return AffineT<float>(sx, 0.0f, b.x + (b.z - size.x * sx) / 2.0f, 0.0f, sy, b.y + (b.w - size.y * sy) / 2.0f);
}

// Overwrites corners in place without changing their number: surplus points are ignored and
// unmatched corners stay. Every outline takes its points from the start of the list, and the next
// insetPolygon discards them.
void SuperGridPolygonModel::updatePolygonPoint(std::vector<Vec2T<float>> points)
{
    for (auto& outline : mOutlines)
        for (size_t i = 0; i < outline.size() && i < points.size(); ++i)
            outline[i] = points[i];
}

void SuperGridPolygonModel::getPolygonPathCommands(const std::shared_ptr<PLShape>& shape, float r) const
{
    if (!shape)
        return;
    // The value is a fraction of the largest rounding, not a length; anything outside (0, 1] gives
    // sharp corners.
    const bool round = r > 0.0f && r <= 1.0f;
    for (const auto& outline : mOutlines) {
        if (outline.empty())
            continue;
        auto path = std::make_shared<PLPath>();
        shape->addPath(path);
        const size_t n = outline.size();
        if (!round) {
            path->moveTo(Vec2T<double>(outline[0].x, outline[0].y));
            for (size_t i = 1; i < n; ++i)
                path->lineTo(Vec2T<double>(outline[i].x, outline[i].y));
            path->closePath();
            continue;
        }
        for (size_t i = 0; i < n; ++i) {
            const Vec2T<float>& c = outline[i];
            const Vec2T<float>& p = outline[i == 0 ? n - 1 : i - 1];
            const Vec2T<float>& nx = outline[i + 1 == n ? 0 : i + 1];
            const float l1 = SuperGridGeometryTool::distanceBetween(p, c);
            const float l2 = SuperGridGeometryTool::distanceBetween(nx, c);
            // Both cuts are measured from the shorter edge, at most half of it, so arcs at
            // neighbouring corners cannot overlap. With 100-long edges and r = 0.5, each arc
            // starts and ends 25 from the corner.
            const float m = std::min(l1, l2);
            const float k1 = l1 > 0.0f ? 1.0f - 0.5f * r * m / l1 : 1.0f;
            const float k2 = l2 > 0.0f ? 0.5f * r * m / l2 : 0.0f;
            const Vec2T<double> s(p.x + (c.x - p.x) * k1, p.y + (c.y - p.y) * k1);
            const Vec2T<float> e(c.x + (nx.x - c.x) * k2, c.y + (nx.y - c.y) * k2);
            if (i == 0)
                path->moveTo(s);
            else
                path->lineTo(s);
            const float ux = p.x - c.x, uy = p.y - c.y, vx = nx.x - c.x, vy = nx.y - c.y;
            // The absolute cross product yields the angle between the edges whatever the winding.
            // The radius is the cut length times the tangent of half that angle, so a right angle
            // cut at 25 gets radius 25.
            const float theta = std::atan2(std::fabs(ux * vy - uy * vx), ux * vx + uy * vy);
            path->arcToWithRadius(c.x, c.y, e.x, e.y, 0.5f * m * r * std::tan(theta / 2.0f));
        }
        path->closePath();
    }
}

} // namespace Core
} // namespace NQVideoEngine
