/*
 * Turns a strip of points into a path of cubic segments. The points are first thinned to finite
 * floats without repeated neighbours, then Path::fitCubic fills one flat list, a start point
 * followed by three points per cubic, which is replayed onto the path as moveTo and cubicTo calls.
 * Empty input gives null, while fewer than two usable points give a path without segments.
 */
#include <cmath>

#include "core/corelog.h"
#include "core/geometry/Path.h"
#include "shapes/PLPath.h"

namespace NQVideoEngine {
namespace Core {

namespace {

bool samePoint(const Vec2T<double>& a, const Vec2T<double>& b)
{
    return std::fabs(static_cast<float>(a.x - b.x)) <= 1e-6f && std::fabs(static_cast<float>(a.y - b.y)) <= 1e-6f;
}

} // namespace

std::shared_ptr<PLPath> PLPath::smoothLineStrip(const std::vector<Vec2T<double>>& points, bool closed, double error)
{
    if (points.empty()) {
        return nullptr;
    }
    auto path = std::make_shared<PLPath>();
    if (closed) {
        path->closePath();
    }
    std::vector<Vec2T<float>> kept;
    kept.reserve(points.size());
    Vec2T<double> previous;
    size_t skipped = 0;
    for (const Vec2T<double>& p : points) {
        const Vec2T<float> f(p);
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(f.x) || !std::isfinite(f.y)) {
            ++skipped;
            continue;
        }
        // Measured from the last kept point, not the last seen one, so a run of steps below 1e-6
        // still adds a point once their sum passes the tolerance.
        if (!kept.empty() && samePoint(p, previous)) {
            continue;
        }
        kept.push_back(f);
        previous = p;
    }
    if (skipped > 0) {
        JXLogError("PLPath: smoothLineStrip left out %zu points with non-finite coordinates", skipped);
    }
    if (closed && kept.size() >= 2 && samePoint(Vec2T<double>(kept.back()), Vec2T<double>(kept.front()))) {
        kept.pop_back();
    }
    const int n = static_cast<int>(kept.size());
    if (n < 2) {
        return path;
    }
    // Written as a negation so that NaN is replaced too.
    if (!(error > 0) || !std::isfinite(error)) {
        JXLogError("PLPath: smoothLineStrip error %f is not a positive number; 1 is used", error);
        error = 1;
    }
    std::vector<Vec2T<float>> out{kept[0]};
    Path::fitCubic(kept, out, static_cast<float>(error), 0, n - 1, kept[1] - kept[0], kept[n - 2] - kept[n - 1]);
    path->moveTo(Vec2T<double>(out[0]));
    // Takes whole triples only: 7 points give i = 1 and i = 4, two cubics.
    for (size_t i = 1; i + 2 < out.size(); i += 3) {
        path->cubicTo(Vec2T<double>(out[i]), Vec2T<double>(out[i + 1]), Vec2T<double>(out[i + 2]));
    }
    return path;
}

} // namespace Core
} // namespace NQVideoEngine
