// How the drawing tools get their display: an X server of their own when none answers, and their own status and
// reason as the last word whatever the server does.
#include "MediaTestSupport.h"
#include "template/ProcessUtil.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string kBin = std::string(NQ_BINARY_DIR) + "/bin/";
const std::string kTemplates = std::string(NQ_TEST_DATA_DIR) + "/templates/";
const std::string kExample = std::string(NQ_EXAMPLES_DIR) + "/title_card";

// The last line that is not empty.
std::string lastLine(const std::string& text)
{
    size_t end = text.find_last_not_of('\n');
    if (end == std::string::npos) {
        return std::string();
    }
    const size_t start = text.rfind('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}

bool exists(const std::string& path)
{
    struct stat st { };
    return stat(path.c_str(), &st) == 0 && st.st_size > 0;
}

struct Failing {
    std::string tool;
    std::vector<std::string> args;
    std::string reason; // the last line
};

} // namespace

// Run by themselves without a display, the tools ran again under xvfb-run, whose server reset when the tool left and
// raced its clean-up: 5 of 140 runs ended with status 5 and "xvfb-run: error: problem while cleaning up temporary
// directory" as the last line. Each run now ends with the tool's own status and reason, however many run at once.
TEST(ToolDisplayTest, WithoutADisplayEveryRunEndsWithTheToolsOwnStatusAndReason)
{
    const std::string folder = mediatest::scratchPath("display_runs");
    ASSERT_TRUE(mediatest::run("rm -rf '" + folder + "' && mkdir -p '" + folder + "/not_a_template'"));
    const std::string edit = folder + "/empty.json";
    std::ofstream(edit) << R"({"options":{"width":64,"height":64,"fps":30},"base":{"dur_f":0}})";
    const Failing tools[] = {
        {"render_template", {folder + "/not_a_template", folder + "/out.mp4"},
            "render_template: not a valid template: " + folder + "/not_a_template"},
        {"render_frame", {folder + "/not_a_template", "0", folder + "/out.png"},
            "render_frame: not a valid template: " + folder + "/not_a_template"},
        {"render_edit", {edit, folder + "/out.mp4"}, "render_edit: the edit has no frames in " + edit},
    };
    constexpr int kRuns = 200;
    constexpr int kAtOnce = 8;
    std::vector<nqtest::ProgramRun> runs(kRuns);
    std::atomic<int> next{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < kAtOnce; ++w) {
        workers.emplace_back([&] {
            for (int i = next++; i < kRuns; i = next++) {
                const Failing& f = tools[i % 3];
                runs[i] = nqtest::runProgram(kBin + f.tool, f.args, true, {"DISPLAY=", "QT_QPA_PLATFORM="});
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    int right = 0;
    for (int i = 0; i < kRuns; ++i) {
        const Failing& f = tools[i % 3];
        const bool ok = runs[i].status == 1 && lastLine(runs[i].out) == f.reason;
        right += ok ? 1 : 0;
        EXPECT_TRUE(ok) << "run " << i << " of " << f.tool << ": status " << runs[i].status << "\n" << runs[i].out;
    }
    EXPECT_EQ(right, kRuns);
    mediatest::run("rm -rf '" + folder + "'");
}

// With Qt's offscreen platform and no display, render_frame and render_edit failed "no OpenGL context" (that platform
// makes its contexts through an X server too); with a display that no server answers, every tool aborted (status
// 134). They draw on a server of their own; when none can be started, or no context can be made at all, they end
// with one line saying why.
TEST(ToolDisplayTest, WithoutADisplayThatGivesAContextTheToolsDrawOnTheirOwnOrSayWhy)
{
    const std::string folder = mediatest::scratchPath("display_kinds");
    ASSERT_TRUE(mediatest::run("rm -rf '" + folder + "' && mkdir -p '" + folder + "' && cp '" + std::string(NQ_EXAMPLES_DIR)
        + "/edit_document/edit.json' '" + std::string(NQ_EXAMPLES_DIR) + "/edit_document/make_media.sh' '" + folder
        + "/' && '" + folder + "/make_media.sh'"));
    struct Tool {
        std::string name;
        std::vector<std::string> args;
        std::string out;
    };
    const Tool tools[] = {
        {"render_frame", {kExample, "2.5", folder + "/frame.png"}, folder + "/frame.png"},
        {"render_template", {kTemplates + "render_solids", folder + "/solids.mp4", "--fps", "5"},
            folder + "/solids.mp4"},
        {"render_edit", {folder + "/edit.json", folder + "/edit.mp4"}, folder + "/edit.mp4"},
    };
    struct Environment {
        const char* what;
        std::vector<std::string> changes;
        int status;
        std::string reason; // the last line after the tool's name and ": "; empty for a run that draws
    };
    const Environment environments[] = {
        {"offscreen platform, no display", {"DISPLAY=", "QT_QPA_PLATFORM=offscreen"}, 0, ""},
        {"a display no server answers", {"DISPLAY=:59999", "QT_QPA_PLATFORM="}, 0, ""},
        {"offscreen platform and a display no server answers", {"DISPLAY=:59999", "QT_QPA_PLATFORM=offscreen"}, 0, ""},
        {"no display and no Xvfb to start", {"DISPLAY=", "QT_QPA_PLATFORM=", "PATH=/nonexistent"}, 1,
            "no display: Xvfb cannot be run (the xvfb package is missing?)"},
        {"a platform without OpenGL", {"QT_QPA_PLATFORM=minimal"}, 1, "no OpenGL context"},
    };
    for (const Environment& e : environments) {
        for (const Tool& t : tools) {
            SCOPED_TRACE(std::string(e.what) + ": " + t.name);
            unlink(t.out.c_str());
            const nqtest::ProgramRun run = nqtest::runProgram(kBin + t.name, t.args, true, e.changes);
            EXPECT_EQ(run.status, e.status) << run.out;
            if (e.status == 0) {
                EXPECT_TRUE(exists(t.out)) << run.out;
            } else {
                EXPECT_EQ(lastLine(run.out), t.name + ": " + e.reason) << run.out;
                EXPECT_FALSE(exists(t.out));
            }
        }
    }
    mediatest::run("rm -rf '" + folder + "'");
}
