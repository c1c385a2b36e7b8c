/*
 * Runs the render_edit tool as a separate program on editing documents and checks its exit status,
 * what it printed and the MP4 file it wrote or left out. The helpers compose JSON text for a
 * document or a template folder, put it in a scratch folder beside its media and start the tool
 * with the document and the output path. Successful exports are judged from outside, by the probed
 * streams and by single pixels decoded with ffmpeg; failures by the line that gives the cause and
 * by the absence of an output file. The tests share nothing but the scratch area, where each uses
 * folder names of its own.
 */
#include "MediaTestSupport.h"
#include "support/LimitedRun.h"
#include "template/ProcessUtil.h"

#include <QImage>

#include <rapidjson/pointer.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Holds edit.json and make_media.sh; exampleCopy copies both out, so the media the script makes
// does not land in the examples folder.
const std::string kExampleDir = std::string(NQ_EXAMPLES_DIR) + "/edit_document";

// What one run of the tool left behind. The status starts at -1, which no test here expects, so a
// value that was not filled in cannot pass for a result.
struct ToolRun {
    int status = -1;
    std::string log; // standard output and error
};

// Runs the tool to its end or to the deadline of runProgram. A run that was stopped gets a note at
// the end of its log, so the assertions that print the log on a failure also tell a hang from a
// wrong status.
ToolRun renderEdit(const std::vector<std::string>& args)
{
    const nqtest::ProgramRun run = nqtest::runProgram(NQ_RENDER_EDIT_TOOL, args, true);
    return {run.status, run.stopped ? run.out + "\n(stopped at the deadline)" : run.out};
}

// Replaces the file's whole content. The stream is a temporary that closes at the end of the
// statement, so the text is on file before the tool is started. Folders are not created here: the
// caller makes them first.
void writeText(const std::string& path, const std::string& text)
{
    std::ofstream(path) << text;
}

// An editing document of 64 x 48 at fps frames a second, seconds long, holding one track of kind type (its
// members after "base" in members) and the resources given.
std::string oneTrackEdit(int type, const std::string& members, const std::string& resources, int fps = 25,
    double seconds = 1.0, const std::string& options = "")
{
    // Adding 0.5 before the cast rounds to the nearest frame, halves upwards: 25 fps for 1.0 s
    // gives 25.5, cut to 25, and 25 fps for 0.5 s gives 13.0, so 13.
    const std::string frames = std::to_string(static_cast<long long>(fps * seconds + 0.5));
    // The parameters are spliced in as raw JSON, so options has to begin with its own comma, while
    // members and resources must not. The track's id is fixed as "x": the group at the end refers
    // to it, and the lost-picture test looks for that name in the log. The rate in "base" gets
    // ".0" appended to the integer's text, so it reads as 25.0.
    return R"({"options":{"width":64,"height":48,"fps":)" + std::to_string(fps) + options
        + R"(},"composite":[],"base":{"name":"main","width":64,"height":48,"dur_f":)" + frames
        + R"(,"fps":)" + std::to_string(fps) + R"(.0,"tracks":[{"type":)" + std::to_string(type)
        + R"(,"base":{"id":"x","t_sta":0.0,"t_dur":)" + std::to_string(seconds) + "}," + members
        + R"(}],"groups":[{"id":"g","enable":true,"au_enable":true,"tracks":["x"]}]},"resources":[)" + resources
        + "]}";
}

// A media track showing a file.
std::string mediaEdit(const std::string& path)
{
    // The track's "pack" and the resource's "link_id" are the same "p", which ties the file to the
    // track. The tests pass bare file names of files that lie beside edit.json.
    return oneTrackEdit(0, R"("media":{"pack":"p"})", R"({"type":4,"link_id":"p","path":")" + path + R"("})");
}

