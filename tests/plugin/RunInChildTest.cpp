#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "PluginTestSupport.h"

namespace {

void* volatile gLost = nullptr;

} // namespace

// A child process's leak fails the test that ran it, although the child ends with _exit.
TEST(PluginRunInChild, ALeakInTheChildFailsTheTest)
{
#if !defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "not an AddressSanitizer build";
#endif
    EXPECT_NONFATAL_FAILURE(PluginTest::RunInChild([](const QString&) {
        // Allocated on a thread that is gone by the check, so that no stack still holds the pointer.
        std::thread([] {
            gLost = std::malloc(64);
            gLost = nullptr;
        }).join();
    }),
        "a sanitizer reported in the child process");
}

// Bodies of the test below, run by it in a process of their own.
TEST(PluginRunInChild, DISABLED_ChildSkips)
{
    PluginTest::RunInChild([](const QString&) { GTEST_SKIP() << "nothing to check here"; });
}

TEST(PluginRunInChild, DISABLED_ChildFailsThenSkips)
{
    PluginTest::RunInChild([](const QString&) {
        ADD_FAILURE() << "checked and wrong";
        GTEST_SKIP() << "nothing more to check";
    });
}

TEST(PluginRunInChild, DISABLED_ChildPasses)
{
    PluginTest::RunInChild([](const QString&) { EXPECT_TRUE(true); });
}

// A test never passes on what its child did not check: a child that skips skips the test, one that failed before
// skipping fails it.
TEST(PluginRunInChild, ATestWhoseChildSkippedIsSkippedNotPassed)
{
    const struct {
        const char* test;
        const char* verdict;
    } cases[] = {
        {"DISABLED_ChildSkips", "[  SKIPPED ] PluginRunInChild.DISABLED_ChildSkips"},
        {"DISABLED_ChildFailsThenSkips", "[  FAILED  ] PluginRunInChild.DISABLED_ChildFailsThenSkips"},
        {"DISABLED_ChildPasses", "[       OK ] PluginRunInChild.DISABLED_ChildPasses"},
    };
    for (const auto& c : cases) {
        std::string output;
        const int status = PluginTest::RunCommand("/proc/" + std::to_string(getpid())
                + "/exe --gtest_also_run_disabled_tests --gtest_filter=PluginRunInChild." + c.test + " 2>&1",
            &output);
        EXPECT_NE(output.find(c.verdict), std::string::npos) << c.test << ":\n" << output;
        EXPECT_EQ(status != 0, std::string(c.verdict).find("FAILED") != std::string::npos) << c.test << ":\n" << output;
    }
}
