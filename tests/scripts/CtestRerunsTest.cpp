#include <gtest/gtest.h>

#include <sys/wait.h>

#include <QTemporaryDir>

#include "support/ProgramRun.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A ctest project without CMake: each case a shell test that counts its runs in "<name>.runs" and fails with
// the given output for its first `failures` runs (every run when failures is negative), then passes. A failing
// run ends with `ending` (a shell command), and `properties` go to set_tests_properties; a test with a `program`
// runs that program instead.
struct FakeTest {
    const char* name;
    const char* output;
    int failures;
    const char* ending = "exit 1";
    const char* properties = "";
    const char* command = "";
};

class FakeProject {
public:
    explicit FakeProject(const std::vector<FakeTest>& tests)
    {
        std::ofstream file(path("CTestTestfile.cmake"));
        for (const FakeTest& t : tests) {
            if (*t.command != '\0') {
                file << "add_test(" << t.name << " " << t.command << ")\n";
            } else {
                file << "add_test(" << t.name << " \"/bin/sh\" \"-c\" \"n=$(cat " << t.name
                     << ".runs 2>/dev/null || echo 0); echo $((n + 1)) > " << t.name << ".runs; "
                     << "if [ " << t.failures << " -lt 0 ] || [ $n -lt " << t.failures << " ]; then printf '"
                     << t.output << "\\\\n'; " << t.ending << "; fi\")\n";
            }
            if (*t.properties != '\0') {
                file << "set_tests_properties(" << t.name << " PROPERTIES " << t.properties << ")\n";
            }
        }
    }

    std::string path(const std::string& name) const { return mDir.path().toStdString() + "/" + name; }

    int runs(const std::string& name) const
    {
        std::ifstream in(path(name + ".runs"));
        int n = 0;
        in >> n;
        return n;
    }

    std::string read(const std::string& name) const
    {
        std::ifstream in(path(name));
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Runs scripts/ctest-reruns over ctest (with further arguments) in the project; its exit status, its output in
    // output.
    int run(std::string& output, int reruns = 3, const std::string& ctestArguments = "") const
    {
        const std::string command = "cd '" + mDir.path().toStdString()
            + "' && NQ_TRACER_RERUNS=" + std::to_string(reruns) + " '" + NQ_SOURCE_DIR
            + "/scripts/ctest-reruns' ctest --output-on-failure " + ctestArguments + " 2>&1";
        return nqtest::runShell(command, output);
    }

private:
    QTemporaryDir mDir;
};

const char kTracerCrash[] = "==7==LeakSanitizer has encountered a fatal error.";

} // namespace

// A test whose only failure is the tracer's crash runs again until it passes, however many runs that takes
// within the bound; one that crashes every time has no verdict and fails once the reruns are spent.
TEST(CtestReruns, TracerCrashesRunAgainUntilTheyEndWithAVerdict)
{
    {
        FakeProject project({{"Steady", "", 0}, {"CrashesTwice", kTracerCrash, 2}});
        std::string output;
        EXPECT_EQ(project.run(output), 0) << output;
        EXPECT_EQ(project.runs("CrashesTwice"), 3) << output;
        EXPECT_EQ(project.runs("Steady"), 1) << "a passed test is not run again";
    }
    {
        FakeProject project({{"CrashesAlways", kTracerCrash, -1}});
        std::string output;
        EXPECT_EQ(project.run(output, 2), 1);
        EXPECT_EQ(project.runs("CrashesAlways"), 3) << "the first run and two reruns";
        EXPECT_NE(output.find("no verdict: CrashesAlways"), std::string::npos) << output;
    }
}

// A report of a leak, a memory error, undefined behaviour or a failed assertion is a verdict even when the tracer
// crashed after it: those tests fail without a rerun, and a tracer crash beside them is still run again.
TEST(CtestReruns, FailuresWithAReportStandAndAreNotRunAgain)
{
    const std::vector<FakeTest> tests = {
        {"Leak",
            "==7==ERROR: LeakSanitizer: detected memory leaks\\\\n==7==LeakSanitizer has encountered a fatal error.",
            1},
        {"Memory",
            "==7==ERROR: AddressSanitizer: heap-use-after-free\\\\n==7==LeakSanitizer has encountered a fatal error.",
            1},
        {"Undefined", "a.cpp:3:5: runtime error: load of value 9\\\\n==7==LeakSanitizer has encountered a fatal error.",
            1},
        {"Assertion", "[  FAILED  ] A.B (1 ms)\\\\n==7==LeakSanitizer has encountered a fatal error.", 1},
        {"Plain", "exit 3", 1},
        {"CrashesOnce", kTracerCrash, 1},
    };
    FakeProject project(tests);
    std::string output;
    EXPECT_EQ(project.run(output), 1);
    for (const FakeTest& t : tests) {
        const bool rerun = std::string(t.name) == "CrashesOnce";
        EXPECT_EQ(project.runs(t.name), rerun ? 2 : 1) << t.name;
    }
    EXPECT_NE(output.find("failed tests: Assertion Leak Memory Plain Undefined\n"), std::string::npos) << output;
}

