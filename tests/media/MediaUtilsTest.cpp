/*
 * Exercises how MediaUtils measures media files, finds its ffmpeg program and builds mux commands,
 * mostly without running a real encoder. FakeFFmpeg puts a shell script first on PATH that records
 * its arguments, so the mux tests can compare whole argument lists, exit codes and log text. The
 * last test runs the real program and reads the results back through ffprobe's JSON. The chosen
 * program, the registered intermediates and the environment variables are process-wide state, so
 * tests that change the program reset it with an empty name at the end. Fixtures have to be
 * requested before the fake is installed, because making one needs the real ffmpeg.
 */
#include "template/MediaUtils.h"
#include "core/MediaMuxData.h"

#include "MediaTestSupport.h"
#include "support/LogCapture.h"
#include "template/Config.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavutil/avutil.h>
}

#include <cstdlib>
#include <fstream>
#include <memory>

using namespace NQVideoEngine::Core;
using mediatest::fixture;
using mediatest::scratchPath;

namespace {

bool exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// Creates the file or cuts it back to a single byte. The temporary stream closes at the end of the
// statement, so the content is on disk before the caller goes on.
void touch(const std::string& path)
{
    std::ofstream(path) << "x";
}

// Gives an empty list for a file that cannot be opened, which is how FakeFFmpeg::arguments()
// reports that nothing ran. An argument containing a line break would come back as two entries.
std::vector<std::string> lines(const std::string& path)
{
    std::vector<std::string> result;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        result.push_back(line);
    }
    return result;
}

// realpath resolves existing paths, so create the file first; otherwise the path comes back as
// given, possibly still relative.
std::string absolute(const std::string& path)
{
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) != nullptr ? resolved : path;
}

// A stand-in ffmpeg placed first on the search path: it writes its arguments, one a line, to the file named
// by FAKE_FFMPEG_ARGS, prints a line and exits with FAKE_FFMPEG_STATUS (0 by default).
class FakeFFmpeg {
public:
    // The old PATH is saved in the initializer list, before the body changes it, so that the
    // destructor can put it back. The folder and script are reused when an earlier test has
    // already made them.
    FakeFFmpeg()
        : mDir(scratchPath("fakebin"))
        , mArgs(scratchPath("fake-args.txt"))
        , mOldPath(std::getenv("PATH") != nullptr ? std::getenv("PATH") : "")
    {
        mkdir(mDir.c_str(), 0755);
        // The script empties the argument file first, so a run without arguments still leaves a
        // file behind. Quoting "$@" keeps arguments with spaces whole, and printf is used because
        // echo could take an argument such as -n as its own option.
        std::ofstream(mDir + "/ffmpeg") << "#!/bin/sh\n: > \"$FAKE_FFMPEG_ARGS\"\n"
                                           "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$FAKE_FFMPEG_ARGS\"; done\n"
                                           "echo fake ffmpeg ran\nexit ${FAKE_FFMPEG_STATUS:-0}\n";
        chmod((mDir + "/ffmpeg").c_str(), 0755);
        setenv("PATH", (mDir + ":" + mOldPath).c_str(), 1);
        setenv("FAKE_FFMPEG_ARGS", mArgs.c_str(), 1);
        unsetenv("FAKE_FFMPEG_STATUS");
        // An empty name drops the program found earlier; without this the next mux would keep
        // using that one instead of searching the changed PATH.
        MediaUtils::setFFmpegProgram("");
    }
    ~FakeFFmpeg()
    {
        // Put back before the program is reset, so that the next lookup searches the original PATH
        // rather than finding the script, which stays on disk.
        setenv("PATH", mOldPath.c_str(), 1);
        unsetenv("FAKE_FFMPEG_STATUS");
        MediaUtils::setFFmpegProgram("");
    }
    std::string program() const { return mDir + "/ffmpeg"; }
    // The arguments of the last run; empty when it did not run.
    std::vector<std::string> arguments() const { return lines(mArgs); }
    // Call before each run to be checked; otherwise a run that never starts would show the
    // arguments of the one before.
    void clear() const { unlink(mArgs.c_str()); }

private:
    std::string mDir;
    std::string mArgs;
    std::string mOldPath;
};

