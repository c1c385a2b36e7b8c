/*
 * Plays tones through a real edit session and judges audio tracks by what is heard. ffmpeg writes
 * the source files, tracks are placed in groups, and the mix is either pulled block by block or
 * exported and decoded. Both ways end in a vector of left-channel samples at kRate, which rms()
 * reduces to one level per time window. A track is silent until it joins a group, so tests that
 * listen for a tone add it to one first. Tests of JSON timing build tracks straight from text and
 * check numbers only, and two tests edit the session while a second thread pulls blocks.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AudioPullSupport.h"
#include "MediaTestSupport.h"
#include "ResourceTestSupport.h"
#include "edit/NQAudioManager.h"
#include "edit/NQAudioTrack.h"
#include "edit/NQCompositeImpl.h"
#include "edit/NQEditManagerInternal.h"
#include "edit/NQJXPackage.h"
#include "edit/NQUtilTools.h"
#include "edit/include/NQJXAudioManager.h"
#include "edit/include/NQJXEditManager.h"
#include "edit/include/NQJXTrackGroup.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"

using namespace NQEdit;
namespace fs = std::filesystem;

namespace {

// The rate at which samples are indexed: the tone files are written at it, decodeLeft resamples to
// it and the pulled mix is read at it. Second 0.1 is therefore sample 4410.
constexpr double kRate = 44100.0;
// A sine of amplitude A has an RMS of A divided by the square root of 2, so the half-scale tone
// measures about 0.354 at full volume.
constexpr double kToneRms = 0.5 / M_SQRT2;

// Per-test work folder (test name and process id) with a stereo 440 Hz tone at half scale made by ffmpeg.
class AudioTrackTest : public nqtest::GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        // The test name and process id keep tests that run at the same time out of each other's
        // folders.
        mDir = mediatest::workDir() + "/audio-track-" + name + "-" + std::to_string(getpid());
        // A folder left by an earlier process that had the same id is emptied, so a test cannot
        // pick up old media.
        fs::remove_all(mDir);
        fs::create_directories(mDir);
        // Canonical, as paths read back from documents are.
        mDir = fs::canonical(mDir).string();
    }
    void TearDown() override
    {
        // The overload with an error code does not throw, so a failed cleanup does not turn into a
        // test failure.
        std::error_code error;
        fs::remove_all(mDir, error);
    }
    std::string path(const std::string& name) const { return mDir + "/" + name; }
    // A stereo WAV of the wave (an expression of t), a 440 Hz tone at half scale unless given.
    std::string tone(
        double seconds, const std::string& name = "tone.wav", const std::string& wave = "0.5*sin(2*PI*440*t)")
    {
        const std::string file = path(name);
        // aevalsrc takes one expression per channel, separated by a bar, so giving the wave twice
        // makes identical left and right channels. The single quotes keep the bar and parentheses
        // from the shell. A comma inside the wave must be escaped with a backslash, or ffmpeg
        // reads it as the end of the filter.
        const bool made = mediatest::run("ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i 'aevalsrc=" + wave
            + "|" + wave + ":s=44100:d=" + std::to_string(seconds) + "' '" + file + "'");
        // EXPECT is used because gtest's ASSERT macros return without a value and do not compile
        // in a function that returns a string. The path is returned even when ffmpeg failed, so
        // the caller goes on with a file that may not exist.
        EXPECT_TRUE(made);
        return file;
    }
    // A 64x48 H.264 video with the half-scale tone as AAC sound.
    std::string video(double seconds, const std::string& name)
    {
        const std::string file = path(name);
        const std::string d = std::to_string(seconds);
        // Picture and sound come from two generated inputs of the same length, and -shortest ends
        // the file with whichever stream finishes first.
        const bool made = mediatest::run("ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i "
                                         "'color=c=red:s=64x48:r=30:d="
            + d + "' -f lavfi -i 'aevalsrc=0.5*sin(2*PI*440*t)|0.5*sin(2*PI*440*t):s=44100:d=" + d
            + "' -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -shortest '" + file + "'");
        EXPECT_TRUE(made);
        return file;
    }
    std::string mDir;
};

// The left channel of a file's first audio stream at 44100 Hz.
std::vector<float> decodeLeft(const std::string& file)
{
    const std::string raw = mediatest::scratchPath("audio-track-decoded.f32");
    std::vector<float> samples;
    // The pan filter takes channel 0 as it is instead of mixing both channels down, which could
    // change the level. Resampling to 44100 Hz lets rms() turn seconds into indices whatever rate
    // the file has. If ffmpeg fails, the result stays empty.
    if (mediatest::run("ffmpeg -hide_banner -loglevel error -nostdin -y -i '" + file
            + "' -map 0:a:0 -af 'pan=mono|c0=c0' -ar 44100 -f f32le '" + raw + "'")) {
        const std::vector<uint8_t> bytes = mediatest::readBytes(raw);
        // The division drops an incomplete float at the end, and the copy below then takes whole
        // samples only.
        samples.resize(bytes.size() / sizeof(float));
        std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    }
    // Removed on both paths, as a failed ffmpeg run may leave a partial file.
    unlink(raw.c_str());
    return samples;
}

// The root mean square level of the samples between from and to seconds, or -1 when that window
// holds no samples. As -1 is also below a silence limit, a test that must prove silence in real
// output checks the sample count or a level of at least 0 as well.
double rms(const std::vector<float>& samples, double from, double to)
{
    const size_t a = static_cast<size_t>(from * kRate);
    // A window that runs past the end is cut to the samples there are, so its level is averaged
    // over the shorter part.
    const size_t b = std::min(samples.size(), static_cast<size_t>(to * kRate));
    if (b <= a) {
        return -1.0;
    }
    double sum = 0.0;
    for (size_t i = a; i < b; ++i) {
        // Squares are summed in double, as a float sum over tens of thousands of samples would
        // lose precision.
        sum += static_cast<double>(samples[i]) * samples[i];
    }
    return std::sqrt(sum / static_cast<double>(b - a));
}

// Pulls seconds of the mix from the start; the left channel.
std::vector<float> pull(NQAudioManagerImpl* audio, double seconds)
{
    // Rewinding first makes repeated pulls in one test cover the same stretch of the mix, so their
    // levels can be compared. The 1024 passed to start matches the block size pullLeft asks for.
    // Whole blocks are returned: 1 second needs 44,100 samples and gives 44 blocks, or 45,056.
    audio->seek(0);
    audio->start(1024);
    return edittest::pullLeft(audio, seconds, kRate);
}

// Nothing is checked here. A missing or unreadable file still gives a resource object, which the
// failure tests hand to the session on purpose.
NQJXResource sound(const std::string& file)
{
    return NQJXResource(NQJXResourceTypeAudio, file);
}

// Calls the constructor directly instead of going through the audio manager, so the caller owns
// the track. The tests hold it in a unique_ptr declared after the edit manager, which destroys the
// track before the composite it was made with.
NQAudioTrackImpl* fromJson(NQCompositeImpl* composite, const std::string& text)
{
    rapidjson::Document json;
    json.Parse(text.c_str());
    return new NQAudioTrackImpl(composite, json);
}

} // namespace

// "start" is the in point less the offset, in source seconds: the speed only divides what follows the in point.
TEST_F(AudioTrackTest, JsonTimingGivesInAndOutPointsWhateverTheSpeed)
{
    NQJXEditManager edit(NQJXOptions(64, 48, 30), false, 0, -1);
    std::unique_ptr<NQAudioTrackImpl> track(fromJson(edit.internal(),
        R"({"type":3,"id":"a1","start":3,"offset":4,"dur":10,"speed":2,"vol":0.5,"fade_in":1,"loop":true,)"
        R"("extra_data":{"k":"v"}})"));
    EXPECT_EQ(track->trackId(), "a1");
    // The in point is start plus offset: 3 + 4 = 7. Dividing the offset by the speed here would
    // wrongly give 5.
    EXPECT_NEAR(track->trackDisplayTime(), 7.0, 1e-5);
    // The length is stored in source seconds, so 10 seconds at speed 2 last 5 in the edit.
    EXPECT_NEAR(track->trackDuration(), 5.0, 1e-5);
    // The start time lies before the in point by the offset as played: 7 - 4 / 2 = 5.
    EXPECT_NEAR(track->trackStartTime(), 5.0, 1e-5);
    EXPECT_NEAR(track->speed(), 2.0, 1e-6);
    EXPECT_NEAR(track->volume(), 0.5, 1e-6);
    EXPECT_NEAR(track->fadeInDuration(), 1.0, 1e-6);
    EXPECT_TRUE(track->loop());
    EXPECT_EQ(track->getField("k"), "v");
    // Silent until it joins a group, even though its JSON says enabled.
    EXPECT_FALSE(track->audioTrackInfo().enabled);
}

// Values of the wrong JSON type are ignored; a non-object gives an invalid track.
TEST_F(AudioTrackTest, JsonValuesOfTheWrongTypeAreIgnored)
{
    NQJXEditManager edit(NQJXOptions(64, 48, 30), false, 0, -1);
    // Only "dur" has the right type. The string, the null and the numbers given in place of
    // booleans must each leave the default, so "loop":1 does not switch looping on and
    // "c_enable":0 does not disable the track.
    std::unique_ptr<NQAudioTrackImpl> track(
        fromJson(edit.internal(), R"({"start":"3","offset":null,"dur":2,"loop":1,"c_enable":0,"speed":"2"})"));
    EXPECT_NEAR(track->trackDisplayTime(), 0.0, 1e-6);
    EXPECT_NEAR(track->trackDuration(), 2.0, 1e-6);
    EXPECT_FALSE(track->loop());
    EXPECT_TRUE(track->enabled());
    EXPECT_EQ(track->speed(), 1.0f);
    std::unique_ptr<NQAudioTrackImpl> array;
    // The constructor cannot return a failure, so an array in place of an object is logged and
    // leaves a track that reports itself invalid.
    const std::string log = nqtest::captureLog([&] { array.reset(fromJson(edit.internal(), "[1]")); });
    EXPECT_NE(log.find("not an object"), std::string::npos);
    EXPECT_FALSE(array->isValid());
}

// Tracks edited at any speed reload at the same in point, start time and out point.
TEST_F(AudioTrackTest, SavedTrackReloadsWithTheSameTimingAtAnySpeed)
{
    NQJXEditManager edit(NQJXOptions(64, 48, 30), false, 0, -1);
    // Speeds below, at and above 1 are covered. At 3 the stored source times have to be divided
    // back, which is why the comparisons allow a small rounding error.
    for (float speed : {0.5f, 1.0f, 2.0f, 3.0f}) {
        SCOPED_TRACE(speed);
        std::unique_ptr<NQAudioTrackImpl> track(fromJson(edit.internal(), "{}"));
        // The speed is set before the times, so the setters below work at the speed under test and
        // their values can be expected back unchanged.
        track->setSpeed(speed);
        track->setStartTime(1.5);
        track->setOffsetTime(2.0);
        track->setDuration(3.0);
        EXPECT_NEAR(track->trackStartTime(), 1.5, 1e-5);
        // Start time and offset add up in edit seconds, 1.5 + 2.0 = 3.5, at each of the speeds.
        EXPECT_NEAR(track->trackDisplayTime(), 3.5, 1e-5);
        EXPECT_NEAR(track->trackDuration(), 3.0, 1e-5);
        // The saved text is the only link between the two tracks, so a field lost in writing or
        // reading shows up as a difference below.
        std::unique_ptr<NQAudioTrackImpl> again(fromJson(edit.internal(), track->toJsonString()));
        EXPECT_NEAR(again->trackStartTime(), track->trackStartTime(), 1e-5);
        EXPECT_NEAR(again->trackDisplayTime(), track->trackDisplayTime(), 1e-5);
        EXPECT_NEAR(again->trackDuration(), track->trackDuration(), 1e-5);
        EXPECT_NEAR(again->speed(), speed, 1e-6);
        EXPECT_EQ(again->trackId(), track->trackId());
        // The same after a move.
        track->moveToTime(6.0);
        // Moving sets the display time. The saved start has to be worked out again from the new in
        // point, and the reloaded track must agree with the moved one on both times.
        again.reset(fromJson(edit.internal(), track->toJsonString()));
        EXPECT_NEAR(again->trackDisplayTime(), 6.0, 1e-5);
        EXPECT_NEAR(again->trackStartTime(), track->trackStartTime(), 1e-5);
    }
}

// A new speed changes how long the track lasts but not where it begins: 4 source seconds at speed
// 2 take 2 seconds, still from 1. Zero, negative, NaN and infinite values are logged and leave the
// earlier value in place.
TEST_F(AudioTrackTest, SpeedKeepsTheInPointAndRefusesValuesThatAreNotAboveZero)
{
    NQJXEditManager edit(NQJXOptions(64, 48, 30), false, 0, -1);
    std::unique_ptr<NQAudioTrackImpl> track(fromJson(edit.internal(), R"({"start":1,"dur":4})"));
    track->setSpeed(2.0f);
    EXPECT_NEAR(track->trackDisplayTime(), 1.0, 1e-6);
    EXPECT_NEAR(track->trackDuration(), 2.0, 1e-6);
    for (float bad : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        const std::string log = nqtest::captureLog([&] {
            track->setSpeed(bad);
            track->setPitch(bad);
        });
        EXPECT_NE(log.find("invalid speed"), std::string::npos) << bad;
        EXPECT_NE(log.find("invalid pitch"), std::string::npos) << bad;
        // The speed stays at the 2 accepted earlier, not at the default, which shows that a
        // refused value does not reset it. The pitch was not set before, so it stays at 1.
        EXPECT_EQ(track->speed(), 2.0f);
        EXPECT_EQ(track->pitch(), 1.0f);
        EXPECT_NEAR(track->trackDuration(), 2.0, 1e-6);
    }
}

// Invalid resources give -201, valid ones without sound -202; neither leaves a track behind.
TEST_F(AudioTrackTest, AddingFailsWithLoggedCodesForInvalidAndSoundlessResourcesAndDisabledAudio)
{
    const std::string text = path("notes.txt");
    // The temporary stream is closed at the end of this statement, so the text is on disk before a
    // resource reads the file.
    std::ofstream(text) << "no audio here";
    NQJXEditManager edit(NQJXOptions(64, 48, 30), false, 0, -1);
    struct Case {
        const char* name;
        NQJXResource resource;
        NQJX_ERROR_CODE code;
        const char* logged;
    };
    // The first three cases have no usable resource at all, while the last three are valid
    // resources that carry no sound. The two groups must give different codes.
    const Case cases[] = {
        {"missing file", sound(path("missing.wav")), NQJX_INVALID_RESOURCE, "Error Code: -201:INVALID_RESOURCE"},
        {"empty resource", NQJXResource(), NQJX_INVALID_RESOURCE, "Error Code: -201:INVALID_RESOURCE"},
        {"text as audio", sound(text), NQJX_INVALID_RESOURCE, "Error Code: -201:INVALID_RESOURCE"},
        {"image", NQJXResource(NQJXResourceTypeMedia, edittest::media("pic.png")), NQJX_INVALID_RESOURCE_TYPE,
            "Error Code: -202:INVALID_RESOURCE_TYPE"},
        {"texture", NQJXResource(5u, 64, 48, false), NQJX_INVALID_RESOURCE_TYPE,
            "Error Code: -202:INVALID_RESOURCE_TYPE"},
        {"filter package", NQJXResource(NQJXResourceTypeFilter, edittest::packageFolder("filter", 1024, 2)),
            NQJX_INVALID_RESOURCE_TYPE, "Error Code: -202:INVALID_RESOURCE_TYPE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this check a resource that failed to load would blur the line between the two
        // codes.
        if (c.code == NQJX_INVALID_RESOURCE_TYPE) {
            ASSERT_TRUE(c.resource.isValid());
        }
        // Starting from the success value proves that the call itself wrote the failure code.
        NQJX_ERROR_CODE error = NQJX_NO_ERROR;
        NQJXAudioTrack* track = nullptr;
        const std::string log = nqtest::captureLog([&] { track = edit.createAudioTrack(c.resource, &error); });
        EXPECT_EQ(track, nullptr);
        EXPECT_EQ(error, c.code);
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    }
    // Neither the session nor the audio manager may keep a trace of the six refused tracks.
    EXPECT_TRUE(edit.internal()->tracks().empty());
    EXPECT_TRUE(edit.audioManager()->tracks().empty());

    // With audio switched off in the options the session has no audio manager, and even a good
    // tone is refused with a code of its own.
    NQJXOptions quiet(64, 48, 30);
    quiet.setEnableAudio(false);
    NQJXEditManager silent(quiet, false, 0, -1);
    NQJX_ERROR_CODE error = NQJX_NO_ERROR;
    const std::string log
        = nqtest::captureLog([&] { EXPECT_EQ(silent.createAudioTrack(sound(tone(1.0)), &error), nullptr); });
    EXPECT_EQ(error, NQJX_GLOBAL_AUDIO_SHUTDOWN);
    EXPECT_NE(log.find("Error Code: -500:GLOBAL_AUDIO_SHUTDOWN"), std::string::npos) << log;
    EXPECT_EQ(silent.audioManager(), nullptr);
}

// The caller supplies one buffer per output channel. One buffer, three buffers or a null among two
// are each refused with -1 and a log line, and a buffer that was passed keeps its contents.
TEST_F(AudioTrackTest, NextBlockNeedsExactlyOnePointerPerChannelAndWritesNothingOtherwise)
{
    NQJXEditManager edit(NQJXOptions(64, 48, 30), false, 0, -1);
    NQJXAudioManager* audio = edit.audioManager();
    ASSERT_NE(audio, nullptr);
    ASSERT_EQ(audio->outputChannelCount(), 2);
    // The marker 7.0 differs from silence, so a buffer that was left alone can be told from one
    // filled with zeros.
    std::vector<float> a(256, 7.0f), b(256, 7.0f), c(256, 7.0f);
    for (std::vector<float*> planes : {std::vector<float*>{a.data()}, std::vector<float*>{a.data(), b.data(), c.data()},
             std::vector<float*>{a.data(), nullptr}}) {
        // Starts at the success value, so the -1 expected below must come from the call.
        int result = 0;
        const std::string log = nqtest::captureLog([&] { result = audio->getNextBlock(256, planes); });
        EXPECT_EQ(result, -1) << planes.size();
        EXPECT_NE(log.find("Invalid block data pointers size, supposed to be 2"), std::string::npos) << log;
    }
    EXPECT_EQ(a, std::vector<float>(256, 7.0f));
    std::vector<float*> two{a.data(), b.data()};
    // An edit without tracks still fills the whole block, here with 256 zeros in place of the
    // markers.
    EXPECT_EQ(audio->getNextBlock(256, two), 0);
    EXPECT_EQ(a, std::vector<float>(256, 0.0f));
}

// Outside a group a track (and a copy of it) is silent; in one it plays at its level from its display time.
TEST_F(AudioTrackTest, TrackIsSilentUntilItJoinsAGroup)
{
    NQJXEditManager edit(NQJXOptions(64, 48, 30), false, 0, -1);
    edit.setDuration(2.0);
    NQEditManagerInternal* session = edit.internal();
    NQAudioManagerImpl* audio = session->editAudioManager();
    ASSERT_NE(audio, nullptr);
    NQJX_ERROR_CODE error = NQJX_ERROR;
    // A duration of 0 takes the length of the source, which is 1 second here.
    NQJXAudioTrack* track = session->createAudioTrack(sound(tone(1.0)), 0, &error);
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(error, NQJX_NO_ERROR);
    EXPECT_NEAR(track->trackDuration(), 1.0, 1e-3);
    EXPECT_EQ(session->track(track->trackId()), track);
    EXPECT_EQ(audio->tracks(), std::vector<NQJXAudioTrack*>{track});

    // The track is already in the audio manager's list at this point, so silence shows that being
    // listed is not enough to be heard.
    std::vector<float> mix = pull(audio, 1.5);
    EXPECT_LT(rms(mix, 0.0, 1.5), 1e-4);

    NQJXTrackGroup* group = session->addGroupAtIndex(0);
    // Placed at 0.25, the one-second tone sounds until 1.25. The windows below stay about 0.05 to
    // 0.1 seconds away from both edges, so a small shift at an edge does not affect them.
    ASSERT_TRUE(group->addTrack(track, 0.25));
    mix = pull(audio, 1.5);
    EXPECT_LT(rms(mix, 0.0, 0.2), 1e-4);
    EXPECT_NEAR(rms(mix, 0.35, 1.15), kToneRms, 0.02);
    EXPECT_LT(rms(mix, 1.3, 1.5), 1e-4);

    // A copy is a new track in no group: silent.
    NQJXTrack* copy = session->cloneTrack(track);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->trackId(), track->trackId());
    // With the original out of its group, a sound in the next pull could come only from the copy.
    // Both tracks stay in the manager, which the count of 2 confirms.
    group->removeTrack(track->trackId());
    mix = pull(audio, 1.5);
    EXPECT_LT(rms(mix, 0.0, 1.5), 1e-4);
    EXPECT_EQ(audio->tracks().size(), 2u);
}

// Deleting a playing track takes it out of the mix at once; the object itself goes at the next draw.
TEST_F(AudioTrackTest, DeletedTrackLeavesTheMixAtOnce)
{
    NQJXEditManager edit(NQJXOptions(64, 48, 30), false, 0, -1);
    edit.setDuration(2.0);
    NQEditManagerInternal* session = edit.internal();
    NQAudioManagerImpl* audio = session->editAudioManager();
    ASSERT_NE(audio, nullptr);
    NQJXAudioTrack* track = session->createAudioTrack(sound(tone(1.0)), 0, nullptr);
    ASSERT_NE(track, nullptr);
    NQJXTrackGroup* group = session->addGroupAtIndex(0);
    ASSERT_TRUE(group->addTrack(track, 0.0));
    // Hearing the tone first makes the later silence meaningful.
    EXPECT_NEAR(rms(pull(audio, 1.0), 0.1, 0.9), kToneRms, 0.02);

    // The id is kept as a separate string because the track must not be used once it has been
    // deleted.
    const std::string id = track->trackId();
    session->deleteTrack(id);
    EXPECT_EQ(session->track(id), nullptr);
    EXPECT_TRUE(audio->tracks().empty());
    EXPECT_EQ(audio->track(id), nullptr);
    const double after = rms(pull(audio, 1.0), 0.0, 1.0);
    // rms() gives -1 when no blocks came, which would pass the silence check on its own.
    EXPECT_GE(after, 0.0) << "the mix still gives blocks";
    EXPECT_LT(after, 1e-4);
    // Drawing lets the session finish the deletion, and the track must not come back into the
    // list.
    edit.draw();
    EXPECT_TRUE(audio->tracks().empty());
}

// A copy keeps the settings under a new id; an id already in the manager is refused and the first track kept.
TEST_F(AudioTrackTest, CopiesGetNewIdsAndATakenIdIsRefused)
{
    NQJXEditManager edit(NQJXOptions(64, 48, 30), false, 0, -1);
    NQEditManagerInternal* session = edit.internal();
    NQAudioManagerImpl* audio = session->editAudioManager();
    auto* track = dynamic_cast<NQAudioTrackImpl*>(session->createAudioTrack(sound(tone(1.0)), 0, nullptr));
    ASSERT_NE(track, nullptr);
    track->setVolume(0.25f);
    track->setFadeOutDuration(0.3);
    track->setField("k", "v");
    NQJX_ERROR_CODE error = NQJX_ERROR;
    NQAudioTrackImpl* copy = audio->addTrackByCopy(session, track, &error);
    ASSERT_NE(copy, nullptr);
    // The audio manager makes and lists the copy; the session is told about it in this separate
    // step, as it is for tracks loaded from JSON.
    session->registerTrack(copy);
    EXPECT_EQ(error, NQJX_NO_ERROR);
    EXPECT_NE(copy->trackId(), track->trackId());
    EXPECT_EQ(copy->volume(), 0.25f);
    EXPECT_NEAR(copy->fadeOutDuration(), 0.3, 1e-6);
    EXPECT_EQ(copy->getField("k"), "v");
    // Group membership is not copied, which is why a copy is silent until it is added to a group
    // itself.
    EXPECT_TRUE(copy->groupId().empty());

    rapidjson::Document json;
    // Only the id is given, so the clash is the one thing that can be refused.
    json.Parse(("{\"id\":\"" + track->trackId() + "\"}").c_str());
    NQAudioTrackImpl* same = nullptr;
    const std::string log = nqtest::captureLog([&] { same = audio->addTrackFromJson(session, json, &error); });
    EXPECT_EQ(same, nullptr);
    // The variable held the success code from the copy above, so this value was written by the
    // refused call.
    EXPECT_EQ(error, NQJX_ERROR);
    EXPECT_NE(log.find("is taken"), std::string::npos) << log;
    EXPECT_NE(log.find("Error Code: -1:ERROR"), std::string::npos) << log;
    EXPECT_EQ(audio->track(track->trackId()), track);
}

// Track edits on one thread while another pulls the mix (a race detector sees unguarded fields); the last
// edit reaches the mix.
TEST_F(AudioTrackTest, EditsWhileBlocksArePulledReachTheMix)
{
    NQJXEditManager edit(NQJXOptions(64, 48, 30), false, 0, -1);
    edit.setDuration(2.0);
    NQEditManagerInternal* session = edit.internal();
    NQAudioManagerImpl* audio = session->editAudioManager();
    NQJXAudioTrack* track = session->createAudioTrack(sound(tone(1.0)), 0, nullptr);
    ASSERT_NE(track, nullptr);
    ASSERT_TRUE(session->addGroupAtIndex(0)->addTrack(track, 0.0));
    audio->start(1024);
    std::thread consumer([audio] {
        // The buffers belong to the consumer thread and are reused for each block, so the threads
        // share nothing but the session's own objects.
        std::vector<float> left(512), right(512);
        std::vector<float*> planes{left.data(), right.data()};
        for (int i = 0; i < 300; ++i) {
            // Forty blocks of 512 are about 0.46 seconds, so the reader keeps returning to the
            // start and stays inside the tone while it is being edited.
            if (i % 40 == 0) {
                audio->seek(0);
            }
            audio->getNextBlock(512, planes);
        }
    });
    // The cycles of 2, 7 and 3 have no common factor, so volume, position and speed meet in each
    // of their 42 combinations within the first 42 rounds.
    for (int i = 0; i < 300; ++i) {
        track->setVolume(i % 2 == 0 ? 0.5f : 1.0f);
        track->moveToTime(0.001 * (i % 7));
        track->setSpeed(i % 3 == 0 ? 1.5f : 1.0f);
    }
    // The reader has to finish before pull() is used, as both move the same playback position and
    // would take blocks from each other.
    consumer.join();
    // The loop leaves arbitrary values behind, so all three settings are put back to known ones.
    // Silence at volume 0 followed by the full level at volume 1 shows that the mixer follows the
    // latest edit.
    track->setSpeed(1.0f);
    track->moveToTime(0.0);
    track->setVolume(0.0f);
    EXPECT_LT(rms(pull(audio, 1.0), 0.0, 1.0), 1e-4);
    track->setVolume(1.0f);
    EXPECT_NEAR(rms(pull(audio, 1.0), 0.1, 0.9), kToneRms, 0.02);
}

// The composite's audio placement and its groups changed on one thread while another pulls the mix (a race
// detector sees unguarded reads, a freed group read after deleteGroup); the final state reaches the mix.
TEST_F(AudioTrackTest, PlacementAndGroupChangesWhileBlocksArePulledReachTheMix)
{
    NQJXEditManager edit(NQJXOptions(64, 48, 30), false, 0, -1);
    edit.setDuration(2.0);
    NQEditManagerInternal* session = edit.internal();
    NQAudioManagerImpl* audio = session->editAudioManager();
    NQJXAudioTrack* track = session->createAudioTrack(sound(tone(1.0)), nullptr);
    ASSERT_NE(track, nullptr);
    audio->start(1024);
    std::thread consumer([audio] {
        std::vector<float> left(512), right(512);
        std::vector<float*> planes{left.data(), right.data()};
        for (int i = 0; i < 300; ++i) {
            if (i % 40 == 0) {
                audio->seek(0);
            }
            audio->getNextBlock(512, planes);
        }
    });
    // The placement is a local copy; changes to it take effect only when the whole struct is set
    // again.
    NQCompositeImpl::NQAudioExtraData place = session->audioExtraData();
    // Each round puts the track into a new group, shifts the composite's sound by 0, 0.01 or 0.02
    // seconds and deletes the group. The track outlives all 200 groups.
    for (int i = 0; i < 200; ++i) {
        NQJXTrackGroup* group = session->addGroupAtIndex(0);
        group->addTrack(track, 0.0);
        place.offset = 0.01 * (i % 3);
        session->setAudioExtraData(place);
        // Copied before the deletion, so the argument does not depend on the group that is going
        // away.
        const std::string uuid = group->uuid();
        session->deleteGroup(uuid);
    }
    consumer.join();
    place.offset = 0.0;
    session->setAudioExtraData(place);
    // The last group is gone, so the track must be silent again although it still exists.
    EXPECT_LT(rms(pull(audio, 1.0), 0.0, 1.0), 1e-4);
    // Joining a fresh group brings the tone back at full level, so the repeated deletions left the
    // track usable.
    ASSERT_TRUE(session->addGroupAtIndex(0)->addTrack(track, 0.0));
    EXPECT_NEAR(rms(pull(audio, 1.0), 0.1, 0.9), kToneRms, 0.02);
}

// The window of a sub-composite (its duration, or a placement set later) cuts a track that ends after it.
TEST_F(AudioTrackTest, CompositeWindowEndingBeforeTheOutPointCutsTheTrack)
{
    NQJXEditManager edit(NQJXOptions(64, 48, 30), false, 0, -1);
    edit.setDuration(3.0);
    NQEditManagerInternal* session = edit.internal();
    NQAudioManagerImpl* audio = session->editAudioManager();
    NQCompositeImpl* sub = session->createComposite(90, nullptr);
    ASSERT_NE(sub, nullptr);
    NQJXAudioTrack* track = sub->createAudioTrack(sound(tone(2.5)), 0, nullptr);
    ASSERT_NE(track, nullptr);
    ASSERT_TRUE(sub->addGroupAtIndex(0)->addTrack(track, 0.0));

    // The sub-composite's window is still longer than the track, so the whole 2.5 seconds are
    // heard.
    std::vector<float> mix = pull(audio, 3.0);
    EXPECT_NEAR(rms(mix, 0.1, 2.4), kToneRms, 0.02);

    // The track itself still lasts 2.5 seconds; it is the composite's window that silences it
    // after 1.
    sub->setDuration(1.0);
    mix = pull(audio, 3.0);
    EXPECT_NEAR(rms(mix, 0.1, 0.95), kToneRms, 0.02);
    EXPECT_LT(rms(mix, 1.05, 3.0), 1e-4);

    NQCompositeImpl::NQAudioExtraData place = sub->audioExtraData();
    // Both values are in the parent's time. The composite now begins at 1.0 and is cut at 1.5, so
    // half a second of the tone is left.
    place.offset = 1.0;
    place.end = 1.5;
    sub->setAudioExtraData(place);
    mix = pull(audio, 3.0);
    EXPECT_LT(rms(mix, 0.0, 0.95), 1e-4);
    EXPECT_NEAR(rms(mix, 1.05, 1.45), kToneRms, 0.02);
    EXPECT_LT(rms(mix, 1.55, 3.0), 1e-4);

    // Clearing the composite takes its tracks out of the mix.
    sub->clear();
    EXPECT_TRUE(audio->tracks().empty());
}

// Exports decoded and compared: the tone at its level from its display time, with its fades.
TEST_F(AudioTrackTest, ExportsCarryTheToneAtItsLevelTimeAndFades)
{
    const std::string wav = tone(2.0);
    // Inside the loop this name hides the fixture's video() method, so a clip cannot be made here
    // without this->.
    for (bool video : {true, false}) {
        SCOPED_TRACE(video ? "video" : "audio");
        NQJXEditManager edit(NQJXOptions(64, 48, 30), false, 0, -1);
        edit.setDuration(3.0);
        NQEditManagerInternal* session = edit.internal();
        NQJXAudioTrack* track = session->createAudioTrack(sound(wav), 0, nullptr);
        ASSERT_NE(track, nullptr);
        ASSERT_TRUE(session->addGroupAtIndex(0)->addTrack(track, 0.5));
        track->setFadeInDuration(0.5);
        track->setFadeOutDuration(0.5);
        const std::string file = path(video ? "edit.mp4" : "edit.m4a");
        ASSERT_TRUE(video ? edit.exportVideo(file, "", 0.25f) : edit.exportAudio(file));

        rapidjson::Document info = mediatest::probe(file);
        const rapidjson::Value* stream = mediatest::streamOfType(info, "audio");
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(mediatest::text(*stream, "codec_name"), "aac");
        const std::vector<float> left = decodeLeft(file);
        // The length is asserted first, so that the windows up to 2.8 seconds are known to hold
        // samples.
        ASSERT_GT(left.size(), static_cast<size_t>(2.8 * kRate));
        // The silence limit is looser than for the pulled mix because AAC is lossy and can leave a
        // little noise in quiet parts.
        EXPECT_LT(rms(left, 0.0, 0.45), 0.01);
        // Fade in over 0.5..1.0 and out over 2.0..2.5, full level between.
        const double in1 = rms(left, 0.55, 0.65);
        const double in2 = rms(left, 0.85, 0.95);
        // The shape of the fade is left open: the level has to start low and rise. A linear fade
        // would stand near 0.2 of the full level at 0.6 seconds and near 0.8 at 0.9.
        EXPECT_LT(in1, 0.6 * kToneRms);
        EXPECT_GT(in2, in1 + 0.05);
        EXPECT_NEAR(rms(left, 1.05, 1.95), kToneRms, 0.03);
        const double out1 = rms(left, 2.05, 2.15);
        const double out2 = rms(left, 2.35, 2.45);
        // The fade out is checked the other way round, with the later window quieter than the
        // earlier one.
        EXPECT_GT(out1, out2 + 0.05);
        EXPECT_LT(out2, 0.6 * kToneRms);
        EXPECT_LT(rms(left, 2.55, 2.8), 0.01);
    }
}

// The sound of an audio file, of a video and of a sequence of two videos, exported and decoded: heard from
// the display time for the length of the source.
TEST_F(AudioTrackTest, ExportsPlayTheSoundOfAudioVideoAndVideoSequenceResources)
{
    const std::string clip = video(1.0, "clip.mp4");
    // A sequence is given as JSON text in place of a file path. Its two one-second clips should
    // play as one source of 2 seconds.
    const std::string sequence = "{\"width\": 64, \"height\": 48, \"fps\": 30, \"list\": [{\"path\": \"" + clip
        + "\", \"duration\": 1}, {\"path\": \"" + video(1.0, "clip2.mp4") + "\", \"duration\": 1}]}";
    struct Case {
        const char* name;
        NQJXResource resource;
        double length;
    };
    const Case cases[] = {
        {"audio", sound(tone(1.0)), 1.0},
        {"video", NQJXResource(NQJXResourceTypeMedia, clip), 1.0},
        {"sequence", NQJXResource(NQJXResourceTypeMedia, sequence), 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.resource.isValid());
        NQJXEditManager edit(NQJXOptions(64, 48, 30), false, 0, -1);
        edit.setDuration(3.0);
        NQJX_ERROR_CODE error = NQJX_ERROR;
        NQJXAudioTrack* track = edit.createAudioTrack(c.resource, &error);
        ASSERT_NE(track, nullptr);
        EXPECT_EQ(error, NQJX_NO_ERROR);
        EXPECT_TRUE(track->isValid());
        EXPECT_EQ(edit.track(track->trackId()), track);
        // The tolerance is wider than for WAV files because AAC stores sound in frames of 1024
        // samples, about 0.023 seconds each, so a clip's length is not exact.
        EXPECT_NEAR(track->trackDuration(), c.length, 0.05);
        const NQJXResource held = track->resource();
        EXPECT_TRUE(held.isValid());
        EXPECT_EQ(held.fileType(), c.resource.fileType());
        ASSERT_TRUE(edit.addGroupAtIndex(0)->addTrack(track, 0.5));

        const std::string file = path(std::string(c.name) + ".m4a");
        ASSERT_TRUE(edit.exportAudio(file));
        const std::vector<float> left = decodeLeft(file);
        ASSERT_GT(left.size(), static_cast<size_t>(2.8 * kRate));
        EXPECT_LT(rms(left, 0.0, 0.45), 0.01);
        // The sound begins at 0.5 and ends at 0.5 plus its length, and each window keeps 0.1
        // seconds from those edges. For the sequence the tone is measured over 0.6 to 2.4 and
        // silence over 2.6 to 2.9.
        EXPECT_NEAR(rms(left, 0.6, 0.4 + c.length), kToneRms, 0.03);
        EXPECT_LT(rms(left, 0.6 + c.length, 2.9), 0.01);
    }
}

// A duration given at creation is the track's length; the source keeps its own.
TEST_F(AudioTrackTest, DurationGivenAtCreationIsTheTrackLength)
{
    NQJXEditManager edit(NQJXOptions(64, 48, 30), false, 0, -1);
    edit.setDuration(1.5);
    NQJXAudioTrack* track = edit.createAudioTrack(sound(tone(1.0)), 0.4);
    ASSERT_NE(track, nullptr);
    EXPECT_NEAR(track->trackDuration(), 0.4, 1e-5);
    EXPECT_NEAR(track->trackSourceDuration(), 1.0, 1e-3);
    ASSERT_TRUE(edit.addGroupAtIndex(0)->addTrack(track, 0.0));
    const std::vector<float> mix = pull(edit.internal()->editAudioManager(), 1.0);
    // The source goes on to 1 second, so silence after 0.45 shows that the track's own length ends
    // the sound.
    EXPECT_NEAR(rms(mix, 0.05, 0.35), kToneRms, 0.02);
    EXPECT_LT(rms(mix, 0.45, 1.0), 1e-4);
}

// A new resource plays from the same place; one without sound, or shorter than a track that does not loop,
// is refused and the old one kept.
TEST_F(AudioTrackTest, SetResourceSwapsTheSourceAndRefusesSoundlessOrShorterOnes)
{
    NQJXEditManager edit(NQJXOptions(64, 48, 30), false, 0, -1);
    edit.setDuration(1.5);
    NQAudioManagerImpl* audio = edit.internal()->editAudioManager();
    NQJXAudioTrack* track = edit.createAudioTrack(sound(tone(1.0)), nullptr);
    ASSERT_NE(track, nullptr);
    ASSERT_TRUE(edit.addGroupAtIndex(0)->addTrack(track, 0.0));
    const std::string id = track->trackId();

    // The new tone has half the amplitude of the first, so the level alone tells which source is
    // playing.
    const std::string quiet = tone(1.0, "quiet.wav", "0.25*sin(2*PI*440*t)");
    ASSERT_TRUE(track->setResource(sound(quiet)));
    // The swap happens inside the same track object, so the id and pointers held elsewhere stay
    // valid.
    EXPECT_EQ(track->resource().resourcePath(), quiet);
    EXPECT_EQ(track->trackId(), id);
    EXPECT_EQ(edit.track(id), track);
    EXPECT_NEAR(rms(pull(audio, 1.0), 0.1, 0.9), kToneRms / 2, 0.01);

    struct Case {
        const char* name;
        NQJXResource resource;
        const char* logged;
    };
    // The shorter file lasts 0.5 seconds against a track of 1 second. It is written here and used
    // again once the track loops.
    const Case cases[] = {
        {"shorter", sound(tone(0.5, "short.wav")), "NQAudioTrack new source duration less than old"},
        {"image", NQJXResource(NQJXResourceTypeMedia, edittest::media("pic.png")),
            "NQAudioTrack package Resource Invalid:"},
        {"invalid", sound(path("missing.wav")), "Create NQAudioTrack Failed:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as true, so the false expected below must come from the call.
        bool changed = true;
        const std::string log = nqtest::captureLog([&] { changed = track->setResource(c.resource); });
        EXPECT_FALSE(changed);
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_EQ(track->resource().resourcePath(), quiet);
    }
    // The level of the quiet tone shows that the refused resources did not disturb the source
    // being mixed, beyond the path still being the old one.
    EXPECT_NEAR(rms(pull(audio, 1.0), 0.1, 0.9), kToneRms / 2, 0.01);

    // A looping track takes a shorter source.
    track->setLoop(true);
    // The same file was refused above. A loop can repeat 0.5 seconds to fill the track, so its
    // length no longer counts against it.
    EXPECT_TRUE(track->setResource(sound(path("short.wav"))));
    EXPECT_NEAR(track->trackSourceDuration(), 0.5, 0.01);
}

namespace {

// The session's link-id table as a document holds it: one resource object per entry.
std::string resourcesJson(NQEditManagerInternal* session)
{
    NQVideoEngine::Core::JsonTextBuffer buffer;
    NQVideoEngine::Core::JsonTextWriter writer(buffer);
    writer.StartArray();
    for (const auto& entry : session->resources()) {
        NQJXResource resource = entry.second;
        // The table's key is written with the resource as its link id, which is what a saved track
        // refers to.
        NQUtilTools::resourceToJson(resource, entry.first, writer);
    }
    writer.EndArray();
    return buffer.GetString();
}

// Reads resource objects into the session's table, as a document's loader does; false when an entry does
// not come back under its link id.
bool loadResources(NQEditManagerInternal* session, const std::string& text)
{
    rapidjson::Document list;
    list.Parse(text.c_str());
    bool same = list.IsArray();
    for (const auto& value : list.GetArray()) {
        // The path in each entry is checked against the folders the session allows, so a caller
        // has to set the document folder before loading.
        const NQJXResource resource = NQPackage::createResourceFromJson(value, session);
        // addResource stands on the left of the && so that it runs for each entry, even after an
        // earlier one came back under a different id.
        same = session->addResource(resource) == value["link_id"].GetString() && same;
    }
    return same;
}

} // namespace

// Saved with the link id of its resource, a track loads into a new session on the same file and in point.
TEST_F(AudioTrackTest, SavedTrackLoadsIntoANewSessionWithItsResourceAndInPoint)
{
    // Silent for its first second, then the tone.
    const std::string late = tone(2.0, "late.wav", "0.5*sin(2*PI*440*t)*gte(t\\,1)");
    // These outlive the first session, so the second one gets nothing from it but the saved text,
    // and the first mix remains for comparison.
    std::string trackText;
    std::string tableText;
    std::vector<float> first;
    {
        NQJXEditManager edit(NQJXOptions(64, 48, 30), false, 0, -1);
        edit.setDuration(2.0);
        auto* track = dynamic_cast<NQAudioTrackImpl*>(edit.createAudioTrack(sound(late), nullptr));
        ASSERT_NE(track, nullptr);
        ASSERT_TRUE(edit.addGroupAtIndex(0)->addTrack(track, 0.25));
        // The track was added at 0.25. The offset skips the first 0.5 seconds of the source and
        // moves the in point to 0.25 + 0.5 = 0.75.
        track->setOffsetTime(0.5);
        track->setDuration(1.0);
        trackText = track->toJsonString();
        tableText = resourcesJson(edit.internal());
        first = pull(edit.internal()->editAudioManager(), 2.0);
    }
    rapidjson::Document json;
    json.Parse(trackText.c_str());
    // "pack" holds the link id of the resource, not its path. Without the resource table the track
    // could not find its file.
    ASSERT_TRUE(json["pack"].IsString());
    EXPECT_STRNE(json["pack"].GetString(), "");
    // Audible over [0.75, 1.75] from the source's 0.5: its tone (from its second 1) starts at 1.25.
    EXPECT_LT(rms(first, 0.0, 1.2), 1e-3);
    EXPECT_NEAR(rms(first, 1.3, 1.7), kToneRms, 0.02);
    EXPECT_LT(rms(first, 1.8, 2.0), 1e-4);

    NQJXEditManager edit(NQJXOptions(64, 48, 30), false, 0, -1);
    edit.setDuration(2.0);
    NQEditManagerInternal* session = edit.internal();
    // Has to come before the table is loaded, as the file lies in this folder and would otherwise
    // be outside what a document may name.
    session->setDocumentFolder(mDir);
    ASSERT_TRUE(loadResources(session, tableText));
    NQAudioManagerImpl* audio = session->editAudioManager();
    NQJX_ERROR_CODE error = NQJX_ERROR;
    NQAudioTrackImpl* track = audio->addTrackFromJson(session, json, &error);
    ASSERT_NE(track, nullptr);
    // The audio manager has created and listed the track; registering it is the step that makes it
    // known to the session.
    session->registerTrack(track);
    EXPECT_EQ(error, NQJX_NO_ERROR);
    EXPECT_TRUE(track->isValid());
    // The comparison is exact, which works because the fixture made its folder path canonical.
    EXPECT_EQ(track->resource().resourcePath(), late);
    EXPECT_EQ(track->resource().resourceType(), NQJXResourceTypeAudio);
    EXPECT_NEAR(track->trackDisplayTime(), 0.75, 1e-5);
    EXPECT_NEAR(track->trackOffsetTime(), 0.5, 1e-5);
    EXPECT_NEAR(track->trackDuration(), 1.0, 1e-5);
    // Adding at the track's own display time keeps the loaded position, so the tone should again
    // begin at 1.25.
    ASSERT_TRUE(edit.addGroupAtIndex(0)->addTrack(track, track->trackDisplayTime()));
    const std::vector<float> again = pull(audio, 2.0);
    EXPECT_LT(rms(again, 0.0, 1.2), 1e-3);
    EXPECT_NEAR(rms(again, 1.3, 1.7), kToneRms, 0.02);
    EXPECT_LT(rms(again, 1.8, 2.0), 1e-4);
}

// The sound of a video or a video sequence comes back from a document as well.
TEST_F(AudioTrackTest, SavedTracksOfVideoResourcesLoadIntoANewSession)
{
    const std::string clip = video(1.0, "clip.mp4");
    const std::string sequence
        = "{\"width\": 64, \"height\": 48, \"fps\": 30, \"list\": [{\"path\": \"" + clip + "\", \"duration\": 1}]}";
    // The same steps run for a plain video path and for a sequence given as JSON text, which are
    // saved in different forms.
    for (const std::string& description : {clip, sequence}) {
        SCOPED_TRACE(description);
        const NQJXResource resource(NQJXResourceTypeMedia, description);
        ASSERT_TRUE(resource.isValid());
        std::string trackText;
        std::string tableText;
        {
            NQJXEditManager edit(NQJXOptions(64, 48, 30), false, 0, -1);
            NQJXAudioTrack* track = edit.createAudioTrack(resource, nullptr);
            ASSERT_NE(track, nullptr);
            trackText = track->toJsonString();
            tableText = resourcesJson(edit.internal());
        }
        NQJXEditManager edit(NQJXOptions(64, 48, 30), false, 0, -1);
        NQEditManagerInternal* session = edit.internal();
        session->setDocumentFolder(mDir);
        EXPECT_TRUE(loadResources(session, tableText));
        rapidjson::Document json;
        json.Parse(trackText.c_str());
        // The manager is given no place for an error code here, so the null check below is what
        // reports a failure.
        NQAudioTrackImpl* track = session->editAudioManager()->addTrackFromJson(session, json, nullptr);
        ASSERT_NE(track, nullptr);
        session->registerTrack(track);
        EXPECT_EQ(track->resource().fileType(), resource.fileType());
        EXPECT_NEAR(track->trackSourceDuration(), 1.0, 0.05);
    }
}

// A document whose resource names a file outside the session's folders gives an invalid track, logged.
TEST_F(AudioTrackTest, DocumentNamingAFileOutsideTheAllowedFoldersGivesAnInvalidTrack)
{
    const std::string file = tone(1.0);
    std::string trackText;
    std::string tableText;
    {
        NQJXEditManager edit(NQJXOptions(64, 48, 30), false, 0, -1);
        NQJXAudioTrack* track = edit.createAudioTrack(sound(file), nullptr);
        ASSERT_NE(track, nullptr);
        trackText = track->toJsonString();
        tableText = resourcesJson(edit.internal());
    }
    // The tone lies in the parent of this folder. Naming the subfolder as the document folder
    // therefore puts the file outside it, although it exists and is readable.
    const std::string folder = path("document");
    fs::create_directories(folder);
    NQJXEditManager edit(NQJXOptions(64, 48, 30), false, 0, -1);
    NQEditManagerInternal* session = edit.internal();
    session->setDocumentFolder(folder);
    rapidjson::Document json;
    json.Parse(trackText.c_str());
    std::unique_ptr<NQAudioTrackImpl> track;
    // One capture covers both steps: loading the table logs the refused path, and building the
    // track then logs that it could not be created.
    const std::string log = nqtest::captureLog([&] {
        loadResources(session, tableText);
        // Built directly, because the constructor leaves an invalid track that can be inspected,
        // while the manager call below returns null.
        track = std::make_unique<NQAudioTrackImpl>(session, json);
    });
    EXPECT_FALSE(track->isValid());
    EXPECT_FALSE(track->resource().isValid());
    EXPECT_NE(log.find("Resource path refused (outside the allowed folders): " + file), std::string::npos) << log;
    EXPECT_NE(log.find("Create NQAudioTrack Failed:" + file), std::string::npos) << log;

    NQJX_ERROR_CODE error = NQJX_NO_ERROR;
    // Through the manager the same document gives an error code and no track, and the list stays
    // empty.
    EXPECT_EQ(session->editAudioManager()->addTrackFromJson(session, json, &error), nullptr);
    EXPECT_EQ(error, NQJX_ERROR);
    EXPECT_TRUE(session->editAudioManager()->tracks().empty());

    // A link id the document does not define.
    std::unique_ptr<NQAudioTrackImpl> unlinked;
    // Here the reference itself leads nowhere, and the log names the link id in place of a path.
    const std::string unknown = nqtest::captureLog([&] { unlinked.reset(fromJson(session, R"({"pack":"absent"})")); });
    EXPECT_FALSE(unlinked->isValid());
    EXPECT_NE(unknown.find("no resource with link id \"absent\""), std::string::npos) << unknown;
}
