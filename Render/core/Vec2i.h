/*
 * Provides a two-component int vector with operators and named methods for the same arithmetic;
 * add, sub and divide forward to the compound operators and change the object, while modulo
 * returns a new vector. Scaling by an int goes through mult(int) to stay in integers, since
 * operator* takes a float. Lengths and distances are returned as float.
 */
#pragma once

#include "core/Vec2T.h"

namespace NQVideoEngine {
namespace Core {

// Integer 2-D vector; arithmetic is plain 32-bit int arithmetic.
class Vec2i {
public:
    int x;
    int y;

    Vec2i() : x(0), y(0) {}
    Vec2i(int x_, int y_) : x(x_), y(y_) {}

    bool operator==(const Vec2i& o) const { return equal(o); }
    bool operator!=(const Vec2i& o) const { return x != o.x || y != o.y; }
    bool equal(const Vec2i& o) const { return x == o.x && y == o.y; }
    bool isZero() const { return x == 0 && y == 0; }

    void set(int x_, int y_)
    {
        x = x_;
        y = y_;
    }
    void set(const Vec2i& o) { *this = o; }
    void setZero() { x = y = 0; }
    // index counts ints, not pairs: index 2 reads values[2] and values[3], so both must exist. A
    // null array leaves the vector unchanged.
    void fromArray(const int* values, int index)
    {
        if (values == nullptr) {
            return;
        }
        x = values[index];
        y = values[index + 1];
    }

    Vec2i& add(const Vec2i& o) { return *this += o; }
    Vec2i& add(int n) { return *this += n; }
    Vec2i& sub(const Vec2i& o) { return *this -= o; }
    Vec2i& sub(int n) { return *this -= n; }
    Vec2i& mult(const Vec2i& o) { return *this *= o; }
    // Multiplies in int and so stays exact where operator*=(float) would round large values.
    Vec2i& mult(int n)
    {
        x *= n;
        y *= n;
        return *this;
    }
    Vec2i& divide(const Vec2i& o) { return *this /= o; }
    Vec2i& divide(int n) { return *this /= n; }
    // The remainder takes the sign of the dividend: -7 % 3 is -1. Both components of o must be
    // non-zero.
    Vec2i modulo(const Vec2i& o) const { return Vec2i(x % o.x, y % o.y); }

    Vec2i& operator+=(const Vec2i& o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2i& operator+=(int n)
    {
        x += n;
        y += n;
        return *this;
    }
    Vec2i& operator-=(const Vec2i& o)
    {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2i& operator-=(int n)
    {
        x -= n;
        y -= n;
        return *this;
    }
    Vec2i& operator*=(const Vec2i& o)
    {
        x *= o.x;
        y *= o.y;
        return *this;
    }
    // The product is cut toward zero: -3 * 0.5f gives -1. A float holds integers exactly up to
    // 16777216, so larger components may lose their low digits. An int argument is converted and
    // takes this path too.
    Vec2i& operator*=(float f)
    {
        x = static_cast<int>(static_cast<float>(x) * f);
        y = static_cast<int>(static_cast<float>(y) * f);
        return *this;
    }
    Vec2i& operator/=(const Vec2i& o)
    {
        x /= o.x;
        y /= o.y;
        return *this;
    }
    // Integer division cuts toward zero, so -7 / 2 is -3; n must not be 0.
    Vec2i& operator/=(int n)
    {
        x /= n;
        y /= n;
        return *this;
    }

    Vec2i operator+(const Vec2i& o) const { return Vec2i(x + o.x, y + o.y); }
    Vec2i operator+(int n) const { return Vec2i(x + n, y + n); }
    Vec2i operator-(const Vec2i& o) const { return Vec2i(x - o.x, y - o.y); }
    Vec2i operator-(int n) const { return Vec2i(x - n, y - n); }
    Vec2i operator*(const Vec2i& o) const { return Vec2i(x * o.x, y * o.y); }
    Vec2i operator*(float f) const
    {
        return Vec2i(static_cast<int>(static_cast<float>(x) * f), static_cast<int>(static_cast<float>(y) * f));
    }
    Vec2i operator/(const Vec2i& o) const { return Vec2i(x / o.x, y / o.y); }
    Vec2i operator/(int n) const { return Vec2i(x / n, y / n); }
    Vec2i operator%(const Vec2i& o) const { return modulo(o); }

    // The sum must fit in an int, which holds for components up to 32767 in magnitude. length()
    // forms the same int sum before converting to float, so the same range applies there.
    int lengthSquare() const { return x * x + y * y; }
    float length() const { return std::sqrt(static_cast<float>(x * x + y * y)); }
    float distance(const Vec2i& o) const { return (*this - o).length(); }
    Vec2T<float> toVec2() const { return Vec2T<float>(static_cast<float>(x), static_cast<float>(y)); }
};

} // namespace Core
} // namespace NQVideoEngine
