/*
 * Checks colour text, matrices, Euler angles, quaternions, 2D affine transforms and integer
 * vectors against values worked out by hand or built a second way. One helper turns Euler angles
 * into a matrix through a quaternion, another fills in a single-axis rotation from cosine and
 * sine, and products of the second verify the first. Conversions are run there and back, and
 * degenerate input such as a singular matrix or a zero direction has a fixed expected result.
 */
#include "core/MathTypes.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace NQVideoEngine::Core;

namespace {
const float kPi = 3.14159265f;

void expectColor(const ColorF& c, float r, float g, float b, float a, const std::string& what)
{
    EXPECT_FLOAT_EQ(c.r, r) << what;
    EXPECT_FLOAT_EQ(c.g, g) << what;
    EXPECT_FLOAT_EQ(c.b, b) << what;
    EXPECT_FLOAT_EQ(c.a, a) << what;
}

// Goes through the quaternion on purpose, so a comparison with the result covers both the Euler
// and the matrix conversion.
Mat4f rotationOf(float x, float y, float z, int order)
{
    QuaternionF q;
    q.setWithEuler(EulerF(x, y, z, order));
    Mat4f m;
    m.setWithQuaternion(q);
    return m;
}

// Relies on a new Mat4f being the identity, which leaves the rotation axis itself alone. The two
// other axes are taken in cyclic order so the signs come out right: axis 1 gives i = 2 and j = 0,
// hence -s at (2, 0) and s at (0, 2).
Mat4f axisRotation(int axis, float angle)
{
    Mat4f m;
    const float c = std::cos(angle), s = std::sin(angle);
    const int i = (axis + 1) % 3, j = (axis + 2) % 3;
    m.at(i, i) = c;
    m.at(i, j) = -s;
    m.at(j, i) = s;
    m.at(j, j) = c;
    return m;
}
} // namespace

