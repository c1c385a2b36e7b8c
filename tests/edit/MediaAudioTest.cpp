#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AudioPullSupport.h"
#include "MediaTestSupport.h"
#include "MediaTrackTestSupport.h"
#include "edit/NQAudioManager.h"
#include "edit/NQAudioTrack.h"
#include "edit/include/NQMediaAudio.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"

using namespace NQEdit;

namespace {

constexpr double kRate = 44100.0;
constexpr double kToneRms = 0.5 / M_SQRT2;
constexpr double kQuiet = 1e-3;

// A 64x48 clip of the given length whose stereo sound is `gate` (an aevalsrc expression of t, 1 or 0) times a
// 440 Hz tone at half scale; without sound when gate is empty. Made in the test's own folder.
std::string clip(const std::string& name, double seconds, const std::string& gate)
{
    const std::string d = std::to_string(seconds);
    std::string args = "-f lavfi -i 'color=c=gray:s=64x48:r=30:d=" + d + ",format=yuv420p' ";
    if (!gate.empty()) {
        const std::string wave = "0.5*sin(2*PI*440*t)*(" + gate + ")";
        args += "-f lavfi -i 'aevalsrc=" + wave + "|" + wave + ":s=44100:d=" + d + "' -c:a aac -b:a 192k ";
    }
    return mediatest::makeMedia(name, args + "-c:v libx264 -preset ultrafast -t " + d);
}

std::vector<float> pull(NQAudioManagerImpl* audio, double seconds)
{
    audio->seek(0);
    audio->start(1024);
    return edittest::pullLeft(audio, seconds, kRate);
}

double rms(const std::vector<float>& samples, double from, double to)
{
    const size_t a = static_cast<size_t>(from * kRate);
    const size_t b = std::min(samples.size(), static_cast<size_t>(to * kRate));
    if (b <= a) {
        return -1.0;
    }
    double sum = 0.0;
    for (size_t i = a; i < b; ++i) {
        sum += static_cast<double>(samples[i]) * samples[i];
    }
    return std::sqrt(sum / static_cast<double>(b - a));
}

// The left channel of a file's first audio stream at 44100 Hz.
std::vector<float> decodeLeft(const std::string& file)
{
    const std::string raw = mediatest::scratchPath("media-audio-decoded.f32");
    std::vector<float> samples;
    if (mediatest::run("ffmpeg -hide_banner -loglevel error -nostdin -y -i '" + file
            + "' -map 0:a:0 -af 'pan=mono|c0=c0' -ar 44100 -f f32le '" + raw + "'")) {
        const std::vector<uint8_t> bytes = mediatest::readBytes(raw);
        samples.resize(bytes.size() / sizeof(float));
        std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    }
    unlink(raw.c_str());
    return samples;
}

// A 3 s edit of 64x48 at 30 fps with its audio manager.
class MediaAudioTest : public nqtest::GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        mEdit.reset(new NQJXEditManager(NQJXOptions(64, 48, 30), false, 0, -1));
        mEdit->setDuration(3.0);
        mAudio = session()->editAudioManager();
        ASSERT_NE(mAudio, nullptr);
    }
    void TearDown() override { mEdit.reset(); }
    NQEditManagerInternal* session() { return mEdit->internal(); }

    // A media track of the session at display time `at`, in a new group when grouped.
    NQMediaTrackImpl* add(const std::string& path, double at, bool grouped = true)
    {
        NQJX_ERROR_CODE error = NQJX_ERROR;
        NQJXMediaTrack* track = session()->createMediaTrack(NQJXResource(NQJXResourceTypeMedia, path), 0.0, &error);
        EXPECT_EQ(error, NQJX_NO_ERROR) << path;
        if (track == nullptr) {
            return nullptr;
        }
        if (grouped) {
            EXPECT_TRUE(session()->addGroupAtIndex(-1)->addTrack(track, at));
        } else {
            track->moveToTime(at);
        }
        return mediatest::impl(track);
    }
    std::vector<float> mix(double seconds = 3.0) { return pull(mAudio, seconds); }

    std::unique_ptr<NQJXEditManager> mEdit;
    NQAudioManagerImpl* mAudio = nullptr;
};

} // namespace

