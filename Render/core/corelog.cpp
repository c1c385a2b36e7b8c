/*
 * Writes the engine log and converts times for it and for the host. The JXLog functions pass
 * through JXPrintLog, which checks the threshold and writes straight to standard output, while
 * NQPrint goes through easylogging++ and skips the threshold. Both paths run initLogger on demand.
 * The time helpers read the system clock; getTime and jx_localtime_r shift it by the values that
 * updateEngineTime stored in engineTime.
 */
#include "core/corelog.h"

#include <easylogging++.h>

#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>

// Defines the storage easylogging++ needs; it may appear in just one source file of a program.
INITIALIZE_EASYLOGGINGPP

namespace NQVideoEngine {
namespace Core {

int Log::LOGGER_LOG_LEVEL = JX_LOG_LEVEL_INFO;
bool Log::LOGGER_INIT = false;
const char* const Log::kTag = "NQVideoEngineCore";

// Both fields start at 0, so getTime and jx_localtime_r give UTC until updateEngineTime stores
// other values.
EngineTime engineTime;

namespace {

constexpr size_t kLogBufferSize = 8192;
constexpr size_t kPrintBufferSize = 4096;

// The returned text ends with an open bracket, which JXPrintLog closes after adding the process
// ID. Unknown levels are labelled INFO.
const char* levelPrefix(int level)
{
    switch (level) {
    case JX_LOG_LEVEL_TRACE:
        return " [TRACE] [NQVideoEngineCore] [";
    case JX_LOG_LEVEL_DEBUG:
        return " [DEBUG] [NQVideoEngineCore] [";
    case JX_LOG_LEVEL_WARN:
        return " [WARN] [NQVideoEngineCore] [";
    case JX_LOG_LEVEL_ERROR:
        return " [ERROR] [NQVideoEngineCore] [";
    case JX_LOG_LEVEL_FATAL:
        return " [FATAL] [NQVideoEngineCore] [";
    case JX_LOG_LEVEL_INFO:
    default:
        return " [INFO] [NQVideoEngineCore] [";
    }
}

int64_t systemMicros()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

// "%Y-%m-%d %H:%M:%S.mmm" of a system-clock instant in the system's local time.
std::string formatLocalMicros(int64_t micros)
{
    time_t seconds = static_cast<time_t>(micros / 1000000);
    // Dividing first leaves whole milliseconds, and the remainder is the part within the second:
    // 5123456 microseconds give second 5 and ".123".
    int millis = static_cast<int>((micros / 1000) % 1000);
    struct tm broken;
    localtime_r(&seconds, &broken);
    char date[24];
    strftime(date, sizeof(date), "%Y-%m-%d %H:%M:%S", &broken);
    char ms[8];
    snprintf(ms, sizeof(ms), ".%03d", millis);
    return std::string(date) + ms;
}

} // namespace

void NQPrint(const char* format, ...)
{
    initLogger();
    char buffer[kPrintBufferSize];
    va_list args;
    va_start(args, format);
    // Text beyond 4095 bytes is cut.
    vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    CLOG(INFO, Log::kTag) << buffer;
}

void NQAbort() {}

std::string NQVersion()
{
    return std::to_string(3) + "." + std::to_string(6) + "." + std::to_string(4) + ".release";
}

std::string GetTimeLabel()
{
    return formatLocalMicros(systemMicros());
}

} // namespace Core
} // namespace NQVideoEngine

using NQVideoEngine::Core::Log;

void initLogger()
{
    // The flag is set before anything is logged, because the JXLogInfo call below comes back here
    // through JXPrintLog and would otherwise recurse without end.
    if (Log::LOGGER_INIT) {
        return;
    }
    Log::LOGGER_INIT = true;

    el::Configurations conf;
    // The defaults must come before the two set() calls, which override parts of them.
    conf.setToDefault();
    el::Loggers::addFlag(el::LoggingFlag::AutoSpacing);
    conf.set(el::Level::Global, el::ConfigurationType::Format, "%datetime [%level] [%logger] : %msg");
    // Whatever this logger writes to its file is discarded.
    conf.set(el::Level::Global, el::ConfigurationType::Filename, "/dev/null");
    el::Loggers::reconfigureLogger(Log::kTag, conf);

    JXLogInfo("Logger init");
}

void setLoggerLevel(int level)
{
    if (level < JX_LOG_LEVEL_OFF) {
        level = JX_LOG_LEVEL_OFF;
    } else if (level > JX_LOG_LEVEL_FATAL) {
        level = JX_LOG_LEVEL_FATAL;
    }
    Log::LOGGER_LOG_LEVEL = level;
}

int getLoggerLevel()
{
    return Log::LOGGER_LOG_LEVEL;
}

// args is used up by the single vsnprintf call, so the caller may only end it afterwards.
void JXPrintLog(int level, const char* format, va_list args)
{
    const int threshold = Log::LOGGER_LOG_LEVEL;
    // With a threshold of 4, an INFO message (3) is dropped and a WARN message (4) is written. OFF
    // needs its own test, since as the lowest number it would let everything through.
    if (threshold == JX_LOG_LEVEL_OFF || level < threshold) {
        return;
    }
    initLogger();

    // vsnprintf never writes past the buffer: a longer message is cut at 8,191 bytes.
    char buffer[NQVideoEngine::Core::kLogBufferSize];
    int written = vsnprintf(buffer, sizeof(buffer), format ? format : "", args);
    // After a formatting error the buffer content is not reliable, so the line is written with an
    // empty message.
    if (written < 0) {
        buffer[0] = '\0';
    }

    std::string line = NQVideoEngine::Core::formatLocalMicros(NQVideoEngine::Core::systemMicros());
    line += NQVideoEngine::Core::levelPrefix(level);
    line += std::to_string(static_cast<long long>(getpid()));
    line += "]: ";
    line += buffer;
    line += '\n';
    // The line goes out in one fwrite, so lines from several threads do not mix: stdio locks the
    // stream for the call.
    fwrite(line.data(), 1, line.size(), stdout);
}

