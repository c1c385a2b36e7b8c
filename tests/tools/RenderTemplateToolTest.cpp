/*
 * Checks template rendering end to end by running the command-line tools on real template folders
 * and measuring what they write. Most tests build or pick a template, run a tool as a separate
 * program, assert its exit status, then probe the output and decode it with ffmpeg into raw pixels
 * or samples for the helpers here to measure. Two fixture classes instead drive the renderer in
 * this process on a shared GL context, so they can feed a writer directly or change the config
 * before export. Files go to scratch paths under fixed names, so helpers and tests clear or
 * overwrite what an earlier case may have left.
 */
#include "MediaTestSupport.h"
#include "TemplateRender.h"
#include "support/GLTestFixture.h"
#include "template/ProcessUtil.h"

#include "media/FFTransparentVideoWriter.h"

#include <QImage>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <tuple>
#include <string>
#include <vector>

namespace {

// Ends in a slash, so a template's name is appended directly; kExample is a complete folder path
// and is passed as it stands.
const std::string kTemplates = std::string(NQ_TEST_DATA_DIR) + "/templates/";
const std::string kExample = std::string(NQ_EXAMPLES_DIR) + "/title_card";

struct ToolRun {
    int status = -1;
    std::string log; // standard output and error
};

ToolRun renderTemplate(const std::vector<std::string>& args)
{
    const nqtest::ProgramRun run = nqtest::runProgram(NQ_RENDER_TEMPLATE_TOOL, args, true);
    return {run.status, run.out};
}

bool exists(const std::string& path)
{
    // stat follows links and accepts folders too, so this is true for anything that can be reached
    // at the path, not only for regular files.
    struct stat st { };
    return stat(path.c_str(), &st) == 0;
}

// Frame `index` of a video decoded to RGBA.
std::vector<uint8_t> decodedFrame(const std::string& path, int index)
{
    // The raw file has one fixed name: it is read and removed before returning, so successive
    // calls can share it.
    const std::string raw = mediatest::scratchPath("frame.rgba");
    std::vector<uint8_t> bytes;
    // The comma inside eq() is escaped because ffmpeg would otherwise take it as the separator
    // between two filters. Frames are counted from 0. If the command fails the result stays empty,
    // which callers notice by its size or through pixelNear.
    if (mediatest::run("ffmpeg -hide_banner -loglevel error -nostdin -y -i '" + path + "' -vf 'select=eq(n\\,"
            + std::to_string(index) + ")' -frames:v 1 -f rawvideo -pix_fmt rgba '" + raw + "'")) {
        bytes = mediatest::readBytes(raw);
    }
    unlink(raw.c_str());
    return bytes;
}

// Channels expected as -1 are not compared.
testing::AssertionResult pixelNear(
    const std::vector<uint8_t>& rgba, int width, int x, int y, std::vector<int> expected, int tolerance)
{
    // Rows are packed without padding, four bytes to a pixel: (80, 620) in a frame 1280 wide
    // starts at byte (620 * 1280 + 80) * 4 = 3174720. The cast makes the multiplication happen in
    // size_t. Callers must keep x below width, since a larger x would land in the next row.
    const size_t i = (static_cast<size_t>(y) * width + x) * 4;
    // Requires the whole pixel to be in the buffer, so an empty or short decode becomes a readable
    // failure instead of a read past the end.
    if (i + 3 >= rgba.size()) {
        return testing::AssertionFailure() << "(" << x << ", " << y << ") is outside the frame";
    }
    // The length of expected decides how much is compared: three values leave alpha out, four
    // include it. The bytes are promoted to int before the subtraction, so the difference can be
    // negative.
    for (size_t c = 0; c < expected.size(); ++c) {
        if (expected[c] >= 0 && std::abs(rgba[i + c] - expected[c]) > tolerance) {
            return testing::AssertionFailure()
                << "(" << x << ", " << y << ") channel " << c << " is " << int(rgba[i + c]) << " not " << expected[c];
        }
    }
    return testing::AssertionSuccess();
}

// A 4 s, 320 x 180, 25 fps template made with the ffmpeg CLI: a 1.5 s music file of a 440 Hz sine at 0.4
// (looping), and a layer from 1 s to 3 s showing a red clip whose sound is a 1 kHz sine at 0.3 (48 kHz AAC).
// `flags` are the layer's: 3 is visible with sound, 1 visible and muted.
std::string soundTemplate(const std::string& name, int flags)
{
    const std::string folder = mediatest::scratchPath(name);
    // The tests call this again with the same name, so the old folder goes first; otherwise files
    // of the previous case, such as a replaced music.wav, would carry over.
    mediatest::run("rm -rf '" + folder + "' && mkdir -p '" + folder + "/assets'");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // any tool reads it. A duration of 100 frames at 25 fps gives the 4 s.
    std::ofstream(folder + "/jx.json")
        << R"({"config_v": 3, "type": 1, "fps": 25, "size": [320, 180], "duration": 100, "main": "main",)"
        << R"( "comps": [{"name": "main", "id": 1, "fps": 25, "duration": 100, "size": [320, 180],)"
        << R"( "layers": [{"l": 0, "f": )" << flags << R"(, "a": 1, "s": "clip", "r": [1, 1, 2]}]}],)"
        << R"( "assets": [{"key": "clip", "type": 1, "name": "clip.mp4", "size": [320, 180], "fps": 25}]})";
    const std::string ffmpeg = "ffmpeg -hide_banner -loglevel error -nostdin -y ";
    // 1.5 s of 440 Hz is exactly 660 cycles, so the sine joins itself without a jump when the
    // music loops. EXPECT is used because ASSERT returns without a value and cannot stand in a
    // function that returns a string.
    EXPECT_TRUE(
        mediatest::run(ffmpeg + "-f lavfi -i 'aevalsrc=0.4*sin(2*PI*440*t):s=44100:d=1.5' '" + folder + "/music.wav'"));
    // gte() keeps the first 0.25 s of the clip silent. The tone's onset therefore shows whether
    // the sound is placed by the clip's own time, not merely that some sound starts with the
    // layer.
    EXPECT_TRUE(mediatest::run(ffmpeg
        + "-f lavfi -i color=c=red:s=320x180:r=25:d=2 -f lavfi -i "
          "'aevalsrc=0.3*sin(2*PI*1000*t)*gte(t\\,0.25):s=48000:d=2' "
          "-c:v libx264 -pix_fmt yuv420p -c:a aac -b:a 192k -shortest '"
        + folder + "/assets/clip.mp4'"));
    return folder;
}

// The left channel of a file's sound, decoded to 44.1 kHz float.
std::vector<float> decodedLeft(const std::string& path)
{
    const std::string raw = mediatest::scratchPath("sound.f32");
    std::vector<float> left;
    // Asking for two channels gives interleaved left and right samples whatever the file holds,
    // which the step of 2 below relies on.
    if (mediatest::run("ffmpeg -hide_banner -loglevel error -nostdin -y -i '" + path
            + "' -map 0:a -f f32le -ac 2 -ar 44100 '" + raw + "'")) {
        const std::vector<uint8_t> bytes = mediatest::readBytes(raw);
        // The division drops an incomplete last sample. The bytes are copied into real floats
        // because a byte buffer may not be read through a float pointer.
        std::vector<float> both(bytes.size() / sizeof(float));
        std::memcpy(both.data(), bytes.data(), both.size() * sizeof(float));
        for (size_t i = 0; i < both.size(); i += 2) {
            left.push_back(both[i]);
        }
    }
    unlink(raw.c_str());
    return left;
}

// The amplitude of one frequency over count samples from the time `seconds`.
double amplitude(const std::vector<float>& samples, double frequency, double seconds, int count = 4410)
{
    // The start is cut down to a whole sample: 1.25 s becomes sample 55125.
    const size_t from = static_cast<size_t>(seconds * 44100);
    // A window that runs past the end gives -1, which no real measurement can give. It is below
    // any upper limit, however, so tests for silence first assert that enough samples were
    // decoded.
    if (from + count > samples.size()) {
        return -1;
    }
    // Correlating with both a cosine and a sine makes the result independent of the tone's phase,
    // so windows may start anywhere.
    double re = 0;
    double im = 0;
    for (int k = 0; k < count; ++k) {
        // The default 4410 samples last 0.1 s and hold 44 whole cycles of 440 Hz and 100 of 1 kHz.
        // With whole cycles of both, neither tone adds to the reading of the other.
        const double phase = 2 * M_PI * frequency * k / 44100;
        re += samples[from + k] * std::cos(phase);
        im += samples[from + k] * std::sin(phase);
    }
    // A sine of amplitude A that fills the window gives a correlation of A * count / 2, so this
    // scaling returns A itself.
    return 2 * std::sqrt(re * re + im * im) / count;
}

// The first time (in steps of 0.5 ms) at which a 441-sample window reaches half the amplitude of the frequency;
// a window half in the tone starts 5 ms before its onset.
double onset(const std::vector<float>& samples, double frequency, double amplitudeValue)
{
    // The margin of 0.02 s is twice the 0.01 s window, so amplitude() does not run off the end and
    // return -1 here.
    for (double t = 0; t + 0.02 < samples.size() / 44100.0; t += 0.0005) {
        // The reading grows with the part of the window that the tone fills. For a tone of 0.3
        // starting at 1.25 s, the limit of 0.15 is passed near t = 1.245, when half of the 10 ms
        // window is in the tone. A window this short holds 4.4 cycles of 440 Hz, so the music
        // leaks a little into the 1 kHz reading, but only a few hundredths, far below the limit.
        if (amplitude(samples, frequency, t, 441) > amplitudeValue / 2) {
            return t;
        }
    }
    // The tone was not found; no valid time is negative, so a comparison with an expected onset
    // fails.
    return -1;
}

TEST(RenderTemplateToolTest, ExampleExportsToH264AndAacWithTheIndexInFront)
{
    const std::string out = mediatest::scratchPath("title_card.mp4");
    const ToolRun run = renderTemplate({kExample, out});
    ASSERT_EQ(run.status, 0) << run.log;
    // The last progress line shows that the tool counted all 150 frames, 5 s at 30 fps.
    EXPECT_NE(run.log.find("render_template: frame 150/150 (100%)"), std::string::npos) << run.log;

    // The extra option makes the probe decode and count the frames; without it nb_read_frames
    // would not be there to compare.
    const rapidjson::Document info = mediatest::probe(out, "-count_frames");
    const rapidjson::Value* video = mediatest::streamOfType(info, "video");
    const rapidjson::Value* audio = mediatest::streamOfType(info, "audio");
    ASSERT_NE(video, nullptr) << out;
    ASSERT_NE(audio, nullptr) << out;
    EXPECT_EQ(mediatest::text(*video, "codec_name"), "h264");
    EXPECT_EQ(mediatest::text(*video, "pix_fmt"), "yuv420p");
    EXPECT_EQ(mediatest::number(*video, "width"), 1280);
    EXPECT_EQ(mediatest::number(*video, "height"), 720);
    EXPECT_EQ(mediatest::number(*video, "nb_read_frames"), 150);
    EXPECT_EQ(mediatest::text(*video, "avg_frame_rate"), "30/1");
    EXPECT_NEAR(mediatest::number(*video, "duration"), 5.0, 0.01);
    EXPECT_EQ(mediatest::text(*audio, "codec_name"), "aac");
    EXPECT_EQ(mediatest::number(*audio, "sample_rate"), 44100);
    EXPECT_EQ(mediatest::number(*audio, "channels"), 2);
    // AAC is coded in blocks of 1024 samples, about 0.023 s at 44.1 kHz, so the track may miss the
    // exact length by up to one block.
    EXPECT_NEAR(mediatest::number(*audio, "duration"), 5.0, 0.03);
    EXPECT_NEAR(mediatest::number(info["format"], "duration"), 5.0, 0.03);
    EXPECT_TRUE(mediatest::indexInFront(out));

    // The pictures are the template's: the backdrop, and the accent square that starts at (80, 620) and
    // blinks off from 2.5 s to 3 s.
    const std::vector<uint8_t> first = decodedFrame(out, 0);
    // The size is asserted first because pixelNear computes its offsets from the width it is given
    // and would read wrong pixels from a frame of another size.
    ASSERT_EQ(first.size(), 1280u * 720 * 4);
    // The tolerances here and below allow for the lossy encoding and for the conversion to YUV and
    // back.
    EXPECT_TRUE(pixelNear(first, 1280, 640, 80, {0x1d, 0x2b, 0x4a}, 8));
    EXPECT_TRUE(pixelNear(first, 1280, 80, 620, {0xff, 0xc0, 0x43}, 12));
    // Frame 80 at 30 fps is 2.67 s: inside the blink, and after the bar has finished growing.
    const std::vector<uint8_t> blink = decodedFrame(out, 80);
    ASSERT_EQ(blink.size(), 1280u * 720 * 4);
    // The square travels from x 80 to 1200 over the 150 frames, so at frame 80 it would be at 80 +
    // 1120 * 80 / 150 = 677 in whole numbers. Finding the backdrop there proves that it is hidden
    // and not just somewhere else.
    const int accentX = 80 + (1200 - 80) * 80 / 150;
    EXPECT_TRUE(pixelNear(blink, 1280, accentX, 620, {0x1d, 0x2b, 0x4a}, 8));
    // The shape layer's 560 x 6 bar at (640, 600) grows in width from 1 s to 2 s.
    EXPECT_TRUE(pixelNear(first, 1280, 640, 600, {0x1d, 0x2b, 0x4a}, 8));
    // The full bar is centred on (640, 600) and covers x 360 to 920 and y 597 to 603. So (900,
    // 600) is inside near its right end, while (640, 592) is just above it and shows the backdrop.
    EXPECT_TRUE(pixelNear(blink, 1280, 640, 600, {0xff, 0xbf, 0x42}, 12));
    EXPECT_TRUE(pixelNear(blink, 1280, 900, 600, {0xff, 0xbf, 0x42}, 12));
    EXPECT_TRUE(pixelNear(blink, 1280, 640, 592, {0x1d, 0x2b, 0x4a}, 8));
    unlink(out.c_str());
}

// Every render printed "do not create source manager" when the source cache was off, as it is by default.
TEST(RenderTemplateToolTest, ASuccessfulExportPrintsNoErrorLine)
{
    const std::string out = mediatest::scratchPath("title_card_quiet.mp4");
    const ToolRun run = renderTemplate({kExample, out});
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_EQ(run.log.find("[ERROR]"), std::string::npos) << run.log;
    // The message is looked for by its own text as well, so it is caught even if it is printed
    // without the error tag.
    EXPECT_EQ(run.log.find("do not create source manager"), std::string::npos) << run.log;
    unlink(out.c_str());
}

// The tool mixes the looping music and the clip's sound into the AAC track: the music's level throughout, the
// clip's sound from the frame the clip appears on (within one audio block), none for a muted layer.
TEST(RenderTemplateToolTest, TemplateSoundReachesTheAacTrack)
{
    // Both cases use the same folder and output names; each round removes them at its end, and
    // soundTemplate starts from an empty folder anyway.
    for (int flags : {3, 1}) {
        SCOPED_TRACE(flags);
        const std::string folder = soundTemplate("sound_template", flags);
        const std::string out = mediatest::scratchPath("sound_template.mp4");
        const ToolRun run = renderTemplate({folder, out});
        ASSERT_EQ(run.status, 0) << run.log;
        const rapidjson::Document info = mediatest::probe(out, "");
        const rapidjson::Value* audio = mediatest::streamOfType(info, "audio");
        ASSERT_NE(audio, nullptr);
        EXPECT_EQ(mediatest::text(*audio, "codec_name"), "aac");
        EXPECT_NEAR(mediatest::number(*audio, "duration"), 4.0, 0.03);

        const std::vector<float> left = decodedLeft(out);
        // One AAC block may be missing at the end. The latest window measured below starts at 3.8
        // s and ends at sample 171990, within the 175376 samples required here.
        ASSERT_GE(left.size(), 4u * 44100 - 1024);
        // The music file lasts 1.5 s, so these times fall in its first, second and third pass: 0.2
        // and 1.2, then 2.0, then 3.4 and 3.8. A track that did not loop would fail from 2.0 on.
        for (double t : {0.2, 1.2, 2.0, 3.4, 3.8}) {
            EXPECT_NEAR(amplitude(left, 440, t), 0.4, 0.02) << "music at " << t << " s";
        }
        if (flags == 3) {
            // Both windows lie wholly within the audible part of the clip, from 1.25 s to 3 s.
            for (double t : {1.3, 2.5}) {
                EXPECT_NEAR(amplitude(left, 1000, t), 0.3, 0.02) << "clip at " << t << " s";
            }
            // One window before the layer appears and one after it ends at 3 s: the clip must not
            // be heard outside its layer.
            EXPECT_LT(amplitude(left, 1000, 0.5), 0.01);
            EXPECT_LT(amplitude(left, 1000, 3.3), 0.01);
            // The clip appears on frame 25 (1 s) and its tone begins 0.25 s into the clip: heard from 1.25 s.
            EXPECT_NEAR(onset(left, 1000, 0.3), 1.25 - 0.005, 0.003);
            EXPECT_TRUE(pixelNear(decodedFrame(out, 25), 320, 160, 90, {255, 0, 0}, 40));
            // Frame 24 is the last one before 1 s. Together with the line above this pins the
            // picture's start to one exact frame, the one the sound is measured against.
            EXPECT_FALSE(pixelNear(decodedFrame(out, 24), 320, 160, 90, {255, 0, 0}, 40));
        } else {
            EXPECT_LT(amplitude(left, 1000, 1.5), 0.01) << "a muted layer is not heard";
        }
        unlink(out.c_str());
        mediatest::run("rm -rf '" + folder + "'");
    }
}

// A template's music file that is a link to a file outside its folder was read and mixed in. It is refused with the
// reason, as every file a template names; a link to a file inside the folder is still mixed.
TEST(RenderTemplateToolTest, AMusicFileLinkedFromOutsideTheFolderIsRefused)
{
    const std::string outside = mediatest::scratchPath("outside_music.wav");
    ASSERT_TRUE(mediatest::run("ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i "
                               "'aevalsrc=0.4*sin(2*PI*440*t):s=44100:d=1.5' '"
        + outside + "'"));
    // Both rounds use the same template and the same link name; only the place the link points to
    // differs, so a different result can come only from that.
    for (bool inside : {false, true}) {
        SCOPED_TRACE(inside ? "linked from inside" : "linked from outside");
        const std::string folder = soundTemplate("linked_music", 1);
        std::string target = outside;
        if (inside) {
            // The song moves to another name inside the template, which frees music.wav for the
            // link and keeps its target within the folder.
            ASSERT_TRUE(mediatest::run("mv '" + folder + "/music.wav' '" + folder + "/assets/song.wav'"));
            target = folder + "/assets/song.wav";
        } else {
            // symlink() fails if the name is already taken, so the generated music file has to go
            // first.
            unlink((folder + "/music.wav").c_str());
        }
        ASSERT_EQ(symlink(target.c_str(), (folder + "/music.wav").c_str()), 0);
        const std::string out = mediatest::scratchPath("linked_music.mp4");
        const ToolRun run = renderTemplate({folder, out});
        // Refusing the music does not fail the render: the export still succeeds and is full
        // length, just without that sound.
        ASSERT_EQ(run.status, 0) << run.log;
        const std::vector<float> left = decodedLeft(out);
        ASSERT_GE(left.size(), 4u * 44100 - 1024);
        if (inside) {
            EXPECT_NEAR(amplitude(left, 440, 0.5), 0.4, 0.02);
        } else {
            EXPECT_LT(amplitude(left, 440, 0.5), 0.001);
            EXPECT_NE(run.log.find("Template file outside the template: music.wav"), std::string::npos) << run.log;
        }
        unlink(out.c_str());
        // rm removes the link itself and not what it points to, so the outside file survives this
        // round and is removed after the loop.
        mediatest::run("rm -rf '" + folder + "'");
    }
    unlink(outside.c_str());
}

TEST(RenderTemplateToolTest, SizeAndFrameRateOptions)
{
    // The template's 2 s stay fixed while the options change, so the expected frame count is twice
    // the rate: 20 at 10 fps, 100 at 50 fps and 15 at 7.5 fps.
    struct Case {
        std::vector<std::string> options;
        int width;
        int height;
        int frames;
        const char* rate;
    };
    // render_solids: 64 x 64, 2 s at 25 fps.
    const Case cases[] = {
        {{}, 64, 64, 50, "25/1"},
        {{"--size", "32x32", "--fps", "10"}, 32, 32, 20, "10/1"},
        {{"--fps", "50"}, 64, 64, 100, "50/1"},
        {{"--size", "33x17"}, 32, 16, 50, "25/1"}, // H.264 takes even sides
        {{"--size", "128x96", "--fps", "7.5"}, 128, 96, 15, ""},
    };
    for (const Case& c : cases) {
        const std::string out = mediatest::scratchPath("solids.mp4");
        std::vector<std::string> args{kTemplates + "render_solids", out};
        // The options follow the two positional arguments, the template folder and the output.
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ToolRun run = renderTemplate(args);
        ASSERT_EQ(run.status, 0) << run.log;
        const rapidjson::Document info = mediatest::probe(out, "-count_frames");
        const rapidjson::Value* video = mediatest::streamOfType(info, "video");
        ASSERT_NE(video, nullptr);
        EXPECT_EQ(mediatest::number(*video, "width"), c.width) << args.back();
        EXPECT_EQ(mediatest::number(*video, "height"), c.height) << args.back();
        EXPECT_EQ(mediatest::number(*video, "nb_read_frames"), c.frames) << args.back();
        // The average rate is compared only in the cases that give its text; the others rely on
        // the frame count and the duration.
        if (*c.rate != '\0') {
            EXPECT_EQ(mediatest::text(*video, "avg_frame_rate"), c.rate);
        }
        EXPECT_NEAR(mediatest::number(info["format"], "duration"), 2.0, 0.05) << args.back();
        EXPECT_NE(mediatest::streamOfType(info, "audio"), nullptr);
        EXPECT_TRUE(mediatest::indexInFront(out));
        unlink(out.c_str());
    }
}

TEST(RenderTemplateToolTest, FramesGoToPngFilesInAFolder)
{
    // At 2 fps the frames are 0, 0.5, 1 and 1.5 s; the blue square moves from x 16 to 48 over the first second
    // and is at half opacity from 1.5 s.
    const std::string folder = mediatest::scratchPath("frames") + "/";
    // The trailing slash marks the output as a folder of frames rather than an .mp4 file.
    ToolRun run = renderTemplate({kTemplates + "render_solids", folder, "--fps", "2"});
    ASSERT_EQ(run.status, 0) << run.log;
    for (int n = 0; n < 4; ++n) {
        EXPECT_TRUE(exists(nqtool::framePath(folder, n))) << n;
    }
    // 2 s at 2 fps make exactly four files, numbered from 0, so a fifth would mean that the end
    // time was drawn as well.
    EXPECT_FALSE(exists(nqtool::framePath(folder, 4)));
    QImage half(QString::fromStdString(nqtool::framePath(folder, 1)));
    ASSERT_EQ(half.size(), QSize(64, 64));
    // Frame 1 is at 0.5 s, when the square is halfway between 16 and 48 and so centred on x 32.
    // The red at x 20 shows that it has already left its starting place.
    EXPECT_EQ(half.pixelColor(32, 32), QColor(0, 0, 255));
    EXPECT_EQ(half.pixelColor(20, 32), QColor(255, 0, 0));
    QImage faded(QString::fromStdString(nqtool::framePath(folder, 3)));
    // Frame 3 is at 1.5 s: blue at half opacity over red gives about 127.5 in both channels, and
    // the tolerance covers the rounding.
    EXPECT_NEAR(faded.pixelColor(48, 32).red(), 128, 3);
    EXPECT_NEAR(faded.pixelColor(48, 32).blue(), 127, 3);

    // An existing folder without the slash, at another size; PNG keeps odd sides and the alpha channel.
    const std::string existing = mediatest::scratchPath("frames_alpha");
    // The result is not checked, because a folder that already exists serves just as well.
    mkdir(existing.c_str(), 0755);
    run = renderTemplate({kTemplates + "render_alpha", existing, "--size", "33x33"});
    ASSERT_EQ(run.status, 0) << run.log;
    QImage alpha(QString::fromStdString(nqtool::framePath(existing, 0)));
    ASSERT_EQ(alpha.size(), QSize(33, 33));
    // The three points cover the three kinds of alpha in this template: an opaque area at the
    // left, one at half opacity at the upper right and an empty one at the lower right.
    EXPECT_EQ(alpha.pixelColor(4, 16).alpha(), 255);
    EXPECT_NEAR(alpha.pixelColor(28, 4).alpha(), 128, 3);
    EXPECT_EQ(alpha.pixelColor(28, 28).alpha(), 0);
    // Without --fps the template's own 25 fps apply, and frame 24 is the last of its 25 frames.
    EXPECT_TRUE(exists(nqtool::framePath(existing, 24)));
    mediatest::run("rm -rf '" + folder + "' '" + existing + "'");
}

// A dynamic template plays the user's files given with --file, in order: the grey opening until 1 s, the segment
// with the first file from 1.2 s, a copy of it with the second from 3.4 s.
TEST(RenderTemplateToolTest, DynamicTemplatesPlayTheUsersFilesGivenWithFile)
{
    std::vector<std::string> files;
    for (const char* colour : {"red", "blue"}) {
        files.push_back(mediatest::scratchPath(std::string("user_") + colour + ".png"));
        // Each picture is one plain colour, so the pixel in the middle of a frame is enough to
        // tell which file is showing.
        ASSERT_TRUE(mediatest::run("ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i color=c="
            + std::string(colour) + ":s=16x8 -frames:v 1 '" + files.back() + "'"));
    }
    const std::string folder = mediatest::scratchPath("dynamic_frames") + "/";
    ToolRun run
        = renderTemplate({kTemplates + "render_dynamic", folder, "--fps", "2", "--file", files[0], "--file", files[1]});
    ASSERT_EQ(run.status, 0) << run.log;
    // At 2 fps these frames are 0.5 s, 1.5 s and 4 s: the grey opening, the segment with the first
    // file and the copy with the second. Swapped files would fail the last two.
    const struct {
        int frame;
        QColor colour;
    } frames[] = {{1, QColor(128, 128, 128)}, {3, QColor(255, 0, 0)}, {8, QColor(0, 0, 255)}};
    for (const auto& f : frames) {
        const QImage image(QString::fromStdString(nqtool::framePath(folder, f.frame)));
        ASSERT_EQ(image.size(), QSize(64, 64)) << f.frame;
        const QColor at = image.pixelColor(32, 32);
        EXPECT_NEAR(at.red(), f.colour.red(), 4) << f.frame;
        EXPECT_NEAR(at.green(), f.colour.green(), 4) << f.frame;
        EXPECT_NEAR(at.blue(), f.colour.blue(), 4) << f.frame;
    }

    const std::string out = mediatest::scratchPath("dynamic.mp4");
    // Status 2 stands for a command line that cannot be understood, here --file without a path.
    // Status 1 stands for a request that is well formed but cannot be carried out.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string message;
    } cases[] = {
        {{kTemplates + "render_dynamic", out}, 1,
            "the template does not load: " + kTemplates + "render_dynamic (a dynamic template plays the user's "
                + "files: give them with --file)"},
        {{kTemplates + "render_dynamic", out, "--file", mediatest::scratchPath("no_such.png")}, 1,
            "render_template: no such user file: "},
        {{kTemplates + "render_dynamic", out, "--file"}, 2, "render_template: --file needs a path"},
    };
    for (const auto& c : cases) {
        run = renderTemplate(c.args);
        EXPECT_EQ(run.status, c.status) << run.log;
        EXPECT_NE(run.log.find(c.message), std::string::npos) << run.log;
        EXPECT_FALSE(exists(out));
    }
    mediatest::run("rm -rf '" + folder + "' '" + files[0] + "' '" + files[1] + "'");
}

