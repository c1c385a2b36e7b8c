// The lottie_report tool run on folders made by the tests.
#include "ProcessUtil.h"
#include "TemplateTestUtil.h"
#include "support/LottieReference.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

namespace {

const std::string kTool = std::string(NQ_BINARY_DIR) + "/bin/lottie_report";

// One shape layer with a trim path, a repeater and a position eased with arrays, and an audio, an adjustment and a
// light layer.
const char* kUsesSkippedKinds = R"({"v":"5.7.0","fr":25,"ip":0,"op":10,"w":64,"h":64,"layers":[
 {"ty":6,"ind":2,"ip":0,"op":10,"st":0},
 {"ty":12,"ind":3,"ip":0,"op":10,"st":0},
 {"ty":14,"ind":4,"ip":0,"op":10,"st":0},
 {"ty":4,"ind":1,"ip":0,"op":10,"st":0,"sr":1,"ks":{"o":{"a":0,"k":100},
  "p":{"a":1,"k":[{"t":0,"s":[10,10],"i":{"x":[0.6],"y":[1]},"o":{"x":[0.4],"y":[0]}},{"t":9,"s":[50,50]}]},
  "a":{"a":0,"k":[0,0]},"s":{"a":0,"k":[100,100]},"r":{"a":0,"k":0}},
  "shapes":[{"ty":"gr","it":[{"ty":"rc","s":{"a":0,"k":[20,20]},"p":{"a":0,"k":[0,0]},"r":{"a":0,"k":0}},
   {"ty":"tm","s":{"a":0,"k":0},"e":{"a":0,"k":50},"o":{"a":0,"k":0}},
   {"ty":"fl","c":{"a":0,"k":[1,0,0,1]},"o":{"a":0,"k":100}}]},
   {"ty":"rp","c":{"a":0,"k":2},"o":{"a":0,"k":0}}]}]})";

// A text layer set on a mask path, its font given as glyph outlines.
const char* kUsesSkippedText = R"({"v":"5.7.0","fr":25,"ip":0,"op":10,"w":64,"h":64,
 "fonts":{"list":[{"fName":"Glyphs","fFamily":"Glyphs","fStyle":"Regular","ascent":70}]},
 "chars":[{"ch":"A","size":20,"style":"Regular","w":60,"fFamily":"Glyphs","data":{"shapes":[]}}],
 "layers":[{"ty":5,"ind":1,"ip":0,"op":10,"st":0,"ks":{},
  "masksProperties":[{"mode":"n","pt":{"a":0,"k":{"i":[[0,0],[0,0]],"o":[[0,0],[0,0]],"v":[[0,32],[64,32]],
   "c":false}},"o":{"a":0,"k":100}}],
  "t":{"d":{"k":[{"s":{"s":20,"f":"Glyphs","t":"A","j":0,"tr":0,"lh":24,"fc":[1,0,0]},"t":0}]},
   "p":{"m":0,"f":{"a":0,"k":0},"l":{"a":0,"k":0},"r":{"a":0,"k":0}},"m":{"g":1,"a":{"a":0,"k":[0,0]}},"a":[]}}]})";

// Expressions outside the transform, shapes and masks (a text document's, a time remapping's) and layer styles: a
// drop shadow the loader builds, an inner shadow and a gradient overlay it drops.
const char* kUsesSkippedExpressionsAndStyles = R"({"v":"5.7.0","fr":25,"ip":0,"op":10,"w":64,"h":64,
 "assets":[{"id":"inner","layers":[{"ty":1,"ind":1,"ip":0,"op":10,"st":0,"sw":64,"sh":64,"sc":"#ff0000","ks":{}}]}],
 "layers":[{"ty":5,"ind":1,"ip":0,"op":10,"st":0,"ks":{},
  "t":{"d":{"x":"var $bm_rt = 'B';","k":[{"s":{"s":20,"f":"Sans","t":"A","j":0,"tr":0,"lh":24,"fc":[1,0,0]},"t":0}]},
   "p":{},"m":{"g":1,"a":{"a":0,"k":[0,0]}},"a":[]}},
  {"ty":0,"ind":2,"refId":"inner","w":64,"h":64,"ip":0,"op":10,"st":0,"ks":{},
   "tm":{"a":0,"k":0,"x":"var $bm_rt = time * 2;"}},
  {"ty":1,"ind":3,"ip":0,"op":10,"st":0,"sw":64,"sh":64,"sc":"#0000ff","ks":{},
   "sy":[{"ty":1,"nm":"Schlagschatten"},{"ty":2,"nm":"Schatten nach innen"},{"ty":8,"nm":"Verlaufsüberlagerung"}]}]})";