// Takes the first list by value, so shared pieces such as head and tail stay unchanged while calls
// are nested.
std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The 4 seconds set here are where the "-t 4", "atrim=0:4" and fade start values in the expected
// arguments come from.
std::unique_ptr<Config> musicConfig(const std::string& music, bool loop, float fade)
{
    // 100 frames at 25 fps: 4 seconds.
    std::unique_ptr<Config> config(new Config(64, 48, 25.0, 100, "mux", TemplateTypeNormal));
    config->setMusicFile(music);
    config->setMusicLoop(loop);
    config->setMusicFadeoutDuration(fade);
    return config;
}

// Returns -1 both when there is no such stream and when the stream has no duration, since that is
// also the fallback of number(). The "streams" member must exist, because rapidjson asserts on a
// missing one.
double streamDuration(const rapidjson::Document& probe, const char* type)
{
    for (const auto& stream : probe["streams"].GetArray()) {
        if (mediatest::text(stream, "codec_type") == type) {
            return mediatest::number(stream, "duration");
        }
    }
    return -1;
}

// Reads the first stream of the type; an empty result can mean that the stream is absent, so pair
// it with streamCount where that matters.
std::string streamText(const rapidjson::Document& probe, const char* type, const char* key)
{
    for (const auto& stream : probe["streams"].GetArray()) {
        if (mediatest::text(stream, "codec_type") == type) {
            return mediatest::text(stream, key);
        }
    }
    return "";
}

int streamCount(const rapidjson::Document& probe, const char* type)
{
    int count = 0;
    for (const auto& stream : probe["streams"].GetArray()) {
        count += mediatest::text(stream, "codec_type") == type ? 1 : 0;
    }
    return count;
}

// Looks members up with FindMember because operator[] asserts on an absent name, and a file
// without tags is a normal case that should give an empty string.
std::string formatTag(const rapidjson::Document& probe, const char* key)
{
    const auto format = probe.FindMember("format");
    if (format == probe.MemberEnd() || !format->value.IsObject()) {
        return "";
    }
    const auto tags = format->value.FindMember("tags");
    return tags == format->value.MemberEnd() ? "" : mediatest::text(tags->value, key);
}

} // namespace

// Times are in microseconds and results in milliseconds. Start and duration are rounded separately
// before subtracting: 500 and 2,000,500 become 1 and 2,001, which leaves 2,000. A start past the
// duration, a negative duration and unset timestamps all give 0 rather than a negative length.
TEST(MediaUtilsTest, FixedDuration)
{
    const struct {
        long long start;
        long long duration;
        long long ms;
    } cases[] = {
        {-1, 5000000, 5000},
        {1000, 1500, 1}, // 1 ms from 2 ms: 1,500 µs rounds half away from zero
        {2000000, 1000000, 0},
        {0, -5000, 0},
        {AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0},
        {500, 2000500, 2000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MediaUtils::getFixedDuration(c.start, c.duration), c.ms) << c.start << " " << c.duration;
    }
}

