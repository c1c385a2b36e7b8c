#include "MediaTestSupport.h"
#include "support/LimitedRun.h"
#include "template/ProcessUtil.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

const std::string kExampleDir = std::string(NQ_EXAMPLES_DIR) + "/edit_document";

struct ToolRun {
    int status = -1;
    std::string log; // standard output and error
};

ToolRun renderEdit(const std::vector<std::string>& args)
{
    const nqtest::ProgramRun run = nqtest::runProgram(NQ_RENDER_EDIT_TOOL, args, true);
    return {run.status, run.out};
}

bool exists(const std::string& path)
{
    struct stat st { };
    return stat(path.c_str(), &st) == 0;
}

// A copy of the example edit in a folder of its own, with the media its script makes there.
std::string exampleCopy(const std::string& name)
{
    const std::string folder = mediatest::scratchPath(name);
    EXPECT_TRUE(mediatest::run("rm -rf '" + folder + "' && mkdir -p '" + folder + "' && cp '" + kExampleDir
        + "/edit.json' '" + kExampleDir + "/make_media.sh' '" + folder + "/' && '" + folder + "/make_media.sh'"));
    return folder;
}

// RGB of the pixel (x, y) of frame `index` (x and y even: the chroma planes are halved).
std::vector<int> pixelAt(const std::string& video, int index, int x, int y)
{
    const std::string raw = mediatest::scratchPath("edit-frame.rgb");
    std::vector<int> rgb;
    if (mediatest::run("ffmpeg -hide_banner -loglevel error -nostdin -y -i '" + video + "' -vf 'select=eq(n\\,"
            + std::to_string(index) + "),crop=2:2:" + std::to_string(x) + ":" + std::to_string(y)
            + "' -frames:v 1 -f rawvideo -pix_fmt rgb24 '" + raw + "'")) {
        const std::vector<uint8_t> bytes = mediatest::readBytes(raw);
        for (size_t i = 0; i < 3 && i < bytes.size(); ++i) {
            rgb.push_back(bytes[i]);
        }
    }
    unlink(raw.c_str());
    return rgb;
}

bool near(const std::vector<int>& rgb, std::vector<int> want, int tolerance)
{
    if (rgb.size() != want.size()) {
        return false;
    }
    for (size_t i = 0; i < rgb.size(); ++i) {
        if (std::abs(rgb[i] - want[i]) > tolerance) {
            return false;
        }
    }
    return true;
}

} // namespace

TEST(RenderEditToolTest, ExampleEditExportsAtTheDocumentSizeWithItsKeyframedCard)
{
    const std::string folder = exampleCopy("edit_example");
    const std::string out = mediatest::scratchPath("edit_example.mp4");
    const ToolRun run = renderEdit({folder + "/edit.json", out});
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_NE(run.log.find("render_edit: exporting (100%)"), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("render_edit: wrote 90 frames of 640x360 at 30 fps"), std::string::npos) << run.log;

    const rapidjson::Document info = mediatest::probe(out, "-count_frames");
    const rapidjson::Value* video = mediatest::streamOfType(info, "video");
    ASSERT_NE(video, nullptr) << out;
    EXPECT_EQ(mediatest::text(*video, "codec_name"), "h264");
    EXPECT_EQ(mediatest::number(*video, "width"), 640);
    EXPECT_EQ(mediatest::number(*video, "height"), 360);
    EXPECT_EQ(mediatest::number(*video, "nb_read_frames"), 90);
    // The orange card is not shown before 0.5 s and moves right from x = 120 to 520 over its 2 s.
    const std::vector<int> orange = {255, 165, 0};
    EXPECT_FALSE(near(pixelAt(out, 5, 120, 270), orange, 40));
    EXPECT_TRUE(near(pixelAt(out, 30, 220, 270), orange, 40));
    EXPECT_TRUE(near(pixelAt(out, 60, 420, 270), orange, 40));
    EXPECT_FALSE(near(pixelAt(out, 60, 220, 270), orange, 40));
    mediatest::run("rm -rf '" + folder + "' '" + out + "'");
}

