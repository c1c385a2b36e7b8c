/*
 * Runs the built template_info program as a process of its own and checks its exit status and the
 * JSON it prints. The status is 0 for a valid template, 1 for one that is not valid, with a
 * summary still printed, and 2 for wrong arguments, with no output. For dynamic templates the
 * tests pass files as options and compare the placed sections and file slots as short strings. Two
 * tests also build a Config and a RenderContext from the same folder, so that the tool and the
 * player have to agree.
 */
#include "ProcessUtil.h"
#include "TemplateTestUtil.h"
#include "runtime/RenderContext.h"
#include "support/LogCapture.h"
#include "template/Config.h"

#include <rapidjson/document.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using ToolRun = nqtest::ProgramRun;

// A negative status means the program did not run, which is kept apart from the exit codes the
// tests expect. The failure is a non-fatal one because ASSERT macros cannot be used in a function
// that returns a value, so the caller goes on with the run it gets.
ToolRun runTool(const std::vector<std::string>& args)
{
    const std::string tool = std::string(NQ_BINARY_DIR) + "/bin/template_info";
    ToolRun run = nqtest::runProgram(tool, args);
    if (run.status < 0) {
        ADD_FAILURE() << "cannot run " << tool;
    }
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
    // This has to end the test: the lookups below need an object, and rapidjson asserts when a
    // member is looked up in anything else.
    ASSERT_FALSE(doc.HasParseError()) << run.out;
    EXPECT_TRUE(doc["valid"].GetBool());
    EXPECT_EQ(doc["format"].GetInt(), 2);
    EXPECT_STREQ(doc["formatName"].GetString(), "jx2");
    EXPECT_EQ(doc["type"].GetInt(), 1);
    EXPECT_EQ(doc["width"].GetInt(), 640);
    EXPECT_EQ(doc["height"].GetInt(), 360);
    EXPECT_EQ(doc["fps"].GetDouble(), 25);
    EXPECT_EQ(doc["duration"].GetUint64(), 250u);
    // 250 frames at 25 frames per second are 10 seconds.
    EXPECT_EQ(doc["durationSeconds"].GetDouble(), 10);
    const auto& assets = doc["replaceableAssets"];
    // The size is checked with ASSERT since indexing past the end of a rapidjson array is an
    // assertion in the library and not a test failure.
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

TEST(TemplateInfoToolTest, PrintsTheSummaryOfABodymovinTemplate)
{
    const ToolRun run = runTool({kTemplates + "bodymovin"});
    EXPECT_EQ(run.status, 0);
    rapidjson::Document doc;
    doc.Parse(run.out.c_str());
    ASSERT_FALSE(doc.HasParseError()) << run.out;
    EXPECT_TRUE(doc["valid"].GetBool());
    EXPECT_EQ(doc["format"].GetInt(), 3);
    EXPECT_EQ(doc["width"].GetInt(), 100);
    EXPECT_EQ(doc["height"].GetInt(), 100);
    EXPECT_EQ(doc["fps"].GetDouble(), 25);
    EXPECT_EQ(doc["duration"].GetUint64(), 50u);
    // 50 frames at 25 frames per second.
    EXPECT_EQ(doc["durationSeconds"].GetDouble(), 2);
    // The list is printed even when it is empty, so a reader of the summary need not check for the
    // member.
    EXPECT_EQ(doc["replaceableAssets"].Size(), 0u);
}

TEST(TemplateInfoToolTest, ReportsInvalidTemplatesAndWrongArguments)
{
    struct Case {
        std::vector<std::string> args;
        int status;
        int format; // -1: no output expected
    };
    // The format is found independently of validity: the folders nofps and malformed still report
    // 2, and a folder that cannot be read as a template reports 0. In the last rows {} is a run
    // without arguments and {""} a run with one empty argument; both are wrong usage, status 2,
    // and not an invalid template.
    const Case cases[] = {
        {{kTemplates + "nofps"}, 1, 2},
        {{kTemplates + "malformed"}, 1, 2},
        {{kTemplates + "missing"}, 1, 0},
        {{"; echo hacked"}, 1, 0}, // a folder name, never a command
        {{}, 2, -1},
        {{""}, 2, -1},
        {{"a", "b"}, 2, -1},
    };
    for (const Case& c : cases) {
        const ToolRun run = runTool(c.args);
        // The run without arguments has no first element to name it by.
        const std::string label = c.args.empty() ? "<none>" : c.args[0];
        EXPECT_EQ(run.status, c.status) << label;
        if (c.format < 0) {
            EXPECT_TRUE(run.out.empty()) << label;
            // Empty output is no JSON document, so the checks below would fail for these rows.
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

namespace {

// "comp@start" per placed section and "comp/slot" per file, from the tool's placement object.
std::string placedSections(const rapidjson::Value& placement)
{
    // A section that plays a part of a file gets a suffix with the file's index, the video start
    // and the video length: "segB@145(f1 85+15)" starts at frame 145 and shows file 1 from frame
    // 85 for 15 frames. A negative fileIndex means there is no such part, and the suffix is left
    // out.
    std::string out;
    for (const auto& section : placement["sections"].GetArray()) {
        // Rounding to a whole number keeps the text short and stable, as to_string of a double
        // would print six decimals.
        out += std::string(out.empty() ? "" : " ") + section["comp"].GetString() + "@"
            + std::to_string(std::llround(section["start"].GetDouble()));
        if (section["fileIndex"].GetInt() >= 0) {
            out += "(f" + std::to_string(section["fileIndex"].GetInt()) + " "
                + std::to_string(std::llround(section["videoStart"].GetDouble())) + "+"
                + std::to_string(std::llround(section["videoLength"].GetDouble())) + ")";
        }
    }
    return out;
}

std::string fileSlots(const rapidjson::Value& placement)
{
    // One entry is written per slot in the order the tool lists them, so a segment placed twice
    // appears twice, as in "segB/0 segB/0".
    std::string out;
    for (const auto& slot : placement["fileSlots"].GetArray()) {
        out += std::string(out.empty() ? "" : " ") + slot["comp"].GetString() + "/"
            + std::to_string(slot["slot"].GetInt());
    }
    return out;
}

// The tool's summary of folder with the files given (and --adapt-video when asked), parsed into doc.
void placeFiles(const std::string& folder, const std::vector<std::string>& files, bool adaptVideo,
    rapidjson::Document& doc)
{
    // The function returns nothing and hands the summary out through doc because the ASSERT macros
    // below need a void function. They leave only this function, so callers check
    // HasFatalFailure() before they read doc.
    std::vector<std::string> args{folder};
    if (adaptVideo) {
        args.push_back("--adapt-video");
    }
    // The order of the files matters: it decides which slot a file gets, and fileIndex counts from
    // 0 in this order.
    for (const std::string& file : files) {
        args.push_back("--file");
        args.push_back(file);
    }
    const ToolRun run = runTool(args);
    EXPECT_EQ(run.status, 0) << run.out;
    doc.Parse(run.out.c_str());
    ASSERT_FALSE(doc.HasParseError()) << run.out;
    // Reading "placement" when it is missing would stop the whole test program inside rapidjson,
    // so its absence is made a test failure here.
    ASSERT_TRUE(doc.HasMember("placement")) << run.out;
}

} // namespace

TEST(TemplateInfoToolTest, ADynamicTemplatePlacesTheGivenFiles)
{
    const std::string video = nqtest::workPath("four_seconds.mp4");
    // The video has to exist with its real length, since the adapted case depends on its 4 s, 100
    // frames at 25 per second. The images are only names.
    ASSERT_TRUE(nqtest::makeTestVideo(video, 4));
    struct Case {
        std::vector<std::string> files;
        bool adaptVideo;
        uint64_t duration;
        const char* sections;
        const char* slots;
    };
    // Starts add up from the lengths intro 50, segA 100, segB 75 and outro 50, plus the offsets.
    // With six files segA ends at 150, segB starts at 160 and again at 235 + 10 = 245, and the
    // exit starts at 320 + 5 = 325 and ends at 375. In the adapted case the second segB starts 75
    // + 10 = 85 frames after the first, so 100 - 85 = 15 frames of the video are left for it.
    // Without adapting, both videos fit the two slots of segA.
    const Case cases[] = {
        // segB starts 10 frames late, the exit 5.
        {{"a.png", "b.png", "c.png", "d.png", "e.png", "f.png"}, false, 375,
            "intro@0 segA@50 segB@160 segB@245 outro@325", "intro/0 segA/0 segA/1 segB/0 segB/0 outro/0"},
        {{}, false, 105, "intro@0 outro@55", "intro/0 outro/0"},
        // Each 4 s video is spread over two single-slot segments of 3 s each (plus the 0.4 s offset).
        {{"a.png", video, video, "b.png"}, true, 445,
            "intro@0 segB@60(f1 0+0) segB@145(f1 85+15) segB@230(f2 0+0) segB@315(f2 85+15) outro@395",
            "intro/0 segB/0 segB/0 outro/0"},
        {{"a.png", video, video, "b.png"}, false, 205, "intro@0 segA@50 outro@155", "intro/0 segA/0 segA/1 outro/0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sections);
        rapidjson::Document doc;
        placeFiles(kTemplates + "dynamic", c.files, c.adaptVideo, doc);
        // A fatal failure in placeFiles returns from that function only; without this check the
        // loop would read members of a document that may not have them.
        if (HasFatalFailure()) {
            return;
        }
        EXPECT_EQ(doc["type"].GetInt(), 2);
        EXPECT_EQ(doc["width"].GetInt(), 720);
        EXPECT_EQ(doc["duration"].GetUint64(), c.duration);
        EXPECT_EQ(doc["durationSeconds"].GetDouble(), c.duration / 25.0);
        // The replaceable assets belong to the template, so their number is the same for any list
        // of files.
        EXPECT_EQ(doc["replaceableAssets"].Size(), 3u);
        EXPECT_EQ(placedSections(doc["placement"]), c.sections);
        EXPECT_EQ(fileSlots(doc["placement"]), c.slots);
    }
    // Files are options: anything else is a wrong argument.
    EXPECT_EQ(runTool({kTemplates + "dynamic", "a.png"}).status, 2);
    // An option without its value is an error too and is not taken as an empty list of files.
    EXPECT_EQ(runTool({kTemplates + "dynamic", "--file"}).status, 2);
}

namespace {

// The dynamic template above written as JX1: segA shows the slot composition src1 directly and another slot
// through the composition "group", segB shows one slot, the entrance and the exit one each.
const char* const kJX1Dynamic = R"({"config_v": 2, "type": 2, "fps": 25, "size": [720, 1280], "expand": 1,
 "offsets": {"segB": 10, "outro": {"time": 5, "style": 2}},
 "entrance": {"name": "intro", "duration": 50, "layers": [{"type": 1, "source": "c_src1", "range": [0, 0, 50]}]},
 "segments": [
  {"name": "segA", "duration": 100, "layers": [{"type": 1, "source": "c_src1", "range": [0, 0, 100]},
   {"type": 4097, "source": "c_group", "range": [0, 0, 100]}]},
  {"name": "segB", "duration": 75, "layers": [{"type": 1, "source": "c_src3", "range": [0, 0, 75]}]}],
 "exit": {"name": "outro", "duration": 50, "layers": [{"type": 1, "source": "c_src1", "range": [0, 0, 50]}]},
 "sources": [{"name": "src1", "duration": 75, "size": [720, 1280], "layers": []},
  {"name": "src2", "duration": 75, "size": [720, 1280], "layers": []},
  {"name": "src3", "duration": 75, "size": [720, 1280], "layers": []}],
 "others": [{"name": "group", "duration": 100, "layers": [{"type": 1, "source": "c_src2", "range": [0, 0, 100]}]}],
 "assets": [{"key": "c_src1", "type": 3, "name": "src1", "ui": {"type": 1}},
  {"key": "c_src2", "type": 3, "name": "src2", "ui": {"type": 1}},
  {"key": "c_src3", "type": 3, "name": "src3", "ui": {"type": 1}},
  {"key": "c_group", "type": 3, "name": "group"}]})";

} // namespace

// --file used to be ignored for JX1 dynamic templates: their sections and file slots are printed as for JX2, and
// the sections end where the played template ends.
TEST(TemplateInfoToolTest, AJX1DynamicTemplatePlacesTheGivenFiles)
{
    const std::string folder = nqtest::workPath("jx1_dynamic") + "/";
    // The work folder may still hold files of an earlier run, which could be picked up in place of
    // the new ones.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    nqtest::writeFile(folder + "config.json", kJX1Dynamic);
    // Placing needs the names only.
    std::vector<std::string> images;
    for (const char* name : {"a.png", "b.png", "c.png", "d.png", "e.png", "f.png"}) {
        images.push_back(folder + name);
    }
    struct Case {
        std::vector<std::string> files;
        const char* sections;
        const char* slots;
    };
    // With three files the entrance and the exit take one each. The remaining one goes to segB,
    // which starts at 50 + 10 = 60, ends at 135 and puts the exit at 135 + 5 = 140. With no files
    // the entrance and the exit are still placed, the exit at 50 + 5 = 55.
    const Case cases[] = {
        {images, "intro@0 segA@50 segB@160 segB@245 outro@325", "intro/0 segA/0 segA/1 segB/0 segB/0 outro/0"},
        // Two files are left beside the exit's: segA does not fit the one that remains, segB does.
        {{images[0], images[1], images[2]}, "intro@0 segB@60 outro@140", "intro/0 segB/0 outro/0"},
        {{}, "intro@0 outro@55", "intro/0 outro/0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sections);
        rapidjson::Document doc;
        placeFiles(folder, c.files, false, doc);
        if (HasFatalFailure()) {
            return;
        }
        // One side is made a std::string so that the texts are compared; two char pointers would
        // be compared by address.
        EXPECT_EQ(doc["formatName"].GetString(), std::string("jx1"));
        EXPECT_EQ(placedSections(doc["placement"]), c.sections);
        EXPECT_EQ(fileSlots(doc["placement"]), c.slots);
    }
    // The player lays the six files out the same way: its length is where the exit (50 frames at 325) ends.
    using namespace NQVideoEngine::Core;
    // The context is given a bare pointer to the config. Declared in this order, the context is
    // destroyed first, and both outlive the lambda that fills them.
    std::unique_ptr<Config> config;
    std::unique_ptr<RenderContext> context;
    const std::string log = nqtest::captureLog([&] {
        config = std::make_unique<Config>(folder, false);
        // The files have to be set before the context is built, because the layout and so the
        // length depend on them.
        config->setReplaceableFilePaths(images, false);
        context = std::make_unique<RenderContext>(config.get(), false, 0, -1);
    });
    ASSERT_TRUE(context->isValid()) << log;
    EXPECT_EQ(context->durationFrame(), 375);
}

// The summary used to print "valid": true for templates every loader refuses (a JX1 dynamic template of
// 100000 x 100000 is above its texture budget): it is valid only when the loader builds the template.
namespace {

// A Bodymovin animation of a red solid from in point ip to out point op.
std::string lottieFrames(int ip, int op)
{
    // The same two points go into the animation and into its one layer, so the layer covers
    // exactly the frames the animation claims to have.
    const std::string in = std::to_string(ip);
    const std::string out = std::to_string(op);
    return nqtest::q("{'v': '5.7.0', 'fr': 25, 'ip': " + in + ", 'op': " + out + ", 'w': 32, 'h': 32, 'layers': [{'ind': 1, "
        "'ty': 1, 'sc': '#ff0000', 'sw': 32, 'sh': 32, 'ip': " + in + ", 'op': " + out + ", 'st': 0, 'ks': {}}]}");
}

} // namespace

TEST(TemplateInfoToolTest, ATemplateIsValidOnlyWhenTheLoaderBuildsIt)
{
    // Replaces the first match only, in a copy of the text. The text to find must be there:
    // otherwise find gives npos and replace throws std::out_of_range.
    const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const std::string jx2 = nqtest::q("{'config_v': 3, 'type': 1, 'fps': 25, 'size': [%s], 'duration': 50, 'main': "
                                      "'main', 'comps': [{'name': 'main', 'size': [%s], 'layers': [{'l': 0, 'f': 3, "
                                      "'a': 1, 's': 'pre', 'r': [0, 0, 50]}]}, {'name': 'pre', 'size': [%s], "
                                      "'layers': []}], 'assets': [{'key': 'pre', 'type': 3, 'name': 'pre'}]}");
    // The innermost call runs first and each call fills the first %s still left, so the sizes land
    // in text order: the template, the composition 'main', then the nested 'pre'.
    const auto sized = [&](const char* root, const char* main, const char* nested) {
        return replaced(replaced(replaced(jx2, "%s", root), "%s", main), "%s", nested);
    };
    // The oversized rows change one template in different places. The last JX2 row keeps the
    // template and its main composition at 64 x 48 and enlarges only the nested one, so a check of
    // the outer size alone would not catch it. Each group also has a row that must pass, which
    // shows that the size or the frame range is what makes the others fail.
    const struct {
        const char* name;
        const char* file;
        std::string text;
        bool valid;
    } cases[] = {
        {"jx1 dynamic", "config.json", kJX1Dynamic, true},
        {"jx1 dynamic of 100000 x 100000", "config.json",
            replaced(kJX1Dynamic, "\"size\": [720, 1280], \"expand\"", "\"size\": [100000, 100000], \"expand\""),
            false},
        {"jx2", "jx.json", sized("64, 48", "64, 48", "32, 32"), true},
        {"jx2 of 100000 x 100000", "jx.json", sized("100000, 100000", "100000, 100000", "32, 32"), false},
        {"jx2 nesting a composition of 100000 x 100000", "jx.json", sized("64, 48", "64, 48", "100000, 100000"), false},
        // An animation whose out point is at or before its in point has no frame: it was "valid" and drawn.
        {"lottie of frames 0 to 10", "data.json", lottieFrames(0, 10), true},
        {"lottie of out point 10 at its in point", "data.json", lottieFrames(10, 10), false},
        {"lottie of out point 5 before its in point", "data.json", lottieFrames(10, 5), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = nqtest::workPath("summary_checks") + "/";
        // All rows share this folder but write different file names, so a config.json left from
        // one row would lie beside the jx.json of the next.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        nqtest::writeFile(folder + c.file, c.text);
        const ToolRun run = runTool({folder});
        // The exit status and the "valid" member have to give the same answer, so a script can
        // rely on either.
        EXPECT_EQ(run.status, c.valid ? 0 : 1) << run.out;
        rapidjson::Document doc;
        doc.Parse(run.out.c_str());
        ASSERT_FALSE(doc.HasParseError()) << run.out;
        EXPECT_EQ(doc["valid"].GetBool(), c.valid);
        // The same answer as the player's, which plays a dynamic template only with files.
        using namespace NQVideoEngine::Core;
        std::unique_ptr<Config> config;
        std::unique_ptr<RenderContext> context;
        nqtest::captureLog([&] {
            config = std::make_unique<Config>(folder, false);
            // The template type is a set of flags, so the dynamic one is tested as a bit and not
            // by equality.
            if ((config->templateType() & TemplateTypeDynamic) != 0) {
                config->setReplaceableFilePaths({folder + "a.png"}, false);
            }
            // The context is built even when the config is not valid, so its constructor has to
            // cope with that and report it through isValid().
            context = std::make_unique<RenderContext>(config.get(), false, 0, -1);
        });
        // Either object may be the one that refuses the template, and the player needs both, so
        // the tool's answer is compared with the two together.
        EXPECT_EQ(config->isValid() && context->isValid(), c.valid);
    }
}
