#pragma once

#include <cstdint>
#include <vector>

#include "core/Vec2T.h"

namespace NQVideoEngine {
namespace Core {

class Shape;

// One flattened point; the direction, length and extrusion fields are filled by the shape geometry caches.
struct PathFlattenPoint {
    static constexpr uint32_t kCorner = 1;
    static constexpr uint32_t kLeft = 2;
    static constexpr uint32_t kBevel = 4;
    static constexpr uint32_t kInnerBevel = 8;

    float x = 0;
    float y = 0;
    float dx = 0;
    float dy = 0;
    float length = 0;
    float dmx = 0;
    float dmy = 0;
    uint32_t flags = 0;
};

// One flattened contour: its range in the point list, closed flag and winding.
struct PathCache {
    int32_t first = 0;
    int32_t count = 0;
    bool closed = false;
    int32_t nbevel = 0;
    int32_t fillOffset = 0;
    int32_t fillCount = 0;
    int32_t strokeOffset = 0;
    int32_t strokeCount = 0;
    int32_t winding = 1;
    bool convex = false;
    int32_t reserved = 0;
};

// Turns the contours of a shape into polylines with per-contour winding; results accumulate until clear().
class FlattenShape {
public:
    FlattenShape();
    virtual ~FlattenShape();

    void setFlattenPercision(float p) { mFlattenPrecision = p; }
    float getFlattenPrecision() const { return mFlattenPrecision; }
    // Flattens every path with the tolerance precision x scale.
    void flatten(Shape* shape, float scale);

    std::vector<PathFlattenPoint>& getPoints() { return mPoints; }
    std::vector<PathCache>& getPaths() { return mPaths; }
    void clear();

    void addPath();
    void addPoint(Vec2T<float> p, int flags);
    void pathWinding(int w);
    void closePath();
    // Positive for an outline running counter-clockwise on screen (y down).
    float polyAreaS(int first, int count) const;
    void polyReverseS(int first, int count);
    void tesselateBezierS(
        Vec2T<float> p1, Vec2T<float> p2, Vec2T<float> p3, Vec2T<float> p4, int level, int flags, float scale);
    void tesselateBezierS(Vec2T<float> p1, Vec2T<float> p2, Vec2T<float> p3, int level, int flags, float scale);

private:
    float mFlattenPrecision = 0.25f;
    std::vector<PathFlattenPoint> mPoints;
    std::vector<PathCache> mPaths;
};

} // namespace Core
} // namespace NQVideoEngine
