/*
 * Puts a clip with three colour bands on a composite and changes its speed, freeze, direction,
 * looping and speed curve. Results are checked as numbers, by mapping a composite time to a source
 * time, and mostly also as pixels, by drawing a frame and comparing its centre with the band
 * expected at that source time. Settings stay on a track from one case to the next, so the order
 * of setter calls within a test is part of what it checks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "MediaTrackTestSupport.h"
#include "media/AVSource.h"
#include "support/GLTestFixture.h"

using namespace NQEdit;
using namespace mediatest;
using drawtest::pixelNear;
using nqtest::GLTest;
using NQVideoEngine::Core::TimeUnit;

namespace {

struct Colour {
    int r, g, b;
};
const Colour kRed{255, 0, 0};
// Green is at half intensity, so with the tolerance of 24 in showsColour a full 255 green would
// not match.
const Colour kGreen{0, 128, 0};
const Colour kBlue{0, 0, 255};

::testing::AssertionResult showsColour(const drawtest::Picture& p, const Colour& c)
{
    // One centre pixel decides. Alpha is expected to be full because drawAt draws over the
    // composite's opaque white.
    return pixelNear(p, p.width / 2, p.height / 2, c.r, c.g, c.b, 255, 24);
}

double sourceTime(NQMediaTrackImpl* track, double t)
{
    return track->parentTimeToSourceTime(TimeUnit(t, 30.0)).seconds();
}

// A clip of "rgb.mp4": red for 0 to 0.7 s of source, green to 1.4 s, blue to 2 s.
NQMediaTrackImpl* addClip(NQCompositeImpl* comp)
{
    // Each call adds a new group at display time 0, so a test may add several clips to one
    // composite. The result is null when the media is refused, hence the callers' asserts.
    return addMedia(comp, edittest::media("rgb.mp4"));
}

// A curve of constant height over 0 to 1, so the average speed follows directly from y and the
// ratio.
NQJXSegmentPath flatCurve(float y)
{
    NQJXSegmentPath path;
    path.moveTo(0, y);
    path.lineTo(1, y);
    return path;
}

} // namespace

TEST_F(GLTest, MediaTrackSpeedKeepsTheSourceSpanAndScalesTheLength)
{
    MediaEdit edit;
    NQCompositeImpl* comp = edit.composite(320, 240);
    NQMediaTrackImpl* track = addClip(comp);
    ASSERT_NE(track, nullptr);
    // Starting at 5 s makes the mapping subtract the display time; at 0 a mistake there would not
    // show.
    track->moveToTime(5.0);
    const double length = track->trackDuration();

    track->setSpeed(2.0);
    EXPECT_DOUBLE_EQ(track->speed(), 2.0);
    EXPECT_NEAR(track->trackDuration(), length / 2.0, 0.034);
    EXPECT_NEAR(track->trackDisplayTime(), 5.0, 1e-6);
    // The tolerance is twice that of the halved length, since going back to the length before
    // speed multiplies any rounding by 2.
    EXPECT_NEAR(track->trackDurationBeforeSpeed(), length, 0.067);
    struct Case {
        double t;
        double source;
        Colour colour;
    };
    // The source time is (t - 5.0) * 2.0: 5.2 gives 0.4 in the red band, 5.5 gives 1.0 in the
    // green one and 5.8 gives 1.6 in the blue one.
    const Case cases[] = {{5.2, 0.4, kRed}, {5.5, 1.0, kGreen}, {5.8, 1.6, kBlue}};
    for (const Case& c : cases) {
        EXPECT_NEAR(sourceTime(track, c.t), c.source, 1e-6) << c.t;
        EXPECT_TRUE(showsColour(drawAt(comp, {track}, c.t), c.colour)) << c.t;
    }

    // A speed replaces the previous one instead of multiplying it: the length becomes twice the
    // original, and 6.0 maps to (6.0 - 5.0) * 0.5 = 0.5.
    track->setSpeed(0.5);
    EXPECT_NEAR(track->trackDuration(), length * 2.0, 0.134);
    EXPECT_NEAR(sourceTime(track, 6.0), 0.5, 1e-6);

    // Speeds that would give no length or an endless one are refused.
    for (double bad : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        const double before = track->trackDuration();
        track->setSpeed(bad);
        EXPECT_DOUBLE_EQ(track->speed(), 0.5) << bad;
        EXPECT_DOUBLE_EQ(track->trackDuration(), before) << bad;
    }
}

TEST_F(GLTest, MediaTrackFreezeHoldsOneSourceTime)
{
    MediaEdit edit;
    NQCompositeImpl* comp = edit.composite(320, 240);
    NQMediaTrackImpl* track = addClip(comp);
    ASSERT_NE(track, nullptr);
    const double length = track->trackSourceDuration();
    ASSERT_GT(length, 1.9);

    // A negative time sets no freeze, and freezeTime() then reports -1.0, not the value passed.
    // Zero is a real freeze point, as the last case below shows.
    track->setFreezeTime(-0.5);
    EXPECT_FALSE(track->hasFreeze());
    EXPECT_EQ(track->freezeTime(), -1.0);
    EXPECT_NEAR(sourceTime(track, 0.2), 0.2, 1e-6);

    struct Case {
        double speed;
        double freeze;
        double source;
    };
    // The freeze point counts from the start time in composite seconds; beyond the media it holds its end.
    const Case cases[] = {{1.0, 1.0, 1.0}, {1.0, 3.0, length}, {2.0, 0.4, 0.8}, {1.0, 0.0, 0.0}};
    for (const Case& c : cases) {
        track->setSpeed(c.speed);
        track->setFreezeTime(c.freeze);
        EXPECT_TRUE(track->hasFreeze());
        EXPECT_DOUBLE_EQ(track->freezeTime(), c.freeze);
        // Without a freeze these times would map to three different source times. Even 0.9 lies
        // within the roughly 1 s that the clip lasts at speed 2.0.
        for (double t : {0.1, 0.5, 0.9}) {
            EXPECT_NEAR(sourceTime(track, t), c.source, 1e-6) << "freeze " << c.freeze << " at " << t;
        }
    }

    // A speed set after the freeze moves the frozen source time with it, as reading the track back does.
    track->setSpeed(1.0);
    // What is kept is the freeze point in composite seconds, so 0.4 means source time 0.4 at speed
    // 1.0 and 0.8 once the speed is 2.0.
    track->setFreezeTime(0.4);
    track->setSpeed(2.0);
    EXPECT_NEAR(sourceTime(track, 0.5), 0.8, 1e-6);

    track->setSpeed(1.0);
    track->setFreezeTime(1.0);
    // Unfrozen, 0.2 would be red and 1.8 blue; green at both means that source time 1.0 is held.
    EXPECT_TRUE(showsColour(drawAt(comp, {track}, 0.2), kGreen));
    EXPECT_TRUE(showsColour(drawAt(comp, {track}, 1.8), kGreen));

    track->cancelFreeze();
    EXPECT_FALSE(track->hasFreeze());
    EXPECT_EQ(track->freezeTime(), -1.0);
    EXPECT_NEAR(sourceTime(track, 0.2), 0.2, 1e-6);
    EXPECT_TRUE(showsColour(drawAt(comp, {track}, 0.2), kRed));
}

TEST_F(GLTest, MediaTrackReverseAndLoopChangeWhatTheSourceShows)
{
    MediaEdit edit;
    NQCompositeImpl* comp = edit.composite(320, 240);
    NQMediaTrackImpl* track = addClip(comp);
    ASSERT_NE(track, nullptr);
    struct Case {
        bool reverse;
        bool loop;
        double duration;
        double t;
        Colour colour;
    };
    // Reversed, the source time is 2.0 - t, so 0.3 shows 1.7, which is blue. Looped over 4 s, the
    // second pass shows t - 2.0, so 2.3 shows 0.3, which is red. The last case checks that both
    // flags can be switched off again.
    const Case cases[] = {
        {true, false, 2.0, 0.3, kBlue},
        {true, false, 2.0, 1.0, kGreen},
        {true, false, 2.0, 1.7, kRed},
        {false, true, 4.0, 2.3, kRed},
        {false, true, 4.0, 3.0, kGreen},
        {false, true, 4.0, 3.7, kBlue},
        {false, false, 2.0, 0.3, kRed},
    };
    for (const Case& c : cases) {
        track->setPlayback(c.reverse);
        track->setLoop(c.loop);
        track->setDuration(c.duration);
        EXPECT_EQ(track->isPlayback(), c.reverse);
        EXPECT_EQ(track->loop(), c.loop);
        // The flags must also reach the layer's media source; the track's own getters would not
        // reveal a missed hand-over.
        EXPECT_EQ(track->layerMediaSource()->playback(), c.reverse);
        EXPECT_EQ(track->layerMediaSource()->sourceExtraAttribute().loop != 0, c.loop);
        EXPECT_TRUE(showsColour(drawAt(comp, {track}, c.t), c.colour))
            << "reverse " << c.reverse << " loop " << c.loop << " at " << c.t;
    }
}

TEST_F(GLTest, MediaTrackSpeedCurveSetsTheAverageSpeedAndLength)
{
    MediaEdit edit;
    NQCompositeImpl* comp = edit.composite(320, 240);
    struct Case {
        float y;
        double ratio;
        double speed;
    };
    // Factors above 1 are scaled by the ratio; factors below 0.01 are raised to it.
    const Case cases[] = {{1.0f, 1.0, 1.0}, {2.0f, 1.0, 2.0}, {2.0f, 0.5, 1.5}, {0.5f, 1.0, 0.5}, {0.0f, 1.0, 0.01}};
    for (const Case& c : cases) {
        // A fresh track per case keeps length free of any earlier curve.
        NQMediaTrackImpl* track = addClip(comp);
        ASSERT_NE(track, nullptr);
        const double length = track->trackDuration();
        track->setSpeedByCurve(flatCurve(c.y), c.ratio);
        EXPECT_TRUE(track->hasSpeedCurve());
        EXPECT_DOUBLE_EQ(track->speedCurveRatio(), c.ratio);
        EXPECT_EQ(track->speedCurvePath().points().size(), 2u);
        EXPECT_NEAR(track->speed(), c.speed, c.speed * 0.01) << "y " << c.y << " ratio " << c.ratio;
        EXPECT_NEAR(track->trackDuration(), length / c.speed, length / c.speed * 0.01);

        // The layer takes the stream on its next frame and maps through it.
        drawAt(comp, {track}, track->trackDuration() * 0.5);
        ASSERT_NE(track->timeMap(), nullptr);
        // At constant speed the middle of the track is the middle of the source, whatever the
        // factor: at 1.5 a 2 s clip lasts 1.333 s, and 0.667 maps to 1.0.
        EXPECT_NEAR(sourceTime(track, track->trackDuration() * 0.5), length * 0.5, 0.02);
    }

    NQMediaTrackImpl* track = addClip(comp);
    const double length = track->trackDuration();
    track->setSpeedByCurve(NQJXSegmentPath(), 1.0);
    EXPECT_FALSE(track->hasSpeedCurve()) << "an empty path is ignored";
    track->setSpeedByCurve(flatCurve(2.0f), 1.0);
    // Drawing lets the layer take the curve first, so the null time map checked below shows that
    // setSpeed dropped it.
    drawAt(comp, {track}, 0.1);
    track->setSpeed(1.0);
    EXPECT_FALSE(track->hasSpeedCurve());
    EXPECT_DOUBLE_EQ(track->speedCurveRatio(), 1.0);
    EXPECT_EQ(track->timeMap(), nullptr);
    EXPECT_TRUE(track->speedCurvePath().empty());
    EXPECT_NEAR(track->trackDuration(), length, 0.04);
}

TEST_F(GLTest, MediaTrackListsItsSourceTimeOnceAndNoneWithoutMedia)
{
    MediaEdit edit;
    NQCompositeImpl* comp = edit.composite(64, 64);
    // Constructed directly because addMedia expects creation to succeed, while this file does not
    // exist.
    NQMediaTrackImpl failed(comp, NQJXResource(NQJXResourceTypeMedia, edittest::testDir() + "/none.mp4"), 0.0);
    EXPECT_FALSE(failed.isValid());
    std::map<std::string, std::vector<double>> times;
    std::set<std::string> visited;
    failed.generateSourceTime(TimeUnit(0.5, 30.0), times, visited);
    EXPECT_TRUE(times.empty());
    EXPECT_TRUE(visited.empty()) << "not even the layer's own walk";
    failed.setFreezeTime(1.0);
    EXPECT_FALSE(failed.hasFreeze());

    NQMediaTrackImpl* clip = addClip(comp);
    ASSERT_NE(clip, nullptr);
    // Both containers are still empty after the failed track, so the single entry comes from this
    // clip.
    clip->generateSourceTime(TimeUnit(0.5, 30.0), times, visited);
    ASSERT_EQ(times.size(), 1u);
    EXPECT_EQ(times.begin()->second.size(), 1u) << "listed once";
}
