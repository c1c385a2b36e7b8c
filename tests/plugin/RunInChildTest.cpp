#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include "PluginTestSupport.h"
#include "support/LeakCheck.h"
#include "support/ProgramRun.h"

namespace {

void* volatile gLost = nullptr;

void LeakOnAThreadThatIsGone()
{
    // Allocated on a thread that is gone by the check, so that no stack still holds the pointer.
    std::thread([] {
        gLost = std::malloc(64);
        gLost = nullptr;
    }).join();
}

} // namespace

// A child process's leak fails the test that ran it, although the child ends with _exit.
TEST(PluginRunInChild, ALeakInTheChildFailsTheTest)
{
#if !defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "not an AddressSanitizer build";
#endif
    EXPECT_NONFATAL_FAILURE(PluginTest::RunInChild([](const QString&) { LeakOnAThreadThatIsGone(); }),
        "a sanitizer reported in the child process");
}

// The leak suppressions and guards the tests run with hide no leak of the child's code through libdbus, fontconfig
// or x264, nor a block of its own that only such a leak holds.
TEST(PluginRunInChild, ALeakThroughALibraryFailsTheTest)
{
#if !defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "not an AddressSanitizer build";
#else
    struct Leak {
        const char* label;
        std::function<void()> make;
    };
    const Leak leaks[] = {
        {"a D-Bus message", [] { nqtest::leakADBusMessage(false); }},
        {"a D-Bus message holding a block of the child's", [] { nqtest::leakADBusMessage(true); }},
        {"a fontconfig pattern", [] { nqtest::leakAFontconfigPattern(false); }},
        {"a fontconfig pattern holding a block of the child's", [] { nqtest::leakAFontconfigPattern(true); }},
        {"an x264 encoder", [] { nqtest::leakAnX264Encoder(); }},
    };
    for (const Leak& leak : leaks) {
        SCOPED_TRACE(leak.label);
        const std::function<void()> make = leak.make;
        EXPECT_NONFATAL_FAILURE(PluginTest::RunInChild([make](const QString&) { make(); }),
            "a sanitizer reported in the child process");
    }
#endif
}

// The child's leak verdict is the leak check's own result, not the report's summary line: the test above passes in a
// process whose sanitizer prints no summary.
TEST(PluginRunInChild, ALeakFailsTheTestWithoutASummaryLine)
{
#if !defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "not an AddressSanitizer build";
#else
    const nqtest::ProgramRun run = nqtest::runProgram("/proc/self/exe",
        {"--gtest_filter=PluginRunInChild.ALeakInTheChildFailsTheTest"}, true,
        {nqtest::withSanitizerOption("ASAN_OPTIONS", "print_summary=0")});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("ERROR: LeakSanitizer: detected memory leaks"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("SUMMARY: AddressSanitizer"), std::string::npos) << "a summary line was printed";
    EXPECT_NE(run.out.find("[  PASSED  ] 1 test"), std::string::npos) << run.out;
#endif
}

// LeakSanitizer's tracer crashing in the child's leak check (a real crash: it faults scanning a root region) takes
// no verdict away from the body: a body that failed fails the test and is not run again; a body that passed runs
// again until a leak check ends, and fails the test when none does.
TEST(PluginRunInChild, ATracerCrashNeverPassesAFailedChild)
{
#if !defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "not an AddressSanitizer build";
#else
    struct Case {
        const char* label;
        bool bodyFails;
        int crashingRuns; // the first runs whose leak check crashes
        const char* failure; // nullptr: the test passes
        int runs;
    };
    const Case cases[] = {
        {"failed body, crashed check", true, 1, "the child process reported failures", 1},
        {"failed body, every check crashed", true, 100, "the child process reported failures", 1},
        {"passed body, first check crashed", false, 1, nullptr, 2},
        {"passed body, every check crashed", false, 100, "no verdict", 1 + nqtest::kNoVerdictReruns},
        {"passed body, no crash", false, 0, nullptr, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir counter;
        ASSERT_TRUE(counter.isValid());
        const std::string runs = counter.filePath("runs").toStdString();
        const auto body = [&c, &runs](const QString&) {
            nqtest::crashLeakTracerInFirstRuns(runs, c.crashingRuns);
            if (c.bodyFails) {
                // Thrown rather than a failed assertion: inside EXPECT_NONFATAL_FAILURE an assertion of the child
                // would be caught by the expectation's own reporter, which the child does not read.
                throw std::runtime_error("the body failed");
            }
        };
        if (c.failure != nullptr) {
            EXPECT_NONFATAL_FAILURE(PluginTest::RunInChild(body), c.failure);
        } else {
            PluginTest::RunInChild(body);
        }
        EXPECT_EQ(nqtest::countedRuns(runs), c.runs);
    }
#endif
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

namespace {

// A body that counts its runs in the file at path and then, from its first run up to its last run noVerdictRuns,
// says that a program it ran had no leak verdict; with failFirst it has failed an assertion before.
void RunWithAProgramWithoutVerdict(int noVerdictRuns, bool failFirst)
{
    QTemporaryDir counter;
    ASSERT_TRUE(counter.isValid());
    const QString path = counter.filePath("runs");
    PluginTest::RunInChild([&](const QString&) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const int run = file.readAll().toInt() + 1;
        file.seek(0);
        file.write(QByteArray::number(run));
        file.close();
        std::fprintf(stderr, "run %d of the body\n", run);
        EXPECT_FALSE(failFirst) << "checked and wrong";
        if (run <= noVerdictRuns) {
            throw PluginTest::NoLeakVerdict("a program");
        }
    });
}

} // namespace

TEST(PluginRunInChild, DISABLED_ChildsProgramHasNoVerdictOnce) { RunWithAProgramWithoutVerdict(1, false); }
TEST(PluginRunInChild, DISABLED_ChildsProgramNeverHasAVerdict) { RunWithAProgramWithoutVerdict(100, false); }
TEST(PluginRunInChild, DISABLED_ChildFailsThenItsProgramHasNoVerdict) { RunWithAProgramWithoutVerdict(1, true); }

// A program of the child's without a leak verdict (its tracer crashed) takes no verdict away from the child's
// checks: a child that passed so far runs again, one that failed before fails the test at once.
TEST(PluginRunInChild, AChildWhoseProgramHadNoLeakVerdictRunsAgainUnlessItFailed)
{
    const struct {
        const char* test;
        bool passes;
        int runs;
        const char* says; // nullptr: nothing
    } cases[] = {
        {"DISABLED_ChildsProgramHasNoVerdictOnce", true, 2, nullptr},
        {"DISABLED_ChildsProgramNeverHasAVerdict", false, 1 + nqtest::kNoVerdictReruns, "no verdict"},
        {"DISABLED_ChildFailsThenItsProgramHasNoVerdict", false, 1, "checked and wrong"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.test);
        std::string output;
        const int status = PluginTest::RunCommand("/proc/" + std::to_string(getpid())
                + "/exe --gtest_also_run_disabled_tests --gtest_filter=PluginRunInChild." + c.test + " 2>&1",
            &output);
        EXPECT_EQ(status == 0, c.passes) << output;
        EXPECT_NE(output.find(c.passes ? "[       OK ]" : "[  FAILED  ]"), std::string::npos) << output;
        const std::string last = "run " + std::to_string(c.runs) + " of the body";
        EXPECT_NE(output.find(last), std::string::npos) << output;
        EXPECT_EQ(output.find("run " + std::to_string(c.runs + 1) + " of the body"), std::string::npos) << output;
        if (c.says != nullptr) {
            EXPECT_NE(output.find(c.says), std::string::npos) << output;
        }
    }
}
