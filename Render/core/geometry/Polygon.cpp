/*
 * Keeps each polygon vertex twice, as floats for area and hit tests and as scaled integers for the
 * Clipper library. addPoint() and clear() change both lists together, so they stay in step.
 * Offsetting and splitting run on the integer list, and their results are scaled back into new
 * polygons.
 */
#include "core/geometry/Polygon.h"

#include <cmath>
#include <cstdint>

#include "core/corelog.h"
#include "core/geometry/ClipperCall.h"
#include "core/geometry/FlattenShape.h"
#include "core/geometry/Shape.h"

namespace NQVideoEngine {
namespace Core {

namespace {
// Adds one new polygon per path and leaves what out already holds; the caller has to delete them.
// Holes arrive as paths of their own, told apart by their orientation.
void appendSolution(const ClipperLib::Paths& solution, std::vector<Polygon*>& out)
{
    for (const ClipperLib::Path& path : solution) {
        Polygon* p = new Polygon();
        for (const ClipperLib::IntPoint& ip : path) {
            p->addPoint(static_cast<float>(static_cast<double>(ip.X) / PolygonPrivateData::kScale),
                static_cast<float>(static_cast<double>(ip.Y) / PolygonPrivateData::kScale));
        }
        out.push_back(p);
    }
}
} // namespace

// Converting a non-finite or too large float to an integer is undefined, so values must pass here
// before they are scaled.
bool PolygonPrivateData::accepts(float x, float y)
{
    return std::isfinite(x) && std::isfinite(y) && std::fabs(x) <= kMaxCoordinate && std::fabs(y) <= kMaxCoordinate;
}

void PolygonPrivateData::addPoint(float x, float y)
{
    path.push_back(
        ClipperLib::IntPoint(static_cast<ClipperLib::cInt>(x * kScale), static_cast<ClipperLib::cInt>(y * kScale)));
}

Polygon::Polygon()
    : mScaled(new PolygonPrivateData())
{
}

Polygon::Polygon(const std::vector<Vec2T<float>>& pts)
    : Polygon()
{
    for (const Vec2T<float>& p : pts) {
        addPoint(p);
    }
}

Polygon::~Polygon() = default;

void Polygon::addPoint(const Vec2T<float>& p)
{
    addPoint(p.x, p.y);
}

void Polygon::addPoint(float x, float y)
{
    // Rejecting the vertex before either list changes keeps equal indexes on the same vertex.
    if (!PolygonPrivateData::accepts(x, y)) {
        JXLogError("Polygon: vertex (%g, %g) is not finite or out of range, skipped", static_cast<double>(x),
            static_cast<double>(y));
        return;
    }
    mPoints.push_back(Vec2T<float>(x, y));
    mScaled->addPoint(x, y);
}

void Polygon::clear()
{
    mPoints.clear();
    mScaled->clear();
}

float Polygon::getArea() const
{
    const size_t n = mPoints.size();
    float sum = 0;
    for (size_t i = 0; i < n; ++i) {
        const Vec2T<float>& a = mPoints[i];
        const Vec2T<float>& b = mPoints[(i + 1) % n];
        // Twice the signed area: a 2 by 3 rectangle sums to 12 and gives 6. The sign depends on
        // the winding and is dropped at the end.
        sum += a.x * b.y - b.x * a.y;
    }
    return std::fabs(sum) * 0.5f;
}

bool Polygon::isPointInside(const Vec2T<float>& p) const
{
    const size_t n = mPoints.size();
    if (n == 0) {
        return false;
    }
    bool inside = false;
    size_t j = n - 1;
    for (size_t i = 0; i < n; ++i) {
        const Vec2T<float>& vi = mPoints[i];
        const Vec2T<float>& vj = mPoints[j];
        // Counts edges crossed by a ray towards +x. A vertex level with p counts as not below it,
        // so edges from y 0 to 5 and 5 to 10 cross only once at 5; horizontal edges never pass,
        // which keeps the divisor nonzero.
        if ((vi.y < p.y) != (vj.y < p.y)) {
            const float xCross = (vj.x - vi.x) * (p.y - vi.y) / (vj.y - vi.y) + vi.x;
            if (xCross >= p.x) {
                inside = !inside;
            }
        }
        j = i;
    }
    return inside;
}

void Polygon::flatFromShape(Shape* shape, float precision)
{
    // Clearing first means a null shape leaves an empty polygon.
    clear();
    if (!shape) {
        return;
    }
    FlattenShape flattener;
    flattener.setFlattenPercision(precision);
    flattener.flatten(shape, 1.0f);
    for (const PathFlattenPoint& p : flattener.getPoints()) {
        addPoint(p.x, p.y);
    }
}

Shape* Polygon::smoothToShape(float error) const
{
    Shape* shape = Shape::create();
    shape->smoothLineStrip(mPoints, false, error);
    return shape;
}

void Polygon::expandPolygon(std::vector<Polygon*>& out, float delta) const
{
    // The offset has to be in the same scaled units as the integer path.
    const double scaledDelta = static_cast<double>(delta) * PolygonPrivateData::kScale;
    if (!std::isfinite(delta) || std::fabs(delta) > PolygonPrivateData::kMaxCoordinate) {
        JXLogError("Polygon: offset %g is not finite or out of range", static_cast<double>(delta));
        return;
    }
    ClipperLib::Paths solution;
    if (!ClipperCall("Polygon: an offset", [&] {
            // Mitred corners reaching beyond twice the offset are squared off.
            ClipperLib::ClipperOffset offsetter(2.0, 0.25);
            offsetter.AddPath(mScaled->path, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
            offsetter.Execute(solution, scaledDelta);
        })) {
        // A failed call leaves out untouched.
        return;
    }
    appendSolution(solution, out);
}

void Polygon::splitOverlapPolygon(std::vector<Polygon*>& out) const
{
    ClipperLib::Paths solution;
    if (!ClipperCall("Polygon: a split", [&] {
            ClipperLib::Clipper clipper;
            clipper.StrictlySimple(true);
            clipper.AddPath(mScaled->path, ClipperLib::ptSubject, true);
            // A non-zero union of the path with itself breaks a self-crossing outline into simple
            // ones and fills doubly covered areas once.
            clipper.Execute(ClipperLib::ctUnion, solution, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        })) {
        return;
    }
    appendSolution(solution, out);
}

} // namespace Core
} // namespace NQVideoEngine
