#pragma once

namespace NQVideoEngine {
namespace Core {

// Stopwatch on the steady clock.
class TimeDuration {
public:
    TimeDuration();
    void restart();
    long long getMicroDuration() const;
    long long getMillDuration() const;
    static long long getMicroNow();
    static long long getMillNow();

private:
    long long mStart;
};

} // namespace Core
} // namespace NQVideoEngine
