#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include <QTemporaryDir>

#include "support/ProgramRun.h"
#include "support/Watchdog.h"

namespace {

// Whether process pid has ended (gone, or a zombie nobody reaps).
bool ended(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text)) {
        return true;
    }
    const size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z';
}

} // namespace

// A child that never ends is held to its test's time-out, which ctest gives the test (NQ_TEST_TIMEOUT, counted from
// the test process's start): with a time-out of 4 s it is ended by its watchdog at nine tenths of it, not by a time
// of its own; and it ends with its test's process when that is killed (as ctest kills a test past its time-out).
// Each case runs in this test executable run again, its child made there.
TEST(TestWatchdog, AChildThatNeverEndsIsHeldToItsTestsTimeOut)
{
    if (const char* probe = std::getenv("NQ_WATCHDOG_PROBE")) {
        const std::string mode = probe;
        const pid_t parent = getpid();
        const auto start = std::chrono::steady_clock::now();
        const pid_t child = fork();
        if (child == 0) {
            nqtest::watchChild(parent);
            for (;;) {
                pause();
            }
        }
        if (mode != "deadline") {
            std::ofstream(mode) << child << "\n";
            raise(SIGKILL);
        }
        int status = 0;
        waitpid(child, &status, 0);
        const long long elapsed
            = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        std::printf("signal %d after %lld ms\n", WIFSIGNALED(status) ? WTERMSIG(status) : 0, elapsed);
        return;
    }
    const std::string self = "/proc/self/exe";
    const std::string filter = "--gtest_filter=TestWatchdog.AChildThatNeverEndsIsHeldToItsTestsTimeOut";
    {
        const nqtest::ProgramRun run
            = nqtest::runProgramOnce(self, {filter}, true, {"NQ_WATCHDOG_PROBE=deadline", "NQ_TEST_TIMEOUT=4"});
        int signal = 0;
        long long elapsed = 0;
        const size_t at = run.out.find("signal ");
        ASSERT_NE(at, std::string::npos) << run.out;
        ASSERT_EQ(std::sscanf(run.out.c_str() + at, "signal %d after %lld ms", &signal, &elapsed), 2) << run.out;
        EXPECT_EQ(signal, SIGALRM) << run.out;
        EXPECT_LT(elapsed, 60000) << "the child outlived a time-out of 4 s";
    }
    {
        QTemporaryDir dir;
        const std::string record = dir.path().toStdString() + "/child";
        const nqtest::ProgramRun run
            = nqtest::runProgramOnce(self, {filter}, true, {"NQ_WATCHDOG_PROBE=" + record, "NQ_TEST_TIMEOUT=600"});
        std::ifstream in(record);
        pid_t child = 0;
        ASSERT_TRUE(in >> child) << "the probe made no child:\n" << run.out;
        while (!ended(child) && !nqtest::pastTestDeadline()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(ended(child)) << "the child outlived its test's process";
        if (!ended(child)) {
            kill(child, SIGKILL);
        }
    }
}
