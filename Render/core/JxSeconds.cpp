#include "core/JxSeconds.h"

#include <cfloat>
#include <cmath>

namespace NQVideoEngine {
namespace Core {

const float kJxSecondsEpsilon = 1e-6f;

namespace {
inline double eps()
{
    return static_cast<double>(kJxSecondsEpsilon);
}
} // namespace

bool JxSecondsIsValid(const double& t)
{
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
    return hi < m ? hi : m;
}

double JxSecondsMod(const double& a, const double& b, bool useEps)
{
    const double r = std::fmod(a, b);
    if (!useEps) {
        return r;
    }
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
    return static_cast<long long>(std::round(t * 1000.0));
}

double JxSecondsFromMicro(long long us)
{
    return static_cast<double>(us) / 1000000.0;
}

long long JxSeconds2Micro(const double& t)
{
    return static_cast<long long>(std::round(t * 1000000.0));
}

long long JxSeconds2Frames(const double& t, double fps, bool roundUp)
{
    const double x = t * fps;
    return static_cast<long long>(roundUp ? std::ceil(x - 0.001) : std::floor(x + 0.001));
}

double JxSecondsFromFrames(long long frame, double fps)
{
    return static_cast<double>(frame) / fps;
}

} // namespace Core
} // namespace NQVideoEngine