// Variable arguments cannot be passed on directly, so the generated functions open a va_list, hand
// it to JXPrintLog and close it in the same function, as C requires.
#define JX_DEFINE_LOG_FUNCTION(name, level)                                                                            \
    void name(const char* format, ...)                                                                                 \
    {                                                                                                                  \
        va_list args;                                                                                                  \
        va_start(args, format);                                                                                        \
        JXPrintLog(level, format, args);                                                                               \
        va_end(args);                                                                                                  \
    }

JX_DEFINE_LOG_FUNCTION(JXLogTrace, JX_LOG_LEVEL_TRACE)
JX_DEFINE_LOG_FUNCTION(JXLogDebug, JX_LOG_LEVEL_DEBUG)
JX_DEFINE_LOG_FUNCTION(JXLogInfo, JX_LOG_LEVEL_INFO)
JX_DEFINE_LOG_FUNCTION(JXLogWarn, JX_LOG_LEVEL_WARN)
JX_DEFINE_LOG_FUNCTION(JXLogError, JX_LOG_LEVEL_ERROR)
JX_DEFINE_LOG_FUNCTION(JXLogFatal, JX_LOG_LEVEL_FATAL)

#undef JX_DEFINE_LOG_FUNCTION

extern "C" void nolocks_localtime(struct tm* out, time_t t, time_t tz, int dst)
{
    const time_t secsMin = 60;
    const time_t secsHour = 3600;
    const time_t secsDay = 3600 * 24;

    // tz is seconds west of UTC and is therefore subtracted; dst is a number of hours to add. With
    // tz = -3600 and dst = 0, time 0 becomes 01:00. The shifted time must not be negative, as the
    // divisions below count forward from 1970.
    t -= tz;
    t += static_cast<time_t>(static_cast<int32_t>(3600 * dst));
    time_t days = t / secsDay;
    time_t seconds = t % secsDay;

    out->tm_isdst = dst;
    out->tm_hour = static_cast<int>(seconds / secsHour);
    out->tm_min = static_cast<int>((seconds % secsHour) / secsMin);
    out->tm_sec = static_cast<int>((seconds % secsHour) % secsMin);
    // Day 0 of Unix time was a Thursday, which is weekday 4.
    out->tm_wday = static_cast<int>((days + 4) % 7);

    auto isLeap = [](time_t year) { return (year % 4 == 0) && ((year % 100 != 0) || (year % 400 == 0)); };

    time_t year = 1970;
    while (true) {
        time_t daysOfYear = 365 + (isLeap(year) ? 1 : 0);
        if (days >= daysOfYear) {
            days -= daysOfYear;
            year++;
        } else {
            break;
        }
    }
    // Must be stored before the month loop, which uses up days.
    out->tm_yday = static_cast<int>(days);

    int monthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    monthDays[1] += isLeap(year) ? 1 : 0;
    int month = 0;
    // The bound of 11 keeps the index inside the table. Day 59 leaves 28 after January: in a leap
    // year that is February 29, otherwise another 28 come off and it is March 1.
    while (month < 11 && days >= monthDays[month]) {
        days -= monthDays[month];
        month++;
    }
    out->tm_mon = month;
    out->tm_mday = static_cast<int>(days + 1);
    out->tm_year = static_cast<int>(year - 1900);
}

void updateEngineTime()
{
    tzset();
    time_t now = time(nullptr);
    struct timeval tv;
    struct timezone tz;
    gettimeofday(&tv, &tz);
    // The system reports minutes, while nolocks_localtime subtracts seconds: 300 becomes 18000.
    NQVideoEngine::Core::engineTime.timezone = static_cast<int64_t>(tz.tz_minuteswest) * 60;
    struct tm local;
    localtime_r(&now, &local);
    NQVideoEngine::Core::engineTime.daylight = local.tm_isdst;
}

int64_t getTimeZone()
{
    // Rereads the zone setting of the process, so this result does not depend on engineTime. It
    // includes daylight saving: UTC+1 with one hour of summer time gives -7200.
    tzset();
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    // tm_gmtoff is seconds east of UTC; the engine reports seconds west.
    return -static_cast<int64_t>(local.tm_gmtoff);
}

std::string getTime()
{
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    struct tm broken;
    nolocks_localtime(&broken, tv.tv_sec, static_cast<time_t>(NQVideoEngine::Core::engineTime.timezone),
                      NQVideoEngine::Core::engineTime.daylight);
    char buffer[32];
    // strftime returns the length without the NUL, so the milliseconds are written directly after
    // the comma.
    size_t length = strftime(buffer, sizeof(buffer), "%Y-%m-%d %H:%M:%S,", &broken);
    snprintf(buffer + length, sizeof(buffer) - length, "%03d", static_cast<int>(tv.tv_usec / 1000));
    return buffer;
}

void jx_localtime_r(const time_t* t, struct tm* out)
{
    nolocks_localtime(out, *t, static_cast<time_t>(NQVideoEngine::Core::engineTime.timezone),
                      NQVideoEngine::Core::engineTime.daylight);
}

int64_t getCurrentTime()
{
    // Milliseconds since the Unix epoch; the value can jump when the system clock is set.
    return NQVideoEngine::Core::systemMicros() / 1000;
}