// A JX2 template folder of 40 x 20, 1 s at 25 fps, of one layer showing assets/<picture>: a sticker template (type
// 128), a text bubble (type 1024, with the text layer "title" its bubble names above the picture) or a plain one.
enum class TemplateKind { Plain, Sticker, Bubble };
// Writes only jx.json and the empty assets folder. Copying the picture in is left to the caller,
// which is how a template with a missing picture is made.
void pictureTemplate(const std::string& folder, const std::string& picture, TemplateKind kind)
{
    const bool sticker = kind == TemplateKind::Sticker;
    const bool bubble = kind == TemplateKind::Bubble;
    // A transform group with the given anchor, placed at (20,10), the middle of the 40 x 20
    // template, at 100 % scale and without rotation. The picture layer passes the anchor (20,10),
    // its own middle, so a 40 x 20 picture covers the template exactly; the text layer passes
    // (0,0).
    const auto transform = [](int x, int y) {
        return R"({"m":"ADBE Transform Group","g":1,"gs":[{"m":"ADBE Anchor Point","g":0,"t":1,"v":[)"
            + std::to_string(x) + "," + std::to_string(y)
            + R"(,0]},{"m":"ADBE Position","g":0,"t":1,"v":[20,10,0]},{"m":"ADBE Scale","g":0,"t":1,"v":[100,100,100]},)"
              R"({"m":"ADBE Rotate Z","g":0,"t":1,"v":0}]})";
    };
    // Begins with a comma because it follows the picture layer inside the "layers" array. Its
    // source "title" has to agree with the bubble's "text_source" and with the key of the second
    // asset below.
    const std::string text = R"(,{"l":3,"f":7,"a":2,"s":"title","r":[0,0,1],"ss":{"m":"ADBE Text Layer","g":1,"gs":[)"
        + transform(0, 0)
        + R"(,{"m":"ADBE Text Properties","g":1,"gs":[{"m":"ADBE Text Document","g":0,"t":12,)"
          R"("v":{"c":"Bubble","s":12,"fi":"#FF000000"}}]}]}})";
    // This text is spliced in directly after "type":, so the bubble's value can bring a second
    // member, "mod_type", along with the number.
    const char* type = sticker ? "128" : bubble ? R"(1024,"mod_type":6)" : "1";
    const char* uuid = sticker ? "s" : bubble ? "b" : "t";
    // Creates the template folder and its assets folder in one go; the write of jx.json that
    // follows needs the first of them.
    mediatest::run("mkdir -p '" + folder + "/assets'");
    // The optional parts for a sticker or a bubble carry their own leading commas and are replaced
    // by empty text for the other kinds, so the document stays valid JSON whichever kind is asked
    // for.
    writeText(folder + "/jx.json",
        std::string(R"({"config_v":3,"type":)") + type
            + R"(,"fps":25,"size":[40,20],"duration":25,"main":"main","uuid":")" + uuid + R"(-uuid")"
            + (sticker ? R"(,"sticker":{"anchor":1,"position":[0,0],"loop":true})" : "")
            + (bubble ? R"(,"bubble":{"text_source":"title"})" : "")
            + R"(,"comps":[{"name":"main","id":1,"fps":25,"duration":25,"size":[40,20],"layers":[{"l":0,"f":7,"a":1,)"
              R"("s":"photo","r":[0,0,1],"ss":{"m":"ADBE AV Layer","g":1,"gs":[)"
            + transform(20, 10) + "]}}" + (bubble ? text : "") + R"(]}],"assets":[{"key":"photo","type":1,"name":")"
            + picture + R"(","size":[40,20]})"
            + (bubble ? R"(,{"key":"title","type":6,"name":"title","size":[40,20]})" : "") + "]}");
}

// True for a path of any kind, a folder included. Any failure of stat counts as not there.
bool exists(const std::string& path)
{
    struct stat st { };
    return stat(path.c_str(), &st) == 0;
}

// A copy of the example edit in a folder of its own, with the media its script makes there.
std::string exampleCopy(const std::string& name)
{
    // The old folder is removed first, so nothing of an earlier run is mixed in. The steps are
    // chained with &&, so a failed copy or script fails the whole command. The check is an EXPECT
    // because a gtest ASSERT returns without a value and so cannot stand in a function that
    // returns a string; the folder's path is returned even when the check failed.
    const std::string folder = mediatest::scratchPath(name);
    EXPECT_TRUE(mediatest::run("rm -rf '" + folder + "' && mkdir -p '" + folder + "' && cp '" + kExampleDir
        + "/edit.json' '" + kExampleDir + "/make_media.sh' '" + folder + "/' && '" + folder + "/make_media.sh'"));
    return folder;
}

