#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include "support/ProgramRun.h"

namespace {

const std::string kSource = NQ_SOURCE_DIR;

// The labels of a pattern scripts/test-labels printed: {"."} for every label, {} for none.
std::set<std::string> labelSet(std::string pattern)
{
    while (!pattern.empty() && pattern.back() == '\n') {
        pattern.pop_back();
    }
    if (pattern.size() > 4 && pattern.compare(0, 2, "^(") == 0) {
        pattern = pattern.substr(2, pattern.size() - 4);
    }
    std::set<std::string> labels;
    std::istringstream in(pattern);
    for (std::string label; std::getline(in, label, '|');) {
        labels.insert(label);
    }
    return labels;
}

std::string joined(const std::set<std::string>& labels)
{
    std::string text;
    for (const std::string& label : labels) {
        text += label + " ";
    }
    return text;
}

// Runs scripts/test-labels with arguments, the paths given on its standard input, one a line; its output.
std::string testLabels(const std::string& arguments, const std::vector<std::string>& paths)
{
    QTemporaryDir dir;
    const std::string list = dir.path().toStdString() + "/changed";
    {
        std::ofstream file(list);
        for (const std::string& path : paths) {
            file << path << "\n";
        }
    }
    std::string text;
    EXPECT_EQ(nqtest::runShell("'" + kSource + "/scripts/test-labels' " + arguments + " < '" + list + "'", text), 0)
        << text;
    return text;
}

// The labels of the changed paths given, together, reading the build in build.
std::set<std::string> labelsOf(const std::vector<std::string>& paths, const std::string& build)
{
    return labelSet(testLabels("--build '" + build + "'", paths));
}

// The labels of each path given, reading the build in build (one run for them all).
std::vector<std::set<std::string>> labelsOfEach(const std::vector<std::string>& paths, const std::string& build)
{
    std::istringstream lines(testLabels("--build '" + build + "' --each", paths));
    std::vector<std::set<std::string>> each;
    for (std::string line; std::getline(lines, line);) {
        each.push_back(labelSet(line));
    }
    EXPECT_EQ(each.size(), paths.size());
    each.resize(paths.size());
    return each;
}

// A git repository in a folder of its own holding copies of the scripts named, on branch main.
class Repository {
public:
    explicit Repository(const std::vector<std::string>& scripts)
    {
        std::string output;
        std::string copy = "mkdir -p '" + root() + "/scripts'";
        for (const std::string& script : scripts) {
            copy += " && cp '" + kSource + "/scripts/" + script + "' '" + root() + "/scripts/'";
        }
        EXPECT_EQ(nqtest::runShell(copy + " && " + git("init -q -b main") + " 2>&1", output), 0) << output;
        write(".gitignore", "/build*/\n");
    }

    std::string root() const { return mDir.path().toStdString() + "/repository"; }

    void write(const std::string& path, const std::string& text) const
    {
        std::string output;
        nqtest::runShell("mkdir -p \"$(dirname '" + root() + "/" + path + "')\"", output);
        std::ofstream(root() + "/" + path, std::ios::app) << text;
    }

    // A git command line in the repository, its identity given.
    std::string git(const std::string& arguments) const
    {
        return "git -C '" + root() + "' -c user.name=fixture -c user.email=fixture@localhost -c commit.gpgsign=false "
            + arguments;
    }

    // Runs git with arguments; its output (standard error too).
    std::string run(const std::string& arguments) const
    {
        std::string output;
        EXPECT_EQ(nqtest::runShell(git(arguments) + " 2>&1", output), 0) << arguments << ": " << output;
        return output;
    }

    void commit(const std::string& message) const
    {
        run("add -A");
        run("commit -q -m '" + message + "'");
    }

    std::string head() const
    {
        std::string commit = run("rev-parse HEAD");
        return commit.substr(0, commit.find('\n'));
    }

