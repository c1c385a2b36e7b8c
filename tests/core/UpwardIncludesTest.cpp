#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::string kChecker = std::string(NQ_SOURCE_DIR) + "/scripts/upward-includes";
// The includes that still point up, each "file:target" with the reason it stays.
const std::string kAllowed = std::string(NQ_SOURCE_DIR) + "/scripts/upward-includes.allow";

struct CheckerRun {
    int status = -1;
    std::string output;
};

CheckerRun runChecker(const std::string& arguments)
{
    CheckerRun run;
    const std::string command = "python3 '" + kChecker + "' " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        run.output.append(buffer, n);
    }
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

void writeFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

} // namespace

// No file under Render/ includes a header of a higher layer, except the listed leftovers.
TEST(UpwardIncludesTest, RenderIncludesPointDownOnly)
{
    const CheckerRun run = runChecker("--quiet --allow '" + kAllowed + "' '" + std::string(NQ_SOURCE_DIR) + "/Render'");
    EXPECT_EQ(run.status, 0) << run.output;
}

// The checker finds an include of a higher layer, by folder path or next to the file, and passes down, peer and
// same-folder includes and files outside the tree; an allow-list entry that matches nothing more fails too.
TEST(UpwardIncludesTest, CheckerFindsWhatPointsUp)
{
    const fs::path root = fs::temp_directory_path() / ("nq-upward-" + std::to_string(getpid()));
    fs::remove_all(root);
    writeFile(root / "core/Low.h", "#pragma once\n#include <vector>\n#include \"core/Other.h\"\n");
    writeFile(root / "core/Other.h", "#pragma once\n");
    writeFile(root / "text/Peer.h", "#pragma once\n#include \"shapes/Shape.h\"\n#include \"core/Low.h\"\n");
    writeFile(root / "shapes/Shape.h", "#pragma once\n");
    writeFile(root / "media/Source.h", "#pragma once\n#include \"missing/Gone.h\"\n#include \"Next.h\"\n");
    writeFile(root / "media/Next.h", "#pragma once\n");
    writeFile(root / "tree/Node.h", "#pragma once\n#include \"media/Source.h\"\n");
    writeFile(root / "edit/Top.h", "#pragma once\n#include \"tree/Node.h\"\n");

    CheckerRun run = runChecker("'" + root.string() + "'");
    EXPECT_EQ(run.status, 0) << run.output;

    writeFile(root / "core/Low.cpp", "#include \"core/Low.h\"\n  #  include \"edit/Top.h\"\n");
    writeFile(root / "media/Source.cpp", "#include \"../tree/Node.h\"\n");
    run = runChecker("'" + root.string() + "'");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("core/Low.cpp:2 -> edit/Top.h"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("media/Source.cpp:1 -> tree/Node.h"), std::string::npos) << run.output;
    fs::remove(root / "media/Source.cpp");

    writeFile(root / "allow", "# kept\ncore/Low.cpp:edit/Top.h\n");
    run = runChecker("--allow '" + (root / "allow").string() + "' '" + root.string() + "'");
    EXPECT_EQ(run.status, 0) << run.output;

    fs::remove(root / "core/Low.cpp");
    run = runChecker("--allow '" + (root / "allow").string() + "' '" + root.string() + "'");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("not needed any more: core/Low.cpp:edit/Top.h"), std::string::npos) << run.output;
    fs::remove_all(root);
}