// RGB of the pixel (x, y) of frame `index` (x and y even: the chroma planes are halved).
std::vector<int> pixelAt(const std::string& video, int index, int x, int y)
{
    // ffmpeg picks the frame by its number counted from 0, crops 2 x 2 pixels at (x, y) and writes
    // them as raw RGB: 12 bytes, of which the first three are the top left pixel. The comma in
    // eq(n\,index) is escaped because a bare one would end the select filter. A failed command or
    // an empty file gives an empty vector, which the caller has to expect.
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

// Compares channel by channel, the tolerance included. With orange (255,165,0) and 40, red may go
// down to 215, green lie from 125 to 205 and blue reach 40, which leaves room for the shifts of
// lossy video. An empty reading from pixelAt differs in size from a colour of three values and so
// does not match.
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

// Exports the example as it is and checks the result at three levels: the tool's own lines, the
// stream's properties and the place of a moving card at chosen frames.
TEST(RenderEditToolTest, ExampleEditExportsAtTheDocumentSizeWithItsKeyframedCard)
{
    const std::string folder = exampleCopy("edit_example");
    const std::string out = mediatest::scratchPath("edit_example.mp4");
    const ToolRun run = renderEdit({folder + "/edit.json", out});
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_NE(run.log.find("render_edit: exporting (100%)"), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("render_edit: wrote 90 frames of 640x360 at 30 fps"), std::string::npos) << run.log;

    // The option makes ffprobe decode the stream and count its frames, which fills nb_read_frames;
    // the count is thus of frames that can be read and not a figure from the header.
    const rapidjson::Document info = mediatest::probe(out, "-count_frames");
    const rapidjson::Value* video = mediatest::streamOfType(info, "video");
    ASSERT_NE(video, nullptr) << out;
    EXPECT_EQ(mediatest::text(*video, "codec_name"), "h264");
    EXPECT_EQ(mediatest::number(*video, "width"), 640);
    EXPECT_EQ(mediatest::number(*video, "height"), 360);
    EXPECT_EQ(mediatest::number(*video, "nb_read_frames"), 90);
    // The orange card is not shown before 0.5 s and moves right from x = 120 to 520 over its 2 s.
    const std::vector<int> orange = {255, 165, 0};
    // At 30 fps, frame 5 is at 0.17 s, before the card appears. The card moves 400 pixels in 2 s,
    // so 200 a second: frame 30 is at 1.0 s, 0.5 s into the move, at 120 + 100 = 220; frame 60 is
    // at 2.0 s, 1.5 s in, at 120 + 300 = 420. The last check shows that the card has left 220 by
    // then, so it moved and was not merely stretched over both places.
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
    // The status is asserted first: the absence of error lines below only means something for an
    // export that went through.
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_EQ(run.log.find("[ERROR]"), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("do not create source manager"), std::string::npos) << run.log;
    mediatest::run("rm -rf '" + folder + "' '" + out + "'");
}

// The tool decoded the files of media tracks again itself, skipping GIFs, and looked at no other kind of track: a
// sticker, a template or a text track's bubble whose picture is an RLE8 BMP the image reader refuses (drawn black), a
// GIF cut to 100 bytes ("Gif(...) not valid") and PNGs of 1 x 100,000 and 100,000 x 1 ("does not fit a texture", 25
// black frames) exported with status 0. The engine says which pictures each track was to show and did not make, and the
// tool fails naming each; the same tracks with a picture that draws export.
TEST(RenderEditToolTest, ATrackOfAnyKindThatLostAPictureFailsTheExportAndIsNamed)
{
    const std::string folder = mediatest::scratchPath("edit_lost_pictures");
    ASSERT_TRUE(mediatest::run("rm -rf '" + folder + "' && mkdir -p '" + folder + "'"));
    ASSERT_TRUE(mediatest::run("convert -size 40x20 xc:orange -type Palette -compress RLE 'BMP3:" + folder + "/card.bmp'"));
    ASSERT_TRUE(mediatest::run("convert -size 40x20 xc:orange 'PNG24:" + folder + "/card.png'"));
    // Cutting a whole GIF keeps the signature at its start, so the file still looks like a GIF,
    // but not the frames behind it. The whole file stays as the counterpart that has to export.
    ASSERT_TRUE(mediatest::run("ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i testsrc=s=64x48:r=10:d=1 '"
        + folder + "/full.gif' && head -c 100 '" + folder + "/full.gif' > '" + folder + "/cut.gif'"));
    // At four bytes a pixel this picture takes only 400,000 bytes, so it is the length of one side
    // and not the amount of data that is put to the test. Rotating it by 90 degrees gives the
    // 100,000 x 1 counterpart.
    QImage tall(1, 100000, QImage::Format_RGB32);
    tall.fill(QColor(255, 165, 0));
    ASSERT_TRUE(tall.save(QString::fromStdString(folder + "/tall.png")));
    ASSERT_TRUE(tall.transformed(QTransform().rotate(90)).save(QString::fromStdString(folder + "/wide.png")));
    // The prefix and the picture's name together form the template folder's name, such as
    // "sticker_card.bmp". The documents below name that folder, not a picture file, as their
    // resource.
    const std::pair<TemplateKind, std::string> kinds[]
        = {{TemplateKind::Sticker, "sticker_"}, {TemplateKind::Plain, "template_"}, {TemplateKind::Bubble, "bubble_"}};
    for (const char* picture : {"card.bmp", "card.png", "gone.png"}) {
        for (const auto& kind : kinds) {
            pictureTemplate(folder + "/" + kind.second + picture, picture, kind.first);
            // gone.png is named and not there: the loader makes no source for it.
            if (std::string(picture) != "gone.png") {
                mediatest::run(
                    "cp '" + folder + "/" + picture + "' '" + folder + "/" + kind.second + picture + "/assets/'");
            }
        }
    }
    // This lambda and the two after it pair a track type with the resource type that belongs to
    // it: sticker track 1 with resource 5, template track 4 with resource 15, text track 2 with
    // resource 7. In each the link is the shared "p".
    const auto sticker = [](const std::string& name) {
        return oneTrackEdit(1, R"("sticker":{"pack":"p"})", R"({"type":5,"link_id":"p","path":")" + name + R"("})");
    };
    const auto templ = [](const std::string& name) {
        return oneTrackEdit(4, R"("template":{"pack":"p"})", R"({"type":15,"link_id":"p","path":")" + name + R"("})");
    };
    const auto bubble = [](const std::string& name) {
        return oneTrackEdit(2, R"("text_o":{"t_attr":{"cont":"Hi"},"t_anims":{"bubble":{"pack":"p"},"t_anims":[]}})",
            R"({"type":7,"link_id":"p","path":")" + name + R"("})");
    };
    struct Case {
        const char* what;
        std::string document;
        const char* lost; // the file named, empty when the export succeeds
    };
    const Case cases[] = {
        {"media track, RLE8 BMP", mediaEdit("card.bmp"), "card.bmp"},
        {"sticker track, RLE8 BMP", sticker("sticker_card.bmp"), "card.bmp"},
        {"template track, RLE8 BMP", templ("template_card.bmp"), "card.bmp"},
        {"text track, bubble of an RLE8 BMP", bubble("bubble_card.bmp"), "card.bmp"},
        {"sticker track, missing picture", sticker("sticker_gone.png"), "gone.png"},
        {"template track, missing picture", templ("template_gone.png"), "gone.png"},
        {"text track, bubble of a missing picture", bubble("bubble_gone.png"), "gone.png"},
        {"media track, GIF cut to 100 bytes", mediaEdit("cut.gif"), "cut.gif"},
        {"media track, 1 x 100000 PNG", mediaEdit("tall.png"), "tall.png"},
        {"media track, 100000 x 1 PNG", mediaEdit("wide.png"), "wide.png"},
        {"media track, PNG", mediaEdit("card.png"), ""},
        {"sticker track, PNG", sticker("sticker_card.png"), ""},
        {"template track, PNG", templ("template_card.png"), ""},
        {"text track, bubble of a PNG", bubble("bubble_card.png"), ""},
        {"media track, GIF", mediaEdit("full.gif"), ""},
    };
    const std::string out = folder + "/out.mp4";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeText(folder + "/edit.json", c.document);
        // The output path is the same for all cases. Removing the file first makes the checks for
        // its presence or absence speak of this run alone.
        unlink(out.c_str());
        const ToolRun run = renderEdit({folder + "/edit.json", out});
        if (*c.lost == '\0') {
            EXPECT_EQ(run.status, 0) << run.log;
            EXPECT_TRUE(exists(out));
            continue;
        }
        EXPECT_EQ(run.status, 1) << run.log;
        const size_t named = run.log.find("render_edit: the track x lost a picture of ");
        ASSERT_NE(named, std::string::npos) << run.log;
        // Cuts out the one line about track x, so that the file name has to stand in that line and
        // not just anywhere in the log. Without a newline after it, find returns npos and the
        // length is larger than what remains, so substr takes the rest.
        const std::string line = run.log.substr(named, run.log.find('\n', named) - named);
        // The slash before and the colon after the name pin it as the last part of a path: a
        // template folder such as sticker_card.bmp does not satisfy the check for card.bmp.
        EXPECT_NE(line.find(std::string("/") + c.lost + ": "), std::string::npos) << line;
        // The track spans 25 frames, yet the count has to be 1: a lost picture is counted once,
        // not once for each frame it is missing from.
        EXPECT_NE(run.log.find("render_edit: 1 picture was not drawn: " + out + " is not written\n"), std::string::npos)
            << run.log;
        EXPECT_FALSE(exists(out));
    }
    mediatest::run("rm -rf '" + folder + "'");
}