TEST(MediaUtilsTest, AudioProbe)
{
    const struct {
        std::string path;
        bool audio;
        double ms;
    } cases[] = {
        {fixture("tone.m4a"), true, 2000},
        {fixture("av.mp4"), true, 4000},
        {fixture("ramp.mp4"), false, -1},
        {fixture("notmedia.mp4"), false, -1},
        {fixture("playlist.mp4"), false, -1}, // would pull in another file
        {scratchPath("absent.m4a"), false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Reset for each file, so a value left by the previous one cannot pass the check below.
        double ms = -1;
        EXPECT_EQ(MediaUtils::isFileHasAudio(c.path.c_str(), ms), c.audio);
        if (c.audio) {
            EXPECT_NEAR(ms, c.ms, 50);
        }
    }
    // A null path is answered with false instead of being dereferenced.
    double ms = 0;
    EXPECT_FALSE(MediaUtils::isFileHasAudio(nullptr, ms));
}

// The template form: the exact argument list for each way the music is looped and faded, every file as a
// local URL (a name starting with "-" included), and the music mapped even when it is neither looped nor faded.
TEST(MediaUtilsTest, TemplateMuxArguments)
{
    const std::string music = fixture("tone7.aac"); // made by the real ffmpeg, before the fake is in place
    FakeFFmpeg fake;
    const std::string video = "-video.mp4"; // relative to the working folder; would read as an option
    // Has to exist before absolute() is called on it, or the expected URL would hold the relative
    // name.
    touch(video);
    const std::string output = scratchPath("out.mp4");
    const std::string videoURL = "file:" + absolute(video);
    // ffmpeg applies input options to the next -i, so the protocol whitelist is repeated in front
    // of the music input as well.
    const std::vector<std::string> head = {"-y", "-loglevel", "error", "-protocol_whitelist", "file", "-i", videoURL};
    const std::vector<std::string> musicInput = {"-protocol_whitelist", "file", "-i", "file:" + music};
    // The rate is printed with six decimals, so 25 becomes "25.000000". The colour options sit
    // beside a stream copy: the pictures are not encoded again.
    const std::vector<std::string> videoOptions = {"-map", "0:v", "-r", "25.000000", "-colorspace", "bt709",
        "-color_primaries", "bt709", "-color_trc", "bt709", "-color_range", "tv", "-c:v", "copy"};
    const std::vector<std::string> tail
        = {"-metadata", "artist=JX engine", "-movflags", "faststart+write_colr", "file:" + output};
    const std::vector<std::string> aac = {"-c:a", "aac"};

    // The fade is cut to whole seconds: 2.7 gives d=2, starting at 4 - 2 = 2 seconds, while 0.5
    // and 0.9 give 0 and so no fade filter. Looping is endless, so atrim ends it at the 4 seconds
    // of video. The unfiltered case is held to that length by "-t 4" instead. The last two rows
    // expect the same arguments, because music without an audio stream is dropped.
    const struct {
        const char* name;
        std::string music;
        bool loop;
        float fade;
        std::vector<std::string> expected;
    } cases[] = {
        {"loop and fade", music, true, 2.7f,
            concat(
                concat(concat(concat(head, musicInput),
                           {"-filter_complex",
                               "[1:a]aloop=loop=-1:size=2e+09[aud];[aud]atrim=0:4[a];[a]afade=t=out:st=2.000000:d=2[a]",
                               "-map", "[a]"}),
                    concat(videoOptions, aac)),
                tail)},
        {"loop only", music, true, 0.5f,
            concat(
                concat(concat(concat(head, musicInput),
                           {"-filter_complex", "[1:a]aloop=loop=-1:size=2e+09[aud];[aud]atrim=0:4[a]", "-map", "[a]"}),
                    concat(videoOptions, aac)),
                tail)},
        {"fade only", music, false, 2.7f,
            concat(concat(concat(concat(head, musicInput),
                              {"-filter_complex", "[1:a]afade=t=out:st=2.000000:d=2[a]", "-map", "[a]"}),
                       concat(videoOptions, aac)),
                tail)},
        {"neither", music, false, 0.9f,
            concat(
                concat(concat(concat(head, musicInput), {"-map", "1:a", "-t", "4"}), concat(videoOptions, aac)), tail)},
        {"no music", "", true, 2.0f, concat(concat(head, videoOptions), tail)},
        {"music without audio", scratchPath("silent.wav"), true, 2.0f, concat(concat(head, videoOptions), tail)},
    };
    // One byte of text under a .wav name: the file exists but holds no audio, so the probe rather
    // than a missing file is what rejects it.
    touch(scratchPath("silent.wav"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake.clear();
        auto config = musicConfig(c.music, c.loop, c.fade);
        std::string log;
        log = nqtest::captureLog([&] { EXPECT_EQ(MediaUtils::muxVideoFile(video, output, config.get()), 0); });
        EXPECT_EQ(fake.arguments(), c.expected);
        // The path is logged as configured, even when it is empty or the file is then left out of
        // the command.
        EXPECT_NE(log.find("music path : " + c.music), std::string::npos) << log;
        // Rebuilds the logged command: the resolved program, then the arguments joined by single
        // spaces. The trailing space in the search makes sure the last argument ends there and is
        // not just a prefix of a longer one.
        std::string command = fake.program();
        for (const std::string& argument : c.expected) {
            command += " " + argument;
        }
        EXPECT_NE(log.find("ffmpeg command " + command + " "), std::string::npos) << log;
    }
    // Not registered as an intermediate of the engine: the caller's file stays.
    EXPECT_TRUE(exists(video));
    // This file lies in the working folder, not in the scratch folder, so it is removed here.
    unlink(video.c_str());
}

// The raw-music form: fade graph (AAC) or stream copy, the log file kept only after a failure.
TEST(MediaUtilsTest, RawMusicMuxArguments)
{
    // Requested before the fake is in place, since the fixture may still have to be made by the
    // real ffmpeg.
    const std::string audio = fixture("tone.m4a");
    FakeFFmpeg fake;
    const std::string video = scratchPath("raw-video.mp4");
    const std::string output = scratchPath("raw-out.mp4");
    touch(video);
    const std::vector<std::string> head = {"-y", "-loglevel", "error"};
    const std::vector<std::string> audioInput = {"-protocol_whitelist", "file", "-i", "file:" + audio};
    // Here -r and the colour options come before -i, so they describe the input; a raw video
    // stream has no container to supply its rate. The audio, when present, is input 0, hence [0:a]
    // in the graph below.
    const std::vector<std::string> videoInput = {"-r", "30.000000", "-color_range", "tv", "-color_primaries", "bt709",
        "-color_trc", "bt709", "-protocol_whitelist", "file", "-i", "file:" + video, "-c:v", "copy"};
    const std::vector<std::string> tail
        = {"-t", "3.5", "-metadata", "artist=JX engine", "-movflags", "faststart+write_colr", "file:" + output};
    // A fade of 1.5 brings in the filter graph and with it an AAC encode, since filtered audio
    // cannot be stream-copied. Fades of 0.2 and 0 leave the graph out and copy the audio. The last
    // row changes the exit status and expects the usual arguments.
    const struct {
        const char* name;
        std::string audio;
        float fade;
        int status;
        std::vector<std::string> expected;
    } cases[] = {
        {"fade", audio, 1.5f, 0,
            concat(concat(concat(concat(head, audioInput),
                              {"-filter_complex", "[0:a]volume=0.500000[a1];[a1]afade=t=out:st=3.000000:d=1.500000"}),
                       concat(videoInput, {"-c:a", "aac"})),
                tail)},
        {"short fade", audio, 0.2f, 0,
            concat(concat(concat(head, audioInput), concat(videoInput, {"-c:a", "copy"})), tail)},
        {"no audio", "", 3.0f, 0, concat(concat(head, videoInput), tail)},
        {"failure", audio, 0.0f, 3,
            concat(concat(concat(head, audioInput), concat(videoInput, {"-c:a", "copy"})), tail)},
    };
    const std::string logFile = output + ".ffmpeg.log";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake.clear();
        // A log left by an earlier case would make the existence check below say nothing about
        // this run.
        unlink(logFile.c_str());
        // Reaches the script through the environment that the child process inherits, so it must
        // be set before the mux starts.
        setenv("FAKE_FFMPEG_STATUS", std::to_string(c.status).c_str(), 1);
        MediaMuxData data;
        data.volume = 0.5f;
        data.fadeoutDuration = c.fade;
        data.videoDuration = 3.5;
        data.frameRate = 30;
        data.videoPath = video;
        data.audioPath = c.audio;
        data.outputPath = output;
        // Any non-zero status is expected back as kMuxFailed, while the log keeps the number
        // itself, 3 in the failing case.
        std::string log = nqtest::captureLog(
            [&] { EXPECT_EQ(MediaUtils::muxVideoFile(&data), c.status == 0 ? 0 : MediaUtils::kMuxFailed); });
        EXPECT_EQ(fake.arguments(), c.expected);
        EXPECT_NE(log.find("audio raw file path : " + c.audio), std::string::npos) << log;
        EXPECT_NE(log.find(" : ret : " + std::to_string(c.status)), std::string::npos) << log;
        EXPECT_EQ(exists(logFile), c.status != 0);
        if (c.status != 0) {
            // The kept log holds what the program printed, which for the script is its one echo
            // line.
            EXPECT_EQ(lines(logFile), std::vector<std::string>{"fake ffmpeg ran"});
        }
    }
    EXPECT_TRUE(exists(video));
    EXPECT_TRUE(exists(audio));
}

// Inputs are deleted after a mux only when the engine registered them as its intermediates, and the output
// never is; a program that cannot start is a failure.
TEST(MediaUtilsTest, OnlyRegisteredIntermediatesAreDeleted)
{
    FakeFFmpeg fake;
    const std::string video = scratchPath("inter-video.mp4");
    const std::string output = scratchPath("inter-out.mp4");
    // Names built from the output path. They are not passed to the mux call, yet the second run
    // below is expected to remove the .m4a one.
    const std::string mp3 = output + ".mp3";
    const std::string m4a = output + ".m4a";
    for (const std::string& file : {video, output, mp3, m4a}) {
        touch(file);
    }
    auto config = musicConfig("", false, 0);
    // First run with nothing registered: all four files must survive a successful mux.
    ASSERT_EQ(MediaUtils::muxVideoFile(video, output, config.get()), 0);
    for (const std::string& file : {video, output, mp3, m4a}) {
        EXPECT_TRUE(exists(file)) << file;
    }
    // The mp3 is left out and must survive for that reason; the output is registered to show that
    // even this does not get it deleted.
    for (const std::string& file : {video, output, m4a}) {
        MediaUtils::registerIntermediateFile(file);
    }
    EXPECT_TRUE(MediaUtils::isIntermediateFile(video));
    // Makes the second run fail, which shows that registered inputs are cleaned up after a failed
    // mux too.
    setenv("FAKE_FFMPEG_STATUS", "1", 1);
    EXPECT_EQ(MediaUtils::muxVideoFile(video, output, config.get()), MediaUtils::kMuxFailed);
    EXPECT_FALSE(exists(video));
    EXPECT_FALSE(exists(m4a));
    EXPECT_TRUE(exists(mp3));
    EXPECT_TRUE(exists(output));
    // Deleting also ends the registration, so a later file under the same name is not taken for an
    // intermediate.
    EXPECT_FALSE(MediaUtils::isIntermediateFile(video));

    MediaUtils::setFFmpegProgram(scratchPath("no-such-ffmpeg"));
    std::string log = nqtest::captureLog(
        [&] { EXPECT_EQ(MediaUtils::muxVideoFile(video, output, config.get()), MediaUtils::kMuxFailed); });
    // A program that exits with an error returns the same kMuxFailed, so the log text is what
    // tells the two failures apart.
    EXPECT_NE(log.find("ffmpeg could not be started"), std::string::npos) << log;
}

TEST(MediaUtilsTest, ProgramIsResolvedOnceFromTheSearchPath)
{
    std::string program;
    {
        FakeFFmpeg fake;
        std::string log = nqtest::captureLog([&] { program = MediaUtils::ffmpegProgram(); });
        EXPECT_EQ(program, fake.program());
        EXPECT_NE(log.find("ffmpeg program: " + fake.program()), std::string::npos) << log;
        // The remembered path must still be returned although the search path no longer leads to
        // it.
        setenv("PATH", "/nowhere", 1);
        EXPECT_EQ(MediaUtils::ffmpegProgram(), fake.program());
        // Forgetting the program forces a new search, which finds nothing in /nowhere and falls
        // back to /usr/bin/ffmpeg.
        MediaUtils::setFFmpegProgram("");
        EXPECT_EQ(MediaUtils::ffmpegProgram(), "/usr/bin/ffmpeg");
    }
    MediaUtils::setFFmpegProgram("/opt/ffmpeg/bin/ffmpeg");
    EXPECT_EQ(MediaUtils::ffmpegProgram(), "/opt/ffmpeg/bin/ffmpeg");
    // A relative path is refused with a log line and the previous setting stays in force.
    const std::string log = nqtest::captureLog([] { MediaUtils::setFFmpegProgram("bin/ffmpeg"); });
    EXPECT_NE(log.find("ffmpeg program must be an absolute path: bin/ffmpeg"), std::string::npos) << log;
    EXPECT_EQ(MediaUtils::ffmpegProgram(), "/opt/ffmpeg/bin/ffmpeg");
    MediaUtils::setFFmpegProgram("");
}

// The real ffmpeg: each form gives a playable file with the video copied, the music where it belongs and the
// colour and artist tags.
TEST(MediaUtilsTest, RealMuxes)
{
    // Set explicitly so the result does not depend on PATH or on what an earlier test resolved.
    MediaUtils::setFFmpegProgram("/usr/bin/ffmpeg");
    const std::string video = fixture("ramp.mp4"); // 4 s of video alone
    // The tone of about 2 seconds is looped to the 4 seconds of video. The 7 second one keeps its
    // full length when only faded, as that form has no length limit, and is cut to 4 when neither
    // looped nor faded.
    const struct {
        const char* name;
        std::string music;
        bool loop;
        float fade;
        double audioSeconds;
    } templateCases[] = {
        {"looped and faded", fixture("tone.m4a"), true, 1.5f, 4.0},
        {"faded", fixture("tone7.aac"), false, 2.0f, 7.0},
        {"neither looped nor faded", fixture("tone7.aac"), false, 0.5f, 4.0},
        {"no music", "", false, 0.0f, -1},
    };
    for (const auto& c : templateCases) {
        SCOPED_TRACE(c.name);
        // A copy, since the engine deletes its own intermediates after the mux.
        const std::string input = scratchPath("real-in.mp4");
        // Written again in each round, because the mux before it has deleted the file.
        ASSERT_TRUE(mediatest::writeBytes(input, mediatest::readBytes(video)));
        MediaUtils::registerIntermediateFile(input);
        const std::string output = scratchPath("real-out.mp4");
        auto config = musicConfig(c.music, c.loop, c.fade);
        ASSERT_EQ(MediaUtils::muxVideoFile(input, output, config.get()), 0);
        EXPECT_FALSE(exists(input));
        const rapidjson::Document probe = mediatest::probe(output);
        EXPECT_NEAR(streamDuration(probe, "video"), 4.0, 0.05);
        EXPECT_EQ(streamText(probe, "video", "color_primaries"), "bt709");
        EXPECT_EQ(streamText(probe, "video", "color_range"), "tv");
        EXPECT_EQ(formatTag(probe, "artist"), "JX engine");
        EXPECT_EQ(streamCount(probe, "video"), 1);
        EXPECT_EQ(streamCount(probe, "audio"), c.audioSeconds > 0 ? 1 : 0);
        if (c.audioSeconds > 0) {
            EXPECT_EQ(streamText(probe, "audio", "codec_name"), "aac");
            EXPECT_NEAR(streamDuration(probe, "audio"), c.audioSeconds, 0.1);
        } else {
            // -1 is streamDuration's answer for a missing stream, in line with the stream count of
            // 0 above.
            EXPECT_EQ(streamDuration(probe, "audio"), -1);
        }
    }

    const struct {
        const char* name;
        float fade;
    } rawCases[] = {{"faded", 1.0f}, {"copied", 0.0f}};
    for (const auto& c : rawCases) {
        SCOPED_TRACE(c.name);
        MediaMuxData data;
        data.volume = 0.8f;
        data.fadeoutDuration = c.fade;
        data.videoDuration = 2.0;
        data.frameRate = 25;
        // A bare H.264 stream, so the frame rate given above is what times the pictures;
        // videoDuration limits the result to 2 seconds.
        data.videoPath = fixture("ramp.h264");
        data.audioPath = fixture("tone.m4a");
        data.outputPath = scratchPath("raw-real.mp4");
        ASSERT_EQ(MediaUtils::muxVideoFile(&data), 0);
        EXPECT_FALSE(exists(data.outputPath + ".ffmpeg.log"));
        const rapidjson::Document probe = mediatest::probe(data.outputPath);
        EXPECT_NEAR(streamDuration(probe, "video"), 2.0, 0.1);
        EXPECT_NEAR(streamDuration(probe, "audio"), 2.0, 0.1);
        EXPECT_EQ(streamText(probe, "audio", "codec_name"), "aac");
        EXPECT_EQ(streamCount(probe, "video"), 1);
        EXPECT_EQ(streamCount(probe, "audio"), 1);
        // The fixture is shared with other tests and was not registered, so it has to outlive the
        // mux.
        EXPECT_TRUE(exists(data.videoPath));
    }
    MediaUtils::setFFmpegProgram("");
}
