// The commands the READMEs show run as written, in order, on a machine without a display.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/LeakCheck.h"

namespace {

const std::string kSource = NQ_SOURCE_DIR;

// The command lines of a Markdown file's indented blocks (continuation lines joined, trailing comments cut).
std::vector<std::string> blockCommands(const std::string& markdown)
{
    std::ifstream in(kSource + "/" + markdown);
    std::vector<std::string> commands;
    std::string line;
    std::string pending;
    while (std::getline(in, line)) {
        if (line.compare(0, 4, "    ") != 0) {
            continue;
        }
        std::string text = line.substr(4);
        const size_t comment = text.find("  #");
        if (comment != std::string::npos) {
            text.erase(comment);
        }
        while (!text.empty() && text.back() == ' ') {
            text.pop_back();
        }
        const bool continued = !text.empty() && text.back() == '\\';
        if (continued) {
            text.pop_back();
        }
        pending += text;
        if (!continued) {
            commands.push_back(pending);
            pending.clear();
        }
    }
    return commands;
}

bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The commands a newcomer runs to render and export: the tools, the render script and the media script. Builds,
// test runs and the plug-in's window (which stays open) are not among them.
bool rendersOrExports(const std::string& command)
{
    const bool tool = startsWith(command, "scripts/render ") || startsWith(command, "build/bin/")
        || startsWith(command, "QT_QPA_PLATFORM=offscreen build/bin/") || startsWith(command, "examples/")
        || startsWith(command, "xvfb-run ");
    const bool window = command.find("zudezoda_host") != std::string::npos
        && command.find("--export") == std::string::npos && command.find("--list-calls") == std::string::npos;
    return tool && !window;
}

std::vector<std::string> words(const std::string& command)
{
    std::istringstream in(command);
    std::vector<std::string> out;
    std::string word;
    while (in >> word) {
        out.push_back(word);
    }
    return out;
}

bool present(const std::string& path)
{
    struct stat st { };
    if (stat(path.c_str(), &st) != 0) {
        return false;
    }
    return S_ISDIR(st.st_mode) ? !QDir(QString::fromStdString(path)).isEmpty() : st.st_size > 0;
}

// A command line's exit status, what it printed appended to output. A tool of a sanitizer build whose leak check had
// no verdict runs again; the last run's output alone is kept.
int run(const std::string& command, std::string& output)
{
    const size_t kept = output.size();
    return nqtest::untilLeakVerdict([&] {
        output.resize(kept);
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr) {
            return -1;
        }
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0) {
            output.append(buffer, n);
        }
        const int status = pclose(pipe);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    });
}

// Runs the README's commands in order in a folder laid out as the source folder (its scripts, tests and build
// folder linked, its examples copied, since a script writes there), without a display. Each ends 0 and leaves
// the videos, pictures and folders it names that were not there before it.
void runReadme(const std::string& markdown, size_t expected)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string root = dir.path().toStdString();
    std::string output;
    ASSERT_EQ(run("cd '" + root + "' && ln -s '" + kSource + "/scripts' scripts && ln -s '" + kSource
                      + "/tests' tests && ln -s '" + NQ_BINARY_DIR + "' build && cp -r '" + kSource
                      + "/examples' examples 2>&1",
                  output),
        0)
        << output;
    std::vector<std::string> commands;
    for (const std::string& command : blockCommands(markdown)) {
        if (rendersOrExports(command)) {
            commands.push_back(command);
        }
    }
    EXPECT_EQ(commands.size(), expected) << markdown << ": the commands this test runs";
    for (const std::string& command : commands) {
        std::vector<std::string> made;
        for (const std::string& word : words(command)) {
            const bool named = word.size() > 4
                && (word.compare(word.size() - 4, 4, ".mp4") == 0 || word.compare(word.size() - 4, 4, ".png") == 0
                    || word.back() == '/');
            if (named && !present(root + "/" + word)) {
                made.push_back(word);
            }
        }
        output.clear();
        const int status = run("cd '" + root + "' && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u BUILD_DIR "
                + command + " 2>&1",
            output);
        EXPECT_EQ(status, 0) << markdown << ": " << command << "\n" << output;
        for (const std::string& path : made) {
            EXPECT_TRUE(present(root + "/" + path)) << markdown << ": " << command << " made no " << path << "\n"
                                                     << output;
        }
    }
}

} // namespace

TEST(ReadmeCommands, TheMainReadmesRenderingCommandsRunAsWritten)
{
    runReadme("README.md", 8);
}

TEST(ReadmeCommands, TheHostToolReadmesExportCommandsRunAsWritten)
{
    runReadme("tools/zudezoda_host/README.md", 7);
}

TEST(ReadmeCommands, TheHostProjectExamplesCommandsRunAsWritten)
{
    runReadme("examples/host_project/README.md", 2);
}

// The generator command of the plug-in's README named two input documents the repository did not hold. It runs as
// written from the repository's own inputs and makes the definition files that are committed, byte for byte.
TEST(ReadmeCommands, ThePluginReadmesDefinitionGeneratorRemakesTheCommittedFiles)
{
    std::string command;
    for (const std::string& line : blockCommands("Sources/README.md")) {
        if (startsWith(line, "python3 tools/effect_definitions.py ")) {
            command = line;
        }
    }
    ASSERT_FALSE(command.empty()) << "Sources/README.md shows no generator command";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string root = dir.path().toStdString();
    std::string output;
    ASSERT_EQ(run("cd '" + root + "' && ln -s '" + kSource + "/tools' tools && ln -s '" + NQ_BINARY_DIR
                      + "' build && mkdir out 2>&1",
                  output),
        0)
        << output;
    // Into a folder of its own (the README's form: a folder after the first document) rather than the sources.
    const std::vector<std::string> parts = words(command);
    ASSERT_GE(parts.size(), 3u) << command;
    std::string redirected = parts[0] + " " + parts[1] + " " + parts[2] + " out";
    for (size_t i = 3; i < parts.size(); ++i) {
        redirected += " " + parts[i];
    }
    output.clear();
    ASSERT_EQ(run("cd '" + root + "' && " + redirected + " 2>&1", output), 0) << redirected << "\n" << output;
    output.clear();
    EXPECT_EQ(run("diff -r '" + root + "/out' '" + kSource + "/Resources/effectDefines/effects' 2>&1", output), 0)
        << output;
}
