// The one time-out of a test and of what it starts: ctest's for the test. The build sets it by its kind
// (NQ_TEST_TIMEOUT in CMakeLists.txt: a sanitizer build runs several times slower, and a slow machine may raise it)
// and gives it to each test in the environment variable NQ_TEST_TIMEOUT; under ctest each test is a process of its
// own, so the time counts from the process's start. A child process or a program that a test waits for is killed a
// little before ctest would end the test, so that the test still says what did not end, and a forked child ends with
// the test's process whatever ends it. Outside ctest (a test or a tool run by hand) nothing is timed. No test waits
// by a time of its own.
#pragma once

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <limits>

namespace nqtest {

inline const std::chrono::steady_clock::time_point kProcessStart = std::chrono::steady_clock::now();

// ctest's time-out of the test, in seconds; 0 outside ctest.
inline int testTimeout()
{
    const char* given = std::getenv("NQ_TEST_TIMEOUT");
    return given != nullptr ? std::max(0, std::atoi(given)) : 0;
}

// When what a test waits for is called hung: nine tenths into the test's time-out (never outside ctest).
inline std::chrono::steady_clock::time_point testDeadline()
{
    const int timeout = testTimeout();
    return timeout > 0 ? kProcessStart + std::chrono::milliseconds(timeout * 900LL)
                       : std::chrono::steady_clock::time_point::max();
}

// Milliseconds left until testDeadline (at most a minute, so that a wait wakes now and then), 0 once it passed.
inline int millisecondsLeft()
{
    const auto deadline = testDeadline();
    if (deadline == std::chrono::steady_clock::time_point::max()) {
        return 60000;
    }
    const auto left
        = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 60000));
}

inline bool pastTestDeadline() { return std::chrono::steady_clock::now() >= testDeadline(); }

// Milliseconds left until testDeadline for a wait that takes a limit (at least 1), -1 (none) outside ctest.
inline int waitLimitMilliseconds()
{
    const auto deadline = testDeadline();
    if (deadline == std::chrono::steady_clock::time_point::max()) {
        return -1;
    }
    const auto left
        = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 1, std::numeric_limits<int>::max()));
}

// Called first in a forked child of the test process parent: the child is killed when the test's process ends,
// ctest's time-out included (a program it then runs too).
inline void endWithParent(pid_t parent)
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) {
        _exit(127);
    }
}

// endWithParent, for a child that its parent waits for without a deadline of its own: it also ends by SIGALRM at the
// test's deadline.
inline void watchChild(pid_t parent)
{
    endWithParent(parent);
    const auto deadline = testDeadline();
    if (deadline != std::chrono::steady_clock::time_point::max()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        alarm(static_cast<unsigned>(std::max<long long>(1, left.count() / 1000)));
    }
}

} // namespace nqtest
