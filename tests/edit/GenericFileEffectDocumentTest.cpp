/*
 * Runs effects that read a file through the public edit API, from attribute to final frame. Each
 * test makes its media, opens an edit whose session allows the test folder, sets the file
 * attribute and compares pixels of a drawn frame. The edit is then written as JSON and loaded by a
 * second manager, which must draw the same pixels. The second manager has to allow the folder
 * itself before it loads, which reload takes care of.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "MediaTrackTestSupport.h"
#include "ResourceTestSupport.h"
#include "edit/include/NQJXEditManager.h"
#include "support/GLTestFixture.h"
#include "support/LogCapture.h"

using namespace NQEdit;
using nqtest::GLTest;

namespace {

// The pixel at (x, y) of frame 3 of the edit, RGB.
std::vector<int> pixelAt(NQJXEditManager& edit, int x, int y)
{
    edit.setCurrentFrame(3);
    int w = 0;
    int h = 0;
    auto* frame = static_cast<uint8_t*>(edit.drawToMemory(w, h, true));
    // The caller owns the returned buffer and releases it with std::free, so it is freed on both
    // ways out, and the pixel is copied before that.
    if (frame == nullptr || x >= w || y >= h) {
        std::free(frame);
        ADD_FAILURE() << "no frame";
        // The added failure is what fails the test here: the value -1 alone would count as near
        // black, being within the tolerance of 3.
        return {-1, -1, -1};
    }
    // Rows follow each other without padding, 4 bytes a pixel. For (160, 120) in a 320 wide frame
    // the offset is (120 * 320 + 160) * 4 = 154240. The cast makes the arithmetic run in size_t.
    const uint8_t* p = frame + (static_cast<size_t>(y) * w + x) * 4;
    std::vector<int> out = {p[0], p[1], p[2]};
    std::free(frame);
    return out;
}

::testing::AssertionResult near(const std::vector<int>& got, const std::vector<int>& want, int tolerance = 3)
{
    // Stops at the first channel that is off and reports both colours whole. Both vectors need at
    // least three entries.
    for (size_t i = 0; i < 3; ++i) {
        if (std::abs(got[i] - want[i]) > tolerance) {
            return ::testing::AssertionFailure()
                << "(" << got[0] << ", " << got[1] << ", " << got[2] << ") instead of (" << want[0] << ", " << want[1]
                << ", " << want[2] << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

// A 320 x 240 edit of one image track that lasts 10 s; the session allows folder.
struct ImageEdit {
    ImageEdit(const std::string& image, const std::string& folder)
        : manager(NQJXOptions(320, 240, 30), false, 0, -1)
    {
        manager.setDuration(10.0);
        // The folder is allowed before the image in it is used to create the track.
        manager.addAllowedRoot(folder);
        track = manager.createMediaTrack(NQJXResource(NQJXResourceTypeMedia, image), 10.0);
        // Without a track the group is not made either; the tests assert on the null pointer.
        if (track != nullptr) {
            manager.addGroupAtIndex(-1)->addTrack(track, 0.0);
        }
    }
    NQJXEditManager manager;
    NQJXMediaTrack* track = nullptr;
};

// An edit written by one session and read by a new one that allows the same folder.
void reload(NQJXEditManager& first, NQJXEditManager& second, const std::string& folder)
{
    second.setDocumentFolder(edittest::scratchDir());
    second.addAllowedRoot(folder);
    const std::string text = first.toJson();
    // A fatal assertion in a helper leaves the helper only, so the calling test still goes on to
    // its pixel checks after a failed load.
    ASSERT_TRUE(second.loadFromJson(text)) << text;
}

} // namespace

TEST_F(GLTest, LutFileInAnAllowedFolderGradesThroughThePublicApiAndADocument)
{
    const std::string folder = edittest::testDir();
    const std::string image = mediatest::solidImage("colour.png", "0x336699", 320, 240);
    std::string cube = "LUT_3D_SIZE 2\n";
    for (int i = 0; i < 8; ++i) {
        // Writes the 8 corners of the colour cube with red changing fastest, each corner mapped to
        // its opposite. Entry 0 (black) becomes 1 1 1, entry 1 (red) becomes 0 1 1 and entry 7
        // (white) becomes 0 0 0, so interpolating between them inverts any colour: 0x33 (51) turns
        // into 204.
        cube
            += std::to_string(1 - i % 2) + " " + std::to_string(1 - i / 2 % 2) + " " + std::to_string(1 - i / 4) + "\n";
    }
    const std::string lut = folder + "/invert.cube";
    ASSERT_TRUE(edittest::writeText(lut, cube));
    // The process id in the name keeps test processes that run side by side from writing the same
    // file.
    const std::string outside = std::string(NQ_TEST_WORK_DIR) + "/lut_outside_" + std::to_string(getpid()) + ".cube";
    ASSERT_TRUE(edittest::writeText(outside, cube));

    ImageEdit first(image, folder);
    ASSERT_NE(first.track, nullptr);
    NQJXGenericEffect* effect = first.track->addGenericEffect(NQJXGenericEffectLut, 10.0, -1);
    ASSERT_NE(effect, nullptr);
    const std::vector<int> original = {0x33, 0x66, 0x99};
    const std::vector<int> inverted = {255 - 0x33, 255 - 0x66, 255 - 0x99};
    // Drawn before a table is set, as the reference: the effect alone must not change the picture.
    EXPECT_TRUE(near(pixelAt(first.manager, 160, 120), original));

    bool accepted = true;
    const std::string log = nqtest::captureLog([&] { accepted = effect->setAttributeString("lut", outside); });
    EXPECT_FALSE(accepted) << "a table outside the session's folders";
    EXPECT_NE(log.find("outside"), std::string::npos) << log;
    // The refused path must leave the effect as it was, so the picture is still ungraded.
    EXPECT_TRUE(near(pixelAt(first.manager, 160, 120), original));

    ASSERT_TRUE(effect->setAttributeString("lut", lut));
    EXPECT_TRUE(near(pixelAt(first.manager, 160, 120), inverted));

    NQJXEditManager second(NQJXOptions(320, 240, 30), false, 0, -1);
    reload(first.manager, second, folder);
    EXPECT_TRUE(near(pixelAt(second, 160, 120), inverted)) << "the reloaded document grades alike";
    std::remove(outside.c_str());
}

TEST_F(GLTest, TrackMatteFileInAnAllowedFolderCutsThroughThePublicApiAndADocument)
{
    const std::string folder = edittest::testDir();
    const std::string image = mediatest::solidImage("colour.png", "0x336699", 320, 240);
    // White on the left half, black on the right.
    const std::string matte = mediatest::makeMedia("matte.png",
        "-f lavfi -i color=c=white:s=320x240 -vf drawbox=x=160:y=0:w=160:h=240:color=black:t=fill -frames:v 1");
    ASSERT_FALSE(matte.empty());

    ImageEdit first(image, folder);
    ASSERT_NE(first.track, nullptr);
    NQJXGenericEffect* effect = first.track->addGenericEffect(NQJXGenericEffectTrackMatte, 10.0, -1);
    ASSERT_NE(effect, nullptr);
    ASSERT_TRUE(effect->setAttribute("type", NQJXVariant(0)));
    ASSERT_TRUE(effect->setAttributeString("path", matte));
    const std::vector<int> colour = {0x33, 0x66, 0x99};
    const std::vector<int> black = {0, 0, 0};
    // The samples lie in the middle of each half, 80 pixels from the edge at x = 160, so blending
    // along that edge cannot reach them. Where the matte is black the track is cut away and the
    // frame shows black.
    EXPECT_TRUE(near(pixelAt(first.manager, 80, 120), colour)) << "under the white half";
    EXPECT_TRUE(near(pixelAt(first.manager, 240, 120), black)) << "under the black half";

    NQJXEditManager second(NQJXOptions(320, 240, 30), false, 0, -1);
    reload(first.manager, second, folder);
    EXPECT_TRUE(near(pixelAt(second, 80, 120), colour)) << "reloaded, under the white half";
    EXPECT_TRUE(near(pixelAt(second, 240, 120), black)) << "reloaded, under the black half";
}