TEST(RenderTemplateToolTest, FailuresGiveOneLineAndAStatus)
{
    const std::string out = mediatest::scratchPath("never.mp4");
    const std::string empty = mediatest::scratchPath("empty_folder");
    mkdir(empty.c_str(), 0755);
    // Templates whose own size is absurd.
    auto templateOfSize = [](const std::string& name, int side) {
        // The side is used for both the template and its only composition, so the two sizes agree
        // and the size itself is the only unusual thing about the template.
        const std::string folder = mediatest::scratchPath(name);
        mkdir(folder.c_str(), 0755);
        const std::string size = "[" + std::to_string(side) + ", " + std::to_string(side) + "]";
        std::ofstream(folder + "/jx.json") << R"({"config_v": 3, "type": 1, "fps": 25, "size": )" + size
                + R"(, "duration": 50, "main": "main", "assets": [], "comps": [{"name": "main", "id": 1, "fps": 25,
            "duration": 50, "size": )"
                + size + R"(, "layers": []}]})";
        return folder;
    };
    // The two are turned down at different stages: the huge one is reported as not a valid
    // template, while the tiny one gets a message about its size.
    const std::string huge = templateOfSize("huge_template", 100000);
    const std::string tiny = templateOfSize("tiny_template", 1);
    // Templates whose own frame rate no encoder counts: it reached the writer unchecked (undefined there).
    const std::string fast = mediatest::scratchPath("fast_template");
    mkdir(fast.c_str(), 0755);
    std::ofstream(fast + "/jx.json") << R"({"config_v": 3, "type": 1, "fps": 3000000, "size": [64, 64], "duration": 50,
        "main": "main", "assets": [], "comps": [{"name": "main", "id": 1, "fps": 3000000, "duration": 50,
        "size": [64, 64], "layers": []}]})";
    const std::string fastLottie = mediatest::scratchPath("fast_lottie");
    mkdir(fastLottie.c_str(), 0755);
    // 1e300 is still a finite double, so the number itself is valid JSON and the rate must be
    // turned down for its value. The expected message shows it as 1e+300, just as 3000000 appears
    // as 3e+06.
    std::ofstream(fastLottie + "/data.json")
        << R"({"v":"5.7.0","fr":1e300,"ip":0,"op":50,"w":64,"h":64,"assets":[],"layers":[]})";
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;
    };
    const std::string solids = kTemplates + "render_solids";
    // Messages that go on with a scratch path are given only up to that path, since the check
    // looks for the text anywhere in the log.
    const Case cases[] = {
        {{kTemplates + "no_such_template", out}, 1, "render_template: no such template folder: "},
        {{kTemplates + "malformed", out}, 1, "render_template: not a valid template: "},
        {{empty, out}, 1, "render_template: not a valid template: "},
        {{huge, out}, 1, "render_template: not a valid template: "},
        {{tiny, out}, 1, "render_template: the template's size 1x1 is out of range"},
        {{solids, "/no/such/folder/out.mp4"}, 1, "render_template: cannot write /no/such/folder/out.mp4"},
        {{fast, out}, 1, "render_template: a frame rate of 3e+06 fps cannot be encoded into "},
        {{fastLottie, out}, 1, "render_template: a frame rate of 1e+300 fps cannot be encoded into "},
        {{solids, out, "--size", "0x0"}, 2, "render_template: bad size '0x0'"},
        {{solids, out, "--size", "100000x100000"}, 2, "render_template: bad size '100000x100000'"},
        {{solids, out, "--size", "1x64"}, 2, "render_template: bad size '1x64'"},
        {{solids, out, "--size", "64"}, 2, "render_template: bad size '64'"},
        {{solids, out, "--size", "-64x64"}, 2, "render_template: bad size '-64x64'"},
        {{solids, out, "--fps", "0"}, 2, "render_template: bad frame rate '0'"},
        {{solids, out, "--fps", "nan"}, 2, "render_template: bad frame rate 'nan'"},
        {{solids, out, "--fps", "1000"}, 2, "render_template: bad frame rate '1000'"},
        {{solids, out, "--fps"}, 2, "render_template: --fps needs a value"},
        {{solids, out, "--speed", "2"}, 2, "render_template: unknown option --speed"},
        {{solids}, 2, "render_template: a template folder and an output are needed"},
        {{solids, mediatest::scratchPath("out.avi")}, 2, "render_template: the output must be a .mp4 file"},
    };
    for (const Case& c : cases) {
        const ToolRun run = renderTemplate(c.args);
        EXPECT_EQ(run.status, c.status) << c.message << "\n" << run.log;
        const size_t at = run.log.find(c.message);
        ASSERT_NE(at, std::string::npos) << run.log;
        if (c.status == 2 || c.args[0] == kTemplates + "no_such_template") {
            // Nothing was loaded: the reason is all there is.
            EXPECT_EQ(at, 0u) << run.log;
            // The first newline must also be the last character, which proves that the output is
            // one single line. The other failures may follow messages logged while the template
            // was loading, so for them only the presence of the reason is checked.
            EXPECT_EQ(run.log.find('\n'), run.log.size() - 1) << run.log;
        }
        EXPECT_FALSE(exists(out)) << c.message;
    }
    mediatest::run("rm -rf '" + empty + "' '" + huge + "' '" + tiny + "' '" + fast + "' '" + fastLottie + "'");
}