    // Runs a command line in the repository: its exit status; its standard output in out, its error in errors.
    int shell(const std::string& command, std::string& out, std::string& errors) const
    {
        const std::string errorFile = mDir.path().toStdString() + "/errors";
        const int status = nqtest::runShell("cd '" + root() + "' && " + command + " 2> '" + errorFile + "'", out);
        std::ifstream in(errorFile);
        std::ostringstream text;
        text << in.rdbuf();
        errors = text.str();
        return status;
    }

    // The paths scripts/test-labels --changed counts (further arguments after --changed), reading the build folder
    // build/ of the repository.
    std::set<std::string> changedPaths(const std::string& arguments = "") const
    {
        std::string out;
        std::string errors;
        EXPECT_EQ(shell("scripts/test-labels --build build --changed " + arguments + " --paths", out, errors), 0)
            << errors;
        std::set<std::string> paths;
        std::istringstream in(out);
        for (std::string path; std::getline(in, path);) {
            if (!path.empty()) {
                paths.insert(path);
            }
        }
        return paths;
    }

private:
    QTemporaryDir mDir;
};

} // namespace

// Without the build to read, every path but bench/ gives every label: nothing says what it reaches.
TEST(TestLabels, WithoutTheBuildEveryPathGivesEveryLabel)
{
    const std::vector<std::string> paths = {"tools/ProcessExit.h", "Sources/Model/DocumentModel.cpp",
        "examples/title_card/jx.json", "README.md", "bench/textlayer.cpp"};
    const std::vector<std::set<std::string>> labels = labelsOfEach(paths, "/nonexistent");
    for (size_t i = 0; i < paths.size(); ++i) {
        EXPECT_EQ(labels[i], paths[i] == "bench/textlayer.cpp" ? std::set<std::string>() : std::set<std::string>{"."})
            << paths[i];
    }
    EXPECT_EQ(labelsOf({}, "/nonexistent"), std::set<std::string>());
}

