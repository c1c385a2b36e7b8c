// A program run in a child process under limits: an address-space limit, and the test's watchdog (Watchdog.h), which
// kills it when it has not ended by the test's deadline, so that a hang fails the test and says so.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <alloca.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Watchdog.h"

extern char** environ;

namespace nqtest {

// Why a sanitizer build cannot run a program under an address-space limit (its shadow memory and its allocator,
// which ends the process on a failed allocation, need the room the limit takes); null in other builds.
inline const char* addressLimitUnsupported()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return "a sanitizer's shadow memory and allocator do not run under an address-space limit";
#else
    return nullptr;
#endif
}

// A size this process's status gives under key ("VmSize:", "VmRSS:"), in bytes (0 when it cannot be read).
inline size_t statusBytes(const char* wanted)
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == wanted) {
            size_t kb = 0;
            status >> kb;
            return kb * 1024;
        }
    }
    return 0;
}

// The address space this process holds now, in bytes (0 when it cannot be read).
inline size_t currentAddressSpace()
{
    return statusBytes("VmSize:");
}

struct LimitedRun {
    int status = -1; // exit status; -1 when the program did not exit
    int signal = 0; // the signal that ended it, 0 when it exited
    bool killed = false; // killed at the test's deadline
    std::string out; // standard output and standard error
    bool threw = false; // runWithRoom: body threw (out says what)
};

// The exit status of a runWithRoom child whose body threw.
constexpr int kBodyThrewStatus = 125;

// The stack a runWithRoom body finds in place before the limit is set.
constexpr size_t kStackBeforeTheLimit = size_t(1) << 20;

// Runs program with args, standard output and error read together; addressSpace bytes (0: no limit) limit the
// child's address space.
inline LimitedRun runLimited(const std::string& program, const std::vector<std::string>& args, size_t addressSpace)
{
    LimitedRun run;
    int fds[2];
    if (pipe(fds) != 0) {
        return run;
    }
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    // A threaded BLAS that some media libraries load starts a thread per core, each with its buffers, when it is
    // loaded: under an address-space limit those would take the room the program is tested with.
    std::vector<std::string> entries;
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::string(*e).rfind("OPENBLAS_NUM_THREADS=", 0) != 0) {
            entries.emplace_back(*e);
        }
    }
    entries.emplace_back("OPENBLAS_NUM_THREADS=1");
    std::vector<char*> envp;
    for (std::string& e : entries) {
        envp.push_back(&e[0]);
    }
    envp.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return run;
    }
    if (pid == 0) {
        endWithParent(parent);
        dup2(fds[1], STDOUT_FILENO);
        dup2(fds[1], STDERR_FILENO);
        close(fds[0]);
        close(fds[1]);
        const int input = open("/dev/null", O_RDONLY);
        dup2(input, STDIN_FILENO);
        if (addressSpace > 0) {
            const rlimit limit{static_cast<rlim_t>(addressSpace), static_cast<rlim_t>(addressSpace)};
            setrlimit(RLIMIT_AS, &limit);
        }
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    close(fds[1]);
    char buffer[4096];
    for (;;) {
        if (pastTestDeadline()) {
            kill(pid, SIGKILL);
            run.killed = true;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, millisecondsLeft()) <= 0) {
            continue;
        }
        const ssize_t n = read(fds[0], buffer, sizeof(buffer));
        if (n <= 0) {
            break;
        }
        run.out.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) {
        run.status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        run.signal = WTERMSIG(status);
    }
    return run;
}

// Uses up the heap of a runWithRoom body: blocks of every size, each holding the previous one, until none is given.
// False when memory is still given.
inline bool useUpTheHeap()
{
    // Held where the compiler cannot see them unused, so that it takes no allocation away.
    static void* volatile blocks = nullptr;
    for (size_t size = size_t(1) << 24; size >= sizeof(void*); size /= 2) {
        while (void* block = std::malloc(size)) {
            *static_cast<void**>(block) = blocks;
            blocks = block;
        }
    }
    void* volatile probe = std::malloc(16);
    return probe == nullptr;
}

// Grows this thread's stack by bytes below the caller's frame. Under an address-space limit the stack grows only
// within the room like any mapping: a body that needs the stack after using up its room faulted (SIGSEGV), on a
// machine whose process had not yet reached that deep before.
__attribute__((noinline)) inline void faultInStack(size_t bytes)
{
    volatile char* area = static_cast<volatile char*>(alloca(bytes));
    for (size_t at = bytes; at >= 4096; at -= 4096) {
        area[at - 1] = 0;
    }
    area[0] = 0;
}

// A runWithRoom child: its stack grown first (kStackBeforeTheLimit, at most half the stack limit), then the
// address space limited to room beyond what it holds; body's result, or kBodyThrewStatus with what it threw written
// to thrown (a child that let it pass on would go on running the parent's tests).
inline int runInRoom(size_t room, const std::function<int()>& body, int thrown)
{
    rlimit stack{};
    size_t depth = kStackBeforeTheLimit;
    if (getrlimit(RLIMIT_STACK, &stack) == 0 && stack.rlim_cur != RLIM_INFINITY) {
        depth = std::min(depth, static_cast<size_t>(stack.rlim_cur) / 2);
    }
    faultInStack(depth);
    const rlim_t limit = static_cast<rlim_t>(currentAddressSpace() + room);
    const rlimit rl{limit, limit};
    setrlimit(RLIMIT_AS, &rl);
    const auto tell = [thrown](const char* what) {
        const char lead[] = "the body threw: ";
        ssize_t ignored = write(thrown, lead, sizeof(lead) - 1);
        ignored = write(thrown, what, std::strlen(what));
        (void)ignored;
    };
    try {
        return body();
    } catch (const std::exception& e) {
        tell(e.what());
    } catch (...) {
        tell("an exception that is no std::exception");
    }
    return kBodyThrewStatus;
}

// Runs body in a forked child whose address space may grow by room bytes beyond what this process holds, with its
// stack in place (runInRoom); the child's exit status is body's result, out stays empty unless body threw
// (threw, status kBodyThrewStatus). The test's watchdog kills a child that has not ended by its deadline.
inline LimitedRun runWithRoom(size_t room, const std::function<int()>& body)
{
    LimitedRun run;
    // What body threw, read without waiting: a process body started may hold the pipe open after the child.
    int thrown[2];
    if (pipe2(thrown, O_CLOEXEC) != 0) {
        return run;
    }
    fcntl(thrown[0], F_SETFL, O_NONBLOCK);
    fflush(stdout);
    fflush(stderr);
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0) {
        close(thrown[0]);
        close(thrown[1]);
        return run;
    }
    if (child == 0) {
        endWithParent(parent);
        close(thrown[0]);
        _exit(runInRoom(room, body, thrown[1]));
    }
    close(thrown[1]);
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (pastTestDeadline()) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            close(thrown[0]);
            run.killed = true;
            return run;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    char what[512];
    const ssize_t n = read(thrown[0], what, sizeof(what));
    close(thrown[0]);
    if (n > 0) {
        run.threw = true;
        run.out.assign(what, static_cast<size_t>(n));
    }
    if (WIFEXITED(status)) {
        run.status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        run.signal = WTERMSIG(status);
    }
    return run;
}

} // namespace nqtest