namespace {

// The bitwise, reflected CRC-32 that PNG requires for its chunks: all ones at the start and
// inverted at the end.
uint32_t crc32Of(const std::string& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    // The bytes are read as unsigned because a negative char such as 0x89 would be sign-extended
    // and disturb the upper bits of crc.
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) {
            // The subtraction turns the lowest bit into a mask: 1 becomes all ones and applies the
            // polynomial, 0 becomes zero and leaves only the shift.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// A PNG whose header declares width x height, with its checksum right, and a few bytes of data.
std::string pngDeclaring(uint32_t width, uint32_t height)
{
    // PNG stores its numbers with the highest byte first: 100000 is 0x000186A0 and becomes 00 01
    // 86 A0. The braces build a string of exactly four characters, zero bytes included.
    const auto be = [](uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
    };
    // The length counts the data alone while the checksum covers type and data. For IHDR the
    // length is 4 + 4 + 5 = 13.
    const auto chunk = [&](const std::string& type, const std::string& data) {
        return be(static_cast<uint32_t>(data.size())) + type + data + be(crc32Of(type + data));
    };
    // Literals with zero bytes need their lengths spelled out, or the string would end at the
    // first zero. With the checksums right, a reader cannot turn the file down as corrupt before
    // it comes to the declared size.
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", be(width) + be(height) + std::string("\x08\x02\0\0\0", 5))
        + chunk("IDAT", std::string("\x78\x9c\x03\0\0\0\0\x01", 8)) + chunk("IEND", "");
}

// A JX2 template of 64 x 48, 1 s at 25 fps, showing the asset file name (a picture, or a video when video).
std::string assetTemplate(const std::string& name, const std::string& file, bool video)
{
    const std::string folder = mediatest::scratchPath(name);
    // The assets folder is left empty; the caller puts the named file there, or leaves it out to
    // test a missing one.
    mediatest::run("rm -rf '" + folder + "' && mkdir -p '" + folder + "/assets'");
    // The file name goes into the JSON without escaping, so it must not hold quotes or
    // backslashes. Only a video asset gets a frame rate.
    std::ofstream(folder + "/jx.json")
        << R"({"config_v": 3, "type": 1, "fps": 25, "size": [64, 48], "duration": 25, "main": "main",)"
        << R"( "comps": [{"name": "main", "id": 1, "fps": 25, "duration": 25, "size": [64, 48],)"
        << R"( "layers": [{"l": 0, "f": 3, "a": 1, "s": "photo", "r": [0, 0, 1]}]}],)"
        << R"( "assets": [{"key": "photo", "type": 1, "name": ")" << file << R"(", "size": [64, 48])"
        << (video ? R"(, "fps": 25)" : "") << "}]}";
    return folder;
}

} // namespace

// A picture asset lost while drawing (a PNG cut short, an MP4 of sound only where a video is named, a missing file,
// a PNG whose header declares 100,000 x 100,000) was only logged: render_template and render_frame ended with status
// 0. They end with status 1 naming each lost picture, the MP4 removed; the same template with a whole PNG draws.
TEST(RenderTemplateToolTest, ARenderThatLostAPictureFailsNamingIt)
{
    const std::string ffmpeg = "ffmpeg -hide_banner -loglevel error -nostdin -y ";
    // Each case writes its own asset through make, which receives the full path that the template
    // expects; lost says whether the render must then fail.
    struct Case {
        const char* what;
        std::string file;
        bool video;
        std::function<void(const std::string& path)> make;
        bool lost;
    };
    const Case cases[] = {
        {"whole PNG", "photo.png", false,
            [&](const std::string& path) { mediatest::run("convert -size 64x48 xc:orange '" + path + "'"); }, false},
        {"PNG cut short", "photo.png", false,
            [&](const std::string& path) {
                // The PNG: prefix names the format, because the temporary file's name ends in
                // .whole and does not show it. Keeping only the first 300 bytes leaves a valid
                // start and no proper end.
                mediatest::run("convert -size 64x48 gradient:red-blue 'PNG:" + path + ".whole' && head -c 300 '"
                    + path + ".whole' > '" + path + "' && rm '" + path + ".whole'");
            },
            true},
        {"MP4 of sound only", "clip.mp4", true,
            [&](const std::string& path) {
                mediatest::run(ffmpeg + "-f lavfi -i 'sine=frequency=440:duration=1' -c:a aac '" + path + "'");
            },
            true},
        {"missing PNG", "photo.png", false, [](const std::string&) {}, true},
        {"PNG declaring 100000 x 100000", "photo.png", false,
            [&](const std::string& path) { std::ofstream(path, std::ios::binary) << pngDeclaring(100000, 100000); },
            true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = assetTemplate("lost_asset", c.file, c.video);
        c.make(folder + "/assets/" + c.file);
        const std::string out = mediatest::scratchPath("lost_asset.mp4");
        const std::string frame = mediatest::scratchPath("lost_asset.png");
        // Old outputs are removed first, since the checks below take the existence of these files
        // as proof that a tool wrote them.
        unlink(out.c_str());
        unlink(frame.c_str());
        const ToolRun video = renderTemplate({folder, out});
        // The same folder goes through both tools, one drawing the whole second and the other a
        // single frame in the middle of it.
        const nqtest::ProgramRun still = nqtest::runProgram(
            std::string(NQ_BINARY_DIR) + "/bin/render_frame", {folder, "0.5", frame}, true);
        // The case with a whole picture is the control: it shows that the template itself draws,
        // so the failures of the others come from their asset. The files it leaves are removed at
        // the start of the next case.
        if (!c.lost) {
            EXPECT_EQ(video.status, 0) << video.log;
            EXPECT_EQ(still.status, 0) << still.out;
            EXPECT_TRUE(exists(out));
            EXPECT_TRUE(exists(frame));
            continue;
        }
        // Both tools must report in the same form, differing only in the name at the start of the
        // message, so one set of checks serves both.
        for (const auto& [tool, status, log] :
            {std::make_tuple("render_template", video.status, video.log), std::make_tuple("render_frame", still.status, still.out)}) {
            SCOPED_TRACE(tool);
            EXPECT_EQ(status, 1) << log;
            const std::string named = std::string(tool) + ": a picture of ";
            const size_t at = log.find(named);
            ASSERT_NE(at, std::string::npos) << log;
            // The search is limited to the line that begins the report, so the file name must be
            // in that very message and not elsewhere in the log.
            EXPECT_NE(log.substr(at, log.find('\n', at) - at).find(c.file + " is lost: "), std::string::npos) << log;
            // render_template draws the picture in 25 frames, yet the count expected is 1: a lost
            // picture is counted once, not once for each frame.
            EXPECT_NE(log.find(std::string(tool) + ": 1 picture was not drawn: not written: "), std::string::npos)
                << log;
        }
        EXPECT_FALSE(exists(out));
        EXPECT_FALSE(exists(frame));
    }
    mediatest::run("rm -rf '" + mediatest::scratchPath("lost_asset") + "'");
}

// Frames of a template drawn through the shared render helper keep their alpha in a transparent video.
class TransparentExportTest : public nqtest::GLTest { };

TEST_F(TransparentExportTest, RenderedFramesKeepTheirAlpha)
{
    struct Case {
        const char* name;
        const char* codec;
        const char* decoder;
    };
    for (const Case& c : {Case{"alpha.mov", "prores", ""}, Case{"alpha.webm", "vp8", "-c:v libvpx"}}) {
        nqtool::TemplateRenderer renderer;
        std::string error;
        // With zeros passed the template's own values apply: 25 frames are expected here and 64 x
        // 64 pixels after decoding.
        ASSERT_TRUE(renderer.open(nqtest::GLEnvironment::context(), kTemplates + "render_alpha", 0, 0, 0, error))
            << error;
        ASSERT_EQ(renderer.frameCount(), 25);
        const std::string path = mediatest::scratchPath(c.name);
        {
            // The writer lives in its own block so that it is closed and destroyed before the file
            // is probed and decoded.
            NQVideoEngine::Core::FFTransparentVideoWriter writer(path.c_str());
            ASSERT_TRUE(writer.addVideoInput(renderer.width(), renderer.height(), 25, nullptr)) << c.name;
            ASSERT_TRUE(writer.start()) << c.name;
            // One buffer serves all frames; each render refills it before it is handed to the
            // writer.
            std::vector<unsigned char> rgba;
            for (int n = 0; n < renderer.frameCount(); ++n) {
                ASSERT_TRUE(renderer.render(n, rgba, true));
                ASSERT_EQ(writer.writeVideoFrameData(rgba.data(), n, 0, nullptr), 0) << c.name;
            }
            EXPECT_TRUE(writer.close()) << c.name;
        }
        const rapidjson::Document info = mediatest::probe(path, "-count_frames");
        const rapidjson::Value* video = mediatest::streamOfType(info, "video");
        ASSERT_NE(video, nullptr) << c.name;
        EXPECT_EQ(mediatest::text(*video, "codec_name"), c.codec);
        EXPECT_EQ(mediatest::number(*video, "nb_read_frames"), 25) << c.name;
        if (std::string(c.codec) == "prores") {
            EXPECT_EQ(mediatest::text(*video, "profile"), "4444");
            // Only the yuva part is checked, because the rest of the format's name depends on the
            // bit depth and subsampling reported.
            EXPECT_NE(mediatest::text(*video, "pix_fmt").find("yuva"), std::string::npos) << c.name;
            EXPECT_TRUE(mediatest::indexInFront(path));
        } else {
            // WebM keeps its alpha as a side channel that the libvpx decoder brings back.
            EXPECT_EQ(mediatest::text((*video)["tags"], "alpha_mode"), "1");
        }
        // The WebM case names its decoder, because the alpha comes back only through that one.
        const std::vector<uint8_t> frames = mediatest::decodeRaw(path, "rgba", c.decoder);
        ASSERT_EQ(frames.size(), 64u * 64 * 4 * 25) << c.name;
        // The last 64 * 64 * 4 = 16384 bytes are the final frame. The full buffer needs no such
        // cut to stand for the first frame, as pixelNear counts from its start. Checking both ends
        // shows that alpha lasts through the whole video.
        const std::vector<uint8_t> last(frames.end() - 64 * 64 * 4, frames.end());
        for (const auto& frame : {frames, last}) {
            EXPECT_TRUE(pixelNear(frame, 64, 8, 32, {255, 0, 0, 255}, 6)) << c.name;
            EXPECT_TRUE(pixelNear(frame, 64, 48, 16, {0, 0, 255, 128}, 6)) << c.name;
            // At zero alpha the colour is invisible and may change in encoding, so only the alpha
            // is compared.
            EXPECT_TRUE(pixelNear(frame, 64, 48, 48, {-1, -1, -1, 0}, 3)) << c.name;
        }
        unlink(path.c_str());
    }
}

// The music's volume and fade-out as the config holds them: half level, then down to silence over the last
// second, in the exported sound.
class SoundExportTest : public nqtest::GLTest { };

TEST_F(SoundExportTest, MusicVolumeAndFadeOutReachTheExport)
{
    // Flag 1 mutes the clip, so the music is the only sound in the export.
    const std::string folder = soundTemplate("fade_template", 1);
    nqtool::TemplateRenderer renderer;
    std::string error;
    ASSERT_TRUE(renderer.open(nqtest::GLEnvironment::context(), folder, 0, 0, 0, error)) << error;
    // The config belongs to the opened template, so the changes come after open() and before the
    // export that has to pick them up.
    renderer.config()->setMusicVolume(0.5f);
    renderer.config()->setMusicFadeoutDuration(1.0f);
    const std::string out = mediatest::scratchPath("fade_template.mp4");
    ASSERT_TRUE(nqtool::exportVideo(renderer, out, nullptr, error)) << error;
    const std::vector<float> left = decodedLeft(out);
    ASSERT_GE(left.size(), 4u * 44100 - 1024);
    // The file's 0.4 at volume 0.5 gives 0.2. The window at 2.8 s ends at 2.9 s, just before the
    // fade begins at 3 s.
    EXPECT_NEAR(amplitude(left, 440, 0.5), 0.2, 0.01);
    EXPECT_NEAR(amplitude(left, 440, 2.8), 0.2, 0.01);
    // Gain (end - t) / 1 s, averaged over each 0.1 s window.
    for (double t : {3.2, 3.45, 3.7}) {
        // The 0.05 moves the gain to the middle of the window: at t = 3.2 it is 4.0 - 3.25 = 0.75,
        // which gives 0.15; at 3.7 it is 0.25, which gives 0.05.
        EXPECT_NEAR(amplitude(left, 440, t), 0.2 * (4.0 - t - 0.05), 0.012) << t;
    }
    // In the last 0.1 s the gain averages 0.05, about 0.01 in amplitude, so the limit leaves only
    // a little room above it.
    EXPECT_LT(amplitude(left, 440, 3.9), 0.015);
    unlink(out.c_str());
    mediatest::run("rm -rf '" + folder + "'");
}

} // namespace
