/*
 * Checks the interpolator factory, its names and its curves against formulas worked out here in
 * double precision. Curves are addressed by integer code, cast to ProgressInterpolatorType, so the
 * order of the name table and the cases in reference must follow the enum values. The factory test
 * settles which codes have an interpolator, the sweep compares codes 2 to 31 with reference, and
 * the last test pins the end points, middles and joins where the formulas switch branches.
 * Instances from create are owned by the test through unique_ptr, while those from shared are only
 * borrowed.
 */
#include "properties/ProgressInterpolator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

using namespace NQVideoEngine::Core;

namespace {

// The classic easing curves in double precision, written independently of the engine's single-precision code.
double bounceOut(double t, double a)
{
    // Returning early gives exactly 1 at the end; the last arch would reach it only through
    // rounded arithmetic.
    if (t == 1) {
        return 1;
    }
    if (t < 4.0 / 11) {
        return 7.5625 * t * t;
    }
    double s, base;
    // Three parabolas centred on 6/11, 9/11 and 21/22 follow the first rise. At an arch's edge the
    // bracket is 1, so the result is 1 for any amplitude: at t = 4/11, s is -2/11 and 7.5625 *
    // 4/121 + 0.75 = 1. The amplitude only scales how far the curve dips between the edges.
    if (t < 8.0 / 11) {
        s = t - 6.0 / 11;
        base = 0.75;
    } else if (t < 10.0 / 11) {
        s = t - 9.0 / 11;
        base = 0.9375;
    } else {
        s = t - 21.0 / 22;
        base = 0.984375;
    }
    return 1 - a * (1 - (7.5625 * s * s + base));
}

double reference(int code, double x)
{
    const double pi = M_PI;
    // Three and a quarter turns, so sin(e) is 1. That makes case 23 end at 1 and case 24 start at
    // 0 without any correction term.
    const double e = 6.5 * pi; // 20.420352...
    const double a = 1.70158;
    switch (code) {
    case 2:
        return x * x;
    case 3:
        return 1 - (1 - x) * (1 - x);
    case 4:
        return x < 0.5 ? 2 * x * x : 1 - 2 * (1 - x) * (1 - x);
    case 5:
        return x * x * x;
    case 6:
        return 1 + std::pow(x - 1, 3);
    case 7:
        return x < 0.5 ? 4 * std::pow(x, 3) : 1 + 0.5 * std::pow(2 * x - 2, 3);
    case 8:
        return std::pow(x, 4);
    case 9:
        return 1 - std::pow(1 - x, 4);
    case 10:
        return x < 0.5 ? 8 * std::pow(x, 4) : 1 - 8 * std::pow(x - 1, 4);
    case 11:
        return std::pow(x, 5);
    case 12:
        return 1 + std::pow(x - 1, 5);
    case 13:
        return x < 0.5 ? 16 * std::pow(x, 5) : 1 + 0.5 * std::pow(2 * x - 2, 5);
    case 14:
        return 1 - std::cos(x * pi / 2);
    case 15:
        return std::sin(x * pi / 2);
    case 16:
        return 0.5 * (1 - std::cos(pi * x));
    case 17:
        return 1 - std::sqrt(1 - x * x);
    case 18:
        return std::sqrt(1 - (x - 1) * (x - 1));
    case 19:
        return x < 0.5 ? 0.5 * (1 - std::sqrt(1 - 4 * x * x)) : 0.5 * (1 + std::sqrt(1 - std::pow(2 * x - 2, 2)));
    case 20:
        // The power alone would start at 2^-10, about 0.00098, so zero is handled apart; cases 21
        // and 22 pin their ends for the same reason.
        return x == 0 ? 0 : std::pow(2, 10 * (x - 1));
    case 21:
        return x == 1 ? 1 : 1 - std::pow(2, -10 * x);
    case 22:
        if (x == 0 || x == 1) {
            return x;
        }
        return x < 0.5 ? 0.5 * std::pow(2, 20 * x - 10) : 1 - 0.5 * std::pow(2, 10 - 20 * x);
    case 23:
        return std::sin(e * x) * std::pow(2, 10 * (x - 1));
    case 24:
        return 1 - std::sin(e * (x + 1)) * std::pow(2, -10 * x);
    case 25:
        return x < 0.5 ? 0.5 * std::sin(e * 2 * x) * std::pow(2, 10 * (2 * x - 1))
                       : 0.5 * (2 - std::sin(e * 2 * x) * std::pow(2, -10 * (2 * x - 1)));
    case 26:
        return x * x * x - x * std::sin(pi * x);
    case 27:
        return 1 - (std::pow(1 - x, 3) - (1 - x) * std::sin(pi * (1 - x)));
    case 28: {
        // The second half runs the same curve backwards and flips it. For x = 0.75, f is 0.5 and
        // back is -0.375, which gives 0.5 * 1.375 + 0.5 = 1.1875, an overshoot above 1.
        const double f = x < 0.5 ? 2 * x : 2 - 2 * x;
        const double back = f * f * f - f * std::sin(pi * f);
        return x < 0.5 ? 0.5 * back : 0.5 * (1 - back) + 0.5;
    }
    case 29:
        return 1 - bounceOut(1 - x, a);
    case 30:
        return bounceOut(x, a);
    case 31:
        return x < 0.5 ? 0.5 * (1 - bounceOut(1 - 2 * x, a)) : (x == 1 ? 1 : 0.5 * bounceOut(2 * x - 1, a) + 0.5);
    default:
        return x;
    }
}

} // namespace