// With the build, a changed path runs the test programs built from it (its headers as the compiler read them, the
// libraries, plug-in and tools a test program links or runs) and those whose sources name it or a folder it lies
// in (test data, the trees the GL boundary and include checks read whole); a path the build does not hold (a
// deleted file, the old path of a rename) its folder's label too; build files, CI and a path nobody maps every label,
// and documentation and bench/ none. Each row: the labels that must be among those given, and those that must not.
TEST(TestLabels, AChangedPathRunsTheTestsBuiltFromItOrNamingIt)
{
    struct Case {
        std::string path;
        std::set<std::string> among;
        std::set<std::string> absent = {"."};
    };
    const std::vector<Case> cases = {
        // Headers and sources, as the build reads them.
        {"tools/ProcessExit.h", {"plugin", "tools"}},
        {"Sources/Model/DocumentModel.cpp", {"plugin"}, {".", "media", "core"}},
        {"host/fake/FakeHost.cpp", {"plugin"}, {".", "gl"}},
        {"tools/zudezoda_host/main.cpp", {"plugin", "tools"}},
        {"Resources/translations/zudezoda_zh_CN.ts", {"plugin"}},
        {"tools/render_frame.cpp", {"tools", "plugin"}},
        {"tools/lottie_report.cpp", {"template"}},
        {"tests/support/GLTestFixture.cpp", {"gl", "plugin", "scripts"}},
        // Whole-tree checks: the GL boundary (layout) and the include check (core) read every file of Render.
        {"Render/media/FFVideoWriterBase.cpp", {"media", "edit", "layout", "core"}},
        {"Render/tree/NotBuiltYet.h", {"tree", "layout", "core"}},
        {"Render/a-file-beside-the-folders.cpp", {"layout", "core"}},
        // Data and scripts the tests name.
        {"examples/title_card/jx.json", {"plugin", "runtime", "text", "tools"}},
        {"examples/host_project/title_card.json", {"plugin"}},
        {"tests/data/templates/normal/jx.json", {"runtime"}},
        {"tests/data/fuzz/image_file/a.bmp", {"fuzz"}},
        {"README.md", {"tools"}},
        {"tools/zudezoda_host/README.md", {"plugin", "tools"}},
        {"scripts/ctest-reruns", {"scripts"}},
        {"scripts/upward-includes.allow", {"core"}},
        {"scripts/render", {"tools"}},
        // Gone from the build: its folder's label.
        {"Sources/Helper/MovedAway.cpp", {"plugin"}},
        {"tests/plugin/MovedAwayTest.cpp", {"plugin"}},
        // Every label.
        {"CMakeLists.txt", {"."}, {}},
        {"cmake/TsanQt.cpp", {"."}, {}},
        {"tests/tsan.supp", {"."}, {}},
        {"scripts/test", {"."}, {}},
        {".ci/run", {"."}, {}},
        // (Spelt in two, so that this file does not name it.)
        {std::string("tests/data/no-test-") + "names-this/a.json", {"."}, {}},
        {"a/path/nobody/mapped", {"."}, {}},
        // None.
        {"bench/textlayer.cpp", {}, {"."}},
        {"docs/notes.md", {}, {"."}},
    };
    std::vector<std::string> paths;
    for (const Case& c : cases) {
        paths.push_back(c.path);
    }
    const std::vector<std::set<std::string>> labels = labelsOfEach(paths, NQ_BINARY_DIR);
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        for (const std::string& label : c.among) {
            EXPECT_TRUE(labels[i].count(label)) << c.path << " lacks " << label << ": " << joined(labels[i]);
        }
        for (const std::string& label : c.absent) {
            EXPECT_FALSE(labels[i].count(label)) << c.path << " gives " << label << ": " << joined(labels[i]);
        }
        if (c.among.empty()) {
            EXPECT_TRUE(labels[i].empty()) << c.path << " gives " << joined(labels[i]);
        }
    }
    // Together: each path's labels, every label with one that gives every label.
    EXPECT_EQ(labelsOf({"Sources/Model/DocumentModel.cpp", "a/path/nobody/mapped"}, NQ_BINARY_DIR),
        std::set<std::string>{"."});
    const std::set<std::string> moved
        = labelsOf({"tests/plugin/MovedAwayTest.cpp", "bench/MovedAwayTest.cpp"}, NQ_BINARY_DIR);
    EXPECT_TRUE(moved.count("plugin")) << "a plug-in test moved into bench/: " << joined(moved);
}

