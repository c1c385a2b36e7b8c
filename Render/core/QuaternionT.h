/*
 * Holds a rotation as four numbers and fills it from a rotation matrix, from Euler angles or by
 * interpolation, with the Hamilton product to chain rotations. The setters and slerp overwrite the
 * object in place, while the operators return new values. Only slerp normalises its result; the
 * product and both setters keep whatever length their input leads to. The matrix and Euler types
 * are merely declared at the top and their headers come in at the end, which works because the
 * template bodies need the full types only on instantiation.
 */
#pragma once

#include <cmath>

namespace NQVideoEngine {
namespace Core {

template <class T>
class Mat4T;
template <class T>
class EulerT;

// Rotation quaternion; w is the scalar part.
template <class T>
class QuaternionT {
public:
    T x;
    T y;
    T z;
    T w;

    QuaternionT() : x(0), y(0), z(0), w(1) {}
    QuaternionT(T x_, T y_, T z_, T w_) : x(x_), y(y_), z(z_), w(w_) {}

    // Exact test per component: q and -q compare unequal although they describe the same rotation.
    bool operator==(const QuaternionT& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    bool operator!=(const QuaternionT& o) const { return !(*this == o); }
    QuaternionT operator-() const { return QuaternionT(-x, -y, -z, -w); }

    T dot(const QuaternionT& o) const { return x * o.x + y * o.y + z * o.z + w * o.w; }
    T length() const { return static_cast<T>(std::sqrt(dot(*this))); }

    // Hamilton product: applying the result rotates by o first, then by this.
    QuaternionT operator*(const QuaternionT& o) const
    {
        return QuaternionT(w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                           w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z);
    }

    // Expects a pure rotation matrix, since scale in m would distort the result. Each branch first
    // finds one component that is well away from zero and gets the other three by dividing by it.
    void setWithMat4(const Mat4T<T>& m)
    {
        // Elements are stored column by column: R(2, 1), row 2 of column 1, is m.m[6].
        auto R = [&m](int i, int j) { return m.m[4 * j + i]; };
        const T trace = R(0, 0) + R(1, 1) + R(2, 2);
        if (trace > 0) {
            // For the identity the trace is 3, so s = 0.5 / 2 = 0.25 and w = 0.25 / 0.25 = 1.
            const T s = static_cast<T>(0.5 / std::sqrt(static_cast<double>(trace) + 1.0));
            w = static_cast<T>(0.25) / s;
            x = (R(2, 1) - R(1, 2)) * s;
            y = (R(0, 2) - R(2, 0)) * s;
            z = (R(1, 0) - R(0, 1)) * s;
        } else if (R(0, 0) > R(1, 1) && R(0, 0) > R(2, 2)) {
            // A half turn about x has the diagonal (1, -1, -1): s = 2 * sqrt(4) = 4, x = 1 and w =
            // 0.
            const T s = static_cast<T>(2.0 * std::sqrt(static_cast<double>(1 + R(0, 0) - R(1, 1) - R(2, 2))));
            x = static_cast<T>(0.25) * s;
            y = (R(0, 1) + R(1, 0)) / s;
            z = (R(0, 2) + R(2, 0)) / s;
            w = (R(2, 1) - R(1, 2)) / s;
        } else if (R(1, 1) > R(2, 2)) {
            const T s = static_cast<T>(2) * std::sqrt(static_cast<T>(1) + R(1, 1) - R(0, 0) - R(2, 2));
            x = (R(0, 1) + R(1, 0)) / s;
            y = static_cast<T>(0.25) * s;
            z = (R(1, 2) + R(2, 1)) / s;
            w = (R(0, 2) - R(2, 0)) / s;
        } else {
            const T s = static_cast<T>(2) * std::sqrt(static_cast<T>(1) + R(2, 2) - R(0, 0) - R(1, 1));
            x = (R(0, 2) + R(2, 0)) / s;
            y = (R(1, 2) + R(2, 1)) / s;
            z = static_cast<T>(0.25) * s;
            w = (R(1, 0) - R(0, 1)) / s;
        }
    }

    // Product of the three axis quaternions in the Euler order; order 0 gives the zero quaternion.
    void setWithEuler(const EulerT<T>& e)
    {
        // Quaternions use half angles; the angles are in radians.
        const T cx = static_cast<T>(std::cos(static_cast<double>(e.x / 2)));
        const T sx = static_cast<T>(std::sin(static_cast<double>(e.x / 2)));
        const T cy = static_cast<T>(std::cos(static_cast<double>(e.y / 2)));
        const T sy = static_cast<T>(std::sin(static_cast<double>(e.y / 2)));
        const T cz = static_cast<T>(std::cos(static_cast<double>(e.z / 2)));
        const T sz = static_cast<T>(std::sin(static_cast<double>(e.z / 2)));
        // Sign of the second product term of x, y, z, w for each order.
        static const int kSigns[7][4] = {{0, 0, 0, 0},  {1, -1, 1, -1}, {1, 1, -1, -1}, {-1, 1, 1, -1},
                                         {-1, -1, 1, 1}, {1, -1, -1, 1}, {-1, 1, -1, 1}};
        const int order = e.order;
        if (order == 0) {
            x = y = z = w = 0;
            return;
        }
        // An unknown order leaves the quaternion as it was.
        if (order < 0 || order > 6) {
            return;
        }
        const int* sg = kSigns[order];
        // Each second product has at least two sines, so a turn about a single axis gives the same
        // result for orders 1 to 6.
        x = sx * cy * cz + static_cast<T>(sg[0]) * (cx * sy * sz);
        y = cx * sy * cz + static_cast<T>(sg[1]) * (sx * cy * sz);
        z = cx * cy * sz + static_cast<T>(sg[2]) * (sx * sy * cz);
        w = cx * cy * cz + static_cast<T>(sg[3]) * (sx * sy * sz);
    }

    // This becomes the spherical interpolation from this (t = 0) to q (t = 1).
    void slerp(const QuaternionT& q, T t)
    {
        const T kThreshold = static_cast<T>(1.1920929e-6);
        QuaternionT q1 = *this;
        const QuaternionT& q2 = q;
        const T d = q1.dot(q2);
        QuaternionT r;
        // Nearly equal or opposite unit inputs would make the sine divisor vanish, so they are
        // blended linearly; negating q1 first keeps opposite ones from cancelling out.
        if (1 - std::fabs(d) < kThreshold) {
            if (d < 0) {
                q1 = -q1;
            }
            r = lerpRaw(q1, q2, 1 - t, t);
        } else if (!(q1.dot(q1) * q2.dot(q2) > 0)) {
            // A zero quaternion has no arc: blend linearly (a zero result becomes the identity below).
            r = lerpRaw(q1, q2, 1 - t, t);
        } else {
            T c = std::fabs(d) / std::sqrt(q1.dot(q1) * q2.dot(q2));
            if (c > 1) {
                c = 1;
            } else if (c < -1) {
                c = -1;
            }
            // From the identity to a 90 degree turn about z, theta is 45 degrees; at t = 0.5 both
            // weights are 0.541, giving z = 0.383 and w = 0.924, a 45 degree turn.
            const T theta = std::acos(c);
            const T sinTheta = std::sin(theta);
            if (sinTheta < kThreshold) {
                r = lerpRaw(q1, q2, 1 - t, t);
            } else {
                const T k = d < 0 ? static_cast<T>(-1) : static_cast<T>(1);
                // A negative dot product flips the second weight, which takes the shorter way
                // round.
                r = lerpRaw(q1, q2, std::sin((1 - t) * theta) / sinTheta, k * (std::sin(t * theta) / sinTheta));
            }
        }
        const T len = r.length();
        // Written as a negation so that a NaN length also ends in the identity.
        if (!(len > 0)) {
            *this = QuaternionT();
            return;
        }
        const T inv = 1 / len;
        x = r.x * inv;
        y = r.y * inv;
        z = r.z * inv;
        w = r.w * inv;
    }

private:
    static QuaternionT lerpRaw(const QuaternionT& a, const QuaternionT& b, T wa, T wb)
    {
        return QuaternionT(a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb);
    }
};

using QuaternionF = QuaternionT<float>;

} // namespace Core
} // namespace NQVideoEngine

#include "core/EulerT.h"
#include "core/Mat4T.h"
