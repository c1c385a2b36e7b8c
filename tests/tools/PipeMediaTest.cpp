// Named pipes where templates and editing documents name media: the tools refuse them and end. The pipes are only
// made here, never opened: a tool that opened one would wait for a writer, and is killed at the test's deadline.
#include "MediaTestSupport.h"
#include "template/ProcessUtil.h"
#include "template/TemplateTestUtil.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kBin = std::string(NQ_BINARY_DIR) + "/bin/";

std::string makeFolder(const std::string& name)
{
    const std::string folder = nqtest::workPath(name) + "/";
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

void makePipe(const std::string& path)
{
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
}

void makeFile(const std::string& path, const std::string& ffmpegInput)
{
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_TRUE(mediatest::run("ffmpeg -hide_banner -loglevel error -nostdin -y " + ffmpegInput + " '" + path + "'"))
        << path;
}

const char* const kPicture = "-f lavfi -i color=c=red:s=20x10 -frames:v 1";

// A JX1 or JX2 template of one layer showing the asset photo (num files of an image sequence when num > 1).
std::string templateText(bool jx1, const std::string& name, int num)
{
    const std::string asset = "{'key': 'photo', 'type': 1, 'name': '" + name + "', 'size': [20, 10]"
        + (num > 1 ? ", 'num': " + std::to_string(num) + ", 'fps': 25" : std::string()) + "}";
    if (jx1) {
        return nqtest::q("{'config_v': 2, 'type': 1, 'fps': 25, 'size': [64, 48], 'duration': 50, 'main': 'main', "
                         "'comps': [{'name': 'main', 'size': [64, 48], 'layers': [{'type': 1, 'source': 'photo', "
                         "'range': [0, 0, 50]}]}], 'assets': ["
            + asset + "]}");
    }
    return nqtest::q("{'config_v': 3, 'type': 1, 'fps': 25, 'size': [64, 48], 'duration': 50, 'main': 'main', "
                     "'comps': [{'name': 'main', 'size': [64, 48], 'layers': [{'l': 0, 'f': 3, 'a': 1, 's': 'photo', "
                     "'r': [0, 0, 50]}]}], 'assets': ["
        + asset + "]}");
}

// A Lottie file of one image layer showing images/photo.png.
const char* const kLottie = R"({"v":"5.7.0","fr":25,"ip":0,"op":50,"w":64,"h":48,
 "assets":[{"id":"photo","w":20,"h":10,"u":"images/","p":"photo.png","e":0}],
 "layers":[{"ty":2,"ind":1,"refId":"photo","ip":0,"op":50,"st":0,"sr":1,
  "ks":{"o":{"a":0,"k":100},"p":{"a":0,"k":[32,24]},"a":{"a":0,"k":[10,5]},"s":{"a":0,"k":[100,100]},
   "r":{"a":0,"k":0}}}]})";

// An editing document of one track over the resource path (type: the track's; kind: the resource's).
std::string editText(const std::string& track, const std::string& resources)
{
    return R"({"options":{"width":64,"height":48,"fps":25},"composite":[],"base":{"name":"main","width":64,)"
           R"("height":48,"dur_f":25,"fps":25.0,"tracks":[)"
        + track + R"(]},"resources":[)" + resources + "]}";
}

std::string mediaEdit(const std::string& path)
{
    return editText(R"({"type":0,"base":{"id":"m","t_sta":0.0,"t_dur":1.0},"media":{"pack":"m"}})",
        R"({"type":4,"link_id":"m","path":")" + path + R"("})");
}

std::string audioEdit(const std::string& path)
{
    return editText(
        R"({"type":3,"pack":"a","id":"a","start":0,"dur":1})", R"({"type":3,"link_id":"a","path":")" + path + R"("})");
}

std::string fontEdit(const std::string& path)
{
    return editText(R"({"type":2,"base":{"id":"t","t_sta":0.0,"t_dur":1.0},"text_o":{"t_attr":{"cont":"Hi",)"
                    R"("f_file":")"
            + path + R"("}}})",
        "");
}

struct Case {
    const char* what;
    std::string tool; // template_info, render_frame or render_edit
    std::function<std::string(const std::string& folder)> make; // makes the fixture, returns the tool's input
    const char* pipe; // the pipe, relative to the folder
    int status; // the exit status, -1 for any
};

} // namespace