// The tool built the edit at 0 x 0 x 0 before the document gave it a size, which logged two errors on every export.
TEST(RenderEditToolTest, ASuccessfulExportPrintsNoErrorLine)
{
    const std::string folder = exampleCopy("edit_quiet");
    const std::string out = mediatest::scratchPath("edit_quiet.mp4");
    const ToolRun run = renderEdit({folder + "/edit.json", out});
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_EQ(run.log.find("[ERROR]"), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("do not create source manager"), std::string::npos) << run.log;
    mediatest::run("rm -rf '" + folder + "' '" + out + "'");
}

// A picture track whose file holds a picture the image reader cannot decode (an RLE8 BMP closed as ImageMagick
// writes it) was exported without its picture, with status 0; a missing track fails the export, and so does it.
TEST(RenderEditToolTest, APictureThatDoesNotDecodeFailsTheExportAndIsNamed)
{
    const std::string folder = exampleCopy("edit_undecoded");
    const std::string out = mediatest::scratchPath("edit_undecoded.mp4");
    ASSERT_TRUE(
        mediatest::run("convert -size 160x90 xc:orange -type Palette -compress RLE 'BMP3:" + folder + "/card.bmp'"));
    std::string text;
    {
        std::ifstream in(folder + "/edit.json");
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const size_t at = text.find("\"path\":\"card.png\"");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 17, "\"path\":\"card.bmp\"");
    std::ofstream(folder + "/edit.json") << text;
    const ToolRun run = renderEdit({folder + "/edit.json", out});
    EXPECT_EQ(run.status, 1) << run.log;
    EXPECT_NE(run.log.find("render_edit: the picture " + folder + "/card.bmp does not decode"), std::string::npos)
        << run.log;
    EXPECT_FALSE(exists(out));
    mediatest::run("rm -rf '" + folder + "' '" + out + "'");
}

