#pragma once

#include <utility>
#include <vector>

#include "core/geometry/Line.h"

namespace NQVideoEngine {
namespace Core {

// A quadratic or cubic Bezier segment; box, length and derivative points are rebuilt on every edit.
class Bezier : public Line {
public:
    Bezier(float x1, float y1, float x2, float y2, float x3, float y3);
    Bezier(const Vec2T<float>& p0, const Vec2T<float>& p1, const Vec2T<float>& p2);
    Bezier(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4);
    Bezier(const Vec2T<float>& p0, const Vec2T<float>& p1, const Vec2T<float>& p2, const Vec2T<float>& p3);
    // Four points make a cubic, three a quadratic; more than four use the first four, fewer than three make a
    // straight quadratic between the first and the last point (a point at the origin for none).
    explicit Bezier(std::vector<Vec2T<float>>* points);
    ~Bezier() override;

    void cache() override;
    Vec2T<float> get(float t) const override;
    Line* duplicate() const override;
    bool on(Vec2T<float> p, float* t, float error) override;
    Vec2T<float> project(Vec2T<float> p, float* t, float* distance) override;
    Vec2T<float> normal(float t) const override;
    std::pair<Line*, Line*> split(float t) const override;
    void transform(const AffineT<float>& m) override;
    void offset(Vec2T<float> d) override;
    void rotate(Vec2T<float> centre, float degrees) override;
    void scale(float factor) override;
    float getTForX(float x, int tableSize) override;
    void intersects(Line* other, std::vector<Vec2T<float>>* results) override;
    bool isCurveSegment() const override;

    Vec2T<float> compute(float t) const;
    Vec2T<float> derivative(float t) const;
    static Vec2T<float> derivative(float t, Bezier* curve);
    // Derivative control points, one level per order.
    const std::vector<std::vector<Vec2T<float>>>& getDerivativePoints() const { return mDerivativePoints; }
    // count + 1 points of the curve; valid until the next change.
    const std::vector<Vec2T<float>>& getLut(int count);
    // Parameters in [0, 1] of the extrema per axis; merged, when given, ends up as the sorted y parameters.
    void extrema(std::vector<float>* xs, std::vector<float>* ys, std::vector<float>* merged = nullptr) const;
    // de Casteljau points at t: the control points, then every reduction level.
    void hull(float t, std::vector<Vec2T<float>>* out) const;

    void lineCurveIntersects(Vec2T<float> p1, Vec2T<float> p2, std::vector<Vec2T<float>>* out);
    static void curveIntersects(std::vector<Bezier*>* a, std::vector<Bezier*>* b, std::vector<Vec2T<float>>* out);
    void selfIntersects(std::vector<Vec2T<float>>* out);
    bool simple() const;
    // Splits the curve into simple pieces, owned by the caller.
    void reduce(std::vector<Bezier*>* out) const;
    void inflections(std::vector<float>* out) const;
    bool computeDirection() const;
    // The same curve one degree higher; a cubic, which cannot be raised, is duplicated.
    Bezier* raise() const;
    static Bezier* quadraticFromPoints(Vec2T<float> p1, Vec2T<float> p2, Vec2T<float> p3, float t);
    static Bezier* cubicFromPoints(Vec2T<float> s, Vec2T<float> b, Vec2T<float> e, float t);
    static void getABC(int n, Vec2T<float> s, Vec2T<float> b, Vec2T<float> e, Vec2T<float>* A, Vec2T<float>* B,
        Vec2T<float>* C, float t);

private:
    void setControlPoints(std::vector<Vec2T<float>> points);
    void rebuildDerivatives();
    // Drops the derived data after an edit of the points and computes it again.
    void rebuild();
    // Tangent at an end; a vanishing derivative falls back on the direction to the next distinct control point.
    Vec2T<float> endTangent(bool atEnd) const;

    std::vector<std::vector<Vec2T<float>>> mDerivativePoints;
    std::vector<Vec2T<float>> mLut;
    int mLutCount = -1;
};

} // namespace Core
} // namespace NQVideoEngine