// The tool took 1 to 240 fps only and answered an edit of 241 to 9,000 fps, which the edit takes, with "the edit has
// no frames"; an edit's sample rate above 96 kHz, which the edit takes, made the export fail (the AAC encoder takes
// a list of rates, 96 kHz the highest): the export now resamples to the nearest rate the encoder takes.
TEST(RenderEditToolTest, EveryFrameRateAndSampleRateTheEditTakesExports)
{
    const std::string folder = mediatest::scratchPath("edit_rates");
    ASSERT_TRUE(mediatest::run("rm -rf '" + folder + "' && mkdir -p '" + folder + "' && convert -size 40x20 xc:orange '"
        + folder + "/card.png' && ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i "
        + "'sine=frequency=440:sample_rate=44100:duration=1' '" + folder + "/tone.wav'"));
    struct Case {
        int fps;
        double seconds;
        int sampleRate; // 0: no sound
        // The rate expected in the file, the nearest one the encoder takes: 44101 gives 44100, and
        // 96001 and above give 96000. It is 0 and not looked at when there is no sound.
        int writtenRate;
    };
    const Case cases[] = {
        {25, 1.0, 0, 0},
        {241, 0.1, 0, 0},
        {9000, 0.05, 0, 0},
        {25, 1.0, 44100, 44100},
        {25, 1.0, 44101, 44100},
        {25, 1.0, 96000, 96000},
        {25, 1.0, 96001, 96000},
        {25, 1.0, 192000, 96000},
        {25, 1.0, 384000, 96000},
    };
    const std::string out = folder + "/out.mp4";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fps) + " fps, " + std::to_string(c.sampleRate) + " Hz");
        // The document is composed here because oneTrackEdit holds a single track, and a case with
        // sound needs two. The tone is listed among the resources in all cases, but only the sound
        // track refers to it.
        const std::string media = R"({"type":0,"base":{"id":"x","t_sta":0.0,"t_dur":)" + std::to_string(c.seconds)
            + R"(},"media":{"pack":"p"}})";
        const std::string sound = c.sampleRate > 0
            ? R"(,{"type":3,"pack":"a","id":"a","start":0,"dur":)" + std::to_string(c.seconds) + "}"
            : std::string();
        // Rounded to whole frames: 241 fps for 0.1 s is 24.1, so 24 frames, and 9000 fps for 0.05
        // s is 450. The same number goes into "dur_f" and is expected back from the probe.
        const long long frames = std::llround(c.fps * c.seconds);
        writeText(folder + "/edit.json",
            R"({"options":{"width":64,"height":48,"fps":)" + std::to_string(c.fps)
                + (c.sampleRate > 0 ? R"(,"sample_rate":)" + std::to_string(c.sampleRate) : std::string())
                + R"(},"composite":[],"base":{"name":"main","width":64,"height":48,"dur_f":)" + std::to_string(frames)
                + R"(,"fps":)" + std::to_string(c.fps) + R"(.0,"tracks":[)" + media + sound
                + R"(],"groups":[{"id":"g","enable":true,"au_enable":true,"tracks":["x"]}]},"resources":[)"
                + R"({"type":4,"link_id":"p","path":"card.png"},{"type":3,"link_id":"a","path":"tone.wav"}]})");
        unlink(out.c_str());
        const ToolRun run = renderEdit({folder + "/edit.json", out});
        ASSERT_EQ(run.status, 0) << run.log;
        const rapidjson::Document info = mediatest::probe(out, "-count_frames");
        const rapidjson::Value* video = mediatest::streamOfType(info, "video");
        ASSERT_NE(video, nullptr);
        EXPECT_EQ(mediatest::number(*video, "nb_read_frames"), frames);
        // The container counts time in 1/90000 s: a rate that does not divide it is kept within its rounding.
        const std::string rate = mediatest::text(*video, "avg_frame_rate");
        const size_t slash = rate.find('/');
        ASSERT_NE(slash, std::string::npos) << rate;
        // The rate is given as a fraction, so both halves are parsed and divided. At 241 fps a
        // frame lasts 90000 / 241 = 373.4 ticks, which has to be rounded; 373 ticks would read as
        // 241.3 fps, well inside the 1 % allowed, which is 2.41 fps here.
        EXPECT_NEAR(std::stod(rate.substr(0, slash)) / std::stod(rate.substr(slash + 1)), c.fps, c.fps * 0.01) << rate;
        const rapidjson::Value* audio = mediatest::streamOfType(info, "audio");
        if (c.sampleRate == 0) {
            EXPECT_EQ(audio, nullptr);
            continue;
        }
        ASSERT_NE(audio, nullptr);
        EXPECT_EQ(mediatest::number(*audio, "sample_rate"), c.writtenRate);
        // AAC holds sound in blocks of 1024 samples, about 0.023 s at 44.1 kHz, so the length need
        // not be exactly that of the edit; 0.05 s covers two such blocks.
        EXPECT_NEAR(mediatest::number(*audio, "duration"), c.seconds, 0.05);
    }
    mediatest::run("rm -rf '" + folder + "'");
}

