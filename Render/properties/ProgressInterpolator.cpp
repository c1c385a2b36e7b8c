/*
 * Computes easing curves that turn a linear progress into an eased one, and hands out
 * interpolators by numeric code. An interpolate result depends on x alone, or for the bounce
 * classes also on an amplitude fixed at construction. The curves run from 0 at x = 0 to 1 at x =
 * 1, and x is not clamped. One table pairs codes with class names; create, shared and typeName
 * each expand it into a switch, so the three agree on its codes.
 */
#include "properties/ProgressInterpolator.h"

#include <cmath>

namespace NQVideoEngine {
namespace Core {

namespace {
constexpr float P = 1.5707963f;
constexpr float PI = 3.1415927f;
// sinf(E) is 1 within rounding, which lets the elastic curves meet 0 and 1 at their ends.
constexpr float E = 20.420351f;
} // namespace

// The step comes only at the end: 0.99 still gives 0.
float HoldInterpolator::interpolate(float x) const
{
    return x < 1.0f ? 0.0f : 1.0f;
}

float QuadraticEaseInInterpolator::interpolate(float x) const
{
    return x * x;
}

// Equals 1 - (1 - x)^2, so 0.5 gives 0.5 * 1.5 = 0.75.
float QuadraticEaseOutInterpolator::interpolate(float x) const
{
    return x * (-(x - 2.0f));
}

// Two parabolas that meet at x = 0.5, where both formulas give 0.5. The other in-out curves join
// there too; changing one half alone makes the motion jump.
float QuadraticEaseInOutInterpolator::interpolate(float x) const
{
    if (x < 0.5f) {
        return (x + x) * x;
    }
    return (4.0f * x + (-2.0f * x * x)) - 1.0f;
}

float CubicInInterpolator::interpolate(float x) const
{
    return x * (x * x);
}

float CubicOutInterpolator::interpolate(float x) const
{
    // f runs from -1 to 0 and its cube keeps the sign, so x = 0.5 gives -0.125 + 1 = 0.875.
    const float f = x - 1.0f;
    return f * f * f + 1.0f;
}

float CubicInOutInterpolator::interpolate(float x) const
{
    if (x < 0.5f) {
        return 4.0f * x * x * x;
    }
    const float f = 2.0f * x - 2.0f;
    return 0.5f * f * f * f + 1.0f;
}

float QuarticInInterpolator::interpolate(float x) const
{
    return x * x * x * x;
}

float QuarticOutInterpolator::interpolate(float x) const
{
    const float f = x - 1.0f;
    // A fourth power would lose the sign of f, so one factor is written 1 - x to keep the product
    // negative: 0.5 gives 0.5 * -0.125 + 1 = 0.9375.
    return (1.0f - x) * (f * f * f) + 1.0f;
}

float QuarticInOutInterpolator::interpolate(float x) const
{
    if (x < 0.5f) {
        return 8.0f * x * x * x * x;
    }
    const float f = x - 1.0f;
    return -8.0f * f * f * f * f + 1.0f;
}

float QuinticInInterpolator::interpolate(float x) const
{
    return x * x * x * x * x;
}

float QuinticOutInterpolator::interpolate(float x) const
{
    const float f = x - 1.0f;
    return f * f * f * f * f + 1.0f;
}

float QuinticInOutInterpolator::interpolate(float x) const
{
    if (x < 0.5f) {
        return 16.0f * x * x * x * x * x;
    }
    const float f = 2.0f * x - 2.0f;
    return 0.5f * f * f * f * f * f + 1.0f;
}

float SineInInterpolator::interpolate(float x) const
{
    return sinf((x - 1.0f) * P) + 1.0f;
}

float SineOutInterpolator::interpolate(float x) const
{
    return sinf(x * P);
}

float SineInOutInterpolator::interpolate(float x) const
{
    return (1.0f - cosf(x * PI)) * 0.5f;
}

float CircualInInterpolator::interpolate(float x) const
{
    // The root needs x within -1..1; beyond that the result is NaN.
    return 1.0f - sqrtf(1.0f - x * x);
}

float CircualOutInterpolator::interpolate(float x) const
{
    // Real only for x in 0..2, so even a slightly negative progress gives NaN.
    return sqrtf((2.0f - x) * x);
}

float CircualInOutInterpolator::interpolate(float x) const
{
    if (x < 0.5f) {
        return 0.5f * (1.0f - sqrtf(-4.0f * x * x + 1.0f));
    }
    return 0.5f * (sqrtf(-(2.0f * x - 3.0f) * (2.0f * x - 1.0f)) + 1.0f);
}

float ExponentialInInterpolator::interpolate(float x) const
{
    // 2^-10 is about 0.001, not 0, so x = 0 is returned as is; otherwise the curve would start
    // with a small jump.
    return x == 0.0f ? x : exp2f((x - 1.0f) * 10.0f);
}

float ExponentialOutInterpolator::interpolate(float x) const
{
    // The same gap at the other end: 1 - 2^-10 is about 0.999, so x = 1 is answered exactly.
    return x == 1.0f ? 1.0f : 1.0f - exp2f(-10.0f * x);
}

float ExponentialInOutInterpolator::interpolate(float x) const
{
    if (x == 0.0f || x == 1.0f) {
        return x;
    }
    if (x < 0.5f) {
        return 0.5f * exp2f(20.0f * x - 10.0f);
    }
    return -0.5f * exp2f(-20.0f * x + 10.0f) + 1.0f;
}

float ElasticInInterpolator::interpolate(float x) const
{
    // A sine whose swing doubles with each tenth of progress and reaches 1 at the end. It dips
    // below 0 on the way, so callers must accept results outside 0..1.
    return sinf(E * x) * exp2f((x - 1.0f) * 10.0f);
}

float ElasticOutInterpolator::interpolate(float x) const
{
    // At x = 0 the sine is -1 and cancels the added 1; at x = 1 it is about 0, so the curve
    // settles on 1 after swinging past it.
    return sinf(-E * (x + 1.0f)) * exp2f(-10.0f * x) + 1.0f;
}

float ElasticInOutInterpolator::interpolate(float x) const
{
    if (x < 0.5f) {
        const float u = 2.0f * x;
        return 0.5f * sinf(E * u) * exp2f((u - 1.0f) * 10.0f);
    }
    const float u = 2.0f * x - 1.0f;
    // Adding 2 before halving lifts this half by 1: u = 0 gives 0.5 * (-1 + 2) = 0.5.
    return 0.5f * (sinf(-E * (u + 1.0f)) * exp2f(-10.0f * u) + 2.0f);
}

float BackEaseInInterpolator::interpolate(float x) const
{
    // The sine term pulls the start backwards: 0.5 gives -0.5 + 0.125 = -0.375. It vanishes at 0
    // and 1, so the ends hold.
    return sinf(-PI * x) * x + x * x * x;
}

float BackEaseOutInterpolator::interpolate(float x) const
{
    const float f = 1.0f - x;
    // The ease-in curve run from the other end, so it overshoots: 0.5 gives 1 + 0.375 = 1.375.
    return 1.0f - (f * f * f + sinf(-PI * f) * f);
}

float BackEaseInOutInterpolator::interpolate(float x) const
{
    if (x < 0.5f) {
        const float f = 2.0f * x;
        return 0.5f * (sinf(-PI * f) * f + f * f * f);
    }
    const float f = 1.0f - (2.0f * x - 1.0f);
    return 0.5f * (1.0f - (f * f * f + sinf(-PI * f) * f)) + 0.5f;
}

// Four parabolic arcs that touch c where they meet, at t = 4/11, 8/11 and 10/11. The first rises
// from 0 to c and ignores a; in the other three, a scales how far the curve drops below c.
float easeOutBounceHelper_(float t, float c, float a)
{
    // The last arc reaches c here only up to rounding, so the end is answered exactly.
    if (t == 1.0f) {
        return c;
    }
    if (t < 0.36363637f) {
        return c * (7.5625f * t * t);
    }
    if (t < 0.72727275f) {
        const float s = t - 0.54545456f;
        // The arc is lowest at s = 0, where the bracket is 0.25: with c = 1 and a = 1.70158 the
        // value drops to about 0.575. The next two arcs dip by 0.0625 * a and 0.015625 * a.
        return -a * (1.0f - (7.5625f * s * s + 0.75f)) + c;
    }
    if (t < 0.90909094f) {
        const float s = t - 0.8181818f;
        return -a * (1.0f - (7.5625f * s * s + 0.9375f)) + c;
    }
    const float s = t - 0.95454544f;
    return -a * (1.0f - (7.5625f * s * s + 0.984375f)) + c;
}

float easeOutBounce(float t, float a)
{
    return easeOutBounceHelper_(t, 1.0f, a);
}

// The out curve read backwards and upside down, so the small bounces come first and t = 0 gives 1
// - 1 = 0.
float easeInBounce(float t, float a)
{
    return 1.0f - easeOutBounceHelper_(1.0f - t, 1.0f, a);
}

float easeInOutBounce(float t, float a)
{
    if (t < 0.5f) {
        // Here 1 - 2t falls from 1 to 0, and in the second half 2t - 1 rises from 0 to 1. The
        // helper gives 0 at 0, so both halves give 0.5 at the middle.
        return 0.5f * (1.0f - easeOutBounceHelper_(1.0f - 2.0f * t, 1.0f, a));
    }
    if (t == 1.0f) {
        return 1.0f;
    }
    return 0.5f * easeOutBounceHelper_(2.0f * t - 1.0f, 1.0f, a) + 0.5f;
}

float BounceInInterpolator::interpolate(float x) const
{
    return 1.0f - easeOutBounceHelper_(1.0f - x, 1.0f, mAmplitude);
}

float BounceOutInterpolator::interpolate(float x) const
{
    return easeOutBounceHelper_(x, 1.0f, mAmplitude);
}

float BounceInOutInterpolator::interpolate(float x) const
{
    return easeInOutBounce(x, mAmplitude);
}

// Code, name and class of every curve; code 1 (the base class) and 32 (no class) are handled apart.
#define NQ_PROGRESS_INTERPOLATORS(X)                                                                                   \
    X(0, Hold)                                                                                                         \
    X(2, QuadraticEaseIn)                                                                                              \
    X(3, QuadraticEaseOut)                                                                                             \
    X(4, QuadraticEaseInOut)                                                                                           \
    X(5, CubicIn)                                                                                                      \
    X(6, CubicOut)                                                                                                     \
    X(7, CubicInOut)                                                                                                   \
    X(8, QuarticIn)                                                                                                    \
    X(9, QuarticOut)                                                                                                   \
    X(10, QuarticInOut)                                                                                                \
    X(11, QuinticIn)                                                                                                   \
    X(12, QuinticOut)                                                                                                  \
    X(13, QuinticInOut)                                                                                                \
    X(14, SineIn)                                                                                                      \
    X(15, SineOut)                                                                                                     \
    X(16, SineInOut)                                                                                                   \
    X(17, CircualIn)                                                                                                   \
    X(18, CircualOut)                                                                                                  \
    X(19, CircualInOut)                                                                                                \
    X(20, ExponentialIn)                                                                                               \
    X(21, ExponentialOut)                                                                                              \
    X(22, ExponentialInOut)                                                                                            \
    X(23, ElasticIn)                                                                                                   \
    X(24, ElasticOut)                                                                                                  \
    X(25, ElasticInOut)                                                                                                \
    X(26, BackEaseIn)                                                                                                  \
    X(27, BackEaseOut)                                                                                                 \
    X(28, BackEaseInOut)                                                                                               \
    X(29, BounceIn)                                                                                                    \
    X(30, BounceOut)                                                                                                   \
    X(31, BounceInOut)

ProgressInterpolator* ProgressInterpolator::create(ProgressInterpolatorType type)
{
    switch (static_cast<int>(type)) {
// Each table row becomes one case; the bounce classes get their default amplitude.
#define NQ_CREATE(code, Name)                                                                                          \
    case code:                                                                                                         \
        return new Name##Interpolator();
        NQ_PROGRESS_INTERPOLATORS(NQ_CREATE)
#undef NQ_CREATE
    case 1:
        return new ProgressInterpolator();
    default:
        return nullptr;
    }
}

const ProgressInterpolator* ProgressInterpolator::shared(ProgressInterpolatorType type)
{
    switch (static_cast<int>(type)) {
// A function-local static is built once, on first use, even when several threads arrive together.
// The braces give each case its own scope, so the repeated name instance does not clash.
#define NQ_SHARED(code, Name)                                                                                          \
    case code: {                                                                                                       \
        static const Name##Interpolator instance;                                                                      \
        return &instance;                                                                                              \
    }
        NQ_PROGRESS_INTERPOLATORS(NQ_SHARED)
#undef NQ_SHARED
    case 1: {
        static const ProgressInterpolator linear;
        return &linear;
    }
    default:
        return nullptr;
    }
}

std::string ProgressInterpolator::typeName(ProgressInterpolatorType type)
{
    switch (static_cast<int>(type)) {
// The string is the table's own spelling, so code 17 gives CircualIn, and renaming a row changes
// what callers receive.
#define NQ_NAME(code, Name)                                                                                            \
    case code:                                                                                                         \
        return #Name;
        NQ_PROGRESS_INTERPOLATORS(NQ_NAME)
#undef NQ_NAME
    case 1:
        return "Linear";
    // This code has a name but no class, so create and shared return null for it.
    case 32:
        return "Bezier";
    default:
        return "";
    }
}

#undef NQ_PROGRESS_INTERPOLATORS

} // namespace Core
} // namespace NQVideoEngine
