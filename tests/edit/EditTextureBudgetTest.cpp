// The edit's texture budget: video tracks shown together hold their pictures within it.
#include "MediaTestSupport.h"
#include "MediaTrackTestSupport.h"
#include "TransitionTestSupport.h"
#include "runtime/RenderSettings.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"

#include "edit/include/NQJXTrackGroup.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace NQEdit;
using namespace mediatest;
using nqtest::GLTest;

// Stacked video tracks held their decoders' pictures without bound (1,001 tracks of 640 x 360, 12.5 GB). A track
// that would take the pictures shown with it past the budget is refused with the reason; tracks that are never
// shown together do not add up, and a copy is held to the budget as well.
TEST_F(GLTest, VideoTracksShownTogetherStayWithinTheTextureBudget)
{
    MediaEdit edit;
    NQCompositeImpl* comp = edit.composite(640, 360);
    const std::string video = solidVideo("budget.mp4", 640, 360);
    const NQJXResource resource(NQJXResourceTypeMedia, video);
    const int64_t perTrack = NQCompositeImpl::PictureBytes(resource);
    EXPECT_EQ(perTrack, NQCompositeImpl::kDecoderBytes + 640 * 360 * NQCompositeImpl::kVideoBytesPerPixel);
    // Room for three such tracks at once.
    edit.session()->renderSettings()->setTextureBudget(3 * perTrack + perTrack / 2);

    std::vector<NQJXMediaTrack*> kept;
    for (int i = 0; i < 3; ++i) {
        NQJX_ERROR_CODE error = NQJX_ERROR;
        kept.push_back(comp->createMediaTrack(resource, 1.0, &error));
        ASSERT_NE(kept.back(), nullptr) << i;
        EXPECT_EQ(error, NQJX_NO_ERROR);
    }
    NQJX_ERROR_CODE error = NQJX_NO_ERROR;
    NQJXMediaTrack* fourth = nullptr;
    const std::string log = nqtest::captureLog([&] { fourth = comp->createMediaTrack(resource, 1.0, &error); });
    EXPECT_EQ(fourth, nullptr);
    EXPECT_EQ(error, NQJX_ERROR);
    const std::string held = "its pictures would hold " + std::to_string((4 * perTrack) >> 20)
        + " MiB, more than the edit's texture budget of " + std::to_string((3 * perTrack + perTrack / 2) >> 20)
        + " MiB";
    EXPECT_NE(log.find(held), std::string::npos) << log;
    NQJXTrack* copy = nullptr;
    nqtest::captureLog([&] { copy = comp->cloneTrack(kept[0]->trackId()); });
    EXPECT_EQ(copy, nullptr) << "a copy shows with its original";
    EXPECT_EQ(comp->tracks().size(), 3u);

    // Laid one after another, the three leave room for more at the start.
    for (int i = 0; i < 3; ++i) {
        kept[static_cast<size_t>(i)]->moveToTime(1.0 + i);
    }
    for (int i = 0; i < 2; ++i) {
        error = NQJX_ERROR;
        EXPECT_NE(comp->createMediaTrack(resource, 1.0, &error), nullptr) << i;
        EXPECT_EQ(error, NQJX_NO_ERROR);
    }
    // A track over all of them meets at most two at once; then the start is full.
    error = NQJX_ERROR;
    EXPECT_NE(comp->createMediaTrack(resource, 4.0, &error), nullptr);
    EXPECT_EQ(error, NQJX_NO_ERROR);
    nqtest::captureLog([&] { EXPECT_EQ(comp->createMediaTrack(resource, 1.0, &error), nullptr); });
    const NQJXResource still(NQJXResourceTypeMedia, solidImage("budget.png", "red", 640, 360));
    error = NQJX_ERROR;
    EXPECT_NE(comp->createMediaTrack(still, 4.0, &error), nullptr) << "a still picture holds less";
    EXPECT_EQ(error, NQJX_NO_ERROR);
}

