#pragma once

#include <cstdarg>
#include <cstdint>
#include <ctime>
#include <string>

// Severity levels of the engine log.
#define JX_LOG_LEVEL_OFF 0
#define JX_LOG_LEVEL_TRACE 1
#define JX_LOG_LEVEL_DEBUG 2
#define JX_LOG_LEVEL_INFO 3
#define JX_LOG_LEVEL_WARN 4
#define JX_LOG_LEVEL_ERROR 5
#define JX_LOG_LEVEL_FATAL 6

#if defined(__GNUC__)
#define JX_PRINTF_FORMAT(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define JX_PRINTF_FORMAT(fmt, args)
#endif

void JXLogTrace(const char* format, ...) JX_PRINTF_FORMAT(1, 2);
void JXLogDebug(const char* format, ...) JX_PRINTF_FORMAT(1, 2);
void JXLogInfo(const char* format, ...) JX_PRINTF_FORMAT(1, 2);
void JXLogWarn(const char* format, ...) JX_PRINTF_FORMAT(1, 2);
void JXLogError(const char* format, ...) JX_PRINTF_FORMAT(1, 2);
void JXLogFatal(const char* format, ...) JX_PRINTF_FORMAT(1, 2);

// Formats one message and writes it as one line to standard output when the level passes the threshold.
void JXPrintLog(int level, const char* format, va_list args) JX_PRINTF_FORMAT(2, 0);

// Sets the process-wide threshold, clamped to 0..6 (0 turns logging off).
void setLoggerLevel(int level);
// The current threshold.
int getLoggerLevel();
// One-time set-up of easylogging++; later calls return at once.
void initLogger();

// Local-time helpers for host applications.
extern "C" void nolocks_localtime(struct tm* out, time_t t, time_t tz, int dst);
void updateEngineTime();
int64_t getTimeZone();
std::string getTime();
void jx_localtime_r(const time_t* t, struct tm* out);
int64_t getCurrentTime();

namespace NQVideoEngine {
namespace Core {

class Log {
public:
    static int LOGGER_LOG_LEVEL;
    static bool LOGGER_INIT;
    static const char* const kTag;
};

struct EngineTime {
    int64_t timezone = 0;
    int daylight = 0;
};

// The cached local-time zone used by getTime and jx_localtime_r.
extern EngineTime engineTime;

// One INFO message through easylogging++, whatever the threshold.
void NQPrint(const char* format, ...) JX_PRINTF_FORMAT(1, 2);
// Does nothing: the process goes on.
void NQAbort();
// The engine version text.
std::string NQVersion();
// Current local date and time with milliseconds, "%Y-%m-%d %H:%M:%S.mmm".
std::string GetTimeLabel();

} // namespace Core
} // namespace NQVideoEngine
