/*
 * Measures elapsed time by subtracting a stored start from the current steady-clock reading, so
 * setting the wall clock does not disturb a result.
 */
#include "core/TimeDuration.h"

#include <chrono>

namespace NQVideoEngine {
namespace Core {

namespace {
long long steadyNanos()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

TimeDuration::TimeDuration() : mStart(steadyNanos()) {}

void TimeDuration::restart()
{
    mStart = steadyNanos();
}

long long TimeDuration::getMicroDuration() const
{
    // Integer division drops the remainder: 1999 elapsed nanoseconds give 1.
    return (steadyNanos() - mStart) / 1000;
}

long long TimeDuration::getMillDuration() const
{
    return (steadyNanos() - mStart) / 1000000;
}

long long TimeDuration::getMicroNow()
{
    return steadyNanos() / 1000;
}

long long TimeDuration::getMillNow()
{
    return steadyNanos() / 1000000;
}

} // namespace Core
} // namespace NQVideoEngine
