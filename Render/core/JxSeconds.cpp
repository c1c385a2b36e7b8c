/*
 * Compares, wraps and converts times held as double seconds. The tolerant comparisons share one
 * rule: a difference smaller than eps() is equality, and one that reaches it is an order, so for
 * finite times exactly one of less, equal and greater holds. Conversions to integers round in
 * floating point first and then go through toInteger, which keeps the final cast within range.
 */
#include "core/JxSeconds.h"

#include "core/corelog.h"

#include <cfloat>
#include <climits>
#include <cmath>

namespace NQVideoEngine {
namespace Core {

const float kJxSecondsEpsilon = 1e-6f;

namespace {
inline double eps()
{
    // The widened float is slightly below 1e-6, about 9.99999997e-7.
    return static_cast<double>(kJxSecondsEpsilon);
}

// An already integral value as a 64-bit integer: NaN gives 0, values beyond the range saturate. Non-finite
// arguments are the caller's error and are logged; a finite one whose product overflows (the max sentinel) is not.
long long toInteger(double x, bool argumentsFinite, const char* what)
{
    if (!argumentsFinite || std::isnan(x)) {
        JXLogError("%s of a non-finite value (%f)", what, x);
    }
    if (std::isnan(x)) {
        return 0;
    }
    // The bound is 2^63, which a double holds exactly while LLONG_MAX has no exact double. Casting
    // a value outside the range is undefined, and -2^63 itself still fits, hence the strict test
    // below.
    if (x >= 9223372036854775808.0) {
        return LLONG_MAX;
    }
    if (x < -9223372036854775808.0) {
        return LLONG_MIN;
    }
    return static_cast<long long>(x);
}
} // namespace

bool JxSecondsIsValid(const double& t)
{
    // Infinities and the DBL_MAX sentinels pass as valid.
    return !std::isnan(t);
}

bool JxMilliSecondsIsValid(const long long&)
{
    return false;
}

bool JxSecondsIsMax(const double& t)
{
    return t == DBL_MAX;
}

bool JxSecondsIsMin(const double& t)
{
    return t == -DBL_MAX;
}

int JxSecondsCompare(const double& a, const double& b)
{
    const double d = a - b;
    // Equality within a tolerance is not transitive: 0 and 0.6e-6 give 0, as do 0.6e-6 and 1.2e-6,
    // yet 0 and 1.2e-6 give -1.
    if (std::fabs(d) < eps()) {
        return 0;
    }
    return d > 0 ? 1 : -1;
}

bool JxSecondsIsZero(const double& t, bool useEps)
{
    return useEps ? std::fabs(t) < eps() : t == 0.0;
}

bool JxSecondsEqual(const double& a, const double& b, bool useEps)
{
    return useEps ? std::fabs(a - b) < eps() : a == b;
}

bool JxSecondsEqual(const double& a, const double& b, const double& epsilon)
{
    return std::fabs(a - b) < epsilon;
}

bool JxSecondsGreaterThan(const double& a, const double& b, bool useEps)
{
    if (!useEps) {
        return a > b;
    }
    const double d = a - b;
    return d > 0 && std::fabs(d) >= eps();
}

bool JxSecondsGEqualThan(const double& a, const double& b, bool useEps)
{
    if (!useEps) {
        return a >= b;
    }
    const double d = a - b;
    return std::fabs(d) < eps() || d > 0;
}

bool JxSecondsLessThan(const double& a, const double& b, bool useEps)
{
    if (!useEps) {
        return a < b;
    }
    const double d = a - b;
    return d < 0 && std::fabs(d) >= eps();
}

bool JxSecondsLEqualThan(const double& a, const double& b, bool useEps)
{
    if (!useEps) {
        return a <= b;
    }
    const double d = a - b;
    return std::fabs(d) < eps() || d < 0;
}

double JxSecondsGetMax(const double& a, const double& b)
{
    return a > b ? a : b;
}

double JxSecondsGetMin(const double& a, const double& b)
{
    return a < b ? a : b;
}

double JxSecondsClamp(const double& t, const double& lo, const double& hi)
{
    const double m = t > lo ? t : lo;
    // The upper bound is applied last, so hi wins when lo exceeds hi.
    return hi < m ? hi : m;
}

double JxSecondsMod(const double& a, const double& b, bool useEps)
{
    const double r = std::fmod(a, b);
    if (!useEps) {
        return r;
    }
    // fmod keeps the sign of a, so adding b lifts a negative remainder: for -1 mod 3, r is -1 and
    // r2 is 2. A result within the tolerance of b, such as 2.9999999, wraps to 0.
    const double r2 = std::fmod(r + b, b);
    if (std::fabs(r2) < eps() || std::fabs(r2 - b) < eps()) {
        return 0.0;
    }
    return r2;
}

double JxSecondsFromMilli(long long ms)
{
    return static_cast<double>(ms) / 1000.0;
}

long long JxSeconds2Milli(const double& t)
{
    // Halves round away from zero: 0.0625 s gives 63 and -0.0625 s gives -63.
    return toInteger(std::round(t * 1000.0), std::isfinite(t), "Milliseconds");
}

double JxSecondsFromMicro(long long us)
{
    return static_cast<double>(us) / 1000000.0;
}

long long JxSeconds2Micro(const double& t)
{
    return toInteger(std::round(t * 1000000.0), std::isfinite(t), "Microseconds");
}

long long JxSeconds2Frames(const double& t, double fps, bool roundUp)
{
    const double x = t * fps;
    // The slack of 0.001 frame absorbs error in the product: 29.9995 rounded down and 30.0005
    // rounded up both give frame 30.
    return toInteger(
        roundUp ? std::ceil(x - 0.001) : std::floor(x + 0.001), std::isfinite(t) && std::isfinite(fps), "Frame index");
}

double JxSecondsFromFrames(long long frame, double fps)
{
    const double seconds = static_cast<double>(frame) / fps;
    if (!std::isfinite(seconds)) {
        JXLogError("Frame %lld at %f fps is no time; taken as 0 seconds", frame, fps);
        return 0.0;
    }
    return seconds;
}

} // namespace Core
} // namespace NQVideoEngine
