#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "core/AffineT.h"
#include "core/CacheableObject.h"
#include "core/RectT.h"
#include "core/Vec2T.h"

namespace NQVideoEngine {
namespace Core {

class Line;

// Winding of a contour as seen on screen with y pointing down.
enum Path2Direction : int32_t {
    Path2DirectionCCW = 1, // outlines, the default
    Path2DirectionCW = 2, // holes
};

// One contour: an ordered list of owned straight and Bezier segments with cached lengths and box.
class Path : public CacheableObject {
public:
    Path();
    Path(const Path& other);
    Path& operator=(const Path& other);
    ~Path() override;

    // A copy with every field, the caches and the stale flag included; owned by the caller.
    Path* duplicate() const;

    // Only on a path with no segment whose stale flag is clear.
    void moveTo(Vec2T<float> p);
    void lineTo(Vec2T<float> p);
    void bezierTo(Vec2T<float> c1, Vec2T<float> c2, Vec2T<float> p);
    // Appends the quadratic as the equivalent cubic.
    void quadTo(Vec2T<float> c, Vec2T<float> p);
    void closePath();
    void setDirection(Path2Direction d);
    // Sets the direction from the orientation of the outline.
    void setDirection();
    Path2Direction getDirection() const { return mDirection; }

    static Path* line(Vec2T<float> a, Vec2T<float> b);
    static Path* bezier(Vec2T<float> p0, Vec2T<float> c1, Vec2T<float> c2, Vec2T<float> p3);
    // Four explicit sides, clockwise on screen.
    static Path* rect(const RectT<float>& r);
    // Regular polygon of 3 to 100 corners starting at the top, clockwise on screen.
    static Path* segmentCircle(Vec2T<float> center, float radius, int count);
    static Path* lineStrip(const std::vector<Vec2T<float>>& points);
    // Cubic curves fitted through the points within the squared distance error; null for no point.
    static Path* smoothLineStrip(const std::vector<Vec2T<float>>& points, bool closed, float error);

    bool isClosed() const { return mClosed; }
    Vec2T<float> getFirstPoint() const { return mStartPoint; }
    Vec2T<float> getLastPoint() const { return mCurrentPoint; }
    const std::vector<Line*>& getSegments() const { return mSegments; }
    float getLength();
    RectT<float> getBbox();
    // Point at the length fraction t (clamped to [0, 1]).
    Vec2T<float> getPointAt(float t);
    bool getYForX(float x, float* y, int tableSize);
    void intersects(Path* other, std::vector<Vec2T<float>>* out);

    void transform(const AffineT<float>& m);
    void offset(Vec2T<float> v);
    void rotate(Vec2T<float> center, float degrees);
    void scale(float s);
    // Reverses the order of the segments only.
    void reversePath();

    void markPathDirty();
    void markPathSegmentDirty(size_t index);

    // Halves at the length fraction t; owned by the caller.
    std::pair<Path*, Path*> split(float t);
    // The piece between the length fractions t1 and t2; owned by the caller.
    Path* split(float t1, float t2);

    // Curve fitting of point strips.
    static void fitCubic(std::vector<Vec2T<float>>& points, std::vector<Vec2T<float>>& out, float error, int first,
        int last, Vec2T<float> tan1, Vec2T<float> tan2);
    static void chordLengthParameterize(std::vector<Vec2T<float>>& points, std::vector<float>& u, int first, int last);
    static void generateBezier(std::vector<Vec2T<float>>& points, std::vector<Vec2T<float>>& curve, int first, int last,
        const std::vector<float>& u, Vec2T<float> tan1, Vec2T<float> tan2);
    // (largest squared distance, index of its point).
    static std::pair<float, float> findMaxError(std::vector<Vec2T<float>>& points, int first, int last,
        const std::vector<Vec2T<float>>& curve, const std::vector<float>& u);
    static bool reparameterize(std::vector<Vec2T<float>>& points, int first, int last, std::vector<float>& u,
        const std::vector<Vec2T<float>>& curve);
    static float findRoot(const std::vector<Vec2T<float>>& curve, Vec2T<float> p, float u);
    static Vec2T<float> evaluate(int degree, const std::vector<Vec2T<float>>& points, float t);
    static void addCurve(
        std::vector<Vec2T<float>>& out, Vec2T<float> p0, Vec2T<float> c1, Vec2T<float> c2, Vec2T<float> p3);

protected:
    void cache() override;

private:
    void copySegmentsFrom(const Path& other);
    void deleteSegments();
    void appendSegment(Line* segment);
    // Segment answering the length fraction t and its own parameter there; -1 when none does.
    int segmentAt(float t, float* u) const;

    std::vector<float> mSegmentFractions;
    bool mClosed = false;
    std::vector<Line*> mSegments;
    Vec2T<float> mCurrentPoint;
    Path2Direction mDirection = Path2DirectionCCW;
    Vec2T<float> mStartPoint;
    std::vector<float> mSegmentLengths;
    float mLength = 0;
    RectT<float> mBbox;
};

} // namespace Core
} // namespace NQVideoEngine
