/*
 * Provides a three-component vector template whose operators work component by component, with dot
 * and cross products on top. Plain operators return a new vector, while compound ones change the
 * object and return it. Distance and normalization both go through length. With an integer T,
 * division and the cast in length drop the fraction.
 */
#pragma once

#include <cmath>

namespace NQVideoEngine {
namespace Core {

template <class T>
class Vec3T {
public:
    T x;
    T y;
    T z;

    Vec3T() : x(0), y(0), z(0) {}
    Vec3T(T x_, T y_, T z_) : x(x_), y(y_), z(z_) {}
    // The conversion is explicit because narrowing, such as double to float, can lose precision.
    template <class U>
    explicit Vec3T(const Vec3T<U>& o) : x(static_cast<T>(o.x)), y(static_cast<T>(o.y)), z(static_cast<T>(o.z))
    {
    }

    void set(T x_, T y_, T z_)
    {
        x = x_;
        y = y_;
        z = z_;
    }
    void setZero() { x = y = z = 0; }
    bool isZero() const { return x == 0 && y == 0 && z == 0; }

    bool operator==(const Vec3T& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const Vec3T& o) const { return !(*this == o); }

    Vec3T operator+(const Vec3T& o) const { return Vec3T(x + o.x, y + o.y, z + o.z); }
    Vec3T operator-(const Vec3T& o) const { return Vec3T(x - o.x, y - o.y, z - o.z); }
    Vec3T operator*(const Vec3T& o) const { return Vec3T(x * o.x, y * o.y, z * o.z); }
    Vec3T operator/(const Vec3T& o) const { return Vec3T(x / o.x, y / o.y, z / o.z); }
    Vec3T operator*(T s) const { return Vec3T(x * s, y * s, z * s); }
    Vec3T operator/(T s) const { return Vec3T(x / s, y / s, z / s); }
    Vec3T operator-() const { return Vec3T(-x, -y, -z); }
    Vec3T& operator+=(const Vec3T& o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vec3T& operator-=(const Vec3T& o)
    {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    // The factor is passed by value, so v *= v.x scales all three components by the old x.
    Vec3T& operator*=(T s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }

    T dot(const Vec3T& o) const { return x * o.x + y * o.y + z * o.z; }
    // The result is perpendicular to both inputs, and swapping them flips its sign: (1, 0, 0)
    // cross (0, 1, 0) gives (0, 0, 1).
    Vec3T cross(const Vec3T& o) const { return Vec3T(y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x); }
    T lengthSquare() const { return x * x + y * y + z * z; }
    T length() const { return static_cast<T>(std::sqrt(lengthSquare())); }
    T distance(const Vec3T& o) const { return (*this - o).length(); }
    Vec3T normalized() const
    {
        T len = length();
        // A zero vector stays zero instead of being divided by 0.
        return len == 0 ? Vec3T() : Vec3T(x / len, y / len, z / len);
    }
    void normalize() { *this = normalized(); }
    // t is not clamped, so values outside 0..1 extrapolate beyond the two ends.
    Vec3T lerp(const Vec3T& o, T t) const { return Vec3T(x + (o.x - x) * t, y + (o.y - y) * t, z + (o.z - z) * t); }
};

// Both arguments must yield the same T, so a Vec3f needs a float factor such as 2.0f.
template <class T>
inline Vec3T<T> operator*(T s, const Vec3T<T>& v)
{
    return v * s;
}

using Vec3f = Vec3T<float>;
using Vec3d = Vec3T<double>;

} // namespace Core
} // namespace NQVideoEngine
