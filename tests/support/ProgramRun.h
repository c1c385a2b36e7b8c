// A program run with an argument list, never through a shell, and what it printed.
#pragma once

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "LeakCheck.h"
#include "Watchdog.h"

extern char** environ;

namespace nqtest {

struct ProgramRun {
    int status = -1; // exit status; -1 when the program could not run or did not exit
    std::string out; // standard output
    bool stopped = false; // the program outlived the test's deadline and was killed
};

// Runs a program once (searched in PATH unless it has a "/") with an argument list, never through a shell, in this
// process's environment with the NAME=value entries of changes set; standard error goes to /dev/null, or with
// withErrors into out as well. A program still running at the test's deadline (Watchdog.h) is killed and reported as
// stopped: a test of something that must not hang ends anyway, and says so.
inline ProgramRun runProgramOnce(const std::string& program, const std::vector<std::string>& args,
    bool withErrors = false, const std::vector<std::string>& changes = {})
{
    ProgramRun run;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    if (withErrors) {
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", 1 /* O_WRONLY */, 0);
    }
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<std::string> environment(changes);
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('=') + 1);
        bool changed = false;
        for (const std::string& change : changes) {
            changed = changed || change.compare(0, name.size(), name) == 0;
        }
        if (!changed) {
            environment.push_back(text);
        }
    }
    std::vector<char*> envp;
    for (std::string& entry : environment) {
        envp.push_back(&entry[0]);
    }
    envp.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        return run;
    }
    char buffer[4096];
    for (;;) {
        if (pastTestDeadline()) {
            kill(pid, SIGKILL);
            run.stopped = true;
            break;
        }
        const int wait = millisecondsLeft();
        pollfd ready{pipeFds[0], POLLIN, 0};
        const int polled = poll(&ready, 1, wait);
        if (polled == 0 || (polled < 0 && errno == EINTR)) {
            continue;
        }
        const ssize_t n = polled > 0 ? read(pipeFds[0], buffer, sizeof(buffer)) : 0;
        if (n <= 0) {
            break;
        }
        run.out.append(buffer, static_cast<size_t>(n));
    }
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = !run.stopped && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// runProgramOnce, but a program whose leak check had no verdict (LeakSanitizer's tracer crashed in it) runs again,
// at most kNoVerdictReruns times, as scripts/ctest-reruns runs such a test again; the last run counts.
inline ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args, bool withErrors,
    const std::vector<std::string>& changes)
{
    ProgramRun run;
    untilLeakVerdict([&] {
        run = runProgramOnce(program, args, withErrors, changes);
        return run.status;
    });
    return run;
}

// runProgram in this process's environment.
inline ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args, bool withErrors = false)
{
    return runProgram(program, args, withErrors, {});
}

// The NAME=value entry that adds option to the sanitizer options in the environment variable name.
inline std::string withSanitizerOption(const char* name, const std::string& option)
{
    const char* now = std::getenv(name);
    return std::string(name) + "=" + (now != nullptr && *now != '\0' ? std::string(now) + ":" : "") + option;
}

// Runs a shell command line; what it printed in output, and its exit status (-1 when it did not exit).
inline int runShell(const std::string& command, std::string& output)
{
    output.clear();
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return -1;
    }
    std::array<char, 4096> buffer{};
    size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        output.append(buffer.data(), n);
    }
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace nqtest
