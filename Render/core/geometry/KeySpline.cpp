#include "core/geometry/KeySpline.h"

#include <cmath>

namespace NQVideoEngine {
namespace Core {

namespace {
constexpr int kNewtonIterations = 4;
constexpr double kNewtonMinSlope = 0.02;
constexpr double kSubdivisionPrecision = 1e-7;
constexpr int kSubdivisionMaxIterations = 10;
} // namespace

void KeySpline::Init(double x1, double y1, double x2, double y2)
{
    mX1 = x1;
    mY1 = y1;
    mX2 = x2;
    mY2 = y2;
    // The identity curve never reads the table, but filling it keeps GetTForX defined for it too.
    CalcSampleValues();
}

void KeySpline::CalcSampleValues()
{
    for (int i = 0; i < kSplineTableSize; ++i) {
        mSampleValues[i] = CalcBezier(i * kSampleStepSize, mX1, mX2);
    }
}

double KeySpline::GetSplineValue(double x) const
{
    if (isLinear()) {
        return x;
    }
    return CalcBezier(GetTForX(x), mY1, mY2);
}

double KeySpline::GetTForX(double x) const
{
    if (x == 1.0) {
        return 1.0;
    }
    double intervalStart = 0.0;
    int current = 1;
    const int last = kSplineTableSize - 1;
    for (; current != last && mSampleValues[current] <= x; ++current) {
        intervalStart += kSampleStepSize;
    }
    --current;
    const double dist = (x - mSampleValues[current]) / (mSampleValues[current + 1] - mSampleValues[current]);
    const double guess = intervalStart + dist * kSampleStepSize;
    const double slope = GetSlope(guess, mX1, mX2);
    if (slope >= kNewtonMinSlope) {
        return NewtonRaphsonIterate(x, guess);
    }
    if (slope == 0.0) {
        return guess;
    }
    return BinarySubdivide(x, intervalStart, intervalStart + kSampleStepSize);
}

void KeySpline::GetSplineDerivativeValues(double x, double& dx, double& dy) const
{
    const double t = GetTForX(x);
    dx = GetSlope(t, mX1, mX2);
    dy = GetSlope(t, mY1, mY2);
}

double KeySpline::NewtonRaphsonIterate(double x, double guessT) const
{
    for (int i = 0; i < kNewtonIterations; ++i) {
        const double slope = GetSlope(guessT, mX1, mX2);
        if (slope == 0.0) {
            return guessT;
        }
        guessT -= (CalcBezier(guessT, mX1, mX2) - x) / slope;
    }
    return guessT;
}

double KeySpline::BinarySubdivide(double x, double a, double b) const
{
    double mid = 0.0;
    for (int i = 0; i < kSubdivisionMaxIterations; ++i) {
        mid = a + (b - a) / 2.0;
        const double err = CalcBezier(mid, mX1, mX2) - x;
        if (err > 0.0) {
            b = mid;
        } else {
            a = mid;
        }
        if (std::fabs(err) <= kSubdivisionPrecision) {
            break;
        }
    }
    return mid;
}

} // namespace Core
} // namespace NQVideoEngine