// Every kind of media a template or an editing document names is opened only when it is a regular file: the tool
// refuses a pipe with the reason and ends, where it used to wait for a writer forever. A picture a template cannot
// show so fails the tool (template_info said "valid": true, render_frame ended 0); a music file so is left out.
TEST(PipeMediaTest, APipeWhereMediaIsNamedIsRefusedAndTheToolEnds)
{
    const auto write = [](const std::string& path, const std::string& text) {
        fs::create_directories(fs::path(path).parent_path());
        nqtest::writeFile(path, text);
    };
    const auto jx = [&](bool jx1, const std::string& name, int num) {
        return [=](const std::string& folder) {
            write(folder + (jx1 ? "config.json" : "jx.json"), templateText(jx1, name, num));
            return folder;
        };
    };
    const auto sequence = [&](bool jx1) {
        return [=](const std::string& folder) {
            makeFile(folder + "assets/photo_0.png", kPicture);
            return jx(jx1, "photo.png", 2)(folder);
        };
    };
    const auto lottie = [&](const std::string& folder) {
        write(folder + "data.json", kLottie);
        return folder;
    };
    const auto edit = [&](std::function<std::string(const std::string&)> text, const char* name) {
        return [=](const std::string& folder) {
            write(folder + "edit.json", text(name));
            return folder + "edit.json";
        };
    };
    const auto music = [&](const std::string& folder) {
        makeFile(folder + "assets/photo.png", kPicture);
        return jx(false, "photo.png", 1)(folder);
    };
    const Case cases[] = {
        {"jx2 picture", "template_info", jx(false, "photo.png", 1), "assets/photo.png", 1},
        {"jx2 picture drawn", "render_frame", jx(false, "photo.png", 1), "assets/photo.png", 1},
        {"jx2 video", "render_frame", jx(false, "clip.mp4", 1), "assets/clip.mp4", 1},
        {"jx2 gif", "render_frame", jx(false, "anim.gif", 1), "assets/anim.gif", 1},
        {"jx2 image sequence", "render_frame", sequence(false), "assets/photo_1.png", 1},
        {"jx2 music", "template_info", music, "music.mp3", 0},
        {"jx1 picture", "template_info", jx(true, "photo.png", 1), "assets/photo.png", 1},
        {"jx1 picture drawn", "render_frame", jx(true, "photo.png", 1), "assets/photo.png", 1},
        {"jx1 image sequence", "render_frame", sequence(true), "assets/photo_1.png", 1},
        {"lottie picture", "template_info", lottie, "images/photo.png", 1},
        {"lottie picture drawn", "render_frame", lottie, "images/photo.png", 1},
        {"edit picture", "render_edit", edit(mediaEdit, "card.png"), "card.png", 1},
        {"edit video", "render_edit", edit(mediaEdit, "clip.mp4"), "clip.mp4", 1},
        {"edit gif", "render_edit", edit(mediaEdit, "anim.gif"), "anim.gif", 1},
        {"edit sound", "render_edit", edit(audioEdit, "tone.wav"), "tone.wav", 1},
        {"edit font", "render_edit", edit(fontEdit, "font.ttf"), "font.ttf", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string name = c.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        const std::string folder = makeFolder(name);
        makePipe(folder + c.pipe);
        const std::string input = c.make(folder);
        std::vector<std::string> args{input};
        if (c.tool == "render_frame") {
            args = {input, "0.5", folder + "frame.png"};
        } else if (c.tool == "render_edit") {
            args = {input, folder + "out.mp4"};
        }
        const std::string tool = c.tool == "render_edit" ? std::string(NQ_RENDER_EDIT_TOOL) : kBin + c.tool;
        const nqtest::ProgramRun run = nqtest::runProgram(tool, args, true);
        EXPECT_FALSE(run.stopped) << c.tool << " waited on the pipe\n" << run.out;
        if (run.stopped) {
            continue;
        }
        if (c.status >= 0) {
            EXPECT_EQ(run.status, c.status) << run.out;
        } else {
            EXPECT_GE(run.status, 0) << run.out;
        }
        EXPECT_NE(run.out.find("not a regular file"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find(fs::path(c.pipe).filename().string()), std::string::npos) << "the pipe is named\n"
                                                                                         << run.out;
        if (c.tool == "template_info") {
            // A picture asset that is a pipe makes the template invalid; a music file that is one is only left out.
            EXPECT_NE(run.out.find(c.status == 0 ? "\"valid\": true" : "\"valid\": false"), std::string::npos)
                << run.out;
        }
        if (std::string(c.what) == "jx2 music") {
            EXPECT_EQ(run.out.find("\"musicFile\": \"" + folder + c.pipe), std::string::npos) << run.out;
        }
    }
}
