// LeakSanitizer's verdicts, as the tests see them; header-only.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <dlfcn.h>
#endif

namespace nqtest {

// The exit status of a program of the AddressSanitizer build whose leak check LeakSanitizer could not finish (its
// tracer crashed): the check has no verdict (NQ_NO_LEAK_VERDICT_STATUS, cmake/SanitizerDefaults.cpp).
constexpr int kNoLeakVerdictStatus = 97;

// How many times a program or a child whose leak check had no verdict runs again.
constexpr int kNoVerdictReruns = 3;

#if defined(__SANITIZE_ADDRESS__)
// Makes LeakSanitizer's tracer crash in every later leak check of this process: a root region over a page whose
// file has been cut to nothing, which is mapped and readable but faults (SIGBUS) when the tracer scans it.
inline void crashLeakTracerFromNowOn()
{
    char path[] = "/tmp/nq-tracer-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) {
        std::abort();
    }
    unlink(path);
    const long page = sysconf(_SC_PAGESIZE);
    void* region = ftruncate(fd, page) == 0 ? mmap(nullptr, page, PROT_READ, MAP_SHARED, fd, 0) : MAP_FAILED;
    if (region == MAP_FAILED || ftruncate(fd, 0) != 0) {
        std::abort();
    }
    close(fd);
    __lsan_register_root_region(region, page);
}

// A leak of project-style code through a library, made on a thread that is gone by the check: a D-Bus message never
// released, holding (as its data) the only pointer to a 48-byte block of the caller's own when held is set. libdbus
// is opened here, as Qt's DBus module opens it, so that no test links it.
inline void* volatile gLeakProbeLast = nullptr;

inline void leakADBusMessage(bool held)
{
    void* dbus = dlopen("libdbus-1.so.3", RTLD_NOW);
    using NewSignal = void* (*)(const char*, const char*, const char*);
    using AllocateSlot = int (*)(int*);
    using SetData = int (*)(void*, int, void*, void (*)(void*));
    const auto newSignal
        = reinterpret_cast<NewSignal>(dbus != nullptr ? dlsym(dbus, "dbus_message_new_signal") : nullptr);
    const auto allocateSlot
        = reinterpret_cast<AllocateSlot>(dbus != nullptr ? dlsym(dbus, "dbus_message_allocate_data_slot") : nullptr);
    const auto setData = reinterpret_cast<SetData>(dbus != nullptr ? dlsym(dbus, "dbus_message_set_data") : nullptr);
    if (newSignal == nullptr || allocateSlot == nullptr || setData == nullptr) {
        std::abort();
    }
    std::thread([=] {
        void* message = newSignal("/probe", "probe.Leak", "Lost");
        int slot = -1;
        if (held && (!allocateSlot(&slot) || !setData(message, slot, std::malloc(48), nullptr))) {
            std::abort();
        }
        gLeakProbeLast = message;
        gLeakProbeLast = nullptr;
    }).join();
}

// The number of runs counted in the file at path (0 when there is none).
inline int countedRuns(const std::string& path)
{
    int runs = 0;
    if (FILE* in = std::fopen(path.c_str(), "r")) {
        if (std::fscanf(in, "%d", &runs) != 1) {
            runs = 0;
        }
        std::fclose(in);
    }
    return runs;
}

// Counts a run in the file at path, and makes the tracer crash from now on in the first crashingRuns runs.
inline void crashLeakTracerInFirstRuns(const std::string& path, int crashingRuns)
{
    const int before = countedRuns(path);
    if (FILE* out = std::fopen(path.c_str(), "w")) {
        std::fprintf(out, "%d", before + 1);
        std::fclose(out);
    }
    if (before < crashingRuns) {
        crashLeakTracerFromNowOn();
    }
}
#endif

} // namespace nqtest