TEST(InterpolatorTest, NamesAndFactory)
{
    const char* names[] = {"Hold", "Linear", "QuadraticEaseIn", "QuadraticEaseOut", "QuadraticEaseInOut", "CubicIn",
        "CubicOut", "CubicInOut", "QuarticIn", "QuarticOut", "QuarticInOut", "QuinticIn", "QuinticOut", "QuinticInOut",
        "SineIn", "SineOut", "SineInOut", "CircualIn", "CircualOut", "CircualInOut", "ExponentialIn", "ExponentialOut",
        "ExponentialInOut", "ElasticIn", "ElasticOut", "ElasticInOut", "BackEaseIn", "BackEaseOut", "BackEaseInOut",
        "BounceIn", "BounceOut", "BounceInOut", "Bezier"};
    // Code 32, Bezier, has a name but neither a created nor a shared interpolator, so callers must
    // expect null for it. The spellings in the table are compared literally.
    for (int code = 0; code <= 32; ++code) {
        const auto type = static_cast<ProgressInterpolatorType>(code);
        EXPECT_EQ(ProgressInterpolator::typeName(type), names[code]) << code;
        std::unique_ptr<ProgressInterpolator> made(ProgressInterpolator::create(type));
        EXPECT_EQ(made != nullptr, code != 32) << code;
        EXPECT_EQ(ProgressInterpolator::shared(type) != nullptr, code != 32) << code;
    }
    for (int code : {-1, 33, 40}) {
        const auto type = static_cast<ProgressInterpolatorType>(code);
        EXPECT_EQ(ProgressInterpolator::typeName(type), "");
        EXPECT_EQ(ProgressInterpolator::create(type), nullptr);
        EXPECT_EQ(ProgressInterpolator::shared(type), nullptr);
    }
    std::unique_ptr<ProgressInterpolator> linear(ProgressInterpolator::create(kInterpolatorLinear));
    // Linear is the base class itself, not a subclass, and returns its argument unchanged, hence
    // the exact comparison.
    EXPECT_EQ(typeid(*linear), typeid(ProgressInterpolator));
    EXPECT_EQ(linear->interpolate(0.3f), 0.3f);
    std::unique_ptr<ProgressInterpolator> bounce(ProgressInterpolator::create(kInterpolatorBounceOut));
    EXPECT_EQ(static_cast<BounceOutInterpolator&>(*bounce).amplitude(), 1.70158f);
}

TEST(InterpolatorTest, EveryCurveMatchesItsFormula)
{
    const float xs[] = {0.0f, 0.1f, 0.25f, 0.3f, 0.45f, 0.5f, 0.6f, 0.75f, 0.9f, 0.99f, 1.0f};
    for (int code = 2; code <= 31; ++code) {
        const auto type = static_cast<ProgressInterpolatorType>(code);
        std::unique_ptr<ProgressInterpolator> made(ProgressInterpolator::create(type));
        const ProgressInterpolator* shared = ProgressInterpolator::shared(type);
        for (float x : xs) {
            SCOPED_TRACE(testing::Message() << ProgressInterpolator::typeName(type) << " x=" << x);
            const float y = made->interpolate(x);
            // Both sides get the same float argument, so the tolerance covers only
            // single-precision arithmetic in the curve. The shared instance must agree with the
            // created one to the last bit.
            EXPECT_NEAR(y, reference(code, x), 2e-5);
            EXPECT_EQ(shared->interpolate(x), y);
        }
    }
}

TEST(InterpolatorTest, ValuesTheCurvesAreKnownBy)
{
    auto at = [](int code, float x) {
        return ProgressInterpolator::shared(static_cast<ProgressInterpolatorType>(code))->interpolate(x);
    };
    EXPECT_EQ(at(0, 0.999f), 0.0f);
    EXPECT_EQ(at(0, 1.0f), 1.0f);
    for (int code : {4, 7, 10, 13, 16, 19, 22, 25, 28}) {
        EXPECT_NEAR(at(code, 0.5f), 0.5f, 1e-6f) << code;
    }
    EXPECT_EQ(at(31, 0.5f), 0.5f) << "bounce in-out is exact at the middle";
    EXPECT_EQ(at(20, 0.0f), 0.0f);
    EXPECT_EQ(at(21, 1.0f), 1.0f);
    EXPECT_EQ(at(22, 0.0f), 0.0f);
    EXPECT_EQ(at(22, 1.0f), 1.0f);
    EXPECT_NEAR(at(26, 0.5f), -0.375f, 1e-6f);
    EXPECT_NEAR(at(24, 0.0f), 0.0f, 1e-6f);
    // The loose tolerance is enough for whatever the sine yields here, since its factor at x = 1
    // is 2^-10, just under 1e-3.
    EXPECT_NEAR(at(24, 1.0f), 1.0f, 1e-3f);
    EXPECT_EQ(at(30, 1.0f), 1.0f);
    EXPECT_EQ(at(29, 0.0f), 0.0f);
    EXPECT_NEAR(at(30, 6.0f / 11.0f), 1.0f - 0.25f * 1.70158f, 1e-6f);
    // The bounce arches meet at 4/11, 8/11 and 10/11.
    for (float edge : {4.0f / 11, 8.0f / 11, 10.0f / 11}) {
        // nextafter steps to the closest float below the edge, so the two calls straddle a join
        // and a jump between arches would show.
        EXPECT_NEAR(easeOutBounce(std::nextafter(edge, 0.0f), 1.70158f), easeOutBounce(edge, 1.70158f), 1e-5f);
    }
    // Ease-in is ease-out mirrored in both axes. With amplitude 1 the dip formula reduces to the
    // plain parabolas.
    EXPECT_EQ(easeInBounce(0.3f, 1.0f), 1.0f - easeOutBounce(0.7f, 1.0f));
    EXPECT_EQ(easeInOutBounce(1.0f, 1.70158f), 1.0f);
}
