/*
 * Pins down the time arithmetic: free functions on plain seconds held as doubles, TimeUnit, which
 * joins seconds, a frame rate and a frame index, and the TimeDuration stopwatch. Many functions
 * take a flag that switches between exact comparison and a tolerance of about one microsecond, or
 * between rounding down and up. The inputs sit just inside and just outside those limits, so a
 * change of tolerance or rounding shows up here first. Tests of bad input also capture the log,
 * since the value returned and the message belong together.
 */
#include "core/JxSeconds.h"
#include "core/TimeDuration.h"
#include "core/TimeUnit.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <thread>

using namespace NQVideoEngine::Core;

TEST(TimeTest, EpsilonIsTheSinglePrecisionConstant)
{
    // The expected digits are 1e-6f widened to double, slightly less than the double 1e-6.
    EXPECT_EQ(static_cast<double>(kJxSecondsEpsilon), 9.999999974752427e-7);
}

TEST(TimeTest, SecondsToFramesRounding)
{
    struct Case {
        double t;
        double fps;
        bool up;
        long long frames;
    };
    // Products close to a whole frame snap to it before rounding: 0.99997 * 25 = 24.99925 still
    // gives 25 downwards, and 25.00025 gives 25 upwards. 25.0025 is too far off and rounds up to
    // 26. Negative times round by direction, not towards zero: -12.5 becomes -13 down and -12 up.
    const Case cases[] = {
        {1.0, 25, false, 25},  {1.0, 25, true, 25},     {0.99997, 25, false, 25}, {1.00001, 25, true, 25},
        {1.0001, 25, true, 26}, {-0.5, 25, false, -13}, {-0.5, 25, true, -12},    {0.04, 25, false, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JxSeconds2Frames(c.t, c.fps, c.up), c.frames) << c.t << " up=" << c.up;
    }
}

TEST(TimeTest, MilliAndMicroRoundHalfAwayFromZero)
{
    struct Case {
        double t;
        long long ms;
    };
    // In milliseconds these are 1.5, -1.5, 0.4999 and 1234.5; the halves move away from zero.
    for (const Case& c : {Case{0.0015, 2}, Case{-0.0015, -2}, Case{0.0004999, 0}, Case{1.2345, 1235}}) {
        EXPECT_EQ(JxSeconds2Milli(c.t), c.ms) << c.t;
    }
    EXPECT_EQ(JxSeconds2Micro(0.0000015), 2);
    EXPECT_EQ(JxSeconds2Micro(-0.0000015), -2);
    EXPECT_DOUBLE_EQ(JxSecondsFromMilli(1500), 1.5);
    EXPECT_DOUBLE_EQ(JxSecondsFromMicro(2500000), 2.5);
    EXPECT_DOUBLE_EQ(JxSecondsFromFrames(3, 30.0), 0.1);
}

// Conversions of values that have no integer: NaN gives 0, infinities and finite values beyond the 64-bit
// range saturate; NaN and infinities are logged as errors, the largest finite time (the max sentinel) is not.
TEST(TimeTest, ConversionsOfNonFiniteAndHugeValuesAreSafe)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The log depends on the arguments, not on the product: DBL_MAX * 1000 overflows to infinity
    // yet stays silent. 1e13 s is 1e19 microseconds, above the 64-bit limit of about 9.2e18.
    // Infinity times 0 fps is NaN, hence 0 and not a saturated value.
    const struct {
        const char* what;
        std::function<long long()> convert;
        long long expected;
        bool logged;
    } cases[] = {
        {"milli of NaN", [&] { return JxSeconds2Milli(nan); }, 0, true},
        {"milli of +inf", [&] { return JxSeconds2Milli(inf); }, LLONG_MAX, true},
        {"milli of -inf", [&] { return JxSeconds2Milli(-inf); }, LLONG_MIN, true},
        {"milli of max", [&] { return JxSeconds2Milli(DBL_MAX); }, LLONG_MAX, false},
        {"milli of min", [&] { return JxSeconds2Milli(-DBL_MAX); }, LLONG_MIN, false},
        {"micro of NaN", [&] { return JxSeconds2Micro(nan); }, 0, true},
        {"micro of 1e13 s", [&] { return JxSeconds2Micro(1e13); }, LLONG_MAX, false},
        {"micro of +inf", [&] { return JxSeconds2Micro(inf); }, LLONG_MAX, true},
        {"frames of +inf", [&] { return JxSeconds2Frames(inf, 25.0, false); }, LLONG_MAX, true},
        {"frames at NaN fps", [&] { return JxSeconds2Frames(1.0, nan, true); }, 0, true},
        {"frames of inf at 0 fps", [&] { return JxSeconds2Frames(inf, 0.0, false); }, 0, true},
        {"frames of max", [&] { return JxSeconds2Frames(DBL_MAX, 25.0, true); }, LLONG_MAX, false},
        {"frames of 1 s at 25 fps", [&] { return JxSeconds2Frames(1.0, 25.0, false); }, 25, false},
    };
    for (const auto& c : cases) {
        // 1 is no expected result in the table, so a conversion that was not run would fail.
        long long result = 1;
        const std::string log = nqtest::captureLog([&] { result = c.convert(); });
        EXPECT_EQ(result, c.expected) << c.what;
        EXPECT_EQ(log.find("non-finite") != std::string::npos, c.logged) << c.what << ": " << log;
    }
}