// Runs the tool on inputs and arguments it has to turn down. Status 1 stands for an edit that
// cannot be read, loaded or written, status 2 for a command line that is wrong in itself.
TEST(RenderEditToolTest, FailuresGiveOneLineAndAStatus)
{
    const std::string folder = exampleCopy("edit_failures");
    const std::string out = mediatest::scratchPath("edit_never.mp4");
    // Writes a document into the example's folder and returns its path, so a case can be given as
    // text in place. The calls run while the table is built, so all the files exist before the
    // first run of the tool.
    auto document = [&](const std::string& name, const std::string& text) {
        const std::string path = folder + "/" + name;
        std::ofstream(path) << text;
        return path;
    };
    // The clip of the example named from outside the document's folder.
    const std::string other = mediatest::scratchPath("edit_failures_other");
    // The card is copied along, so that of the two tracks only the clip's is refused and the
    // tool's message reads "1 of 2 tracks".
    mediatest::run("mkdir -p '" + other + "' && cp '" + folder + "/card.png' '" + other + "/'");
    std::string example;
    {
        std::ifstream in(folder + "/edit.json");
        example.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string outside = example;
    // The 17 characters replaced are the length of "path":"clip.mp4" with its quotes. The new path
    // is absolute and leads out of the folder the document is saved in. Should the example stop
    // naming the clip in this form, find returns npos and replace throws, so the test cannot go on
    // with an unchanged document.
    outside.replace(outside.find("\"path\":\"clip.mp4\""), 17, "\"path\":\"" + folder + "/clip.mp4\"");
    const std::string outsidePath = other + "/outside.json";
    std::ofstream(outsidePath) << outside;

    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
        // True when the message has to begin the output and its line be the only one; false when
        // other lines may stand around it.
        bool onlyLine;
    };
    // A pipe as the document blocked the tool's read until a writer came.
    const std::string pipe = folder + "/pipe.json";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // Some cases lie just past a limit. 9001 fps is one more than the highest rate that the test
    // of rates exports. 2,700,000 frames at 30 fps last 90,000 s, while a day has 86,400 s, or
    // 2,592,000 frames. "[1]" is valid JSON but not an object, and half of the example is not
    // valid JSON at all.
    const Case cases[] = {
        {{folder + "/none.json", out}, 1, "render_edit: cannot read " + folder + "/none.json", true},
        {{folder, out}, 1, "render_edit: cannot read " + folder + ": not a regular file", true},
        {{pipe, out}, 1, "render_edit: cannot read " + pipe + ": not a regular file", true},
        {{document("fast.json", R"({"options":{"width":64,"height":64,"fps":9001},"base":{"dur_f":10}})"), out}, 1,
            "render_edit: the edit has no frames", false},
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
            // The first newline being the last character means exactly one line, and a finished
            // one. The subtraction cannot wrap, since the message was found and the log is
            // therefore not empty.
            EXPECT_EQ(run.log.find('\n'), run.log.size() - 1) << run.log;
        }
        EXPECT_FALSE(exists(out));
    }
    mediatest::run("rm -rf '" + folder + "' '" + other + "'");
}

