#include <gtest/gtest.h>

#include <sys/wait.h>

#include <QTemporaryDir>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A ctest project without CMake: each case a shell test that counts its runs in "<name>.runs" and fails with
// the given output for its first `failures` runs (every run when failures is negative), then passes.
struct FakeTest {
    const char* name;
    const char* output;
    int failures;
};

class FakeProject {
public:
    explicit FakeProject(const std::vector<FakeTest>& tests)
    {
        std::ofstream file(path("CTestTestfile.cmake"));
        for (const FakeTest& t : tests) {
            file << "add_test(" << t.name << " \"/bin/sh\" \"-c\" \"n=$(cat " << t.name << ".runs 2>/dev/null || echo 0); "
                 << "echo $((n + 1)) > " << t.name << ".runs; "
                 << "if [ " << t.failures << " -lt 0 ] || [ $n -lt " << t.failures << " ]; then printf '"
                 << t.output << "\\\\n'; exit 1; fi\")\n";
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

    // Runs scripts/ctest-reruns over ctest in the project; its exit status, its output in output.
    int run(std::string& output, int reruns = 3) const
    {
        const std::string command = "cd '" + mDir.path().toStdString() + "' && NQ_TRACER_RERUNS="
            + std::to_string(reruns) + " '" + NQ_SOURCE_DIR + "/scripts/ctest-reruns' ctest --output-on-failure 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        std::array<char, 4096> buffer{};
        std::ostringstream text;
        size_t n = 0;
        while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
            text.write(buffer.data(), static_cast<std::streamsize>(n));
        }
        output = text.str();
        const int status = pclose(pipe);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
        {"Leak", "==7==ERROR: LeakSanitizer: detected memory leaks\\\\n==7==LeakSanitizer has encountered a fatal error.", 1},
        {"Memory", "==7==ERROR: AddressSanitizer: heap-use-after-free\\\\n==7==LeakSanitizer has encountered a fatal error.", 1},
        {"Undefined", "a.cpp:3:5: runtime error: load of value 9\\\\n==7==LeakSanitizer has encountered a fatal error.", 1},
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
