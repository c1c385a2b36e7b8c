#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <QTemporaryDir>

namespace {

// What scripts/test-labels prints for the changed paths given, one a line.
std::string labelsOf(const std::vector<std::string>& paths)
{
    QTemporaryDir dir;
    const std::string list = dir.path().toStdString() + "/changed";
    {
        std::ofstream file(list);
        for (const std::string& path : paths) {
            file << path << "\n";
        }
    }
    const std::string command = "'" + std::string(NQ_SOURCE_DIR) + "/scripts/test-labels' < '" + list + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::array<char, 4096> buffer{};
    std::ostringstream text;
    size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        text.write(buffer.data(), static_cast<std::streamsize>(n));
    }
    EXPECT_EQ(pclose(pipe), 0) << text.str();
    return text.str();
}

} // namespace

// Every changed path runs the tests it can affect: the plug-in's folders their label, a path the list does not know
// every label, and documentation none.
TEST(TestLabels, EveryChangedPathRunsTheTestsItCanAffect)
{
    struct Case {
        std::vector<std::string> paths;
        const char* labels;
    };
    const std::vector<Case> cases = {
        {{"Sources/Model/DocumentModel.cpp"}, "^(plugin)$\n"},
        {{"host/fake/FakeHost.cpp"}, "^(plugin)$\n"},
        {{"host/include/HostConstants.h"}, "^(plugin)$\n"},
        {{"Resources/translations/zudezoda_zh_CN.ts"}, "^(plugin)$\n"},
        {{"tools/zudezoda_host/main.cpp"}, "^(plugin)$\n"},
        {{"examples/host_project/title_card.json"}, "^(plugin)$\n"},
        {{"examples/title_card/jx.json"}, "^(runtime|text|tools)$\n"},
        {{"Render/gl/GLTexture.cpp", "tests/edit/ExportTest.cpp"}, "^(edit|gl)$\n"},
        {{"Render/effects/geometry/CornerPinEffect.cpp"}, "^(effects)$\n"},
        {{"tools/render_frame.cpp"}, "^(tools)$\n"},
        {{"tools/lottie_report.cpp"}, "^(template|tools)$\n"},
        {{"scripts/fuzz"}, "^(fuzz)$\n"},
        {{"fuzz/image_file.cpp", "tests/data/fuzz/image_file/a.bmp"}, "^(fuzz)$\n"},
        {{"scripts/ctest-reruns"}, "^(scripts)$\n"},
        {{"scripts/upward-includes.allow"}, "^(core)$\n"},
        {{"Render/CMakeLists.txt"}, ".\n"},
        {{"Sources/CMakeLists.txt"}, ".\n"},
        {{".ci/run"}, ".\n"},
        {{"scripts/test"}, ".\n"},
        {{"tests/support/GLTestFixture.cpp"}, ".\n"},
        {{"tests/data/templates/normal/jx.json"}, ".\n"},
        {{"Render/a-file-beside-the-folders.cpp"}, ".\n"},
        {{"Render/nosuchfolder/a.cpp"}, ".\n"},
        {{"a/path/nobody/mapped"}, ".\n"},
        {{"Sources/Model/A.cpp", "a/path/nobody/mapped"}, ".\n"},
        {{"bench/textlayer.cpp"}, ""},
        {{"docs/notes.md"}, ""},
        {{"Sources/README.md"}, "^(plugin)$\n"},
        {{"README.md"}, "^(tools)$\n"},
        {{"tools/zudezoda_host/README.md"}, "^(plugin|tools)$\n"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        std::string paths;
        for (const std::string& p : c.paths) {
            paths += p + " ";
        }
        EXPECT_EQ(labelsOf(c.paths), c.labels) << paths;
    }
}
