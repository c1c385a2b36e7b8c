/*
 * Builds, multiplies, inverts and takes apart 4x4 transforms. A new matrix is the identity, and
 * most builders then set just the entries that differ from it, with translation held in m[12] to
 * m[14]. Matrix products go through the static mult, while the determinant and the inverse share
 * the cofactors helper. compose turns an anchor, a position, a rotation and a scale into one
 * matrix; the decompose overloads go the other way, reading the scale from column lengths and
 * leaving the rotation to QuaternionT.
 */
#pragma once

#include <cmath>
#include <cstring>

#include "core/QuaternionT.h"
#include "core/Vec3T.h"
#include "core/Vec4T.h"

namespace NQVideoEngine {
namespace Core {

// 4x4 matrix, column-major: element (row i, column j) is m[4 j + i]; acts on column vectors.
template <class T>
class Mat4T {
public:
    T m[16];

    Mat4T() { setIdentity(); }
    // values must point to 16 elements, already in column-major order.
    explicit Mat4T(const T* values) { std::memcpy(m, values, sizeof(m)); }

    static Mat4T identity() { return Mat4T(); }

    void setIdentity()
    {
        for (int i = 0; i < 16; ++i) {
            // The diagonal sits at indexes 0, 5, 10 and 15, the multiples of 5.
            m[i] = (i % 5 == 0) ? static_cast<T>(1) : static_cast<T>(0);
        }
    }
    bool isIdentity() const { return *this == Mat4T(); }

    T& at(int row, int col) { return m[4 * col + row]; }
    T at(int row, int col) const { return m[4 * col + row]; }
    const T* data() const { return m; }

    // out = a b; every input value is read before out is written.
    static void mult(const Mat4T& a, const Mat4T& b, Mat4T& out)
    {
        T r[16];
        for (int col = 0; col < 4; ++col) {
            for (int row = 0; row < 4; ++row) {
                T sum = 0;
                for (int k = 0; k < 4; ++k) {
                    sum += a.m[4 * k + row] * b.m[4 * col + k];
                }
                r[4 * col + row] = sum;
            }
        }
        std::memcpy(out.m, r, sizeof(r));
    }

    Vec4T<T> mult(const Vec4T<T>& v) const
    {
        return Vec4T<T>(m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w,
                        m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
                        m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w,
                        m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w);
    }

    // The image of a point (w = 1), divided by w when w is neither 0 nor 1.
    Vec3T<T> transformPoint(const Vec3T<T>& p) const
    {
        Vec4T<T> r = mult(Vec4T<T>(p.x, p.y, p.z, 1));
        // An affine matrix gives w = 1 and skips the division. A w of 0 has no finite image, so
        // the components are returned undivided.
        if (r.w != 0 && r.w != 1) {
            return Vec3T<T>(r.x / r.w, r.y / r.w, r.z / r.w);
        }
        return Vec3T<T>(r.x, r.y, r.z);
    }

    Mat4T operator*(const Mat4T& o) const
    {
        Mat4T out;
        mult(*this, o, out);
        return out;
    }
    Mat4T& operator*=(const Mat4T& o)
    {
        // The output is also the left operand, which works because mult collects its result in a
        // local array. The product is this matrix times o, so o acts first on a column vector.
        mult(*this, o, *this);
        return *this;
    }

    bool operator==(const Mat4T& o) const
    {
        const T tolerance = static_cast<T>(1e-6f);
        for (int i = 0; i < 16; ++i) {
            const T d = std::fabs(m[i] - o.m[i]);
            // Written as a negated test so that a NaN difference counts as unequal; a matrix
            // holding NaN is therefore not even equal to itself. The tolerance is absolute,
            // whatever the size of the elements.
            if (!(d <= tolerance)) {
                return false;
            }
        }
        return true;
    }
    bool operator!=(const Mat4T& o) const { return !(*this == o); }

    Mat4T transposed() const
    {
        Mat4T out;
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                out.m[4 * j + i] = m[4 * i + j];
            }
        }
        return out;
    }

    T determinant() const
    {
        T inv[16];
        cofactors(inv);
        // Expansion along column 0: m[0] to m[3] are multiplied by their cofactors, which the
        // adjugate layout places at inv[0], inv[4], inv[8] and inv[12].
        return m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    }

    // Adjugate over determinant; a determinant of exactly 0 gives the identity and false.
    bool getInverse(Mat4T& out) const
    {
        T inv[16];
        cofactors(inv);
        const T det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
        // Compared with exactly 0 because a small determinant can belong to a usable matrix: a
        // uniform scale of 0.001 has one of about 1e-9.
        if (det == 0) {
            out.setIdentity();
            return false;
        }
        const T invDet = static_cast<T>(1) / det;
        for (int i = 0; i < 16; ++i) {
            // All cofactors and the determinant are computed by now, so out may be this matrix
            // itself.
            out.m[i] = inv[i] * invDet;
        }
        return true;
    }

