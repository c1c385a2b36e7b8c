#pragma once

namespace NQVideoEngine {
namespace Core {

// A point in time: seconds (the master value) and its frame index at a frame rate.
class TimeUnit {
public:
    TimeUnit();
    // A frame index at a zero (or NaN) frame rate is no time: seconds become 0 and an error is logged.
    TimeUnit(long long frame, double fps);
    TimeUnit(double seconds, double fps);
    // Guards against the ambiguity of integer literals between the two constructors.
    TimeUnit(int frame, double fps) : TimeUnit(static_cast<long long>(frame), fps) {}

    void set(long long frame, double fps);
    void setTime(double seconds);
    void setTime(double seconds, float fps);

    double fps() const { return mFps; }
    double seconds() const { return mSeconds; }
    long long frame(bool roundUp = false) const;
    long long convertFrameByFps(double fps) const;
    long long millSeconds() const;
    bool isZero() const;

    TimeUnit& operator+=(const TimeUnit& other);
    TimeUnit& operator-=(const TimeUnit& other);
    TimeUnit operator+(const TimeUnit& other) const;
    TimeUnit operator-(const TimeUnit& other) const;

private:
    long long mFrame;
    double mFps;
    double mSeconds;
};

} // namespace Core
} // namespace NQVideoEngine
