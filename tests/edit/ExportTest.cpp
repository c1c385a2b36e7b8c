/*
 * Exports small edits to real files and checks them by probing and decoding the result: size,
 * frame count, colours, audio streams, progress calls, error codes and log lines. Each test works
 * in its own folder, so listing that folder shows whether an export left a part file or an
 * unwanted output behind. Most edits need no media: a background colour, a set length or an
 * adjustment track gives the picture, and a generated tone gives the sound. Frame counts follow
 * from length times rate, as 2 s at 30 fps gives 60.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "MediaTestSupport.h"
#include "edit/NQEditAudioOutput.h"
#include "edit/NQEditManagerInternal.h"
#include "edit/NQEditWriter.h"
#include "edit/include/NQJXAdjustmentTrack.h"
#include "edit/include/NQJXEditManager.h"
#include "edit/include/NQJXTrackGroup.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"

using namespace NQEdit;
namespace fs = std::filesystem;

namespace {

// An audio output with one track: a 440 Hz tone at half scale on every channel.
class ToneOutput : public NQSilentAudioOutput {
public:
    ToneOutput()
        : NQSilentAudioOutput(44100.0, 2)
    {
    }
    // Reports a track so that the export finds something to write: with no tracks in the output, a
    // video export leaves the audio stream out.
    size_t trackCount() override { return 1; }

protected:
    // Takes the time from position() plus the index in the block, so the wave runs on smoothly
    // from one block to the next. Counting from 0 in each block would break the phase at every
    // block edge, as a period of about 100.2 samples does not divide the block length.
    void mix(unsigned long n, const std::vector<float*>& planes) override
    {
        for (unsigned long i = 0; i < n; ++i) {
            const double t = static_cast<double>(position() + static_cast<long long>(i)) / 44100.0;
            const float v = static_cast<float>(0.5 * std::sin(2.0 * M_PI * 440.0 * t));
            for (float* plane : planes) {
                plane[i] = v;
            }
        }
    }
};

struct Call {
    float progress;
    NQJXExportVideoState state;
};

// Records every progress call; returns true (cancel) at call number cancelAt (0-based), never when it is -1.
struct Recorder {
    std::vector<Call> calls;
    // Counted over all calls, the started call included, so 1 is the first in-progress call.
    int cancelAt = -1;
    // The returned function keeps a pointer to this recorder, which must therefore stay alive and
    // in place for as long as an export may call it.
    std::function<bool(float, NQJXExportVideoState)> callback()
    {
        return [this](float progress, NQJXExportVideoState state) {
            calls.push_back({progress, state});
            // The call is stored first, so size() - 1 is its own index. With cancelAt 3 the fourth
            // call returns true; with -1 none does, as the index is never below 0.
            return static_cast<int>(calls.size()) - 1 == cancelAt;
        };
    }
};

// Per-test work folder (test name and process id), removed afterwards.
class ExportTest : public nqtest::GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        mDir = mediatest::workDir() + "/export-" + name + "-" + std::to_string(getpid());
        // A run that ended early may have left a folder under the same name and process id. Its
        // files would upset the checks that list this folder.
        fs::remove_all(mDir);
        fs::create_directories(mDir);
    }
    void TearDown() override
    {
        // The error_code form does not throw on a file system error, so a failed clean-up does not
        // fail the test.
        std::error_code error;
        fs::remove_all(mDir, error);
    }
    std::string path(const std::string& name) const { return mDir + "/" + name; }
    // Names of the files left in the work folder.
    std::vector<std::string> files() const
    {
        // The iterator also returns names that start with a dot, so hidden part files are seen.
        // Its order is unspecified, which does no harm while the tests expect at most one name.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(mDir)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }
    std::string mDir;
};

long long countVideoFrames(const std::string& file)
{
    // With -count_frames the frames are decoded and counted, so the number does not rest on what
    // the container's header claims. A file without a video stream gives -1, which cannot be taken
    // for a stream of 0 frames.
    rapidjson::Document info = mediatest::probe(file, "-count_frames");
    const rapidjson::Value* video = mediatest::streamOfType(info, "video");
    return video != nullptr ? static_cast<long long>(mediatest::number(*video, "nb_read_frames")) : -1;
}

int audioStreamCount(const std::string& file)
{
    rapidjson::Document info = mediatest::probe(file);
    int count = 0;
    // A probe that yields no stream list counts as 0 audio streams, so a test expecting 0 should
    // also check that the file is readable, for example by its frame count.
    if (info.IsObject() && info.HasMember("streams")) {
        for (const auto& stream : info["streams"].GetArray()) {
            count += mediatest::text(stream, "codec_type") == "audio" ? 1 : 0;
        }
    }
    return count;
}

// Mean of each RGB channel of one frame of rgb24 data.
std::vector<double> meanColour(const std::vector<uint8_t>& rgb, int width, int height, int frame)
{
    std::vector<double> sum(3, 0.0);
    const size_t frameBytes = static_cast<size_t>(width) * height * 3;
    // Frames count from 0, so frame 44 needs 45 whole frames of data. At 1278x720 a frame takes
    // 2,760,480 bytes and frame 44 starts at byte 121,461,120. If the data is too short the result
    // is empty, which expectColour reports as a failure.
    if (rgb.size() < frameBytes * (frame + 1)) {
        return {};
    }
    const uint8_t* p = rgb.data() + frameBytes * frame;
    for (size_t i = 0; i < frameBytes; i += 3) {
        for (int c = 0; c < 3; ++c) {
            sum[c] += p[i + c];
        }
    }
    for (double& s : sum) {
        s /= static_cast<double>(width) * height;
    }
    return sum;
}

void expectColour(const std::vector<double>& mean, double r, double g, double b, const char* what)
{
    // Guards the indexing below against the empty result of meanColour. ASSERT leaves this helper
    // only; the calling test goes on.
    ASSERT_EQ(mean.size(), 3u) << what;
    // The tolerance of 8 out of 255 allows for the lossy encoding and the conversion to YUV and
    // back.
    EXPECT_NEAR(mean[0], r, 8) << what;
    EXPECT_NEAR(mean[1], g, 8) << what;
    EXPECT_NEAR(mean[2], b, 8) << what;
}

} // namespace

TEST_F(ExportTest, WritesEveryFrameAtEvenSizeInTheColourDrawnForItsTime)
{
    // Both sides are odd on purpose: the file must come out at 1278x720, each side cut down to an
    // even number.
    NQJXEditManager edit(NQJXOptions(1279, 721, 30), false, 0, -1);
    edit.setDuration(2.0);
    edit.setBackgroundColor(NQJXColor{1, 0, 0, 1});
    // The callback runs after each frame: from the 45th frame on the edit is green.
    int inProgress = 0;
    // The started call is not counted because of the state test. The 45th in-progress call comes
    // after frame 44 (counted from 0) is drawn, so frame 45 is the first green one.
    edit.setExportVideoCallback([&](float, NQJXExportVideoState state) {
        if (state == NQJXExportVideoStateInProgress && ++inProgress == 45) {
            edit.setBackgroundColor(NQJXColor{0, 1, 0, 1});
        }
        return false;
    });
    const std::string file = path("edit.mp4");
    ASSERT_TRUE(edit.exportVideo(file, "", 0.25f));

    rapidjson::Document info = mediatest::probe(file);
    const rapidjson::Value* video = mediatest::streamOfType(info, "video");
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(mediatest::text(*video, "codec_name"), "h264");
    EXPECT_EQ(mediatest::number(*video, "width"), 1278);
    EXPECT_EQ(mediatest::number(*video, "height"), 720);
    EXPECT_EQ(mediatest::text(*video, "avg_frame_rate"), "30/1");
    EXPECT_EQ(countVideoFrames(file), 60);
    // No audio track in the edit: no audio stream.
    EXPECT_EQ(audioStreamCount(file), 0);

    const std::vector<uint8_t> rgb = mediatest::decodeRaw(file, "rgb24");
    expectColour(meanColour(rgb, 1278, 720, 0), 255, 0, 0, "frame 0");
    // Frames 44 and 45 lie on either side of the change, so a picture written one frame early or
    // late fails here.
    expectColour(meanColour(rgb, 1278, 720, 44), 255, 0, 0, "frame 44");
    expectColour(meanColour(rgb, 1278, 720, 45), 0, 255, 0, "frame 45");
    expectColour(meanColour(rgb, 1278, 720, 59), 0, 255, 0, "frame 59");
    // The finished file is alone in the folder: no part file remains beside it.
    EXPECT_EQ(files(), std::vector<std::string>{"edit.mp4"});
}

TEST_F(ExportTest, AudioStreamOnlyWhenAskedAndTheOutputHasTracks)
{
    struct Case {
        bool tracks;
        bool withAudio;
        int audioStreams;
    };
    // The stream needs both conditions, so each is switched off once while the other holds.
    const Case cases[] = {{true, true, 1}, {true, false, 0}, {false, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tracks " << c.tracks << ", withAudio " << c.withAudio);
        NQJXEditManager edit(NQJXOptions(160, 120, 30), false, 0, -1);
        if (c.tracks) {
            // Replaces the edit's audio output before the export. Without it the edit has no audio
            // track, which is the third case.
            edit.internal()->setAudioManager(std::make_unique<ToneOutput>());
        }
        edit.setDuration(2.0);
        // The two flags go into the name, as in audio10.mp4, so the cases do not write over each
        // other.
        const std::string file = path("audio" + std::to_string(c.tracks) + std::to_string(c.withAudio) + ".mp4");
        ASSERT_TRUE(edit.exportVideo(file, "", 0.25f, 0, -1, c.withAudio));
        EXPECT_EQ(countVideoFrames(file), 60);
        ASSERT_EQ(audioStreamCount(file), c.audioStreams);
        if (c.audioStreams == 1) {
            rapidjson::Document info = mediatest::probe(file);
            const rapidjson::Value* audio = mediatest::streamOfType(info, "audio");
            ASSERT_NE(audio, nullptr);
            EXPECT_EQ(mediatest::text(*audio, "codec_name"), "aac");
            EXPECT_EQ(mediatest::number(*audio, "sample_rate"), 44100);
            EXPECT_EQ(mediatest::number(*audio, "channels"), 2);
            // The duration checked next is 86 x 1024 = 88,064 samples, or 1.997 s. A block lasts
            // about 23 ms, so the 0.03 s tolerance lets one block more or less pass, but not two.
            EXPECT_NEAR(mediatest::number(*audio, "bit_rate"), 128000, 16000);
            // Whole blocks of 1024 samples up to the end of the last picture: 86 blocks.
            EXPECT_NEAR(mediatest::number(*audio, "duration"), 86 * 1024 / 44100.0, 0.03);
        }
    }
}

TEST_F(ExportTest, ProgressRunsFromStartedToFinishedAndCancelLeavesNoFile)
{
    struct Case {
        int cancelAt;
        bool result;
        size_t calls;
        NQJX_ERROR_CODE error;
    };
    // 1 s at 10 fps: (0, 0), ten in-progress calls, (100, 2).
    const Case cases[] = {{-1, true, 12, NQJX_NO_ERROR}, {0, false, 1, NQJX_TASK_CANCELED},
        {3, false, 4, NQJX_TASK_CANCELED}, {10, true, 12, NQJX_NO_ERROR}};
    // Call 0 is the started call, so cancelling there ends the export after one call, before any
    // progress. Cancelling at call 3 gives four calls. Call 10 reports the last frame at 100 %: a
    // cancel there comes too late, and the export finishes with its 12 calls.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cancel at call " << c.cancelAt);
        NQJXEditManager edit(NQJXOptions(64, 48, 10), false, 0, -1);
        edit.setDuration(1.0);
        Recorder recorder;
        recorder.cancelAt = c.cancelAt;
        edit.setExportVideoCallback(recorder.callback());
        const std::string file = path("progress.mp4");
        // Starts as an error so that a successful export has to write NQJX_NO_ERROR itself.
        NQJX_ERROR_CODE error = NQJX_ERROR;
        EXPECT_EQ(edit.exportVideo(file, "", 0.25f, 0, -1, true, &error), c.result);
        EXPECT_EQ(error, c.error);
        ASSERT_EQ(recorder.calls.size(), c.calls);
        EXPECT_EQ(recorder.calls[0].progress, 0.0f);
        EXPECT_EQ(recorder.calls[0].state, NQJXExportVideoStateStarted);
        // The limit of 10 keeps the closing finished call, index 11, out of this check. In a
        // cancelled run the loop ends at the last call made. Ten frames give steps of 10 %, so
        // call 3 reports 30.
        for (size_t i = 1; i < recorder.calls.size() && i <= 10; ++i) {
            EXPECT_EQ(recorder.calls[i].state, NQJXExportVideoStateInProgress) << i;
            EXPECT_NEAR(recorder.calls[i].progress, 10.0f * i, 1e-3) << i;
        }
        if (c.result) {
            EXPECT_EQ(recorder.calls.back().state, NQJXExportVideoStateFinished);
            EXPECT_EQ(recorder.calls.back().progress, 100.0f);
            EXPECT_EQ(countVideoFrames(file), 10);
            EXPECT_EQ(files(), std::vector<std::string>{"progress.mp4"});
            // The cases share one file name, and the cancelled ones expect an empty folder, so the
            // file must go before the next case.
            fs::remove(file);
        } else {
            // Nothing at the path and no part file beside it.
            EXPECT_TRUE(files().empty());
        }
    }
}

TEST_F(ExportTest, TimeRangeIsOrderedAndClampedToTheDuration)
{
    NQJXEditManager edit(NQJXOptions(64, 48, 30), false, 0, -1);
    edit.setDuration(2.0);
    struct Case {
        double start, end;
        double expectedStart, expectedEnd;
    };
    // An end of -1 stands for the end of the edit, and 0..0 and NaN also select the whole edit.
    // Swapped ends are put in order, then both are held within 0..2 s, so 3..4 collapses to the
    // empty range 2..2.
    const Case cases[] = {
        {0, -1, 0, 2},
        {0, 0, 0, 2},
        {1.5, 0.5, 0.5, 1.5},
        {1, 5, 1, 2},
        {-1, 1, 0, 1},
        {3, 4, 2, 2},
        {NAN, NAN, 0, 2},
    };
    for (const Case& c : cases) {
        // The writer is built just to read its range back; nothing is saved, so no file appears at
        // this path.
        NQEditWriter writer(edit.internal(), path("unused.mp4"), "");
        writer.setTimeRange(c.start, c.end);
        EXPECT_DOUBLE_EQ(writer.startTime(), c.expectedStart) << c.start << ".." << c.end;
        EXPECT_DOUBLE_EQ(writer.endTime(), c.expectedEnd) << c.start << ".." << c.end;
    }
}

TEST_F(ExportTest, SwappedRangeExportsItsFramesAndAZeroLengthRangeOneFrameAtFullProgress)
{
    struct Case {
        double start, end;
        long long frames;
    };
    // 1.5..0.5 is read as 0.5..1.5, 1 s at 30 fps, so 30 frames. Equal ends other than 0..0 do not
    // mean the whole edit: 1.0..1.0 gives the single frame at that time.
    const Case cases[] = {{1.5, 0.5, 30}, {1.0, 1.0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << ".." << c.end);
        NQJXEditManager edit(NQJXOptions(64, 48, 30), false, 0, -1);
        edit.setDuration(2.0);
        Recorder recorder;
        edit.setExportVideoCallback(recorder.callback());
        const std::string file = path("range" + std::to_string(c.frames) + ".mp4");
        ASSERT_TRUE(edit.exportVideo(file, "", 0.25f, c.start, c.end, false));
        EXPECT_EQ(countVideoFrames(file), c.frames);
        // One call per frame plus the started and finished calls: 32 calls for 30 frames, 3 for
        // one frame.
        ASSERT_EQ(recorder.calls.size(), static_cast<size_t>(c.frames) + 2);
        for (const Call& call : recorder.calls) {
            // A progress divided by the length of the range would be infinite or NaN when that
            // length is 0.
            EXPECT_TRUE(std::isfinite(call.progress));
        }
        // The call before the finished one belongs to the last frame and must already stand at
        // 100, for a single frame as well.
        EXPECT_NEAR(recorder.calls[recorder.calls.size() - 2].progress, 100.0f, 1e-3);
    }
}

TEST_F(ExportTest, EvenSizeFollowsThePreviewScaleInTheWriterAndTheFile)
{
    struct Case {
        int width, height;
        NQJXPreviewScale scale;
        int expectedWidth, expectedHeight;
    };
    // The scale is applied first and the result is then cut to even numbers: 321x241 at 50 % is
    // 160.5x120.5 and becomes 160x120.
    const Case cases[] = {
        {1279, 721, NQJXPreviewScale100, 1278, 720},
        {1920, 1080, NQJXPreviewScale50, 960, 540},
        {321, 241, NQJXPreviewScale50, 160, 120},
    };
    for (const Case& c : cases) {
        NQJXOptions o(c.width, c.height, 30);
        o.setPreviewScale(c.scale);
        NQJXEditManager edit(o, false, 0, -1);
        NQEditWriter writer(edit.internal(), path("unused.mp4"), "");
        EXPECT_EQ(writer.videoWidth(), c.expectedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(writer.videoHeight(), c.expectedHeight) << c.width << "x" << c.height;
    }
    // The scaled picture is what the file holds.
    NQJXOptions o(321, 241, 30);
    o.setPreviewScale(NQJXPreviewScale50);
    NQJXEditManager edit(o, false, 0, -1);
    // 0.1 s at 30 fps is three frames, so index 2 in the colour check below is the last one.
    edit.setDuration(0.1);
    edit.setBackgroundColor(NQJXColor{0, 0, 1, 1});
    const std::string file = path("scaled.mp4");
    ASSERT_TRUE(edit.exportVideo(file, "", 0.25f));
    rapidjson::Document info = mediatest::probe(file);
    const rapidjson::Value* video = mediatest::streamOfType(info, "video");
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(mediatest::number(*video, "width"), 160);
    EXPECT_EQ(mediatest::number(*video, "height"), 120);
    expectColour(meanColour(mediatest::decodeRaw(file, "rgb24"), 160, 120, 2), 0, 0, 255, "last frame");
}

TEST_F(ExportTest, BadOutputFailsWithALogLineAndLeavesNoFile)
{
    struct Case {
        std::string file;
        std::string encoder;
        const char* logged;
        NQJX_ERROR_CODE error;
    };
    // The cases fail at different stages, and the code tells which: an empty path gives the
    // general error, a file that cannot be created gives the encode error, and an unknown
    // container or encoder gives the set-up error. The process id makes it unlikely that the name
    // under /proc exists already.
    const Case cases[] = {
        {"", "", "Invalid output file path", NQJX_ERROR},
        {path("missing/edit.mp4"), "", "cannot open", NQJX_ENCODE_VIDEO_FAIL},
        {"/proc/nq-export-" + std::to_string(getpid()) + ".mp4", "", "cannot open", NQJX_ENCODE_VIDEO_FAIL},
        {path("edit.notacontainer"), "", "video encoder cannot be set up", NQJX_ENCODER_INIT_FAIL},
        {path("edit.mp4"), "no-such-encoder", "video encoder cannot be set up", NQJX_ENCODER_INIT_FAIL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " " + c.encoder);
        NQJXEditManager edit(NQJXOptions(64, 48, 30), false, 0, -1);
        edit.setDuration(1.0);
        // Result and error start at their success values, so the test passes only if the export
        // changes both.
        bool result = true;
        NQJX_ERROR_CODE error = NQJX_NO_ERROR;
        const std::string log
            = nqtest::captureLog([&] { result = edit.exportVideo(c.file, c.encoder, 0.25f, 0, -1, true, &error); });
        EXPECT_FALSE(result);
        EXPECT_EQ(error, c.error);
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_NE(log.find("Error Code: " + std::to_string(static_cast<int>(c.error))), std::string::npos) << log;
        EXPECT_TRUE(files().empty());
        // files() looks into the work folder alone. The path under /proc and the one in the
        // missing folder lie outside its listing, so each path is also checked directly.
        if (!c.file.empty()) {
            EXPECT_FALSE(fs::exists(c.file));
        }
    }
}

TEST_F(ExportTest, EncodeThatCannotBeWrittenOutReportsEncodeVideoFail)
{
    // Unlike the paths that cannot be opened, this export starts writing and fails part way, when
    // the file reaches 1024 bytes. What was written by then must be removed as well.
    NQJXEditManager edit(NQJXOptions(64, 48, 30), false, 0, -1);
    edit.setDuration(1.0);
    const std::string file = path("refused.mp4");
    bool result = true;
    NQJX_ERROR_CODE error = NQJX_NO_ERROR;
    // The header fits; the frames and the index do not.
    mediatest::withFileSizeLimit(1024, [&] { result = edit.exportVideo(file, "", 0.25f, 0, -1, false, &error); });
    EXPECT_FALSE(result);
    EXPECT_EQ(error, NQJX_ENCODE_VIDEO_FAIL);
    EXPECT_TRUE(files().empty());
}

TEST_F(ExportTest, FailedOrCancelledExportKeepsAnEarlierFileAtThePath)
{
    const std::string file = path("kept.mp4");
    // Three bytes that no export would write, so any change to the earlier file shows.
    ASSERT_TRUE(mediatest::writeBytes(file, {1, 2, 3}));
    NQJXEditManager edit(NQJXOptions(64, 48, 30), false, 0, -1);
    edit.setDuration(1.0);
    // This export fails while the encoder is set up, the next one is cancelled after its first
    // frame. The old file has to survive both, so the path may be replaced only once an export has
    // succeeded.
    EXPECT_FALSE(edit.exportVideo(file, "no-such-encoder", 0.25f));
    edit.setExportVideoCallback(
        [](float, NQJXExportVideoState state) { return state == NQJXExportVideoStateInProgress; });
    EXPECT_FALSE(edit.exportVideo(file, "", 0.25f));
    EXPECT_EQ(mediatest::readBytes(file), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(files(), std::vector<std::string>{"kept.mp4"});
}

TEST_F(ExportTest, ExportReturnsTheEditToItsFrame)
{
    NQJXEditManager edit(NQJXOptions(64, 48, 30), false, 0, -1);
    edit.setDuration(2.0);
    // A frame that is neither the first nor the last, so neither a rewind to 0 nor a stop at the
    // end of the range can pass for the restored position.
    edit.setCurrentFrame(17);
    ASSERT_TRUE(edit.exportVideo(path("frame.mp4"), "", 0.25f));
    EXPECT_EQ(edit.currentFrame(), 17);
    ASSERT_TRUE(edit.exportAudio(path("frame.m4a")));
    EXPECT_EQ(edit.currentFrame(), 17);
}

TEST_F(ExportTest, AudioExportWritesTheRangeAndReportsEachWholeSecond)
{
    NQJXEditManager edit(NQJXOptions(64, 48, 30), false, 0, -1);
    // Two seconds are 88,200 samples, or 86.13 blocks of 1024. An audio export rounds this up to
    // 87 blocks, where the video export above expects 86.
    edit.internal()->setAudioManager(std::make_unique<ToneOutput>());
    edit.setDuration(2.0);
    Recorder recorder;
    edit.setExportVideoCallback(recorder.callback());
    const std::string file = path("edit.m4a");
    ASSERT_TRUE(edit.exportAudio(file));

    rapidjson::Document info = mediatest::probe(file);
    EXPECT_EQ(mediatest::streamOfType(info, "video"), nullptr);
    const rapidjson::Value* audio = mediatest::streamOfType(info, "audio");
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(mediatest::text(*audio, "codec_name"), "aac");
    EXPECT_EQ(mediatest::number(*audio, "channels"), 2);
    // Whole blocks until two seconds are reached: 87 blocks.
    EXPECT_NEAR(mediatest::number(*audio, "duration"), 87 * 1024 / 44100.0, 0.03);

    ASSERT_EQ(recorder.calls.size(), 4u);
    // In-progress calls come once per whole second, here at 1 of 2 s and 2 of 2 s. The value is
    // that of the second, exactly 50, and not that of the block that passes it: 44 blocks end at
    // 1.022 s, which would be 51 %.
    const Call expected[] = {{0, NQJXExportVideoStateStarted}, {50, NQJXExportVideoStateInProgress},
        {100, NQJXExportVideoStateInProgress}, {100, NQJXExportVideoStateFinished}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(recorder.calls[i].progress, expected[i].progress) << i;
        EXPECT_EQ(recorder.calls[i].state, expected[i].state) << i;
    }
}

TEST_F(ExportTest, AudioExportOfASilentEditWritesSilenceOfItsDuration)
{
    NQJXEditManager edit(NQJXOptions(64, 48, 30), false, 0, -1);
    // With no audio track there is still a stream: an audio export writes silence, while a video
    // export leaves the stream out.
    edit.setDuration(1.0);
    const std::string file = path("silent.m4a");
    ASSERT_TRUE(edit.exportAudio(file, 0, -1));
    rapidjson::Document info = mediatest::probe(file);
    const rapidjson::Value* audio = mediatest::streamOfType(info, "audio");
    ASSERT_NE(audio, nullptr);
    // 44,100 samples are 43.07 blocks, rounded up to 44, so the file runs to about 1.022 s.
    EXPECT_NEAR(mediatest::number(*audio, "duration"), 44 * 1024 / 44100.0, 0.03);
}

TEST_F(ExportTest, AudioExportFailsWithoutAudioOrWithABadPathAndLeavesNoFile)
{
    struct Case {
        bool audioEnabled;
        std::string file;
        const char* logged;
    };
    // The first case has a good path and no audio in the edit; the other three have audio and a
    // path that fails, each for its own reason. The log text tells the causes apart.
    const Case cases[] = {
        {false, path("off.m4a"), "no audio output"},
        {true, path("missing/edit.m4a"), "cannot open"},
        {true, "", "Invalid output file path"},
        {true, path("edit.notacontainer"), "audio encoder cannot be set up"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        NQJXOptions o(64, 48, 30);
        o.setEnableAudio(c.audioEnabled);
        NQJXEditManager edit(o, false, 0, -1);
        edit.setDuration(1.0);
        bool result = true;
        const std::string log = nqtest::captureLog([&] { result = edit.exportAudio(c.file); });
        EXPECT_FALSE(result);
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_TRUE(files().empty());
    }
}

TEST_F(ExportTest, WriterRefusesASecondSaveAndAnEditThatCannotDraw)
{
    NQJXEditManager edit(NQJXOptions(64, 48, 30), false, 0, -1);
    edit.setDuration(0.5);
    const std::string file = path("once.mp4");
    NQEditWriter writer(edit.internal(), file, "");
    ASSERT_TRUE(writer.saveVideo(false, true));
    // The bytes are kept so that the refused second save can be shown to leave the file untouched.
    const std::vector<uint8_t> first = mediatest::readBytes(file);
    // Starts as true so that the refusal has to come from the second call.
    bool again = true;
    const std::string log = nqtest::captureLog([&] { again = writer.saveVideo(false, true); });
    EXPECT_FALSE(again);
    EXPECT_NE(log.find("already written"), std::string::npos) << log;
    EXPECT_EQ(mediatest::readBytes(file), first);
    EXPECT_EQ(countVideoFrames(file), 15);

    // A rate of 0 leaves the edit without a frame duration. The export must refuse it and create
    // no file, as the folder listing at the end confirms.
    NQJXEditManager noRate(NQJXOptions(64, 48, 0), false, 0, -1);
    noRate.setDuration(0.5);
    bool result = true;
    const std::string noRateLog
        = nqtest::captureLog([&] { result = noRate.exportVideo(path("norate.mp4"), "", 0.25f); });
    EXPECT_FALSE(result);
    EXPECT_NE(noRateLog.find("cannot be drawn"), std::string::npos) << noRateLog;
    EXPECT_EQ(files(), std::vector<std::string>{"once.mp4"});
}

// An edit with nothing on its timeline and no length set is not exported; with content it lasts as long as that.
TEST_F(ExportTest, EmptyEditIsRefusedAndAnEditOfContentExportsItsLength)
{
    NQJXEditManager edit(NQJXOptions(64, 48, 30), false, 0, -1);
    edit.setBackgroundColor(NQJXColor{1, 0, 0, 1});
    // Both flags start as true, so each export has to return false itself.
    bool video = true;
    bool audio = true;
    const std::string log = nqtest::captureLog([&] {
        video = edit.exportVideo(path("empty.mp4"), "", 0.25f);
        audio = edit.exportAudio(path("empty.m4a"));
    });
    EXPECT_FALSE(video);
    EXPECT_FALSE(audio);
    EXPECT_NE(log.find("Export: the edit is empty (no content and no duration set)"), std::string::npos) << log;
    EXPECT_TRUE(files().empty());

    // With no length set, the 1.5 s track decides: 45 frames at 30 fps.
    NQJXAdjustmentTrack* track = edit.createAdjustmentTrack(1.5);
    ASSERT_NE(track, nullptr);
    ASSERT_TRUE(edit.addGroupAtIndex(-1)->addTrack(track, 0.0));
    const std::string file = path("content.mp4");
    ASSERT_TRUE(edit.exportVideo(file, "", 0.25f));
    EXPECT_EQ(countVideoFrames(file), 45);
}

// An edit whose length was set to 0 exports nothing, as an empty edit does, and says so.
TEST_F(ExportTest, EditOfNoFrameIsRefused)
{
    NQJXEditManager edit(NQJXOptions(64, 48, 30), false, 0, -1);
    NQJXAdjustmentTrack* track = edit.createAdjustmentTrack(1.5);
    ASSERT_NE(track, nullptr);
    ASSERT_TRUE(edit.addGroupAtIndex(-1)->addTrack(track, 0.0));
    // A length of 0 is a set length and overrides the 1.5 s of content. It is refused with its own
    // message, not with the one for an empty edit.
    edit.setDuration(0.0);
    ASSERT_EQ(edit.frames(), 0);
    NQJX_ERROR_CODE error = NQJX_NO_ERROR;
    bool video = true;
    bool audio = true;
    const std::string log = nqtest::captureLog([&] {
        video = edit.exportVideo(path("none.mp4"), "", 0.25f, 0.0, -1.0, true, &error);
        audio = edit.exportAudio(path("none.m4a"));
    });
    EXPECT_FALSE(video);
    EXPECT_EQ(error, NQJX_ERROR);
    EXPECT_FALSE(audio);
    EXPECT_NE(log.find("Export: the edit lasts no frame"), std::string::npos) << log;
    EXPECT_TRUE(files().empty());
}

// A new edit lasts as long as its content until a length is set; read back from its document it does the same,
// and a length that was set holds after reading.
TEST_F(ExportTest, ReloadedEditFollowsItsContentUnlessALengthWasSet)
{
    NQJXOptions options(64, 48, 30);
    NQJXEditManager edit(options, false, 0, -1);
    NQJXAdjustmentTrack* first = edit.createAdjustmentTrack(1.5);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(edit.addGroupAtIndex(-1)->addTrack(first, 0.0));
    ASSERT_EQ(edit.frames(), 45);

    NQJXEditManager following(options, false, 0, -1);
    // The document must record that no length was set. Had it stored the current 45 frames as a
    // fixed length, the count would stay at 45 after the longer track is added.
    ASSERT_TRUE(following.loadFromJson(edit.toJson()));
    EXPECT_EQ(following.frames(), 45);
    NQJXAdjustmentTrack* longer = following.createAdjustmentTrack(3.0);
    ASSERT_NE(longer, nullptr);
    ASSERT_TRUE(following.addGroupAtIndex(-1)->addTrack(longer, 0.0));
    EXPECT_EQ(following.frames(), 90) << "the reloaded edit grows with its content";
    const std::string file = path("following.mp4");
    ASSERT_TRUE(following.exportVideo(file, "", 0.25f));
    EXPECT_EQ(countVideoFrames(file), 90);

    // Shorter than the 1.5 s of content, so the set length and the content length cannot be
    // confused: 30 frames against 45, and against 90 once the 3 s track is added.
    edit.setDuration(1.0);
    NQJXEditManager held(options, false, 0, -1);
    ASSERT_TRUE(held.loadFromJson(edit.toJson()));
    NQJXAdjustmentTrack* more = held.createAdjustmentTrack(3.0);
    ASSERT_NE(more, nullptr);
    ASSERT_TRUE(held.addGroupAtIndex(-1)->addTrack(more, 0.0));
    EXPECT_EQ(held.frames(), 30) << "the length that was set holds";
}

// An edit of nothing exports the frames of a length it was given, and so does the edit its document reloads; one
// without a length is refused either way.
TEST_F(ExportTest, EmptyEditExportsTheLengthItWasGivenOnceSavedAndReloaded)
{
    // At 25 fps 0.04 s is one frame and 0.2 s is five. The -1 is a mark for this test: it skips
    // setDuration below, so the edit has no set length.
    const struct {
        const char* what;
        double seconds;
        long long frames;
    } cases[] = {{"one frame", 0.04, 1}, {"five frames", 0.2, 5}, {"no length", -1.0, 0}};
    NQJXOptions options(64, 48, 25);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NQJXEditManager edit(options, false, 0, -1);
        if (c.seconds >= 0) {
            edit.setDuration(c.seconds);
        }
        NQJXEditManager reloaded(options, false, 0, -1);
        ASSERT_TRUE(reloaded.loadFromJson(edit.toJson()));
        // Writing the reloaded edit must give the same document, so saving and loading again loses
        // or adds nothing.
        EXPECT_EQ(reloaded.toJson(), edit.toJson());
        int index = 0;
        // The original and the reloaded edit go through the same checks. The running index keeps
        // their files apart, as in 5-0.mp4 and 5-1.mp4.
        for (NQJXEditManager* e : {&edit, &reloaded}) {
            const std::string file = path(std::to_string(c.frames) + "-" + std::to_string(index++) + ".mp4");
            bool exported = false;
            const std::string log = nqtest::captureLog([&] { exported = e->exportVideo(file, "", 0.25f); });
            EXPECT_EQ(exported, c.frames > 0) << log;
            if (c.frames > 0) {
                EXPECT_EQ(countVideoFrames(file), c.frames);
            } else {
                EXPECT_NE(log.find("Export: the edit is empty"), std::string::npos) << log;
            }
        }
    }
}

// The writer numbers frames in 32 bits and an export of more than a day never ends: such a range is refused.
TEST_F(ExportTest, RangeLongerThanADayIsRefused)
{
    NQJXEditManager edit(NQJXOptions(64, 48, 30), false, 0, -1);
    // 900,000 s is a little over ten days. Its 27,000,000 frames would still fit in 32 bits, so it
    // is the limit of one day that refuses this range.
    edit.setDurationInFrame(900000LL * 30);
    bool video = true;
    bool audio = true;
    const std::string log = nqtest::captureLog([&] {
        video = edit.exportVideo(path("long.mp4"), "", 0.25f);
        audio = edit.exportAudio(path("long.m4a"));
    });
    EXPECT_FALSE(video);
    EXPECT_FALSE(audio);
    EXPECT_NE(log.find("Export: the range of 900000 s is longer than a day"), std::string::npos) << log;
    EXPECT_TRUE(files().empty());
    // A day itself is within reach.
    NQEditWriter writer(edit.internal(), path("day.mp4"), "");
    // 86,400 s is exactly one day, so this checks that the limit itself is allowed.
    writer.setTimeRange(0.0, 86400.0);
    // Cancels at the first in-progress call; otherwise the test would encode 2,592,000 frames.
    writer.setCallback([](float, NQJXExportVideoState state) { return state == NQJXExportVideoStateInProgress; });
    // The save returns false here too, because of the cancel, so the log has to show that the
    // reason was not the length.
    const std::string dayLog = nqtest::captureLog([&] { EXPECT_FALSE(writer.saveVideo(false, true)); });
    EXPECT_EQ(dayLog.find("longer than a day"), std::string::npos) << dayLog;
    EXPECT_NE(dayLog.find("cancelled"), std::string::npos) << dayLog;
}
