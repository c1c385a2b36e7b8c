/*
 * Stores three Euler angles in radians with the order in which their axis rotations are
 * multiplied, and recovers them from a matrix. The order belongs to the value, because the same
 * three numbers describe another rotation under another order; equality therefore compares it too.
 * The conversion reads single matrix entries as sines, so the rotation part has to be free of
 * scale.
 */
#pragma once

#include <cmath>

namespace NQVideoEngine {
namespace Core {

template <class T>
class Mat4T;

// Rotation orders of Euler angles; the rotation is the matrix product in the order named.
enum RotationOrder {
    RotationOrderNone = 0,
    RotationOrderXYZ = 1,
    RotationOrderYZX = 2,
    RotationOrderZXY = 3,
    RotationOrderXZY = 4,
    RotationOrderYXZ = 5,
    RotationOrderZYX = 6,
};

template <class T>
class EulerT {
public:
    T x;
    T y;
    T z;
    int order;

    EulerT() : x(0), y(0), z(0), order(RotationOrderXYZ) {}
    EulerT(T x_, T y_, T z_, int order_ = RotationOrderXYZ) : x(x_), y(y_), z(z_), order(order_) {}

    bool operator==(const EulerT& o) const { return x == o.x && y == o.y && z == o.z && order == o.order; }

    // Angles of the rotation part of m in the given order (0: the stored order).
    void setWithMat4(const Mat4T<T>& m, int newOrder)
    {
        // The order is stored before the switch, so a value without a case changes order but
        // leaves x, y and z as they were.
        if (newOrder != RotationOrderNone) {
            order = newOrder;
        }
        // Storage runs column by column: R(0, 2) is m.m[8].
        auto R = [&m](int i, int j) { return static_cast<float>(m.m[4 * j + i]); };
        // Rounding can push a sine slightly past 1, where asin would return NaN.
        auto clampAsin = [](float v) { return std::asin(v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v)); };
        // Beyond this sine, about 89.92 degrees, the cosine that scales both atan2 arguments is
        // nearly 0 and their ratio is noise.
        const float kPole = 0.999999f;
        float v;
        switch (order) {
        // In each order the axis named second comes from asin; at the pole the axis named last is
        // set to 0 and the first takes the remaining turn. A quarter turn about x has R(1, 2) = -1
        // and R(2, 2) = 0, so x = atan2(1, 0), 90 degrees.
        case RotationOrderXYZ:
            v = R(0, 2);
            y = clampAsin(v);
            if (std::fabs(v) < kPole) {
                x = std::atan2(-R(1, 2), R(2, 2));
                z = std::atan2(-R(0, 1), R(0, 0));
            } else {
                x = std::atan2(R(2, 1), R(1, 1));
                z = 0;
            }
            break;
        case RotationOrderYZX:
            v = R(1, 0);
            z = clampAsin(v);
            if (std::fabs(v) < kPole) {
                x = std::atan2(-R(1, 2), R(1, 1));
                y = std::atan2(-R(2, 0), R(0, 0));
            } else {
                x = 0;
                y = std::atan2(R(0, 2), R(2, 2));
            }
            break;
        case RotationOrderZXY:
            v = R(2, 1);
            x = clampAsin(v);
            if (std::fabs(v) < kPole) {
                y = std::atan2(-R(2, 0), R(2, 2));
                z = std::atan2(-R(0, 1), R(1, 1));
            } else {
                y = 0;
                z = std::atan2(R(1, 0), R(0, 0));
            }
            break;
        case RotationOrderXZY:
            v = R(0, 1);
            // In this order and the two below, the matrix entry is the negated sine of the middle
            // angle.
            z = clampAsin(-v);
            if (std::fabs(v) < kPole) {
                x = std::atan2(R(2, 1), R(1, 1));
                y = std::atan2(R(0, 2), R(0, 0));
            } else {
                x = std::atan2(-R(1, 2), R(2, 2));
                y = 0;
            }
            break;
        case RotationOrderYXZ:
            v = R(1, 2);
            x = clampAsin(-v);
            if (std::fabs(v) < kPole) {
                y = std::atan2(R(0, 2), R(2, 2));
                z = std::atan2(R(1, 0), R(1, 1));
            } else {
                y = std::atan2(-R(2, 0), R(0, 0));
                z = 0;
            }
            break;
        case RotationOrderZYX:
            v = R(2, 0);
            y = clampAsin(-v);
            if (std::fabs(v) < kPole) {
                x = std::atan2(R(2, 1), R(2, 2));
                z = std::atan2(R(1, 0), R(0, 0));
            } else {
                x = 0;
                z = std::atan2(-R(0, 1), R(1, 1));
            }
            break;
        default:
            break;
        }
    }
};

using EulerF = EulerT<float>;

} // namespace Core
} // namespace NQVideoEngine
