// The edit's texture budget: video tracks shown together hold their pictures within it.
#include "MediaTestSupport.h"
#include "MediaTrackTestSupport.h"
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
// budget and export every frame.
TEST_F(GLTest, AFourKCrossFadeAndFiveStackedFullHdClipsExportWithinTheDefaultBudget)
{
    struct Case {
        const char* name;
        int width;
        int height;
        std::vector<double> starts;
        long long frames;
    };
    const Case cases[] = {
        {"two 3840 x 2160 clips crossing for 0.5 s", 3840, 2160, {0.0, 0.5}, 45},
        {"five stacked 1920 x 1080 clips", 1920, 1080, {0.0, 0.0, 0.0, 0.0, 0.0}, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string clip = makeMedia(std::string("src") + std::to_string(c.width) + ".mp4",
            "-f lavfi -i testsrc2=s=" + std::to_string(c.width) + "x" + std::to_string(c.height)
                + ":r=30:d=1 -c:v libx264 -preset ultrafast -pix_fmt yuv420p");
        NQJXEditManager edit(NQJXOptions(c.width, c.height, 30), false, 0, -1);
        const std::string log = nqtest::captureLog([&] {
            for (size_t i = 0; i < c.starts.size(); ++i) {
                NQJXMediaTrack* track = edit.createMediaTrack(NQJXResource(NQJXResourceTypeMedia, clip), 1.0);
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
                ASSERT_TRUE(edit.addGroupAtIndex(-1)->addTrack(track, c.starts[i]));
            }
            const std::string file = edittest::testDir() + "/" + std::to_string(c.width) + ".mp4";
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