// A frame index at a zero or NaN frame rate is no time: its seconds are 0 (logged), so every conversion is 0
// and the time is zero.
TEST(TimeTest, FramesAtAZeroFrameRateAreTimeZero)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double fps : {0.0, nan}) {
        SCOPED_TRACE(fps);
        std::string log = nqtest::captureLog([&] {
            const TimeUnit t(3, fps);
            EXPECT_EQ(t.seconds(), 0.0);
            // The index given is kept as it is, not worked out again from the zero seconds.
            EXPECT_EQ(t.frame(), 3);
            EXPECT_EQ(t.millSeconds(), 0);
            EXPECT_TRUE(t.isZero());
            EXPECT_EQ(JxSecondsFromFrames(-2, fps), 0.0);
            TimeUnit s;
            s.set(7, fps);
            EXPECT_EQ(s.seconds(), 0.0);
            EXPECT_EQ(s.frame(), 7);
        });
        EXPECT_NE(log.find("Frame 3 at"), std::string::npos) << log;
        EXPECT_NE(log.find("Frame 7 at"), std::string::npos) << log;
    }
    // A negative rate is divided by like any other.
    EXPECT_EQ(JxSecondsFromFrames(3, -30.0), -0.1);
}

TEST(TimeTest, ComparisonsWithAndWithoutTolerance)
{
    // The type of the third argument matters: a bool turns the built-in tolerance on or off, a
    // double is the tolerance itself. With the built-in one, a gap of 5e-7 counts as equal and
    // 2e-6 does not.
    EXPECT_TRUE(JxSecondsEqual(1.0, 1.0000005, true));
    EXPECT_FALSE(JxSecondsEqual(1.0, 1.000002, true));
    EXPECT_FALSE(JxSecondsEqual(1.0, 1.0000005, false));
    EXPECT_TRUE(JxSecondsEqual(1.0, 1.05, 0.1));
    // In doubles 1.1 - 1.0 comes out slightly above 0.1, so this pair lies just outside.
    EXPECT_FALSE(JxSecondsEqual(1.0, 1.1, 0.1));

    EXPECT_FALSE(JxSecondsGreaterThan(1.0000005, 1.0, true));
    EXPECT_TRUE(JxSecondsGreaterThan(1.0000005, 1.0, false));
    EXPECT_TRUE(JxSecondsGEqualThan(1.0000005, 1.0, true));
    EXPECT_TRUE(JxSecondsGEqualThan(1.0, 1.0, false));
    EXPECT_TRUE(JxSecondsLEqualThan(1.0, 1.0, false));
    EXPECT_FALSE(JxSecondsLessThan(0.9999995, 1.0, true));
    EXPECT_TRUE(JxSecondsLessThan(0.9999995, 1.0, false));
    EXPECT_TRUE(JxSecondsLEqualThan(1.0000005, 1.0, true));

    EXPECT_EQ(JxSecondsCompare(2.0, 2.0000001), 0);
    EXPECT_EQ(JxSecondsCompare(2.0, 3.0), -1);
    EXPECT_EQ(JxSecondsCompare(3.0, 2.0), 1);
    // NaN gives the same answer as an earlier time, so -1 alone does not prove that the first
    // value is a number.
    EXPECT_EQ(JxSecondsCompare(NAN, 2.0), -1);

    EXPECT_TRUE(JxSecondsIsZero(5e-7, true));
    EXPECT_FALSE(JxSecondsIsZero(5e-7, false));
    EXPECT_FALSE(JxSecondsIsValid(NAN));
    EXPECT_TRUE(JxSecondsIsValid(1.0));
    EXPECT_TRUE(JxSecondsIsMax(1.7976931348623157e308));
    EXPECT_TRUE(JxSecondsIsMin(-1.7976931348623157e308));
    EXPECT_FALSE(JxMilliSecondsIsValid(5));
}