namespace {

// A 1 s clip of w x h made once per size.
std::string clipOf(int w, int h)
{
    return solidVideo("clip" + std::to_string(w) + "x" + std::to_string(h) + ".mp4", w, h);
}

NQMediaTrackImpl* trackAt(NQCompositeImpl* comp, const std::string& path, double time)
{
    NQJX_ERROR_CODE error = NQJX_ERROR;
    NQJXMediaTrack* track = comp->createMediaTrack(NQJXResource(NQJXResourceTypeMedia, path), 1.0, &error);
    EXPECT_EQ(error, NQJX_NO_ERROR) << path;
    if (track == nullptr) {
        return nullptr;
    }
    EXPECT_TRUE(comp->addGroupAtIndex(-1)->addTrack(track, time));
    return impl(track);
}

// Whether a clip could be made in comp and placed at time, in a new group.
bool placeClip(NQCompositeImpl* comp, const std::string& path, double time)
{
    NQJXMediaTrack* track = comp->createMediaTrack(NQJXResource(NQJXResourceTypeMedia, path), 1.0, nullptr);
    return track != nullptr && comp->addGroupAtIndex(-1)->addTrack(track, time);
}

// A track of comp showing shown from time for duration, in a new group; null when refused.
NQMediaTrackImpl* showingAt(NQCompositeImpl* comp, NQCompositeImpl* shown, double time, double duration)
{
    NQJXMediaTrack* track = comp->createMediaTrack(NQJXResource(shown), duration, nullptr);
    if (track == nullptr || !comp->addGroupAtIndex(-1)->addTrack(track, time)) {
        return nullptr;
    }
    return impl(track);
}

} // namespace

