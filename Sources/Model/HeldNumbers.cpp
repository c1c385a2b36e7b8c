/*
 * Brings a double into a range before it is narrowed, logging each change.
 */
#include "Model/HeldNumbers.h"

#include <cmath>

#include "core/corelog.h"

namespace NQVideoEngine {
namespace Fennick {

double HeldNumber(const char* what, double value, double low, double high, double fallback)
{
    // Tested first: comparisons with NaN are false, so it would pass the range test unchanged.
    if (!std::isfinite(value)) {
        JXLogError("%s: a value that is not finite; %g is taken", what, fallback);
        return fallback;
    }
    if (value < low || value > high) {
        const double held = value < low ? low : high;
        JXLogError("%s: %g lies outside %g to %g; held at %g", what, value, low, high, held);
        return held;
    }
    return value;
}

int HeldInteger(const char* what, double value, double low, double high, int fallback)
{
    // Held before the cast: 12.9 in 0 to 10 gives 10.
    return static_cast<int>(HeldNumber(what, value, low, high, fallback));
}

} // namespace Fennick
} // namespace NQVideoEngine