TEST(RenderEditToolTest, FailuresGiveOneLineAndAStatus)
{
    const std::string folder = exampleCopy("edit_failures");
    const std::string out = mediatest::scratchPath("edit_never.mp4");
    auto document = [&](const std::string& name, const std::string& text) {
        const std::string path = folder + "/" + name;
        std::ofstream(path) << text;
        return path;
    };
    // The clip of the example named from outside the document's folder.
    const std::string other = mediatest::scratchPath("edit_failures_other");
    mediatest::run("mkdir -p '" + other + "' && cp '" + folder + "/card.png' '" + other + "/'");
    std::string example;
    {
        std::ifstream in(folder + "/edit.json");
        example.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string outside = example;
    outside.replace(outside.find("\"path\":\"clip.mp4\""), 17, "\"path\":\"" + folder + "/clip.mp4\"");
    const std::string outsidePath = other + "/outside.json";
    std::ofstream(outsidePath) << outside;

    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
        bool onlyLine;
    };
    const Case cases[] = {
        {{folder + "/none.json", out}, 1, "render_edit: cannot read " + folder + "/none.json", true},
        {{folder, out}, 1, "render_edit: cannot read " + folder, true},
        {{document("text.json", "not json"), out}, 1, "render_edit: not an editing document", true},
        {{document("array.json", "[1]"), out}, 1, "render_edit: not an editing document", true},
        {{document("cut.json", example.substr(0, example.size() / 2)), out}, 1, "render_edit: not an editing document",
            true},
        {{document("nobase.json", R"({"options":{"width":64,"height":64,"fps":30}})"), out}, 1,
            "render_edit: the document has no \"base\" composite", true},
        {{document("nosize.json", R"({"base":{}})"), out}, 1, "render_edit: the edit's size 0x0 is out of range",
            false},
        {{document("empty.json", R"({"options":{"width":64,"height":64,"fps":30},"base":{"dur_f":0}})"), out}, 1,
            "render_edit: the edit has no frames", false},
        {{document(
              "forever.json", R"({"options":{"width":64,"height":64,"fps":30},"base":{"dur_f":2700000,"fps":30}})"),
             out},
            1, "render_edit: the edit lasts longer than a day (2700000 frames at 30 fps)", false},
        {{folder + "/edit.json", "/no/such/folder/out.mp4"}, 1, "render_edit: cannot write /no/such/folder/out.mp4",
            false},
        {{outsidePath, out}, 1, "render_edit: 1 of 2 tracks could not be loaded", false},
        {{folder + "/edit.json"}, 2, "render_edit: an editing document and an output are needed", true},
        {{folder + "/edit.json", mediatest::scratchPath("out.avi")}, 2, "render_edit: the output must be a .mp4 file",
            true},
        {{folder + "/edit.json", out, "--size", "64x64"}, 2, "render_edit: unknown option --size", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const ToolRun run = renderEdit(c.args);
        EXPECT_EQ(run.status, c.status) << run.log;
        const size_t at = run.log.find(c.message);
        ASSERT_NE(at, std::string::npos) << run.log;
        if (c.onlyLine) {
            EXPECT_EQ(at, 0u) << run.log;
            EXPECT_EQ(run.log.find('\n'), run.log.size() - 1) << run.log;
        }
        EXPECT_FALSE(exists(out));
    }
    mediatest::run("rm -rf '" + folder + "' '" + other + "'");
}

// Each stacked 640 x 360 video track held about 12 MB, 1,001 of them 12.5 GB: under a 3 GB address-space limit the
// export ended in a crash. The tracks past the edit's texture budget are refused with the reason, and the tool
// fails with a status before it exports anything.
TEST(RenderEditToolTest, AThousandStackedVideoTracksUnderAnAddressSpaceLimitFailWithAReason)
{
    if (const char* reason = nqtest::addressLimitUnsupported()) {
        GTEST_SKIP() << reason;
    }
    const std::string folder = mediatest::scratchPath("thousand_tracks");
    ASSERT_TRUE(mediatest::run("rm -rf '" + folder + "' && mkdir -p '" + folder + "'"));
    ASSERT_TRUE(
        mediatest::run("ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i "
                       "testsrc=size=640x360:rate=30:duration=1 -c:v libx264 -preset ultrafast -pix_fmt yuv420p '"
            + folder + "/clip.mp4'"));
    std::string tracks;
    std::string groups;
    std::string resources;
    for (int i = 0; i < 1001; ++i) {
        const std::string n = std::to_string(i);
        tracks += std::string(i > 0 ? "," : "") + "{\"type\":0,\"base\":{\"id\":\"t" + n
            + "\",\"t_sta\":0.0,\"t_dur\":1.0},\"media\":{\"pack\":\"r" + n + "\"}}";
        groups += std::string(i > 0 ? "," : "") + "{\"id\":\"g" + n + "\",\"enable\":true,\"tracks\":[\"t" + n + "\"]}";
        resources
            += std::string(i > 0 ? "," : "") + "{\"type\":4,\"link_id\":\"r" + n + "\",\"path\":\"c" + n + ".mp4\"}";
        // A file of its own for each track, as a user's clips are.
        std::filesystem::create_hard_link(folder + "/clip.mp4", folder + "/c" + n + ".mp4");
    }
    std::ofstream(folder + "/edit.json") << "{\"options\":{\"width\":640,\"height\":360,\"fps\":30},\"composite\":[],"
                                            "\"base\":{\"name\":\"main\",\"width\":640,\"height\":360,\"dur_f\":30,"
                                            "\"fps\":30.0,\"tracks\":["
                                         << tracks << "],\"groups\":[" << groups << "]},\"resources\":[" << resources
                                         << "]}";
    const nqtest::LimitedRun run
        = nqtest::runLimited(NQ_RENDER_EDIT_TOOL, {folder + "/edit.json", folder + "/out.mp4"}, size_t(3000000000));
    EXPECT_FALSE(run.killed);
    EXPECT_EQ(run.signal, 0) << run.out.substr(run.out.size() > 3000 ? run.out.size() - 3000 : 0);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("track json: the track t47 is refused: shown with the tracks beside it from 0.000 s to "
                           "1.000 s, its pictures would hold 520 MiB, more than the edit's texture budget of 512 MiB"),
        std::string::npos)
        << run.out.substr(0, 3000);
    EXPECT_NE(run.out.find("render_edit: 954 of 1001 tracks could not be loaded"), std::string::npos);
    EXPECT_FALSE(exists(folder + "/out.mp4"));
}
