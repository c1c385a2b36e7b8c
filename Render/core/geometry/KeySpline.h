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

    static double CalcBezier(double t, double a1, double a2);
    static double GetSlope(double t, double a1, double a2);

    double NewtonRaphsonIterate(double x, double guessT) const;
    double BinarySubdivide(double x, double a, double b) const;

    double x1() const { return mX1; }
    double y1() const { return mY1; }
    double x2() const { return mX2; }
    double y2() const { return mY2; }
    bool isLinear() const { return mX1 == mY1 && mX2 == mY2; }

private:
    double mX1 = 0;
    double mY1 = 0;
    double mX2 = 0;
    double mY2 = 0;
    double mSampleValues[kSplineTableSize] = {};
};

} // namespace Core
} // namespace NQVideoEngine
