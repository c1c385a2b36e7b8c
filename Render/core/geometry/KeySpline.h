#pragma once

namespace NQVideoEngine {
namespace Core {

// Cubic-Bezier timing curve from (0, 0) to (1, 1) with control points (x1, y1) and (x2, y2): maps a linear
// progress x to the eased progress y.
class KeySpline {
public:
    static constexpr double kSampleStepSize = 0.1;
    static constexpr int kSplineTableSize = 11;

    KeySpline() = default;
    KeySpline(double x1, double y1, double x2, double y2) { Init(x1, y1, x2, y2); }

    // Stores the control points and, unless the curve is the identity, fills the sample table.
    void Init(double x1, double y1, double x2, double y2);
    void CalcSampleValues();

    double GetSplineValue(double x) const;
    double GetTForX(double x) const;
    void GetSplineDerivativeValues(double x, double& dx, double& dy) const;

    // One coordinate of the curve at t for control coordinates a1, a2 (end points 0 and 1).
    static double CalcBezier(double t, double a1, double a2) { return ((A(a1, a2) * t + B(a1, a2)) * t + C(a1)) * t; }
    // Its derivative at t.
    static double GetSlope(double t, double a1, double a2)
    {
        return 3.0 * A(a1, a2) * t * t + 2.0 * B(a1, a2) * t + C(a1);
    }

    double NewtonRaphsonIterate(double x, double guessT) const;
    double BinarySubdivide(double x, double a, double b) const;

    double x1() const { return mX1; }
    double y1() const { return mY1; }
    double x2() const { return mX2; }
    double y2() const { return mY2; }
    bool isLinear() const { return mX1 == mY1 && mX2 == mY2; }

private:
    static double A(double a1, double a2) { return 1.0 - 3.0 * a2 + 3.0 * a1; }
    static double B(double a1, double a2) { return 3.0 * a2 - 6.0 * a1; }
    static double C(double a1) { return 3.0 * a1; }

    double mX1 = 0;
    double mY1 = 0;
    double mX2 = 0;
    double mY2 = 0;
    double mSampleValues[kSplineTableSize] = {};
};

} // namespace Core
} // namespace NQVideoEngine
