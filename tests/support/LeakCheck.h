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

extern "C" {
#include <libavcodec/avcodec.h>
}
#endif

namespace nqtest {

// The exit status of a program of the AddressSanitizer build whose leak check LeakSanitizer could not finish (its
// tracer crashed): the check has no verdict (NQ_NO_LEAK_VERDICT_STATUS, cmake/SanitizerDefaults.cpp).
constexpr int kNoLeakVerdictStatus = 97;

// How many times a program or a child whose leak check had no verdict runs again.
constexpr int kNoVerdictReruns = 3;

// Calls run (a run of a program or child, which gives its exit status) again while that run's leak check had no
// verdict (LeakSanitizer's tracer crashed in it), at most kNoVerdictReruns times, as scripts/ctest-reruns runs such
// a test again; the last run's status. Every test that runs a program of the sanitizer builds runs it through this.
template <class Run> int untilLeakVerdict(Run&& run)
{
    int status = run();
    for (int rerun = 0; rerun < kNoVerdictReruns && status == kNoLeakVerdictStatus; ++rerun) {
        status = run();
    }
    return status;
}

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

// A leak of project-style code through fontconfig, made as the engine's font registry makes its patterns and on a
// thread that is gone by the check: a pattern asked for a family, matched, and never destroyed; with held set, the
// pattern's face value is the only pointer to a 4,321-byte block of the caller's own (a size none of fontconfig's
// blocks has). The functions are those the engine's
// calls reach.
inline void leakAFontconfigPattern(bool held)
{
    void* fc = dlopen("libfontconfig.so.1", RTLD_NOW);
    const auto symbol = [fc](const char* name) { return fc != nullptr ? dlsym(RTLD_DEFAULT, name) : nullptr; };
    using Create = void* (*)();
    using AddString = int (*)(void*, const char*, const unsigned char*);
    using AddFace = int (*)(void*, const char*, void*);
    using Substitute = int (*)(void*, void*, int);
    using DefaultSubstitute = void (*)(void*);
    using Match = void* (*)(void*, void*, int*);
    using Destroy = void (*)(void*);
    const auto create = reinterpret_cast<Create>(symbol("FcPatternCreate"));
    const auto addString = reinterpret_cast<AddString>(symbol("FcPatternAddString"));
    const auto addFace = reinterpret_cast<AddFace>(symbol("FcPatternAddFTFace"));
    const auto substitute = reinterpret_cast<Substitute>(symbol("FcConfigSubstitute"));
    const auto defaultSubstitute = reinterpret_cast<DefaultSubstitute>(symbol("FcDefaultSubstitute"));
    const auto match = reinterpret_cast<Match>(symbol("FcFontMatch"));
    const auto destroy = reinterpret_cast<Destroy>(symbol("FcPatternDestroy"));
    if (create == nullptr || addString == nullptr || addFace == nullptr || substitute == nullptr
        || defaultSubstitute == nullptr || match == nullptr || destroy == nullptr) {
        std::abort();
    }
    std::thread([=] {
        void* pattern = create();
        addString(pattern, "family", reinterpret_cast<const unsigned char*>("DejaVu Sans"));
        substitute(nullptr, pattern, 0 /* FcMatchPattern */);
        defaultSubstitute(pattern);
        int result = 0;
        void* found = match(nullptr, pattern, &result);
        destroy(pattern);
        if (found == nullptr || (held && !addFace(found, "ftface", std::malloc(4321)))) {
            std::abort();
        }
        gLeakProbeLast = found;
        gLeakProbeLast = nullptr;
    }).join();
}

// A leak of project-style code through x264, made as the engine's video writer opens its encoder and on a thread that
// is gone by the check: an encoder opened (one thread of its own, which would otherwise hold it) and never freed.
inline void leakAnX264Encoder()
{
    void* codec = dlopen("libavcodec.so.59", RTLD_NOW);
    const auto symbol = [codec](const char* name) { return codec != nullptr ? dlsym(RTLD_DEFAULT, name) : nullptr; };
    const auto find = reinterpret_cast<decltype(&avcodec_find_encoder_by_name)>(symbol("avcodec_find_encoder_by_name"));
    const auto allocate = reinterpret_cast<decltype(&avcodec_alloc_context3)>(symbol("avcodec_alloc_context3"));
    const auto open = reinterpret_cast<decltype(&avcodec_open2)>(symbol("avcodec_open2"));
    if (find == nullptr || allocate == nullptr || open == nullptr) {
        std::abort();
    }
    std::thread([=] {
        const AVCodec* encoder = find("libx264");
        AVCodecContext* context = encoder != nullptr ? allocate(encoder) : nullptr;
        if (context == nullptr) {
            std::abort();
        }
        context->width = 64;
        context->height = 48;
        context->time_base = AVRational{1, 25};
        context->framerate = AVRational{25, 1};
        context->pix_fmt = AV_PIX_FMT_YUV420P;
        context->thread_count = 1;
        if (open(context, encoder, nullptr) < 0) {
            std::abort();
        }
        gLeakProbeLast = context;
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