// Only a track made, copied or read was held to the budget: moved, lengthened or slowed onto other tracks, a
// track took its pictures past it (1,000 moved onto one time ended the frame out of memory). Every change of a
// track's span or pictures is held to it: refused, with the reason, the track keeps its span and media; changes
// within the budget are taken.
TEST_F(GLTest, EveryChangeOfATracksSpanOrPicturesIsHeldToTheTextureBudget)
{
    MediaEdit edit;
    const std::string video = clipOf(640, 360);
    const std::string large = clipOf(1920, 1080);
    const int64_t perTrack = NQCompositeImpl::PictureBytes(NQJXResource(NQJXResourceTypeMedia, video));
    // Two such tracks at once, not three.
    edit.session()->renderSettings()->setTextureBudget(2 * perTrack + perTrack / 2);
    NQJXSegmentPath slow;
    slow.moveTo(0, 0.25f);
    slow.lineTo(1, 0.25f);
    struct Case {
        const char* name;
        std::function<void(NQMediaTrackImpl*, NQCompositeImpl*)> change;
        bool refused;
    };
    const Case cases[] = {
        {"moved onto the pair", [](NQMediaTrackImpl* t, NQCompositeImpl*) { t->moveToTime(3.5); }, true},
        {"moved to a free time", [](NQMediaTrackImpl* t, NQCompositeImpl*) { t->moveToTime(5.0); }, false},
        {"lengthened over the pair", [](NQMediaTrackImpl* t, NQCompositeImpl*) { t->setDuration(3.5); }, true},
        {"lengthened within free time", [](NQMediaTrackImpl* t, NQCompositeImpl*) { t->setDuration(2.0); }, false},
        {"start moved onto the pair", [](NQMediaTrackImpl* t, NQCompositeImpl*) { t->setStartTime(3.2); }, true},
        {"offset onto the pair", [](NQMediaTrackImpl* t, NQCompositeImpl*) { t->setOffsetTime(3.2); }, true},
        {"slowed over the pair", [](NQMediaTrackImpl* t, NQCompositeImpl*) { t->setSpeed(0.25); }, true},
        {"sped up", [](NQMediaTrackImpl* t, NQCompositeImpl*) { t->setSpeed(2.0); }, false},
        {"slowed by a curve", [&](NQMediaTrackImpl* t, NQCompositeImpl*) { t->setSpeedByCurve(slow, 1.0); }, true},
        {"added to a group at the pair's time",
            [](NQMediaTrackImpl* t, NQCompositeImpl* c) { EXPECT_FALSE(c->addGroupAtIndex(-1)->addTrack(t, 3.0)); },
            true},
        {"given media whose pictures pass the budget",
            [&](NQMediaTrackImpl* t, NQCompositeImpl*) {
                EXPECT_FALSE(t->replaceMediaResource(NQJXResource(NQJXResourceTypeMedia, large)));
            },
            true},
        {"given media of its size",
            [&](NQMediaTrackImpl* t, NQCompositeImpl*) {
                EXPECT_TRUE(t->replaceMediaResource(NQJXResource(NQJXResourceTypeMedia, video)));
            },
            false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NQCompositeImpl* comp = edit.composite(640, 360);
        ASSERT_NE(trackAt(comp, video, 3.0), nullptr);
        ASSERT_NE(trackAt(comp, video, 3.0), nullptr);
        NQMediaTrackImpl* track = trackAt(comp, video, 0.0);
        ASSERT_NE(track, nullptr);
        const double start = track->trackDisplayTime();
        const double duration = track->trackDuration();
        const double speed = track->speed();
        const std::string log = nqtest::captureLog([&] { c.change(track, comp); });
        const bool spanKept = track->trackDisplayTime() == start && track->trackDuration() == duration;
        if (c.refused) {
            EXPECT_NE(log.find("is refused: shown with the tracks beside it"), std::string::npos) << log;
            EXPECT_TRUE(spanKept) << track->trackDisplayTime() << " + " << track->trackDuration();
            EXPECT_EQ(track->speed(), speed);
            EXPECT_FALSE(track->hasSpeedCurve());
            EXPECT_EQ(track->resource().resourcePath(), video);
        } else {
            EXPECT_EQ(log.find("is refused"), std::string::npos) << log;
        }
    }
}

// A split was refused near the budget: its copy was checked over the whole of the track it is cut from. An
// arrangement moved tracks without a check. A split holds no more than the track did and is taken; an arrangement
// is taken whole when it fits, else the group keeps its places.
TEST_F(GLTest, SplitsAndArrangementsAreHeldToTheBudgetAsAWhole)
{
    MediaEdit edit;
    const std::string video = clipOf(640, 360);
    const int64_t perTrack = NQCompositeImpl::PictureBytes(NQJXResource(NQJXResourceTypeMedia, video));

    edit.session()->renderSettings()->setTextureBudget(perTrack + perTrack / 2);
    NQCompositeImpl* single = edit.composite(640, 360);
    NQMediaTrackImpl* whole = trackAt(single, video, 0.0);
    ASSERT_NE(whole, nullptr);
    NQJXTrackGroup* group = single->group(whole->groupId());
    ASSERT_NE(group, nullptr);
    NQJXTrack* part = nullptr;
    const std::string splitLog = nqtest::captureLog([&] { part = group->splitTrack(whole->trackId(), 0.4); });
    ASSERT_NE(part, nullptr) << splitLog;
    EXPECT_NEAR(part->trackDisplayTime(), 0.0, 1e-6);
    EXPECT_NEAR(part->trackDuration(), 0.4, 1e-3);
    EXPECT_NEAR(whole->trackDisplayTime(), 0.4, 1e-3);
    EXPECT_NEAR(whole->trackDuration(), 0.6, 1e-3);

    edit.session()->renderSettings()->setTextureBudget(2 * perTrack + perTrack / 2);
    NQCompositeImpl* comp = edit.composite(640, 360);
    NQJXTrackGroup* row = comp->addGroupAtIndex(-1);
    NQMediaTrackImpl* first = trackAt(comp, video, 0.0);
    NQMediaTrackImpl* second = trackAt(comp, video, 6.0);
    ASSERT_TRUE(first != nullptr && second != nullptr);
    ASSERT_TRUE(row->addTrack(first, 0.0) && row->addTrack(second, 6.0));
    ASSERT_NE(trackAt(comp, video, 1.0), nullptr);
    NQMediaTrackImpl* other = trackAt(comp, video, 1.0);
    ASSERT_NE(other, nullptr);
    const std::string refusedLog = nqtest::captureLog([&] { row->arrangeTracks(false); });
    EXPECT_NE(refusedLog.find("the group keeps its places"), std::string::npos) << refusedLog;
    EXPECT_EQ(second->trackDisplayTime(), 6.0) << "the second clip would be the third at 1 s";
    other->moveToTime(9.0);
    const std::string takenLog = nqtest::captureLog([&] { row->arrangeTracks(false); });
    EXPECT_EQ(takenLog.find("is refused"), std::string::npos) << takenLog;
    EXPECT_NEAR(second->trackDisplayTime(), 1.0, 1e-6);
}

// The budget counted 16 pictures for each video track: two 3840 x 2160 clips crossing for 0.5 s were refused
// (1012 MiB), and so were five stacked 1080p clips (632 MiB). Counted as a frame holds them, both fit the default
// budget and export every frame, also inside a composite that the edit shows.
TEST_F(GLTest, AFourKCrossFadeAndFiveStackedFullHdClipsExportWithinTheDefaultBudget)
{
    struct Case {
        const char* name;
        int width;
        int height;
        std::vector<double> starts;
        long long frames;
        bool nested;
    };
    const Case cases[] = {
        {"two 3840 x 2160 clips crossing for 0.5 s", 3840, 2160, {0.0, 0.5}, 45, false},
        {"five stacked 1920 x 1080 clips", 1920, 1080, {0.0, 0.0, 0.0, 0.0, 0.0}, 30, false},
        {"the cross-fade inside a composite", 3840, 2160, {0.0, 0.5}, 45, true},
        {"the five clips inside a composite", 1920, 1080, {0.0, 0.0, 0.0, 0.0, 0.0}, 30, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string clip = makeMedia(std::string("src") + std::to_string(c.width) + ".mp4",
            "-f lavfi -i testsrc2=s=" + std::to_string(c.width) + "x" + std::to_string(c.height)
                + ":r=30:d=1 -c:v libx264 -preset ultrafast -pix_fmt yuv420p");
        NQJXEditManager edit(NQJXOptions(c.width, c.height, 30), false, 0, -1);
        const std::string log = nqtest::captureLog([&] {
            NQJXComposite* holder = &edit;
            if (c.nested) {
                holder = edit.createComposite(c.width, c.height, 2.0);
                ASSERT_NE(holder, nullptr);
            }
            for (size_t i = 0; i < c.starts.size(); ++i) {
                NQJXMediaTrack* track = holder->createMediaTrack(NQJXResource(NQJXResourceTypeMedia, clip), 1.0);
                ASSERT_NE(track, nullptr) << i;
                // Each over the one below: fading in over the crossing, or a little smaller.
                if (c.starts[i] > 0.0) {
                    track->addKeyframeData(
                        NQJXKeyframeTypeOpacity, 0, NQJXVariant(0.0), NQJXProgressInterpolatorLinear);
                    track->addKeyframeData(
                        NQJXKeyframeTypeOpacity, 500, NQJXVariant(1.0), NQJXProgressInterpolatorLinear);
                } else {
                    track->setTrackScale(1.0f - 0.1f * i, 1.0f - 0.1f * i);
                }
                ASSERT_TRUE(holder->addGroupAtIndex(-1)->addTrack(track, c.starts[i]));
            }
            if (c.nested) {
                NQJXMediaTrack* shown = edit.createMediaTrack(NQJXResource(holder), c.frames / 30.0);
                ASSERT_NE(shown, nullptr);
                ASSERT_TRUE(edit.addGroupAtIndex(-1)->addTrack(shown, 0.0));
            }
            const std::string file
                = edittest::testDir() + "/" + std::to_string(c.width) + (c.nested ? "n" : "") + ".mp4";
            ASSERT_TRUE(edit.exportVideo(file, "", 0.25f));
            rapidjson::Document info = mediatest::probe(file, "-count_frames");
            const rapidjson::Value* stream = mediatest::streamOfType(info, "video");
            ASSERT_NE(stream, nullptr);
            EXPECT_EQ(mediatest::number(*stream, "nb_read_frames"), c.frames);
            EXPECT_EQ(mediatest::number(*stream, "width"), c.width);
        });
        EXPECT_EQ(log.find("is refused"), std::string::npos) << log;
        EXPECT_EQ(log.find("out of memory"), std::string::npos) << log;
    }
}

// Each composite held its own tracks to the budget alone: composites shown together, or a clip added inside one
// shown beside others, took a frame past it. A composite counts into every frame that shows it, at the times it
// is shown there, through any depth of composites; a track it shows twice at once is held once.
TEST_F(GLTest, NestedCompositesCountIntoTheFramesThatShowThemAtTheTimesTheyAreShown)
{
    MediaEdit edit;
    const std::string video = clipOf(640, 360);
    const int64_t perClip = NQCompositeImpl::PictureBytes(NQJXResource(NQJXResourceTypeMedia, video));
    const int64_t picture = int64_t(640) * 360 * NQCompositeImpl::kStillBytesPerPixel;
    // Two clips at once with the pictures of two composites that show them, not three.
    edit.session()->renderSettings()->setTextureBudget(2 * perClip + 2 * picture + perClip / 2);

    // At 5 s the frame shows composite a from its second 2 (a's clips lie at 0 and 2 s) and b (a clip at 0 s),
    // 1 s each. c holds a clip at 0 s, e another.
    struct Scene {
        NQCompositeImpl* frame;
        NQCompositeImpl* a;
        NQCompositeImpl* b;
        NQCompositeImpl* c;
        NQCompositeImpl* d;
        NQCompositeImpl* e;
        NQMediaTrackImpl* firstOfA;
    };
    struct Case {
        const char* name;
        std::function<bool(const Scene&)> change; // whether the change was taken
        bool refused;
    };
    const Case cases[] = {
        {"a third composite shown beside them",
            [](const Scene& s) { return showingAt(s.frame, s.c, 5.0, 1.0) != nullptr; }, true},
        {"a third composite shown after them",
            [](const Scene& s) { return showingAt(s.frame, s.c, 7.0, 1.0) != nullptr; }, false},
        // Its clip is held once; only the second showing's own picture adds.
        {"the second composite shown again at the same time",
            [](const Scene& s) { return showingAt(s.frame, s.b, 5.0, 1.0) != nullptr; }, false},
        {"a clip added inside a shown composite at the time it is shown",
            [&](const Scene& s) { return placeClip(s.a, video, 2.0); }, true},
        {"a clip added inside a shown composite at a time it is not shown",
            [&](const Scene& s) { return placeClip(s.a, video, 0.0); }, false},
        {"a clip inside moved to the time it is shown", [](const Scene& s) { return s.firstOfA->moveTrackToTime(2.5); },
            true},
        {"a composite showing a composite with a clip, shown beside them",
            [](const Scene& s) {
                EXPECT_NE(showingAt(s.d, s.e, 0.0, 1.0), nullptr);
                return showingAt(s.frame, s.d, 5.0, 1.0) != nullptr;
            },
            true},
        {"a clip added two composites down at the time a frame shows it",
            [&](const Scene& s) {
                // c shows its clip and, through d, e's.
                EXPECT_NE(showingAt(s.d, s.e, 0.0, 1.0), nullptr);
                EXPECT_NE(showingAt(s.c, s.d, 0.0, 1.0), nullptr);
                return placeClip(s.e, video, 0.0);
            },
            true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s{edit.composite(640, 360), edit.composite(640, 360), edit.composite(640, 360), edit.composite(640, 360),
            edit.composite(640, 360), edit.composite(640, 360), nullptr};
        s.firstOfA = trackAt(s.a, video, 0.0);
        ASSERT_NE(trackAt(s.a, video, 2.0), nullptr);
        ASSERT_NE(trackAt(s.b, video, 0.0), nullptr);
        ASSERT_NE(trackAt(s.c, video, 0.0), nullptr);
        ASSERT_NE(trackAt(s.e, video, 0.0), nullptr);
        NQMediaTrackImpl* showsA = showingAt(s.frame, s.a, 5.0, 1.0);
        ASSERT_NE(showsA, nullptr);
        showsA->setOffsetTime(2.0);
        showsA->moveToTime(5.0);
        ASSERT_NEAR(showsA->trackOffsetTime(), 2.0, 1e-6);
        ASSERT_NE(showingAt(s.frame, s.b, 5.0, 1.0), nullptr);
        bool taken = false;
        const std::string log = nqtest::captureLog([&] { taken = c.change(s); });
        EXPECT_EQ(taken, !c.refused) << log;
        if (c.refused) {
            EXPECT_NE(log.find("is refused: shown with the tracks beside it"), std::string::npos) << log;
        } else {
            EXPECT_EQ(log.find("is refused"), std::string::npos) << log;
        }
    }
}

// In the abut mode a transition draws both tracks of its pair around the cut, beyond their spans, which only
// touch: the pair was counted one track at a time. The part the transition draws counts both, whether the
// transition is set or lengthened or its tracks are brought together; tracks that do not meet, or that overlap
// for their transition in the overlap mode, count as before.
TEST_F(GLTest, AnAbuttingTransitionCountsBothTracksOfItsPairWhileItDrawsThem)
{
    const std::string video = clipOf(640, 360);
    const NQJXResource transition(NQJXResourceTypeTransition, edittest::transitionPackage("budgetfade"));
    struct Case {
        const char* name;
        NQJXTransitionType mode;
        double secondAt; // where the second clip starts before the change
        std::function<bool(NQMediaTrackImpl*, NQMediaTrackImpl*)> change;
        bool refused;
    };
    const auto setFade
        = [&](NQMediaTrackImpl* first, NQMediaTrackImpl*) { return first->setTransition(transition, 0.5); };
    const Case cases[] = {
        {"a transition set where the clips meet", NQJXTransitionTypeAbut, 1.0, setFade, true},
        {"the same in the overlap mode", NQJXTransitionTypeOverlap, 1.0, setFade, false},
        {"a transition set where the clips are two frames apart", NQJXTransitionTypeAbut, 1.0 + 2.0 / 30.0, setFade,
            false},
        {"the second clip brought to meet a transition", NQJXTransitionTypeAbut, 3.0,
            [&](NQMediaTrackImpl* first, NQMediaTrackImpl* second) {
                EXPECT_TRUE(first->setTransition(transition, 0.5));
                return second->moveTrackToTime(1.0);
            },
            true},
        {"a transition of no length lengthened", NQJXTransitionTypeAbut, 1.0,
            [&](NQMediaTrackImpl* first, NQMediaTrackImpl*) {
                EXPECT_TRUE(first->setTransition(transition, 0.0));
                first->setTransitionDuration(0.5);
                return first->transitionDuration() == 0.5;
            },
            true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MediaEdit edit;
        edit.manager.options()->setTransitionType(c.mode);
        const int64_t perClip = NQCompositeImpl::PictureBytes(NQJXResource(NQJXResourceTypeMedia, video));
        edit.session()->renderSettings()->setTextureBudget(perClip + perClip / 2);
        NQCompositeImpl* comp = edit.composite(640, 360);
        NQJXTrackGroup* row = comp->addGroupAtIndex(-1);
        NQMediaTrackImpl* second = trackAt(comp, video, c.secondAt);
        NQMediaTrackImpl* first = trackAt(comp, video, 0.0);
        ASSERT_TRUE(first != nullptr && second != nullptr);
        ASSERT_TRUE(row->addTrack(first, 0.0) && row->addTrack(second, c.secondAt));
        bool taken = false;
        const std::string log = nqtest::captureLog([&] { taken = c.change(first, second); });
        EXPECT_EQ(taken, !c.refused) << log;
        if (c.refused) {
            EXPECT_NE(log.find("is refused: shown with the tracks beside it"), std::string::npos) << log;
        } else {
            EXPECT_EQ(log.find("is refused"), std::string::npos) << log;
        }
    }
}

// Composites each shown twice in the one above show the clip at the bottom twice as often with each level, and the
// count walked every showing: 40 levels would not finish counting. The walk stops at 65,536 composites and refuses
// the track with the reason; 15 doublings still count in full.
TEST_F(GLTest, CompositesShownTooManyTimesOverRefuseTheTrackWithTheReason)
{
    MediaEdit edit;
    edit.session()->renderSettings()->setTextureBudget(int64_t(1) << 40);
    constexpr int kDepth = 20;
    std::vector<NQCompositeImpl*> chain;
    for (int i = 0; i < kDepth; ++i) {
        chain.push_back(edit.composite(64, 64));
    }
    ASSERT_NE(trackAt(chain.back(), clipOf(640, 360), 0.0), nullptr);
    int refusedAt = -1;
    std::string log;
    for (int i = kDepth - 2; i >= 0 && refusedAt < 0; --i) {
        log = nqtest::captureLog([&] {
            for (int copy = 0; copy < 2; ++copy) {
                if (showingAt(chain[size_t(i)], chain[size_t(i) + 1], 0.0, 1.0) == nullptr) {
                    refusedAt = i;
                    return;
                }
            }
        });
    }
    ASSERT_GE(refusedAt, 0) << "every level was taken";
    EXPECT_LE(refusedAt, kDepth - 2 - 15);
    EXPECT_NE(log.find("times over, too many to count what a frame holds"), std::string::npos) << log;
}
