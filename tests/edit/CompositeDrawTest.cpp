#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "edit/CompositeComp.h"
#include "edit/TrackTestSupport.h"
#include "edit/include/NQJXEditManager.h"
#include "edit/include/NQJXTrackGroup.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"

using namespace NQEdit;
using namespace tracktest;
using nqtest::GLTest;

namespace {

const ColorT<float> kRed(1, 0, 0, 1);
const ColorT<float> kGreen(0, 1, 0, 1);
const ColorT<float> kBlue(0, 0, 1, 1);
const ColorT<float> kYellow(1, 1, 0, 1);
const ColorT<float> kWhite(1, 1, 1, 1);

struct Rgb {
    int r, g, b;
};

std::string str(Rgb c)
{
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

// A 320x240 edit at 30 fps, 30 s long, on a black background, drawn and read back whole.
struct Edit {
    explicit Edit(NQJXTransitionType mode = NQJXTransitionTypeOverlap)
        : manager(NQJXOptions(320, 240, 30), false, 0, -1)
    {
        session()->options()->setTransitionType(mode);
        manager.setDuration(30.0);
    }
    ~Edit() { std::free(frame); }

    NQEditManagerInternal* session() { return manager.internal(); }

    // Draws the frame; false when nothing came back.
    bool draw(long long index)
    {
        std::free(frame);
        manager.setCurrentFrame(index);
        frame = static_cast<uint8_t*>(manager.drawToMemory(width, height, true));
        return frame != nullptr && width == 320 && height == 240;
    }
    // (x, y) from the top left.
    Rgb at(int x, int y) const
    {
        const uint8_t* p = frame + (static_cast<size_t>(y) * width + x) * 4;
        return {p[0], p[1], p[2]};
    }

    NQJXEditManager manager;
    uint8_t* frame = nullptr;
    int width = 0;
    int height = 0;
};

::testing::AssertionResult near(Rgb actual, Rgb expected, int tolerance = 3)
{
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance
        && std::abs(actual.b - expected.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << str(actual) << " expected " << str(expected);
}

// Red mixed towards blue by p.
Rgb redToBlue(double p)
{
    return {static_cast<int>(std::lround(255.0 * (1.0 - p))), 0, static_cast<int>(std::lround(255.0 * p))};
}

NQJXTrackGroup* groupWith(NQCompositeImpl* composite, const std::vector<NQRenderTrackImpl*>& tracks)
{
    NQJXTrackGroup* group = composite->addGroupAtIndex(-1);
    for (NQRenderTrackImpl* track : tracks) {
        group->addTrack(track, track->trackDisplayTime());
    }
    return group;
}

} // namespace

// Layout of the stacking tests (320x240, centre 160,120): A fills the frame, B is 200x160, E 120x100 (B's group,
// later), C 40x40 in the top group.
TEST_F(GLTest, CompositeDrawStacksGroupsBottomToTopAndLaterTracksOfAGroupAbove)
{
    // B is a plain track, or a media track whose background makes it drawn alone and composited as a picture.
    for (bool background : {false, true}) {
        SCOPED_TRACE(background ? "B with background" : "plain B");
        Edit edit;
        NQEditManagerInternal* s = edit.session();
        NQRenderTrackImpl* a = addSolid(s, 320, 240, 0, 10, kRed);
        EffectTrack* b
            = addEffectTrack(s, 200, 160, 0, 10, kGreen, background ? NQJXTrackTypeMedia : NQJXTrackTypeSticker);
        b->setBackground(true);
        NQRenderTrackImpl* e = addSolid(s, 120, 100, 1, 9, kYellow);
        NQRenderTrackImpl* c = addSolid(s, 40, 40, 0, 10, kBlue);
        NQJXTrackGroup* bottom = groupWith(s, {a});
        groupWith(s, {b, e});
        groupWith(s, {c});
        // A disabled group on top with a full-frame track is not drawn.
        groupWith(s, {addSolid(s, 320, 240, 0, 10, kWhite)})->setEnable(false);

        ASSERT_TRUE(edit.draw(60));
        EXPECT_TRUE(near(edit.at(10, 10), {255, 0, 0}));
        EXPECT_TRUE(near(edit.at(70, 50), {0, 255, 0}));
        EXPECT_TRUE(near(edit.at(110, 80), {255, 255, 0}));
        EXPECT_TRUE(near(edit.at(160, 120), {0, 0, 255}));

        // Moving A's group to the top covers everything.
        s->moveGroupTo(bottom->uuid(), 10);
        ASSERT_TRUE(edit.draw(61));
        EXPECT_TRUE(near(edit.at(160, 120), {255, 0, 0}));
        EXPECT_TRUE(near(edit.at(70, 50), {255, 0, 0}));
    }
}

TEST_F(GLTest, CompositeDrawLeavesOutAndUnpreparesTracksInNoGroup)
{
    Edit edit;
    NQEditManagerInternal* s = edit.session();
    NQRenderTrackImpl* a = addSolid(s, 320, 240, 0, 10, kRed);
    NQRenderTrackImpl* loose = addSolid(s, 100, 100, 0, 10, kGreen);
    groupWith(s, {a});
    NQJXTrackGroup* group = groupWith(s, {loose});

    ASSERT_TRUE(edit.draw(30));
    ASSERT_TRUE(near(edit.at(160, 120), {0, 255, 0}));
    ASSERT_FALSE(loose->isUnprepared());

    group->removeTrack(loose->trackId());
    ASSERT_TRUE(loose->visibleAtCurrentTime());
    ASSERT_TRUE(edit.draw(31));
    EXPECT_TRUE(near(edit.at(160, 120), {255, 0, 0})) << "a visible track in no group is never drawn";
    EXPECT_TRUE(loose->isUnprepared());

    // Disabling every group leaves the background and unprepares every track.
    for (NQJXTrackGroup* g : s->groups()) {
        g->setEnable(false);
    }
    ASSERT_TRUE(edit.draw(32));
    EXPECT_TRUE(near(edit.at(160, 120), {0, 0, 0}));
    EXPECT_TRUE(a->isUnprepared());
}

// A red, B green (animated from 0.5 s to 2 s of its own time, shown at half opacity), C blue in the centre,
// one per group.
TEST_F(GLTest, CompositeDrawComposesAnAnimatedTrackAloneBetweenTheGroupsBelowAndAbove)
{
    Edit edit;
    NQEditManagerInternal* s = edit.session();
    NQRenderTrackImpl* a = addSolid(s, 320, 240, 0, 10, kRed);
    EffectTrack* b = addEffectTrack(s, 200, 160, 1, 5, kGreen);
    b->setAnimationWindow(0.5, 2.0);
    b->setTrackPosition(100, 80); // the top-left 200x160, so that a flipped picture would show
    NQRenderTrackImpl* c = addSolid(s, 40, 40, 0, 10, kBlue);
    groupWith(s, {a});
    groupWith(s, {b});
    groupWith(s, {c});

    ASSERT_TRUE(edit.draw(75)); // 2.5 s: 1.5 s into B
    EXPECT_TRUE(near(edit.at(70, 50), {128, 128, 0})) << "B's animated picture over A";
    EXPECT_TRUE(near(edit.at(160, 120), {0, 0, 255})) << "C above B's picture";
    EXPECT_TRUE(near(edit.at(70, 200), {255, 0, 0}));
    EXPECT_TRUE(near(edit.at(250, 50), {255, 0, 0}));
    ASSERT_EQ(b->animationTimes.size(), 1u);
    EXPECT_NEAR(b->animationTimes[0], 1.5, 1e-6) << "the animation runs on the track's own time";
    const int unprepares = b->animationUnprepares;

    ASSERT_TRUE(edit.draw(105)); // 3.5 s: past the animation
    EXPECT_TRUE(near(edit.at(70, 50), {0, 255, 0}));
    EXPECT_EQ(b->animationTimes.size(), 1u);
    EXPECT_EQ(b->animationUnprepares, unprepares + 1);

    // An adjustment track with a visible animation is drawn as an ordinary layer.
    EffectTrack* adjust = addEffectTrack(s, 20, 20, 0, 10, kWhite, NQJXTrackTypeAdjustment);
    adjust->setAnimationWindow(0.0, 10.0);
    adjust->setTrackPosition(30, 200);
    groupWith(s, {adjust});
    ASSERT_TRUE(edit.draw(106));
    EXPECT_TRUE(near(edit.at(30, 200), {255, 255, 255}));
    EXPECT_TRUE(adjust->animationTimes.empty());
}

// A red [0, 5) with a 1 s transition, B blue from the cut (or two frames after it) to 10 s; tracks abut.
TEST_F(GLTest, CompositeDrawAbuttingTracksCrossFadeAroundTheCutOnlyWhenTheyMeet)
{
    struct Case {
        long long frame;
        bool blends; // touching tracks: the transition is drawn
        Rgb gapExpected; // with two frames of gap: no transition at all
    };
    const Case cases[] = {
        {130, false, {255, 0, 0}}, // 4.333 s: A alone
        {135, true, {255, 0, 0}}, // 4.5 s: the transition starts
        {142, true, {255, 0, 0}}, {150, true, {0, 0, 0}}, // the cut: in the gap nothing is visible
        {157, true, {0, 0, 255}}, {164, true, {0, 0, 255}}, // the last frame before 5.5 s
        {165, false, {0, 0, 255}}, // 5.5 s: B alone
    };
    for (double gap : {0.0, 2.0 / 30.0}) {
        SCOPED_TRACE(gap == 0.0 ? "touching" : "two frames apart");
        Edit edit(NQJXTransitionTypeAbut);
        NQEditManagerInternal* s = edit.session();
        EffectTrack* a = addEffectTrack(s, 320, 240, 0, 5, kRed);
        a->setTransitionDuration(1.0);
        EffectTrack* b = addEffectTrack(s, 320, 240, 5 + gap, 5 - gap, kBlue);
        groupWith(s, {a, b});
        for (const Case& c : cases) {
            SCOPED_TRACE(c.frame);
            a->transitionProgress.clear();
            const int unprepares = a->transitionUnprepares;
            ASSERT_TRUE(edit.draw(c.frame));
            const double t = c.frame / 30.0;
            const bool paired = gap == 0.0 && c.blends;
            EXPECT_EQ(a->transitionUnprepares - unprepares, t < 5.0 && !paired ? 1 : 0)
                << "a visible track drawn without its partner releases its transition";
            if (paired) {
                const double p = 0.5 - (5.0 - t) / 1.0;
                ASSERT_EQ(a->transitionProgress.size(), 1u) << "the outgoing track's transition draws the pair";
                EXPECT_NEAR(a->transitionProgress[0], p, 1e-3);
                EXPECT_TRUE(near(edit.at(160, 120), redToBlue(p)));
                EXPECT_TRUE(b->transitionProgress.empty());
            } else {
                EXPECT_TRUE(a->transitionProgress.empty());
                EXPECT_TRUE(
                    near(edit.at(160, 120), gap == 0.0 ? (t < 5.0 ? Rgb{255, 0, 0} : Rgb{0, 0, 255}) : c.gapExpected));
            }
            EXPECT_FALSE(a->forcedVisible());
            EXPECT_FALSE(b->forcedVisible());
        }
    }
}

// The incoming track of a pair with a video animation enters the transition with its animated picture, made at
// its own time clamped to 0 before it starts.
TEST_F(GLTest, CompositeDrawAbuttingPartnerEntersTheTransitionWithItsAnimatedPicture)
{
    Edit edit(NQJXTransitionTypeAbut);
    NQEditManagerInternal* s = edit.session();
    EffectTrack* a = addEffectTrack(s, 320, 240, 0, 5, kRed);
    a->setTransitionDuration(1.0);
    EffectTrack* b = addEffectTrack(s, 320, 240, 5, 5, kBlue);
    b->setAnimationWindow(0.0, 1.0);
    groupWith(s, {a, b});

    ASSERT_TRUE(edit.draw(142));
    const double p = 0.5 - (5.0 - 142 / 30.0);
    ASSERT_EQ(a->transitionProgress.size(), 1u);
    EXPECT_EQ(b->animationTimes, std::vector<double>{0.0});
    // B's picture at half opacity, mixed in by p over A.
    EXPECT_TRUE(near(edit.at(160, 120),
        {static_cast<int>(std::lround(255.0 * (1.0 - 0.5 * p))), 0, static_cast<int>(std::lround(127.5 * p))}));
}

// A red [0, 5) with a 1 s transition, B blue [4, 9): the blend covers A's last second.
TEST_F(GLTest, CompositeDrawOverlappingTracksBlendOverTheLastTransitionSeconds)
{
    Edit edit(NQJXTransitionTypeOverlap);
    NQEditManagerInternal* s = edit.session();
    EffectTrack* a = addEffectTrack(s, 320, 240, 0, 5, kRed);
    a->setTransitionDuration(1.0);
    EffectTrack* b = addEffectTrack(s, 320, 240, 4, 5, kBlue);
    NQRenderTrackImpl* top = addSolid(s, 20, 20, 0, 10, kWhite);
    top->setTrackPosition(30, 30);
    groupWith(s, {a, b});
    groupWith(s, {top});

    const struct {
        long long frame;
        bool blends;
        Rgb expected;
    } cases[] = {
        {110, false, {255, 0, 0}},
        {120, true, redToBlue(0.0)},
        {135, true, redToBlue(0.5)},
        {147, true, redToBlue(0.9)},
        {150, false, {0, 0, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        a->transitionProgress.clear();
        ASSERT_TRUE(edit.draw(c.frame));
        EXPECT_TRUE(near(edit.at(160, 120), c.expected)) << "B's own picture is not drawn over the blend";
        EXPECT_TRUE(near(edit.at(30, 30), {255, 255, 255})) << "the group above stays on top";
        EXPECT_EQ(a->transitionProgress.size(), c.blends ? 1u : 0u);
    }
}

TEST_F(GLTest, CompositeSourceTimesFollowTheDrawnTracksWithPartnersFirst)
{
    Edit edit(NQJXTransitionTypeAbut);
    NQEditManagerInternal* s = edit.session();
    std::vector<EffectTrack*> order;
    EffectTrack* a = addEffectTrack(s, 320, 240, 0, 5, kRed);
    a->setTransitionDuration(1.0);
    EffectTrack* b = addEffectTrack(s, 320, 240, 5, 5, kBlue);
    b->setAnimationWindow(0.0, 1.0);
    EffectTrack* c = addEffectTrack(s, 20, 20, 0, 10, kWhite);
    EffectTrack* off = addEffectTrack(s, 20, 20, 0, 10, kWhite);
    EffectTrack* loose = addEffectTrack(s, 20, 20, 0, 10, kWhite);
    for (EffectTrack* t : {a, b, c, off, loose}) {
        t->sourceOrder = &order;
    }
    groupWith(s, {a, b});
    groupWith(s, {c});
    groupWith(s, {off})->setEnable(false);

    const struct {
        double t;
        std::vector<EffectTrack*> expected;
        bool partnerAnimation;
    } cases[] = {
        {4.0, {a, c}, false},
        {4.75, {b, a, c}, true}, // outgoing pair: the partner first, its animation at its clamped time 0
        {5.25, {a, b, c}, false},
        {6.0, {b, c}, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.t);
        order.clear();
        std::map<std::string, std::vector<double>> times;
        // Through the render root, as the asynchronous loader asks.
        s->render()->generateSourceTime(NQVideoEngine::Core::TimeUnit(k.t, 30.0), times);
        EXPECT_EQ(order, k.expected);
        for (size_t i = 0; i < k.expected.size(); ++i) {
            const auto& seen = times["track:" + k.expected[i]->trackId()];
            ASSERT_EQ(seen.size(), 1u);
            EXPECT_EQ(seen[0], static_cast<double>(i)) << "one visited set is shared by the calls";
        }
        const auto found = times.find("animation:" + b->trackId());
        ASSERT_EQ(found != times.end(), k.partnerAnimation);
        if (k.partnerAnimation) {
            EXPECT_EQ(found->second, std::vector<double>{0.0});
        }
    }

    // A sub-composite answers through its own comp.
    NQCompositeImpl* sub = s->createComposite(320, 240, 300, nullptr);
    EffectTrack* inner = addEffectTrack(sub, 20, 20, 0, 10, kWhite);
    inner->sourceOrder = &order;
    groupWith(sub, {inner});
    order.clear();
    std::map<std::string, std::vector<double>> times;
    sub->renderComp()->generateSourceTime(NQVideoEngine::Core::TimeUnit(1.0, 30.0), times);
    EXPECT_EQ(order, std::vector<EffectTrack*>{inner});
}

// The sub-composite holds a red frame and a track showing the sub-composite itself at half size; the session
// shows the sub-composite.
TEST_F(GLTest, CompositeShownInsideItselfIsDrawnWithoutEndlessRecursion)
{
    Edit edit;
    NQEditManagerInternal* s = edit.session();
    NQCompositeImpl* sub = s->createComposite(320, 240, 300, nullptr);
    NQRenderTrackImpl* red = addSolid(sub, 320, 240, 0, 10, kRed);
    SolidTrack* self = addSolid(sub, 0, 0, 0, 10);
    self->setSourceID(
        s->render()->createCompSource(sub->renderComp(), NQVideoEngine::Core::Unique::GenerateID(), ""), true);
    self->setTrackScale(0.5f, 0.5f);
    groupWith(sub, {red, self});
    SolidTrack* shown = addSolid(s, 0, 0, 0, 10);
    shown->setSourceID(
        s->render()->createCompSource(sub->renderComp(), NQVideoEngine::Core::Unique::GenerateID(), ""), true);
    groupWith(s, {shown});
    for (long long frame : {30, 31}) {
        ASSERT_TRUE(edit.draw(frame));
        EXPECT_TRUE(near(edit.at(10, 10), {255, 0, 0}));
        EXPECT_TRUE(near(edit.at(160, 120), {255, 0, 0}));
    }
}
