#pragma once

#include <utility>
#include <vector>

#include "core/AffineT.h"
#include "core/CacheableObject.h"
#include "core/RectT.h"
#include "core/Vec2T.h"

namespace NQVideoEngine {
namespace Core {

// A straight path segment; the base of every segment kind, driven through its virtual interface.
class Line : public CacheableObject {
public:
    Line();
    Line(float x1, float y1, float x2, float y2);
    Line(const Vec2T<float>& a, const Vec2T<float>& b);
    // The first two points of the list.
    explicit Line(std::vector<Vec2T<float>>* points);
    ~Line() override;

    // Recomputes the cached box and length.
    void cache() override;
    virtual RectT<float> getBbox();
    virtual Vec2T<float> get(float t) const;
    // Control point i, unchecked.
    virtual Vec2T<float> point(int i) const;
    virtual Line* duplicate() const;
    virtual bool on(Vec2T<float> p, float* t, float error);
    virtual Vec2T<float> project(Vec2T<float> p, float* t, float* distance);
    virtual Vec2T<float> normal(float t) const;
    // Strict box overlap: touching boxes do not overlap.
    virtual bool overlaps(Line* other);
    virtual float length();
    virtual std::pair<Line*, Line*> split(float t) const;
    virtual void transform(const AffineT<float>& m);
    virtual void offset(Vec2T<float> d);
    virtual void rotate(Vec2T<float> centre, float degrees);
    virtual void scale(float factor);
    // Parameter for an x: -1 left of the segment's x range, 2 right of it.
    virtual float getTForX(float x, int tableSize);
    // Appends intersections with other (a null other is a curve's self-intersection).
    virtual void intersects(Line* other, std::vector<Vec2T<float>>* results);
    virtual bool isCurveSegment() const;

    Vec2T<float> startPoint() const { return mPoints.front(); }
    Vec2T<float> lastPoint() const { return mPoints.back(); }
    const std::vector<Vec2T<float>>& getPoints() const { return mPoints; }
    int getOrder() const { return mOrder; }
    float getT1() const { return mT1; }
    void setT1(float t) { mT1 = t; }
    float getT2() const { return mT2; }
    void setT2(float t) { mT2 = t; }
    // The piece between the parameters from and to; owned by the caller.
    Line* subline(float from, float to) const;

protected:
    // Moves every point without touching the caches.
    void mapPoints(const AffineT<float>& m);
    bool offsetPoints(Vec2T<float> d);
    bool rotatePoints(Vec2T<float> centre, float degrees);
    bool scalePoints(float factor);

    std::vector<Vec2T<float>> mPoints;
    int mOrder = 1;
    float mT1 = 0;
    float mT2 = 1;
    RectT<float> mBbox;
    float mLength = 0;
};

} // namespace Core
} // namespace NQVideoEngine
