/*
 * Provides a four-component vector template with component-wise arithmetic, where w is treated
 * like the other three components.
 */
#pragma once

#include <cmath>

namespace NQVideoEngine {
namespace Core {

template <class T>
class Vec4T {
public:
    T x;
    T y;
    T z;
    T w;

    // w starts at 0 as well, so a default vector is all zeros and not a homogeneous point with w =
    // 1.
    Vec4T() : x(0), y(0), z(0), w(0) {}
    Vec4T(T x_, T y_, T z_, T w_) : x(x_), y(y_), z(z_), w(w_) {}

    void set(T x_, T y_, T z_, T w_)
    {
        x = x_;
        y = y_;
        z = z_;
        w = w_;
    }
    bool operator==(const Vec4T& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    bool operator!=(const Vec4T& o) const { return !(*this == o); }

    Vec4T operator+(const Vec4T& o) const { return Vec4T(x + o.x, y + o.y, z + o.z, w + o.w); }
    Vec4T operator-(const Vec4T& o) const { return Vec4T(x - o.x, y - o.y, z - o.z, w - o.w); }
    Vec4T operator*(T s) const { return Vec4T(x * s, y * s, z * s, w * s); }
    Vec4T operator/(T s) const { return Vec4T(x / s, y / s, z / s, w / s); }
    T dot(const Vec4T& o) const { return x * o.x + y * o.y + z * o.z + w * o.w; }
    // The dot product with itself is the squared length, w included: (1, 1, 1, 1) has length 2.
    T length() const { return static_cast<T>(std::sqrt(dot(*this))); }
    // t is not clamped; 0 gives this vector and 1 gives o.
    Vec4T lerp(const Vec4T& o, T t) const
    {
        return Vec4T(x + (o.x - x) * t, y + (o.y - y) * t, z + (o.z - z) * t, w + (o.w - w) * t);
    }
};

using Vec4f = Vec4T<float>;

} // namespace Core
} // namespace NQVideoEngine
