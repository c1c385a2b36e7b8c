/*
 * Builds path data, masks, prepared paths and area sums for the mask tests. The data helpers
 * return plain PLPathData, which mask() and path() store as the default value of a shape stream,
 * so a shape has no keyframes until a test adds some.
 */
#pragma once

#include <polyclipping/clipper.hpp>

#include <cmath>
#include <memory>
#include <vector>

#include "core/TimeUnit.h"
#include "properties/KeyframeStream.h"
#include "properties/PLPathData.h"
#include "properties/PropertyValue.h"
#include "shapes/PLFlatten.h"
#include "shapes/PLPath.h"
#include "tree/MaskPath.h"

namespace masktest {

using namespace NQVideoEngine::Core;

inline PLPathData polygonData(const std::vector<Vec2T<double>>& points, bool closed = true)
{
    PLPathData data;
    for (const Vec2T<double>& p : points) {
        // Zero tangents on both sides make each segment a straight line.
        data.addPathPoint(p, Vec2T<double>(), Vec2T<double>());
    }
    if (closed) {
        data.closePath();
    }
    return data;
}

inline PLPathData boxData(double x, double y, double w, double h)
{
    return polygonData({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}});
}

// An ellipse of four cubic arcs.
inline PLPathData ellipseData(double cx, double cy, double rx, double ry)
{
    // The usual handle length for a quarter circle of radius 1, 4/3 (sqrt(2) - 1). Handles are
    // offsets from their point, incoming first: with ry = 10 the first point's handles reach 5.52
    // up and down.
    const double k = 0.5522847498;
    PLPathData data;
    data.addPathPoint({cx + rx, cy}, {0, -ry * k}, {0, ry * k});
    data.addPathPoint({cx, cy + ry}, {rx * k, 0}, {-rx * k, 0});
    data.addPathPoint({cx - rx, cy}, {0, ry * k}, {0, -ry * k});
    data.addPathPoint({cx, cy - ry}, {-rx * k, 0}, {rx * k, 0});
    data.closePath();
    return data;
}

inline std::shared_ptr<MaskPath> mask(const PLPathData& data, int mode = MaskPath::kModeAdd, bool inverse = false)
{
    auto m = std::make_shared<MaskPath>();
    m->shapeStream()->setDefaultValue(PropertyValue(data));
    m->setMaskMode(mode);
    m->setInverse(inverse);
    return m;
}

inline std::shared_ptr<PLPath> path(const PLPathData& data, float scale = 1)
{
    auto p = std::make_shared<PLPath>();
    p->shapeStream()->setDefaultValue(PropertyValue(data));
    p->prepareForTime(NQVideoEngine::Core::TimeUnit(0LL, 30.0), scale);
    return p;
}

// Area of a clipper result in square pixels (outer contours positive, holes negative).
inline double areaOf(const ClipperLib::PolyTree& tree)
{
    ClipperLib::Paths paths;
    ClipperLib::ClosedPathsFromPolyTree(const_cast<ClipperLib::PolyTree&>(tree), paths);
    double area = 0;
    for (const ClipperLib::Path& p : paths) {
        area += ClipperLib::Area(p);
    }
    // Coordinates hold 1000 units per pixel, so a 10 x 10 pixel box sums to 1e8 and gives 100.
    // Taking the absolute value after the sum lets holes still subtract.
    return std::fabs(area) / 1e6;
}

} // namespace masktest
