// How the tools and the tests' child processes end; header-only.
#pragma once

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

// Keeps every shared object now loaded (after context creation: the GL driver and what it pulled in) loaded
// until the process exits. The driver is otherwise unloaded when the window-system connection closes: leak
// reports at exit then show its frames without a module, which no suppression can name, and ThreadSanitizer
// stops the process when a library its suppressions name (called_from_lib) is unloaded.
inline void keepLoadedLibrariesUntilExit()
{
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) -> int {
            if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0') {
                static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
            }
            return 0;
        },
        &names);
    // The handles stay open on purpose.
    for (const std::string& name : names) {
        dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
}

// Defined in every executable of a sanitizer build (cmake/SanitizerDefaults.cpp): the sanitizers' exit status when
// one of them has reported in this process, else 0. Absent elsewhere.
extern "C" __attribute__((weak)) int nq_sanitizer_report_status();

// The status a process that ends with _exit gives: the sanitizers' own after a report, else status.
// (ThreadSanitizer, which intercepts _exit, keeps a status that is not 0 even after its reports.)
inline int statusAfterReports(int status)
{
    const int reported = nq_sanitizer_report_status != nullptr ? nq_sanitizer_report_status() : 0;
    return reported != 0 ? reported : status;
}

// Ends the process at once, running no destructor and no exit handler, but after LeakSanitizer's check (a leak
// ends the process with the sanitizers' status), and with the sanitizers' status after any report.
[[noreturn]] inline void exitAtOnce(int status)
{
#if defined(__SANITIZE_ADDRESS__)
    __lsan_do_leak_check();
#endif
    _exit(statusAfterReports(status));
}
