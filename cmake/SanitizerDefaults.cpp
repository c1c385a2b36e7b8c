// Sanitizer builds only, linked into every executable: a sanitizer's report ends the process with an exit status
// of its own (NQ_SANITIZER_STATUS), which no program of the project uses, so that a report in a tool that a test
// expects to fail is never taken for the tool's own failure. A leak check that LeakSanitizer could not finish (its
// stop-the-world tracer crashed) ends the process with another (NQ_NO_LEAK_VERDICT_STATUS): it has no verdict, and
// whoever ran the program may run it again. Options in the environment still apply on top.
#include <unistd.h>

#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#include <sanitizer/lsan_interface.h>
#endif

#include <atomic>
#include <cstring>

#define NQ_TEXT(x) #x
#define NQ_STATUS_OPTION(x) "exitcode=" NQ_TEXT(x)

namespace {

std::atomic<bool> gReported{false};

#if defined(__SANITIZE_ADDRESS__)
// LeakSanitizer said that it could not finish a leak check.
int gLeakCheckFailed = 0;

// Not instrumented: the sanitizers print before their own set-up is done, and from the tracer of a leak check.
__attribute__((no_sanitize_address, no_sanitize_undefined)) bool contains(const char* text, const char* part)
{
    for (; *text != '\0'; ++text) {
        size_t i = 0;
        while (part[i] != '\0' && text[i] == part[i]) {
            ++i;
        }
        if (part[i] == '\0') {
            return true;
        }
    }
    return false;
}

// The sanitizer's death: a leak check that failed before any report ends without a verdict.
void endWithoutLeakVerdict()
{
    if (__atomic_load_n(&gLeakCheckFailed, __ATOMIC_RELAXED) != 0 && !gReported) {
        _exit(NQ_NO_LEAK_VERDICT_STATUS);
    }
}

__attribute__((constructor)) void setDeathCallback() { __sanitizer_set_death_callback(endWithoutLeakVerdict); }

#endif

// Mesa's software GL driver starts a rasteriser thread per core for each screen, 15 here, which every leak check's
// tracer must stop and scan; two do the work of a test's small frames. A value in the environment stays.
__attribute__((constructor)) void fewerDriverThreads() { setenv("LP_NUM_THREADS", "2", 0); }

// Without a session bus named, libdbus tries to start one (X11 autolaunch) when Qt first asks for it, and keeps the
// block it read the failure into for the process: a process of the sanitizer builds that is given no session bus
// has none. A value in the environment stays.
__attribute__((constructor)) void noSessionBusUnlessNamed()
{
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/nq-no-session-bus", 0);
}

} // namespace

extern "C" {

#if defined(__SANITIZE_ADDRESS__)
// Also LeakSanitizer's status. GCC 12's runtime takes a block of dynamic TLS that glibc places 16 bytes into a page
// for one with the header of glibc 2.19 and before, and records the two words before it as the block's bounds:
// LeakSanitizer's tracer then scans that range and crashes ("Tracer caught signal 11", after a "DTLS" line with
// bounds such as 0x1fa-0x8000012fc). Without the __tls_get_addr interceptor, the blocks are still scanned as the
// heap blocks they are, reached through the thread's vector of them.
__attribute__((visibility("default"))) const char* __asan_default_options()
{
    return NQ_STATUS_OPTION(NQ_SANITIZER_STATUS) ":intercept_tls_get_addr=0";
}

// UBSan, built with the address sanitizer, reads its own options, which would set its status back to 1.
__attribute__((visibility("default"))) const char* __ubsan_default_options()
{
    return NQ_STATUS_OPTION(NQ_SANITIZER_STATUS);
}
#endif

#if defined(__SANITIZE_THREAD__)
__attribute__((visibility("default"))) const char* __tsan_default_options()
{
    return NQ_STATUS_OPTION(NQ_SANITIZER_STATUS);
}
#endif

// The sanitizers call this with the summary line of every report they print (none for a suppressed one).
__attribute__((visibility("default"))) void __sanitizer_report_error_summary(const char* summary)
{
    gReported = true;
    const ssize_t written = write(STDERR_FILENO, summary, std::strlen(summary));
    const ssize_t ended = write(STDERR_FILENO, "\n", 1);
    (void)written;
    (void)ended;
}

#if defined(__SANITIZE_ADDRESS__)
// The sanitizers call this with every text they print. LeakSanitizer says this (and nothing else) when its tracer
// crashed or could not stop the threads, then dies.
__attribute__((visibility("default"), no_sanitize_address, no_sanitize_undefined)) void __sanitizer_on_print(
    const char* text)
{
    if (contains(text, "LeakSanitizer has encountered a fatal error")) {
        __atomic_store_n(&gLeakCheckFailed, 1, __ATOMIC_RELAXED);
    }
}
#endif

// tools/ProcessExit.h: what a process that ends with _exit gives instead of its own status.
__attribute__((visibility("default"))) int nq_sanitizer_report_status()
{
    return gReported ? NQ_SANITIZER_STATUS : 0;
}

} // extern "C"