// A red square whose opacity names "k" twice, first as a keyframe list and then as a number: this engine reads the
// first, the web player the second, rlottie refuses the file.
const char* kRefusedByTheReference = R"({"v":"5.7.0","fr":25,"ip":0,"op":10,"w":40,"h":40,"layers":[
 {"ty":4,"ind":1,"ip":0,"op":10,"st":0,"sr":1,"ks":{"o":{"a":0,"k":[{"t":2}],"k":100},"p":{"a":0,"k":[20,20]},
  "a":{"a":0,"k":[0,0]},"s":{"a":0,"k":[100,100]},"r":{"a":0,"k":0}},
  "shapes":[{"ty":"rc","s":{"a":0,"k":[20,20]},"p":{"a":0,"k":[0,0]},"r":{"a":0,"k":0}},
   {"ty":"fl","c":{"a":0,"k":[1,0,0,1]},"o":{"a":0,"k":100}}]}]})";

std::string makeFolder(const std::string& name)
{
    const std::string folder = nqtest::workPath(name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

} // namespace

// The report named expressions only in transforms, shapes and masks, and no layer style: a text-document and a time
// remapping expression went unreported, as did the layer styles the loader drops.
TEST(BMReferenceReportTest, NamesWhatTheLoaderSkipsAndComparesThreeFrames)
{
    const std::string folder = makeFolder("corpus");
    nqtest::writeFile(folder + "/skips.json", kUsesSkippedKinds);
    nqtest::writeFile(folder + "/text.json", kUsesSkippedText);
    nqtest::writeFile(folder + "/styles.json", kUsesSkippedExpressionsAndStyles);
    nqtest::writeFile(folder + "/broken.json", R"({"v":"5.7.0","fr":25,"layers":[)");
    const nqtest::ProgramRun run = nqtest::runProgram(kTool, {folder, "32"});
    ASSERT_EQ(run.status, 0) << run.out;
    const size_t broken = run.out.find("broken.json\n  loads: engine no");
    const size_t skips = run.out.find("skips.json\n  loads: engine yes, rlottie yes\n  skipped: ");
    ASSERT_NE(broken, std::string::npos) << run.out;
    ASSERT_NE(skips, std::string::npos) << run.out;
    EXPECT_LT(broken, skips) << "files are reported in name order";
    const std::string report = run.out.substr(skips);
    for (const char* kind : {"layer 6 (audio) x1", "layer 12 (adjustment) x1", "layer 14 (light) x1",
             "shape tm (trim paths) x1", "shape rp (repeater) x1"}) {
        EXPECT_NE(report.find(kind), std::string::npos) << kind << "\n" << report;
    }
    EXPECT_TRUE(std::regex_search(run.out,
        std::regex("text.json\n  loads: engine yes, rlottie [a-z ]+\n  skipped: glyph outline fonts "
                   "\\(chars\\) x1, text on a path x1\n")))
        << run.out;
    // Only the kinds the loader drops: the drop shadow is built.
    EXPECT_TRUE(std::regex_search(run.out,
        std::regex("styles.json\n  loads: engine yes, rlottie [a-z ]+\n  skipped: expression x2, layer style "
                   "gradient overlay x1, layer style inner shadow x1\n")))
        << run.out;
    EXPECT_EQ(report.find("easing"), std::string::npos) << "easing written as arrays is read\n" << report;
    // Each frame against the web player and against rlottie.
    const auto cell = [](const char* frame) {
        return std::string(R"( \(frame )") + frame + R"(\) web \d+\.\d dB, rlottie \d+\.\d dB)";
    };
    EXPECT_TRUE(std::regex_search(
        report, std::regex("  psnr:   0%" + cell("0") + ";  50%" + cell("5") + "; 100%" + cell("9") + "\n")))
        << report;
}

TEST(BMReferenceReportTest, FileRlottieRefusesIsComparedWithTheWebPlayerAlone)
{
    const std::string folder = makeFolder("refused");
    nqtest::writeFile(folder + "/refused.json", kRefusedByTheReference);
    const nqtest::ProgramRun run = nqtest::runProgram(kTool, {folder, "40"});
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_TRUE(std::regex_search(run.out,
        std::regex("refused.json\n  loads: engine yes, rlottie no\n  skipped: -\n"
                   "  psnr:   0% \\(frame 0\\) web \\d+\\.\\d dB, rlottie none;  50% \\(frame 5\\) web \\d+\\.\\d dB, "
                   "rlottie none; 100% \\(frame 9\\) web \\d+\\.\\d dB, rlottie none\n")))
        << run.out;
}

// A limit no child process can meet: every file is reported as timed out and the report goes on to the next.
TEST(BMReferenceReportTest, FilesOverTheTimeLimitAreReportedAsTimedOut)
{
    const std::string folder = makeFolder("slow");
    nqtest::writeFile(folder + "/a.json", kUsesSkippedKinds);
    nqtest::writeFile(folder + "/b.json", kUsesSkippedKinds);
    const nqtest::ProgramRun run = nqtest::runProgram(kTool, {folder, "32", "0.001"});
    ASSERT_EQ(run.status, 0) << run.out;
    const size_t first = run.out.find("a.json\n");
    const size_t second = run.out.find("b.json\n");
    ASSERT_NE(first, std::string::npos) << run.out;
    ASSERT_NE(second, std::string::npos) << run.out;
    EXPECT_NE(run.out.find("  timed out after 0.001 s\n", first), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("  timed out after 0.001 s\n", second), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("psnr"), std::string::npos) << run.out;
}

TEST(BMReferenceReportTest, RefusesAnEmptyFolderAndBadArguments)
{
    const std::string folder = makeFolder("empty");
    const nqtest::ProgramRun empty = nqtest::runProgram(kTool, {folder}, true);
    EXPECT_EQ(empty.status, 1);
    EXPECT_NE(empty.out.find("lottie_report: no Lottie files in"), std::string::npos) << empty.out;
    for (const char* side : {"0", "x", "100000"}) {
        const nqtest::ProgramRun bad = nqtest::runProgram(kTool, {folder, side}, true);
        EXPECT_EQ(bad.status, 2) << side;
    }
    for (const char* seconds : {"0", "-1", "x", "1e9", "5s"}) {
        const nqtest::ProgramRun bad = nqtest::runProgram(kTool, {folder, "32", seconds}, true);
        EXPECT_EQ(bad.status, 2) << seconds;
    }
}

// The corpus' repro_infinite_loop.json holds rlottie up past any limit: the file is compared with the web player
// alone on a second try, and the closing table gives each file's lowest PSNR against each reference. The web
// player may loop as long on the file's last frames (frame 50 of 51 ran past 140 s on an idle machine), so the
// file is cut to its first 26 frames, which still hold rlottie up and which the web player draws.
TEST(BMReferenceReportTest, FileThatHoldsRlottieUpIsComparedWithTheWebPlayerAloneAndTabled)
{
    const std::string folder = makeFolder("rlottie_hangs");
    const std::filesystem::path hangs
        = std::filesystem::path(nqlottie::corpusFolder(NQ_SOURCE_DIR)) / "test" / "repro_infinite_loop.json";
    ASSERT_TRUE(std::filesystem::exists(hangs)) << hangs << " (the shared data folder lies beside the source)";
    const std::string text = nqtest::readFile(hangs.string());
    const std::regex outPoint(R"("op": *51([,}]))");
    ASSERT_TRUE(std::regex_search(text, outPoint)) << "the file's out point moved";
    nqtest::writeFile(folder + "/hangs.json", std::regex_replace(text, outPoint, "\"op\": 26$1"));
    nqtest::writeFile(folder + "/refused.json", kRefusedByTheReference);
    const nqtest::ProgramRun run = nqtest::runProgram(kTool, {folder, "32", "25"});
    ASSERT_EQ(run.status, 0) << run.out;
    const std::string cell = R"( \(frame \d+\) web \d+\.\d dB, rlottie none( \[blank\])?)";
    EXPECT_TRUE(std::regex_search(run.out,
        std::regex("hangs.json\n  loads: engine yes, rlottie timed out\n  skipped: shape rp \\(repeater\\) x1\n"
                   "  psnr:   0%"
            + cell + ";  50%" + cell + "; 100%" + cell + "\n")))
        << run.out;
    EXPECT_TRUE(std::regex_search(run.out,
        std::regex("\ntable: lowest PSNR[^\n]*\n  hangs.json +\\d+\\.\\d \\|      - \\| shape rp \\(repeater\\) x1\n"
                   "  refused.json +\\d+\\.\\d \\|      - \\| -\n"
                   "summary: 2 files, 2 compared with the web player, median \\d+\\.\\d dB, \\d at 30 dB or more")))
        << run.out;
}