TEST(ColorTest, ParsesStringForms)
{
    struct Case {
        const char* text;
        float r, g, b, a;
    };
    // The digit count picks the form: RGB, ARGB, RRGGBB or AARRGGBB, with alpha 1 when it is
    // absent. Reading stops at the first character that is no hex digit, so "#12345G" has six
    // places but the value 0x012345, giving 1, 35 and 69. A missing leading #, another length or
    // no digit at all gives opaque white.
    const Case cases[] = {
        {"#FF0000", 1, 0, 0, 1},
        {"#80FF0000", 1, 0, 0, 128.0f / 255.0f},
        {"#F00", 1, 0, 0, 1},
        {"#8F00", 1, 0, 0, 8.0f / 15.0f},
        {"#12345G", 1.0f / 255.0f, 35.0f / 255.0f, 69.0f / 255.0f, 1},
        {"FF0000", 1, 1, 1, 1},
        {"#12345", 1, 1, 1, 1},
        {"x#FF0000", 1, 1, 1, 1},
        {"#", 1, 1, 1, 1},
        {"#GGGGGG", 1, 1, 1, 1},
        {"#FFFFFFFFFFFFFFFFFFFF", 1, 1, 1, 1},
        {"", 1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        expectColor(ColorF(std::string(c.text)), c.r, c.g, c.b, c.a, c.text);
    }
}

TEST(ColorTest, WritesHexStrings)
{
    const ColorF c(1.0f, 0.5f, 0.0f, 1.0f);
    // Alpha is written first, and channels are truncated, not rounded: 0.5 * 255 = 127.5 becomes
    // 7F.
    EXPECT_EQ(c.toHexString(true), "#FFFF7F00");
    EXPECT_EQ(c.toHexString(false), "#FF7F00");
    // One negative channel turns the whole colour to zeros, including the alpha of 1.
    EXPECT_EQ(ColorF(-0.1f, 0, 0, 1).toHexString(true), "#00000000");
    EXPECT_EQ(ColorF(0, 0, 0, -1).toHexString(false), "#000000");
}

// Each channel above 1 writes as FF and leaves the other channels' digits in place.
TEST(ColorTest, HexStringsClampChannelsAboveOne)
{
    // Unclamped, 1.5 * 255 = 382 would be 0x17E, three digits where a channel has two.
    const struct {
        ColorF color;
        bool withAlpha;
        const char* text;
    } cases[] = {
        {ColorF(1.5f, 0, 0, 1), false, "#FF0000"},
        {ColorF(2.0f, 0, 0, 1), true, "#FFFF0000"},
        {ColorF(1.5f, 0, 0, 0.5f), true, "#7FFF0000"},
        {ColorF(16.0f, 0, 0, 1), true, "#FFFF0000"},
        {ColorF(0, 1.01f, 0.5f, 3.0f), true, "#FF00FF7F"},
        {ColorF(0.2f, 0.4f, 100.0f, 1), false, "#3366FF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.color.toHexString(c.withAlpha), c.text) << c.text;
    }
}

// A NaN channel writes transparent black and an infinite channel saturates; both are logged as errors.
TEST(ColorTest, HexStringsOfNaNAndHugeChannelsAreSafe)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // A null message means nothing may be logged: 1e30 is large but finite, and -inf is handled as
    // a negative channel. A NaN alpha counts even when alpha is not written, so the blue of 1 in
    // the second case is lost.
    const struct {
        ColorF color;
        bool withAlpha;
        const char* text;
        const char* message;
    } cases[] = {
        {ColorF(nan, 0, 0, 1), true, "#00000000", "NaN channel"},
        {ColorF(0, 0, 1, nan), false, "#000000", "NaN channel"},
        {ColorF(inf, 0, 0, 1), true, "#FFFF0000", "out of range"},
        {ColorF(0, inf, 0, 1), false, "#00FF00", "out of range"},
        {ColorF(0, 1e30f, 0, 1), false, "#00FF00", nullptr},
        {ColorF(0, 0, 0, -inf), true, "#00000000", nullptr},
    };
    for (const auto& c : cases) {
        std::string text;
        const std::string log = nqtest::captureLog([&] { text = c.color.toHexString(c.withAlpha); });
        EXPECT_EQ(text, c.text) << c.text;
        if (c.message != nullptr) {
            EXPECT_NE(log.find(c.message), std::string::npos) << log;
        } else {
            EXPECT_EQ(log, "");
        }
    }
}

TEST(Mat4Test, MultiplyInPlaceAndInverse)
{
    Mat4f a = Mat4f::translation(1, 2, 3) * axisRotation(2, 0.3f);
    const Mat4f b = Mat4f::scaling(2, 3, 4);
    Mat4f separate;
    Mat4f::mult(a, b, separate);
    // The output is also the left operand, so the product must not overwrite entries it has yet to
    // read.
    Mat4f::mult(a, b, a);
    EXPECT_TRUE(a == separate);

    Mat4f inv;
    ASSERT_TRUE(separate.getInverse(inv));
    EXPECT_TRUE(separate * inv == Mat4f());
    // Rotation and translation leave the determinant alone, so only the scales count: 2 * 3 * 4 =
    // 24.
    EXPECT_NEAR(separate.determinant(), 24.0f, 1e-4f);

    Mat4f singular;
    singular.m[0] = singular.m[1] = singular.m[2] = singular.m[3] = 0;
    // Starts as something other than the identity, to show that a failed inversion overwrites the
    // output.
    Mat4f out = Mat4f::translation(5, 5, 5);
    EXPECT_FALSE(singular.getInverse(out));
    EXPECT_TRUE(out.isIdentity());

    const Vec4f v = Mat4f::translation(1, 2, 3).mult(Vec4f(1, 1, 1, 1));
    EXPECT_EQ(v, Vec4f(2, 3, 4, 1));
}

TEST(Mat4Test, EqualityTolerance)
{
    // Comparing against exact zeros keeps rounding out, so the tolerance is pinned between
    // 0.000001, still equal, and 0.000002.
    Mat4f zero;
    for (float& x : zero.m) {
        x = 0;
    }
    Mat4f near = zero;
    near.m[7] = 0.000001f;
    EXPECT_TRUE(zero == near);
    near.m[7] = 0.000002f;
    EXPECT_FALSE(zero == near);
    // Comparisons with NaN are false, so an equality that only looked for a difference above the
    // tolerance would accept it.
    near.m[7] = NAN;
    EXPECT_FALSE(zero == near);
}

TEST(Mat4Test, ComposeAndDecompose)
{
    Mat4f m;
    const Vec3f anchor(50, 50, 0);
    // A point maps to position + scale * (point - anchor) when there is no rotation: the anchor
    // lands on 100, and the origin on 100 + 2 * (0 - 50) = 0.
    m.compose(anchor, Vec3f(100, 100, 0), QuaternionF(), Vec3f(2, 2, 2));
    EXPECT_EQ(m.transformPoint(anchor), Vec3f(100, 100, 0));
    EXPECT_EQ(m.transformPoint(Vec3f(0, 0, 0)), Vec3f(0, 0, 0));

    Vec3f position, scale;
    QuaternionF rotation;
    // The matrix holds only the combined translation, so the same anchor must be given again to
    // recover the position.
    m.decompose(anchor, position, rotation, scale);
    EXPECT_EQ(position, Vec3f(100, 100, 0));
    EXPECT_EQ(scale, Vec3f(2, 2, 2));

    // A rotated, non-uniformly scaled transform round-trips.
    QuaternionF q;
    q.setWithEuler(EulerF(0.2f, -0.4f, 1.1f));
    Mat4f r;
    r.compose(Vec3f(10, 20, 5), Vec3f(-3, 7, 9), q, Vec3f(1.5f, 0.5f, 3));
    r.decompose(Vec3f(10, 20, 5), position, rotation, scale);
    EXPECT_NEAR(position.x, -3, 1e-4f);
    EXPECT_NEAR(position.y, 7, 1e-4f);
    EXPECT_NEAR(position.z, 9, 1e-4f);
    EXPECT_NEAR(scale.x, 1.5f, 1e-5f);
    EXPECT_NEAR(scale.y, 0.5f, 1e-5f);
    EXPECT_NEAR(scale.z, 3, 1e-5f);
    // q and -q are the same rotation, so the dot product may be 1 or -1.
    EXPECT_NEAR(std::fabs(rotation.dot(q)), 1.0f, 1e-5f);

    // A rotation cannot express a mirror, so the negative sign has to come back in the scale, here
    // on x.
    Mat4f mirror = Mat4f::scaling(-1, 1, 1);
    mirror.decompose(position, rotation, scale);
    EXPECT_EQ(scale, Vec3f(-1, 1, 1));
    EXPECT_EQ(rotation, QuaternionF());
}

TEST(Mat4Test, LookAtDegenerateAxes)
{
    Mat4f m;
    // Eye and target coincide, so there is no direction to normalise; the z axis becomes (1, 0, 0)
    // instead of NaN.
    m.setLookAt(Vec3f(1, 2, 3), Vec3f(1, 2, 3), Vec3f(0, 1, 0));
    EXPECT_EQ(Vec3f(m.m[8], m.m[9], m.m[10]), Vec3f(1, 0, 0));

    m.setIdentity();
    // The view direction is parallel to up, so their cross product is zero, yet the x axis must
    // still be a unit vector.
    m.setLookAt(Vec3f(0, 5, 0), Vec3f(0, 0, 0), Vec3f(0, 1, 0));
    EXPECT_EQ(Vec3f(m.m[0], m.m[1], m.m[2]), Vec3f(1, 0, 0));
    EXPECT_EQ(Vec3f(m.m[8], m.m[9], m.m[10]), Vec3f(0, 1, 0));

    // The z axis points from the target back to the eye, so this view gives the identity's axes.
    m.setLookAt(Vec3f(0, 0, 10), Vec3f(0, 0, 0), Vec3f(0, 1, 0));
    EXPECT_EQ(Vec3f(m.m[0], m.m[1], m.m[2]), Vec3f(1, 0, 0));
    EXPECT_EQ(Vec3f(m.m[4], m.m[5], m.m[6]), Vec3f(0, 1, 0));
    EXPECT_EQ(Vec3f(m.m[8], m.m[9], m.m[10]), Vec3f(0, 0, 1));
}

TEST(QuaternionTest, EulerOrdersMatchAxisProducts)
{
    const float x = 0.3f, y = -0.7f, z = 1.2f;
    const Mat4f Rx = axisRotation(0, x), Ry = axisRotation(1, y), Rz = axisRotation(2, z);
    // Indexed by the order code; entry 0 only fills the place, since the loop starts at 1.
    const Mat4f expected[7] = {Mat4f(), Rx * Ry * Rz, Ry * Rz * Rx, Rz * Rx * Ry, Rx * Rz * Ry, Ry * Rx * Rz, Rz * Ry * Rx};
    for (int order = 1; order <= 6; ++order) {
        const Mat4f got = rotationOf(x, y, z, order);
        for (int i = 0; i < 16; ++i) {
            EXPECT_NEAR(got.m[i], expected[order].m[i], 1e-5f) << "order " << order << " value " << i;
        }
        // Different angle triples can describe one rotation, so the angles are judged by the
        // matrix they rebuild.
        EulerF back;
        back.setWithMat4(got, order);
        EXPECT_EQ(back.order, order);
        const Mat4f rebuilt = rotationOf(back.x, back.y, back.z, order);
        for (int i = 0; i < 16; ++i) {
            EXPECT_NEAR(rebuilt.m[i], got.m[i], 1e-5f) << "order " << order << " value " << i;
        }
    }
    // For these orders the angles themselves must return. The middle ones, -0.7, 1.2 and 0.3, lie
    // within a quarter turn of zero, where the solution is unique.
    for (int order = 1; order <= 3; ++order) {
        EulerF back;
        back.setWithMat4(rotationOf(x, y, z, order), order);
        EXPECT_NEAR(back.x, x, 1e-5f);
        EXPECT_NEAR(back.y, y, 1e-5f);
        EXPECT_NEAR(back.z, z, 1e-5f);
    }

    // Order 0 zeroes the quaternion, while order 7, past the last code, leaves it untouched.
    QuaternionF zero;
    zero.setWithEuler(EulerF(x, y, z, 0));
    EXPECT_EQ(zero, QuaternionF(0, 0, 0, 0));
    QuaternionF unchanged(0.1f, 0.2f, 0.3f, 0.4f);
    unchanged.setWithEuler(EulerF(x, y, z, 7));
    EXPECT_EQ(unchanged, QuaternionF(0.1f, 0.2f, 0.3f, 0.4f));
}

TEST(QuaternionTest, MatrixRoundTripOnEveryBranch)
{
    // Angles that drive each branch of the matrix-to-quaternion conversion.
    const float angles[][3] = {{0.1f, 0.2f, 0.3f}, {kPi * 0.9f, 0.1f, 0.05f}, {0.05f, kPi * 0.9f, 0.1f},
                               {0.1f, 0.05f, kPi * 0.9f}};
    // A turn of 0.9 pi about one axis leaves w near 0.156 and the matrix trace, 4 * w * w - 1,
    // near -0.9. The three large turns therefore differ in which diagonal entry is greatest.
    for (const auto& a : angles) {
        QuaternionF q;
        q.setWithEuler(EulerF(a[0], a[1], a[2]));
        Mat4f m;
        m.setWithQuaternion(q);
        QuaternionF back;
        back.setWithMat4(m);
        EXPECT_NEAR(std::fabs(back.dot(q)), 1.0f, 1e-5f) << a[0] << " " << a[1] << " " << a[2];
    }
}

TEST(QuaternionTest, Slerp)
{
    QuaternionF q1;
    q1.setWithEuler(EulerF(0, 0, 0.5f));
    QuaternionF q2;
    q2.setWithEuler(EulerF(0, 0, 1.5f));

    QuaternionF a = q1;
    a.slerp(q2, 0);
    EXPECT_NEAR(a.dot(q1), 1, 1e-6f);
    QuaternionF b = q1;
    b.slerp(q2, 1);
    EXPECT_NEAR(b.dot(q2), 1, 1e-6f);
    QuaternionF mid = q1;
    mid.slerp(q2, 0.5f);
    QuaternionF expected;
    // Both ends turn about z, so halfway between 0.5 and 1.5 is a turn of 1.0.
    expected.setWithEuler(EulerF(0, 0, 1.0f));
    EXPECT_NEAR(mid.dot(expected), 1, 1e-6f);

    // The ends are the same rotation with opposite signs, and their plain average would be zero.
    // The result takes the target's sign.
    QuaternionF neg = q1;
    neg.slerp(-q1, 0.5f);
    EXPECT_NEAR(neg.x, -q1.x, 1e-6f);
    EXPECT_NEAR(neg.y, -q1.y, 1e-6f);
    EXPECT_NEAR(neg.z, -q1.z, 1e-6f);
    EXPECT_NEAR(neg.w, -q1.w, 1e-6f);

    // Zero quaternions have no direction to interpolate; the result is the identity.
    QuaternionF z(0, 0, 0, 0);
    z.slerp(QuaternionF(0, 0, 0, 0), 0.5f);
    EXPECT_EQ(z, QuaternionF());
}

TEST(AffineTest, LayerTransformAndInverse)
{
    AffineF m;
    m.set(Vec2f(50, 50), Vec2f(100, 100), Vec2f(1, 1), 90);
    const Vec2f anchor = m.apply(Vec2f(50, 50));
    EXPECT_NEAR(anchor.x, 100, 1e-4f);
    EXPECT_NEAR(anchor.y, 100, 1e-4f);
    // The point lies 10 to the right of the anchor; turned by 90 degrees, that offset becomes (0,
    // 10) from the position (100, 100).
    const Vec2f p = m.apply(Vec2f(60, 50));
    EXPECT_NEAR(p.x, 100, 1e-4f);
    EXPECT_NEAR(p.y, 110, 1e-4f);

    const AffineF inv = m.getInverse();
    const Vec2f back = inv.apply(p);
    EXPECT_NEAR(back.x, 60, 1e-4f);
    EXPECT_NEAR(back.y, 50, 1e-4f);

    // The linear part is 1, 2 over 2, 4, with determinant 1 * 4 - 2 * 2 = 0. The identity is
    // returned in place of an inverse, with no separate failure flag.
    const AffineF singular(1, 2, 5, 2, 4, 6);
    EXPECT_TRUE(singular.getInverse().isIdentity());

    float mat3[9];
    AffineF(1, 2, 3, 4, 5, 6).toMat3(mat3);
    // The constructor takes its six values row by row, while toMat3 writes column by column and
    // adds the last row 0, 0, 1.
    const float expected[9] = {1, 4, 0, 2, 5, 0, 3, 6, 1};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(mat3[i], expected[i]);
    }
}

