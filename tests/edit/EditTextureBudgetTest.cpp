// The edit's texture budget: video tracks shown together hold their pictures within it.
#include "MediaTrackTestSupport.h"
#include "runtime/RenderSettings.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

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
    const int64_t perTrack = 640 * 360 * 4 * NQCompositeImpl::kVideoPictures;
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
    EXPECT_NE(log.find("its pictures would hold 56 MiB, more than the edit's texture budget of 49 MiB"), std::string::npos)
        << log;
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
