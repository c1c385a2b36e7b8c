#include "TemplateTestUtil.h"

#include <rapidjson/document.h>

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace {

struct ToolRun {
    int status = -1;
    std::string out;
};

// Runs the tool with an argument list (no shell) and collects its standard output.
ToolRun runTool(const std::vector<std::string>& args)
{
    const std::string tool = std::string(NQ_BINARY_DIR) + "/bin/template_info";
    ToolRun run;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", 1 /* O_WRONLY */, 0);
    std::vector<char*> argv{const_cast<char*>(tool.c_str())};
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        ADD_FAILURE() << "cannot start " << tool;
        return run;
    }
    char buffer[4096];
    ssize_t n;
    while ((n = read(pipeFds[0], buffer, sizeof(buffer))) > 0) {
        run.out.append(buffer, static_cast<size_t>(n));
    }
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

const std::string kTemplates = std::string(NQ_TEST_DATA_DIR) + "/templates/";

} // namespace

TEST(TemplateInfoToolTest, PrintsTheSummaryOfANormalTemplate)
{
    const ToolRun run = runTool({kTemplates + "normal"});
    EXPECT_EQ(run.status, 0);
    rapidjson::Document doc;
    doc.Parse(run.out.c_str());
    ASSERT_FALSE(doc.HasParseError()) << run.out;
    EXPECT_TRUE(doc["valid"].GetBool());
    EXPECT_EQ(doc["format"].GetInt(), 2);
    EXPECT_STREQ(doc["formatName"].GetString(), "jx2");
    EXPECT_EQ(doc["type"].GetInt(), 1);
    EXPECT_EQ(doc["width"].GetInt(), 640);
    EXPECT_EQ(doc["height"].GetInt(), 360);
    EXPECT_EQ(doc["fps"].GetDouble(), 25);
    EXPECT_EQ(doc["duration"].GetUint64(), 250u);
    EXPECT_EQ(doc["durationSeconds"].GetDouble(), 10);
    const auto& assets = doc["replaceableAssets"];
    ASSERT_EQ(assets.Size(), 2u);
    EXPECT_STREQ(assets[0]["uiKey"].GetString(), "photo");
    EXPECT_STREQ(assets[0]["name"].GetString(), "photo.png");
    ASSERT_EQ(assets[0]["ranges"].Size(), 1u);
    EXPECT_EQ(assets[0]["ranges"][0]["start"].GetDouble(), 2);
    EXPECT_EQ(assets[0]["ranges"][0]["end"].GetDouble(), 6);
    EXPECT_STREQ(assets[0]["ranges"][0]["layer"].GetString(), "1");
    EXPECT_EQ(assets[1]["ranges"][0]["start"].GetDouble(), 4);
    EXPECT_EQ(assets[1]["ranges"][0]["end"].GetDouble(), 8);
    EXPECT_FALSE(assets[1]["audio"].GetBool());
}

TEST(TemplateInfoToolTest, ReportsInvalidTemplatesAndWrongArguments)
{
    struct Case {
        std::vector<std::string> args;
        int status;
        int format; // -1: no output expected
    };
    const Case cases[] = {
        {{kTemplates + "nofps"}, 1, 2},
        {{kTemplates + "malformed"}, 1, 2},
        {{kTemplates + "bodymovin"}, 1, 3},
        {{kTemplates + "missing"}, 1, 0},
        {{"; echo hacked"}, 1, 0}, // a folder name, never a command
        {{}, 2, -1},
        {{""}, 2, -1},
        {{"a", "b"}, 2, -1},
    };
    for (const Case& c : cases) {
        const ToolRun run = runTool(c.args);
        const std::string label = c.args.empty() ? "<none>" : c.args[0];
        EXPECT_EQ(run.status, c.status) << label;
        if (c.format < 0) {
            EXPECT_TRUE(run.out.empty()) << label;
            continue;
        }
        rapidjson::Document doc;
        doc.Parse(run.out.c_str());
        ASSERT_FALSE(doc.HasParseError()) << label << ": " << run.out;
        EXPECT_FALSE(doc["valid"].GetBool()) << label;
        EXPECT_EQ(doc["format"].GetInt(), c.format) << label;
        EXPECT_EQ(doc["durationSeconds"].GetDouble(), 0) << label;
    }
}