// A member of another kind than the engine reads it as became its default and the export went ahead (a group's
// "tracks" a string: 150 frames of background, exit 0). The load now fails, and so does the tool, naming the member.
TEST(RenderEditToolTest, AMemberOfAnotherKindFailsTheLoadAndTheTool)
{
    const std::string folder = mediatest::scratchPath("edit_wrong_kinds");
    ASSERT_TRUE(mediatest::run("rm -rf '" + folder + "' && mkdir -p '" + folder + "' && convert -size 40x20 xc:orange '"
        + folder + "/card.png' && ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i testsrc=s=64x48:r=25:d=1 "
        + "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=1 -c:v libx264 -pix_fmt yuv420p -shortest '"
        + folder + "/clip.mp4' && ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i "
        + "'sine=frequency=220:sample_rate=44100:duration=1' '" + folder + "/tone.wav'"));
    // A clip with its sound, a crop, a feathered mask and a speed curve, and a photo, in one group; a sound track.
    const std::string document
        = R"({"options":{"width":64,"height":48,"fps":25,"sample_rate":44100},)"
          R"("bg":"#FF000000","composite":[],"base":{"name":"main","width":64,"height":48,"dur_f":25,"fps":25.0,)"
          R"("tracks":[{"type":0,"base":{"id":"clip","t_sta":0.0,"t_dur":1.0,"mat":[32,24,1,1,0,1]},"media":{)"
          R"("pack":"c","audio":{"enable":true,"vol":0.5},"crop":{"width":64,"height":48,"affine":[1,0,0,0,1,0]},)"
          R"("speed_c":{"close":false,"points":[[0,1],[1,1]],"extra_points":[0,0,0,0]},"mask":{"feather":2.0,)"
          R"("shape":[{"close":true,"points":[[0,0],[64,0],[64,48]],"extra_points":[0,0,0,0]}]}}},)"
          R"({"type":0,"base":{"id":"photo","t_sta":0.0,"t_dur":1.0},"media":{"pack":"p"}},)"
          R"({"type":3,"pack":"t","id":"tone","enable":true,"start":0.0,"offset":0.0,"dur":1.0,"vol":1.0}],)"
          R"("groups":[{"id":"g","enable":true,"au_enable":true,"tracks":["clip","photo"]}]},)"
          R"("resources":[{"type":4,"link_id":"c","path":"clip.mp4"},{"type":4,"link_id":"p","path":"card.png"},)"
          R"({"type":3,"link_id":"t","path":"tone.wav"}]})";
    const std::string out = folder + "/out.mp4";
    writeText(folder + "/edit.json", document);
    // The unaltered document has to export first. Otherwise the failures below could come from the
    // document itself and not from the one member that was changed.
    const ToolRun whole = renderEdit({folder + "/edit.json", out});
    ASSERT_EQ(whole.status, 0) << whole.log;
    ASSERT_TRUE(exists(out));

    struct Kind {
        const char* value; // as JSON
        const char* named; // what the engine's line says of it
    };
    struct Case {
        // A JSON pointer, in which numbers index arrays: /base/tracks/0 is the clip and
        // /base/tracks/2 the sound track.
        const char* member;
        std::vector<Kind> kinds;
    };
    // The kinds are wrong at different depths. The value [1,2] for a group's tracks is an array as
    // wanted, but its elements are numbers, so the elements have to be checked as well; a line
    // about one of those says "an element", as it has no name.
    const Case cases[] = {
        {"/options/sample_rate",
            {{R"("44100")", "\"sample_rate\" is a string"}, {"true", "\"sample_rate\" is a boolean"},
                {"null", "\"sample_rate\" is null"}}},
        {"/base/tracks", {{R"("clip")", "\"tracks\" is a string"}, {"{}", "\"tracks\" is an object"}}},
        {"/base/groups/0/tracks", {{R"("clip")", "\"tracks\" is a string"}, {"[1,2]", "an element is a number"}}},
        {"/base/tracks/0/base/t_sta",
            {{R"("0")", "\"t_sta\" is a string"}, {"true", "\"t_sta\" is a boolean"}, {"null", "\"t_sta\" is null"}}},
        {"/base/tracks/0/media/crop/width",
            {{R"("600")", "\"width\" is a string"}, {"false", "\"width\" is a boolean"}}},
        {"/base/tracks/0/media/mask/feather",
            {{R"("2")", "\"feather\" is a string"}, {"[]", "\"feather\" is an array"}}},
        {"/base/tracks/0/media/speed_c/points/1/0",
            {{R"("0.5")", "an element is a string"}, {"null", "an element is null"}}},
        {"/base/tracks/0/media/audio/vol", {{"true", "\"vol\" is a boolean"}, {R"("0.5")", "\"vol\" is a string"}}},
        {"/base/tracks/2/vol", {{"true", "\"vol\" is a boolean"}, {"{}", "\"vol\" is an object"}}},
    };
    for (const Case& c : cases) {
        for (const Kind& kind : c.kinds) {
            SCOPED_TRACE(std::string(c.member) + " = " + kind.value);
            // Parsed anew for each value, so that one member at a time is wrong and the line in
            // the log can only be about that one.
            rapidjson::Document edit;
            edit.Parse(document.c_str());
            // Set creates a path that does not exist. Without this check a misspelt pointer would
            // add an unknown member instead of changing the one meant.
            ASSERT_NE(rapidjson::Pointer(c.member).Get(edit), nullptr);
            rapidjson::Document wrong;
            wrong.Parse(kind.value);
            // Set may move the value out of wrong, leaving edit with memory that wrong owns; wrong
            // therefore has to live until edit has been written out below.
            rapidjson::Pointer(c.member).Set(edit, wrong, edit.GetAllocator());
            rapidjson::StringBuffer text;
            rapidjson::Writer<rapidjson::StringBuffer> writer(text);
            edit.Accept(writer);
            writeText(folder + "/edit.json", text.GetString());
            unlink(out.c_str());
            const ToolRun run = renderEdit({folder + "/edit.json", out});
            EXPECT_EQ(run.status, 1) << run.log;
            // The text after "where" is not compared, so the test fixes the member and the kind
            // found but not the wording of what was wanted.
            EXPECT_NE(run.log.find(std::string(kind.named) + " where "), std::string::npos) << run.log;
            EXPECT_NE(run.log.find("; it is refused"), std::string::npos) << run.log;
            EXPECT_NE(run.log.find("render_edit: " + folder + "/edit.json did not load whole"), std::string::npos)
                << run.log;
            EXPECT_FALSE(exists(out));
        }
    }
    mediatest::run("rm -rf '" + folder + "'");
}