    Mat4T inverse() const
    {
        Mat4T out;
        // The result flag is dropped, so a singular matrix yields the identity here; a caller that
        // must tell the two apart needs getInverse.
        getInverse(out);
        return out;
    }

    static Mat4T translation(T x, T y, T z)
    {
        Mat4T out;
        out.m[12] = x;
        out.m[13] = y;
        out.m[14] = z;
        return out;
    }
    static Mat4T scaling(T x, T y, T z)
    {
        Mat4T out;
        out.m[0] = x;
        out.m[5] = y;
        out.m[10] = z;
        return out;
    }
    // Orthographic projection of the box [left, right] x [bottom, top] x [near, far] to clip space.
    static Mat4T ortho(T left, T right, T bottom, T top, T nearZ, T farZ)
    {
        Mat4T out;
        // Opposite bounds must differ, since each extent is a divisor. With left 0 and right 200,
        // m[0] is 0.01 and m[12] is -1, so x = 0 maps to -1 and x = 200 to 1. Depth runs along
        // negative z: z = -nearZ maps to -1 and z = -farZ to 1.
        out.m[0] = 2 / (right - left);
        out.m[5] = 2 / (top - bottom);
        out.m[10] = -2 / (farZ - nearZ);
        out.m[12] = -(right + left) / (right - left);
        out.m[13] = -(top + bottom) / (top - bottom);
        out.m[14] = -(farZ + nearZ) / (farZ - nearZ);
        return out;
    }
    // Perspective projection with a vertical field of view in radians.
    static Mat4T perspective(T fovY, T aspect, T nearZ, T farZ)
    {
        Mat4T out;
        // The cotangent of half the angle: a 90 degree view gives 1, which puts a point with y =
        // -z on the upper edge.
        const T f = static_cast<T>(1) / std::tan(fovY / 2);
        for (int i = 0; i < 16; ++i) {
            // The identity's 1 in m[15] has to go as well, because w must be -z alone, through
            // m[11].
            out.m[i] = 0;
        }
        out.m[0] = f / aspect;
        out.m[5] = f;
        // With nearZ 1 and farZ 3, m[10] is -2 and m[14] is -3. A point at z = -1 gets depth -1
        // over w 1, and one at z = -3 gets 3 over w 3, so the range ends at -1 and 1. The two
        // distances must differ.
        out.m[10] = (farZ + nearZ) / (nearZ - farZ);
        out.m[11] = -1;
        out.m[14] = (2 * farZ * nearZ) / (nearZ - farZ);
        return out;
    }

    void setWithQuaternion(const QuaternionT<T>& q)
    {
        const T x = q.x, y = q.y, z = q.z, w = q.w;
        // Clears any earlier translation and fourth row. The formulas below expect a unit
        // quaternion, as nothing is normalized here: z = w = sqrt(0.5) gives a quarter turn that
        // takes the x axis to the y axis.
        setIdentity();
        at(0, 0) = 1 - 2 * y * y - 2 * z * z;
        at(0, 1) = 2 * x * y - 2 * z * w;
        at(0, 2) = 2 * x * z + 2 * y * w;
        at(1, 0) = 2 * x * y + 2 * z * w;
        at(1, 1) = 1 - 2 * x * x - 2 * z * z;
        at(1, 2) = 2 * y * z - 2 * x * w;
        at(2, 0) = 2 * x * z - 2 * y * w;
        at(2, 1) = 2 * y * z + 2 * x * w;
        at(2, 2) = 1 - 2 * x * x - 2 * y * y;
    }

    // T(position) R(rotation) S(scale) T(-anchor).
    void compose(const Vec3T<T>& anchor, const Vec3T<T>& position, const QuaternionT<T>& rotation,
                 const Vec3T<T>& scale)
    {
        Mat4T t = translation(position.x, position.y, position.z);
        Mat4T r;
        r.setWithQuaternion(rotation);
        mult(t, r, *this);
        // The anchor is scaled here because the columns of m are still unscaled. Moving this step
        // after the column scaling would apply the scale twice. With anchor x 10, scale 2,
        // position x 100 and no rotation, m[12] becomes 80, and the anchor lands on 80 + 2 * 10 =
        // 100, the position.
        const T sa[3] = {scale.x * anchor.x, scale.y * anchor.y, scale.z * anchor.z};
        for (int i = 0; i < 4; ++i) {
            m[12 + i] -= sa[0] * m[i] + sa[1] * m[4 + i] + sa[2] * m[8 + i];
        }
        const T s[3] = {scale.x, scale.y, scale.z};
        for (int col = 0; col < 3; ++col) {
            if (s[col] == 1) {
                continue;
            }
            for (int row = 0; row < 3; ++row) {
                m[4 * col + row] *= s[col];
            }
        }
    }

