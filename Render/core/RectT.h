/*
 * Stores a rectangle as origin plus size and derives its edges, centre and combinations with other
 * rectangles from that. A width or height of zero or less counts as empty, and intersected and
 * united build on this by returning a zero rectangle or skipping the empty operand.
 */
#pragma once

#include <algorithm>

#include "core/Vec2T.h"

namespace NQVideoEngine {
namespace Core {

// Axis-aligned rectangle by origin and size.
template <class T>
class RectT {
public:
    T x;
    T y;
    T width;
    T height;

    RectT() : x(0), y(0), width(0), height(0) {}
    RectT(T x_, T y_, T w_, T h_) : x(x_), y(y_), width(w_), height(h_) {}

    void set(T x_, T y_, T w_, T h_)
    {
        x = x_;
        y = y_;
        width = w_;
        height = h_;
    }

    bool operator==(const RectT& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
    bool operator!=(const RectT& o) const { return !(*this == o); }

    T left() const { return x; }
    T top() const { return y; }
    T right() const { return x + width; }
    T bottom() const { return y + height; }
    Vec2T<T> origin() const { return Vec2T<T>(x, y); }
    Vec2T<T> size() const { return Vec2T<T>(width, height); }
    // With an integer T the halves are truncated: a width of 5 adds 2.
    Vec2T<T> center() const { return Vec2T<T>(x + width / 2, y + height / 2); }
    bool isEmpty() const { return width <= 0 || height <= 0; }

    // All four edges belong to the rectangle, so (10, 10) lies in a 10 x 10 one at the origin.
    bool contains(T px, T py) const { return px >= x && px <= x + width && py >= y && py <= y + height; }
    bool contains(const Vec2T<T>& p) const { return contains(p.x, p.y); }

    bool intersects(const RectT& o) const
    {
        // Strict comparisons: rectangles that only share an edge do not intersect, though both
        // contain the points on it.
        return x < o.x + o.width && o.x < x + width && y < o.y + o.height && o.y < y + height;
    }

    RectT intersected(const RectT& o) const
    {
        T l = std::max(x, o.x);
        T t = std::max(y, o.y);
        T r = std::min(right(), o.right());
        T b = std::min(bottom(), o.bottom());
        // Without overlap the result is all zeros and keeps no position.
        if (r <= l || b <= t) {
            return RectT();
        }
        return RectT(l, t, r - l, b - t);
    }

    RectT united(const RectT& o) const
    {
        // An empty operand must not stretch the result towards its origin.
        if (isEmpty()) {
            return o;
        }
        if (o.isEmpty()) {
            return *this;
        }
        T l = std::min(x, o.x);
        T t = std::min(y, o.y);
        T r = std::max(right(), o.right());
        T b = std::max(bottom(), o.bottom());
        return RectT(l, t, r - l, b - t);
    }
};

using RectF = RectT<float>;
using RectD = RectT<double>;

} // namespace Core
} // namespace NQVideoEngine