// --changed counts the files changed since the branch left main, committed, uncommitted and untracked, both paths
// of a rename among them; on main itself, those since the last commit tested in the build folder, else since main's
// upstream, else every label.
TEST(TestLabels, ChangesCountBothPathsOfARenameAndOnMainThoseSinceTheLastTestedCommit)
{
    Repository repository({"test-labels"});
    repository.write("Sources/Helper/CacheUtils.cpp", "int cache;\n");
    repository.write("tests/plugin/CacheTest.cpp", "int test;\n");
    repository.write("README.md", "read me\n");
    repository.write("Render/core/Kept.h", "// kept\n");
    repository.write("bench/Kept.cpp", "// kept\n");
    repository.commit("base");
    const std::string base = repository.head();

    repository.run("checkout -q -b work");
    repository.run("mv Sources/Helper/CacheUtils.cpp Render/core/CacheUtils.cpp");
    repository.write("Render/core/CacheUtils.cpp", "// moved\n");
    repository.run("mv tests/plugin/CacheTest.cpp bench/CacheTest.cpp");
    repository.commit("move");
    repository.write("README.md", "more\n");
    repository.write("Sources/Untracked.cpp", "int untracked;\n");
    EXPECT_EQ(repository.changedPaths(),
        std::set<std::string>({"Sources/Helper/CacheUtils.cpp", "Render/core/CacheUtils.cpp",
            "tests/plugin/CacheTest.cpp", "bench/CacheTest.cpp", "README.md", "Sources/Untracked.cpp"}));
    EXPECT_EQ(repository.changedPaths("main"), repository.changedPaths());

    repository.run("checkout -q -f main");
    repository.run("clean -q -fd");
    repository.write("Sources/Helper/CacheUtils.cpp", "int changed;\n");
    repository.commit("on main");
    {
        std::string out;
        std::string errors;
        EXPECT_EQ(repository.shell("scripts/test-labels --build build --changed", out, errors), 0) << errors;
        EXPECT_EQ(out, ".\n") << "nothing to compare with: every label";
        EXPECT_NE(errors.find("no earlier tested commit"), std::string::npos) << errors;
    }
    repository.write("build/passed-commit", base + "\n");
    EXPECT_EQ(repository.changedPaths(), std::set<std::string>({"Sources/Helper/CacheUtils.cpp"}));
    std::remove((repository.root() + "/build/passed-commit").c_str());
    repository.write("build/passed-commit", repository.head() + "\n");
    EXPECT_EQ(repository.changedPaths(), std::set<std::string>());

    // A record of a commit that is not in the history counts for nothing; main's upstream then does.
    std::remove((repository.root() + "/build/passed-commit").c_str());
    repository.write("build/passed-commit", "0123456789012345678901234567890123456789\n");
    repository.run("remote add origin /nonexistent");
    repository.run("update-ref refs/remotes/origin/main " + base);
    repository.run("config branch.main.remote origin");
    repository.run("config branch.main.merge refs/heads/main");
    EXPECT_EQ(repository.changedPaths(), std::set<std::string>({"Sources/Helper/CacheUtils.cpp"}));
}

// scripts/test --changed ends green only having run a test: on main after a committed change it runs the change's
// tests (from the last commit every test passed on), and it fails when nothing changed since that commit or when the
// changes need no test. The project is a small one with a test that leaves a mark when it runs.
TEST(TestLabels, AChangedRunEndsGreenOnlyHavingRunATest)
{
    Repository repository({"test", "test-labels", "ctest-reruns", "install-deps"});
    repository.write("scripts/deps.txt", "# nothing to install\n");
    repository.write("CMakeLists.txt",
        "cmake_minimum_required(VERSION 3.16)\nproject(Fixture NONE)\nenable_testing()\n"
        "add_test(NAME Marks COMMAND touch \"${CMAKE_BINARY_DIR}/ran\")\n"
        "set_tests_properties(Marks PROPERTIES LABELS plugin)\n");
    repository.write("Sources/Model.cpp", "int model;\n");
    repository.write("bench/Bench.cpp", "int bench;\n");
    repository.commit("base");
    const std::string mark = repository.root() + "/build/ran";
    struct Step {
        const char* label;
        const char* arguments;
        int status;
        bool ran;
    };
    const auto run = [&](const Step& step) {
        std::remove(mark.c_str());
        std::string out;
        std::string errors;
        // The build folder named as the README names it, relative to the source folder.
        const int status = repository.shell(
            std::string("BUILD_DIR=build JOBS=1 CMAKE_ARGS= scripts/test ") + step.arguments, out, errors);
        EXPECT_EQ(status, step.status) << step.label << ":\n" << out << errors;
        EXPECT_EQ(std::ifstream(mark).good(), step.ran) << step.label << ":\n" << out << errors;
        return out + errors;
    };
    run({"every test, on a clean main", "", 0, true});
    EXPECT_NE(run({"nothing changed since it passed", "--changed", 1, false}).find("no test to run"),
        std::string::npos);
    repository.write("Sources/Model.cpp", "int changed;\n");
    repository.commit("a change on main");
    run({"a committed change on main", "--changed", 0, true});
    repository.run("checkout -q -b bench");
    repository.write("bench/Bench.cpp", "int faster;\n");
    repository.commit("bench only");
    run({"a change that needs no test", "--changed", 1, false});
}