// The clip's sound plays from its display time at its level only while the track is in a group.
TEST_F(MediaAudioTest, ClipSoundIsHeardAtItsTimeAndLevelOnlyInAGroup)
{
    const std::string path = clip("tone.mp4", 2.0, "1");
    NQMediaTrackImpl* track = add(path, 0.5, false);
    ASSERT_NE(track, nullptr);
    ASSERT_NE(track->mediaAudio(), nullptr);
    EXPECT_TRUE(track->mediaAudio()->enabled());
    EXPECT_EQ(mAudio->trackCount(), 1u);
    EXPECT_LT(rms(mix(), 0.0, 3.0), kQuiet) << "outside any group";

    ASSERT_TRUE(session()->addGroupAtIndex(0)->addTrack(track, 0.5));
    std::vector<float> left = mix();
    EXPECT_LT(rms(left, 0.0, 0.45), kQuiet);
    EXPECT_NEAR(rms(left, 0.6, 2.4), kToneRms, 0.03);
    EXPECT_LT(rms(left, 2.6, 3.0), kQuiet);

    track->mediaAudio()->setVolume(0.5f);
    EXPECT_FLOAT_EQ(track->mediaAudio()->volume(), 0.5f);
    EXPECT_NEAR(rms(mix(), 0.6, 2.4), 0.5 * kToneRms, 0.02);

    // Moving the clip moves its sound.
    track->moveToTime(1.0);
    left = mix();
    EXPECT_LT(rms(left, 0.0, 0.95), kQuiet);
    EXPECT_NEAR(rms(left, 1.1, 2.9), 0.5 * kToneRms, 0.02);

    session()->group(track->groupId())->removeTrack(track->trackId());
    EXPECT_LT(rms(mix(), 0.0, 3.0), kQuiet) << "after leaving the group";
}