    void decompose(Vec3T<T>& position, QuaternionT<T>& rotation, Vec3T<T>& scale) const
    {
        // This is the position given to compose only when its anchor was zero; otherwise the
        // overload taking the anchor is needed.
        position = Vec3T<T>(m[12], m[13], m[14]);
        decomposeRotationScale(rotation, scale);
    }

    void decompose(const Vec3T<T>& anchor, Vec3T<T>& position, QuaternionT<T>& rotation, Vec3T<T>& scale) const
    {
        // compose sends the anchor to the origin and then to the position, so the anchor's image
        // recovers that position.
        Vec4T<T> p = mult(Vec4T<T>(anchor.x, anchor.y, anchor.z, 1));
        position = Vec3T<T>(p.x, p.y, p.z);
        decomposeRotationScale(rotation, scale);
    }

    // Columns 0..2 of the upper 3x3 become the camera axes; translation and the fourth row stay.
    void setLookAt(const Vec3T<T>& eye, const Vec3T<T>& target, const Vec3T<T>& up)
    {
        auto normalizeOrX = [](Vec3T<T> v) {
            // Only an exactly zero vector takes the fallback, which avoids dividing by a zero
            // length. It occurs when eye equals target, or when up is parallel to the view
            // direction.
            if (v.x == 0 && v.y == 0 && v.z == 0) {
                return Vec3T<T>(1, 0, 0);
            }
            const T inv = static_cast<T>(1) / v.length();
            return Vec3T<T>(v.x * inv, v.y * inv, v.z * inv);
        };
        // The z axis points from the target back to the eye, so the view runs along negative z, as
        // perspective expects. For an eye at (0, 0, 5), a target at the origin and up (0, 1, 0),
        // the axes come out as the identity's columns.
        const Vec3T<T> z = normalizeOrX(eye - target);
        const Vec3T<T> x = normalizeOrX(up.cross(z));
        const Vec3T<T> y = z.cross(x);
        const Vec3T<T> axes[3] = {x, y, z};
        for (int col = 0; col < 3; ++col) {
            m[4 * col + 0] = axes[col].x;
            m[4 * col + 1] = axes[col].y;
            m[4 * col + 2] = axes[col].z;
        }
    }

private:
    void decomposeRotationScale(QuaternionT<T>& rotation, Vec3T<T>& scale) const
    {
        const T tiny = static_cast<T>(1e-6f);
        T sz = Vec3T<T>(m[8], m[9], m[10]).length();
        // A zero length is replaced so that its reciprocal stays finite; the collapsed column
        // itself remains zero in the copy.
        if (sz == 0) {
            sz = tiny;
        }
        T sx = Vec3T<T>(m[0], m[1], m[2]).length();
        const T sy0 = Vec3T<T>(m[4], m[5], m[6]).length();
        T sy = sy0 == 0 ? tiny : sy0;
        // A quaternion cannot hold a mirroring, so a negative determinant is charged to x,
        // whichever axis was mirrored. A scale of (1, -1, 1) comes back as (-1, 1, 1) with a half
        // turn about z.
        if (determinant() < 0) {
            sx = -sx;
        }
        if (sx == 0) {
            sx = tiny;
        }
        Mat4T copy(*this);
        const T inv[3] = {1 / sx, 1 / sy, 1 / sz};
        for (int col = 0; col < 3; ++col) {
            for (int row = 0; row < 3; ++row) {
                copy.m[4 * col + row] *= inv[col];
            }
        }
        // The copy has its scale divided out first, since the rotation is to be read from columns
        // of unit length.
        rotation.setWithMat4(copy);
        scale = Vec3T<T>(sx, sy, sz);
    }

    // Cofactors laid out as the adjugate (transposed cofactor matrix).
    void cofactors(T inv[16]) const
    {
        // inv[4 * j + i] is the cofactor of m[4 * i + j], so getInverse needs no transposition. A
        // scale of (2, 3, 4) gives inv[0] = 12 and a determinant of 24, hence 0.5 in the inverse.
        // inv must not overlap m, which is read throughout.
        inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
                 m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
        inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
                 m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
        inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
                 m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
        inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
                  m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
        inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
                 m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
        inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
                 m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
        inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
                 m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
        inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
                  m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
        inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
                 m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
        inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
                 m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
        inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
                  m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
        inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
                  m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
        // This last group fills the adjugate's fourth row. When m[3], m[7] and m[11] are 0, the
        // first three entries vanish and inv[15] is the upper 3x3 determinant, so the inverse of
        // an affine matrix stays affine.
        inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
                 m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
        inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
                 m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
        inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
                  m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
        inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
                  m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    }
};

using Mat4f = Mat4T<float>;

} // namespace Core
} // namespace NQVideoEngine