// Each stacked 640 x 360 video track held about 12 MB, 1,001 of them 12.5 GB: under a 3 GB address-space limit the
// export ended in a crash. The tracks past the edit's texture budget are refused with the reason, and the tool
// fails with a status before it exports anything.
TEST(RenderEditToolTest, AThousandStackedVideoTracksUnderAnAddressSpaceLimitFailWithAReason)
{
    // The helper returns a reason where an address-space limit cannot be used and null where it
    // can; the test is then skipped with that reason and does not fail.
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
    // Track, group and resource i are linked by their number: group g5 holds track t5, which shows
    // resource r5, the file c5.mp4. All tracks cover the same second, so they are all shown at
    // once. Hard links give each track a path of its own without storing the clip 1001 times.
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
    // Prints the last 3000 characters, where the end of a crashed run shows. The comparison guards
    // the subtraction, which would wrap for a shorter output.
    EXPECT_EQ(run.signal, 0) << run.out.substr(run.out.size() > 3000 ? run.out.size() - 3000 : 0);
    EXPECT_EQ(run.status, 1);
    // Tracks t0 to t46 are 47 tracks that fit; t47 is the 48th and the first over the budget. 520
    // MiB over 48 tracks is about 10.8 MiB each, so 47 take about 509 MiB, still under 512.
    EXPECT_NE(run.out.find("track json: the track t47 is refused: shown with the tracks beside it from 0.000 s to "
                           "1.000 s, its pictures would hold 520 MiB, more than the edit's texture budget of 512 MiB"),
        std::string::npos)
        << run.out.substr(0, 3000);
    // 1001 less the 47 that fit leaves 954. As all tracks share the same second, no later one
    // finds room either.
    EXPECT_NE(run.out.find("render_edit: 954 of 1001 tracks could not be loaded"), std::string::npos);
    EXPECT_FALSE(exists(folder + "/out.mp4"));
}
