#pragma once

namespace NQVideoEngine {
namespace Core {

// Tells when a walk along a chain of links comes back to a place it met, without allocating (Brent's method: the
// walk is compared with a marker that moves to the walk's place after 1, 2, 4... steps).
template <class T> class LoopGuard {
public:
    // start is where the walk begins (null when the first place passed to repeats is the beginning).
    explicit LoopGuard(const T* start)
        : mMarker(start)
    {
    }

    // Whether next, the walk's next place, was met before; false for a null next.
    bool repeats(const T* next)
    {
        if (next == nullptr) {
            return false;
        }
        if (next == mMarker) {
            return true;
        }
        if (++mSteps == mPower) {
            mMarker = next;
            mPower *= 2;
            mSteps = 0;
        }
        return false;
    }

private:
    const T* mMarker;
    unsigned long long mPower = 1;
    unsigned long long mSteps = 0;
};

} // namespace Core
} // namespace NQVideoEngine
