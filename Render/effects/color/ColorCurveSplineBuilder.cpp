/*
 * Turns the anchors of one curve into points along a natural cubic spline, sampled at integer x.
 * update must come first: it cleans, sorts and scales the anchors, runs BuildSpline and extends
 * the ends. format and the two anchors overloads then read the stored result without changing it.
 */
#include "effects/color/ColorCurveSplineBuilder.h"

#include <algorithm>
#include <cmath>

namespace NQVideoEngine {
namespace Core {

void ColorCurveSplineBuilder::BuildSpline(std::vector<Vec2T<double>>& anchors, std::vector<Vec2T<double>>& points)
{
    const size_t n = anchors.size();
    if (n < 2) {
        return;
    }
    // Tridiagonal system for the second derivatives m at the anchors. The first and last rows stay
    // 1 * m = 0, which makes the spline natural. With anchors at x = 0, 127.5 and 255 the middle
    // row is 21.25, 85, 21.25.
    std::vector<double> sub(n, 0.0), diag(n, 1.0), super(n, 0.0), rhs(n, 0.0);
    for (size_t j = 1; j + 1 < n; ++j) {
        const double left = anchors[j].x - anchors[j - 1].x;
        const double right = anchors[j + 1].x - anchors[j].x;
        sub[j] = left / 6.0;
        diag[j] = (anchors[j + 1].x - anchors[j - 1].x) / 3.0;
        super[j] = right / 6.0;
        rhs[j] = (anchors[j + 1].y - anchors[j].y) / right - (anchors[j].y - anchors[j - 1].y) / left;
    }
    // Each step cancels sub with the row above, so the rows must be taken in ascending order; the
    // loop after it clears super from the bottom up.
    for (size_t j = 1; j < n; ++j) {
        const double f = -sub[j] / diag[j - 1];
        diag[j] += f * super[j - 1];
        rhs[j] += f * rhs[j - 1];
    }
    for (size_t j = n - 1; j-- > 0;) {
        rhs[j] -= super[j] / diag[j + 1] * rhs[j + 1];
    }
    std::vector<double> m(n);
    for (size_t j = 0; j < n; ++j) {
        m[j] = rhs[j] / diag[j];
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        const double x0 = anchors[i].x;
        const double x1 = anchors[i + 1].x;
        const double h = x1 - x0;
        // Truncating x0 keeps the samples on integers: a segment from 127.5 begins at 127, with t
        // slightly below 0. x1 itself is left to the next segment.
        for (double x = std::trunc(x0); x < x1; x += 1.0) {
            const double t = (x - x0) / h;
            const double u = 1.0 - t;
            const double y = ((u * u * u - u) * m[i] + (t * t * t - t) * m[i + 1]) * h * h / 6.0 + anchors[i].y * u
                + anchors[i + 1].y * t;
            points.push_back(Vec2T<double>(x, y));
        }
    }
}

void ColorCurveSplineBuilder::update(const ColorCurveProperty::SplineData* curve, int resolution)
{
    // A null curve keeps the anchors and points of the previous call.
    if (!curve) {
        return;
    }
    mScale = resolution;
    mAnchors.clear();
    // Input levels outside 0..1 would only lengthen the sampling; non-finite ones cannot be ordered.
    for (const Vec2T<double>& point : curve->points) {
        if (std::isfinite(point.x) && std::isfinite(point.y)) {
            mAnchors.push_back(Vec2T<double>(std::min(std::max(point.x, 0.0), 1.0), point.y));
        }
    }
    // Stable, so that among equal x the first in input order is the one kept below.
    std::stable_sort(
        mAnchors.begin(), mAnchors.end(), [](const Vec2T<double>& a, const Vec2T<double>& b) { return a.x < b.x; });
    // Equal x would divide by zero in the system and in the sampling: the first of them stays.
    mAnchors.erase(std::unique(mAnchors.begin(), mAnchors.end(),
                       [](const Vec2T<double>& a, const Vec2T<double>& b) { return a.x == b.x; }),
        mAnchors.end());
    for (Vec2T<double>& anchor : mAnchors) {
        anchor.x *= mScale;
        anchor.y *= mScale;
    }
    mPoints.clear();
    BuildSpline(mAnchors, mPoints);
    if (mPoints.empty()) {
        return;
    }
    // If the first anchor lies to the right of 0, one point at 0 with the same y extends the curve
    // flat; the integers between get no points, and BuildTable fills them by holding the value.
    if (mPoints.front().x > 0) {
        mPoints.insert(mPoints.begin(), Vec2T<double>(0, mPoints.front().y));
    }
    if (mScale > mPoints.back().x) {
        mPoints.push_back(Vec2T<double>(mScale, mPoints.back().y));
    }
}

void ColorCurveSplineBuilder::format(std::vector<Vec2T<float>>& out) const
{
    out.clear();
    out.reserve(mPoints.size());
    // The cubic can overshoot between anchors, so y may leave 0..mScale even when the anchors lie
    // inside.
    const auto limit = [this](double v) { return static_cast<float>(std::min(std::max(v, 0.0), mScale)); };
    for (const Vec2T<double>& p : mPoints) {
        out.push_back(Vec2T<float>(limit(p.x), limit(p.y)));
    }
}

void ColorCurveSplineBuilder::anchors(ColorCurveProperty::SplineData* out) const
{
    if (!out) {
        return;
    }
    // Hands back the sorted anchors without duplicates, in the input's units, and no more than the
    // first 20.
    const size_t n = std::min<size_t>(mAnchors.size(), 20);
    out->points.resize(n, Vec2T<double>(0, 0));
    for (size_t i = 0; i < n; ++i) {
        out->points[i] = Vec2T<double>(mAnchors[i].x / mScale, mAnchors[i].y / mScale);
    }
}

void ColorCurveSplineBuilder::anchors(const RectT<float>& rect, std::vector<Vec2T<float>>& out) const
{
    out.clear();
    for (const Vec2T<double>& a : mAnchors) {
        // With a scale of 255, an anchor at x = 127.5 in a rect of width 200 starting at 10 lands
        // at 110.
        out.push_back(Vec2T<float>(static_cast<float>(a.x / mScale * rect.width + rect.x),
            static_cast<float>(a.y / mScale * rect.height + rect.y)));
    }
}

} // namespace Core
} // namespace NQVideoEngine
