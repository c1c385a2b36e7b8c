/*
 * Draws small edits through the real renderer and checks how an adjustment track changes the
 * picture beneath it, mostly by reading single pixels back. Helpers write minimal effect packages
 * to disk as JSON, and the Edit fixture stacks red, adjustment and green tracks so that a pixel's
 * colour tells which layer and effect produced it. Other tests follow the track's mask, timing,
 * resizing, copying and JSON form without always drawing. Sample points are chosen around the
 * green strip at x 0 to 80 and the frame's middle at x 160, so moving a track or changing the
 * frame size means choosing them again.
 */
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "edit/MediaTrackTestSupport.h"
#include "edit/NQAdjustmentTrackImpl.h"
#include "edit/NQTrackJsonFactory.h"
#include "edit/NQVideoEffectImpl.h"
#include "edit/ResourceTestSupport.h"
#include "edit/TrackTestSupport.h"
#include "edit/include/NQJXEditManager.h"
#include "edit/include/NQJXMediaTrack.h"
#include "edit/include/NQJXTrackGroup.h"
#include "support/GLTestFixture.h"
#include "tree/MaskGroup.h"
#include "tree/MaskPath.h"

using namespace NQEdit;
using namespace tracktest;
using nqtest::GLTest;

namespace {

// Channels are int rather than bytes so that near can subtract them and get a signed difference.
struct Rgb {
    int r, g, b;
};

::testing::AssertionResult near(Rgb a, Rgb e, int tolerance = 3)
{
    if (std::abs(a.r - e.r) <= tolerance && std::abs(a.g - e.g) <= tolerance && std::abs(a.b - e.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << a.r << "," << a.g << "," << a.b << ") expected (" << e.r << ","
                                         << e.g << "," << e.b << ")";
}

// Fully saturated colours lie far apart in at least one channel, so near's tolerance of 3 absorbs
// rounding without confusing two of them.
const Rgb kRed{255, 0, 0};
const Rgb kBlue{0, 0, 255};
const Rgb kGreen{0, 255, 0};
const Rgb kBlack{0, 0, 0};

// A filter package whose 8x8, 10 s template is one solid of the colour: the filter paints it over the picture.
NQJXResource solidFilter(const std::string& name, const std::string& colour)
{
    // The name serves as folder, uuid and composition name at once, so two packages in one test
    // need different names. The result of mkdir is not looked at; a folder that could not be made
    // shows up when writing jx.json fails.
    const std::string folder = edittest::testDir() + "/" + name;
    mkdir(folder.c_str(), 0700);
    std::ostringstream s;
    s << R"({"config_v":3,"type":1024,"mod_type":2,"uuid":")" << name
      << R"(-uuid","description":"filter","version":"1.0","fps":25,"size":[8,8],"duration":250,"main":")" << name
      << R"(","comps":[{"name":")" << name << R"(","id":1,"fps":25,"duration":250,"size":[8,8],"layers":[)"
      << R"({"l":0,"f":7,"a":1,"s":"fill","r":[0,0,10],"ss":{"m":"ADBE AV Layer","g":1,"gs":[{"m":"ADBE Transform )"
      << R"(Group","g":1,"gs":[{"m":"ADBE Anchor Point","g":0,"t":1,"v":[4,4,0]},{"m":"ADBE Position","g":0,"t":1,)"
      << R"("v":[4,4,0]}]}]}}]}],"assets":[{"key":"fill","type":4,"name":")" << colour << R"(","size":[8,8]}]})";
    EXPECT_TRUE(edittest::writeText(folder + "/jx.json", s.str()));
    return NQJXResource(NQJXResourceTypeFilter, folder);
}

// A video effect package whose 8x6 template shows the picture squeezed into its left half.
NQJXResource leftHalfEffect(const std::string& name)
{
    const std::string folder = edittest::testDir() + "/" + name;
    mkdir(folder.c_str(), 0700);
    std::ostringstream s;
    // The layer's anchor x 4 lands on position x 2 at 50 percent width, so the picture's edges 0
    // and 8 map to 2 - 2 = 0 and 2 + 2 = 4, the left half of the 8 wide template. The height is
    // untouched.
    s << R"({"config_v":3,"type":1024,"mod_type":3,"uuid":")" << name
      << R"(-uuid","description":"video effect","version":"1.0","fps":25,"size":[8,6],"duration":250,"main":")" << name
      << R"(","comps":[{"name":")" << name << R"(","id":1,"fps":25,"duration":250,"size":[8,6],"layers":[)"
      << R"({"l":0,"f":7,"a":1,"s":"pic","r":[0,0,10],"ss":{"m":"ADBE AV Layer","g":1,"gs":[{"m":"ADBE Transform )"
      << R"(Group","g":1,"gs":[{"m":"ADBE Anchor Point","g":0,"t":1,"v":[4,3,0]},{"m":"ADBE Position","g":0,"t":1,)"
      << R"("v":[2,3,0]},{"m":"ADBE Scale","g":0,"t":1,"v":[50,100,100]}]}]}}]}],)"
      << R"("assets":[{"key":"pic","type":4,"name":"#ffffff","size":[8,6]}],"videoeff":{"asset":"pic"}})";
    EXPECT_TRUE(edittest::writeText(folder + "/jx.json", s.str()));
    return NQJXResource(NQJXResourceTypeVideoEffect, folder);
}

// A video animation package whose 8x8, 1 s template shows the picture only in the left half of the frame.
NQJXResource leftHalfAnimation(const std::string& name)
{
    const std::string folder = edittest::testDir() + "/" + name;
    mkdir(folder.c_str(), 0700);
    std::ostringstream s;
    // Nothing is scaled here: anchor x 4 placed at position x 0 shifts the picture left by 4, so
    // it spans -4 to 4 and only its right half is seen, in the left half of the frame. Over a
    // solid colour this looks the same as squeezing. 25 frames at 25 fps make the 1 s length.
    s << R"({"config_v":3,"type":1024,"mod_type":4,"uuid":")" << name
      << R"(-uuid","description":"animation","version":"1.0","fps":25,"size":[8,8],"duration":25,"main":")" << name
      << R"(","comps":[{"name":")" << name << R"(","id":1,"fps":25,"duration":25,"size":[8,8],"layers":[)"
      << R"({"l":0,"f":7,"a":1,"s":"pic","r":[0,0,1],"ss":{"m":"ADBE AV Layer","g":1,"gs":[{"m":"ADBE Transform )"
      << R"(Group","g":1,"gs":[{"m":"ADBE Anchor Point","g":0,"t":1,"v":[4,4,0]},{"m":"ADBE Position","g":0,"t":1,)"
      << R"("v":[0,4,0]}]}]}}]}],"assets":[{"key":"pic","type":4,"name":"#ffffff","size":[8,8]}],)"
      << R"("videoanim":{"asset":"pic"}})";
    EXPECT_TRUE(edittest::writeText(folder + "/jx.json", s.str()));
    return NQJXResource(NQJXResourceTypeVideoAnimation, folder);
}

// A video effect package like leftHalfEffect whose picture layer carries a tint that follows the adjustment host.
NQJXResource hostFollowingEffect(const std::string& name)
{
    const std::string folder = edittest::testDir() + "/" + name;
    mkdir(folder.c_str(), 0700);
    std::ostringstream s;
    // The transform is the one of leftHalfEffect; what differs is the tint in the effect parade
    // with its follow_adjustment_host flag. The test reads that flag back through
    // followsAdjustmentHost.
    s << R"({"config_v":3,"type":1024,"mod_type":3,"uuid":")" << name
      << R"(-uuid","description":"video effect","version":"1.0","fps":25,"size":[8,6],"duration":250,"main":")" << name
      << R"(","comps":[{"name":")" << name << R"(","id":1,"fps":25,"duration":250,"size":[8,6],"layers":[)"
      << R"({"l":0,"f":7,"a":1,"s":"pic","r":[0,0,10],"ss":{"m":"ADBE AV Layer","g":1,"gs":[{"m":"ADBE Transform )"
      << R"(Group","g":1,"gs":[{"m":"ADBE Anchor Point","g":0,"t":1,"v":[4,3,0]},{"m":"ADBE Position","g":0,"t":1,)"
      << R"("v":[2,3,0]},{"m":"ADBE Scale","g":0,"t":1,"v":[50,100,100]}]},)"
      << R"({"m":"ADBE Effect Parade","g":2,"gs":[{"m":"ADBE Tint","g":1,"i":0,"gs":[],)"
      << R"("follow_adjustment_host":true}]}]}}]}],)"
      << R"("assets":[{"key":"pic","type":4,"name":"#ffffff","size":[8,6]}],"videoeff":{"asset":"pic"}})";
    EXPECT_TRUE(edittest::writeText(folder + "/jx.json", s.str()));
    return NQJXResource(NQJXResourceTypeVideoEffect, folder);
}

// A track animation package of a 320x240, 2 s template whose transform slides its content to the right.
NQJXResource slideAnimation(const std::string& name)
{
    const std::string folder = edittest::testDir() + "/" + name;
    mkdir(folder.c_str(), 0700);
    std::ostringstream s;
    // The position keys run from x 160 at 0 s to x 480 at 2 s, a shift of 320, which is one full
    // template width. 50 frames at 25 fps give the 2 s.
    s << R"({"config_v":3,"type":1024,"mod_type":5,"uuid":")" << name
      << R"(-uuid","description":"track animation","version":"1.0","fps":25,"size":[320,240],"duration":50,)"
      << R"("main":"main","comps":[{"name":"main","duration":50,"layers":[]}],"assets":[],)"
      << R"("transform":{"m":"ADBE Transform Group","g":1,"gs":[{"m":"ADBE Anchor Point","g":0,"t":1,)"
      << R"("v":[160,120,0]},{"m":"ADBE Position","g":0,"t":1,"k":[{"t":0,"i":1,"v":[160,120,0]},)"
      << R"({"t":2,"i":1,"v":[480,120,0]}]}]}})";
    EXPECT_TRUE(edittest::writeText(folder + "/jx.json", s.str()));
    return NQJXResource(NQJXResourceTypeTrackAnimation, folder);
}

NQJXShape rectangle(float x, float y, float w, float h)
{
    NQJXShape shape;
    shape.rect(x, y, w, h);
    return shape;
}

// Reaches the implementation's own members, such as follow and changeMarks. The cast gives null
// for a track of another class, and the callers use the result without a check.
NQAdjustmentTrackImpl* impl(NQJXAdjustmentTrack* track)
{
    return dynamic_cast<NQAdjustmentTrackImpl*>(track);
}

// A 320x240 edit at 30 fps: a red full-frame track [0, 10) in the bottom group, an adjustment track [0, 10) in
// the group above it and, above both, a green 80x240 track at the left edge.
struct Edit {
    // The order of the three addGroupAtIndex calls sets the stacking, bottom to top, and with it
    // what the adjustment track can affect. The green track is placed by its centre: 80 wide at x
    // 40 covers x 0 to 80.
    Edit()
        : manager(NQJXOptions(320, 240, 30), false, 0, -1)
    {
        manager.setDuration(30.0);
        NQEditManagerInternal* s = manager.internal();
        red = addSolid(s, 320, 240, 0, 10, ColorT<float>(1, 0, 0, 1));
        s->addGroupAtIndex(-1)->addTrack(red, 0.0);
        adjustment = manager.createAdjustmentTrack(10.0);
        s->addGroupAtIndex(-1)->addTrack(adjustment, 0.0);
        green = addSolid(s, 80, 240, 0, 10, ColorT<float>(0, 1, 0, 1));
        green->setTrackPosition(40.0f, 120.0f);
        s->addGroupAtIndex(-1)->addTrack(green, 0.0);
    }
    ~Edit() { std::free(frame); }

    // Renders one frame and keeps the buffer until the next draw or the destructor, which both
    // release it with free. It reports false for a missing buffer or a size other than 320x240,
    // because at relies on that width. Tests therefore assert the result before reading pixels.
    bool draw(long long index)
    {
        std::free(frame);
        manager.setCurrentFrame(index);
        int w = 0;
        int h = 0;
        frame = static_cast<uint8_t*>(manager.drawToMemory(w, h, true));
        return frame != nullptr && w == 320 && h == 240;
    }
    Rgb at(int x, int y) const
    {
        // Pixels take 4 bytes and rows 320 pixels, without padding: (200, 120) starts at byte (120
        // * 320 + 200) * 4 = 154400. The fourth byte is ignored.
        const uint8_t* p = frame + (static_cast<size_t>(y) * 320 + x) * 4;
        return {p[0], p[1], p[2]};
    }

    // Owns the edit. The track pointers below are borrowed from it and are not deleted here; one
    // of them dangles once a test deletes its track through the manager.
    NQJXEditManager manager;
    SolidTrack* red = nullptr;
    NQJXAdjustmentTrack* adjustment = nullptr;
    SolidTrack* green = nullptr;
    // The last drawn picture, owned by this struct; null before the first draw.
    uint8_t* frame = nullptr;
};

// Exposes the mask lock, as the frame preparation holds it.
class LockableAdjustment : public NQAdjustmentTrackImpl {
public:
    using NQAdjustmentTrackImpl::NQAdjustmentTrackImpl;
    // Returns the member itself, so a test that locks it blocks whichever code takes the same
    // mutex.
    std::mutex& maskLock() { return mMaskLock; }
};

} // namespace

TEST_F(GLTest, AdjustmentTrackAppliesItsEffectsToTheTracksBeneathOnly)
{
    Edit edit;
    ASSERT_NE(edit.adjustment, nullptr);
    EXPECT_EQ(edit.adjustment->trackType(), NQJXTrackTypeAdjustment);
    // This first draw is the baseline: red at x 200 shows that the blue seen later comes from the
    // filter and not from the track being there.
    ASSERT_TRUE(edit.draw(3));
    EXPECT_TRUE(near(edit.at(200, 120), kRed)) << "without effects the picture beneath is unchanged";
    EXPECT_TRUE(near(edit.at(40, 120), kGreen));

    ASSERT_NE(edit.adjustment->addFilter(solidFilter("blue", "#0000ff"), 10.0, -1), nullptr);
    ASSERT_TRUE(edit.draw(4));
    EXPECT_TRUE(near(edit.at(200, 120), kBlue)) << "the track beneath is filtered";
    EXPECT_TRUE(near(edit.at(40, 120), kGreen)) << "the track above is not";
}

TEST_F(GLTest, AdjustmentTrackDrawsItsVideoAnimationFromThePictureBeneath)
{
    Edit edit;
    ASSERT_NE(edit.adjustment->addAnimation(leftHalfAnimation("anim_left"), 1.0, -1), nullptr);
    // At 30 fps frame 6 is 0.2 s, inside the 1 s animation, while frame 60 below is 2 s, past its
    // end. Of the two samples on the picture beneath, x 120 lies left of the middle at 160 and x
    // 280 right of it.
    ASSERT_TRUE(edit.draw(6));
    EXPECT_TRUE(near(edit.at(120, 120), kRed));
    EXPECT_TRUE(near(edit.at(280, 120), kBlack)) << "the animation shows only the left half";
    EXPECT_TRUE(near(edit.at(40, 120), kGreen));
    ASSERT_TRUE(edit.draw(60));
    EXPECT_TRUE(near(edit.at(280, 120), kRed)) << "after the animation the picture is whole again";
}

TEST_F(GLTest, AdjustmentTrackRunsItsGenericEffectsOnThePictureBeneath)
{
    Edit edit;
    NQJXGenericEffect* swap = edit.adjustment->addGenericEffect(NQJXGenericEffectColorMatrix, 10.0, -1);
    ASSERT_NE(swap, nullptr);
    // Red and blue exchanged.
    const NQJXMat4 matrix{{0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1}};
    ASSERT_TRUE(swap->setAttributeMat4("matrix", matrix));
    ASSERT_TRUE(edit.draw(3));
    EXPECT_TRUE(near(edit.at(200, 120), kBlue));
    EXPECT_TRUE(near(edit.at(40, 120), kGreen));
}

TEST_F(GLTest, AdjustmentTrackPassesThePictureBeneathThroughItsVideoEffects)
{
    Edit edit;
    // Starts as an error so that the check below proves the call itself reported success.
    NQJX_ERROR_CODE err = NQJX_ERROR;
    ASSERT_NE(edit.adjustment->addVideoEffect(leftHalfEffect("left"), 10.0, -1, &err), nullptr);
    EXPECT_EQ(err, NQJX_NO_ERROR);
    ASSERT_TRUE(edit.draw(3));
    // x 120 is the useful sample for the squeezed picture: it is right of the green strip, which
    // ends at 80, and left of the middle at 160. Black at x 280 shows that the effect's result
    // replaces the red beneath instead of being laid over it.
    EXPECT_TRUE(near(edit.at(120, 120), kRed)) << "the picture beneath, squeezed into the left half";
    EXPECT_TRUE(near(edit.at(280, 120), kBlack));
    EXPECT_TRUE(near(edit.at(40, 120), kGreen));
}

// The adjustment track covers the top-left quarter. A template that follows the host is placed on that quarter;
// on an ordinary track it keeps the track's own geometry.
TEST_F(GLTest, AdjustmentTrackPlacesHostFollowingVideoEffectsOnItsArea)
{
    Edit edit;
    // Half scale makes the 320x240 track 160x120, and its centre at (80, 60) puts it on x 0 to
    // 160, y 0 to 120. The template's halves then meet at x 80, so (120, 60) is in the empty half
    // and (200, 60) is off the track.
    edit.adjustment->setTrackScale(0.5f, 0.5f);
    edit.adjustment->setTrackPosition(80.0f, 60.0f);
    NQJXVideoEffect* effect = edit.adjustment->addVideoEffect(hostFollowingEffect("host"), 10.0, -1);
    ASSERT_NE(effect, nullptr);
    ASSERT_TRUE(edit.draw(3));
    auto* video = dynamic_cast<NQVideoEffectImpl*>(effect);
    ASSERT_NE(video->currentRender(), nullptr);
    EXPECT_TRUE(video->followsAdjustmentHost());
    const Rgb left = edit.at(40, 60);
    EXPECT_GT(left.r + left.g + left.b, 60) << "the picture in the left half of the quarter";
    EXPECT_TRUE(near(edit.at(120, 60), kBlack)) << "the right half of the quarter";
    EXPECT_TRUE(near(edit.at(200, 60), kRed)) << "outside the adjustment track";

    // On an ordinary track the template covers the track: the picture reaches the middle of the frame.
    NQJXVideoEffect* plain = edit.red->addVideoEffect(hostFollowingEffect("host_plain"), 10.0, -1);
    ASSERT_NE(plain, nullptr);
    // With the adjustment track off, only the effect on the red track is seen. There the template
    // spans the whole 320, so x 120, black a moment ago, now shows the picture and the empty half
    // starts at 160.
    edit.adjustment->setEnable(false);
    ASSERT_TRUE(edit.draw(4));
    const Rgb middle = edit.at(120, 60);
    // The channel sum only asks that some picture is there, whatever colour the tint leaves it.
    EXPECT_GT(middle.r + middle.g + middle.b, 60);
    EXPECT_TRUE(near(edit.at(240, 60), kBlack));
}

// The edit grows from 320x240 to 640x480: the following adjustment track changes size and its video effect is
// rebuilt for it at the next frame. A content change of the same size leaves a track's video effects alone.
TEST_F(GLTest, AdjustmentTrackResizeRebuildsItsVideoEffectsForTheNewSize)
{
    Edit edit;
    auto* effect = dynamic_cast<NQVideoEffectImpl*>(edit.adjustment->addVideoEffect(leftHalfEffect("grow"), 10.0, -1));
    auto* still = dynamic_cast<NQVideoEffectImpl*>(edit.red->addVideoEffect(leftHalfEffect("still"), 10.0, -1));
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(still, nullptr);
    // Takes the green strip away so that it cannot cover the left part of the picture sampled
    // below.
    edit.green->setEnable(false);
    // The first content change records the track's size.
    edit.red->markTrackContentChanged();
    ASSERT_TRUE(edit.draw(3));
    NQVideoEffectImpl::RenderData* before = effect->currentRender();
    ASSERT_NE(before, nullptr);
    ASSERT_NE(still->currentRender(), nullptr);

    edit.red->markTrackContentChanged();
    // getRenderLayer gives the layer of the newest render and currentRender the one in use; while
    // no rebuild is waiting they belong together.
    EXPECT_EQ(still->getRenderLayer(), still->currentRender()->layer) << "no rebuild without a size change";

    ASSERT_TRUE(edit.manager.resetEditSize(640, 480, false));
    EXPECT_EQ(edit.adjustment->trackWidth(), 640);
    // After the resize the two differ: the new render is already made, but the old one stays in
    // use until a frame is prepared. That is why before may still be dereferenced here.
    EXPECT_NE(effect->getRenderLayer(), before->layer) << "a new render waits for the next frame";
    EXPECT_EQ(effect->currentRender(), before);

    // Draws by hand because Edit::draw accepts only 320x240 and Edit::at assumes rows of 320
    // pixels.
    edit.manager.setCurrentFrame(4);
    int w = 0;
    int h = 0;
    auto* frame = static_cast<uint8_t*>(edit.manager.drawToMemory(w, h, true));
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 480);
    // From here on before serves only as an address to compare; the render it pointed to has been
    // replaced.
    EXPECT_NE(effect->currentRender(), before);
    auto at = [&](int x, int y) {
        const uint8_t* p = frame + (static_cast<size_t>(y) * 640 + x) * 4;
        return Rgb{p[0], p[1], p[2]};
    };
    // The picture beneath is the red track's own left half, squeezed once more by the adjustment's effect.
    EXPECT_TRUE(near(at(100, 240), kRed));
    EXPECT_TRUE(near(at(400, 240), kBlack));
    std::free(frame);
}

TEST_F(GLTest, AdjustmentTrackMaskLimitsWhereItsEffectsApply)
{
    Edit edit;
    ASSERT_NE(edit.adjustment->addFilter(solidFilter("mask_blue", "#0000ff"), 10.0, -1), nullptr);
    // The rectangle covers x 160 to 320, sampled at x 240, with x 120 as the point outside it that
    // is still clear of the green strip. A disabled mask and a removed one both let the filter
    // reach the whole picture, but only the removed one makes hasMask false.
    const struct {
        const char* label;
        bool shape, inverse, enabled, remove;
        Rgb inside, outside;
    } cases[] = {
        {"rectangle", true, false, true, false, kBlue, kRed},
        {"inverse", true, true, true, false, kRed, kBlue},
        {"disabled", true, false, false, false, kBlue, kBlue},
        {"removed", true, false, true, true, kBlue, kBlue},
    };
    long long frame = 3;
    for (const auto& c : cases) {
        // The cases share one edit, so each sets shape, inverse and enabled again and inherits
        // nothing from the case before.
        edit.adjustment->setMaskShape(rectangle(160, 0, 160, 240));
        edit.adjustment->setMaskShapeInverse(c.inverse);
        edit.adjustment->setMaskEnabled(c.enabled);
        if (c.remove) {
            edit.adjustment->removeMaskShape();
        }
        EXPECT_EQ(edit.adjustment->hasMask(), !c.remove) << c.label;
        ASSERT_TRUE(edit.draw(frame++)) << c.label;
        EXPECT_TRUE(near(edit.at(240, 120), c.inside)) << c.label << ": inside the rectangle";
        EXPECT_TRUE(near(edit.at(120, 120), c.outside)) << c.label << ": outside it";
    }
}

TEST_F(GLTest, AdjustmentTrackFeathersOnlyTheFirstMaskPath)
{
    Edit edit;
    ASSERT_NE(edit.adjustment->addFilter(solidFilter("feather_blue", "#0000ff"), 10.0, -1), nullptr);
    NQJXShape shape = rectangle(160, 0, 160, 120);
    // A second rectangle in the same shape becomes a second mask in the group, which is how the
    // test tells the first path from the rest. The two meet at y 120.
    shape.rect(160, 120, 160, 120);
    edit.adjustment->setMaskShape(shape);
    edit.adjustment->setMaskFeather(10.0f);
    ASSERT_TRUE(edit.draw(3));
    const auto& masks = impl(edit.adjustment)->maskGroup()->masks();
    ASSERT_EQ(masks.size(), 2u);
    EXPECT_FLOAT_EQ(masks[0]->feather().x, 10.0f);
    EXPECT_FLOAT_EQ(masks[0]->feather().y, 10.0f);
    EXPECT_FLOAT_EQ(masks[1]->feather().x, 0.0f);
    // Just inside the edge the feathered mask mixes; well inside it the effect is whole.
    const Rgb soft = edit.at(162, 60);
    EXPECT_GT(soft.r, 20) << "the feathered edge lets some of the picture through";
    EXPECT_GT(soft.b, 20);
    EXPECT_TRUE(near(edit.at(300, 60), kBlue));
    EXPECT_TRUE(near(edit.at(40, 60), kGreen));
}

TEST_F(GLTest, AdjustmentTrackMaskEditsMarkWhatChanged)
{
    Edit edit;
    NQAdjustmentTrackImpl* track = impl(edit.adjustment);
    // Preparing a frame takes up the pending change marks, so the marks are 0 after a draw and
    // later checks see only what the setters did since.
    ASSERT_TRUE(edit.draw(1));
    EXPECT_EQ(track->changeMarks(), 0u);

    track->setMaskShape(NQJXShape());
    EXPECT_FALSE(track->hasMask()) << "a shape without paths is no mask";
    EXPECT_EQ(track->maskShape(), nullptr);

    track->setMaskFeather(5.0f);
    EXPECT_NE(track->changeMarks() & NQAdjustmentTrackImpl::kFeatherChanged, 0u);
    // Clears the mark of the first setMaskFeather; otherwise the repeated value below could not be
    // shown to add none.
    ASSERT_TRUE(edit.draw(2));
    track->setMaskFeather(5.0f);
    EXPECT_EQ(track->changeMarks(), 0u) << "the same feather is no change";
    // NaN compares unequal to every value, itself included, so a plain test for a changed value
    // would let it in.
    track->setMaskFeather(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(track->changeMarks(), 0u) << "a NaN feather is refused";
    EXPECT_FLOAT_EQ(track->maskFeather(), 5.0f);
    track->setMaskFeather(2.0f);

    track->setMaskShape(rectangle(0, 0, 10, 10));
    track->setMaskTransform(NQJXAffine{2, 0, 0, 2, 5, 6});
    ASSERT_TRUE(track->hasMask());
    // Removing the shape also resets the transform, from scale 2 and offset (5, 6) back to the
    // identity, while the feather is a setting of the track and stays.
    track->removeMaskShape();
    EXPECT_FALSE(track->hasMask());
    const NQJXAffine identity = track->maskTransform();
    EXPECT_EQ(identity.a, 1.0f);
    EXPECT_EQ(identity.tx, 0.0f);
    EXPECT_FLOAT_EQ(track->maskFeather(), 2.0f) << "removing the shape keeps the feather";
}

// The filter follows the track's start for 0.5 s; the track was trimmed by 2 s and shows from 1 s.
TEST_F(GLTest, AdjustmentTrackEffectTimeStartsAtTheTrimmedInPoint)
{
    Edit edit;
    edit.adjustment->setOffsetTime(2.0);
    edit.adjustment->moveToTime(1.0);
    // Trimming must not shift where the track shows, as the frame numbers below are counted from 1
    // s.
    ASSERT_DOUBLE_EQ(edit.adjustment->trackDisplayTime(), 1.0);
    ASSERT_NE(edit.adjustment->addFilter(solidFilter("trim_blue", "#0000ff"), 0.5, -1), nullptr);
    const struct {
        long long frame;
        Rgb expected;
    } cases[] = {{36, kBlue}, {51, kRed}};
    for (const auto& c : cases) {
        ASSERT_TRUE(edit.draw(c.frame)) << c.frame;
        EXPECT_TRUE(near(edit.at(200, 120), c.expected)) << "frame " << c.frame;
    }
}

TEST_F(GLTest, AdjustmentTrackResizeFollowsTheCompositeOrScalesLikeAnyTrack)
{
    NQJXEditManager manager(NQJXOptions(320, 180, 30), false, 0, -1);
    NQCompositeImpl* composite = manager.internal()->createComposite(320, 180, 300, nullptr);
    ASSERT_NE(composite, nullptr);
    NQJXAdjustmentTrack* following = composite->createAdjustmentTrack(10.0);
    // Giving a size makes the track keep it; the call above without one makes a track that follows
    // the composite. Neither is put into a group, yet both are resized with the composite.
    NQJXAdjustmentTrack* fixed = composite->createAdjustmentTrack(320, 180, 10.0);
    ASSERT_TRUE(impl(following)->follow());
    ASSERT_FALSE(impl(fixed)->follow());
    for (NQJXAdjustmentTrack* track : {following, fixed}) {
        track->setMaskShape(rectangle(0, 0, 160, 90));
        track->setMaskFeather(4.0f);
    }
    // 320x180 to 480x270 is a factor of 1.5 both ways. The following track takes it into its size,
    // mask and feather (160 to 240, 90 to 135, 4 to 6) and keeps scale 1.
    ASSERT_TRUE(composite->resetSize(480, 270, false));

    EXPECT_EQ(following->trackWidth(), 480);
    EXPECT_EQ(following->trackHeight(), 270);
    const NQJXRect box = following->maskShape()->box();
    EXPECT_FLOAT_EQ(box.width, 240.0f) << "the mask covers the same part of the frame";
    EXPECT_FLOAT_EQ(box.height, 135.0f);
    EXPECT_FLOAT_EQ(following->maskFeather(), 6.0f);
    EXPECT_FLOAT_EQ(following->trackScale().x, 1.0f);
    EXPECT_FLOAT_EQ(following->trackScale().y, 1.0f);

    // The fixed track keeps size, mask and feather and takes the factor into its transform: scale
    // 1 to 1.5 and the centre from x 160 to 240. Changing the mask as well would apply the factor
    // twice.
    EXPECT_EQ(fixed->trackWidth(), 320);
    EXPECT_FLOAT_EQ(fixed->maskShape()->box().width, 160.0f);
    EXPECT_FLOAT_EQ(fixed->maskFeather(), 4.0f);
    EXPECT_FLOAT_EQ(fixed->trackScale().x, 1.5f);
    EXPECT_FLOAT_EQ(fixed->trackPosition().x, 240.0f);
}

TEST_F(GLTest, AdjustmentTrackResizeWaitsForTheMaskLock)
{
    NQJXEditManager manager(NQJXOptions(320, 180, 30), false, 0, -1);
    NQCompositeImpl* composite = manager.internal()->createComposite(320, 180, 300, nullptr);
    ASSERT_NE(composite, nullptr);
    auto* track = new LockableAdjustment(composite, 10.0);
    // The track is made by hand to get at its lock, so it has to be registered for resetSize to
    // reach it. The test does not delete it.
    composite->registerTrack(track);
    track->setMaskShape(rectangle(0, 0, 160, 90));
    track->setMaskFeather(4.0f);

    // Stands in for the render thread, which holds this lock while it uses the shape. The resize
    // on the other thread must then wait before it touches the mask.
    std::unique_lock<std::mutex> held(track->maskLock());
    std::thread resize([&]() { composite->resetSize(640, 360, false); });
    // Gives the other thread time to reach the lock. If it starts late the check below still
    // holds, so a slow machine cannot make the test fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // maskFeather is called while this thread holds the mutex, which is not recursive, so the
    // getter must not lock it. The check is an EXPECT because returning here would destroy a
    // joinable std::thread and end the process.
    EXPECT_FLOAT_EQ(track->maskFeather(), 4.0f) << "feather changed while the render thread held the shape";
    // Must come before join, or both threads would wait for each other. The resize then doubles
    // the feather, 4 to 8, and the mask width, 160 to 320.
    held.unlock();
    resize.join();
    EXPECT_FLOAT_EQ(track->maskFeather(), 8.0f);
    EXPECT_FLOAT_EQ(track->maskShape()->box().width, 320.0f);
}

TEST_F(GLTest, AdjustmentTrackCopyKeepsItsMaskSettingsAndEffects)
{
    Edit edit;
    NQJXAdjustmentTrack* source = edit.adjustment;
    source->setMaskShape(rectangle(10, 20, 30, 40));
    source->setMaskShapeInverse(true);
    source->setMaskTransform(NQJXAffine{1, 0, 0, 1, 5, 0});
    source->setMaskFeather(3.0f);
    // Inverse, transform, feather and enabled all get values other than their defaults, so a
    // setting that the copy left out would be noticed.
    source->setMaskEnabled(false);
    ASSERT_NE(source->addFilter(solidFilter("copy_blue", "#0000ff"), 10.0, -1), nullptr);

    auto* copy = dynamic_cast<NQJXAdjustmentTrack*>(edit.manager.cloneTrack(source->trackId()));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->trackId(), source->trackId());
    EXPECT_EQ(copy->trackType(), NQJXTrackTypeAdjustment);
    ASSERT_TRUE(copy->hasMask());
    EXPECT_TRUE(copy->isMaskShapeInverse());
    EXPECT_FLOAT_EQ(copy->maskTransform().tx, 5.0f);
    EXPECT_FLOAT_EQ(copy->maskFeather(), 3.0f);
    EXPECT_FALSE(copy->maskEnabled());
    EXPECT_EQ(copy->numFilters(), 1u);
    EXPECT_TRUE(impl(copy)->follow());

    // Changing the source after the copy shows whether the two share a shape; the copy must still
    // have its rectangle at x 10.
    source->removeMaskShape();
    EXPECT_TRUE(copy->hasMask()) << "the copy has a shape of its own";
    EXPECT_FLOAT_EQ(copy->maskShape()->box().x, 10.0f);

    // A track of fixed size is copied too, since follow and the size have to survive together: a
    // copy that followed would take the edit's 320x240 instead of 100x50.
    NQJXAdjustmentTrack* fixed = edit.manager.createAdjustmentTrack(100, 50, 2.0);
    auto* fixedCopy = dynamic_cast<NQJXAdjustmentTrack*>(edit.manager.cloneTrack(fixed));
    ASSERT_NE(fixedCopy, nullptr);
    EXPECT_FALSE(impl(fixedCopy)->follow());
    EXPECT_EQ(fixedCopy->trackWidth(), 100);
    EXPECT_EQ(fixedCopy->trackHeight(), 50);
}

TEST_F(GLTest, AdjustmentTrackJsonRoundTripsThroughItsKind)
{
    Edit edit;
    NQEditManagerInternal* session = edit.manager.internal();
    NQJXAdjustmentTrack* plain = edit.adjustment;
    rapidjson::Document doc;
    doc.Parse(plain->toJsonString().c_str());
    ASSERT_TRUE(doc.IsObject());
    EXPECT_EQ(doc["type"].GetInt(), 5);
    EXPECT_TRUE(doc["follow"].GetBool());
    EXPECT_TRUE(doc["mask_enabled"].GetBool());
    // Without a shape the key is left out altogether, while mask_enabled is written either way.
    EXPECT_FALSE(doc.HasMember("mask"));

    plain->setMaskShape(rectangle(10, 20, 30, 40));
    plain->setMaskShapeInverse(true);
    plain->setMaskFeather(2.5f);
    plain->setMaskTransform(NQJXAffine{1, 0, 0, 1, 7, 8});
    plain->setMaskEnabled(false);
    ASSERT_NE(plain->addFilter(solidFilter("json_blue", "#0000ff"), 4.0, -1), nullptr);
    const std::string text = plain->toJsonString();
    // The id is taken until the track is gone.
    edit.manager.deleteTrack(plain->trackId());
    NQJX_ERROR_CODE err = NQJX_ERROR;
    auto* read = dynamic_cast<NQJXAdjustmentTrack*>(NQTrackJsonFactory::createTrack(session, text, &err));
    ASSERT_NE(read, nullptr) << text;
    EXPECT_EQ(err, NQJX_NO_ERROR);
    ASSERT_TRUE(read->hasMask());
    EXPECT_TRUE(read->isMaskShapeInverse());
    EXPECT_FLOAT_EQ(read->maskFeather(), 2.5f);
    EXPECT_FLOAT_EQ(read->maskTransform().ty, 8.0f);
    EXPECT_FALSE(read->maskEnabled());
    EXPECT_FLOAT_EQ(read->maskShape()->box().width, 30.0f);
    EXPECT_EQ(read->numFilters(), 1u);

    // A short "affine" keeps the identity's translation; a missing key keeps the current value.
    const std::string partial = R"({"type":5,"base":{},"mask":{"affine":[2,0,0,3],"shape":)"
        + std::string(R"([{"close":true,"points":[[0,0],[10,0],[10,10]]}]}})");
    // Parse replaces the earlier content of doc. The four numbers fill a to d, here 2, 0, 0, 3,
    // and follow and mask_enabled are absent, so both must come out as true.
    doc.Parse(partial.c_str());
    NQAdjustmentTrackImpl fromPartial(session, doc);
    const NQJXAffine affine = fromPartial.maskTransform();
    EXPECT_FLOAT_EQ(affine.a, 2.0f);
    EXPECT_FLOAT_EQ(affine.d, 3.0f);
    EXPECT_FLOAT_EQ(affine.tx, 0.0f);
    EXPECT_FLOAT_EQ(affine.ty, 0.0f);
    EXPECT_TRUE(fromPartial.follow());
    EXPECT_TRUE(fromPartial.maskEnabled());
}

// Over a red image track, a masked adjustment track with a video effect is written into an edit document and read
// back into another edit that draws the same picture.
TEST_F(GLTest, AdjustmentTrackWithVideoEffectSurvivesAnEditDocument)
{
    NQJXEditManager first(NQJXOptions(320, 240, 30), false, 0, -1);
    // Both edits get the same folder, set before the document is written and before it is read.
    first.setDocumentFolder(edittest::scratchDir());
    first.setDuration(10.0);
    NQJXMediaTrack* image = first.createMediaTrack(
        NQJXResource(NQJXResourceTypeMedia, mediatest::solidImage("red.png", "red", 320, 240)), 10.0);
    ASSERT_NE(image, nullptr);
    first.addGroupAtIndex(-1)->addTrack(image, 0.0);
    NQJXAdjustmentTrack* adjustment = first.createAdjustmentTrack(10.0);
    first.addGroupAtIndex(-1)->addTrack(adjustment, 0.0);
    adjustment->setMaskShape(rectangle(80, 0, 160, 240));
    ASSERT_NE(adjustment->addVideoEffect(leftHalfEffect("doc_left"), 10.0, NQJXEffectSizeAdaptStretch, -1), nullptr);
    const std::string text = first.toJson();

    NQJXEditManager second(NQJXOptions(320, 240, 30), false, 0, -1);
    second.setDocumentFolder(edittest::scratchDir());
    ASSERT_TRUE(second.loadFromJson(text)) << text;
    // Writing the loaded edit again must give the same text, which covers fields that the checks
    // below do not look at.
    EXPECT_EQ(second.toJson(), text);
    NQJXAdjustmentTrack* read = nullptr;
    for (const auto& entry : second.tracks()) {
        if (entry.second->trackType() == NQJXTrackTypeAdjustment) {
            read = dynamic_cast<NQJXAdjustmentTrack*>(entry.second);
        }
    }
    ASSERT_NE(read, nullptr) << text;
    EXPECT_TRUE(read->hasMask());
    ASSERT_EQ(read->numVideoEffects(), 1u);
    std::vector<NQJXVideoEffect*> effects;
    read->getVideoEffects(effects);
    EXPECT_EQ(dynamic_cast<NQVideoEffectImpl*>(effects[0])->sizeAdaptType(), NQJXEffectSizeAdaptStretch);

    // The mask spans x 80 to 240 and the effect's picture ends at x 160, so the three samples tell
    // the cases apart: 120 is picture, 200 the effect's empty half, and 280 the untouched image,
    // which would be black if the mask were lost.
    for (NQJXEditManager* edit : {&first, &second}) {
        edit->setCurrentFrame(3);
        int w = 0;
        int h = 0;
        auto* frame = static_cast<uint8_t*>(edit->drawToMemory(w, h, true));
        ASSERT_NE(frame, nullptr);
        ASSERT_EQ(w, 320);
        auto at = [&](int x, int y) {
            const uint8_t* p = frame + (static_cast<size_t>(y) * 320 + x) * 4;
            return Rgb{p[0], p[1], p[2]};
        };
        EXPECT_TRUE(near(at(120, 120), kRed)) << "the squeezed picture inside the mask";
        EXPECT_TRUE(near(at(200, 120), kBlack)) << "the effect's empty half inside the mask";
        EXPECT_TRUE(near(at(280, 120), kRed)) << "outside the mask";
        std::free(frame);
    }
}

TEST_F(GLTest, AdjustmentTrackFramePreparationDrivesItsTrackAnimations)
{
    Edit edit;
    NQJX_ERROR_CODE err = NQJX_ERROR;
    ASSERT_NE(edit.adjustment->addTrackAnimation(slideAnimation("slide"), 1.0, -1, &err), nullptr);
    EXPECT_EQ(err, NQJX_NO_ERROR);
    const struct {
        long long frame;
        bool active;
    } cases[] = {{15, true}, {60, false}};
    for (const auto& c : cases) {
        ASSERT_TRUE(edit.draw(c.frame)) << c.frame;
        EXPECT_EQ(impl(edit.adjustment)->trackAnimationActive(), c.active) << "frame " << c.frame;
    }
}
