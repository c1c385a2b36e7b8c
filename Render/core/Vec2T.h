/*
 * Provides a two-component vector template whose operators work component by component. Plain
 * operators return a new vector, while compound ones change the object and return it for chaining.
 * Distance and normalization both go through length. With an integer T, division and the cast in
 * length drop the fraction.
 */
#pragma once

#include <cmath>

namespace NQVideoEngine {
namespace Core {

template <class T>
class Vec2T {
public:
    T x;
    T y;

    Vec2T() : x(0), y(0) {}
    Vec2T(T x_, T y_) : x(x_), y(y_) {}
    template <class U>
    explicit Vec2T(const Vec2T<U>& o) : x(static_cast<T>(o.x)), y(static_cast<T>(o.y))
    {
    }

    void set(T x_, T y_)
    {
        x = x_;
        y = y_;
    }
    void setZero() { x = y = 0; }
    bool isZero() const { return x == 0 && y == 0; }

    bool operator==(const Vec2T& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vec2T& o) const { return !(*this == o); }

    Vec2T operator+(const Vec2T& o) const { return Vec2T(x + o.x, y + o.y); }
    Vec2T operator-(const Vec2T& o) const { return Vec2T(x - o.x, y - o.y); }
    Vec2T operator*(const Vec2T& o) const { return Vec2T(x * o.x, y * o.y); }
    Vec2T operator/(const Vec2T& o) const { return Vec2T(x / o.x, y / o.y); }
    Vec2T operator*(T s) const { return Vec2T(x * s, y * s); }
    Vec2T operator/(T s) const { return Vec2T(x / s, y / s); }
    Vec2T operator-() const { return Vec2T(-x, -y); }
    Vec2T& operator+=(const Vec2T& o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2T& operator-=(const Vec2T& o)
    {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2T& operator*=(const Vec2T& o)
    {
        x *= o.x;
        y *= o.y;
        return *this;
    }
    // The factor is passed by value, so v *= v.x scales both components by the old x.
    Vec2T& operator*=(T s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    Vec2T& operator/=(T s)
    {
        x /= s;
        y /= s;
        return *this;
    }

    T dot(const Vec2T& o) const { return x * o.x + y * o.y; }
    // z component of the 3-D cross product.
    T cross(const Vec2T& o) const { return x * o.y - y * o.x; }
    T lengthSquare() const { return x * x + y * y; }
    T length() const { return static_cast<T>(std::sqrt(lengthSquare())); }
    T distance(const Vec2T& o) const { return (*this - o).length(); }
    Vec2T normalized() const
    {
        // A zero vector has no direction and stays zero instead of being divided by 0; (3, 4) has
        // length 5 and becomes (0.6, 0.8).
        T len = length();
        return len == 0 ? Vec2T() : Vec2T(x / len, y / len);
    }
    void normalize() { *this = normalized(); }
    // t is not clamped: 0 gives this vector, 1 gives o, and values outside 0..1 extrapolate. From
    // 2 to 6 at 0.25 the result is 3.
    Vec2T lerp(const Vec2T& o, T t) const { return Vec2T(x + (o.x - x) * t, y + (o.y - y) * t); }
};

// Both arguments must yield the same T, so a Vec2f takes 2.0f * v; an int factor does not compile.
template <class T>
inline Vec2T<T> operator*(T s, const Vec2T<T>& v)
{
    return v * s;
}

using Vec2f = Vec2T<float>;
using Vec2d = Vec2T<double>;

} // namespace Core
} // namespace NQVideoEngine
