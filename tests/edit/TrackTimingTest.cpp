/*
 * Checks a track's identity and cloning, its place in time, its fit into a composite and its hit
 * test against worked numbers. Tests build their own edit, take a sub-composite from it and add
 * solid tracks whose setters they call and whose getters they compare. Track times are seconds on
 * the composite's line, while keyframe times are milliseconds. Code that depends on the current
 * time reads it from the composite, so the hit test sets that first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <regex>
#include <string>

#include "edit/TrackTestSupport.h"
#include "edit/include/NQJXEditManager.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"

using namespace NQEdit;
using namespace tracktest;
using nqtest::GLTest;

namespace {

// Declared first in the tests, so the manager outlives the raw composite and track pointers they
// use and never delete.
struct Edit {
    explicit Edit(int width = 320, int height = 240)
        : manager(NQJXOptions(width, height, 30), false, 0, -1)
    {
    }
    NQEditManagerInternal* session() { return manager.internal(); }
    // A sub-composite of its own size, 10 s long.
    NQCompositeImpl* composite(int width, int height)
    {
        // 300 frames at the 30 frames a second given to the options above make the 10 s.
        return session()->createComposite(width, height, 300, nullptr);
    }
    NQJXEditManager manager;
};

} // namespace

TEST_F(GLTest, TrackIdsAreUniqueAndACloneGetsANewIdNoGroupAndTheSameState)
{
    Edit edit;
    NQCompositeImpl* comp = edit.composite(320, 240);
    SolidTrack* track = addSolid(comp, 40, 20, 2.0, 3.0);
    SolidTrack* other = addSolid(comp, 40, 20);
    // regex_match has to consume the whole id, so extra text before or after the pattern fails as
    // well.
    EXPECT_TRUE(std::regex_match(track->trackId(), std::regex("track_[A-Za-z0-9]{15}-[0-9]+-[0-9]+")))
        << track->trackId();
    EXPECT_NE(track->trackId(), other->trackId());

    track->setStartTime(1.5);
    track->setOffsetTime(1.0);
    track->setLoop(true);
    track->setEnable(false);
    track->setTrackHorizontalFlip(true);
    track->setField("k", "v");
    // Without a group on the original, the empty group id of the copy below would prove nothing.
    track->addToGroup("some-group");
    ASSERT_TRUE(
        track->addKeyframeData(NQJXKeyframeTypeOpacity, 3000, NQJXVariant(0.5), NQJXProgressInterpolatorLinear));

    // The caller owns the clone here, as it is not registered with a composite.
    std::unique_ptr<NQRenderTrackImpl> copy(track->clone());
    EXPECT_NE(copy->trackId(), track->trackId());
    EXPECT_TRUE(copy->groupId().empty());
    EXPECT_DOUBLE_EQ(copy->trackStartTime(), 1.5);
    // The in point is start plus offset: 1.5 + 1.0 = 2.5.
    EXPECT_DOUBLE_EQ(copy->trackDisplayTime(), 2.5);
    EXPECT_DOUBLE_EQ(copy->trackDuration(), 3.0);
    EXPECT_TRUE(copy->loop());
    EXPECT_FALSE(copy->enabled());
    EXPECT_TRUE(copy->horizontalFlippedTrack());
    EXPECT_EQ(copy->getField("k"), "v");
    EXPECT_EQ(copy->keyframes(NQJXKeyframeTypeOpacity).count(3000), 1u);

    // The copy's channels are its own.
    copy->clearKeyFrames(NQJXKeyframeTypeOpacity);
    EXPECT_EQ(track->keyframeSize(NQJXKeyframeTypeOpacity), 1);
}

TEST_F(GLTest, TrackTimingSettersKeepOffsetOrStartAsDocumented)
{
    Edit edit;
    NQCompositeImpl* comp = edit.composite(320, 240);
    SolidTrack* track = addSolid(comp, 10, 10);
    track->setStartTime(2.0);
    track->setOffsetTime(1.0);
    track->setDuration(4.0);
    // The rows below build on this state: start 2, offset 1, in point 2 + 1 = 3.
    ASSERT_DOUBLE_EQ(track->trackDisplayTime(), 3.0);

    struct Step {
        const char* what;
        std::function<void()> run;
        double start, in, offset;
    };
    // The steps are cumulative, so their order matters. Moving to 10 sets the in point and keeps
    // the offset, which puts the start at 10 - 1 = 9. The new offset of 0.5 then keeps that start
    // and pulls the in point back to 9.5.
    const Step steps[] = {
        {"setStartTime(5)", [&] { track->setStartTime(5.0); }, 5.0, 6.0, 1.0},
        {"moveToTime(10)", [&] { track->moveToTime(10.0); }, 9.0, 10.0, 1.0},
        {"setOffsetTime(0.5)", [&] { track->setOffsetTime(0.5); }, 9.0, 9.5, 0.5},
        {"setDuration(2)", [&] { track->setDuration(2.0); }, 9.0, 9.5, 0.5},
    };
    for (const Step& step : steps) {
        step.run();
        EXPECT_NEAR(track->trackStartTime(), step.start, 1e-9) << step.what;
        EXPECT_NEAR(track->trackDisplayTime(), step.in, 1e-9) << step.what;
        EXPECT_NEAR(track->trackOffsetTime(), step.offset, 1e-9) << step.what;
    }
    EXPECT_DOUBLE_EQ(track->trackDuration(), 2.0);
}

TEST_F(GLTest, TrackIsVisibleFromItsInPointForItsDurationOrAlwaysWhileForced)
{
    Edit edit;
    NQCompositeImpl* comp = edit.composite(320, 240);
    SolidTrack* track = addSolid(comp, 10, 10, 2.0, 3.0);
    // In at 2 s for 3 s gives the half-open span [2, 5): the in point belongs to the track, the
    // out point does not.
    const struct {
        double t;
        bool visible;
    } cases[] = {{1.999, false}, {2.0, true}, {4.999, true}, {5.0, false}, {7.0, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(track->visibleAtTime(c.t), c.visible) << c.t;
    }
    track->setForcedVisible(true);
    EXPECT_TRUE(track->visibleAtTime(0.0));
    EXPECT_TRUE(track->visibleAtTime(100.0));
}

TEST_F(GLTest, TrackFitToCompositeFitsOrCoversWithinTheMargin)
{
    Edit edit;
    NQCompositeImpl* comp = edit.composite(1080, 1920);
    SolidTrack* track = addSolid(comp, 1920, 1080);
    // The side ratios are 1080/1920 = 0.5625 and 1920/1080 = 1.78; fitting takes the smaller,
    // covering the larger. The margin comes off both sides, so 40 leaves 1080 - 80 = 1000 by 1920
    // - 80 = 1840 to fill.
    const struct {
        bool cover;
        int margin;
        float scale;
    } cases[] = {
        {false, 0, 0.5625f},
        {true, 0, 1920.0f / 1080.0f},
        {false, 40, 1000.0f / 1920.0f},
        {true, 40, 1840.0f / 1080.0f},
    };
    for (const auto& c : cases) {
        // Disturbed before every call, so the centre and the zero rotation must come from the fit
        // itself. The scale left by the row before stays, which shows that the fit starts from the
        // unscaled size.
        track->setTrackPosition(5, 7);
        track->setTrackRotation(30);
        track->fitToComposite(c.cover, c.margin);
        const NQJXVec2 scale = track->trackScale();
        EXPECT_NEAR(scale.x, c.scale, 1e-4) << c.cover << " " << c.margin;
        EXPECT_NEAR(scale.y, c.scale, 1e-4) << c.cover << " " << c.margin;
        EXPECT_FLOAT_EQ(track->trackPosition().x, 540.0f);
        EXPECT_FLOAT_EQ(track->trackPosition().y, 960.0f);
        EXPECT_FLOAT_EQ(track->trackRotation(), 0.0f);
    }
}

TEST_F(GLTest, TrackFitToCompositeOfAnEmptyTrackWarnsAndKeepsItsScale)
{
    Edit edit;
    NQCompositeImpl* comp = edit.composite(320, 240);
    // Concrete tracks report the size of their picture; this one has none yet.
    struct EmptyTrack : SolidTrack {
        using SolidTrack::SolidTrack;
        // A zero width would be the divisor of the fit ratio, so the fit has to stop before it
        // gets there.
        int trackWidth() override { return 0; }
    };
    auto* track = new EmptyTrack(comp, 0, 0);
    comp->registerTrack(track);
    track->setTrackScale(3, 3);
    track->setTrackPosition(1, 1);
    const std::string log = nqtest::captureLog([&] { track->fitToComposite(false, 0); });
    EXPECT_NE(log.find("FitToComposite:track size is zero now!"), std::string::npos) << log;
    EXPECT_FLOAT_EQ(track->trackScale().x, 3.0f);
    // The centre of a 320 wide composite is 160, not the 1 set above.
    EXPECT_FLOAT_EQ(track->trackPosition().x, 160.0f) << "the position is reset before the size is checked";
}

TEST_F(GLTest, TrackHitTestFollowsTheTransformedRectangleWhileVisible)
{
    Edit edit;
    NQCompositeImpl* comp = edit.composite(320, 240);
    SolidTrack* track = addSolid(comp, 100, 20, 1.0, 2.0);
    comp->setCurrentTime(1.5);
    // 100 x 20 centred on (160, 120) covers x 110..210 and y 110..130, and the points lie just
    // either side of those edges.
    const struct {
        float x, y;
        bool hit;
    } straight[] = {{160, 120, true}, {209, 129, true}, {211, 120, false}, {160, 131, false}};
    for (const auto& c : straight) {
        EXPECT_EQ(track->trackHitTest(c.x, c.y), c.hit) << c.x << "," << c.y;
    }
    // Turned upright (90 degrees), scaled by 2: 40 wide, 200 high around the centre.
    track->setTrackRotation(90);
    track->setTrackScale(2, 2);
    // The flip mirrors the rectangle about its own centre, so the area hit stays the same.
    track->setTrackVerticalFlip(true);
    // The turned rectangle covers x 140..180 and y 20..220: 178 is inside and 182 outside, 215
    // inside and 225 outside.
    const struct {
        float x, y;
        bool hit;
    } turned[] = {{160, 215, true}, {178, 120, true}, {182, 120, false}, {200, 120, false}, {160, 225, false}};
    for (const auto& c : turned) {
        EXPECT_EQ(track->trackHitTest(c.x, c.y), c.hit) << c.x << "," << c.y;
    }
    // The track ends at 1 + 2 = 3 s, so a point that hit before must now miss.
    comp->setCurrentTime(3.5);
    EXPECT_FALSE(track->trackHitTest(160, 120)) << "not visible at the current time";
}
