#pragma once

#include <vector>

#include "core/RectT.h"
#include "core/Vec2T.h"

namespace NQVideoEngine {
namespace Core {

class Bezier;

// Free functions and constant tables of the Bezier segment geometry.
namespace BezierUtil {

// Nodes and weights of the 24-point Gauss-Legendre rule on [-1, 1], as +- pairs from the centre outwards.
extern const int mTvalueSize;
extern const float mTvalues[24];
extern const float mCvalues[24];

using DerivativeFunction = Vec2T<float> (*)(float, Bezier*);

bool approximately(float a, float b, float precision);
// m <= v <= M, or within 1e-6 of either bound.
bool between(float v, float m, float M);
float arcfn(float t, DerivativeFunction derivative, Bezier* curve);
// Gauss-Legendre arc length over [0, 1].
float length(DerivativeFunction derivative, Bezier* curve);
// Signed angle measure from a - o to b - o; positive counter-clockwise in y-up axes.
float angle(Vec2T<float> o, Vec2T<float> a, Vec2T<float> b);
void closest(const std::vector<Vec2T<float>>& points, Vec2T<float> p, float* distance, int* index);
// Roots of a linear (2 values) or quadratic (3 values) Bezier polynomial, unfiltered.
void droots(const std::vector<float>& values, std::vector<float>* out);

// Curve parameters in [0, 1] where the curve crosses the infinite line p1 p2.
void roots(std::vector<Vec2T<float>>* points, Vec2T<float> p1, Vec2T<float> p2, std::vector<float>* out);
// The points in the frame where p1 -> p2 is the positive x axis.
void align(std::vector<Vec2T<float>>* points, Vec2T<float> p1, Vec2T<float> p2, std::vector<Vec2T<float>>* out);
void inflection(std::vector<Vec2T<float>>* points, std::vector<float>* out);
// Appends the parameter pairs (on c1, on c2) where the two curves meet.
void pair_iteration(Bezier* c1, Bezier* c2, std::vector<Vec2T<float>>* out);

// Intersection of two infinite lines.
bool lli8(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, Vec2T<float>* out);
// Intersection of the segments p1 p2 and p3 p4 (inclusive ends).
bool lli4(Vec2T<float> p1, Vec2T<float> p2, Vec2T<float> p3, Vec2T<float> p4, Vec2T<float>* out);
// Takes each point as a segment to itself, so it never finds anything.
bool lli(Vec2T<float> a, Vec2T<float> b, Vec2T<float>* out);
// A straight cubic from p1 to p2; owned by the caller.
Bezier* makeline(Vec2T<float> p1, Vec2T<float> p2);
// Union box of the curves (x, y, width, height); all zero for no curve.
RectT<float> find_bbox(std::vector<Bezier*>* curves);

float abcratio(float t, int n);
float abcratio(int n);
float projection_ratio(float t, int n);
float projection_ratio(int n);

} // namespace BezierUtil

} // namespace Core
} // namespace NQVideoEngine
