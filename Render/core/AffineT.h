/*
 * Holds a 2-D affine transform as six numbers, with building from layer properties, inversion,
 * composition and export to a shader matrix. Maps are chained with operator*, right operand first,
 * and applied to points or, without the translation, to vectors. Both float and double versions
 * exist, but set and getInverse pass their results through float.
 */
#pragma once

#include <cmath>

#include "core/Vec2T.h"

namespace NQVideoEngine {
namespace Core {

// 2-D affine map x' = a x + b y + tx, y' = c x + d y + ty.
template <class T>
class AffineT {
public:
    T a;
    T b;
    T tx;
    T c;
    T d;
    T ty;

    AffineT() : a(1), b(0), tx(0), c(0), d(1), ty(0) {}
    AffineT(T a_, T b_, T tx_, T c_, T d_, T ty_) : a(a_), b(b_), tx(tx_), c(c_), d(d_), ty(ty_) {}

    void setIdentity() { *this = AffineT(); }
    bool isIdentity() const { return a == 1 && b == 0 && tx == 0 && c == 0 && d == 1 && ty == 0; }

    bool operator==(const AffineT& o) const
    {
        return a == o.a && b == o.b && tx == o.tx && c == o.c && d == o.d && ty == o.ty;
    }
    bool operator!=(const AffineT& o) const { return !(*this == o); }

    // The map of a 2-D layer transform: x -> position + R(degrees) diag(scale) (x - anchor).
    void set(const Vec2T<float>& anchor, const Vec2T<float>& position, const Vec2T<float>& scale, float degrees)
    {
        const float theta = degrees * 0.017453292f;
        const float C = std::cos(theta);
        const float S = std::sin(theta);
        const float fa = scale.x * C;
        const float fb = -scale.y * S;
        const float fc = scale.x * S;
        const float fd = scale.y * C;
        a = static_cast<T>(fa);
        b = static_cast<T>(fb);
        c = static_cast<T>(fc);
        d = static_cast<T>(fd);
        // The translation is chosen so that the anchor lands on position. With anchor (10, 0),
        // position (100, 50), scale 2 and 90 degrees, fc is 2, so tx = 100, ty = 50 - 20 = 30, and
        // the anchor maps to (100, 50), up to rounding.
        tx = static_cast<T>(position.x - (fa * anchor.x + fb * anchor.y));
        ty = static_cast<T>(position.y - (fc * anchor.x + fd * anchor.y));
    }

    // Inverse map; a singular map inverts to the identity.
    AffineT getInverse() const
    {
        const double det = static_cast<double>(a) * d - static_cast<double>(b) * c;
        // The determinant is the area scale, so a uniform scale below about 0.001 already counts
        // as singular, and the result then does not undo the map.
        if (std::fabs(det) < 1e-6) {
            return AffineT();
        }
        AffineT out;
        out.a = static_cast<T>(static_cast<float>(d / det));
        out.b = static_cast<T>(static_cast<float>(-b / det));
        out.tx = static_cast<T>(static_cast<float>((static_cast<double>(b) * ty - static_cast<double>(d) * tx) / det));
        out.c = static_cast<T>(static_cast<float>(-c / det));
        out.d = static_cast<T>(static_cast<float>(a / det));
        out.ty = static_cast<T>(static_cast<float>((static_cast<double>(c) * tx - static_cast<double>(a) * ty) / det));
        return out;
    }

    Vec2T<T> apply(const Vec2T<T>& p) const { return Vec2T<T>(a * p.x + b * p.y + tx, c * p.x + d * p.y + ty); }
    Vec2T<T> applyToVector(const Vec2T<T>& v) const { return Vec2T<T>(a * v.x + b * v.y, c * v.x + d * v.y); }

    // this * o: applies o first, then this.
    AffineT operator*(const AffineT& o) const
    {
        // With this a scale by 2 and o a shift by 3 in x, tx becomes 2 * 3 = 6: the shift is
        // scaled.
        return AffineT(a * o.a + b * o.c, a * o.b + b * o.d, a * o.tx + b * o.ty + tx, c * o.a + d * o.c,
                       c * o.b + d * o.d, c * o.tx + d * o.ty + ty);
    }

    // The 3x3 column-major array uploaded to GLSL.
    void toMat3(float out[9]) const
    {
        // Columns are (a, c, 0), (b, d, 0) and (tx, ty, 1), whereas the fields are stored row by
        // row, so they cannot be copied straight across.
        out[0] = static_cast<float>(a);
        out[1] = static_cast<float>(c);
        out[2] = 0;
        out[3] = static_cast<float>(b);
        out[4] = static_cast<float>(d);
        out[5] = 0;
        out[6] = static_cast<float>(tx);
        out[7] = static_cast<float>(ty);
        out[8] = 1;
    }
};

using AffineF = AffineT<float>;
using AffineD = AffineT<double>;

} // namespace Core
} // namespace NQVideoEngine