TEST(TimeTest, ClampMaxMinAndMod)
{
    EXPECT_EQ(JxSecondsClamp(5.0, 0.0, 3.0), 3.0);
    EXPECT_EQ(JxSecondsClamp(-1.0, 0.0, 3.0), 0.0);
    // With crossed bounds the upper one wins for times below, between and above them: -10 is
    // raised to 4, then cut to 3.
    for (double t : {-10.0, 3.5, 100.0}) {
        EXPECT_EQ(JxSecondsClamp(t, 4.0, 3.0), 3.0);
    }
    EXPECT_EQ(JxSecondsGetMax(1.0, 2.0), 2.0);
    EXPECT_EQ(JxSecondsGetMin(1.0, 2.0), 1.0);

    // The flag wraps a negative remainder into the period: -0.5 + 2 = 1.5. It also snaps a
    // remainder within the tolerance of either end to 0, as with 1.9999999 and 0.0000001 below.
    EXPECT_DOUBLE_EQ(JxSecondsMod(-0.5, 2.0, false), -0.5);
    EXPECT_DOUBLE_EQ(JxSecondsMod(-0.5, 2.0, true), 1.5);
    EXPECT_EQ(JxSecondsMod(3.9999999, 2.0, true), 0.0);
    EXPECT_EQ(JxSecondsMod(4.0000001, 2.0, true), 0.0);
    EXPECT_TRUE(std::isnan(JxSecondsMod(1.0, 0.0, true)));
}

TEST(TimeTest, TimeUnitConstructionAndArithmetic)
{
    EXPECT_EQ(TimeUnit(0.04, 25.0).frame(), 1);
    // An integer first argument is a frame index, a floating one is seconds: 3 means 3 / 30 = 0.1
    // s, while 3.0 would mean three seconds.
    const TimeUnit fromFrame(3, 30.0);
    EXPECT_DOUBLE_EQ(fromFrame.seconds(), 0.1);
    EXPECT_EQ(fromFrame.frame(), 3);

    const TimeUnit def;
    EXPECT_EQ(def.fps(), 6000.0);
    EXPECT_TRUE(def.isZero());
    EXPECT_TRUE(TimeUnit(5.0, 0.0).isZero());

    // Seconds are added and the left operand's rate is kept: 2 s * 25 = 50 frames.
    const TimeUnit sum = TimeUnit(1.0, 25.0) + TimeUnit(1.0, 30.0);
    EXPECT_EQ(sum.fps(), 25.0);
    EXPECT_EQ(sum.seconds(), 2.0);
    EXPECT_EQ(sum.frame(), 50);

    // 1.0001 s is 25.0025 frames at 25 fps, which gives 26 up and 25 down; at 30 fps it is 30.003,
    // so 30.
    const TimeUnit later(1.0001, 25.0);
    EXPECT_EQ(later.frame(true), 26);
    EXPECT_EQ(later.frame(), 25);
    EXPECT_EQ(later.convertFrameByFps(30.0), 30);
    EXPECT_EQ(later.millSeconds(), 1000);

    TimeUnit t(2.0, 25.0);
    // 1.5 s * 25 = 37.5, rounded down to 37; the 10 fps of the right operand plays no part.
    t -= TimeUnit(0.5, 10.0);
    EXPECT_EQ(t.seconds(), 1.5);
    EXPECT_EQ(t.frame(), 37);
    t += TimeUnit(0.5, 10.0);
    EXPECT_EQ(t.frame(), 50);

    TimeUnit s;
    // The rate arrives as a float, so widening it gives the long digits expected below, not 29.97.
    s.setTime(1.0, 29.97f);
    EXPECT_EQ(s.fps(), 29.969999313354492);
    EXPECT_EQ(s.frame(), 29);
    s.set(60, 30.0);
    EXPECT_EQ(s.seconds(), 2.0);
    EXPECT_EQ((TimeUnit(2.0, 25.0) - TimeUnit(0.5, 10.0)).frame(), 37);
}

TEST(TimeTest, TimeDurationMeasuresElapsedTime)
{
    TimeDuration d;
    // The sleep lasts at least 5 ms, so the lower bounds hold on a busy machine; the upper bound
    // after the restart is loose for the same reason.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GE(d.getMillDuration(), 5);
    EXPECT_GE(d.getMicroDuration(), 5000);
    d.restart();
    EXPECT_LT(d.getMillDuration(), 1000);
    // Read in sequence: the operands of one comparison may be evaluated in either order.
    const long long millis = TimeDuration::getMillNow();
    const long long micros = TimeDuration::getMicroNow();
    EXPECT_LE(millis * 1000, micros);
}
