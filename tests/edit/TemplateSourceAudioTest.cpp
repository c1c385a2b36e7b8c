/*
 * Tests the sound of a template track, both from its videos and from its music file. The first
 * tests are plain arithmetic: a layer's time window goes into NQSourceAudioPieces and comes back
 * as pieces saying which part of the file plays when. The fixture tests make packages with ffmpeg
 * and follow the sound through grouping, enabling, offsets, export and JSON. Video sound needs the
 * track to be in a group and a frame to be drawn, so that order matters in the tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "TemplateTrackTestSupport.h"
#include "audio/AudioTrackManager.h"
#include "edit/NQAudioManager.h"
#include "edit/NQAudioTrack.h"
#include "edit/NQTemplateSourceAudio.h"
#include "edit/NQTrackJsonFactory.h"
#include "support/GLTestFixture.h"
#include "tree/LayerTimeExtendData.h"

using namespace NQEdit;
using namespace templatetest;
using nqtest::GLTest;
using NQVideoEngine::Core::LayerTimeExtendData;
using NQVideoEngine::Core::TimeData;

namespace {

// A window of a layer with head 1 s and tail 1 s, base duration 4 s, at time 0 of a track starting at 0,
// extended to 8 s.
TimeData extendedWindow(int type, double stretch = 1.0)
{
    TimeData window;
    window.inPoint = 0;
    // The window is twice the base duration of 4 s, so the middle has to fill 6 s, from 1 to 7,
    // with the 2 s of file between head and tail.
    window.outPoint = 8;
    window.startOffset = 0;
    window.extendDuration = 4;
    window.extendInOffset = 0;
    window.extendStartTime = 0;
    window.extendStretch = stretch;
    // Each call makes its own extension data. Copies of a TimeData share it through the pointer,
    // so a test that changes it should start from a fresh call.
    window.extendData = std::make_shared<LayerTimeExtendData>();
    window.extendData->type = type;
    window.extendData->inExtent = 1;
    window.extendData->outExtent = 1;
    return window;
}

// At track time t the file plays at (t - start) * speed. So start is where the file's time 0 would
// fall, which may lie well before in or even below zero; in and out are track times.
struct Piece {
    double start, in, out, speed;
};

void expectPieces(const std::vector<NQSourceAudioPiece>& got, const std::vector<Piece>& expected, const char* what)
{
    // Guards the indexing below. A failed assert leaves only this helper, so the caller goes on
    // with its remaining cases.
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].start, expected[i].start, 1e-9) << what << " piece " << i;
        EXPECT_NEAR(got[i].inPoint, expected[i].in, 1e-9) << what << " piece " << i;
        EXPECT_NEAR(got[i].outPoint, expected[i].out, 1e-9) << what << " piece " << i;
        EXPECT_NEAR(got[i].speed, expected[i].speed, 1e-9) << what << " piece " << i;
    }
}

} // namespace

TEST(TemplateSourceAudioPiecesTest, WindowsAreCutByTheirExtensionType)
{
    TimeData shifted = extendedWindow(LayerTimeExtendData::TimeLoop);
    // The window now opens after the 1 s head has ended, so no head piece is expected and the
    // first loop is clipped to 2..3. The starts are those of the plain time loop moved by 1.5.
    shifted.inPoint = 2;
    shifted.startOffset = 0.5; // the file's time 0 lies at 1.5 s
    TimeData separated = extendedWindow(LayerTimeExtendData::TimeLoop);
    // With separation set, the window is expected back as one uncut piece even though it is
    // extended.
    separated.extendData->separation = 1;
    TimeData unextended = extendedWindow(LayerTimeExtendData::TimeLoop);
    // The window is now as long as the base duration, so there is nothing to fill and one piece
    // covers it.
    unextended.outPoint = 4;
    TimeData plain;
    plain.inPoint = 1;
    plain.outPoint = 3;
    plain.startOffset = 0.25;
    plain.extendStretch = 0; // a window without a stretching layer plays at normal speed
    // Time loop, traced: the head plays 0..1 from start 0. The tail plays 7..8 from start 8 - 4 =
    // 4, which is file time 3..4. The middle repeats file time 1..3 every 2 s, so its starts are
    // 0, 2 and 4.
    const struct {
        const char* what;
        TimeData window;
        // False gives a single piece over the whole window, whatever extension data it holds.
        bool timeExtend;
        // Compared by index, so the order counts: head, tail, then the middle pieces. Stretch,
        // traced: 2 s of file fill 6 s, so the speed is 1/3, and file time 1 falls at track time 1
        // when start is -2. One shot plays the middle once, over 1..3, and leaves 3..7 silent.
        std::vector<Piece> pieces;
    } cases[] = {
        {"time loop", extendedWindow(LayerTimeExtendData::TimeLoop), true,
            {{0, 0, 1, 1}, {4, 7, 8, 1}, {0, 1, 3, 1}, {2, 3, 5, 1}, {4, 5, 7, 1}}},
        {"stretch", extendedWindow(LayerTimeExtendData::Stretch), true,
            {{0, 0, 1, 1}, {4, 7, 8, 1}, {-2, 1, 7, 1.0 / 3.0}}},
        {"one shot", extendedWindow(LayerTimeExtendData::OneShot), true, {{0, 0, 1, 1}, {4, 7, 8, 1}, {0, 1, 3, 1}}},
        {"custom", extendedWindow(LayerTimeExtendData::Custom), true, {{0, 0, 8, 1}}},
        {"no time extension", extendedWindow(LayerTimeExtendData::TimeLoop), false, {{0, 0, 8, 1}}},
        {"separated", separated, true, {{0, 0, 8, 1}}},
        {"not extended", unextended, true, {{0, 0, 4, 1}}},
        {"window starting inside the head", shifted, true,
            {{5.5, 7, 8, 1}, {1.5, 2, 3, 1}, {3.5, 3, 5, 1}, {5.5, 5, 7, 1}}},
        {"plain", plain, false, {{0.75, 1, 3, 1}}},
        {"half speed layer", extendedWindow(LayerTimeExtendData::OneShot, 2.0), false, {{0, 0, 8, 0.5}}},
    };
    for (const auto& c : cases) {
        expectPieces(NQSourceAudioPieces(c.window, c.timeExtend, 0.0), c.pieces, c.what);
    }
}

// Settings that cannot be stretched or looped give no middle piece instead of a division by zero.
TEST(TemplateSourceAudioPiecesTest, DegenerateExtensionsGiveNoMiddle)
{
    // Head and tail of 2 s each use up the base duration of 4 s, leaving a middle of length 0.
    // Stretching it would give speed 0, and looping it a period of 0.
    TimeData noMiddle = extendedWindow(LayerTimeExtendData::Stretch);
    noMiddle.extendData->inExtent = 2;
    noMiddle.extendData->outExtent = 2; // head and tail fill the whole base duration
    TimeData noLoop = extendedWindow(LayerTimeExtendData::TimeLoop);
    noLoop.extendData->inExtent = 2;
    noLoop.extendData->outExtent = 2;
    for (const TimeData& window : {noMiddle, noLoop}) {
        const std::vector<NQSourceAudioPiece> pieces = NQSourceAudioPieces(window, true, 0.0);
        // Only head and tail remain.
        ASSERT_EQ(pieces.size(), 2u);
        for (const NQSourceAudioPiece& piece : pieces) {
            EXPECT_TRUE(std::isfinite(piece.start) && std::isfinite(piece.speed) && piece.speed > 0);
        }
    }
    // A tiny loop period is cut off at a bound number of pieces.
    TimeData tiny = extendedWindow(LayerTimeExtendData::TimeLoop);
    // The loop period is the base duration less head and tail, here 1e-6 s. Filling a window of
    // 1e6 s would take about 1e12 pieces without the bound; the 2 added below are head and tail.
    tiny.extendDuration = 2 + 1e-6;
    tiny.outPoint = 1e6;
    EXPECT_LE(NQSourceAudioPieces(tiny, true, 0.0).size(), static_cast<size_t>(kMaxSourceAudioPieces + 2));
}

TEST(TemplateSourceAudioPiecesTest, RepeatsFillTheGapBeforeTheTemplate)
{
    // The shifts are multiples of the period, up to the first that covers the gap. A gap of 5 with
    // period 4 needs 4 and 8; a gap of 4 is covered by 4 exactly; a gap of 0.5 still takes one
    // whole period. A period of zero or less gives no repeats.
    const struct {
        double gap, period;
        std::vector<double> shifts;
    } cases[] = {
        {5, 4, {4, 8}},
        {4, 4, {4}},
        {0.5, 4, {4}},
        {5, 0, {}},
        {5, -1, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NQSourceAudioRepeatShifts(c.gap, c.period), c.shifts) << c.gap << " / " << c.period;
    }
    // This would be 1e15 repeats, so the result stops at the bound.
    EXPECT_EQ(NQSourceAudioRepeatShifts(1e9, 1e-6).size(), static_cast<size_t>(kMaxSourceAudioPieces));
}

namespace {

constexpr double kRate = 44100.0;
// The RMS of a sine is its amplitude over the square root of 2. The music is written with
// amplitude 0.5, so about 0.354 is expected.
constexpr double kToneRms = 0.5 / M_SQRT2;

class TemplateSourceAudioTest : public GLTest {
protected:
    NQAudioManagerImpl* audio() { return edit.session()->editAudioManager(); }

    // A 64 x 48 template of 2 s showing a replaceable video with a tone ("clip"), optionally with music.
    std::string soundTemplate(const std::string& name, bool music)
    {
        const std::string folder = writeTemplate(name,
            templateJson(1, 64, 48, 25, 50, {layer(1, "clip", 64, 48, 32, 24, 0, 2)},
                {R"({"key":"clip","ui_key":"clip","type":1,"name":"clip.mp4","size":[64,48],"ui":{"type":1}})"}));
        // A failed ffmpeg run is reported with EXPECT because ASSERT cannot be used in a function
        // that returns a value; the folder is returned all the same.
        EXPECT_TRUE(runFfmpeg("-f lavfi -i color=c=gray:s=64x48:r=25:d=2,format=yuv420p -f lavfi -i "
                              "'sine=frequency=440:duration=2' -c:v libx264 -preset ultrafast -c:a aac -shortest '"
            + folder + "/assets/clip.mp4'"));
        if (music) {
            // Both channels carry the same tone, so reading the left one alone is enough to
            // measure the level.
            EXPECT_TRUE(runFfmpeg("-f lavfi -i 'aevalsrc=0.5*sin(2*PI*440*t)|0.5*sin(2*PI*440*t):s=44100:d=2' '"
                + folder + "/music.wav'"));
        }
        return folder;
    }

    Edit edit;
};

// The left channel of a file's first audio stream.
std::vector<float> decodeLeft(const std::string& file)
{
    const std::string raw = file + ".f32";
    std::vector<float> samples;
    // pan takes the left channel by itself instead of a mix, and resampling to 44100 lets rms()
    // turn seconds into sample indexes. If ffmpeg fails, the result stays empty.
    if (runFfmpeg("-i '" + file + "' -map 0:a:0 -af 'pan=mono|c0=c0' -ar 44100 -f f32le '" + raw + "'")) {
        std::ifstream in(raw, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The division rounds down, so an incomplete sample at the end of the file is dropped, and
        // the copy below uses the rounded size.
        samples.resize(bytes.size() / sizeof(float));
        std::copy(bytes.begin(), bytes.begin() + static_cast<long>(samples.size() * sizeof(float)),
            reinterpret_cast<char*>(samples.data()));
    }
    return samples;
}

double rms(const std::vector<float>& samples, double from, double to)
{
    const size_t a = static_cast<size_t>(from * kRate);
    const size_t b = std::min(samples.size(), static_cast<size_t>(to * kRate));
    // A range that starts past the end of the samples gives -1. That value passes a less-than
    // check, so callers must make sure that the file is long enough first.
    if (b <= a) {
        return -1.0;
    }
    double sum = 0.0;
    for (size_t i = a; i < b; ++i) {
        sum += static_cast<double>(samples[i]) * samples[i];
    }
    return std::sqrt(sum / static_cast<double>(b - a));
}

} // namespace

TEST_F(TemplateSourceAudioTest, VideoSoundFollowsGroupAndEnable)
{
    ASSERT_NE(audio(), nullptr);
    // Added outside any group, so that the effect of joining one can be seen by itself.
    NQTemplateTrackImpl* track = edit.add(soundTemplate("sound", false), 0.0, false, false);
    ASSERT_NE(track, nullptr);
    EXPECT_TRUE(track->sourceAudioTracks().empty()) << "an ungrouped track has no sound";

    NQJXTrackGroup* group = edit.session()->addGroupAtIndex(-1);
    ASSERT_TRUE(group->addTrack(track, 0.0));
    // The first frame brings the template in, and its sound with it.
    ASSERT_TRUE(edit.draw(0));
    ASSERT_EQ(track->sourceAudioTracks().size(), 1u) << "one window of one video with sound";
    // Kept as a copy, because the map entry it comes from is gone once the track is disabled.
    const std::string id = track->sourceAudioTracks().begin()->first;
    ASSERT_NE(audio()->engineTrackManager()->getTrackInfo(id), nullptr);

    track->setEnable(false);
    EXPECT_TRUE(track->sourceAudioTracks().empty());
    EXPECT_EQ(audio()->engineTrackManager()->getTrackInfo(id), nullptr);
    track->setEnable(true);
    // Enabling brings the sound back at once, without another frame being drawn.
    ASSERT_EQ(track->sourceAudioTracks().size(), 1u);

    // A start after the display start repeats the sound backwards over the gap.
    track->setOffsetTime(-1.0);
    track->setDuration(2.0);
    EXPECT_FALSE(track->loopAudioTrackIds().empty());
    // With the offset back at 0 there is no gap to fill, so the repeats must go.
    track->setOffsetTime(0.0);
    track->setDuration(2.0);
    EXPECT_TRUE(track->loopAudioTrackIds().empty());

    // Read again because the sound has been rebuilt since the first id was taken, and the new
    // tracks need not have the old id.
    const std::string last = track->sourceAudioTracks().begin()->first;
    ASSERT_TRUE(group->removeTrack(track->trackId()));
    EXPECT_TRUE(track->sourceAudioTracks().empty()) << "leaving the group removes the sound";
    EXPECT_EQ(audio()->engineTrackManager()->getTrackInfo(last), nullptr);
}

TEST_F(TemplateSourceAudioTest, MusicBecomesTheTemplatesAudioTrack)
{
    NQTemplateTrackImpl* track = edit.add(soundTemplate("music", true));
    ASSERT_NE(track, nullptr);
    ASSERT_NE(track->mediaAudio(), nullptr);
    NQTemplateTrackImpl* silent = edit.add(writeTemplate("silent", redTemplateJson()));
    ASSERT_NE(silent, nullptr);
    EXPECT_EQ(silent->mediaAudio(), nullptr) << "a template without a music file has none";

    // A copy has music of its own; the same path again keeps the track.
    auto* copy = dynamic_cast<NQTemplateTrackImpl*>(edit.session()->cloneTrack(track->trackId()));
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->mediaAudio(), nullptr);
    EXPECT_NE(copy->mediaAudio(), track->mediaAudio());
    // Only compared as an address from here on; it must not be used once another path has replaced
    // the music.
    NQMediaAudio* before = track->mediaAudio();
    track->setAudioPath(track->resource().resourcePath() + "/music.wav");
    EXPECT_EQ(track->mediaAudio(), before);
    // Music chosen while the track is in a group is heard with it.
    const std::string other = edittest::testDir() + "/other.wav";
    ASSERT_TRUE(runFfmpeg("-f lavfi -i 'sine=frequency=220:duration=1' '" + other + "'"));
    track->setAudioPath(other);
    ASSERT_NE(track->mediaAudio(), nullptr);
    EXPECT_NE(track->mediaAudio(), before);
    // New music must join the track's group by itself; nothing here adds it.
    EXPECT_EQ(track->mediaAudio()->audioTrack()->groupId(), track->groupId());
    // A bad path clears the music instead of keeping the previous file.
    track->setAudioPath(edittest::testDir() + "/missing.wav");
    EXPECT_EQ(track->mediaAudio(), nullptr) << "a file that cannot be played gives no audio";
}

TEST_F(TemplateSourceAudioTest, ExportCarriesTheMusicAtTheTracksPlace)
{
    NQTemplateTrackImpl* track = edit.add(soundTemplate("music", true), 0.0, false, false);
    ASSERT_NE(track, nullptr);
    ASSERT_NE(track->mediaAudio(), nullptr);
    // Placed at 1 s, the 2 s template should be heard from 1 to 3 s of the export.
    ASSERT_TRUE(edit.session()->addGroupAtIndex(-1)->addTrack(track, 1.0));
    // The clip's own sound is muted so the music is heard alone.
    track->replaceWithJson(R"([{"attr":{"volume":0}}])");
    ASSERT_TRUE(edit.draw(0));
    const std::string file = edittest::testDir() + "/edit.m4a";
    ASSERT_TRUE(edit.manager.exportAudio(file));
    const std::vector<float> left = decodeLeft(file);
    // The last check reads from 3.1 s on, so there must be samples beyond that point or rms()
    // would return -1 and the check would prove nothing.
    ASSERT_GT(left.size(), static_cast<size_t>(3.5 * kRate));
    // The measured ranges stay 0.1 s away from the start and end of the music, so that encoding
    // effects at the edges do not count.
    EXPECT_LT(rms(left, 0.0, 0.9), 0.01) << "nothing before the track";
    EXPECT_NEAR(rms(left, 1.1, 2.9), kToneRms, 0.03);
    EXPECT_LT(rms(left, 3.1, 3.9), 0.01) << "nothing after the track";
}

// The music track and its settings travel in the track's JSON.
TEST_F(TemplateSourceAudioTest, MusicSettingsSurviveAJsonRoundTrip)
{
    NQTemplateTrackImpl* track = edit.add(soundTemplate("music", true));
    ASSERT_NE(track, nullptr);
    ASSERT_NE(track->mediaAudio(), nullptr);
    // Reading the music file afresh would not bring this volume back, so finding it after loading
    // shows that the settings came from the JSON.
    track->mediaAudio()->setVolume(0.3f);
    // Must be taken before the track is deleted; the track is then rebuilt from this string alone,
    // with the package still on disk.
    const std::string json = track->toJsonString();
    EXPECT_NE(json.find("\"audio\""), std::string::npos) << json;
    edit.session()->deleteTrack(track->trackId());
    ASSERT_TRUE(edit.draw(0)); // the deleted track goes, with its music

    NQJX_ERROR_CODE error = NQJX_ERROR;
    auto* loaded = dynamic_cast<NQTemplateTrackImpl*>(NQTrackJsonFactory::createTrack(edit.session(), json, &error));
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->mediaAudio(), nullptr);
    EXPECT_FLOAT_EQ(loaded->mediaAudio()->volume(), 0.3f) << "the saved music track, not a new one";
}
