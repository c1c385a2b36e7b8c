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

#include <chrono>
#include <cstdio>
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
};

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

// Runs body in a forked child whose address space may grow by room bytes beyond what this process holds; the
// child's exit status is body's result (out stays empty).
inline LimitedRun runWithRoom(size_t room, const std::function<int()>& body)
{
    LimitedRun run;
    fflush(stdout);
    fflush(stderr);
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0) {
        return run;
    }
    if (child == 0) {
        endWithParent(parent);
        const rlim_t limit = static_cast<rlim_t>(currentAddressSpace() + room);
        const rlimit rl{limit, limit};
        setrlimit(RLIMIT_AS, &rl);
        _exit(body());
    }
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (pastTestDeadline()) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            run.killed = true;
            return run;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (WIFEXITED(status)) {
        run.status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        run.signal = WTERMSIG(status);
    }
    return run;
}

} // namespace nqtest
