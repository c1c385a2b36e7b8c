/*
 * Keeps a time in seconds together with its frame index, converting between them through the
 * JxSeconds helpers. Sums and differences are taken in seconds and the frame is then derived again
 * at the left operand's rate, so operands with different rates can be mixed.
 */
#include "core/TimeUnit.h"

#include "core/JxSeconds.h"

namespace NQVideoEngine {
namespace Core {

TimeUnit::TimeUnit() : mFrame(0), mFps(6000.0), mSeconds(0.0) {}

TimeUnit::TimeUnit(long long frame, double fps) : mFrame(frame), mFps(fps), mSeconds(JxSecondsFromFrames(frame, fps))
{
}

TimeUnit::TimeUnit(double seconds, double fps)
    : mFrame(JxSeconds2Frames(seconds, fps, false)), mFps(fps), mSeconds(seconds)
{
}

void TimeUnit::set(long long frame, double fps)
{
    mFps = fps;
    mFrame = frame;
    mSeconds = JxSecondsFromFrames(frame, fps);
}

void TimeUnit::setTime(double seconds)
{
    mSeconds = seconds;
    mFrame = JxSeconds2Frames(mSeconds, mFps, false);
}

void TimeUnit::setTime(double seconds, float fps)
{
    // The rate must be stored first, because setTime(double) computes the frame from mFps.
    mFps = static_cast<double>(fps);
    setTime(seconds);
}

long long TimeUnit::frame(bool roundUp) const
{
    // The stored index was not rounded up, so the rounded-up one is computed afresh from the
    // seconds.
    return roundUp ? JxSeconds2Frames(mSeconds, mFps, true) : mFrame;
}

long long TimeUnit::convertFrameByFps(double fps) const
{
    return JxSeconds2Frames(mSeconds, fps, false);
}

long long TimeUnit::millSeconds() const
{
    return JxSeconds2Milli(mSeconds);
}

bool TimeUnit::isZero() const
{
    // A frame rate of 0 counts as zero whatever the seconds hold.
    return JxSecondsIsZero(mSeconds, true) || mFps == 0.0;
}

TimeUnit& TimeUnit::operator+=(const TimeUnit& other)
{
    setTime(mSeconds + other.mSeconds);
    return *this;
}

TimeUnit& TimeUnit::operator-=(const TimeUnit& other)
{
    setTime(mSeconds - other.mSeconds);
    return *this;
}

TimeUnit TimeUnit::operator+(const TimeUnit& other) const
{
    return TimeUnit(mSeconds + other.mSeconds, mFps);
}

TimeUnit TimeUnit::operator-(const TimeUnit& other) const
{
    return TimeUnit(mSeconds - other.mSeconds, mFps);
}

} // namespace Core
} // namespace NQVideoEngine