// A failure stands unless its output shows a tracer crash and ctest calls it failed, whatever LastTest.log says:
// a test whose program is missing (ctest: "Not Run", the log: "Test Passed."), one that times out after the
// tracer's text, and a failure whose record a `ctest -N` in the same folder wiped from the log while the suite
// ran. A tracer crash beside them still runs again.
TEST(CtestReruns, FailuresCtestListsStandWhateverTheLogHolds)
{
    struct Case {
        const char* label;
        std::vector<FakeTest> tests;
        const char* failed;
        const char* rerun;
    };
    const std::vector<Case> cases = {
        {"not run", {{"Steady", "", 0}, {"Missing", "", 0, "", "", "\"/nonexistent/nq_missing_test\""}},
            "failed tests: Missing\n", ""},
        {"timed out", {{"Hangs", kTracerCrash, 1, "exec sleep 600", "TIMEOUT 1"}}, "failed tests: Hangs\n", ""},
        {"log replaced",
            {{"Plain", "boom", 1}, {"CrashesOnce", kTracerCrash, 1},
                {"Replacer", "", 0, "", "", R"("/bin/sh" "-c" "ctest -N > /dev/null")"}},
            "failed tests: Plain\n", "CrashesOnce"},
    };
    for (const Case& c : cases) {
        FakeProject project(c.tests);
        std::string output;
        EXPECT_EQ(project.run(output), 1) << c.label << "\n" << output;
        EXPECT_NE(output.find(c.failed), std::string::npos) << c.label << "\n" << output;
        for (const FakeTest& t : c.tests) {
            if (*t.command == '\0') {
                EXPECT_EQ(project.runs(t.name), t.name == std::string(c.rerun) ? 2 : 1) << c.label << ": " << t.name;
            }
        }
    }
}

// After a rerun, the first pass's log and console output are still there beside the rerun's. (The logs also hold
// each test's command line, which spells the output out: an output line is looked for at a line's start.)
TEST(CtestReruns, ARerunKeepsTheFirstPassOutput)
{
    FakeProject project({{"CrashesOnce", kTracerCrash, 1}});
    std::string output;
    ASSERT_EQ(project.run(output), 0) << output;
    const std::string crash = std::string("\n") + kTracerCrash + "\n";
    for (const char* kept : {"pass0.LastTest.log", "pass0.out"}) {
        const std::string text = project.read(std::string("Testing/Temporary/reruns/") + kept);
        EXPECT_NE(text.find(crash), std::string::npos) << kept << ":\n" << text;
    }
    const std::string last = project.read("Testing/Temporary/LastTest.log");
    EXPECT_EQ(last.find(crash), std::string::npos) << "ctest's own log holds the rerun:\n" << last;
    EXPECT_NE(last.find("Test Passed."), std::string::npos) << last;
}

// A run that tests nothing fails, whether ctest ends 0 or not: a project with no test, a name or label that selects
// none, the same under --no-tests=error (scripts/test's own call), and a selection whose every test skips (by its
// exit status or by what it prints, as a skipped GoogleTest does) or is disabled, which ctest counts as passed.
TEST(CtestReruns, ARunInWhichNoTestRanFails)
{
    const FakeTest skips{"Skips", "", -1, "exit 77", "SKIP_RETURN_CODE 77"};
    const FakeTest printsSkipped{"PrintsSkipped", "[  SKIPPED ] A.B", -1, "exit 0", "SKIP_REGULAR_EXPRESSION SKIPPED"};
    const FakeTest disabled{"Disabled", "", 0, "", "DISABLED TRUE"};
    struct Case {
        const char* label;
        std::vector<FakeTest> tests;
        const char* arguments;
        int status;
        bool ran; // whether the selected tests ran (and skipped)
    };
    const std::vector<Case> cases = {
        {"no test in the build", {}, "", 1, false},
        {"a name that matches none", {{"Steady", "", 0}}, "-R Typo", 1, false},
        {"a label that matches none", {{"Steady", "", 0}}, "-L nosuchlabel", 1, false},
        {"a label that matches none, ctest told to fail", {{"Steady", "", 0}}, "--no-tests=error -L nosuchlabel", 1,
            false},
        {"every selected test skipped", {{"Steady", "", 0}, skips, printsSkipped}, "-R Skip", 1, true},
        {"skipped and disabled", {skips, disabled}, "", 1, true},
        {"one test passed beside the skipped", {{"Steady", "", 0}, skips, printsSkipped, disabled}, "", 0, true},
    };
    for (const Case& c : cases) {
        FakeProject project(c.tests);
        std::string output;
        EXPECT_EQ(project.run(output, 3, c.arguments), c.status) << c.label << "\n" << output;
        EXPECT_EQ(output.find("ctest-reruns: no test ran") != std::string::npos, c.status != 0)
            << c.label << "\n" << output;
        if (!c.ran) {
            for (const FakeTest& t : c.tests) {
                EXPECT_EQ(project.runs(t.name), 0) << c.label << ": " << t.name;
            }
        }
    }
    FakeProject selected({{"Steady", "", 0}});
    std::string output;
    EXPECT_EQ(selected.run(output, 3, "-R Steady"), 0) << output;
}