TEST(Vec2iTest, IntegerArithmetic)
{
    // Integer division drops the fraction towards zero, so -7 / 2 is -3 and the remainder keeps
    // the sign of -7. Scaling by a float truncates too: 3 * 0.5 gives 1.
    EXPECT_EQ(Vec2i(7, -7) / 2, Vec2i(3, -3));
    EXPECT_EQ(Vec2i(7, -7) % Vec2i(2, 2), Vec2i(1, -1));
    EXPECT_EQ(Vec2i(3, 4) * 0.5f, Vec2i(1, 2));
    EXPECT_FLOAT_EQ(Vec2i(3, 4).length(), 5.0f);
    EXPECT_EQ(Vec2i(3, 4).lengthSquare(), 25);
    EXPECT_FLOAT_EQ(Vec2i(1, 1).distance(Vec2i(4, 5)), 5.0f);
    EXPECT_EQ(Vec2i(1, 2) + 3, Vec2i(4, 5));
    Vec2i v(9, 9);
    // A null array leaves the vector as it was.
    v.fromArray(nullptr, 0);
    EXPECT_EQ(v, Vec2i(9, 9));
    const int values[] = {1, 2, 3, 4};
    // The second argument is an offset counted in ints, so reading starts at values[2].
    v.fromArray(values, 2);
    EXPECT_EQ(v, Vec2i(3, 4));
    // A bool picks between an unbounded and an empty range, whereas an int sets the location.
    EXPECT_EQ(Range(true).length, 2147483647);
    EXPECT_EQ(Range(false).length, 0);
    EXPECT_EQ(Range(5).location, 5);
}
