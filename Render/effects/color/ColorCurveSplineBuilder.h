#pragma once

#include <vector>

#include "core/RectT.h"
#include "core/Vec2T.h"
#include "properties/ColorCurveProperty.h"

namespace NQVideoEngine {
namespace Core {

// Samples one tone curve's anchors as a natural cubic spline at integer x of a scaled square.
class ColorCurveSplineBuilder {
public:
    ColorCurveSplineBuilder() = default;

    bool empty() const { return mAnchors.empty(); }
    const std::vector<Vec2T<double>>& anchors() const { return mAnchors; }
    const std::vector<Vec2T<double>>& points() const { return mPoints; }
    double scale() const { return mScale; }

    // Sorts a copy of the curve's anchors by x, scales them by resolution and samples the spline; anchors whose
    // x repeats an earlier one are dropped. Null is ignored.
    void update(const ColorCurveProperty::SplineData* curve, int resolution);
    // The sampled points as floats, each coordinate clamped to 0..scale.
    void format(std::vector<Vec2T<float>>& out) const;
    // The first 20 anchors back in the unit square.
    void anchors(ColorCurveProperty::SplineData* out) const;
    // The anchors mapped into rect.
    void anchors(const RectT<float>& rect, std::vector<Vec2T<float>>& out) const;

    // Appends the natural cubic spline through anchors (sorted by x, distinct x) sampled at integer x to points;
    // fewer than two anchors append nothing.
    static void BuildSpline(std::vector<Vec2T<double>>& anchors, std::vector<Vec2T<double>>& points);

private:
    double mScale = 100;
    std::vector<Vec2T<double>> mAnchors;
    std::vector<Vec2T<double>> mPoints;
};

} // namespace Core
} // namespace NQVideoEngine
