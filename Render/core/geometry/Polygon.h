#pragma once

#include <memory>
#include <vector>

#include <polyclipping/clipper.hpp>

#include "core/Vec2T.h"

namespace NQVideoEngine {
namespace Core {

class Shape;

// The vertices scaled by 100 and truncated to integers, as the polygon clipper takes them.
class PolygonPrivateData {
public:
    static constexpr float kScale = 100.0f;
    // Largest coordinate magnitude whose scaled value the clipper accepts with room for offsets.
    static constexpr float kMaxCoordinate = 1e15f;

    // Whether the point can be scaled: finite and inside the clipper's range.
    static bool accepts(float x, float y);
    void addPoint(float x, float y);
    void clear() { path.clear(); }

    ClipperLib::Path path;
};

// A simple closed polygon in float coordinates with its integer copy for offsetting and splitting.
class Polygon {
public:
    Polygon();
    explicit Polygon(const std::vector<Vec2T<float>>& pts);
    virtual ~Polygon();

    const std::vector<Vec2T<float>>& points() const { return mPoints; }
    const PolygonPrivateData& privateScaledPoints() const { return *mScaled; }
    // Appends a vertex; a non-finite or out-of-range vertex is refused with an error.
    void addPoint(const Vec2T<float>& p);
    void addPoint(float x, float y);
    void clear();
    int getPointCount() const { return static_cast<int>(mPoints.size()); }

    float getArea() const;
    // Even-odd containment.
    bool isPointInside(const Vec2T<float>& p) const;
    // Replaces the vertices by the flattened outline of the shape, every contour concatenated.
    void flatFromShape(Shape* shape, float precision);
    // One open contour fitted through the vertices; owned by the caller.
    Shape* smoothToShape(float error) const;
    // Appends the polygons of the outline grown by delta (shrunk when negative); owned by the caller.
    void expandPolygon(std::vector<Polygon*>& out, float delta) const;
    // Appends the simple polygons covering this outline under the non-zero rule; owned by the caller.
    void splitOverlapPolygon(std::vector<Polygon*>& out) const;

private:
    std::vector<Vec2T<float>> mPoints;
    std::unique_ptr<PolygonPrivateData> mScaled;
};

} // namespace Core
} // namespace NQVideoEngine
