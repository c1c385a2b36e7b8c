/*
 * Follows a track's opacity, position, scale and rotation from the calls that set them to the
 * layer and the drawn pixels. Keyframes go in at composite milliseconds, are kept in the track's
 * own time and are converted back when read. Getters evaluate a channel at the composite's current
 * time, whereas the layer changes when a frame is prepared, so tests that look at the layer
 * refresh the track first. A lock guards the channels against setters on other threads. The
 * remaining tests cover refused edits, access by path, a change of composite size and flips.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <future>
#include <string>
#include <thread>

#include "edit/TrackTestSupport.h"
#include "edit/include/NQJXEditManager.h"
#include "gl/GLGlobalSettings.h"
#include "gl/GLTexture.h"
#include "properties/KeyframeStream.h"
#include "support/GLTestFixture.h"
#include "tree/DrawTestUtil.h"
#include "tree/RenderComp.h"

using namespace NQEdit;
using namespace tracktest;
using nqtest::GLTest;
using NQVideoEngine::Core::TimeUnit;

namespace {

// The manager keeps a fixed size; tests pick the composite's size instead, which is the one that
// positions and resizing refer to.
struct Edit {
    Edit()
        : manager(NQJXOptions(320, 240, 30), false, 0, -1)
    {
    }
    NQCompositeImpl* composite(int width, int height)
    {
        return manager.internal()->createComposite(width, height, 300, nullptr);
    }
    NQJXEditManager manager;
};

// Prepares the track for one frame without drawing. This carries its values to the layer, clears
// the dirty mark and renews the values that the getters fall back to while the channels are
// locked.
void refresh(NQRenderTrackImpl* track, double compositeSeconds)
{
    track->preparePropertyForFrame(TimeUnit(compositeSeconds, 30.0));
}

// Returns the whole list of composite times in milliseconds, so a comparison also catches a
// keyframe that was left behind or added twice.
std::vector<long long> keyTimes(NQRenderTrackImpl* track, NQJXKeyframeType type)
{
    std::vector<long long> times;
    for (const auto& entry : track->keyframes(type)) {
        times.push_back(entry.first);
    }
    return times;
}

} // namespace

TEST_F(GLTest, TrackKeyframesAreStoredInTrackTimeAndFollowAMovedTrack)
{
    Edit edit;
    NQCompositeImpl* comp = edit.composite(320, 240);
    SolidTrack* track = addSolid(comp, 10, 10);
    track->setStartTime(2.0);
    ASSERT_TRUE(
        track->addKeyframeData(NQJXKeyframeTypeOpacity, 3000, NQJXVariant(0.5), NQJXProgressInterpolatorLinear));
    // Reads the channel's own stream, which skips the conversion to composite time: 3000 - 2000
    // for the start = 1000.
    const auto stored = track->obtainKeyframeStream(NQJXKeyframeTypeOpacity)->keyframes();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.begin()->first, 1000) << "kept in the track's own milliseconds";

    const auto reported = track->keyframes(NQJXKeyframeTypeOpacity);
    ASSERT_EQ(reported.count(3000), 1u);
    EXPECT_EQ(reported.at(3000).interpolator, NQJXProgressInterpolatorLinear);
    EXPECT_NEAR(reported.at(3000).value.getDouble(), 0.5, 1e-6);

    // The stored 1000 does not change, only the start added to it: 4000 + 1000 = 5000.
    track->setStartTime(4.0);
    EXPECT_EQ(keyTimes(track, NQJXKeyframeTypeOpacity), std::vector<long long>{5000});
    track->setOffsetTime(0.5);
    // With an offset of 0.5 s, an in point at 10 s puts the start at 9.5 s, so the keyframe is
    // reported at 9500 + 1000 = 10500. The start counts here, not the in point.
    track->moveToTime(10.0);
    EXPECT_EQ(keyTimes(track, NQJXKeyframeTypeOpacity), std::vector<long long>{10500});
    // Edits address the keyframe by its composite time.
    EXPECT_TRUE(track->setKeyframeData(NQJXKeyframeTypeOpacity, 10500, NQJXVariant(0.25)));
    // 3000 is where the keyframe was added, but the track has moved and nothing is there now.
    EXPECT_FALSE(track->setKeyframeData(NQJXKeyframeTypeOpacity, 3000, NQJXVariant(0.25)));
}

TEST_F(GLTest, TrackKeyframeEditsRefuseWrongChannelsValuesInterpolatorsAndTimes)
{
    Edit edit;
    SolidTrack* track = addSolid(edit.composite(320, 240), 10, 10);
    const NQJXVec2 in{0.2f, 0.3f};
    const NQJXVec2 out{0.7f, 0.9f};
    // The four channels are numbered 0 to 3, so 7 names none of them.
    const auto badType = static_cast<NQJXKeyframeType>(7);
    // The value must have the channel's own kind: position takes a pair, opacity and rotation a
    // number. Nothing is converted, so the string "1" further down is refused for opacity too.
    EXPECT_FALSE(track->addKeyframeData(NQJXKeyframeTypePosition, 0, NQJXVariant(5.0), NQJXProgressInterpolatorLinear));
    EXPECT_FALSE(track->addKeyframeData(
        NQJXKeyframeTypeOpacity, 0, NQJXVariant(NQJXVec2{1, 1}), NQJXProgressInterpolatorLinear));
    EXPECT_FALSE(track->addKeyframeData(
        NQJXKeyframeTypeRotation, 0, NQJXVariant(45.0), static_cast<NQJXProgressInterpolatorType>(32)));
    EXPECT_FALSE(track->addKeyframeData(badType, 0, NQJXVariant(1.0), NQJXProgressInterpolatorLinear));
    EXPECT_FALSE(track->addKeyframeData(NQJXKeyframeTypeOpacity, 0, NQJXVariant("1"), NQJXProgressInterpolatorLinear));
    // A refused edit must not leave an empty or half-made keyframe behind.
    EXPECT_EQ(track->keyframeSize(NQJXKeyframeTypeRotation), 0);
    EXPECT_EQ(track->keyframeSize(NQJXKeyframeTypePosition), 0);

    // This overload takes two tangents instead of an interpolator, and the keyframe gets the
    // custom Bezier type from that.
    ASSERT_TRUE(track->addKeyframeData(NQJXKeyframeTypeRotation, 400, NQJXVariant(45.0), in, out));
    const NQJXKeyFrameData key = track->keyframes(NQJXKeyframeTypeRotation).at(400);
    EXPECT_EQ(key.interpolator, NQJXProgressInterpolatorCustomBezier);
    EXPECT_FLOAT_EQ(key.inTangent.x, 0.2f);
    EXPECT_FLOAT_EQ(key.outTangent.y, 0.9f);

    EXPECT_FALSE(
        track->setKeyframeInterpolator(NQJXKeyframeTypeRotation, 400, static_cast<NQJXProgressInterpolatorType>(32)));
    // Keyframes are matched to the exact millisecond, so 401 does not find the one at 400.
    EXPECT_FALSE(track->setKeyframeInterpolator(NQJXKeyframeTypeRotation, 401, NQJXProgressInterpolatorLinear));
    EXPECT_FALSE(track->setKeyframeData(NQJXKeyframeTypeRotation, 400, NQJXVariant(NQJXVec2{1, 2})));
    ASSERT_TRUE(track->setKeyframeInterpolator(NQJXKeyframeTypeRotation, 400, NQJXProgressInterpolatorHold));
    const NQJXKeyFrameData held = track->keyframes(NQJXKeyframeTypeRotation).at(400);
    EXPECT_EQ(held.interpolator, NQJXProgressInterpolatorHold);
    EXPECT_FLOAT_EQ(held.inTangent.x, 0.0f) << "tangents dropped on leaving the Bezier type";

    EXPECT_EQ(track->keyframeSize(badType), 0);
    EXPECT_TRUE(track->keyframes(badType).empty());
    NQJXVariant from;
    NQJXVariant to;
    // An unknown channel gives a ratio of 0 and leaves the output value null, so callers can ask
    // without checking the type first.
    EXPECT_EQ(track->keyframeInterpolateRatio(badType, 0, from, to), 0.0f);
    EXPECT_TRUE(from.isNull());
}

TEST_F(GLTest, TrackRemovingTheLastKeyframeKeepsItsValueAndClearingKeepsTheEarliest)
{
    Edit edit;
    SolidTrack* track = addSolid(edit.composite(320, 240), 10, 10);
    ASSERT_TRUE(
        track->addKeyframeData(NQJXKeyframeTypeOpacity, 1000, NQJXVariant(0.3), NQJXProgressInterpolatorLinear));
    track->removeKeyframeData(NQJXKeyframeTypeOpacity, 999);
    EXPECT_EQ(track->keyframeSize(NQJXKeyframeTypeOpacity), 1) << "no keyframe at that time";
    track->removeKeyframeData(NQJXKeyframeTypeOpacity, 1000);
    EXPECT_EQ(track->keyframeSize(NQJXKeyframeTypeOpacity), 0);
    // The channel has no keyframes left, yet the removed value 0.3 lives on as its static value,
    // so the picture does not jump back to an older opacity.
    EXPECT_NEAR(track->trackOpacity(), 0.3f, 1e-6);

    track->addKeyframeData(NQJXKeyframeTypePosition, 2000, NQJXVariant(NQJXVec2{7, 8}), NQJXProgressInterpolatorLinear);
    track->addKeyframeData(NQJXKeyframeTypePosition, 500, NQJXVariant(NQJXVec2{1, 2}), NQJXProgressInterpolatorLinear);
    track->removeKeyframeData(NQJXKeyframeTypePosition, 2000);
    EXPECT_EQ(track->keyframeSize(NQJXKeyframeTypePosition), 1);
    // The second keyframe is put back so that clearing has two values to choose between: (1, 2) at
    // 500 and (7, 8) at 2000.
    track->addKeyframeData(NQJXKeyframeTypePosition, 2000, NQJXVariant(NQJXVec2{7, 8}), NQJXProgressInterpolatorLinear);
    track->clearKeyFrames(NQJXKeyframeTypePosition);
    EXPECT_EQ(track->keyframeSize(NQJXKeyframeTypePosition), 0);
    // The keyframe at 500 is the earliest, so its (1, 2) becomes the static position.
    EXPECT_FLOAT_EQ(track->trackPosition().x, 1.0f);
    EXPECT_FLOAT_EQ(track->trackPosition().y, 2.0f);
}

TEST_F(GLTest, TrackStaticValuesIgnoreChangesWithinTheToleranceAndMarkTheTransformOtherwise)
{
    Edit edit;
    SolidTrack* track = addSolid(edit.composite(320, 240), 10, 10);
    track->setTrackPosition(100, 100);
    // The setter above leaves the transform marked, so the mark has to be cleared before the small
    // change can be judged.
    refresh(track, 0.0);
    ASSERT_FALSE(track->transformDirty());
    // A step of 0.0005 is dropped altogether: no mark, and the stored value stays at 100. The next
    // step of 0.002 is therefore measured from 100 and is large enough to count.
    track->setTrackPosition(100.0005f, 100);
    EXPECT_FALSE(track->transformDirty());
    EXPECT_FLOAT_EQ(track->trackPosition().x, 100.0f);
    track->setTrackPosition(100.002f, 100);
    EXPECT_TRUE(track->transformDirty());
    EXPECT_FLOAT_EQ(track->trackPosition().x, 100.002f);
    refresh(track, 0.0);
    EXPECT_FALSE(track->transformDirty());
    // The layer's position is the track's centre less half of its 10 pixel width: 100.002 - 5 =
    // 95.002.
    EXPECT_FLOAT_EQ(track->position().x, 100.002f - 5.0f) << "the layer carries the anchored position";
}

TEST_F(GLTest, TrackTransformAffineRoundTrips)
{
    Edit edit;
    SolidTrack* track = addSolid(edit.composite(1920, 1080), 10, 10);
    track->setTrackPosition(960, 540);
    track->setTrackScale(2, 2);
    track->setTrackRotation(90);
    const NQJXAffine a = track->trackTransform();
    // At 90 degrees the cosine is 0 and the sine 1, so a scale of 2 gives a = 0, b = 2, c = -2, d
    // = 0. The translation is the track position unchanged.
    const float expected[6] = {0, 2, -2, 0, 960, 540};
    const float got[6] = {a.a, a.b, a.c, a.d, a.tx, a.ty};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(got[i], expected[i], 1e-4) << i;
    }

    track->setTrackTransform(NQJXAffine{2, 0, 0, 3, 10, 20});
    EXPECT_FLOAT_EQ(track->trackPosition().x, 10.0f);
    EXPECT_FLOAT_EQ(track->trackPosition().y, 20.0f);
    EXPECT_NEAR(track->trackScale().x, 2.0f, 1e-5);
    EXPECT_NEAR(track->trackScale().y, 3.0f, 1e-5);
    EXPECT_NEAR(track->trackRotation(), 0.0f, 1e-4);

    // A rotated and scaled affine comes back as the same transform.
    track->setTrackTransform(a);
    // The first column (0, 2) has length 2 and points at 90 degrees, and the second, (-2, 0), has
    // length 2 as well. Those are the rotation and both scales set at the start.
    EXPECT_NEAR(track->trackRotation(), 90.0f, 1e-3);
    EXPECT_NEAR(track->trackScale().x, 2.0f, 1e-4);
    EXPECT_NEAR(track->trackScale().y, 2.0f, 1e-4);
}

TEST_F(GLTest, TrackChannelsAreEvaluatedAtTheCompositeTimeInTrackTime)
{
    Edit edit;
    NQCompositeImpl* comp = edit.composite(320, 240);
    SolidTrack* track = addSolid(comp, 10, 10);
    track->setStartTime(2.0);
    // With the start at 2 s these two keyframes lie at 0 and 1000 in track time.
    track->addKeyframeData(NQJXKeyframeTypeOpacity, 2000, NQJXVariant(0.0), NQJXProgressInterpolatorLinear);
    track->addKeyframeData(NQJXKeyframeTypeOpacity, 3000, NQJXVariant(1.0), NQJXProgressInterpolatorLinear);
    comp->setCurrentTime(2.5);
    // 2.5 s is 500 ms into a ramp of 1000 ms from 0 to 1, hence 0.5.
    EXPECT_NEAR(track->trackOpacity(), 0.5f, 1e-3);
    NQJXVariant from;
    NQJXVariant to;
    // Takes composite milliseconds, returns how far that time lies between two keyframes and hands
    // back their values.
    EXPECT_NEAR(track->keyframeInterpolateRatio(NQJXKeyframeTypeOpacity, 2500, from, to), 0.5f, 1e-3);
    EXPECT_NEAR(from.getDouble(), 0.0, 1e-6);
    EXPECT_NEAR(to.getDouble(), 1.0, 1e-6);
    // The keyframes are now at 3000 and 4000. The current time is still 2.5 s, before the first
    // one, so its value 0 holds.
    track->moveToTime(3.0);
    EXPECT_NEAR(track->trackOpacity(), 0.0f, 1e-3) << "the animation moved with the track";
}

TEST_F(GLTest, TrackAdaptsValuesAndKeyframesToANewCompositeSize)
{
    Edit edit;
    NQCompositeImpl* comp = edit.composite(1920, 1080);
    SolidTrack* track = addSolid(comp, 100, 100);
    // An added track starts in the centre of its composite: 1920 / 2 = 960.
    ASSERT_FLOAT_EQ(track->trackPosition().x, 960.0f);
    track->addKeyframeData(
        NQJXKeyframeTypePosition, 0, NQJXVariant(NQJXVec2{100, 200}), NQJXProgressInterpolatorLinear);
    track->addKeyframeData(NQJXKeyframeTypeScale, 0, NQJXVariant(NQJXVec2{2, 4}), NQJXProgressInterpolatorLinear);
    // This track has no keyframes, so it shows how the static values adapt, while the first track
    // shows the keyframed ones.
    SolidTrack* centred = addSolid(comp, 100, 100);
    centred->setTrackScale(1, 2);
    ASSERT_TRUE(comp->resetSize(1080, 1920, false));

    EXPECT_FLOAT_EQ(centred->trackPosition().x, 540.0f);
    EXPECT_FLOAT_EQ(centred->trackPosition().y, 960.0f);
    // The width ratio is 1080/1920 = 0.5625, so the scale (1, 2) becomes (0.5625, 1.125). Using
    // the height ratio for y would distort the picture.
    EXPECT_NEAR(centred->trackScale().x, 0.5625f, 1e-5);
    EXPECT_NEAR(centred->trackScale().y, 1.125f, 1e-5) << "both axes use the width ratio";

    // Positions, unlike scales, use a ratio for each axis: x is 100 * 0.5625 = 56.25 and y is 200
    // * 1920/1080 = 355.56.
    const NQJXVec2 p = track->keyframes(NQJXKeyframeTypePosition).at(0).value.getVec2();
    EXPECT_NEAR(p.x, 56.25f, 1e-3);
    EXPECT_NEAR(p.y, 200.0f * 1920.0f / 1080.0f, 1e-2);
    const NQJXVec2 s = track->keyframes(NQJXKeyframeTypeScale).at(0).value.getVec2();
    EXPECT_NEAR(s.x, 1.125f, 1e-5);
    EXPECT_NEAR(s.y, 2.25f, 1e-5);
    // The static value under the keyframes moved too.
    track->clearKeyFrames(NQJXKeyframeTypePosition);
    EXPECT_NEAR(track->trackPosition().x, 56.25f, 1e-3);
}

TEST_F(GLTest, TrackStreamPathsNameTheFourChannels)
{
    Edit edit;
    SolidTrack* track = addSolid(edit.composite(320, 240), 10, 10);
    const std::vector<NQJXEditableStreamEntry> paths = track->editableStreamPaths();
    ASSERT_EQ(paths.size(), 4u);
    const char* names[] = {"transform/opacity", "transform/position", "transform/scale", "transform/rotation"};
    // The order of the list is part of what is checked: the index of an entry equals its channel
    // type, from opacity 0 to rotation 3.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(paths[static_cast<size_t>(i)].path, names[i]);
        EXPECT_EQ(paths[static_cast<size_t>(i)].type, i);
    }
    ASSERT_TRUE(
        track->addKeyframeDataByPath("transform/rotation", 100, NQJXVariant(10.0), NQJXProgressInterpolatorLinear));
    // Added by path and counted by type: both ways reach the same channel.
    EXPECT_EQ(track->keyframeSize(NQJXKeyframeTypeRotation), 1);
    EXPECT_EQ(track->keyframeSizeByPath("transform/rotation"), 1);
    // The path must match in full. A mere beginning of a real one counts no keyframes and refuses
    // an edit.
    EXPECT_EQ(track->keyframeSizeByPath("transform/rot"), 0);
    EXPECT_FALSE(track->addKeyframeDataByPath("transform/rot", 100, NQJXVariant(10.0), NQJXProgressInterpolatorLinear));
    EXPECT_TRUE(track->setKeyframeDataByPath("transform/rotation", 100, NQJXVariant(20.0)));
    EXPECT_NEAR(track->keyframesByPath("transform/rotation").at(100).value.getDouble(), 20.0, 1e-6);
    track->clearKeyFramesByPath("transform/rotation");
    EXPECT_EQ(track->keyframeSize(NQJXKeyframeTypeRotation), 0);
}

// A setter on another thread replaces a channel's static value while the getter reads it: the getter must not
// read the value unguarded, and falls back to the last refreshed value while the channels are held.
TEST_F(GLTest, TrackGettersNeverReadAChannelThatIsBeingReplaced)
{
    Edit edit;
    SolidTrack* track = addSolid(edit.composite(320, 240), 10, 10);
    track->setTrackPosition(100, 100);
    track->setTrackOpacity(0.5f);
    refresh(track, 0.0);
    // Set after the refresh, so the stored value (300) and the last refreshed one (100) differ and
    // the result tells which one the getter used.
    track->setTrackPosition(300, 300);
    {
        std::lock_guard<std::mutex> held(track->keyframeLock());
        // The read needs a thread of its own, because a thread that already holds a std::mutex
        // must not try to lock it again.
        auto read = std::async(
            std::launch::async, [&] { return std::make_pair(track->trackPosition(), track->trackOpacity()); });
        ASSERT_EQ(read.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "the getter waited";
        const auto values = read.get();
        EXPECT_FLOAT_EQ(values.first.x, 100.0f) << "the last refreshed value while the channels are held";
        EXPECT_FLOAT_EQ(values.second, 0.5f);
    }
    // With the lock released, the same getter sees the stored value again.
    EXPECT_FLOAT_EQ(track->trackPosition().x, 300.0f);

    // And under load: every value read is one that was set.
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (int i = 0; i < 20000; ++i) {
            // The two values lie far more than the tolerance apart, so a write is not dropped as
            // unchanged and really replaces the channel.
            track->setTrackPosition(i % 2 == 0 ? 10.0f : 20.0f, 5.0f);
        }
        stop = true;
    });
    int odd = 0;
    while (!stop) {
        const float x = track->trackPosition().x;
        // 10 and 20 come from the writer. 300 is the value before its first write, and 100 is the
        // last refreshed value, which the getter returns when it meets a held lock. Another number
        // would be a torn or stale read.
        if (x != 10.0f && x != 20.0f && x != 300.0f && x != 100.0f) {
            ++odd;
        }
    }
    // The writer uses the track, so it must have ended before the test returns and its locals go
    // away.
    writer.join();
    EXPECT_EQ(odd, 0);
}

TEST_F(GLTest, TrackDrawsWithItsPositionScaleRotationAndOpacity)
{
    Edit edit;
    NQCompositeImpl* comp = edit.composite(64, 64);
    SolidTrack* track = addSolid(comp, 20, 10, 0.0, 10.0, ColorT<float>(1, 0, 0, 1));
    track->setTrackPosition(20, 30);
    track->setTrackScale(2, 2);
    comp->setCurrentTime(1.0);

    // Renders this one track for the frame at 1 s and reads the pixels back. The global settings
    // are updated for the same time before and after the draw. A missing texture is recorded as a
    // failure and yields an empty picture instead of a null dereference.
    auto draw = [&] {
        const TimeUnit t(1.0, 30.0);
        std::shared_ptr<NQVideoEngine::Core::GLGlobalSettings> settings = comp->renderComp()->glGlobalSettings();
        settings->updateBeforeDraw(t);
        std::shared_ptr<NQVideoEngine::Core::GLTexture> out
            = comp->drawOnceForTemp({track}, nullptr, nullptr, true, true);
        settings->updateAfterDraw(t);
        EXPECT_TRUE(out != nullptr);
        return out ? drawtest::Picture::of(*out) : drawtest::Picture();
    };
    drawtest::Picture p = draw();
    ASSERT_EQ(p.width, 64);
    // The composite's comp is drawn over opaque white.
    ASSERT_TRUE(drawtest::pixelNear(p, 63, 63, 255, 255, 255, 255, 0));
    // 40 x 20 centred on (20, 30): x 0..40, y 20..40.
    EXPECT_TRUE(drawtest::pixelNear(p, 2, 22, 255, 0, 0, 255, 2));
    // The probes lie 2 pixels inside or outside an edge, so a wrong scale or a shifted centre
    // shows up at once.
    EXPECT_TRUE(drawtest::pixelNear(p, 38, 38, 255, 0, 0, 255, 2));
    EXPECT_TRUE(drawtest::pixelNear(p, 42, 30, 255, 255, 255, 255, 2));
    EXPECT_TRUE(drawtest::pixelNear(p, 20, 18, 255, 255, 255, 255, 2));

    // Turned upright: 20 x 40 around the same centre, x 10..30, y 10..50, at half opacity from a keyframe.
    track->setTrackRotation(90);
    track->addKeyframeData(NQJXKeyframeTypeOpacity, 1000, NQJXVariant(0.5), NQJXProgressInterpolatorLinear);
    p = draw();
    // Half red over white keeps red at 255 and leaves half of the white in green and blue: 255 *
    // 0.5 = 127.5, about 128.
    EXPECT_TRUE(drawtest::pixelNear(p, 20, 12, 255, 128, 128, 255, 3));
    EXPECT_TRUE(drawtest::pixelNear(p, 20, 48, 255, 128, 128, 255, 3));
    // x 5 and x 35 lay inside the red area of the first drawing, so white here proves that the
    // turn took effect.
    EXPECT_TRUE(drawtest::pixelNear(p, 5, 30, 255, 255, 255, 255, 2));
    EXPECT_TRUE(drawtest::pixelNear(p, 35, 30, 255, 255, 255, 255, 2));
}

TEST_F(GLTest, TrackFlipsMirrorTheLayerExceptForMediaTracks)
{
    Edit edit;
    NQCompositeImpl* comp = edit.composite(320, 240);
    SolidTrack* sticker = addSolid(comp, 10, 10);
    // Same size and settings as the sticker apart from the type, so a difference below comes from
    // the type alone.
    auto* media = new SolidTrack(comp, 10, 10, ColorT<float>(1, 0, 0, 1), NQJXTrackTypeMedia);
    comp->registerTrack(media);
    for (SolidTrack* track : {sticker, media}) {
        track->setTrackHorizontalFlip(true);
        EXPECT_TRUE(track->transformDirty());
        // The flip has so far just marked the transform; preparing a frame carries it to the
        // layer.
        refresh(track, 0.0);
    }
    // The factor turns degrees into radians. Scale times cosine gives the direction of the axis
    // however the mirror is built: scale (-1, 1) without rotation and scale (1, -1) with a half
    // turn both give x negative and y positive.
    EXPECT_LT(sticker->scale().x * std::cos(sticker->rotation().z * 0.017453292f), 0.0f) << "mirrored in x";
    EXPECT_GT(sticker->scale().y * std::cos(sticker->rotation().z * 0.017453292f), 0.0f);
    // For a media track the flip does not reach the layer, whose scale stays at 1.
    EXPECT_FLOAT_EQ(media->scale().x, 1.0f);
    EXPECT_FLOAT_EQ(media->scale().y, 1.0f);
}