// Each way of silencing a clip silences it, and undoing it brings the sound back.
TEST_F(MediaAudioTest, MutedDisabledAndFrozenClipsAreSilentUntilUndone)
{
    NQMediaTrackImpl* track = add(clip("tone.mp4", 2.0, "1"), 0.0);
    ASSERT_NE(track, nullptr);
    ASSERT_NE(track->mediaAudio(), nullptr);
    struct Case {
        const char* name;
        std::function<void()> silence;
        std::function<void()> undo;
    };
    const std::vector<Case> cases = {
        {"muted", [&] { track->mediaAudio()->setEnable(false); }, [&] { track->mediaAudio()->setEnable(true); }},
        {"disabled", [&] { track->setEnable(false); }, [&] { track->setEnable(true); }},
        {"frozen", [&] { track->setFreezeTime(0.5); }, [&] { track->cancelFreeze(); }},
        {"group sound off", [&] { session()->group(track->groupId())->setAudioEnable(false); },
            [&] { session()->group(track->groupId())->setAudioEnable(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.silence();
        EXPECT_LT(rms(mix(), 0.0, 3.0), kQuiet);
        c.undo();
        EXPECT_NEAR(rms(mix(), 0.1, 1.9), kToneRms, 0.03);
    }
}

// At speed 2 the track lasts half as long and its sound runs through the source twice as fast: the tone of
// the first source second fills the first half second.
TEST_F(MediaAudioTest, SpeedTwoPlaysTheSourceSoundInHalfTheTime)
{
    NQMediaTrackImpl* track = add(clip("half.mp4", 2.0, "lt(t\\,1)"), 0.0);
    ASSERT_NE(track, nullptr);
    std::vector<float> left = mix();
    EXPECT_NEAR(rms(left, 0.1, 0.9), kToneRms, 0.03);
    EXPECT_LT(rms(left, 1.1, 3.0), kQuiet);

    track->setSpeed(2.0);
    EXPECT_NEAR(track->trackDuration(), 1.0, 1e-3);
    left = mix();
    EXPECT_GT(rms(left, 0.05, 0.45), 0.6 * kToneRms);
    EXPECT_LT(rms(left, 0.55, 3.0), kQuiet);

    // Back to speed 1 restores the span, the sound follows.
    track->setSpeed(1.0);
    left = mix();
    EXPECT_NEAR(rms(left, 0.1, 0.9), kToneRms, 0.03);
    EXPECT_LT(rms(left, 1.1, 3.0), kQuiet);

    // A speed curve gives the sound its average speed.
    NQJXSegmentPath curve;
    curve.moveTo(0, 2);
    curve.lineTo(1, 2);
    track->setSpeedByCurve(curve, 1.0);
    EXPECT_NEAR(track->trackDuration(), 1.0, 0.02);
    left = mix();
    EXPECT_GT(rms(left, 0.05, 0.45), 0.6 * kToneRms);
    EXPECT_LT(rms(left, 0.55, 3.0), kQuiet);
}

// A clip trimmed to the silent first second of its media stays silent at speed 2: its sound ends with it.
TEST_F(MediaAudioTest, SpeedTwoOnATrimmedClipPlaysNothingPastItsEnd)
{
    NQMediaTrackImpl* track = add(clip("late.mp4", 2.0, "gte(t\\,1)"), 0.0);
    ASSERT_NE(track, nullptr);
    track->setDuration(1.0);
    std::vector<float> left = mix();
    EXPECT_LT(rms(left, 0.0, 0.95), kQuiet);
    EXPECT_LT(rms(left, 1.05, 3.0), kQuiet);
    track->setSpeed(2.0);
    EXPECT_NEAR(track->trackDuration(), 0.5, 1e-3);
    left = mix();
    EXPECT_LT(rms(left, 0.0, 0.45), kQuiet);
    EXPECT_LT(rms(left, 0.55, 3.0), kQuiet);
}

// A looping clip longer than its media repeats its sound.
TEST_F(MediaAudioTest, LoopRepeatsTheSound)
{
    NQMediaTrackImpl* track = add(clip("short.mp4", 1.0, "lt(t\\,0.5)"), 0.0);
    ASSERT_NE(track, nullptr);
    track->setDuration(2.0);
    std::vector<float> left = mix();
    EXPECT_NEAR(rms(left, 0.05, 0.45), kToneRms, 0.03);
    EXPECT_LT(rms(left, 1.05, 3.0), kQuiet) << "no repeat without loop";

    track->setLoop(true);
    left = mix();
    EXPECT_NEAR(rms(left, 0.05, 0.45), kToneRms, 0.03);
    EXPECT_LT(rms(left, 0.55, 0.95), kQuiet);
    EXPECT_NEAR(rms(left, 1.05, 1.45), kToneRms, 0.03);
    EXPECT_LT(rms(left, 1.55, 1.95), kQuiet);
    EXPECT_LT(rms(left, 2.05, 3.0), kQuiet) << "nothing after the track";
}

// Deleting the media track silences its sound at once; its audio track leaves the manager with it.
TEST_F(MediaAudioTest, DeletingTheTrackSilencesItsSoundAtOnce)
{
    NQMediaTrackImpl* track = add(clip("tone.mp4", 2.0, "1"), 0.0);
    ASSERT_NE(track, nullptr);
    EXPECT_NEAR(rms(mix(), 0.1, 1.9), kToneRms, 0.03);
    session()->deleteTrack(track->trackId());
    EXPECT_LT(rms(mix(), 0.0, 3.0), kQuiet);
    mEdit->draw();
    EXPECT_EQ(mAudio->trackCount(), 0u);
    EXPECT_LT(rms(mix(), 0.0, 3.0), kQuiet);
}

// Media without sound have no media audio and add nothing to the audio manager; being silent is no error.
TEST_F(MediaAudioTest, ImagesAndSilentVideosHaveNoMediaAudio)
{
    const std::string picture = mediatest::solidImage("pic.png", "red", 64, 48);
    const std::string video = clip("silent.mp4", 1.0, "");
    NQMediaTrackImpl* image = nullptr;
    NQMediaTrackImpl* silent = nullptr;
    const std::string log = nqtest::captureLog([&] {
        image = add(picture, 0.0);
        silent = add(video, 0.0);
    });
    EXPECT_EQ(log.find("[ERROR]"), std::string::npos) << log;
    ASSERT_NE(image, nullptr);
    ASSERT_NE(silent, nullptr);
    EXPECT_EQ(image->mediaAudio(), nullptr);
    EXPECT_EQ(silent->mediaAudio(), nullptr);
    EXPECT_EQ(mAudio->trackCount(), 0u);
}

// An edit without audio gives its clips no sound and makes no audio manager for them.
TEST_F(MediaAudioTest, EditWithoutAudioGivesClipsNoSound)
{
    NQJXOptions options(64, 48, 30);
    options.setEnableAudio(false);
    NQJXEditManager quiet(options, false, 0, -1);
    NQJXMediaTrack* track = quiet.internal()->createMediaTrack(
        NQJXResource(NQJXResourceTypeMedia, clip("tone.mp4", 1.0, "1")), 0.0, nullptr);
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->mediaAudio(), nullptr);
    EXPECT_EQ(quiet.internal()->existingEditAudioManager(), nullptr);
}

// New media and copies keep the sound settings; fades are cut to half of the old sound's length.
TEST_F(MediaAudioTest, ReplacedMediaAndCopiesKeepTheSoundSettings)
{
    NQMediaTrackImpl* track = add(clip("tone.mp4", 2.0, "1"), 0.0);
    ASSERT_NE(track, nullptr);
    NQMediaAudio* audio = track->mediaAudio();
    ASSERT_NE(audio, nullptr);
    audio->setVolume(0.25f);
    audio->setPitch(1.5f);
    audio->setDenoiseEnabled(true);
    audio->setFadeInDuration(3.0);
    audio->setFadeOutDuration(0.4);

    auto* copy = dynamic_cast<NQMediaTrackImpl*>(session()->cloneTrack(track));
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->mediaAudio(), nullptr);
    EXPECT_NE(copy->mediaAudio(), audio);
    EXPECT_EQ(mAudio->trackCount(), 2u);

    ASSERT_TRUE(track->replaceMediaResource(NQJXResource(NQJXResourceTypeMedia, clip("other.mp4", 2.0, "1"))));
    EXPECT_EQ(mAudio->trackCount(), 2u) << "the old sound left the manager";
    for (NQMediaTrackImpl* t : {track, copy}) {
        NQMediaAudio* now = t->mediaAudio();
        ASSERT_NE(now, nullptr);
        EXPECT_FLOAT_EQ(now->volume(), 0.25f);
        EXPECT_FLOAT_EQ(now->pitch(), 1.5f);
        EXPECT_TRUE(now->denoiseEnabled());
        EXPECT_NEAR(now->fadeInDuration(), 1.0, 1e-3);
        EXPECT_NEAR(now->fadeOutDuration(), 0.4, 1e-6);
    }
    // A muted clip stays muted on new media.
    track->mediaAudio()->setEnable(false);
    ASSERT_TRUE(track->replaceMediaResource(NQJXResource(NQJXResourceTypeMedia, clip("third.mp4", 2.0, "1"))));
    ASSERT_NE(track->mediaAudio(), nullptr);
    EXPECT_FALSE(track->mediaAudio()->enabled());
    // Replacing by an image drops the sound.
    ASSERT_TRUE(track->replaceMediaResource(
        NQJXResource(NQJXResourceTypeMedia, mediatest::solidImage("pic.png", "red", 64, 48))));
    EXPECT_EQ(track->mediaAudio(), nullptr);
    EXPECT_EQ(mAudio->trackCount(), 1u);
}

// The first time, in steps of 0.5 ms, at which a 5 ms window starting there reaches half the given RMS.
double onset(const std::vector<float>& samples, double level)
{
    for (double t = 0; t + 0.005 < static_cast<double>(samples.size()) / kRate; t += 0.0005) {
        if (rms(samples, t, t + 0.005) > level / 2) {
            return t;
        }
    }
    return -1.0;
}

// Exports decoded and compared: the clip's tone at its level from its display time. The clip's sound begins
// 0.25 s into the clip, so it is heard at 0.75 s when the clip's sound keeps its first samples and is in step
// with its picture (a window half in the tone starts 2.5 ms before the onset).
TEST_F(MediaAudioTest, ExportsCarryTheClipSoundAtItsTimeAndLevel)
{
    NQMediaTrackImpl* track = add(clip("gated-tone.mp4", 1.5, "gte(t\\,0.25)"), 0.5);
    ASSERT_NE(track, nullptr);
    ASSERT_NE(track->mediaAudio(), nullptr);
    track->mediaAudio()->setVolume(0.5f);
    for (bool video : {true, false}) {
        SCOPED_TRACE(video ? "video" : "audio");
        const std::string file = edittest::testDir() + (video ? "/edit.mp4" : "/edit.m4a");
        ASSERT_TRUE(video ? mEdit->exportVideo(file, "", 0.25f) : mEdit->exportAudio(file));
        const std::vector<float> left = decodeLeft(file);
        ASSERT_GT(left.size(), static_cast<size_t>(2.8 * kRate));
        EXPECT_LT(rms(left, 0.0, 0.74), 0.01);
        EXPECT_NEAR(onset(left, 0.5 * kToneRms), 0.7475, 0.002);
        EXPECT_NEAR(rms(left, 0.76, 1.99), 0.5 * kToneRms, 0.02);
        EXPECT_LT(rms(left, 2.01, 2.8), 0.01);
    }
}

// A clip two composites deep is heard where the chain places it, also after the outer placement or the
// session's length changes.
TEST_F(MediaAudioTest, NestedCompositesPassTheirPlacementToClipSound)
{
    mEdit->setDuration(2.0);
    NQCompositeImpl* inner = session()->createComposite(90, nullptr);
    NQCompositeImpl* middle = session()->createComposite(90, nullptr);
    ASSERT_NE(inner, nullptr);
    ASSERT_NE(middle, nullptr);
    NQJXMediaTrack* sound
        = inner->createMediaTrack(NQJXResource(NQJXResourceTypeMedia, clip("tone.mp4", 1.0, "1")), 0.0, nullptr);
    ASSERT_NE(sound, nullptr);
    ASSERT_TRUE(inner->addGroupAtIndex(0)->addTrack(sound, 0.0));
    NQJXMediaTrack* showInner = middle->createMediaTrack(NQJXResource(inner), 0.0, nullptr);
    ASSERT_NE(showInner, nullptr);
    ASSERT_TRUE(middle->addGroupAtIndex(0)->addTrack(showInner, 0.5));
    NQJXMediaTrack* showMiddle = session()->createMediaTrack(NQJXResource(middle), 0.0, nullptr);
    ASSERT_NE(showMiddle, nullptr);
    ASSERT_TRUE(session()->addGroupAtIndex(0)->addTrack(showMiddle, 1.0));

    std::vector<float> left = mix();
    EXPECT_LT(rms(left, 0.0, 1.45), kQuiet);
    EXPECT_NEAR(rms(left, 1.55, 1.95), kToneRms, 0.03);
    EXPECT_LT(rms(left, 2.05, 3.0), kQuiet) << "cut at the session's end";

    mEdit->setDuration(3.0);
    left = mix();
    EXPECT_LT(rms(left, 0.0, 1.45), kQuiet);
    EXPECT_NEAR(rms(left, 1.55, 2.45), kToneRms, 0.03);
    EXPECT_LT(rms(left, 2.55, 3.0), kQuiet);
}

// An export of an audio track and a clip with sound holds both, each at its own level and time.
TEST_F(MediaAudioTest, ExportHoldsAnAudioTrackAndAClipSoundEachAtItsLevelAndTime)
{
    NQMediaTrackImpl* clipTrack = add(clip("tone.mp4", 1.0, "1"), 0.2);
    ASSERT_NE(clipTrack, nullptr);
    ASSERT_NE(clipTrack->mediaAudio(), nullptr);
    const std::string wave = "0.5*sin(2*PI*440*t)";
    const std::string wav
        = mediatest::makeMedia("tone.wav", "-f lavfi -i 'aevalsrc=" + wave + "|" + wave + ":s=44100:d=1'");
    NQJX_ERROR_CODE error = NQJX_ERROR;
    NQJXAudioTrack* music = session()->createAudioTrack(NQJXResource(NQJXResourceTypeAudio, wav), 0.0, &error);
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(error, NQJX_NO_ERROR);
    music->setVolume(0.5f);
    ASSERT_TRUE(session()->addGroupAtIndex(-1)->addTrack(music, 1.5));

    const std::string file = edittest::testDir() + "/both.mp4";
    ASSERT_TRUE(mEdit->exportVideo(file, "", 0.25f));
    const std::vector<float> left = decodeLeft(file);
    ASSERT_GT(left.size(), static_cast<size_t>(2.8 * kRate));
    EXPECT_LT(rms(left, 0.0, 0.15), 0.01);
    EXPECT_NEAR(rms(left, 0.3, 1.1), kToneRms, 0.02) << "the clip at full level";
    EXPECT_LT(rms(left, 1.3, 1.45), 0.01);
    EXPECT_NEAR(rms(left, 1.6, 2.4), 0.5 * kToneRms, 0.02) << "the audio track at half level";
    EXPECT_LT(rms(left, 2.6, 2.9), 0.01);
}
