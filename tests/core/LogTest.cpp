/*
 * Checks the logger by capturing standard output and matching whole lines against a regular
 * expression, then checks the time helpers that need no capture. The threshold and the LOGGER_INIT
 * flag outlive a single test, so the fixture sets a known state before each test and puts the
 * threshold at 3 afterwards. Tests of the first-message path clear the flag themselves before they
 * log.
 */
#include "core/corelog.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <regex>
#include <string>

using NQVideoEngine::Core::Log;

namespace {

// Runs fn with standard output captured and returns what it wrote.
template <class Fn>
std::string captureStdout(Fn fn)
{
    // Text still waiting in the stdio buffer would otherwise be flushed into the capture and taken
    // for fn's output.
    fflush(stdout);
    testing::internal::CaptureStdout();
    fn();
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// The message goes into the expression unescaped, so it must hold no regex metacharacters. The
// pattern ends with the newline, which lets two patterns be joined to match two lines in order.
std::string linePattern(const std::string& level, const std::string& message)
{
    return "\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\\.\\d{3} \\[" + level + "\\] \\[NQVideoEngineCore\\] \\[" +
           std::to_string(getpid()) + "\\]: " + message + "\n";
}

// Initialising before a capture starts keeps the "Logger init" line out of the text that the tests
// match. Threshold 1 lets all six levels through.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        initLogger();
        setLoggerLevel(1);
    }
    void TearDown() override { setLoggerLevel(3); }
};

} // namespace

TEST_F(LogTest, EachLevelWritesOneLineInTheExactFormat)
{
    struct Case {
        void (*log)(const char*, ...);
        const char* level;
    };
    const Case cases[] = {
        {JXLogTrace, "TRACE"}, {JXLogDebug, "DEBUG"}, {JXLogInfo, "INFO"},
        {JXLogWarn, "WARN"},   {JXLogError, "ERROR"}, {JXLogFatal, "FATAL"},
    };
    for (const Case& c : cases) {
        const std::string out = captureStdout([&] { c.log("decoder %s %d", "restarted", 7); });
        EXPECT_TRUE(std::regex_match(out, std::regex(linePattern(c.level, "decoder restarted 7"))))
            << c.level << ": " << out;
    }
}

TEST_F(LogTest, UnknownLevelPrintsInfoPrefixAndEmptyMessageKeepsPrefix)
{
    // JXPrintLog takes a va_list, so this variadic lambda builds one; it is the way to pass a
    // level number that has no named function.
    auto viaPrintLog = [](int level, const char* format, ...) {
        va_list args;
        va_start(args, format);
        JXPrintLog(level, format, args);
        va_end(args);
    };
    std::string out = captureStdout([&] { viaPrintLog(9, "%s", "odd level"); });
    EXPECT_TRUE(std::regex_match(out, std::regex(linePattern("INFO", "odd level")))) << out;

    out = captureStdout([&] { JXLogWarn("%s", ""); });
    EXPECT_TRUE(std::regex_match(out, std::regex(linePattern("WARN", "")))) << out;
}

TEST_F(LogTest, ThresholdFiltersAndIsClamped)
{
    struct Case {
        int set;
        int expected;
    };
    // Values outside 0 to 6 are pulled to the nearer end: -5 reads back as 0 and 99 as 6.
    for (const Case& c : {Case{-5, 0}, Case{0, 0}, Case{4, 4}, Case{6, 6}, Case{99, 6}}) {
        setLoggerLevel(c.set);
        EXPECT_EQ(getLoggerLevel(), c.expected) << c.set;
    }

    setLoggerLevel(4);
    std::string out = captureStdout([] {
        JXLogInfo("hidden");
        JXLogWarn("shown");
    });
    EXPECT_TRUE(std::regex_match(out, std::regex(linePattern("WARN", "shown")))) << out;

    // Clamped to 6, the threshold still lets FATAL through while ERROR is held back.
    setLoggerLevel(99);
    out = captureStdout([] {
        JXLogError("hidden");
        JXLogFatal("last");
    });
    EXPECT_TRUE(std::regex_match(out, std::regex(linePattern("FATAL", "last")))) << out;

    // Zero switches logging off rather than being the most permissive threshold, so even FATAL is
    // dropped.
    setLoggerLevel(0);
    out = captureStdout([] {
        JXLogFatal("nothing");
        JXLogError("nothing");
    });
    EXPECT_EQ(out, "");
}

TEST_F(LogTest, ThresholdZeroNeverRunsSetUpButNQPrintStillPrints)
{
    // SetUp has already initialised the logger, so the flag is cleared to show that a message
    // dropped at threshold 0 leaves it false. NQPrint ignores the threshold and does the
    // initialising itself.
    Log::LOGGER_INIT = false;
    setLoggerLevel(0);
    const std::string quiet = captureStdout([] { JXLogFatal("x"); });
    EXPECT_EQ(quiet, "");
    EXPECT_FALSE(Log::LOGGER_INIT);

    const std::string printed = captureStdout([] { NQVideoEngine::Core::NQPrint("via %s", "easylogging"); });
    EXPECT_TRUE(Log::LOGGER_INIT);
    EXPECT_NE(printed.find("via easylogging"), std::string::npos) << printed;
}

TEST_F(LogTest, FirstMessagePrintsLoggerInitWhenInfoPasses)
{
    Log::LOGGER_INIT = false;
    setLoggerLevel(3);
    std::string out = captureStdout([] { JXLogWarn("first"); });
    EXPECT_TRUE(std::regex_match(out, std::regex(linePattern("INFO", "Logger init") + linePattern("WARN", "first"))))
        << out;

    // At threshold 4 the set-up still runs, but its own INFO line is filtered out like any other.
    Log::LOGGER_INIT = false;
    setLoggerLevel(4);
    out = captureStdout([] { JXLogWarn("first"); });
    EXPECT_TRUE(Log::LOGGER_INIT);
    EXPECT_TRUE(std::regex_match(out, std::regex(linePattern("WARN", "first")))) << out;
}

TEST_F(LogTest, LongMessageIsCutAtTheBuffer)
{
    const std::string big(20000, 'x');
    const std::string out = captureStdout([&] { JXLogError("%s", big.c_str()); });
    // The first "]: " ends the prefix, because the earlier brackets are followed by a space.
    const size_t start = out.find("]: ");
    ASSERT_NE(start, std::string::npos);
    const std::string message = out.substr(start + 3);
    ASSERT_FALSE(message.empty());
    EXPECT_EQ(message.back(), '\n');
    // 20000 characters are cut to 8191, as an 8192-byte buffer with its terminator would hold, and
    // the newline still follows.
    EXPECT_EQ(message.size() - 1, 8191u);
    EXPECT_EQ(message.find_first_not_of('x'), 8191u);
}

TEST(LogTimeTest, VersionAndTimeLabels)
{
    EXPECT_EQ(NQVideoEngine::Core::NQVersion(), "3.6.4.release");
    EXPECT_TRUE(std::regex_match(NQVideoEngine::Core::GetTimeLabel(),
                                 std::regex("\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\\.\\d{3}")));
    updateEngineTime();
    EXPECT_TRUE(std::regex_match(getTime(), std::regex("\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2},\\d{3}")));
    // The bound is in milliseconds since 1970 and lies in 2020; a clock counting seconds would
    // fall far below it.
    const int64_t now = getCurrentTime();
    EXPECT_GT(now, 1600000000000LL);
}

TEST(LogTimeTest, NoLocksLocalTime)
{
    // tz is seconds west of UTC, so -3600 turns 11:25:03 into 12:25:03. Years count from 1900, and
    // months and yday from 0: 19 December 2026 is 334 + 18 = 352. Day 59 is 29 February in a leap
    // year and 1 March otherwise.
    struct Case {
        time_t t;
        time_t tz;
        int dst;
        int year, mon, mday, hour, min, sec, wday, yday;
    };
    const Case cases[] = {
        {0, 0, 0, 70, 0, 1, 0, 0, 0, 4, 0},
        {951782400, 0, 0, 100, 1, 29, 0, 0, 0, 2, 59},        // 2000-02-29
        {1709164800, 0, 0, 124, 1, 29, 0, 0, 0, 4, 59},       // 2024-02-29
        {4107542400, 0, 0, 200, 2, 1, 0, 0, 0, 1, 59},        // 2100-03-01: 2100 has no 29 February
        {1797679503, -3600, 0, 126, 11, 19, 12, 25, 3, 6, 352}, // 2026-12-19 11:25:03 UTC at UTC+1
        {1797679503, 0, 1, 126, 11, 19, 12, 25, 3, 6, 352},    // daylight adds one hour
    };
    for (const Case& c : cases) {
        struct tm out = {};
        nolocks_localtime(&out, c.t, c.tz, c.dst);
        EXPECT_EQ(out.tm_year, c.year) << c.t;
        EXPECT_EQ(out.tm_mon, c.mon) << c.t;
        EXPECT_EQ(out.tm_mday, c.mday) << c.t;
        EXPECT_EQ(out.tm_hour, c.hour) << c.t;
        EXPECT_EQ(out.tm_min, c.min) << c.t;
        EXPECT_EQ(out.tm_sec, c.sec) << c.t;
        EXPECT_EQ(out.tm_wday, c.wday) << c.t;
        EXPECT_EQ(out.tm_yday, c.yday) << c.t;
        EXPECT_EQ(out.tm_isdst, c.dst) << c.t;
    }
}
